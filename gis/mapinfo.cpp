// MapInfo interchange files of the GIS layer module (see mapinfo.h for the subset written and read).
#include "gis/mapinfo.h"

#include <charconv>
#include <cmath>

#include "foundation/format.h"
#include "foundation/units.h"
#include "gis/gis_text.h"
#include "platform/console.h"

namespace {

[[noreturn]] void mifError(std::string_view line1) {
  gisSetMessage(line1);
  gisWriteMessage(1);
  EXITS();
}

void mifWarning(std::string_view line1, bool pause) {
  gisSetMessage(line1);
  gisWriteMessage(1);
  if (pause) PAUSER();
}

// A coordinate in its w.d field. A value too wide for the field keeps all its digits at natural width
// after a blank: the layout is free-form, so a reader still sees the right number, never asterisks.
// A value that fills its field exactly gets a blank too when it follows another coordinate, which it
// would otherwise run into.
void appendCoord(std::string& out, double v, int w, int d) {
  std::string f = fmtF(v, w, d);
  if (f.find('*') != std::string::npos && std::isfinite(v)) {
    out += ' ';
    out += fixedText(v, d);
    return;
  }
  if (!f.empty() && f.front() != ' ' && !out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
  out += f;
}

void appendPair(std::string& out, const GisState& g, int i) {
  appendCoord(out, g.gisX[i], 16, 6);
  appendCoord(out, g.gisY[i], 16, 6);
  out += '\n';
}

// Reads one line of a .mif, cut to the buffer length of the caller.
bool readCut(UnitFile& f, std::string& line, std::size_t length) {
  if (!f.readLine(line)) return false;
  if (line.size() > length) line.resize(length);
  return true;
}

// The first free-form value of text as a whole number (values separated by blanks or commas).
bool readFirstInt(std::string_view text, int& value) {
  std::size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  std::size_t e = p;
  while (e < text.size() && text[e] != ' ' && text[e] != '\t' && text[e] != ',' && text[e] != '/') ++e;
  if (e == p) return false;
  std::string_view tok = text.substr(p, e - p);
  if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), value);
  return ec == std::errc() && ptr == tok.data() + tok.size();
}

}  // namespace

void mifWriteHeader(const gisAttributeDefs& attributes, int unit) {
  GisState& g = gisState();
  std::string out;
  out += "Version 300\n";
  out += "Charset \"WindowsLatin1\"\n";
  out += "Delimiter \",\"\n";
  out += gisText::trimRight(g.gisCoordSys) + "\n";
  out += "Columns " + gisText::plainInt(attributes.n) + "\n";
  for (int k = 1; k <= attributes.n; ++k) {
    out += "  " + gisText::trimRight(attributes.name[k]) + " " + gisText::trimRight(attributes.type[k]);
    if (attributes.width[k] > 0) {
      out += '(';
      out += gisText::plainInt(attributes.width[k]);
      out += ')';
    }
    out += "\n";
  }
  out += "Data\n";
  out += "\n";
  unitFile(unit).write(out);
}

void mifWriteObject(gisObject& obj, int mifUnit, std::string_view style1, std::string_view style2) {
  GisState& g = gisState();
  const int np = g.gisNp;
  std::string& out = g.textBuffer;
  out.clear();
  auto parts = [&](int nr) {
    for (int k = 1; k <= nr; ++k) {
      int first = obj.ir[k];
      int last = (k < nr) ? obj.ir[k + 1] - 1 : np;
      out += ' ';
      out += gisText::plainInt(last - first + 1);
      out += '\n';
      for (int i = first; i <= last; ++i) appendPair(out, g, i);
    }
  };
  if (obj.point) {
    out += "Point ";
    appendPair(out, g, 1);
  } else if (obj.multiPoint) {
    out += "MultiPoint " + gisText::plainInt(np) + "\n";
    for (int i = 1; i <= np; ++i) appendPair(out, g, i);
  } else if (obj.line) {
    out += "Line ";
    appendCoord(out, g.gisX[1], 16, 6);
    appendCoord(out, g.gisY[1], 16, 6);
    appendCoord(out, g.gisX[2], 16, 6);
    appendCoord(out, g.gisY[2], 16, 6);
    out += '\n';
  } else if (obj.pline) {
    out += "Pline " + gisText::plainInt(np) + "\n";
    for (int i = 1; i <= np; ++i) appendPair(out, g, i);
  } else if (obj.plineMultiple) {
    out += "Pline Multiple " + gisText::plainInt(obj.nr) + "\n";
    parts(obj.nr);
  } else if (obj.region && obj.nr > 1) {
    out += "Region " + gisText::plainInt(obj.nr) + "\n";
    parts(obj.nr);
  } else if (obj.region) {
    out += "Region 1\n";
    out += ' ';
    out += gisText::plainInt(np);
    out += '\n';
    for (int i = 1; i <= np; ++i) appendPair(out, g, i);
  } else if (obj.text) {
    out += "Text\n";
    out += gisText::trimRight(g.gisDataLine) + "\n";
    out += "    ";
    appendCoord(out, g.gisX[1], 16, 3);
    appendCoord(out, g.gisY[1], 16, 3);
    appendCoord(out, g.gisX[2], 16, 3);
    appendCoord(out, g.gisY[2], 16, 3);
    out += '\n';
  } else if (obj.none) {
    out += "none\n";
    unitFile(mifUnit).write(out);
    return;
  } else {
    mifError("ERROR 0350 - Trying to write a MIF object that is not yet supported.");
  }
  if (!gisText::isBlank(style1)) {
    out += gisText::trimRight(style1) + "\n";
    if (!gisText::isBlank(style2)) out += gisText::trimRight(style2) + "\n";
  }
  unitFile(mifUnit).write(out);
}

std::string mifCleanCoordSysLine(std::string_view line) {
  std::string r;
  for (char c : gisText::upper(line)) {
    if (c == ' ' || c == '\t' || c == '"' || c == '\'') continue;
    r += c;
  }
  return r;
}

std::string mifFindCoordSysLine(int unit) {
  UnitFile& f = unitFile(unit);
  std::string buffer = "XXX";
  while (!gisText::containsIgnoringCase(buffer, "CoordSys") && !f.atEnd()) {
    if (!readCut(f, buffer, 1000)) {
      mifWarning("WARNING 0306 - Problems finding CoordSys line in .mif file.", false);
      return {};
    }
  }
  if (gisText::containsIgnoringCase(buffer, "CoordSys")) return gisText::trimRight(buffer);
  return {};
}

std::string mifReadCoordSysLine(std::string_view fileName) {
  std::string result = kNonEarthCoordSys;
  std::string name = gisText::trim(fileName);
  if (!fileExists(name)) {
    consoleWriteLine();
    gisSetMessage("WARNING 0307 - No MapInfo Projection or mif header file " + name + " found.",
                  "               Non-Earth Coordinates will be used.  [mifReadCoordSysLine]");
    gisWriteMessage(1);
    PAUSER();
    return result;
  }
  int unit = 0;
  OPENFREE(unit, "I ", name);
  UnitFile& f = unitFile(unit);
  std::string buffer = "XXX";
  while (!gisText::containsIgnoringCase(buffer, "CoordSys") && !f.atEnd()) {
    if (!readCut(f, buffer, 1000)) {
      mifWarning("WARNING 0312 - Problems finding CoordSys line in .mif file", true);
      return result;
    }
  }
  // The unit stays open to the end of the run, with the other units of the run.
  if (gisText::containsIgnoringCase(buffer, "CoordSys")) return gisText::trimRight(buffer);
  return result;
}

void mifGotoBeginningOfData(int unit) {
  if (unit <= 0) return;
  UnitFile& f = unitFile(unit);
  f.rewind();
  std::string buffer = "XXX";
  while (!gisText::containsIgnoringCase(buffer, "Data") && !f.atEnd()) {
    if (!readCut(f, buffer, 100)) break;
  }
  if (gisText::containsIgnoringCase(buffer, "Data")) return;
  mifError("ERROR 0313 - Could not find start of \"Data\" block in .mif file.");
}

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
  if (buffer.size() <= 7 || !readFirstInt(std::string_view(buffer).substr(7), count)) {
    mifWarning("WARNING 0314 - Problems reading number of attributes in .mif file", true);
    return false;
  }
  nattr = count;
  return true;
}

void mifReadAttributeDefinition(int unit, std::string& def) {
  std::string line;
  if (!readCut(unitFile(unit), line, 1000)) mifError("ERROR 0316 - Could not read attribute definitions in .mif file");
  std::size_t b = 0;
  while (b < line.size() && line[b] == ' ') ++b;
  line = gisText::trimRight(std::string_view(line).substr(b));
  std::size_t p = line.find(' ');
  std::string name = line.substr(0, p);
  std::string type = (p == std::string::npos) ? std::string() : line.substr(p + 1, 24);
  if (name.size() > 256) name.resize(256);
  name.resize(256, ' ');
  def = name + gisText::trimRight(type);
}

void mifCopyHeader(int inUnit, int outUnit) {
  consoleWriteLine("Copying header info from file unit " + gisText::plainInt(inUnit).substr(0, 8) + " to " +
                   gisText::plainInt(outUnit).substr(0, 8) + "...");
  UnitFile& in = unitFile(inUnit);
  in.rewind();
  std::string line;
  while (!in.atEnd()) {
    if (!readCut(in, line, 1000)) mifError("ERROR 0302 - End of File encountered (mifCopyHeader)");
    if (gisText::containsIgnoringCase(line, "Columns")) return;
    unitFile(outUnit).writeLine(gisText::trimRight(line));
  }
}

namespace {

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

void gisReadAttributeDefinition(int gisID) {
  checkMifSlot(gisID, "gisReadAttributeDefinition");
  mifReadAttributeDefinition(gisState().mifLayer[gisID].mifUnit, gisState().gisColumnDef);
}
