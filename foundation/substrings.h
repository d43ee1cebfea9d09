// Counting and picking parts of texts, numbers on a data line, and day numbers of eight-digit dates.
// Separators are matched as given, blanks included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 0 for a blank s, else 1 + the number of places (overlapping ones too) at which sep occurs in s. Rewrites
// s without its TABs. Blanks at the end of s count when sep is a blank.
int NUMBEROFSUBSTRINGS(std::string& s, std::string_view sep);
// The n-th part of s between one-character separators, left-adjusted; "" when there is none.
std::string SUBSTRING(std::string_view s, std::string_view sep, int n);
// The count of numbers on a data line (runs of digits, "-", ".", "e", "E"; an empty field between two
// commas counts; "!" or "#" ends the line), or minus the count so far when another character is met.
int NUMBEROFNUMBERS(std::string_view s);
// Day number of a date "yyyymmdd" counted from 1 January 2000 (day 1) with 365-day years (29 February
// counts as 28 February); -1 when a field is not a number.
int NUMBEROFDAYS(std::string_view date);
// The first value of s read free-form as an integer.
bool READINTEGER(std::string_view s, std::int32_t& i);
