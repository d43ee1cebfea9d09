// CoordSys lines of MapInfo files as text, for callers that work on a .mif of their own (the calibration
// point and long-profile writer takes its output projection from its input layer with these).
#pragma once

#include <string>
#include <string_view>

// The canonical form in which two projections are compared: upper case, without blanks, TABs and quotes.
std::string miCleanCoordSysLine(std::string_view coordSysText);
// Reads forward from the unit's position (no rewind) to the first line holding "CoordSys" in any case and
// returns it without trailing blanks; empty when none comes before the end (a read failure also prints
// WARNING 0306).
std::string miFindCoordSysLine(int unit);
// The CoordSys line of a projection file, or the NonEarth default when the file does not exist (WARNING
// 0307 and a pause) or holds no such line.
std::string miReadCoordSysLine(std::string_view fileName);
