// The one-line .prj written beside a grid: the projection text as its only line.
#pragma once

#include <string>
#include <string_view>

// Writes text as the only line of prjName (replaced when it exists), opened and closed through the
// file-unit manager.
void writePrjFile(const std::string& prjName, std::string_view text);
