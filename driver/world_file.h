// World-file mode (-wld): reads the three control points of a MapInfo raster table (.tab, as MapInfo's
// "Save Window As" writes it) and writes a six-line world file (.wld) with the same georeference beside
// the input. Only the lines that follow the first line holding Type "RASTER" are read, each as
// "(x,y) (px,py) ...". Pixel coordinates of a table count from the image's corner; lines 5 and 6 of the
// world file are the centre of the top-left pixel, so that both place the image alike.
#pragma once

#include <string>

// Runs the whole mode for the .tab named on the command line and ends the run: status 0 once the
// .wld is written, 1 when the table is unusable (nothing is written then).
[[noreturn]] void worldFileMode(const std::string& tabName);

// The text of one world-file number: a blank, then the shortest fixed-point digits (at least one
// decimal) that read back as the same 64-bit value.
std::string worldFileNumber(double v);
