// CoordSys text helpers for callers that work on a .mif of their own; the finding and cleaning are those
// of the GIS layer module's MapInfo routines, with this component's own messages.
#include "gis/mi_coordsys.h"

#include "gis/mapinfo.h"

std::string miCleanCoordSysLine(std::string_view coordSysText) { return mifCleanCoordSysLine(coordSysText); }

std::string miFindCoordSysLine(int unit) { return mifFindCoordSysLine(unit); }

std::string miReadCoordSysLine(std::string_view fileName) { return mifReadCoordSysLine(fileName); }
