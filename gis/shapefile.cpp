// Shapefile sets of the GIS layer module (see shapefile.h for the layout subset and its limits).
#include "gis/shapefile.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "foundation/byte_order.h"
#include "foundation/units.h"
#include "gis/gis_text.h"
#include "platform/console.h"

namespace {

[[noreturn]] void shpError(std::string_view line1, std::string_view line2 = {}) {
  gisSetMessage(line1, line2);
  gisWriteMessage(1);
  EXITS();
}

[[noreturn]] void shpInternalStop(std::string_view tag, bool emptyLineFirst, bool withContact = true) {
  if (emptyLineFirst) consoleWriteLine();
  std::string line = "Should not be here " + std::string(tag);
  if (withContact) line += std::string(" - please contact ") + kSupportAddress + ".";
  consoleWriteLine(line);
  EXITS();
}

// The box of a header or of a record: four little-endian doubles.
void putBox(unsigned char* p, double xmin, double ymin, double xmax, double ymax) {
  putLEf64(p, xmin);
  putLEf64(p + 8, ymin);
  putLEf64(p + 16, xmax);
  putLEf64(p + 24, ymax);
}

// Rewrites bytes 24-27 (length, big-endian) and 36-67 (box) of a main header and closes the file.
void completeHeader(int& unit, std::int32_t lengthWords, const ShpHeader& h) {
  UnitFile& f = unitFile(unit);
  unsigned char len[4];
  putBEi32(len, lengthWords);
  unsigned char box[32];
  putBox(box, h.xmin, h.ymin, h.xmax, h.ymax);
  f.seek(24);
  f.writeBytes(len, 4);
  f.seek(36);
  f.writeBytes(box, 32);
  CLOSER(unit);
}

}  // namespace

std::string prjProjcsName(std::string& prjLine) {
  prjLine = gisText::upper(prjLine);
  std::size_t p = prjLine.find("PROJCS[");
  if (p == std::string::npos) {
    gisSetMessage("WARNING 0420 - Could not find PROJCS definition.  Projection of .shp file might not be cartesian.");
    gisWriteMessage(0);
    return {};
  }
  p += 7;
  while (p < prjLine.size() && prjLine[p] == ' ') ++p;
  if (p >= prjLine.size()) return {};
  std::string result;
  char q = prjLine[p];
  if (q == '"' || q == '\'') {
    for (std::size_t i = p + 1; i < prjLine.size(); ++i) {
      if (prjLine[i] == q) {
        if (i + 1 < prjLine.size() && prjLine[i + 1] == q) {
          result += q;
          ++i;
          continue;
        }
        break;
      }
      result += prjLine[i];
    }
  } else {
    for (std::size_t i = p; i < prjLine.size(); ++i) {
      char c = prjLine[i];
      if (c == ' ' || c == ',' || c == '/') break;
      result += c;
    }
  }
  return result;
}

bool OpenshpFile(std::string_view fileName, std::string_view letters, DbfLayer& dbfRecord, ShpHeader& shpRecord,
                 std::string_view mode, bool attributesOnly) {
  GisState& g = gisState();
  dbfRecord.dbfUnit = 0;
  shpRecord.shpUnitLE = shpRecord.shpUnitBE = shpRecord.shxUnitLE = shpRecord.shxUnitBE = 0;
  std::string letter = gisText::trimRight(letters);
  const bool input = (mode == "I ");
  if (!input && mode != "O ") shpInternalStop("[OpenshpFile]", false);

  const char* expected = attributesOnly ? ".dbf" : ".shp";
  if (gisText::fileExt(fileName) != expected)
    shpError("ERROR 0426 - " + std::string(expected) + " file not specified.");

  std::string name = gisText::trimRight(fileName);
  if (!attributesOnly) {
    if (input && !letter.empty()) {
      name = gisText::pathWithoutExt(fileName) + "_" + letter + ".shp";
      if (!fileExists(name)) return false;
    } else if (!input) {
      if (letter.empty()) shpInternalStop("[OpenshpFileO]", false);
      name = gisText::pathWithoutExt(fileName) + "_" + letter + ".shp";
    }
    std::string stem = gisText::pathWithoutExt(name);
    std::string prjName = stem + ".prj";
    if (input && !gisText::isBlank(g.gisShpProjection) && fileExists(prjName)) {
      OPENFREE(shpRecord.prjUnit, "I ", prjName);
      std::string line;
      if (!unitFile(shpRecord.prjUnit).readLine(line))
        shpError("ERROR 0420 - Could not read projection line in .prj file.");
      if (line.size() > 1000) line.resize(1000);
      CLOSER(shpRecord.prjUnit);
      std::string projName = gisText::trim(prjProjcsName(line));
      if (projName != gisText::trim(g.gisShpProjection)) {
        if (g.gisProjectionCheckError) {
          shpError("ERROR 0305 - Projection of .shp file is different to that specified by the SHP Projection == "
                   "command.",
                   "Use \"GIS Projection Check == WARNING\" to change message to a WARNING.");
        }
        gisSetMessage("WARNING 0305 - Projection of .shp file is different to that specified by the SHP "
                      "Projection == command.");
        gisWriteMessage(0);
      }
    }
    if (input) {
      // One handle reads the .shp; each field is taken in its own byte order.
      OPENFREE(shpRecord.shpUnitLE, "BI", name);
    } else {
      // Outputs are created afresh, so no byte of an older, longer file survives.
      OPENFREE(shpRecord.shpUnitLE, "BO", name);
      OPENFREE(shpRecord.shxUnitLE, "BO", stem + ".shx");
      OPENFREE(shpRecord.prjUnit, "O ", prjName);
    }
  }
  std::string dbfName = attributesOnly ? name : gisText::pathWithoutExt(name) + ".dbf";
  OPENFREE(dbfRecord.dbfUnit, input ? "BI" : "BO", dbfName);
  return true;
}

void shpWriteHeader(ShpHeader& header, int unit) {
  if (unit <= 0) shpInternalStop("[shpnotopen]", true, false);
  header.fileCode = 9994;
  header.fileLength = 50;
  header.version = 1000;
  unsigned char b[100] = {};
  putBEi32(b, header.fileCode);
  putBEi32(b + 24, header.fileLength);
  putLEi32(b + 28, header.version);
  putLEi32(b + 32, header.shapeType);
  putBox(b + 36, header.xmin, header.ymin, header.xmax, header.ymax);
  UnitFile& f = unitFile(unit);
  f.rewind();
  f.writeBytes(b, 100);
}

void shpWriteObject(gisObject& obj, ShpHeader& header) {
  GisState& g = gisState();
  const int np = g.gisNp;
  const int nr = obj.nr;
  obj.ok = false;
  std::int32_t type = 0;
  std::int64_t content = 0;
  if (obj.point) {
    type = 1;
    content = 10;
  } else if (obj.multiPoint) {
    type = 8;
    content = 8LL * np + 20;
  } else if (obj.line || obj.pline || obj.plineMultiple) {
    type = 3;
    content = 2LL * nr + 8LL * np + 22;
  } else if (obj.region) {
    type = 5;
    content = 2LL * nr + 8LL * np + 22;
  } else if (obj.none) {
    type = 0;
    content = 2;
  } else {
    shpError("ERROR 0350 - Trying to write a SHP object that is not yet supported.");
  }
  // Offsets and lengths are 32-bit counts of 16-bit words.
  if (header.fileLength + content + 4 > INT32_MAX) {
    shpError("ERROR 0447 - Shapefile " + unitFile(header.shpUnitLE).name() +
             " would exceed the size that its 32-bit offsets can address.");
  }

  ++header.recordNumber;
  header.recordShapeType = type;
  const std::size_t bytes = 8 + 2 * static_cast<std::size_t>(content);
  if (g.recordBuffer.size() < bytes) g.recordBuffer.resize(std::max<std::size_t>(bytes, 1 << 16));
  unsigned char* b = g.recordBuffer.data();
  putBEi32(b, header.recordNumber);
  putBEi32(b + 4, static_cast<std::int32_t>(content));
  putLEi32(b + 8, type);

  unsigned char index[8];
  putBEi32(index, header.nextOffset);
  putBEi32(index + 4, static_cast<std::int32_t>(content));
  header.nextOffset += static_cast<std::int32_t>(content + 4);
  header.fileLength += static_cast<std::int32_t>(content + 4);

  if (type == 1) {
    double x = g.gisX[1], y = g.gisY[1];
    putLEf64(b + 12, x);
    putLEf64(b + 20, y);
    header.xmin = std::min(header.xmin, x);
    header.ymin = std::min(header.ymin, y);
    header.xmax = std::max(header.xmax, x);
    header.ymax = std::max(header.ymax, y);
  } else if (type != 0) {
    double xmin = DBL_MAX, ymin = DBL_MAX, xmax = -DBL_MAX, ymax = -DBL_MAX;
    for (int i = 1; i <= np; ++i) {
      xmin = std::min(xmin, g.gisX[i]);
      xmax = std::max(xmax, g.gisX[i]);
      ymin = std::min(ymin, g.gisY[i]);
      ymax = std::max(ymax, g.gisY[i]);
    }
    header.xmin = std::min(header.xmin, xmin);
    header.ymin = std::min(header.ymin, ymin);
    header.xmax = std::max(header.xmax, xmax);
    header.ymax = std::max(header.ymax, ymax);
    putBox(b + 12, xmin, ymin, xmax, ymax);
    unsigned char* p = b + 44;
    if (type == 8) {
      putLEi32(p, np);
      p += 4;
    } else {
      putLEi32(p, nr);
      putLEi32(p + 4, np);
      p += 8;
      for (int k = 1; k <= nr; ++k, p += 4) putLEi32(p, obj.ir[k] - 1);
    }
    // A shapefile polygon's outer ring runs clockwise; a counter-clockwise one reads as a hole. A region
    // of one ring (a mesh cell, an arrow) is always an outer ring, so it is written clockwise whatever
    // order its vertices came in. Regions of several rings keep their order.
    bool reverse = false;
    if (type == 5 && nr == 1 && np >= 3) {
      double twiceArea = 0.0;
      for (int i = 1; i < np; ++i) twiceArea += g.gisX[i] * g.gisY[i + 1] - g.gisX[i + 1] * g.gisY[i];
      twiceArea += g.gisX[np] * g.gisY[1] - g.gisX[1] * g.gisY[np];
      reverse = twiceArea > 0.0;
    }
    for (int k = 1; k <= np; ++k, p += 16) {
      int i = reverse ? np + 1 - k : k;
      putLEf64(p, g.gisX[i]);
      putLEf64(p + 8, g.gisY[i]);
    }
  }
  unitFile(header.shpUnitLE).writeBytes(b, bytes);
  unitFile(header.shxUnitLE).writeBytes(index, 8);
  obj.ok = true;
}

void shpCompleteSet(ShpHeader& header) {
  if (header.recordNumber <= 0) return;
  if (header.shpUnitLE > 0) completeHeader(header.shpUnitLE, header.fileLength, header);
  if (header.shxUnitLE > 0) completeHeader(header.shxUnitLE, 50 + 4 * header.recordNumber, header);
}
