// Dataset search by a piece of the path (see xmdf_search.h).
#include "inputs/xmdf_search.h"

#include <algorithm>

#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

void blankThen(const std::string& text) {
  consoleWriteLine();
  consoleWriteLine(text);
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Searches one catalogue; true when it holds a match.
bool searchCatalogue(XmdfCatalogue& c, const std::string& text, bool byPath, const char* kind,
                     const char* pathHint) {
  blankThen(std::string("Searching ") + kind + " datasets for " + quoted(text) + "...");
  for (int j = 1; j <= c.nDatasets; ++j) {
    const std::string& path = c.paths[static_cast<std::size_t>(j)];
    if (!FLAGEXISTS(path, text)) continue;
    consoleWriteLine("   Found: " + quoted(path) + ".");
    if (byPath) {
      c.iSelected = j;
      c.iTemporal = j;
    } else if (FLAGEXISTS(path, "/Maximums/")) {
      c.iMaximums = j;
    } else if (FLAGEXISTS(path, "/Temporal/")) {
      c.iTemporal = j;
    } else if (FLAGEXISTS(path, "/Minimums/")) {
      c.iMinimums = j;
    } else if (FLAGEXISTS(path, "/Times/")) {
      c.iTimes = j;
    } else {
      blankThen("ERROR - Unknown Data Folder: " + quoted(path) + ".");
      blankThen("Expecting one of: Maximums, Minimums, Times or Temporal.");
      consoleWriteLine(pathHint);
      EXITS();
    }
  }
  c.found = c.iMinimums > 0 || c.iMaximums > 0 || c.iTimes > 0 || c.iTemporal > 0 || c.iSelected > 0;
  if (!c.found) blankThen(std::string("Warning - No ") + kind + " datasets found of type " + quoted(text) + " .");
  return c.found;
}

}  // namespace

void xmdf_find_type(XmdfFileSet& set, const std::string& text, bool byPath) {
  const std::string searched(contentOf(text.substr(0, std::min(text.size(), kXmdfSearchLength))));
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    blankThen("Searching specified xmdf type in " + quoted(f.name) + ".");
    const bool scalar = searchCatalogue(
        f.scalar, searched, byPath, "scalar",
        "If file has not been written by Orvane, other folders can be accessed by specifying the path (-path)");
    const bool vector = searchCatalogue(
        f.vector, searched, byPath, "vector",
        "If File has not been written by Orvane, other folders can be accessed by specifying the path (-path)");
    if (!scalar && !vector) {
      blankThen("ERROR - No datasets found of type " + quoted(searched) + " found in " + f.name);
      EXITS();
    }
  }
}
