// The older calibration-point and long-profile writer on MapInfo files (see cplp_mapinfo.h).
#include "outputs/cplp_mapinfo.h"

#include <algorithm>
#include <cmath>

#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "foundation/units.h"
#include "geometry/mesh_sampling.h"
#include "gis/mapinfo_older.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/long_profiles.h"
#include "platform/console.h"

namespace {

// Every copied calibration point is written with this one symbol clause, whatever symbol the input
// gave it.
constexpr const char* kCpSymbol = "    Symbol (35,16776960,14,\"MapInfo Symbols\",16,0)";

// Ends the run through EXITS and never returns, so a caller needs no path after a .mif line that
// could not be read.
[[noreturn]] void readingFailed() {
  consoleWriteLine();
  consoleWriteLine("ERROR - Reading mif and/or mid file");
  EXITS();
}

// Every layer of this writer is opened without log, workspace, projection check or (unless asked)
// save-date check; both units start at 0 so that the .mif is opened too.
void openLayer(std::string_view name, int& mifUnit, int& midUnit, std::string_view mode, bool checkSaveDate) {
  // miOpenInputLayer fills the table list and the projection, and both are dropped here; the
  // callers use only the two units.
  std::vector<std::string> tables(2);
  int tableCount = 0;
  std::string projection;
  mifUnit = 0;
  midUnit = 0;
  miOpenInputLayer(name, mifUnit, midUnit, mode, -1, checkSaveDate, ".tab", true, -1, tables, tableCount, 1,
                   projection, false);
}

// A column line declared Decimal(w), as a header edited by hand may have it, with its decimals written
// out (Decimal(w,0)): GIS packages refuse the short form and with it the whole layer.
std::string decimalDeclaredWhole(const std::string& line) {
  // The search runs on an upper-cased copy so that "decimal(" in any case is found, but the result
  // is cut from the original line. For example, "  Depth decimal(10)" becomes "  Depth
  // decimal(10,0)". A line with a comma before its ")", or with no ")", is returned unchanged.
  const std::string upper = UPPERCASE(line);
  const std::size_t at = upper.find("DECIMAL(");
  if (at == std::string::npos) return line;
  const std::size_t close = line.find(')', at);
  if (close == std::string::npos || line.find(',', at) < close) return line;
  return line.substr(0, close) + ",0" + line.substr(close);
}

// Lines longer than 1000 characters are cut to 1000, so the tail of a longer .mif or .mid line is
// lost.
bool readLine(int unit, std::string& line) {
  if (!unitFile(unit).readLine(line)) return false;
  if (line.size() > 1000) line.resize(1000);
  return true;
}

// The next object line of the .mif and the object's .mid record; false at the end of the .mif.
bool nextObject(int mifUnit, int midUnit, std::string& rest, miObject& obj, std::string& record) {
  // Lines of the .mif that miObjectType does not take as an object are skipped. Each object found
  // takes the next .mid record, so objects and records pair up in file order. An object with no
  // record left ends the run through recordUnreadable.
  std::string line;
  while (!unitFile(mifUnit).atEnd()) {
    if (!readLine(mifUnit, line)) readingFailed();
    if (!miObjectType(line, rest, obj)) continue;
    if (!readLine(midUnit, record)) recordUnreadable(record);
    return true;
  }
  return false;
}

// v must already be sized for n vertices. withLevels is false at calibration points, where only
// values are needed, and true on profiles, where the bed and bank levels are filled too.
void sample(const CpLpMifMesh& m, const double* x, const double* y, int n, bool withLevels, ProfileVertices& v) {
  cpInterpolateMif(x, y, v.value2d.data(), v.value1d.data(), v.bed2d.data(), v.leftBank1d.data(), v.bed1d.data(),
                   v.rightBank1d.data(), v.cell.data(), n, withLevels, m.cellNode1.data(), m.cellNode2.data(),
                   m.cellNode3.data(), m.cellNode4.data(), m.cellActive.data(), m.cellClass.data(),
                   m.cellRemoved.data(), m.nCells, m.nodeX.data(), m.nodeY.data(), m.nodeZ.data(),
                   m.leftBank1d.data(), m.bed1d.data(), m.rightBank1d.data(), m.nodeValue.data(),
                   m.nodeValueY.data(), m.nNodes, m.isVector);
}

// Any upper-case B, C or R anywhere in the code marks a structure: "R" counts, while "ab" and an
// empty code do not.
bool structureCode(std::string_view code) { return code.find_first_of("BCR") != std::string_view::npos; }

// The calibration-point step: the _cp layer, and the points for the profiles.
void calibrationPoints(std::string_view cpFile, const CpLpMifMesh& mesh, std::string& resultName,
                       std::string_view suffix, std::vector<CalibrationPoint>& points) {
  int inMif, inMid, outMif, outMid;
  openLayer(cpFile, inMif, inMid, "I ", false);
  // The copy sits beside the cp layer, named from its stem and the suffix; for example "pts.mif"
  // with suffix "_t1" gives "pts_t1_cp.mif" and its .mid.
  openLayer(FILENAMEPATH(cpFile) + std::string(contentOf(suffix)) + "_cp.mif", outMif, outMid, "O ", false);

  const std::string folder = FILEFOLDERPATH(resultName);
  // base is the result name without its folder, trimmed, with the suffix added, and it names both
  // added columns. For example, "out/depth" with "_t1" gives "depth_t1" and "Diff_depth_t1". The
  // min keeps substr in range.
  const std::string base = TRIMF(std::string_view(resultName).substr(std::min(folder.size(), resultName.size()))) +
                           std::string(contentOf(suffix));
  UnitFile& in = unitFile(inMif);
  UnitFile& out = unitFile(outMif);
  std::string line;
  bool inColumns = false;
  // The header is copied up to its Data line, and the object section is not copied here.
  while (!in.atEnd()) {
    if (!readLine(inMif, line)) readingFailed();
    if (FLAGEXISTS(line, "Columns")) {
      int count = 0;
      // The count is read from character 7 on, after "Columns"; a shorter line or one with no
      // integer there ends the run. For example, "Columns 3" is written as "Columns   5", which
      // makes room for the two added columns.
      if (line.size() < 8 || FreeFields(std::string_view(line).substr(7)).readInt(count) != FreeFields::Result::Ok)
        recordUnreadable(line);
      out.writeLine("Columns " + fmtI(count + 2, 3));
      inColumns = true;
    } else if (FLAGEXISTS(line, "Data")) {
      // NUMBERLINE looks at the whole result name (left-adjusted in place), folder included.
      out.writeLine("  " + std::string(NUMBERLINE(resultName) ? "_" : "") + base + " Float");
      out.writeLine("  Diff_" + base + " Decimal(10, 2)");
      // The Data line is written after the two added declarations, so these are the last two
      // columns. This matches the two values appended to each record below.
      out.writeLine(contentOf(line));
      out.writeLine("");
      break;
    } else {
      // Only lines after "Columns" are column declarations and go through decimalDeclaredWhole;
      // lines before it are copied as they are.
      out.writeLine(inColumns ? decimalDeclaredWhole(std::string(contentOf(line))) : contentOf(line));
    }
  }

  // The header loop read the .mif alone, so both units are rewound and the .mif is brought to its
  // data. The objects and the .mid records can then be read in step from the first record on.
  in.rewind();
  unitFile(inMid).rewind();
  miGotoBeginningOfData(inMif);
  // The arrays are 1-based: entry 1 receives the point, and miReadObject is allowed up to 2
  // entries.
  std::vector<double> x(3, 0.0), y(3, 0.0);
  ProfileVertices s;
  s.resize(1);
  miObject obj;
  std::string rest, record;
  while (nextObject(inMif, inMid, rest, obj, record)) {
    // A non-point object is left out of the copy. Its record was still read by nextObject, so the
    // pairing of later objects and records stays in step.
    if (!obj.point) continue;
    int n = 0;
    double xr = 0.0, yr = 0.0;
    float angle = 0.0f, length = 0.0f;
    // An object that miReadObject cannot read is dropped without a message, together with its
    // record.
    if (!miReadObject(rest, inMif, obj, x, y, 2, n, xr, yr, angle, length)) continue;
    miWriteObject(outMif, obj, x, y, 1, kCpSymbol, "");
    CalibrationPoint p;
    p.x = x[1];
    p.y = y[1];
    sample(mesh, &p.x, &p.y, 1, false, s);
    // The point's result is the larger of the 2D and the 1D sample.
    p.result = std::max(s.value2d[0], s.value1d[0]);
    // The first attribute becomes the observation and label; a record that cannot be split this
    // way ends the run. The output record is the input record with the result and the difference
    // appended in 12-wide fields of 3 decimals.
    if (!readCalibrationRecord(record, p.observed, p.label)) recordUnreadable(record);
    unitFile(outMid).writeLine(std::string(contentOf(record)) + "," + fmtFWhole(p.result, 12, 3) + "," +
                               fmtFWhole(calibrationDifference(p.result, p.observed), 12, 3));
    points.push_back(std::move(p));
  }
  for (int* u : {&inMif, &inMid, &outMif, &outMid}) CLOSER(*u);
}

// An output layer takes the input's header through miCopyHeader, with its columns replaced by a
// single Distance column. Each record written to it is one chainage.
void layerHeader(int fromUnit, int toUnit) {
  miCopyHeader(fromUnit, toUnit);
  UnitFile& out = unitFile(toUnit);
  out.writeLine("Columns 1");
  out.writeLine("   Distance Float");
  out.writeLine("");
  out.writeLine("Data");
}

std::string areal(float v) { return csvRealOrBlank(v); }

void longProfiles(std::string_view lpFile, float cpSearchDistance, float lpMarkerDistance, const CpLpMifMesh& mesh,
                  const std::string& resultName, std::string_view suffix, bool fso,
                  const std::vector<CalibrationPoint>& points) {
  int inMif, inMid, markMif, markMid, vertMif, vertMid;
  openLayer(lpFile, inMif, inMid, "I ", true);
  const std::string stem = FILENAMEPATH(lpFile) + std::string(contentOf(suffix));
  // The marker distance is rounded and clamped to the 32-bit range before it goes into the file
  // name; for example, 50.4 gives "<stem>_lp50.mif".
  const long long distance = std::llround(static_cast<double>(lpMarkerDistance));
  openLayer(stem + "_lp" + AINTEGER(static_cast<std::int32_t>(std::clamp<long long>(distance, -2147483647, 2147483647))) +
                ".mif",
            markMif, markMid, "O ", false);
  // Both output headers are written before any object, so each output layer is complete up to its
  // Data line even when the input has no objects.
  layerHeader(inMif, markMif);
  openLayer(stem + "_lp.mif", vertMif, vertMid, "O ", false);
  layerHeader(inMif, vertMif);

  // When the lp layer has no data section, only the two headers are written, and all six units are
  // still closed below.
  if (miGotoBeginningOfData(inMif)) {
    const std::string resultLabel = FILENAME(resultName);
    // One ProfileFileNames serves the whole layer, so each .csv name is claimed against those of
    // every earlier polyline of this call.
    ProfileFileNames csvNames;
    std::vector<double> x(kProfileMaxVertices + 1, 0.0), y(kProfileMaxVertices + 1, 0.0);
    std::vector<double> mx(3, 0.0), my(3, 0.0);
    miObject lineObj, pointObj;
    lineObj.line = true;
    pointObj.point = true;
    ProfileVertices v;
    miObject obj;
    std::string rest, record;
    while (nextObject(inMif, inMid, rest, obj, record)) {
      if (!obj.line && !obj.pline) continue;
      int n = 0;
      double xr = 0.0, yr = 0.0;
      float angle = 0.0f, length = 0.0f;
      if (!miReadObject(rest, inMif, obj, x, y, kProfileMaxVertices, n, xr, yr, angle, length)) continue;
      // The read arrays are 1-based and v is 0-based, so entries 1..n go to 0..n-1.
      v.resize(n);
      std::copy(x.begin() + 1, x.begin() + 1 + n, v.x.begin());
      std::copy(y.begin() + 1, y.begin() + 1 + n, v.y.begin());
      // Cell numbers left from the previous polyline are cleared before this one is sampled.
      std::fill(v.cell.begin(), v.cell.end(), 0);
      sample(mesh, v.x.data(), v.y.data(), n, true, v);
      profileChainages(v);
      for (int i = 0; i < n; ++i) {
        const int k = v.cell[i];
        // k is checked against both nCells and cellCode's size before cellCode is read. A vertex
        // in no cell (k 0) gets the -99999 invert and obvert.
        if (k >= 1 && k <= mesh.nCells && k < static_cast<int>(mesh.cellCode.size()) && structureCode(mesh.cellCode[k])) {
          v.invert[i] = v.bed1d[i];
          v.obvert[i] = v.leftBank1d[i];
          // With -fso, a structure's 1D value is capped at its obvert; for example, a value of 5.2
          // under an obvert of 4.8 becomes 4.8.
          if (fso) v.value1d[i] = std::min(v.value1d[i], v.obvert[i]);
        } else {
          v.invert[i] = v.obvert[i] = -99999.0f;
        }
        v.valueMax[i] = std::max(v.value2d[i], v.value1d[i]);  // after the -fso limit
      }
      // Markers come from the chainages set above; each one is a two-point line whose record is
      // its chainage.
      for (const ProfileMarker& m : profileMarkers(v, lpMarkerDistance)) {
        mx[1] = m.x1;
        my[1] = m.y1;
        mx[2] = m.x2;
        my[2] = m.y2;
        miWriteObject(markMif, lineObj, mx, my, 2, "", "");
        unitFile(markMid).writeLine(fmtFWhole(m.chainage, 16, 3));
      }
      for (int i = 0; i < n; ++i) {
        mx[1] = v.x[i];
        my[1] = v.y[i];
        miWriteObject(vertMif, pointObj, mx, my, 1, "", "");
        unitFile(vertMid).writeLine(fmtFWhole(v.chainage[i], 16, 3));
      }
      // Picks come from the points gathered by the cp step. With no cp file, points is empty.
      const std::vector<ProfilePick> picks = profilePicks(v, points, cpSearchDistance);
      std::string name;
      // The polyline's name comes from its own record; a record it cannot be read from ends the
      // run. The trimmed name and the suffix give the .csv name in the lp layer's place.
      if (!readRecordName(record, name, 100)) recordUnreadable(record);
      int csv = 0;
      OPENFREE(csv, "O ", csvNames.claim(FILENAMEPATH(lpFile), TRIMF(name) + std::string(contentOf(suffix))));
      unitFile(csv).write(profileCsvText(resultLabel, v, picks, points, areal));
      CLOSER(csv);
    }
  }
  for (int* u : {&inMif, &inMid, &markMif, &markMid, &vertMif, &vertMid}) CLOSER(*u);
}

}  // namespace

// Every array has count + 1 entries, and entry 0 stays zero. Wet flags and node values are copied
// only where the dataset holds an entry, so other cells read as dry and other nodes as 0.
// cellClass stays 0 throughout.
CpLpMifMesh cpLpMifMeshFrom(const Mesh& mesh, const Dataset& dataset) {
  CpLpMifMesh m;
  m.nCells = mesh.nCells;
  const std::size_t nc = static_cast<std::size_t>(mesh.nCells) + 1;
  for (auto* a : {&m.cellNode1, &m.cellNode2, &m.cellNode3, &m.cellNode4}) a->assign(nc, 0);
  m.cellActive.assign(nc, 0);
  m.cellClass.assign(nc, 0);
  m.cellRemoved.assign(nc, 0);
  m.cellCode.assign(nc, std::string());
  for (int k = 1; k <= mesh.nCells; ++k) {
    const MeshCell& c = mesh.cells[k];
    m.cellNode1[k] = c.node[1];
    m.cellNode2[k] = c.node[2];
    m.cellNode3[k] = c.node[3];
    m.cellNode4[k] = c.nNodes >= 4 ? c.node[4] : 0;
    m.cellActive[k] = k < static_cast<int>(dataset.active.size()) ? dataset.active[k] : 0;
    m.cellRemoved[k] = c.removed ? 1 : 0;
    m.cellCode[k] = c.cellCode.str();
  }
  m.nNodes = mesh.nNodes;
  const std::size_t nn = static_cast<std::size_t>(mesh.nNodes) + 1;
  m.nodeX.assign(nn, 0.0);
  m.nodeY.assign(nn, 0.0);
  for (auto* a : {&m.nodeZ, &m.leftBank1d, &m.bed1d, &m.rightBank1d, &m.nodeValue, &m.nodeValueY}) a->assign(nn, 0.0f);
  for (int k = 1; k <= mesh.nNodes; ++k) {
    const MeshNode& p = mesh.nodes[k];
    m.nodeX[k] = p.x;
    m.nodeY[k] = p.y;
    m.nodeZ[k] = p.z;
    m.leftBank1d[k] = p.leftBank1d;
    m.bed1d[k] = p.bed1d;
    m.rightBank1d[k] = p.rightBank1d;
    if (k < static_cast<int>(dataset.values.size())) {
      m.nodeValue[k] = dataset.values[k].x;
      m.nodeValueY[k] = dataset.values[k].y;
    }
  }
  m.isVector = dataset.isVector;
  return m;
}

void writeCpLpMif(std::string_view lpFile, std::string_view cpFile, float cpSearchDistance, float lpMarkerDistance,
                  const CpLpMifMesh& mesh, std::string& resultName, std::string_view nameSuffix, bool fso) {
  // The arrays are indexed by every cell and node number the mesh names: short arrays would be read past.
  auto fits = [](std::size_t size, int n) { return static_cast<long long>(size) > n; };
  // A negative count, any array too short for its count, or any corner number outside 0..nNodes
  // ends the run before any file is opened. For example, 10 cells need arrays of at least 11
  // entries. A corner of 0 is allowed, as a triangle's fourth.
  bool ok = mesh.nCells >= 0 && mesh.nNodes >= 0;
  for (std::size_t s : {mesh.cellNode1.size(), mesh.cellNode2.size(), mesh.cellNode3.size(), mesh.cellNode4.size(),
                        mesh.cellActive.size(), mesh.cellClass.size(), mesh.cellRemoved.size(), mesh.cellCode.size()})
    ok = ok && fits(s, mesh.nCells);
  for (std::size_t s : {mesh.nodeX.size(), mesh.nodeY.size(), mesh.nodeZ.size(), mesh.leftBank1d.size(),
                        mesh.bed1d.size(), mesh.rightBank1d.size(), mesh.nodeValue.size(), mesh.nodeValueY.size()})
    ok = ok && fits(s, mesh.nNodes);
  for (int k = 1; ok && k <= mesh.nCells; ++k)
    for (int node : {mesh.cellNode1[k], mesh.cellNode2[k], mesh.cellNode3[k], mesh.cellNode4[k]})
      ok = ok && node >= 0 && node <= mesh.nNodes;
  if (!ok) {
    consoleWriteLine();
    consoleWriteLine(std::string("Should not be here [writeCpLpMif: mesh arrays] - please contact ") +
                     kSupportAddress + ".");
    EXITS();
  }
  // The cp step runs first because the points it collects are the picks of every profile.
  std::vector<CalibrationPoint> points;
  if (!BLANK(cpFile)) calibrationPoints(cpFile, mesh, resultName, nameSuffix, points);
  if (!BLANK(lpFile))
    longProfiles(lpFile, cpSearchDistance, lpMarkerDistance, mesh, resultName, nameSuffix, fso, points);
}
