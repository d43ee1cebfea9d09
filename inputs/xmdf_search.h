// Finding .xmdf datasets by a piece of their path: every dataset whose path holds the text (case
// ignored) is reported; the last match of each kind becomes the dataset to read (path mode) or the
// dataset of its folder (folder mode).
#pragma once

#include <string>

#include "inputs/xmdf_catalogue.h"

inline constexpr std::size_t kXmdfSearchLength = 40;  // characters of the search text that count

// Sets iSelected and iTemporal (path mode) or iMaximums, iTemporal, iMinimums, iTimes (folder mode),
// and found, of both catalogues of every file. Ends the run when neither kind holds a match, and in
// folder mode on a match outside the four folders.
void xmdf_find_type(XmdfFileSet& set, const std::string& text, bool byPath);
