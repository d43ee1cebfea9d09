// Text to numbers, independent of the locale, in the two ways the program reads numbers from text:
// free-form (the first value of a text, ended by a blank, comma or slash) and fixed-field (the whole
// field is the number; blanks inside it are ignored). False on anything
// that is not a number; the output is then left unchanged.
#pragma once

#include <cstdint>
#include <string_view>

bool readFreeInteger(std::string_view s, std::int32_t& v);
bool readFreeReal(std::string_view s, double& v);
bool readFreeReal(std::string_view s, float& v);
// Fixed-field integer (an optional sign and digits); a field of blanks reads as 0.
bool readFieldInteger(std::string_view field, std::int32_t& v);
// Fixed-field real: an optional sign, digits with an optional point, an optional exponent (E or D, with
// an optional sign); a field of blanks is false here, since a caller that reads a value needs one.
bool readFieldReal(std::string_view field, double& v);
