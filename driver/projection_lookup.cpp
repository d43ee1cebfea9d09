// Projection header lookup and -grid checks; see projection_lookup.h.
#include "driver/projection_lookup.h"

#include <cmath>
#include <string>

#include "driver/free_form.h"
#include "driver/option_parser.h"
#include "driver/run_state.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "gis/projection_texts.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

constexpr std::size_t kCoordSysLineLength = 1000;

// folder + first when that file exists, else folder + second; exists tells whether the result does.
std::string headerName(const std::string& folder, const char* first, const char* second, bool& exists) {
  std::string name = ADDFOLDER(folder, first);
  if (!fileExists(name)) name = ADDFOLDER(folder, second);
  exists = fileExists(name);
  return std::string(contentOf(name));
}

void mifProjection(RunState& run, const std::string& folder) {
  bool exists = false;
  std::string name = headerName(folder, "Header.mif", "Projection.mif", exists);
  if (!exists) {
    consoleWriteLine();
    consoleWriteLine("WARNING - A Header.mif or Projection.mif file does not exist in folder.");
    consoleWriteLine("          Non-Earth Coordinates will be used.");
    PAUSER();
    run.mifHeaderUnit = 0;
    gisCoordSys = "CoordSys NonEarth Units \"m\"";
    return;
  }
  OPENFREE(run.mifHeaderUnit, "I ", name);
  UnitFile& header = unitFile(run.mifHeaderUnit);
  // A header that was a folder was asked for: the file answered is the header read, and named so.
  const std::string shown = header.shownName();
  consoleWriteLine();
  consoleWriteLine("Using " + shown + " for setting projection.");
  header.rewind();
  std::string line;
  while (!header.atEnd()) {
    if (!header.readLine(line)) readDataError();
    if (FLAGEXISTS(line, "CoordSys")) {
      gisCoordSys = std::string(contentOf(line));
      // The line is copied into every .mif output: one past the 1000 characters that a .mif line holds here
      // would be cut where such a layer is read again, and a very long one makes it unreadable to GDAL.
      if (gisCoordSys.size() > kCoordSysLineLength) {
        consoleWriteLine();
        consoleWriteLine("ERROR - The CoordSys line of " + shown + " is " + std::to_string(gisCoordSys.size()) +
                         " characters long: a CoordSys line takes at most " + std::to_string(kCoordSysLineLength) +
                         ".");
        EXITS(kExitError);
      }
      consoleWriteLine();
      consoleWriteLine("mif Projection: " + gisCoordSys);
      return;
    }
  }
  consoleWriteLine();
  consoleWriteLine("ERROR - Unable to find CoordSys line in " + shown);
  EXITS(kExitError);
}

// The bracket depth of a projection definition after text, starting at depth; quoted names do not count.
int bracketDepth(std::string_view text, int depth) {
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '[' || c == '(') ++depth;
    if (c == ']' || c == ')') --depth;
  }
  return depth;
}

void prjProjection(const std::string& folder) {
  gisPrjText.clear();
  bool exists = false;
  std::string name = headerName(folder, "Header.prj", "Projection.prj", exists);
  if (!exists) {
    consoleWriteLine();
    consoleWriteLine("WARNING - A Header.prj or Projection.prj file does not exist in folder.");
    consoleWriteLine("   No projection file being written.");
    return;
  }
  consoleWriteLine("GIS Projection being extracted from " + inputShownName(name));
  // The header stays open to the end of the run, as the .mif header does.
  int unit = 0;
  OPENFREE(unit, "I ", name);
  UnitFile& prj = unitFile(unit);
  // A header that was a folder was asked for: the file answered is the one named from here on.
  const std::string shown = prj.shownName();
  // Blank lines before the definition are skipped: a .prj made of a blank line would carry no
  // projection, and .asc outputs (which write no .prj for a blank text) would differ from shapefiles.
  std::string line;
  bool found = false;
  while (!found && !prj.atEnd() && prj.readLine(line)) found = !BLANK(std::string_view(line));
  if (found) {
    // A pretty-printed definition goes on over the lines that close its brackets: joined into one line,
    // since every .prj written from it holds one line.
    int depth = bracketDepth(line, 0);
    std::string more;
    while (depth > 0 && !prj.atEnd() && prj.readLine(more)) {
      std::string_view piece = contentOf(more);
      while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
      line = std::string(contentOf(line)) + std::string(piece);
      depth = bracketDepth(more, depth);
    }
    gisPrjText = std::string(contentOf(line));
    consoleWriteLine();
    consoleWriteLine("shp Projection: " + gisPrjText);
    return;
  }
  consoleWriteLine();
  consoleWriteLine("ERROR - Projection line could not be found in \"GIS Projection\" .prj file." + shown);
  EXITS(kExitError);
}

}  // namespace

void lookupProjection(RunState& run) {
  std::string folder(contentOf(FILEFOLDERPATH(run.inputName)));
  const Options& o = run.options;
  // The maximum depth and time-wet layer of -txt is a shapefile set: it takes the .prj text too.
  if (o.mif)
    mifProjection(run, folder);
  else if (o.asc || o.shp || o.txt)
    prjProjection(folder);
}

void checkGridOption(RunState& run) {
  const Options& o = run.options;
  if (!o.grid) return;
  if (!o.asc && !o.mif && !o.shp) {
    consoleWriteLine();
    consoleWriteLine("ERROR - -grid option must only be specified with -asc, -shp or -mif option");
    EXITS(kExitError);
  }
  OutputGrid& g = run.grid;
  if (g.spacingX >= 0.001) return;
  g.spacingX = askGridSpacing("No grid spacing specified after -grid option.  Enter spacing in metres -> ");
  g.spacingY = g.spacingX;
}

double askGridSpacing(std::string_view prompt) {
  // Until the end of input, which ends the run with the refusal of the last answer.
  std::string refusal = "No grid spacing given.";
  for (;;) {
    consoleWriteLine();
    consoleWrite(prompt);
    consoleFlush();
    const std::string given = askValue(refusal);
    // Read as the -grid value is: one number, read whole ("2,5" and "2 0" are no spacing of 2).
    double spacing = 0.0;
    std::string why;
    if (given.empty())
      refusal = "No grid spacing given: the answer was blank.";
    else if (!readOneReal(given, spacing, "", why))
      refusal = "No usable grid spacing given: \"" + given + "\" is not one number.";
    else if (!(spacing >= 0.001) || !std::isfinite(spacing))
      refusal = "No usable grid spacing given: \"" + given + "\" is not a spacing of 0.001 metres or more.";
    else
      return spacing;
    consoleWriteLine();
    consoleWriteLine(refusal);
    if (!why.empty()) consoleWriteLine(why);
  }
}
