// Free-form (list-directed) reading of one value from a text, the way command-line option values,
// typed answers and .tab control points are read: leading blanks are skipped, a value ends at the
// first blank, comma or slash, numbers take the usual forms (5, 0.5, .5, 5., 5e-1, 5d-1, +5).
// Locale-independent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class FreeRead {
  Ok,         // a value was read
  NoValue,    // the text begins with a comma or slash: no value, the target keeps its value
  EndOfData,  // nothing but blanks
  Error,      // the first item is not a value of the type asked for
};

FreeRead readFreeReal(std::string_view text, float& value);
FreeRead readFreeReal(std::string_view text, double& value);
FreeRead readFreeInt(std::string_view text, int& value);
// A text value: one in quotes (' or ") is taken whole (a doubled quote stands for one), otherwise
// it ends at the first blank, comma or slash.
FreeRead readFreeText(std::string_view text, std::string& value);

// Reads count real values separated by blanks or commas; false when fewer than count numbers stand
// there (a null value counts as missing) or an item is not a number.
bool readFreeReals(std::string_view text, int count, std::vector<double>& values);
