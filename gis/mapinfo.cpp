// MapInfo interchange files of the GIS layer module (see mapinfo.h for the subset written and read).
#include "gis/mapinfo.h"

#include <cctype>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>
#include <type_traits>

#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/paths.h"
#include "foundation/units.h"
#include "gis/gis_text.h"
#include "gis/mif_keyword_window.h"
#include "gis/text_encoding.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// Shows the message through the GIS message routines and then ends the run through EXITS, so no
// caller continues after it.
[[noreturn]] void mifError(std::string_view line1) {
  gisSetMessage(line1);
  gisWriteMessage(1);
  EXITS();
}

// Shows the message like mifError but lets the run go on; pause asks PAUSER to wait before
// continuing.
void mifWarning(std::string_view line1, bool pause) {
  gisSetMessage(line1);
  gisWriteMessage(1);
  if (pause) PAUSER();
}

void appendCoord(std::string& out, double v, int w, int d) { mifAppendCoord(out, v, w, d); }

// Writes the 1-based vertex i as two F16.6 coordinates followed by a line end, so each vertex
// takes one line of the object text.
void appendPair(std::string& out, const double* x, const double* y, int i) {
  appendCoord(out, x[i], 16, 6);
  appendCoord(out, y[i], 16, 6);
  out += '\n';
}

// The text without its trailing blanks and a line end, appended to out.
void appendTrimmedLine(std::string& out, std::string_view text) {
  // e steps back over trailing blanks, TABs and NULs.
  std::size_t e = text.size();
  while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\0')) --e;
  out.append(text.data(), e);
  out += '\n';
}

// Reads one line of a .mif (ended by CR, LF or a pair of them), cut to the buffer length of the caller.
bool readCut(UnitFile& f, std::string& line, std::size_t length) {
  // A failed read returns false with line untouched by the cut; a longer line is cut to length, so
  // text past it is never examined.
  if (!f.readLineAnyEnd(line)) return false;
  if (line.size() > length) line.resize(length);
  return true;
}

// The first free-form value of text as a whole number (values separated by blanks or commas).
bool readFirstInt(std::string_view text, int& value) {
  // Leading blanks and TABs are skipped, and the token ends at a blank, TAB, comma or slash, as in
  // " +3, x".
  std::size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  std::size_t e = p;
  while (e < text.size() && text[e] != ' ' && text[e] != '\t' && text[e] != ',' && text[e] != '/') ++e;
  if (e == p) return false;
  std::string_view tok = text.substr(p, e - p);
  // from_chars takes no leading plus sign, so "+3" is read as "3".
  if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), value);
  // The whole token must be a number: "12abc" gives false, as does an empty text.
  return ec == std::errc() && ptr == tok.data() + tok.size();
}

}  // namespace

// A coordinate in its w.d field. A value too wide for the field keeps all its digits at natural width
// after a blank: the layout is free-form, so a reader still sees the right number, never asterisks.
// A value that fills its field exactly gets a blank too when it follows another coordinate, which it
// would otherwise run into.
void mifAppendCoord(std::string& out, double v, int w, int d) {
  // at marks where this field starts; follows is true when the text before it ends in neither a
  // blank nor a line end, that is, right after another value.
  const std::size_t at = out.size();
  const bool follows = at > 0 && out.back() != ' ' && out.back() != '\n';
  appendF(out, v, w, d);
  // A leading asterisk marks a field too narrow for the value. Non-finite values keep what appendF
  // wrote. Example: 1234567890.123456 needs 17 characters in an F16.6 field and is written as "
  // 1234567890.123456".
  if (out.size() > at && out[at] == '*' && std::isfinite(v)) {
    out.resize(at);
    out += ' ';
    out += fixedText(v, d);
    return;
  }
  // A value filling all 16 places, such as 123456789.123456, starts with no blank, so one is
  // inserted when it follows an earlier coordinate.
  if (out.size() > at && out[at] != ' ' && follows) out.insert(at, 1, ' ');
}

// Builds the whole header in one string and writes it to the unit with a single write. The
// CoordSys line is taken from the shared GIS state as it stands, without trailing blanks.
void mifWriteHeader(const gisAttributeDefs& attributes, int unit, std::string_view charset) {
  GisState& g = gisState();
  std::string out;
  out += "Version 300\n";
  out += "Charset \"" + std::string(charset.empty() ? std::string_view(kMifDefaultCharset) : charset) + "\"\n";
  out += "Delimiter \",\"\n";
  out += gisText::trimRight(g.gisCoordSys) + "\n";
  out += "Columns " + gisText::plainInt(attributes.n) + "\n";
  // Names given by users (an output's, an input layer's columns) become names the readers take as they
  // stand, in the encoding the Charset declares (undeclared: the bytes' own letters).
  const unsigned codePage = mifCharsetCodePage(charset);
  // Sized from max(n, 0) so a negative count gives an empty list instead of a huge size.
  std::vector<std::string> names(static_cast<std::size_t>(std::max(attributes.n, 0)));
  for (int k = 1; k <= attributes.n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // Each name is made unique against the names already chosen for columns 1..k-1 (the first i
    // entries), so two columns that end up alike after cutting still get distinct names.
    names[i] = uniqueAttributeNameIn(gisText::trim(attributes.name[k]), codePage, kMifColumnNameBytes,
                                     std::span(names).first(i));
    out += "  " + names[i] + " " + gisText::trimRight(attributes.type[k]);
    // The parentheses are written only for a positive width, so a column of width 0 is declared by
    // its type word alone.
    if (attributes.width[k] > 0) {
      out += '(';
      out += gisText::plainInt(attributes.width[k]);
      // A Decimal is declared with both numbers, Decimal(20,0) too: readers refuse Decimal(20).
      if (attributes.decimals[k] > 0 || gisText::sameIgnoringCase(attributes.type[k], "Decimal")) {
        out += ',';
        out += gisText::plainInt(std::max(attributes.decimals[k], 0));
      }
      out += ')';
    }
    out += "\n";
  }
  // The header ends with the Data line and an empty line after it.
  out += "Data\n";
  out += "\n";
  unitFile(unit).write(out);
}

bool mifFormatObject(const gisObject& obj, const double* x, const double* y, int np, std::string_view textLine,
                     std::string_view style1, std::string_view style2, std::string& out) {
  // Writes a whole number and a line end; 24 characters hold any long long.
  auto count = [&](long long n) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, static_cast<std::size_t>(r.ptr - digits));
    out += '\n';
  };
  // ir[k] is the first vertex of part k, and a part runs to the vertex before the next part's
  // first vertex, the last part to np. Example: nr 2, ir[1] 1, ir[2] 6, np 10 gives two parts of 5
  // vertices, each count line led by a blank.
  auto parts = [&](int nr) {
    for (int k = 1; k <= nr; ++k) {
      int first = obj.ir[k];
      int last = (k < nr) ? obj.ir[k + 1] - 1 : np;
      out += ' ';
      count(last - first + 1);
      for (int i = first; i <= last; ++i) appendPair(out, x, y, i);
    }
  };
  // The first kind flag found in this order decides the layout, so an object with several flags
  // set is written as the earliest one.
  if (obj.point) {
    out += "Point ";
    appendPair(out, x, y, 1);
  } else if (obj.multiPoint) {
    out += "MultiPoint ";
    count(np);
    for (int i = 1; i <= np; ++i) appendPair(out, x, y, i);
  } else if (obj.line) {
    out += "Line ";
    appendCoord(out, x[1], 16, 6);
    appendCoord(out, y[1], 16, 6);
    appendCoord(out, x[2], 16, 6);
    appendCoord(out, y[2], 16, 6);
    out += '\n';
  } else if (obj.pline) {
    out += "Pline ";
    count(np);
    for (int i = 1; i <= np; ++i) appendPair(out, x, y, i);
  } else if (obj.plineMultiple) {
    out += "Pline Multiple ";
    count(obj.nr);
    parts(obj.nr);
  } else if (obj.region && obj.nr > 1) {
    out += "Region ";
    count(obj.nr);
    parts(obj.nr);
  } else if (obj.region) {
    out += "Region 1\n";
    out += ' ';
    count(np);
    for (int i = 1; i <= np; ++i) appendPair(out, x, y, i);
  } else if (obj.text) {
    out += "Text\n";
    out += gisText::trimRight(textLine) + "\n";
    out += "    ";
    // A text object's two corner points are written with 3 decimals instead of 6.
    appendCoord(out, x[1], 16, 3);
    appendCoord(out, y[1], 16, 3);
    appendCoord(out, x[2], 16, 3);
    appendCoord(out, y[2], 16, 3);
    out += '\n';
  } else if (obj.none) {
    out += "none\n";
    return true;
  } else {
    return false;
  }
  // style2 is written only when style1 is, so a blank style1 drops both lines.
  if (!gisText::isBlank(style1)) {
    appendTrimmedLine(out, style1);
    if (!gisText::isBlank(style2)) appendTrimmedLine(out, style2);
  }
  return true;
}

void mifWriteObject(gisObject& obj, int mifUnit, std::string_view style1, std::string_view style2) {
  GisState& g = gisState();
  // The shared text buffer of the GIS state is reused for each object, so it is cleared before
  // formatting.
  std::string& out = g.textBuffer;
  out.clear();
  if (!mifFormatObject(obj, g.gisX.data(), g.gisY.data(), g.gisNp, g.gisDataLine, style1, style2, out))
    mifError("ERROR 0350 - Trying to write a MIF object that is not yet supported.");
  unitFile(mifUnit).write(out);
}

// Upper case with blanks, TABs and both quote marks removed, so CoordSys lines that differ only in
// case, spacing or quoting give the same text.
std::string mifCleanCoordSysLine(std::string_view line) {
  std::string r;
  for (char c : gisText::upper(line)) {
    if (c == ' ' || c == '\t' || c == '"' || c == '\'') continue;
    r += c;
  }
  return r;
}

// Reads forward from the unit's present position without rewinding it. Lines are cut to 1000
// characters, and the loop stops at the first line holding the word or at the file's end.
CoordSysSearch mifSearchCoordSysLine(int unit) {
  CoordSysSearch r;
  UnitFile& f = unitFile(unit);
  std::string buffer;
  while (!gisText::containsIgnoringCase(buffer, "CoordSys") && !f.atEnd()) {
    if (!readCut(f, buffer, 1000)) {
      r.readFailed = true;
      return r;
    }
  }
  // At the end of the file without a match, found stays false and line stays empty.
  if (gisText::containsIgnoringCase(buffer, "CoordSys")) {
    r.found = true;
    r.line = gisText::trimRight(buffer);
  }
  return r;
}

std::string mifFindCoordSysLine(int unit) {
  // The line is empty when none was found. Only a failed read warns, and that warning does not
  // pause.
  CoordSysSearch r = mifSearchCoordSysLine(unit);
  if (r.readFailed) mifWarning("WARNING 0306 - Problems finding CoordSys line in .mif file.", false);
  return r.line;
}

std::string mifReadCoordSysLine(std::string_view fileName) {
  std::string name = gisText::trim(fileName);
  // A missing file gives a paused warning and the non-Earth default instead of an error.
  if (!fileExists(name)) {
    consoleWriteLine();
    gisSetMessage("WARNING 0307 - No MapInfo Projection or mif header file " + name + " found.",
                  "               Non-Earth Coordinates will be used.  [mifReadCoordSysLine]");
    gisWriteMessage(1);
    PAUSER();
    return kNonEarthCoordSys;
  }
  int unit = 0;
  OPENFREE(unit, "I ", name);
  CoordSysSearch r = mifSearchCoordSysLine(unit);
  // The unit stays open to the end of the run, with the other units of the run.
  if (r.readFailed) mifWarning("WARNING 0312 - Problems finding CoordSys line in .mif file", true);
  // A file that opens but holds no CoordSys line also falls back to the non-Earth default.
  return r.found ? r.line : std::string(kNonEarthCoordSys);
}

// A unit of 0 or less is ignored. Otherwise the file is rewound and read to the first line that
// holds "Data" in any case within its first 100 characters, and the next read starts at the line
// after it.
void mifGotoBeginningOfData(int unit) {
  if (unit <= 0) return;
  UnitFile& f = unitFile(unit);
  f.rewind();
  // The seed text holds no "Data", so the loop reads at least one line when the file is not empty.
  std::string buffer = "XXX";
  while (!gisText::containsIgnoringCase(buffer, "Data") && !f.atEnd()) {
    if (!readCut(f, buffer, 100)) break;
  }
  // A failed read also ends the search; any outcome without a match ends the run with ERROR 0313.
  if (gisText::containsIgnoringCase(buffer, "Data")) return;
  mifError("ERROR 0313 - Could not find start of \"Data\" block in .mif file.");
}

// Rewinds and reads to the first line holding "Columns" in any case, within its first 100
// characters. nattr is set only on success; each failure warns with a pause and returns false.
bool mifGotoBeginningOfAttributes(int unit, int& nattr) {
  UnitFile& f = unitFile(unit);
  f.rewind();
  std::string buffer = "XXX";
  while (!gisText::containsIgnoringCase(buffer, "Columns") && !f.atEnd()) {
    if (!readCut(f, buffer, 100)) {
      mifWarning("WARNING 0315 - Problems finding start of attribute definitions in .mif file", true);
      return false;
    }
  }
  int count = 0;
  // The count is read from the text after the first 7 characters, so the keyword is taken to start
  // the line: "Columns 5" gives 5. A line holding only "Columns", or the seed left when the file
  // ends without the word, gives WARNING 0314.
  if (buffer.size() <= 7 || !readFirstInt(std::string_view(buffer).substr(7), count)) {
    mifWarning("WARNING 0314 - Problems reading number of attributes in .mif file", true);
    return false;
  }
  nattr = count;
  return true;
}

// Reads the next line as one column definition. Leading blanks are dropped, the name runs to the
// first blank, and the type is up to 24 characters after it.
void mifReadAttributeDefinition(int unit, std::string& def) {
  std::string line;
  if (!readCut(unitFile(unit), line, 1000)) mifError("ERROR 0316 - Could not read attribute definitions in .mif file");
  std::size_t b = 0;
  while (b < line.size() && line[b] == ' ') ++b;
  line = gisText::trimRight(std::string_view(line).substr(b));
  std::size_t p = line.find(' ');
  std::string name = line.substr(0, p);
  std::string type = (p == std::string::npos) ? std::string() : line.substr(p + 1, 24);
  // The name is cut or padded to exactly 256 characters, so the type always starts at position 256
  // of def. Example: "  Pop Integer" gives "Pop", 253 blanks, then "Integer".
  if (name.size() > 256) name.resize(256);
  name.resize(256, ' ');
  def = name + gisText::trimRight(type);
}

// Unit numbers in the message are cut to 8 characters.
void mifCopyHeader(int inUnit, int outUnit) {
  consoleWriteLine("Copying header info from file unit " + gisText::plainInt(inUnit).substr(0, 8) + " to " +
                   gisText::plainInt(outUnit).substr(0, 8) + "...");
  UnitFile& in = unitFile(inUnit);
  in.rewind();
  std::string line;
  // Copies every line before the first one holding "Columns", without trailing blanks. The Columns
  // line itself is not copied, and an input without one is copied whole.
  while (!in.atEnd()) {
    if (!readCut(in, line, 1000)) mifError("ERROR 0302 - End of File encountered (mifCopyHeader)");
    if (gisText::containsIgnoringCase(line, "Columns")) return;
    unitFile(outUnit).writeLine(gisText::trimRight(line));
  }
}

namespace {

// Ends the run when gisID is outside 1..kGisMaxLayers (a negative id is shown as 0) or when that
// layer's format is not MapInfo.
void checkMifSlot(int gisID, const char* routine) {
  if (gisID < 1 || gisID > kGisMaxLayers) {
    consoleWriteLine(std::string("Should not be here ") + routine + "[gisID=" +
                     (gisID < 1 ? std::string("0") : gisText::plainInt(gisID)) + "]");
    EXITS();
  }
  if (gisState().gisFormat[gisID] != kGisMapInfo) {
    consoleWriteLine();
    consoleWriteLine(std::string("Should not be here [") + routine + "]");
    EXITS();
  }
}

}  // namespace

bool gisGotoBeginningOfAttributes(int gisID, int& nattr) {
  checkMifSlot(gisID, "gisGotoBeginningOfAttributes");
  return mifGotoBeginningOfAttributes(gisState().mifLayer[gisID].mifUnit, nattr);
}

// The definition goes into the shared gisColumnDef of the GIS state.
void gisReadAttributeDefinition(int gisID) {
  checkMifSlot(gisID, "gisReadAttributeDefinition");
  mifReadAttributeDefinition(gisState().mifLayer[gisID].mifUnit, gisState().gisColumnDef);
}

// --- Reading an input .mif ----------------------------------------------------------------------------

namespace {

// Passes the unit and message lines to gisReadError with an empty second argument.
[[noreturn]] void mifReadFault(int unit, std::string_view line1, std::string_view line2 = {}) {
  gisReadError(unit, "", line1, line2);
}

[[noreturn]] void mifEndInObject(int unit) { mifReadFault(unit, "ERROR 0309 - Unexpected end of .mif file encountered."); }
[[noreturn]] void mifBadInObject(int unit) {
  mifReadFault(unit, "ERROR 0308 - Reading .mif file.  Check file format is not corrupted.");
}
// what is shown as the second message line, so the offending count can be seen.
[[noreturn]] void mifBadCount(int unit, std::string_view what) {
  mifReadFault(unit, "ERROR 0323 - Impossible count in .mif file object.", what);
}

// The next value of a text (values separated by blanks or commas): a missing one is the end of the
// data (ERROR 0309), a word where a number belongs a damaged file (ERROR 0308).
template <typename T>
void takeValue(int unit, FreeFields& fields, T& v) {
  FreeFields::Result r;
  // An int target is read with readInt and any other type with readDouble.
  if constexpr (std::is_same_v<T, int>) {
    r = fields.readInt(v);
  } else {
    r = fields.readDouble(v);
  }
  // A missing value is ERROR 0309; any result other than Ok or End is ERROR 0308.
  if (r == FreeFields::Result::End) mifEndInObject(unit);
  if (r != FreeFields::Result::Ok) mifBadInObject(unit);
}

// n numbers from the file, starting on a new line and running over as many lines as they need; what
// follows the last of them on its line is passed over.
void readFileNumbers(int unit, double* values, int n, std::string& buffer) {
  // Each pass reads a new line cut to 1000 characters and takes numbers from it until n are held.
  // A blank line adds none, so reading goes on to the next line. Example: n 2 over the lines "1.5"
  // and "2.5" reads both lines.
  UnitFile& f = unitFile(unit);
  int got = 0;
  while (got < n) {
    if (!f.readLineAnyEnd(buffer)) mifEndInObject(unit);
    if (buffer.size() > 1000) buffer.resize(1000);
    FreeFields fields(buffer);
    while (got < n) {
      double v = 0.0;
      const FreeFields::Result r = fields.readDouble(v);
      if (r == FreeFields::Result::End) break;
      if (r != FreeFields::Result::Ok) mifBadInObject(unit);
      values[got++] = v;
    }
  }
}

// The vectors must already hold index i; the two numbers may sit on one line or two.
void readFilePoint(int unit, std::vector<double>& x, std::vector<double>& y, int i, std::string& buffer) {
  double v[2];
  readFileNumbers(unit, v, 2, buffer);
  x[static_cast<std::size_t>(i)] = v[0];
  y[static_cast<std::size_t>(i)] = v[1];
}

// Skips n lines, one for each point, so it relies on one point per line. An n of 0 or less skips
// nothing.
void passLines(int unit, int n, std::string& buffer) {
  UnitFile& f = unitFile(unit);
  for (int k = 0; k < n; ++k)
    if (!f.readLineAnyEnd(buffer)) mifEndInObject(unit);
}

// flag points to the gisObject member that a matching keyword sets.
struct Keyword {
  const char* word;
  bool gisObject::*flag;
};
// The first entry that matches wins, so "PLINE MULTIPLE" has to come before "PLINE", which also
// matches the start of such a line.
constexpr Keyword kKeywords[] = {
    {"POINT", &gisObject::point},   {"PLINE MULTIPLE", &gisObject::plineMultiple},
    {"PLINE", &gisObject::pline},   {"LINE", &gisObject::line},
    {"REGION", &gisObject::region}, {"MULTIPOINT", &gisObject::multiPoint},
    {"NONE", &gisObject::none},     {"RECT", &gisObject::rect},
    {"ROUNDRECT", &gisObject::roundRect}, {"TEXT", &gisObject::text},
    {"ARC", &gisObject::arc},       {"ELLIPSE", &gisObject::ellipse},
};

// True when any of the twelve kind flags is set; center is not among them.
bool anyKind(const gisObject& o) {
  return o.none || o.point || o.line || o.pline || o.plineMultiple || o.region || o.ellipse || o.rect ||
         o.roundRect || o.arc || o.text || o.multiPoint;
}

// Examines one line of the object search: sets obj's kind flag, typeName and counts when it is an object
// line, center when it is a CENTER line; p ends after the keyword (0-based).
void classifyLine(int unit, const std::string& line, gisObject& obj, std::size_t& p) {
  // center is reset for each line. Kind flags are only ever set here, so obj has to start with
  // none set.
  obj.center = false;
  MifKeywordWindow window(line);
  auto match = [&](std::string_view keyword) {
    if (!window.match(keyword)) return false;
    obj.typeName = std::string(keyword);
    return true;
  };
  for (const Keyword& k : kKeywords) {
    if (match(k.word)) {
      obj.*(k.flag) = true;
      break;
    }
  }
  // Collection is tested only when no other keyword matched, and it ends the run.
  if (!anyKind(obj) && match("COLLECTION"))
    mifReadFault(unit, "ERROR 0303 - MIF \"Collection\" objects not supported.  Delete or disaggregate object.");
  // These three kinds carry a count after the keyword. A region's goes into nr and is refused
  // above kGisMaxParts; a MultiPoint's or Pline Multiple's goes into nparts and is refused when
  // negative.
  if (obj.multiPoint || obj.plineMultiple || obj.region) {
    FreeFields fields(std::string_view(line).substr(std::min(window.p, line.size())));
    int count = 0;
    takeValue(unit, fields, count);
    if (obj.region) {
      obj.nr = count;
      if (obj.nr > kGisMaxParts) {
        mifReadFault(unit, "ERROR 0304 - Exceeded maximum number of polygons in region below of " +
                               gisText::plainInt(kGisMaxParts),
                     gisText::trimRight(line));
      }
    } else {
      if (count < 0) mifBadCount(unit, gisText::trimRight(line));
      obj.nparts = count;
    }
  }
  // A CENTER line is recognised only when the line is no object line.
  if (!anyKind(obj)) obj.center = match("CENTER");
  p = window.p;
}

}  // namespace

// Splits a column type such as "Char(20)" or "Decimal(10,2)". Text without an opening parenthesis
// gives the word alone, with hasWidth false and ok true.
MifColumnType mifParseColumnType(std::string_view typeText) {
  MifColumnType t;
  std::string text = gisText::trim(typeText);
  std::size_t open = text.find('(');
  t.word = gisText::trim(std::string_view(text).substr(0, open));
  if (open == std::string::npos) return t;
  t.hasWidth = true;
  std::size_t close = text.find(')', open);
  // A missing closing parenthesis lets the numbers run to the end of the text.
  std::string inside = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  FreeFields fields(inside);
  // A width that cannot be read or is negative sets ok to false and width to 0.
  if (fields.readInt(t.width) != FreeFields::Result::Ok || t.width < 0) {
    t.ok = false;
    t.width = 0;
    return t;
  }
  int d = 0;
  FreeFields::Result r = fields.readInt(d);
  // A missing decimals value leaves 0 and ok true; a negative or unreadable one sets ok to false:
  // "Decimal(10,-2)" gives width 10, decimals 0, ok false.
  if (r == FreeFields::Result::Ok && d >= 0) t.decimals = d;
  else if (r != FreeFields::Result::End) t.ok = false;
  return t;
}

namespace {

// The character set named by a header line that starts with the word Charset ("Charset \"Neutral\""), or
// empty when the line is another one or names none that a header line can carry again as it stands.
std::string charsetOfLine(std::string_view line) {
  std::size_t p = line.find_first_not_of(" \t");
  // The keyword may follow blanks or TABs, in any case; lines shorter than it give empty.
  if (p == std::string_view::npos || line.size() - p < 7 || !gisText::sameIgnoringCase(line.substr(p, 7), "Charset"))
    return {};
  p += 7;
  // The keyword must be followed by a blank, TAB or quote, so "Charsets" is not taken.
  if (p < line.size() && line[p] != ' ' && line[p] != '\t' && line[p] != '"') return {};
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  const bool quoted = p < line.size() && line[p] == '"';
  if (quoted) ++p;
  std::size_t e = p;
  while (e < line.size() && (std::isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_' || line[e] == '-')) ++e;
  // The name is letters, digits, "_" and "-". A quoted name must be closed right after them, so
  // "Windows Latin" in quotes gives empty, while Charset "WindowsLatin1" gives WindowsLatin1.
  if (e == p || (quoted && (e >= line.size() || line[e] != '"'))) return {};
  return std::string(line.substr(p, e - p));
}

}  // namespace

bool mifDelimiterOfLine(std::string_view line, std::string& delimiter) {
  std::size_t p = line.find_first_not_of(" \t");
  if (p == std::string_view::npos || line.size() - p < 9 || !gisText::sameIgnoringCase(line.substr(p, 9), "Delimiter"))
    return false;
  p += 9;
  // GDAL takes the token after the keyword, blanks, TABs, commas and parentheses separating tokens.
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')'; };
  // A letter right after the keyword, as in "DelimiterX", makes the line no Delimiter line.
  if (p < line.size() && !separator(line[p]) && line[p] != '"') return false;
  while (p < line.size() && separator(line[p])) ++p;
  std::string text;
  if (p < line.size() && line[p] == '"') {
    for (++p; p < line.size() && line[p] != '"'; ++p) {
      // Example: Delimiter "\"" gives a one-character delimiter of a double quote. A quote that is
      // never closed takes the rest of the line.
      if (line[p] == '\\' && p + 1 < line.size() && (line[p + 1] == '"' || line[p + 1] == '\\')) ++p;
      text += line[p];
    }
  } else {
    while (p < line.size() && !separator(line[p])) text += line[p++];
  }
  // On false, delimiter keeps what it held before.
  if (text.empty()) return false;
  delimiter = text;
  return true;
}

int mifRecordWithCommas(std::string_view record, std::string_view delimiter, unsigned codePage, std::string& out) {
  const bool tabDelimits = delimiter.find('\t') != std::string_view::npos;
  std::size_t e = record.size();
  while (e > 0 && (record[e - 1] == ' ' || record[e - 1] == '\0' || (!tabDelimits && record[e - 1] == '\t'))) --e;
  record = record.substr(0, e);
  int count = 0;
  std::size_t start = 0;
  bool quoted = false, commaOutside = false;
  std::string value;  // the value as GDAL reads it: needed only where it must be quoted anew
  // Appends one value, with a comma before every value but the first. value holds the text without
  // its quotes and with doubled quotes made single, which is what gets re-quoted when a comma
  // stood outside quotes.
  auto finish = [&](std::size_t end) {
    if (count++ > 0) out += ',';
    if (!commaOutside) {
      out.append(record.substr(start, end - start));
    } else {
      out += '"';
      for (char c : value) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    value.clear();
    commaOutside = false;
  };
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    // The record is walked by whole letters: the second byte of a double-byte letter (ポ is 83 7C in code
    // page 932) is no delimiter, quote or comma, whatever its value.
    const std::size_t letter = nameLetterLength(record, i, codePage);
    // A letter of several bytes goes whole into value unless a delimiter starts at it outside
    // quotes.
    if (letter > 1 && !(!quoted && !delimiter.empty() && record.substr(i, delimiter.size()) == delimiter)) {
      value.append(record.substr(i, letter));
      i += letter - 1;
    } else if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
      value += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && !delimiter.empty() && record.substr(i, delimiter.size()) == delimiter) {
      finish(i);
      i += delimiter.size() - 1;
      start = i + 1;
    } else {
      if (c == ',' && !quoted) commaOutside = true;
      value += c;
    }
  }
  // The last value is always finished, so an empty record still counts one value.
  finish(record.size());
  return count;
}

void mifReadHeader(MifLayer& layer) {
  // Rewinds and reads the header. Charset and Delimiter lines before or on the Columns line set
  // the layer's fields, a later line of the same kind replacing an earlier one. Errors end the run
  // through gisReadError with the line number.
  if (layer.mifUnit < 1) return;
  const int unit = layer.mifUnit;
  UnitFile& f = unitFile(unit);
  f.rewind();
  // Errors about the header name the line where it went wrong.
  int lineNo = 0;
  auto at = [&lineNo] { return lineNo > 0 ? "line " + gisText::plainInt(lineNo) : std::string("the file has no line"); };
  auto afterLast = [&lineNo] { return "the file ends after line " + gisText::plainInt(lineNo); };
  std::string buffer;
  layer.charset.clear();
  layer.delimiter = "\t";  // what GDAL and MapInfo take when the header names none
  layer.delimiterDeclared = false;
  while (!gisText::containsIgnoringCase(buffer, "Columns") && !f.atEnd()) {
    if (!readCut(f, buffer, 1000))
      gisReadError(unit, afterLast(), "ERROR 0315 - Could not find start of attribute definitions in .mif file");
    ++lineNo;
    if (std::string charset = charsetOfLine(buffer); !charset.empty()) layer.charset = charset;
    if (mifDelimiterOfLine(buffer, layer.delimiter)) layer.delimiterDeclared = true;
  }
  int count = 0;
  // As in mifGotoBeginningOfAttributes, the count follows the first 7 characters and must lie in
  // 1..kGisMaxAttributes.
  FreeFields countField(buffer.size() > 7 ? std::string_view(buffer).substr(7) : std::string_view());
  if (countField.readInt(count) != FreeFields::Result::Ok)
    gisReadError(unit, at(), "ERROR 0314 - Could not read number of attributes in .mif file");
  if (count < 1) gisReadError(unit, at(), "ERROR 0319 - No attributes specified in .mif file.");
  if (count > kGisMaxAttributes) {
    gisReadError(unit, at(), "ERROR 0320 - Exceeded maximum number of attributes in .mif file.",
                 "             Requested" + fmtI(count, 8) + "        Limit" + fmtI(kGisMaxAttributes, 8));
  }
  layer.nattr = count;
  const unsigned codePage = mifCharsetCodePage(layer.charset);
  std::string report = gisText::plainInt(count) + " MIF Fields: Name [#/Type]: ";
  for (int k = 1; k <= count; ++k) {
    if (!readCut(f, buffer, 1000))
      gisReadError(unit, afterLast(), "ERROR 0316 - Could not read attribute definitions in .mif file");
    ++lineNo;
    // A line of blanks alone gives an empty def and is refused just below.
    std::size_t b = buffer.find_first_not_of(' ');
    std::string def = (b == std::string::npos) ? std::string() : gisText::trimRight(buffer.substr(b));
    // A column without a name (as a stray line end leaves it) cannot be read, and would shift every column
    // after it.
    if (gisText::isBlank(def)) {
      gisReadError(unit, at(), "ERROR 0316 - Could not read attribute definitions in .mif file",
                   "Column " + gisText::plainInt(k) + " of " + gisText::plainInt(count) + " is an empty line.");
    }
    std::size_t blank = def.find(' ');
    std::string name = def.substr(0, blank);
    std::string type = (blank == std::string::npos) ? std::string() : gisText::trim(def.substr(blank + 1));
    // The name is cut to 32 bytes on a whole letter of the Charset's code page, the type to 24
    // bytes; both are stored at 1-based index k.
    name = textCutToLetters(name, 32, codePage);
    if (type.size() > 24) type.resize(24);
    layer.attrName[k] = name;
    layer.attrType[k] = type;
    report += osConsoleTextOf(name, codePage) + " [" + gisText::plainInt(k) + "/" + type + "]  ";
  }
  consoleWriteLine(report);
  GisState& g = gisState();
  if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit)) unitFile(g.gisLogUnit).writeLine(report);
  // Cleared so that, when the file ends right after the column lines, the last of them is not
  // taken for the Data line. The search is for "Data" anywhere in a line, in any case.
  buffer.clear();
  while (!gisText::containsIgnoringCase(buffer, "Data") && !f.atEnd()) {
    if (!readCut(f, buffer, 1000)) break;
    ++lineNo;
  }
  if (!gisText::containsIgnoringCase(buffer, "Data"))
    gisReadError(unit, afterLast(), "ERROR 0313 - Could not find start of \"Data\" block in .mif file.");
  layer.objectsRead = 0;
}

// Reads lines until classifyLine sets a kind flag, so Pen, Brush and other lines between objects
// are passed over. If a kind flag is set on entry, the first line read ends the search whatever it
// holds.
bool mifReadObjectType(int mifUnit, std::string& mifLine, std::string& mifLineRest, gisObject& obj) {
  UnitFile& f = unitFile(mifUnit);
  mifLine.clear();
  std::size_t p = 0;
  bool found = false;
  while (!found && !f.atEnd()) {
    if (!readCut(f, mifLine, 1000))
      mifReadFault(mifUnit, "ERROR 0322 - End of .mif file encountered whilst reading object type.");
    classifyLine(mifUnit, mifLine, obj, p);
    found = anyKind(obj);
  }
  // A CENTER line seen during the search is not kept for the object found.
  obj.center = false;
  mifLineRest = (p < mifLine.size()) ? mifLine.substr(p) : std::string();
  return found;
}

bool mifCheckNodeLimit(int requested, int limit) {
  // A request above the limit goes to gisReadError with both numbers in 8-wide fields.
  if (requested <= limit) return false;
  gisReadError(0, "", "ERROR 0310 - Exceeded number of allowable nodes in a single polyline or region.",
               "             Requested" + fmtI(requested, 8) + "        Limit" + fmtI(limit, 8));
}

bool mifReadObject(int mifUnit, std::string& mifLineRest, gisObject& obj, std::vector<double>& x, std::vector<double>& y,
                   int maxNodes, int& nNodes, bool& centreMissing, double& xRef, double& yRef, bool readCoords) {
  // ok starts false and is set only for the kinds whose coordinates are read, so Ellipse and Arc
  // return with ok false and nNodes 0.
  obj.ok = false;
  if (!anyKind(obj)) return true;
  UnitFile& f = unitFile(mifUnit);
  std::string& buffer = gisState().textBuffer;
  // Called with 2 before the one- and two-point kinds write indices 1 and 2.
  gisEnsurePositions(x, y, 2);
  // Only the first point of a MultiPoint is read; the lines of its other points stay in the file.
  if (obj.multiPoint) {
    readFilePoint(mifUnit, x, y, 1, buffer);
    nNodes = 1;
    obj.ok = true;
  } else if (obj.point) {
    // A Point's coordinates follow its keyword, or take the next line when nothing follows it.
    if (gisText::isBlank(mifLineRest)) {
      readFilePoint(mifUnit, x, y, 1, buffer);
    } else {
      FreeFields fields(mifLineRest);
      takeValue(mifUnit, fields, x[1]);
      takeValue(mifUnit, fields, y[1]);
    }
    nNodes = 1;
    obj.ok = true;
  } else if (obj.rect || obj.line || obj.roundRect) {
    nNodes = 2;
    FreeFields fields(mifLineRest);
    takeValue(mifUnit, fields, x[1]);
    takeValue(mifUnit, fields, y[1]);
    takeValue(mifUnit, fields, x[2]);
    takeValue(mifUnit, fields, y[2]);
    obj.ok = true;
  } else if (obj.ellipse || obj.arc) {
    nNodes = 0;
  } else if (obj.pline || obj.plineMultiple) {
    // A plain Pline's count follows its keyword. For Pline Multiple the next line is read for the
    // first section's count, and only that section's points are read.
    if (obj.plineMultiple && !readCut(f, mifLineRest, 1000)) mifEndInObject(mifUnit);
    FreeFields fields(mifLineRest);
    int n = 0;
    takeValue(mifUnit, fields, n);
    if (n < 0) mifBadCount(mifUnit, "Polyline of " + gisText::plainInt(n) + " points.");
    nNodes = n;
    if (readCoords) {
      mifCheckNodeLimit(n, maxNodes);
      gisEnsurePositions(x, y, n);
      for (int i = 1; i <= n; ++i) readFilePoint(mifUnit, x, y, i, buffer);
    } else if (n > 0) {
      readFilePoint(mifUnit, x, y, 1, buffer);
      passLines(mifUnit, n - 1, buffer);
    }
    obj.ok = true;
  } else if (obj.region) {
    // k counts rings stored in ir; s is the index where the ring's first point goes. Each ring
    // takes m+1 places: its m points and one extra.
    int k = 0;
    int s = 1;
    nNodes = 0;
    for (int ring = 1; ring <= obj.nr; ++ring) {
      if (!readCut(f, mifLineRest, 1000)) mifEndInObject(mifUnit);
      FreeFields fields(mifLineRest);
      int m = 0;
      takeValue(mifUnit, fields, m);
      // A count that would carry the total past the largest whole number is refused before it is added.
      if (m < 0 || m > std::numeric_limits<int>::max() - 1 - nNodes)
        mifBadCount(mifUnit, "Ring " + gisText::plainInt(ring) + " of " + gisText::plainInt(m) + " points.");
      if (readCoords) {
        mifCheckNodeLimit(nNodes + m + 1, maxNodes);
        gisEnsurePositions(x, y, nNodes + m + 1);
        nNodes += m + 1;
        // Example: rings of 4 and 3 points. Ring 1 reads 1..4, copies point 2 to 5 and sets ir[1]
        // 4. Ring 2 reads 6..8, copies point 7 to 9 and sets ir[2] 8, for 9 nodes.
        for (int i = s; i <= nNodes - 1; ++i) readFilePoint(mifUnit, x, y, i, buffer);
        // The extra point of the region layout: a copy of the ring's second point (of its only one).
        if (m >= 1) {
          const int copy = (m >= 2) ? s + 1 : s;
          x[static_cast<std::size_t>(nNodes)] = x[static_cast<std::size_t>(copy)];
          y[static_cast<std::size_t>(nNodes)] = y[static_cast<std::size_t>(copy)];
        }
        // ir[k] takes the index of ring k's last point read from the file, the one before its
        // extra point.
        obj.ir[++k] = nNodes - 1;
      } else {
        // Without coordinates the node count is kept the same as with them, but only the first
        // ring's first point is read.
        nNodes += m + 1;
        if (ring == 1 && m > 0) {
          readFilePoint(mifUnit, x, y, 1, buffer);
          passLines(mifUnit, m - 1, buffer);
        } else {
          passLines(mifUnit, m, buffer);
        }
      }
      s = nNodes + 1;
    }
    // Extra points count, so one ring of 3 points gives 4 and is refused while one of 4 gives 5
    // and passes.
    if (nNodes < 5) mifReadFault(mifUnit, "ERROR 0318 - Less than 5 points for Region object in mif file.");
    // A CENTER line among the region's style lines gives its reference point; any other object line is
    // left for the next search.
    gisObject scratch;
    for (;;) {
      // The position is taken before each read so that an object line can be stepped back over.
      const std::uint64_t at = f.tell();
      if (f.atEnd()) break;
      if (!readCut(f, mifLineRest, 1000))
        mifReadFault(mifUnit, "ERROR 0322 - End of .mif file encountered whilst reading object type.");
      // scratch is reinitialised for each line, since classifyLine only sets kind flags.
      gisInitialiseObject(scratch);
      std::size_t p = 0;
      classifyLine(mifUnit, mifLineRest, scratch, p);
      if (scratch.center) {
        FreeFields fields(std::string_view(mifLineRest).substr(std::min(p, mifLineRest.size())));
        takeValue(mifUnit, fields, xRef);
        takeValue(mifUnit, fields, yRef);
        centreMissing = false;
        break;
      }
      // Any other line, such as Pen or Brush, is read and passed over. The look-ahead ends at a
      // CENTER line, at the next object line or at the file's end.
      if (anyKind(scratch)) {
        f.seek(at);
        break;
      }
    }
    obj.ok = true;
  }
  return true;
}
