// Dataset search by a piece of the path (see xmdf_search.h).
#include "inputs/xmdf_search.h"

#include <algorithm>

#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

// Searches one catalogue; true when it holds a match.
bool searchCatalogue(XmdfCatalogue& c, const std::string& text, bool byPath, const char* kind,
                     const char* pathHint) {
  xmdfBlankThen(std::string("Searching ") + kind + " datasets for " + xmdfQuoted(text) + "...");
  for (int j = 1; j <= c.nDatasets; ++j) {
    const std::string& path = c.paths[static_cast<std::size_t>(j)];
    if (!FLAGEXISTS(path, text)) continue;
    consoleWriteLine("   Found: " + xmdfQuoted(path) + ".");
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
      xmdfBlankThen("ERROR - Unknown Data Folder: " + xmdfQuoted(path) + ".");
      xmdfBlankThen("Expecting one of: Maximums, Minimums, Times or Temporal.");
      consoleWriteLine(pathHint);
      EXITS();
    }
  }
  c.found = c.iMinimums > 0 || c.iMaximums > 0 || c.iTimes > 0 || c.iTemporal > 0 || c.iSelected > 0;
  if (!c.found) xmdfBlankThen(std::string("Warning - No ") + kind + " datasets found of type " + xmdfQuoted(text) + " .");
  return c.found;
}

}  // namespace

void xmdf_find_type(XmdfFileSet& set, const std::string& text, bool byPath) {
  const std::string searched(contentOf(text.substr(0, std::min(text.size(), kXmdfSearchLength))));
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    xmdfBlankThen("Searching specified xmdf type in " + xmdfQuoted(f.name) + ".");
    const bool scalar = searchCatalogue(
        f.scalar, searched, byPath, "scalar",
        "If file has not been written by Orvane, other folders can be accessed by specifying the path (-path)");
    const bool vector = searchCatalogue(
        f.vector, searched, byPath, "vector",
        "If File has not been written by Orvane, other folders can be accessed by specifying the path (-path)");
    if (!scalar && !vector) {
      xmdfBlankThen("ERROR - No datasets found of type " + xmdfQuoted(searched) + " found in " + f.name);
      EXITS();
    }
  }
}
