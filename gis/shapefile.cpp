// Shapefile sets of the GIS layer module (see shapefile.h for the layout subset and its limits).
#include "gis/shapefile.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "foundation/byte_order.h"
#include "foundation/format.h"
#include "foundation/run_inputs.h"
#include "foundation/units.h"
#include "gis/gis_text.h"
#include "platform/console.h"

namespace {

[[noreturn]] void shpError(std::string_view line1, std::string_view line2 = {}) {
  gisSetMessage(line1, line2);
  gisWriteMessage(1);
  EXITS();
}

// A .shp whose records would pass what its 32-bit offsets (counts of 16-bit words) can address.
[[noreturn]] void shpTooLarge(const std::string& shpName) {
  shpError("ERROR 0447 - Shapefile " + shpName + " would exceed the size that its 32-bit offsets can address.");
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

namespace {

// Where the name of a projected system starts: after the keyword of the older (PROJCS) or the newer WKT
// forms (PROJCRS, PROJECTEDCRS) and its opening bracket, "[" or "("; npos when the line has none. A
// keyword counts only as a whole word, so BASEPROJCRS of a derived system is not taken for it.
std::size_t projectionNameStart(std::string_view upperLine) {
  std::size_t best = std::string_view::npos;
  for (std::string_view keyword : {"PROJCS", "PROJCRS", "PROJECTEDCRS"}) {
    for (std::size_t p = upperLine.find(keyword); p != std::string_view::npos; p = upperLine.find(keyword, p + 1)) {
      const std::size_t after = p + keyword.size();
      const bool wordStart = p == 0 || !std::isalnum(static_cast<unsigned char>(upperLine[p - 1]));
      if (!wordStart || after >= upperLine.size() || (upperLine[after] != '[' && upperLine[after] != '(')) continue;
      if (after + 1 < best) best = after + 1;
      break;
    }
  }
  return best;
}

}  // namespace

bool prjHasProjection(std::string_view prjLine) {
  return projectionNameStart(gisText::upper(prjLine)) != std::string_view::npos;
}

std::string prjProjcsName(std::string& prjLine) {
  prjLine = gisText::upper(prjLine);
  std::size_t p = projectionNameStart(prjLine);
  if (p == std::string::npos) {
    gisSetMessage("WARNING 0420 - Could not find PROJCS definition.  Projection of .shp file might not be cartesian.");
    gisWriteMessage(0);
    return {};
  }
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

std::string shpSetFileName(std::string_view fileName, std::string_view letter) {
  return gisText::pathWithoutExt(fileName) + "_" + std::string(letter) + ".shp";
}

ShpSetFiles shpSetFiles(std::string_view shpName) {
  const std::string stem = gisText::pathWithoutExt(shpName);
  return {stem + ".shp", stem + ".shx", stem + ".dbf", stem + ".prj", stem + ".cpg"};
}

ShpSetFiles shpInputSetFiles(std::string_view shpName) {
  const std::string shp = gisText::trimRight(shpName);
  const std::string stem = gisText::pathWithoutExt(shp);
  return {shp, inputBesideLayer(stem, ".shx", shp), inputBesideLayer(stem, ".dbf", shp),
          inputBesideLayer(stem, ".prj", shp), inputBesideLayer(stem, ".cpg", shp)};
}

bool OpenshpFile(std::string_view fileName, std::string_view letters, DbfLayer& dbfRecord, ShpHeader& shpRecord,
                 std::string_view mode, bool attributesOnly) {
  GisState& g = gisState();
  dbfRecord.dbfUnit = 0;
  dbfRecord.staleCodePage.clear();
  shpRecord.shpUnitLE = shpRecord.shpUnitBE = shpRecord.shxUnitLE = shpRecord.shxUnitBE = 0;
  std::string letter = gisText::trimRight(letters);
  const bool input = (mode == "I ");
  if (!input && mode != "O ") shpInternalStop("[OpenshpFile]", false);

  const char* expected = attributesOnly ? ".dbf" : ".shp";
  if (gisText::fileExt(fileName) != expected)
    shpError("ERROR 0426 - " + std::string(expected) + " file not specified.");

  std::string name = gisText::trimRight(fileName);
  ShpSetFiles beside;
  if (!attributesOnly) {
    if (input && !letter.empty()) {
      name = shpSetFileName(fileName, letter);
      if (!fileExists(name)) return false;
    } else if (!input) {
      if (letter.empty()) shpInternalStop("[OpenshpFileO]", false);
      name = shpSetFileName(fileName, letter);
    }
    // An input set's files beside its .shp in the case of the .shp's extension first (g.SHP: g.PRJ).
    beside = input ? shpInputSetFiles(name) : shpSetFiles(name);
    const std::string& prjName = beside.prj;
    if (input && !gisText::isBlank(g.gisShpProjection) && inputBesideThere(prjName)) {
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
      // The index is not read (the records are taken in order), but it is part of the layer: no output of
      // the run may replace it.
      if (inputBesideThere(beside.shx)) noteRunInput(beside.shx);
    } else {
      // Outputs are created afresh, so no byte of an older, longer file survives.
      OPENFREE(shpRecord.shpUnitLE, "BO", beside.shp);
      OPENFREE(shpRecord.shxUnitLE, "BO", beside.shx);
      OPENFREE(shpRecord.prjUnit, "O ", beside.prj);
    }
  }
  const std::string dbfName = attributesOnly ? name : beside.dbf;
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

bool shpRingIsCounterClockwise(const double* x, const double* y, int np) {
  if (np < 3) return false;
  // Coordinates taken from the first vertex: at map coordinates (300000, 6000000) a product of two
  // absolute ones is about 1.8e12, and its rounding outweighs the area of a small arrow or cell.
  const double x0 = x[1], y0 = y[1];
  double twiceArea = 0.0;
  for (int i = 2; i < np; ++i) twiceArea += (x[i] - x0) * (y[i + 1] - y0) - (x[i + 1] - x0) * (y[i] - y0);
  return twiceArea > 0.0;
}

bool shpRecordShapeOf(const gisObject& obj, int np, ShpRecordShape& shape) {
  const int nr = obj.nr;
  if (obj.point) {
    shape = {1, 10};
  } else if (obj.multiPoint) {
    shape = {8, 8LL * np + 20};
  } else if (obj.line || obj.pline || obj.plineMultiple) {
    shape = {3, 2LL * nr + 8LL * np + 22};
  } else if (obj.region) {
    shape = {5, 2LL * nr + 8LL * np + 22};
  } else if (obj.none) {
    shape = {0, 2};
  } else {
    return false;
  }
  return true;
}

void shpFormatRecord(const gisObject& obj, const double* x, const double* y, int np, const ShpRecordShape& shape,
                     std::int32_t recordNumber, unsigned char* b, ShpBox& box) {
  const int nr = obj.nr;
  const std::int32_t type = shape.type;
  putBEi32(b, recordNumber);
  putBEi32(b + 4, static_cast<std::int32_t>(shape.content));
  putLEi32(b + 8, type);
  if (type == 1) {
    putLEf64(b + 12, x[1]);
    putLEf64(b + 20, y[1]);
    box = {x[1], y[1], x[1], y[1]};
  } else if (type != 0) {
    double xmin = DBL_MAX, ymin = DBL_MAX, xmax = -DBL_MAX, ymax = -DBL_MAX;
    for (int i = 1; i <= np; ++i) {
      xmin = std::min(xmin, x[i]);
      xmax = std::max(xmax, x[i]);
      ymin = std::min(ymin, y[i]);
      ymax = std::max(ymax, y[i]);
    }
    box = {xmin, ymin, xmax, ymax};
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
    const bool reverse = type == 5 && nr == 1 && shpRingIsCounterClockwise(x, y, np);
    for (int k = 1; k <= np; ++k, p += 16) {
      int i = reverse ? np + 1 - k : k;
      putLEf64(p, x[i]);
      putLEf64(p + 8, y[i]);
    }
  }
}

void shpAddToBox(ShpHeader& header, const ShpBox& box) {
  header.xmin = std::min(header.xmin, box.xmin);
  header.ymin = std::min(header.ymin, box.ymin);
  header.xmax = std::max(header.xmax, box.xmax);
  header.ymax = std::max(header.ymax, box.ymax);
}

void shpWriteObject(gisObject& obj, ShpHeader& header) {
  GisState& g = gisState();
  const int np = g.gisNp;
  obj.ok = false;
  ShpRecordShape shape;
  if (!shpRecordShapeOf(obj, np, shape))
    shpError("ERROR 0350 - Trying to write a SHP object that is not yet supported.");
  const std::int64_t content = shape.content;
  // Offsets and lengths are 32-bit counts of 16-bit words.
  if (header.fileLength + content + 4 > INT32_MAX) shpTooLarge(unitFile(header.shpUnitLE).shownName());

  ++header.recordNumber;
  header.recordShapeType = shape.type;
  const std::size_t bytes = shape.bytes();
  if (g.recordBuffer.size() < bytes) g.recordBuffer.resize(std::max<std::size_t>(bytes, 1 << 16));
  unsigned char* b = g.recordBuffer.data();
  ShpBox box;
  shpFormatRecord(obj, g.gisX.data(), g.gisY.data(), np, shape, header.recordNumber, b, box);
  if (shape.type != 0) shpAddToBox(header, box);

  unsigned char index[8];
  putBEi32(index, header.nextOffset);
  putBEi32(index + 4, static_cast<std::int32_t>(content));
  header.nextOffset += static_cast<std::int32_t>(content + 4);
  header.fileLength += static_cast<std::int32_t>(content + 4);

  unitFile(header.shpUnitLE).writeBytes(b, bytes);
  unitFile(header.shxUnitLE).writeBytes(index, 8);
  obj.ok = true;
}

void shpRefuseOversizedSet(std::string_view fileName, std::string_view letter, std::int64_t records,
                           std::int64_t contentWords) {
  if (gisText::fileExt(fileName) != ".shp" || records <= 0) return;
  // The 50 words of the header, then per record its 4 header words and its content.
  const std::int64_t perRecord = contentWords + 4;
  if (perRecord <= 0 || records <= (INT32_MAX - 50) / perRecord) return;
  shpTooLarge(shpSetFileName(fileName, gisText::trimRight(letter)));
}

void shpCompleteSet(ShpHeader& header) {
  if (header.recordNumber <= 0) return;
  if (header.shpUnitLE > 0) completeHeader(header.shpUnitLE, header.fileLength, header);
  if (header.shxUnitLE > 0) completeHeader(header.shxUnitLE, 50 + 4 * header.recordNumber, header);
}

// --- Reading ------------------------------------------------------------------------------------------

namespace {

std::string recordWhere(const ShpHeader& h) { return "record " + gisText::plainInt(h.recordNumber); }

[[noreturn]] void badCount(const ShpHeader& h, const std::string& what) {
  gisReadError(h.shpUnitLE, recordWhere(h), "ERROR 0431 - Impossible count in .shp file record.", what);
}

[[noreturn]] void coordinatesEnd(const ShpHeader& h) {
  gisReadError(h.shpUnitLE, recordWhere(h), "ERROR 0430 - End of .shp file encountered whilst reading object coordinates.");
}

// What is left of the .shp after the read position (its size was taken with the main header).
std::uint64_t bytesLeft(const ShpHeader& h, UnitFile& f) {
  const std::uint64_t size = h.readSize, at = f.tell();
  return at < size ? size - at : 0;
}

// Reads n points; with store they go to positions first.., else each overwrites position first.
void readPoints(const ShpHeader& h, std::vector<double>& x, std::vector<double>& y, int first, int n, bool store) {
  UnitFile& f = unitFile(h.shpUnitLE);
  std::vector<unsigned char>& b = gisState().recordBuffer;
  constexpr int kChunk = 4096;
  if (b.size() < 16 * kChunk) b.resize(16 * kChunk);
  int done = 0;
  while (done < n) {
    const int k = std::min(kChunk, n - done);
    if (!f.readBytes(b.data(), 16 * static_cast<std::size_t>(k))) coordinatesEnd(h);
    for (int j = 0; j < k; ++j) {
      const int at = store ? first + done + j : first;
      x[at] = getLEf64(&b[16 * static_cast<std::size_t>(j)]);
      y[at] = getLEf64(&b[16 * static_cast<std::size_t>(j) + 8]);
    }
    done += k;
  }
}

// Part or ring starts as stored: the first at 0, each later one past the one before and before the end,
// so that every part holds at least one point and none reaches past the record's points.
void checkStarts(const ShpHeader& h, const gisObject& obj, int n, int npoints, const char* what) {
  for (int k = 1; k <= n; ++k) {
    const int s = obj.ir[k];
    const bool bad = (k == 1) ? s != 0 : (s <= obj.ir[k - 1]);
    if (bad || s >= npoints) {
      badCount(h, std::string(what) + " " + gisText::plainInt(k) + " starts at point " + gisText::plainInt(s) +
                      " of " + gisText::plainInt(npoints) + ".");
    }
  }
}

void readStarts(const ShpHeader& h, gisObject& obj, int n) {
  std::vector<unsigned char>& b = gisState().recordBuffer;
  if (b.size() < 4 * static_cast<std::size_t>(n)) b.resize(4 * static_cast<std::size_t>(n));
  if (n > 0 && !unitFile(h.shpUnitLE).readBytes(b.data(), 4 * static_cast<std::size_t>(n)))
    gisReadError(h.shpUnitLE, recordWhere(h), "ERROR 0425 - End of .shp file encountered whilst reading object type.");
  for (int k = 1; k <= n; ++k) obj.ir[k] = getLEi32(&b[4 * static_cast<std::size_t>(k - 1)]);
}

}  // namespace

long long shpDeclaredSize(const ShpHeader& header) {
  return 2LL * static_cast<std::uint32_t>(header.fileLength);
}

std::string shpTypeName(int shapeType) {
  switch (shapeType) {
    case 0: return "Null Shape";
    case 1: return "Point";
    case 3: return "Polyline";
    case 5: return "Polygon";
    case 8: return "MultiPoint";
    case 11: return "PointZ";
    case 13: return "PolyLineZ";
    case 15: return "PolygonZ";
    case 18: return "MultiPointZ";
    case 21: return "PointM";
    case 23: return "PolyLineM";
    case 25: return "PolygonM";
    case 28: return "MultiPointM";
    case 31: return "MultiPatch";
    default: return "Unknown";
  }
}

void shpReadFileHeader(int unit, ShpHeader& header) {
  if (unit <= 0) return;
  UnitFile& f = unitFile(unit);
  f.rewind();
  unsigned char b[100];
  if (!f.readBytes(b, 100)) gisReadError(unit, "", "ERROR 0428 - End of .shp file encountered whilst reading header.");
  header.fileCode = getBEi32(b);
  header.fileLength = getBEi32(b + 24);
  header.version = getLEi32(b + 28);
  header.shapeType = getLEi32(b + 32);
  header.xmin = getLEf64(b + 36);
  header.ymin = getLEf64(b + 44);
  header.xmax = getLEf64(b + 52);
  header.ymax = getLEf64(b + 60);
  header.readSize = f.size();
  header.readNext = 100;
  header.recordNumber = 0;
}

bool shpReadObjectType(ShpHeader& header, gisObject& obj) {
  UnitFile& f = unitFile(header.shpUnitLE);
  // The record starts where the one before ended, also when its caller did not read all of it.
  f.seek(header.readNext);
  ++header.recordNumber;
  header.pointsRead = 0;
  // A file that ends before the length its header gives was cut short: the record that is missing is
  // refused here, not taken for the end of the layer.
  if (header.readNext >= header.readSize && shpDeclaredSize(header) > static_cast<long long>(header.readSize)) {
    gisReadError(header.shpUnitLE, recordWhere(header), "ERROR 0425 - End of .shp file encountered whilst reading object type.",
                 "The file ends after " + gisText::plainInt(static_cast<long long>(header.readSize)) +
                     " bytes; its header gives a length of " + gisText::plainInt(shpDeclaredSize(header)) + " bytes.");
  }
  unsigned char b[40];
  auto readCounts = [&](std::size_t n) {
    if (!f.readBytes(b, n))
      gisReadError(header.shpUnitLE, recordWhere(header),
                   "ERROR 0425 - End of .shp file encountered whilst reading object type.");
  };
  readCounts(12);
  header.recordShapeType = getLEi32(b + 8);
  obj.nr = 0;
  const std::uint64_t start = f.tell() - 12;
  std::uint64_t end = start + 12;
  // The record's own length (16-bit words after its 8-byte header) must lie within the file; the next
  // record starts after it, so a writer's padding is passed over and a damaged count is caught below.
  const std::int32_t contentWords = getBEi32(b + 4);
  const std::uint64_t fileSize = header.readSize;
  if (contentWords < 2 || start + 8 + 2 * static_cast<std::uint64_t>(contentWords) > fileSize) {
    if (contentWords >= 2) {
      gisReadError(header.shpUnitLE, recordWhere(header),
                   "ERROR 0425 - End of .shp file encountered whilst reading object type.",
                   "The record's content of " + gisText::plainInt(2LL * contentWords) + " bytes reaches past the end of the file.");
    }
    badCount(header, "Content length of " + gisText::plainInt(contentWords) + " words.");
  }
  const std::uint64_t declaredEnd = start + 8 + 2 * static_cast<std::uint64_t>(contentWords);
  switch (header.recordShapeType) {
    case 0:
      obj.none = true;
      break;
    case 1:
      obj.point = true;
      end += 16;
      break;
    case 3: {
      readCounts(40);
      const int nparts = getLEi32(b + 32);
      const int npoints = getLEi32(b + 36);
      if (nparts < 0) badCount(header, "Polyline of " + gisText::plainInt(nparts) + " parts.");
      if (nparts + 1 > kGisMaxParts) {
        gisReadError(header.shpUnitLE, recordWhere(header),
                     "ERROR 0421 - Exceeded maximum number of parts in a .shp polyline.  Limit is " +
                         gisText::plainInt(kGisMaxParts));
      }
      if (npoints < 0 || (nparts == 0 && npoints != 0) ||
          static_cast<std::uint64_t>(npoints) * 16 + 4ull * static_cast<std::uint64_t>(nparts) > bytesLeft(header, f)) {
        badCount(header, "Polyline of " + gisText::plainInt(nparts) + " parts and " + gisText::plainInt(npoints) +
                             " points in a file with " + gisText::plainInt(static_cast<long long>(bytesLeft(header, f))) +
                             " bytes left.");
      }
      obj.nparts = nparts;
      obj.pline = (nparts == 1);
      obj.plineMultiple = (nparts > 1);
      readStarts(header, obj, nparts);
      checkStarts(header, obj, nparts, npoints, "Part");
      obj.ir[nparts + 1] = npoints;
      end += 40 + 4ull * static_cast<std::uint64_t>(nparts) + 16ull * static_cast<std::uint64_t>(npoints);
      break;
    }
    case 5: {
      // The point count is read again by shpReadObject; it is taken here to know where the record ends.
      readCounts(40);
      f.seek(f.tell() - 4);
      obj.region = true;
      obj.nr = getLEi32(b + 32);
      const int npoints = getLEi32(b + 36);
      end = (npoints < 0) ? f.tell() : end + 40 + 4ull * static_cast<std::uint64_t>(std::max(obj.nr, 0)) +
                                           16ull * static_cast<std::uint64_t>(npoints);
      if (obj.nr < 0) badCount(header, "Polygon of " + gisText::plainInt(obj.nr) + " rings.");
      if (obj.nr + 1 > kGisMaxParts) {
        gisReadError(header.shpUnitLE, recordWhere(header),
                     "ERROR 0422 - Exceeded maximum number of regions within a .shp region.  Limit is " +
                         gisText::plainInt(kGisMaxParts));
      }
      break;
    }
    case 8: {
      readCounts(36);
      obj.multiPoint = true;
      obj.nparts = getLEi32(b + 32);
      if (obj.nparts < 0 || static_cast<std::uint64_t>(obj.nparts) * 16 > bytesLeft(header, f)) {
        badCount(header, "MultiPoint of " + gisText::plainInt(obj.nparts) + " points in a file with " +
                             gisText::plainInt(static_cast<long long>(bytesLeft(header, f))) + " bytes left.");
      }
      end += 36 + 16ull * static_cast<std::uint64_t>(obj.nparts);
      break;
    }
    default: {
      const int t = header.recordShapeType;
      gisReadError(header.shpUnitLE, recordWhere(header),
                   "ERROR 0423 - Unsupported .shp object type " + shpTypeName(t) + " [" + gisText::plainInt(t) + "]");
    }
  }
  if (end > declaredEnd) {
    badCount(header, "Its counts need " + gisText::plainInt(static_cast<long long>(end - start - 8)) +
                         " bytes of content; its content length gives " + gisText::plainInt(2LL * contentWords) + ".");
  }
  header.readNext = declaredEnd;
  obj.typeName = shpTypeName(header.recordShapeType);
  return true;
}

namespace {
bool nodeLimit(const ShpHeader* h, int requested, int limit) {
  if (requested <= limit) return false;
  gisReadError(h ? h->shpUnitLE : 0, h ? recordWhere(*h) : "",
               "ERROR 0310 - Exceeded number of allowable nodes in a single .shp polyline or region.",
               "             Requested" + fmtI(requested, 8) + "        Limit" + fmtI(limit, 8));
}

[[noreturn]] void readerMisused() {
  consoleWriteLine(std::string("Should not be here [shpReadObject].  Please contact ") + kSupportAddress + ".");
  EXITS();
}
}  // namespace

bool shpCheckNodeLimit(int requested, int limit) { return nodeLimit(nullptr, requested, limit); }

bool shpReadObject(ShpHeader& header, gisObject& obj, std::vector<double>& x, std::vector<double>& y, int maxNodes,
                   int& nNodes, bool readCoords) {
  obj.ok = false;
  UnitFile& f = unitFile(header.shpUnitLE);
  switch (header.recordShapeType) {
    case 0:
      return true;
    case 1:
    case 8:
      gisEnsurePositions(x, y, 2);
      // A multipoint without points has nothing to read; it is passed over as it stands.
      if (header.recordShapeType == 8 && obj.nparts == 0) {
        nNodes = 0;
        return true;
      }
      if (header.recordShapeType == 8 && header.pointsRead >= obj.nparts) readerMisused();
      ++header.pointsRead;
      readPoints(header, x, y, 1, 1, true);
      nNodes = 1;
      break;
    case 3: {
      // A polyline without parts (no kind) has nothing to read; it is passed over as it stands.
      if (obj.nparts == 0) {
        gisEnsurePositions(x, y, 2);
        nNodes = 0;
        return true;
      }
      if (obj.nr >= obj.nparts) readerMisused();
      ++obj.nr;
      nNodes = obj.ir[obj.nr + 1] - obj.ir[obj.nr];
      if (readCoords) {
        nodeLimit(&header, nNodes, maxNodes);
        gisEnsurePositions(x, y, nNodes);
        readPoints(header, x, y, 1, nNodes, true);
      } else {
        gisEnsurePositions(x, y, 2);
        readPoints(header, x, y, 1, nNodes, false);
      }
      break;
    }
    case 5: {
      unsigned char b[4];
      if (!f.readBytes(b, 4)) coordinatesEnd(header);
      const int nr = obj.nr;
      const int npoints = getLEi32(b);
      if (npoints < 0 || (nr == 0 && npoints != 0) ||
          static_cast<std::uint64_t>(npoints) * 16 + 4ull * static_cast<std::uint64_t>(nr) > bytesLeft(header, f)) {
        badCount(header, "Polygon of " + gisText::plainInt(nr) + " rings and " + gisText::plainInt(npoints) +
                             " points in a file with " + gisText::plainInt(static_cast<long long>(bytesLeft(header, f))) +
                             " bytes left.");
      }
      readStarts(header, obj, nr);
      checkStarts(header, obj, nr, npoints, "Ring");
      obj.ir[nr + 1] = npoints;
      if (readCoords) {
        nodeLimit(&header, nr + npoints, maxNodes);
        gisEnsurePositions(x, y, nr + npoints);
        nNodes = 0;
        int s = 0;
        for (int k = 1; k <= nr; ++k) {
          const int m = obj.ir[k + 1] - obj.ir[k];
          nNodes += m + 1;
          readPoints(header, x, y, s + 1, m, true);
          // The extra point of the region layout: a copy of the ring's second point (of its only one).
          const int copy = s + std::min(m, 2);
          x[nNodes] = x[copy];
          y[nNodes] = y[copy];
          obj.ir[k] = nNodes - 1;
          s = nNodes;
        }
      } else {
        gisEnsurePositions(x, y, 2);
        readPoints(header, x, y, 1, npoints, false);
        nNodes = npoints;
      }
      break;
    }
    default:
      readerMisused();
  }
  if (readCoords) {
    // A coordinate that is not a finite number (GDAL shows such a point as empty) has no place to sample
    // or to write: the input layer and its record are named here, before any output gets it.
    for (int i = 1; i <= nNodes; ++i) {
      if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
        gisReadError(header.shpUnitLE, recordWhere(header), "ERROR 0429 - Reading .shp file object coordinates.",
                     "Vertex " + gisText::plainInt(i) + " of the object has a coordinate that is not a finite number.");
      }
    }
  }
  obj.ok = true;
  return true;
}
