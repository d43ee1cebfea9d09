// CoordSys text helpers for callers that work on a .mif of their own; the search and the cleaning are
// those of the GIS layer module's MapInfo routines, with this component's own messages.
#include "gis/mi_coordsys.h"

#include "foundation/units.h"
#include "gis/gis_text.h"
#include "gis/mapinfo.h"
#include "platform/console.h"

std::string miCleanCoordSysLine(std::string_view coordSysText) {
  // Lines are 1000 characters long; a longer one is compared on its first 1000.
  return mifCleanCoordSysLine(coordSysText.substr(0, 1000));
}

std::string miFindCoordSysLine(int unit) {
  CoordSysSearch r = mifSearchCoordSysLine(unit);
  if (r.readFailed) consoleWriteLine("WARNING 0306 - Problems finding CoordSys line in .mif file");
  return r.line;
}

std::string miReadCoordSysLine(std::string_view fileName) {
  std::string name = gisText::trim(fileName.substr(0, 1000));
  if (!fileExists(name)) {
    consoleWriteLine();
    consoleWriteLine("WARNING 0307 - No MI Projection or mif header file " + name + " found.");
    consoleWriteLine("          Non-Earth Coordinates will be used.  [miReadCoordSysLine]");
    PAUSER();
    return kNonEarthCoordSys;
  }
  int unit = 0;
  OPENFREE(unit, "I ", name);
  CoordSysSearch r = mifSearchCoordSysLine(unit);
  CLOSER(unit);
  if (r.readFailed) {
    consoleWriteLine("WARNING 0312 - Problems finding CoordSys line in .mif file");
    PAUSER();
  }
  return r.found ? r.line : std::string(kNonEarthCoordSys);
}
