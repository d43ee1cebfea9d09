// Whether a MapInfo table (.tab) was saved after the interchange file (.mif/.mid) exported from it, by
// the files' modification times in whole seconds.
#pragma once

#include <string_view>

// True: the check passed, or failed in warning mode (reported on the console and, when logUnit > 0, the
// log unit). False: error mode and the table is newer; the caller's units were closed (set to 0) and the
// user pressed Enter; the caller opens the layer again and checks again. In error mode a table whose
// date cannot be read ends the run, and so does the end of the console input at the pause.
bool CHECKSAVEDATE(std::string_view mifName, std::string_view tableName, int& mifUnit, int& midUnit, bool isError,
                   int logUnit);
