// The two projection texts of the GIS layer module, set by the driver from the projection header files
// before any layer is written: the CoordSys line of every .mif header and the text of every .prj.
#pragma once

#include <string>

extern std::string gisCoordSys;
extern std::string gisPrjText;
