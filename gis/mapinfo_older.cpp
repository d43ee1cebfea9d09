// The older stand-alone MapInfo routines (see mapinfo_older.h).
#include "gis/mapinfo_older.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/format.h"
#include "foundation/paths.h"
#include "foundation/save_date.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "gis/mapinfo.h"
#include "gis/mi_coordsys.h"
#include "gis/mif_keyword_window.h"
#include "gis/object_reference.h"
#include "platform/console.h"

namespace {

// Reads the next line of a unit, cut to length, and remembers where it started so that a reader can
// step back over it.
struct LineReader {
  UnitFile& f;
  // Initialised from f, which is declared first, so it holds the unit's position when the reader
  // is built.
  std::uint64_t lastStart = f.tell();  // before any read, stepping back stays where the reader started
  // The start is recorded before reading, so stepBack returns to the beginning of the line just
  // read. A line longer than length (1000 by default) is cut.
  bool read(std::string& line, std::size_t length = 1000) {
    lastStart = f.tell();
    if (!f.readLine(line)) return false;
    if (line.size() > length) line.resize(length);
    return true;
  }
  void stepBack() { f.seek(lastStart); }
};

// Prints up to three lines, skipping an empty second line or file name, then ends the run through
// EXITS.
[[noreturn]] void stopWith(std::string_view line1, std::string_view line2 = {}, std::string_view fileName = {}) {
  consoleWriteLine(line1);
  if (!line2.empty()) consoleWriteLine(line2);
  if (!fileName.empty()) consoleWriteLine("Where: File " + std::string(fileName));
  EXITS();
}

void warnAndPause(std::string_view text) {
  consoleWriteLine(text);
  PAUSER();
}

[[noreturn]] void badObjectLine(const std::string& line, std::string_view fileName) {
  stopWith("ERROR 0308 - Reading .mif file.  Erroneous line is:", contentOf(line), fileName);
}

[[noreturn]] void endOfObject(std::string_view fileName) {
  stopWith("ERROR 0309 - Unexpected end of .mif file encountered.", {}, fileName);
}

// n numbers of one text into v; the end of the text is the end of the data (ERROR 0309).
void readNumbers(const std::string& text, int n, double* v, std::string_view fileName) {
  FreeFields fields(text);
  for (int k = 0; k < n; ++k) {
    // Both error calls never return, so no case falls through. A field that is present but not a
    // number takes the default branch (ERROR 0308).
    switch (fields.readDouble(v[k])) {
      case FreeFields::Result::Ok:
        break;
      case FreeFields::Result::End:
        endOfObject(fileName);
      default:
        badObjectLine(text, fileName);
    }
  }
}

// Reads one integer from the start of text. A negative count or a non-number is ERROR 0308, and no
// field at all is ERROR 0309. Every failure ends the run, so only a count of zero or more returns.
int readCount(const std::string& text, std::string_view fileName) {
  int n = 0;
  switch (FreeFields(text).readInt(n)) {
    case FreeFields::Result::Ok:
      if (n < 0) badObjectLine(text, fileName);
      return n;
    case FreeFields::Result::End:
      endOfObject(fileName);
    default:
      break;
  }
  badObjectLine(text, fileName);
}

// The next line of the file holds one coordinate pair.
void readPairLine(LineReader& in, std::string& line, double& x, double& y) {
  // A missing line is the end of the object (ERROR 0309); errors in the pair name the unit's shown
  // file.
  if (!in.read(line)) endOfObject(in.f.shownName());
  double v[2];
  readNumbers(line, 2, v, in.f.shownName());
  x = v[0];
  y = v[1];
}

// miKeywordMatch: a match names the object.
bool miKeywordMatch(MifKeywordWindow& w, std::string_view keyword, miObject& obj) {
  // typeName keeps the first 20 characters of the last keyword that matched.
  if (!w.match(keyword)) return false;
  obj.typeName = std::string(keyword.substr(0, 20));
  return true;
}

// At least 3 elements are needed because a point also fills index 2; any failure ends the run.
void checkArrays(const std::vector<double>& x, const std::vector<double>& y, int maxNodes) {
  if (x.size() < 3 || y.size() < 3 || maxNodes < 0) {
    consoleWriteLine(std::string("Should not be here [miReadObject] - please contact ") + kSupportAddress + ".");
    EXITS();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Object reading

bool miObjectType(std::string_view line, std::string& rest, miObject& obj) {
  // nparts and nr are reset on every call, so a record reused for another line starts from the
  // defaults.
  obj.nparts = 1;
  obj.nr = 0;
  // Every keyword below is tested against the same 16-character window; only the position moves on
  // a match.
  MifKeywordWindow w(line);
  if (miKeywordMatch(w, "COLLECTION", obj)) {
    stopWith("ERROR 0303 - MIF \"Collection\" objects not supported.  Delete or disaggregate object.");
  }
  obj.none = miKeywordMatch(w, "NONE", obj);
  obj.arc = miKeywordMatch(w, "ARC", obj);
  obj.ellipse = miKeywordMatch(w, "ELLIPSE", obj);
  obj.line = miKeywordMatch(w, "LINE", obj);
  // PLINE MULTIPLE is tested first, and when it matches PLINE is not tried. PLINE is a prefix of
  // it and would match too, moving the position a second time.
  obj.plineMultiple = miKeywordMatch(w, "PLINE MULTIPLE", obj);
  obj.pline = obj.plineMultiple ? false : miKeywordMatch(w, "PLINE", obj);
  obj.point = miKeywordMatch(w, "POINT", obj);
  obj.rect = miKeywordMatch(w, "RECT", obj);
  obj.region = miKeywordMatch(w, "REGION", obj);
  obj.roundRect = miKeywordMatch(w, "ROUNDRECT", obj);
  obj.text = miKeywordMatch(w, "TEXT", obj);
  obj.multiPoint = miKeywordMatch(w, "MULTIPOINT", obj);
  // The text after the object keyword; min keeps substr in range when the position has passed the
  // end of the line.
  std::string after(line.substr(std::min(w.p, line.size())));
  if (obj.multiPoint || obj.plineMultiple) {
    // Counts are read with no file name, so their errors print no Where line. For example, "PLINE
    // MULTIPLE 5" gives nparts 5.
    obj.nparts = readCount(after, {});
  } else if (obj.region) {
    obj.nr = readCount(after, {});
    // ir holds kMiMaxRings + 1 entries, so this bound keeps ir[1..nr] inside it.
    if (obj.nr > kMiMaxRings) {
      stopWith("ERROR 0304 - Exceeded maximum number of polygons in region below of " + AINTEGER(kMiMaxRings),
               contentOf(line));
    }
  }
  // CENTER is tested against the same window, so it matches only a line that begins with CENTER.
  // rest then holds what follows it, which miReadObject reads as the center pair.
  obj.center = miKeywordMatch(w, "CENTER", obj);
  rest.assign(line.substr(std::min(w.p, line.size())));
  // A CENTER line and an unknown keyword both give false.
  return obj.none || obj.point || obj.line || obj.pline || obj.plineMultiple || obj.region || obj.ellipse ||
         obj.rect || obj.roundRect || obj.arc || obj.text || obj.multiPoint;
}

namespace {

void nodeLimit(int nNodes, int maxNodes, std::string_view fileName) {
  if (nNodes <= maxNodes) return;
  stopWith("ERROR 0310 - Exceeded number of allowable nodes in a single polyline or region.",
           "             Requested" + fmtI(nNodes, 8) + "        Limit" + fmtI(maxNodes, 8), fileName);
}

}  // namespace

void miCheckNodeLimit(int nNodes, int maxNodes) { nodeLimit(nNodes, maxNodes, {}); }

bool miReadObject(std::string& line, int unit, miObject& obj, std::vector<double>& x, std::vector<double>& y,
                  int maxNodes, int& nNodes, double& xRef, double& yRef, float& angle, float& length) {
  // Arrays of fewer than 3 elements or a negative maxNodes end the run before anything is read.
  // angle and length are zeroed for objects that set neither.
  checkArrays(x, y, maxNodes);
  angle = 0.0f;
  length = 0.0f;
  LineReader in{unitFile(unit)};
  const std::string fileName = in.f.shownName();  // for messages
  // The arrays bound the limit as well: nothing is ever stored past them.
  const int limit = std::min<long long>({maxNodes, static_cast<long long>(x.size()) - 1,
                                         static_cast<long long>(y.size()) - 1});

  if (obj.point || obj.multiPoint) {
    // A MULTIPOINT always takes its pair from the next line, as does a POINT with nothing after
    // its keyword. Otherwise the pair follows the keyword on the object line. Only one pair is
    // read.
    if (obj.multiPoint || BLANK(std::string_view(line))) {
      readPairLine(in, line, x[1], y[1]);
    } else {
      double v[2];
      readNumbers(line, 2, v, fileName);
      x[1] = v[0];
      y[1] = v[1];
    }
    nNodes = 1;
    xRef = x[1];
    yRef = y[1];
    // Index 2 repeats the point, which is why the arrays need at least 3 elements.
    x[2] = x[1];
    y[2] = y[1];
    return true;
  }
  if (obj.line || obj.rect || obj.roundRect) {
    double v[4];
    readNumbers(line, 4, v, fileName);
    // limit is the least of maxNodes and each array's last index: maxNodes 500 with 201-element
    // arrays gives 200.
    nodeLimit(2, limit, fileName);
    nNodes = 2;
    x[1] = v[0];
    y[1] = v[1];
    x[2] = v[2];
    y[2] = v[3];
    objectReferenceLine(x[1], y[1], x[2], y[2], xRef, yRef, angle, length);
    return true;
  }
  if (obj.pline || obj.plineMultiple) {
    // A plain PLINE has its count after the keyword. PLINE MULTIPLE has it on the next line, and
    // only the part that count describes is read here.
    if (obj.plineMultiple && !in.read(line)) endOfObject(fileName);
    const int n = readCount(line, fileName);
    nodeLimit(n, limit, fileName);
    nNodes = n;
    // One pair per line goes into x[1..n], after the limit check, so nothing is stored past the
    // arrays.
    for (int i = 1; i <= n; ++i) readPairLine(in, line, x[i], y[i]);
    objectReferencePolyline(x.data(), y.data(), n, xRef, yRef, angle, length);
    return true;
  }
  if (obj.region) {
    // k counts rings, and s is the first index of the current ring.
    int k = 0;
    int s = 1;
    nNodes = 0;
    for (int ring = 1; ring <= obj.nr; ++ring) {
      if (!in.read(line)) endOfObject(fileName);
      const int m = readCount(line, fileName);
      // Each ring takes its m points plus one extra slot. A first ring of 4 points gives nNodes 5,
      // with points in x[1..4]; a second ring of 3 then gives nNodes 9, with points in x[6..8].
      const long long next = static_cast<long long>(nNodes) + m + 1;
      // The sum is formed in 64 bits and capped for the check. Since limit is an int, any sum past
      // it stops the run before the narrowing on the next line.
      nodeLimit(static_cast<int>(std::min<long long>(next, 2147483647)), limit, fileName);
      nNodes = static_cast<int>(next);
      for (int i = s; i <= nNodes - 1; ++i) readPairLine(in, line, x[i], y[i]);
      // The extra point repeats the ring's second point (its first, for a ring of fewer points).
      const int second = (m >= 2) ? s + 1 : s;
      x[nNodes] = (m >= 1) ? x[second] : 0.0;
      y[nNodes] = (m >= 1) ? y[second] : 0.0;
      // ir[k] is the index of the ring's last read point: 4 and 8 in the example above.
      obj.ir[++k] = nNodes - 1;
      s = nNodes + 1;
    }
    // A single ring of 4 points is the smallest that passes (nNodes 5).
    if (nNodes < 5) {
      consoleWriteLine("WARNING 0318 - Insufficient points for Region object in mif file.  Region ignored.");
      // Moves back to the start of the last line read before returning false.
      in.stepBack();
      return false;
    }
    miObject scratch;
    std::string rest;
    // Reads the lines after the region until the next object line or the end of the file. A CENTER
    // line among them supplies the reference point and is consumed, because that return skips
    // stepping back.
    while (true) {
      if (in.f.atEnd() || !in.read(line)) break;
      // Every flag of scratch is assigned on each call, so nothing carries over between lines.
      if (miObjectType(line, rest, scratch)) break;
      if (scratch.center) {
        double v[2];
        readNumbers(rest, 2, v, fileName);
        xRef = v[0];
        yRef = v[1];
        return true;
      }
    }
    // Without CENTER, the reference is the mean of the first nNodes - 2 stored points. The last
    // line read, such as the next object line, is left for the caller to read again.
    objectReferenceRegionMean(x.data(), y.data(), nNodes, xRef, yRef);
    in.stepBack();
    return true;
  }
  // Ellipses and arcs report no nodes, while text and none objects leave nNodes as it was; all of
  // them give false.
  if (obj.ellipse || obj.arc) nNodes = 0;
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Header and object writing

void miCopyHeader(int inUnit, int outUnit) {
  consoleWriteLine("Copying header info from file unit " + AINTEGER(inUnit) + " to " + AINTEGER(outUnit) + "...");
  LineReader in{unitFile(inUnit)};
  // Rewinding first makes the copy start at the file's first line, whatever was read before.
  in.f.rewind();
  UnitFile& out = unitFile(outUnit);
  std::string line;
  while (!in.f.atEnd()) {
    // A failed read before the end prints an empty line and ends the run.
    if (!in.read(line)) {
      consoleWriteLine();
      stopWith("ERROR 0301 - Reading data (miCopyHeader)");
    }
    // The Columns line and everything after it are not copied; without such a line the whole file
    // is copied.
    if (FLAGEXISTS(line, "Columns")) return;
    out.writeLine(contentOf(line));
  }
}

bool miGotoBeginningOfData(int unit) {
  LineReader in{unitFile(unit)};
  in.f.rewind();
  std::string line;
  // line starts empty, so at least one line is read. The loop stops just after the first line
  // holding Data, leaving the unit on the line that follows; lines are cut to 100 characters for
  // the test.
  while (!FLAGEXISTS(line, "Data") && !in.f.atEnd()) {
    if (!in.read(line, 100)) {
      warnAndPause("WARNING 0313 - Problems finding start of data in .mif file");
      return false;
    }
  }
  return true;
}

bool miGotoBeginningOfAttributes(int unit, int& columnCount) {
  // The layer table's search is this one to the letter; its warnings come after an empty line.
  return mifGotoBeginningOfAttributes(unit, columnCount);
}

bool miReadAttributeDefinition(int unit, std::string& name, std::string& type) {
  LineReader in{unitFile(unit)};
  std::string line;
  if (!in.read(line)) {
    warnAndPause("WARNING 0316 - Problems reading attribute definition in .mif file");
    return false;
  }
  // Leading blanks are skipped, and an all-blank line gives an empty name and type.
  std::size_t b = line.find_first_not_of(' ');
  line = (b == std::string::npos) ? std::string() : std::string(contentOf(line.substr(b)));
  std::size_t blank = line.find(' ');
  name = line.substr(0, std::min<std::size_t>(blank, 100));
  // With no blank, the whole text (up to 100 characters) is the name and type stays empty.
  type = (blank == std::string::npos) ? std::string() : line.substr(blank + 1, 100);
  return true;
}

void miWriteObject(int unit, const miObject& object, const std::vector<double>& x, const std::vector<double>& y,
                   int pointCount, std::string_view pen, std::string_view brush) {
  // The last usable index of the shorter array; need ends the run for a count below 1 or beyond
  // it.
  const long long room = static_cast<long long>(std::min(x.size(), y.size())) - 1;
  auto need = [&](int n) {
    if (n > room || n < 1) {
      consoleWriteLine(std::string("Should not be here [miWriteObject] - please contact ") + kSupportAddress + ".");
      EXITS();
    }
  };
  std::string out;
  auto pair = [&](int i) {
    // Each coordinate goes through mifAppendCoord with width 16 and 6 decimals, and a pair ends
    // its line.
    mifAppendCoord(out, x[i], 16, 6);
    mifAppendCoord(out, y[i], 16, 6);
    out += '\n';
  };
  if (object.point) {
    need(1);
    out = "Point ";
    pair(1);
  } else if (object.line) {
    need(2);
    out = "Line ";
    // The first pair shares the keyword's line, so the whole Line object is one line.
    mifAppendCoord(out, x[1], 16, 6);
    mifAppendCoord(out, y[1], 16, 6);
    pair(2);
  } else if (object.pline) {
    need(pointCount);
    out = "Pline " + AINTEGER(pointCount) + "\n";
    for (int i = 1; i <= pointCount; ++i) pair(i);
  } else if (object.region) {
    need(pointCount);
    // The ring arrives open and is closed here: pointCount points, then the first again, so the
    // count line says pointCount + 1.
    out = "Region 1\n " + AINTEGER(pointCount + 1) + "\n";
    for (int i = 1; i <= pointCount; ++i) pair(i);
    pair(1);
  } else {
    consoleWriteLine(std::string("ERROR 0350 - Trying to write a MIF object that is not yet supported.  Contact ") +
                     kSupportAddress + ".");
    EXITS();
  }
  if (!BLANK(pen)) {
    out += pen;
    out += '\n';
  }
  if (!BLANK(brush)) {
    out += brush;
    out += '\n';
  }
  // The whole object goes out with one write.
  unitFile(unit).write(out);
}

// ---------------------------------------------------------------------------------------------------------
// Layer open and workspace list

void miWorkspaceAddTable(int logUnit, std::string_view fileName, int worUnit, std::vector<std::string>& tableNames,
                         int& tableCount, int tableLimit) {
  if (worUnit <= 0) return;
  // The usable limit is the smaller of tableLimit and the last index of tableNames. tableCount is
  // clamped into 0..limit before use.
  const int limit = std::min<long long>(tableLimit, static_cast<long long>(tableNames.size()) - 1);
  if (limit < 1) {
    consoleWriteLine(std::string("Should not be here [miWorkspaceAddTable] - please contact ") + kSupportAddress +
                     ".");
    EXITS();
  }
  tableCount = std::clamp(tableCount, 0, limit);
  const std::string entry = FILENAMEPATH(fileName);
  // A layer whose path without extension is already listed is neither stored nor written again.
  for (int k = 1; k <= tableCount; ++k) {
    if (contentOf(tableNames[k]) == entry) return;
  }
  ++tableCount;
  // The warning comes on reaching the limit. With limit 3 and count 2, the count becomes 3, the
  // warning is printed and the entry goes into slot 3; each later new layer warns and overwrites
  // slot 3 again.
  if (tableCount >= limit) {
    const std::string warning =
        "WARNING 0317 - Exceeded limit of input layers for MI workspace (.wor may not be complete)";
    consoleWriteLine(warning);
    if (logUnit > 0) unitFile(logUnit).writeLine(warning);
    tableCount = limit;
  }
  tableNames[tableCount] = entry;
  unitFile(worUnit).writeLine("Open Table \"" + entry + "\"");
}

void miOpenInputLayer(std::string_view fileName, int& mifUnit, int& midUnit, std::string_view mode, int logUnit,
                      bool checkSaveDate, std::string_view saveDateExt, bool saveDateIsError, int worUnit,
                      std::vector<std::string>& tableNames, int& tableCount, int tableLimit,
                      std::string& projection, bool projectionIsError) {
  // mifUnit -1 opens the named file alone on midUnit; any other value opens the .mif/.mid pair.
  const bool openMif = mifUnit != -1;
  // Only a mode beginning with "I " gets the projection, workspace and save-date steps.
  const bool input = mode.substr(0, 2) == "I ";
  while (true) {
    std::string name = TRIMF(fileName);
    bool midOpened = false;
    if (openMif) {
      const std::string ext = FILEEXT(name).substr(0, 4);
      // A .mif or .mid extension is dropped, comparing only its first 4 characters, so both files
      // are built from one base name.
      if (ext == ".mif" || ext == ".mid") name = FILENAMEPATH(name);
      OPENFREE(mifUnit, mode, name + ".mif");
      if (input && !BLANK(projection)) {
        // The CoordSys search reads from the top of the just-opened .mif, and the rewind
        // afterwards leaves the unit at its start for later readers.
        const std::string clean = miCleanCoordSysLine(miFindCoordSysLine(mifUnit));
        unitFile(mifUnit).rewind();
        if (clean != contentOf(projection)) {
          const char* text = " - Projection of .mif file is different to that specified by the MI Projection == "
                             "command.";
          // As an error, the run ends after both lines; as a warning, opening goes on.
          if (projectionIsError) {
            consoleWriteLine(std::string("ERROR 0305") + text);
            stopWith("Use \"MI Projection Check == WARNING\" to change message to a WARNING.");
          }
          consoleWriteLine(std::string("WARNING 0305") + text);
        }
      }
      name += ".mid";
      midOpened = true;
    } else {
      // Without a .mif, the later input steps run only when the given file is itself a .mid.
      midOpened = FILEEXT(name).substr(0, 4) == ".mid";
    }
    OPENFREE(midUnit, mode, name);
    if (!input || !midOpened) return;
    // The workspace entry uses the name as given, not the one built with extensions.
    miWorkspaceAddTable(logUnit, fileName, worUnit, tableNames, tableCount, tableLimit);
    if (!checkSaveDate) return;
    const std::string companion = FILENAMEPATH(name) + std::string(contentOf(saveDateExt));
    // A false result from the save-date check opens the files again and repeats every step.
    if (CHECKSAVEDATE(name, companion, mifUnit, midUnit, saveDateIsError, logUnit)) return;
  }
}
