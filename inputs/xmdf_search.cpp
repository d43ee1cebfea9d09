// Dataset search by a piece of the path (see xmdf_search.h).
#include "inputs/xmdf_search.h"

#include <algorithm>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/code_pages.h"
#include "platform/console.h"
#include "platform/name_case.h"
#include "platform/os.h"

namespace {

// The text's letters with every letter in upper case, as file names are matched; false where its letters
// are no well-formed UTF-8 (a name an .xmdf file holds in the bytes of a code page, on Linux).
bool caseKey(std::string_view text, std::string& key) {
  const std::string letters = osNameLetters(std::string(text));
  if (!isWellFormedUtf8(letters)) return false;
  key = nameCaseKey(letters);
  return true;
}

}  // namespace

bool xmdfHoldsText(std::string_view path, std::string_view text) {
  std::string p, t;
  if (!caseKey(contentOf(path), p) || !caseKey(contentOf(text), t)) return FLAGEXISTS(path, text);
  return p.find(t) != std::string::npos;
}

bool xmdfSameName(std::string_view a, std::string_view b) {
  std::string ka, kb;
  if (!caseKey(a, ka) || !caseKey(b, kb)) return ASAME(a, b);
  return ASAMECS(ka, kb);
}

std::string xmdfSearchedText(std::string_view text) {
  // Cut in whole letters: a letter cut in two would leave a text that no path holds, whatever its case.
  return std::string(contentOf(cutToLetters(text, kXmdfSearchLength)));
}

bool xmdfNamesExactly(std::string_view path, std::string_view text) {
  if (BLANK(text)) return false;
  // Every end of the path that starts at its beginning, at a "/" or just after one.
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (at > 0 && path[at] != '/' && path[at - 1] != '/') continue;
    if (xmdfSameName(path.substr(at), text)) return true;
  }
  return false;
}

void XmdfMatchChoice::offer(int dataset, std::string_view path) {
  last_ = dataset;
  if (xmdfNamesExactly(path, text_)) exact_ = dataset;
}

bool xmdfPathTakesVector(const XmdfFile& f, std::string_view text) {
  auto exact = [&](const XmdfCatalogue& c) {
    return c.found && c.iSelected >= 1 && c.iSelected <= c.nDatasets &&
           xmdfNamesExactly(c.paths[static_cast<std::size_t>(c.iSelected)], text);
  };
  if (exact(f.vector)) return true;
  if (exact(f.scalar)) return false;
  return f.vector.found;
}

namespace {

// Searches one catalogue; true when it holds a match.
bool searchCatalogue(XmdfCatalogue& c, const std::string& text, bool byPath, const char* kind,
                     const char* pathHint) {
  xmdfBlankThen(std::string("Searching ") + kind + " datasets for " + xmdfQuoted(text) + "...");
  XmdfMatchChoice choice(text);
  for (int j = 1; j <= c.nDatasets; ++j) {
    const std::string& path = c.paths[static_cast<std::size_t>(j)];
    if (!xmdfHoldsText(path, text)) continue;
    consoleWriteLine("   Found: " + xmdfQuoted(path) + ".");
    if (byPath) {
      choice.offer(j, path);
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
  if (choice.chosen() > 0) {
    c.iSelected = choice.chosen();
    c.iTemporal = choice.chosen();
  }
  c.found = c.iMinimums > 0 || c.iMaximums > 0 || c.iTimes > 0 || c.iTemporal > 0 || c.iSelected > 0;
  if (!c.found) xmdfBlankThen(std::string("Warning - No ") + kind + " datasets found of type " + xmdfQuoted(text) + " .");
  return c.found;
}

}  // namespace

void xmdf_find_type(XmdfFileSet& set, const std::string& text, bool byPath) {
  const std::string searched = xmdfSearchedText(text);
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    xmdfBlankThen("Searching specified xmdf type in " + xmdfQuoted(f.shownName()) + ".");
    const bool scalar = searchCatalogue(
        f.scalar, searched, byPath, "scalar",
        "If file has not been written by Orvane, other folders can be accessed by specifying the path (-path)");
    const bool vector = searchCatalogue(
        f.vector, searched, byPath, "vector",
        "If File has not been written by Orvane, other folders can be accessed by specifying the path (-path)");
    if (!scalar && !vector) {
      xmdfBlankThen("ERROR - No datasets found of type " + xmdfQuoted(searched) + " found in " + f.shownName());
      EXITS();
    }
  }
}
