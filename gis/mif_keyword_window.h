// The keyword test of MapInfo object lines, shared by the layer readers and the older MapInfo routines:
// the search position after the line's leading blanks and TABs, a 16-character upper-case window from
// there, and a prefix test of each keyword against that window. The window does not move, so every
// keyword is tested against the same 16 characters; a match moves the position past the keyword.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/text.h"

struct MifKeywordWindow {
  std::size_t p = 0;   // 0-based position of the search: after the leading blanks, then after a keyword
  std::string window;  // 16 characters, upper case, blank-padded

  explicit MifKeywordWindow(std::string_view line) {
    std::size_t length = line.size();
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
    while (p + 1 < length && (line[p] == ' ' || line[p] == '\t')) ++p;
    window = UPPERCASE(line.substr(std::min(p, line.size()), 16));
    window.resize(16, ' ');
  }
  // True when the window starts with keyword; the position then moves past it.
  bool match(std::string_view keyword) {
    if (window.compare(0, keyword.size(), keyword) != 0) return false;
    p += keyword.size();
    return true;
  }
};
