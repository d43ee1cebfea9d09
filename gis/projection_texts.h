// The two projection texts of the GIS layer module, set by the driver from the projection header files
// before any layer is written: the CoordSys line of every .mif header and the text of every .prj.
// Both are fields of the module state (gisState()); these names refer to them.
#pragma once

#include <string>

extern std::string& gisCoordSys;
extern std::string& gisPrjText;
