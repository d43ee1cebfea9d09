/*
 * Opens a free unit for output, writes the text as one line, then closes the unit.
 */
#include "outputs/prj_file.h"

#include "foundation/unit_file.h"
#include "foundation/units.h"

void writePrjFile(const std::string& prjName, std::string_view text) {
  int unit = 0;
  OPENFREE(unit, "O ", prjName);
  unitFile(unit).writeLine(text);
  CLOSER(unit);
}
