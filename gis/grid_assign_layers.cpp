// Assignment of GIS layer values to a grid (see grid_assign_layers.h).
#include "gis/grid_assign_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "geometry/grid_coverage.h"
#include "geometry/grid_line.h"
#include "geometry/placement.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// Capacity of the rows and cols buffers that gridline_5 fills for one segment; it is also passed
// to gridline_5 as the limit.
constexpr int kMaxSegmentCells = 10000;

// What one of the two operations keeps between calls.
struct AssignState {
  // record is the latest data line read from the layer, and value is the attribute taken from it;
  // value survives between calls, so a call that reads no value reuses it.
  std::string record;
  // x and y are 1-based with element 0 unused, hence one slot more than the vertex limit; u, v and
  // the shifted pu, pv are 0-based.
  std::vector<double> x = std::vector<double>(kGisMaxVertices + 1, 0.0);
  std::vector<double> y = std::vector<double>(kGisMaxVertices + 1, 0.0);
  std::vector<float> u = std::vector<float>(kGisMaxVertices, 0.0f);
  std::vector<float> v = std::vector<float>(kGisMaxVertices, 0.0f);
  std::vector<float> pu = std::vector<float>(kGisMaxVertices, 0.0f);
  std::vector<float> pv = std::vector<float>(kGisMaxVertices, 0.0f);
  std::vector<int> rows = std::vector<int>(kMaxSegmentCells, 0);
  std::vector<int> cols = std::vector<int>(kMaxSegmentCells, 0);
  float value = 0.0f;
};

// Separate states keep the single and Multi operations from overwriting each other's record and
// kept value.
AssignState& singleState() {
  static AssignState s;
  return s;
}
AssignState& multiState() {
  static AssignState s;
  return s;
}

// Ends the program after a console note when a caller breaks a precondition of these routines.
[[noreturn]] void internalStop(const std::string& tag) {
  consoleWriteLine();
  consoleWriteLine("Should not be here [" + tag + "] - please contact " + std::string(kSupportAddress) + ".");
  EXITS();
}

void ignored(const gisObject& obj, std::string_view reason) {
  gisSetMessage(std::string("WARNING 2073 - Object ignored.  ") + std::string(reason),
                "GIS Object = " + std::string(contentOf(obj.typeName)));
  gisWriteMessage(0);
}

// One call's view of the arrays.
struct Target {
  const GisGridFrame& f;
  const GisGridModes& m;
  GisGridArrays& a;
  // Computed in size_t, so arrayRows times arrayCols cannot overflow int.
  std::size_t size() const { return static_cast<std::size_t>(f.arrayRows) * static_cast<std::size_t>(f.arrayCols); }
  bool inArrays(int I, int J) const { return I >= 1 && I <= f.arrayRows && J >= 1 && J <= f.arrayCols; }
  std::size_t at(int I, int J) const {
    // Rows vary fastest: with arrayRows 10, element (3, 2) sits at 1 * 10 + 2 = 12.
    return static_cast<std::size_t>(J - 1) * static_cast<std::size_t>(f.arrayRows) + static_cast<std::size_t>(I - 1);
  }
  template <typename T>
  T* need(std::span<T> s, const char* name) const {
    if (s.size() < size()) internalStop(std::string("gisAssignToGrid: ") + name + " smaller than the grid arrays");
    return s.data();
  }
};

// One grid cell of a point or a line; gives the elements assigned.
int assignCell(const Target& t, int i, int j, float value) {
  // Grid indices become array indices by adding the offsets.
  const int I = t.f.rowOffset + i;
  const int J = t.f.colOffset + j;
  if (t.m.integerValues) {
    if (!t.inArrays(I, J)) return 0;
    t.need(t.a.cellInt, "cellInt")[t.at(I, J)] = nearestInteger(value);
    return 1;
  }
  if (t.m.sidesOnly) {
    // halveSides matters only when adding; in replacing mode each side receives the whole value.
    const float add = t.m.halveSides ? value / 2.0f : value / 1.0f;
    int n = 0;
    auto side = [&](std::span<float> s, const char* name, int si, int sj) {
      if (!t.inArrays(si, sj)) return;  // the side on the array's edge has no element
      float& e = t.need(s, name)[t.at(si, sj)];
      e = t.m.addValues ? e + add : value;
      ++n;
    };
    // The four sides shared with (I, J + 1), (I + 1, J), (I, J - 1) and (I - 1, J); only those
    // inside the arrays count, so cell (1, 1) of the arrays gives 2.
    side(t.a.sideXReal, "sideXReal", I, J);
    side(t.a.sideYReal, "sideYReal", I, J);
    side(t.a.sideXReal, "sideXReal", I, J - 1);
    side(t.a.sideYReal, "sideYReal", I - 1, J);
    return n;
  }
  if (!t.inArrays(I, J)) return 0;
  t.need(t.a.cellReal, "cellReal")[t.at(I, J)] = value;
  return 1;
}

// The bounding u, v range of the points is turned into grid indices and clamped to 1..gridRows and
// 1..gridCols, and every cell of that window gets the value; assignCell still drops cells outside
// the arrays.
int assignPoints(const Target& t, const AssignState& s, int np, float value, GisGridWindow& w) {
  int r1, c1, r2, c2;
  float umin, vmin, umax, vmax;
  SET_SUB_GRID_AREA(s.u.data(), s.v.data(), np, t.f.gridDx, t.f.gridRows, t.f.gridCols, r1, c1, r2, c2, umin,
                    vmin, umax, vmax);
  w.winRow1 = std::max(gridIndexOf(static_cast<double>(vmin) / t.f.gridDy), 1);
  w.winRow2 = std::min(gridIndexOf(static_cast<double>(vmax) / t.f.gridDy), t.f.gridRows);
  w.winCol1 = std::max(gridIndexOf(static_cast<double>(umin) / t.f.gridDx), 1);
  w.winCol2 = std::min(gridIndexOf(static_cast<double>(umax) / t.f.gridDx), t.f.gridCols);
  int count = 0;
  for (int i = w.winRow1; i <= w.winRow2; ++i)
    for (int j = w.winCol1; j <= w.winCol2; ++j) count += assignCell(t, i, j, value);
  return count;
}

// Local coordinates of a line vertex, each world difference rounded to single precision first.
void localOf(const GisGridFrame& f, float cosA, float sinA, double x, double y, float& u, float& v) {
  // The differences are taken in double before the cast, so a large world origin does not swallow
  // small offsets in float rounding.
  const float dx = static_cast<float>(x - f.gridOriginX);
  const float dy = static_cast<float>(y - f.gridOriginY);
  // Rotates the world difference by minus gridAngle into grid axes.
  u = dx * cosA + dy * sinA;
  v = dy * cosA - dx * sinA;
}

int assignLine(const Target& t, AssignState& s, int np, float value, float cosA, float sinA, GisGridWindow& w) {
  float u0, v0;
  // Lines use the world x, y (1-based) and convert each vertex with localOf, not the u, v from
  // GEO_SHIFT.
  localOf(t.f, cosA, sinA, s.x[1], s.y[1], u0, v0);
  int count = 0;
  int n = 0;
  for (int k = 2; k <= np; ++k) {
    float u1, v1;
    localOf(t.f, cosA, sinA, s.x[k], s.y[k], u1, v1);
    int fr, lr, fc, lc;
    // Lists the cells that the segment from vertex k - 1 to vertex k crosses into rows and cols, n
    // of them, at most kMaxSegmentCells.
    gridline_5(u0, v0, u1, v1, false, t.f.gridDx, t.f.gridDy, fr, lr, fc, lc, n, s.rows.data(), s.cols.data(),
               kMaxSegmentCells, 0, 0);
    for (int c = 0; c < n; ++c) {
      const int i = s.rows[c];
      const int j = s.cols[c];
      // Cells off the grid are dropped here, before assignCell applies its own array check.
      if (i >= 1 && i <= t.f.gridRows && j >= 1 && j <= t.f.gridCols) count += assignCell(t, i, j, value);
    }
    // Each segment's end becomes the next start, so every vertex is converted once.
    u0 = u1;
    v0 = v1;
  }
  // For lines the window is not a cell box: it holds the vertex range 2..np and the cell count n
  // of the last segment.
  w.winRow1 = 2;
  w.winRow2 = np;
  w.winCol1 = 1;
  w.winCol2 = n;
  return count;
}

bool hasLength(const AssignState& s, int np) {
  // A line has length if any two consecutive vertices differ by at least 1e-4 in u or v; since u,
  // v are 0-based, vertex k sits at k - 1.
  for (int k = 2; k <= np; ++k) {
    if (std::fabs(s.u[k - 1] - s.u[k - 2]) >= 1e-4f || std::fabs(s.v[k - 1] - s.v[k - 2]) >= 1e-4f) return true;
  }
  return false;
}

int assignRegion(const Target& t, AssignState& s, const gisObject& obj, int np, float value, GisGridWindow& w,
                 std::int8_t* callerMask) {
  // Each pass tests one kind of position: a and b are the fractions of a cell added to u and v,
  // (0.5, 0.5) for centres and (0, 0) for corners.
  struct Pass {
    float a, b;
    std::span<int> ints;
    std::span<float> reals;
    const char* name;
  };
  std::vector<Pass> passes;
  const Pass centres{0.5f, 0.5f, t.a.cellInt, t.a.cellReal, "cell"};
  const Pass xSides{0.0f, 0.5f, t.a.sideXInt, t.a.sideXReal, "sideX"};
  const Pass ySides{0.5f, 0.0f, t.a.sideYInt, t.a.sideYReal, "sideY"};
  const Pass corners{0.0f, 0.0f, {}, {}, "corner"};
  // sidesOnly is tested first and so wins over the other modes; with no mode set, only cell
  // centres are tested.
  if (t.m.sidesOnly) {
    passes = {xSides, ySides};
  } else if (t.m.centresAndSides) {
    passes = {centres, xSides, ySides};
  } else if (t.m.countAllPoints) {
    passes = {centres, xSides, ySides, corners};
  } else {
    passes = {centres};
  }
  // apply is false only for countAllPoints alone; then positions are counted and no array is
  // written, which is the only case with the corners pass, whose spans are empty.
  const bool apply = !t.m.countAllPoints || t.m.sidesOnly || t.m.centresAndSides;

  std::vector<std::int8_t> inside, cross;
  // Two flags a grid cell beside the caller's arrays of the same grid: together they must fit the machine,
  // since Linux would lend the flags and fail only when they are written.
  const std::uint64_t held = (t.a.cellInt.size() + t.a.sideXInt.size() + t.a.sideYInt.size()) * sizeof(int) +
                             (t.a.cellReal.size() + t.a.sideXReal.size() + t.a.sideYReal.size()) * sizeof(float);
  try {
    // Both the size check and a thrown bad_alloc lead to the same memory error and exit.
    if (!osArrayFits(t.size(), 1) || !osMemoryFits(held + 2 * static_cast<std::uint64_t>(t.size()), held))
      throw std::bad_alloc();
    inside.assign(t.size(), 0);
    cross.assign(t.size(), 0);
  } catch (const std::bad_alloc&) {
    consoleWriteLine("ERROR - Could not allocate memory (RAM) for Inside Region == Method B.");
    EXITS();
  }
  int total = 0;
  for (const Pass& p : passes) {
    // The vertices move by the offset plus the pass fraction, in cells: colOffset 2, a 0.5 and dx
    // 10 give shiftU 25.
    const float shiftU = (static_cast<float>(t.f.colOffset) + p.a) * t.f.gridDx;
    const float shiftV = (static_cast<float>(t.f.rowOffset) + p.b) * t.f.gridDy;
    for (int k = 0; k < np; ++k) {
      s.pu[k] = s.u[k] + shiftU;
      s.pv[k] = s.v[k] + shiftV;
    }
    int* ints = nullptr;
    float* reals = nullptr;
    if (apply) {
      if (t.m.integerValues) ints = t.need(p.ints, p.name);
      else reals = t.need(p.reals, p.name);
    }
    int n = 0;
    // w goes in and comes back through this call, and n is the number of positions found inside in
    // this pass; the counts of all passes are summed.
    grid_inside_polygon(inside.data(), cross.data(), ints, reals, t.f.arrayRows, t.f.arrayCols, t.f.gridDx,
                        t.f.gridDy, t.f.rowOffset, t.f.colOffset, true, apply, t.m.integerValues, true, value,
                        t.m.addValues, w.winRow1, w.winCol1, w.winRow2, w.winCol2, n, s.pu.data(), s.pv.data(),
                        nullptr, np, obj.ir.data() + 1, obj.nr);
    total += n;
  }
  // Copies all arrayRows by arrayCols inside flags; gisAssignToGridMulti has already checked the
  // mask's size.
  if (callerMask) std::copy(inside.begin(), inside.end(), callerMask);
  return total;
}

// The shared body of both operations. mask: the caller's inside mask (Multi only).
void assignObject(AssignState& s, int gisID, gisObject& obj, const GisGridFrame& frame, const GisGridModes& modes,
                  GisGridArrays& arrays, bool readValue, bool fromLayer, const std::vector<double>* objX,
                  const std::vector<double>* objY, int objNp, int& nAssigned, GisGridWindow& window,
                  std::int8_t* mask) {
  // The negated comparisons also reject NaN for gridDx and gridDy.
  if (frame.arrayRows < 1 || frame.arrayCols < 1 || frame.rowOffset < 0 || frame.colOffset < 0 ||
      !(frame.gridDx > 0.0f) || !(frame.gridDy > 0.0f)) {
    internalStop("gisAssignToGrid: grid frame");
  }
  const float cosA = std::cos(frame.gridAngle);
  const float sinA = std::sin(frame.gridAngle);
  GisState& g = gisState();

  if (fromLayer) {
    // gisID is checked before it indexes gisEoF.
    if (gisID < 1 || gisID > kGisMaxLayers) internalStop("gisAssignToGrid: gisID");
    bool taken = false;
    // Objects that gisObjectType rejects are passed over until one is taken or the layer ends; at
    // the end nothing changes, nAssigned included.
    while (!taken && !g.gisEoF[gisID]) {
      gisInitialiseObject(obj);
      if (gisObjectType(gisID, obj)) {
        gisReadRecord(gisID, obj, s.record);
        taken = true;
      }
    }
    if (!taken) return;
    if (readValue) {
      float v = s.value;
      // readFloat starts from the kept value; a Null field keeps the previous value, and any other
      // failure is fatal error 2148.
      FreeFields::Result r = FreeFields(s.record).readFloat(v);
      if (r == FreeFields::Result::Ok) {
        s.value = v;
      } else if (r != FreeFields::Result::Null) {
        gisSetMessage("ERROR 2148 - Reading attribute data from data line below.",
                      "Data Line = " + TRIMF(s.record));
        gisWriteMessage(1);
        EXITS();
      }
    }
  }

  const bool handled = obj.point || obj.multiPoint || obj.line || obj.pline || obj.plineMultiple || obj.region;
  // The parts of an unhandled type are still read with gisReadObject before the warning.
  if (!handled) {
    int np = 0;
    double xr = 0.0, yr = 0.0;
    float angle = 0.0f, length = 0.0f;
    for (int part = 1; part <= obj.nparts; ++part)
      gisReadObject(gisID, obj, s.x, s.y, kGisMaxVertices, np, xr, yr, angle, length, false);
    ignored(obj, "Only Points, Lines, Polylines & Regions used.");
    return;
  }

  const Target t{frame, modes, arrays};
  for (int part = 1; part <= obj.nparts; ++part) {
    // nAssigned is reset for each part, so after the loop it reports only the last part.
    nAssigned = 0;
    int np = 0;
    if (fromLayer) {
      double xr = 0.0, yr = 0.0;
      float angle = 0.0f, length = 0.0f;
      gisReadObject(gisID, obj, s.x, s.y, kGisMaxVertices, np, xr, yr, angle, length, true);
    } else {
      // A supplied object is checked against its own arrays and the working arrays before any copy.
      const long long room = std::min<long long>(
          {static_cast<long long>(objX->size()) - 1, static_cast<long long>(objY->size()) - 1, kGisMaxVertices});
      if (objNp < 0 || objNp > room || obj.nr < 0 || obj.nr > kGisMaxParts) internalStop("gisAssignToGridMulti");
      std::copy(objX->begin() + 1, objX->begin() + 1 + objNp, s.x.begin() + 1);
      std::copy(objY->begin() + 1, objY->begin() + 1 + objNp, s.y.begin() + 1);
      np = objNp;
    }
    // Keeps np within the working arrays whatever gisReadObject reports.
    np = std::clamp(np, 0, kGisMaxVertices);
    GEO_SHIFT(s.x.data() + 1, s.y.data() + 1, np, frame.gridOriginX, frame.gridOriginY, frame.gridAngle,
              s.u.data(), s.v.data());

    const bool region = obj.region;
    const bool line = !region && (obj.line || obj.pline || obj.plineMultiple);
    // A region needs at least five vertices here; otherwise the part is skipped with a warning and
    // the loop goes on to the next part.
    if (region && np < 5) {
      ignored(obj, "Region of fewer than three points.");
      continue;
    }
    if (line && !hasLength(s, np)) {
      ignored(obj, "Line of no length.");
      continue;
    }

    const std::string valueText = modes.integerValues ? AINTEGER(nearestInteger(s.value)) : AREAL(s.value);
    const std::string typeName(contentOf(obj.typeName));
    if (region) {
      consoleWrite("...GIS " + typeName + " (" + fmtI(np, 6) + " vertices /" + fmtI(obj.nr, 3) +
                   " polygons) assigned " + valueText + " to");
      nAssigned = assignRegion(t, s, obj, np, s.value, window, mask);
    } else {
      consoleWrite("...GIS " + typeName + " (" + fmtI(np, 6) + " vertices) assigned a value of " + valueText +
                   " to");
      nAssigned = line ? assignLine(t, s, np, s.value, cosA, sinA, window) : assignPoints(t, s, np, s.value, window);
    }
    // The count is labelled points when positions other than cell centres can be counted, cells
    // otherwise.
    const bool points = modes.countAllPoints || modes.sidesOnly || modes.centresAndSides;
    consoleWriteLine(fmtI(nAssigned, 6) + (points ? " points" : " cells"));
  }
}

}  // namespace

void gisAssignToGrid(int gisID, const GisGridFrame& frame, const GisGridModes& modes, GisGridArrays& arrays,
                     int& nAssigned) {
  // Static, so the object outlives each call that reads the next layer object into it.
  static gisObject obj;
  GisGridWindow window;
  assignObject(singleState(), gisID, obj, frame, modes, arrays, true, true, nullptr, nullptr, 0, nAssigned, window,
               nullptr);
}

void gisAssignToGridMulti(int gisID, gisObject& obj, const GisGridFrame& frame, const GisGridModes& modes,
                          GisGridArrays& arrays, bool readValue, bool fromLayer, const std::vector<double>& objX,
                          const std::vector<double>& objY, int objNp, int& nAssigned, GisGridWindow& window,
                          std::span<std::int8_t> insideMask) {
  std::int8_t* mask = nullptr;
  // A mask is required for a region and for any object read from the layer, whose type is known
  // only after reading; negative extents count as zero.
  if (obj.region || fromLayer) {
    const std::size_t need = static_cast<std::size_t>(std::max(frame.arrayRows, 0)) *
                             static_cast<std::size_t>(std::max(frame.arrayCols, 0));
    if (insideMask.size() < need) internalStop("gisAssignToGridMulti: insideMask smaller than the grid arrays");
    mask = insideMask.data();
  }
  assignObject(multiState(), gisID, obj, frame, modes, arrays, readValue, fromLayer, &objX, &objY, objNp, nAssigned,
               window, mask);
}

void gisAssignToGridReset() {
  // Only the kept values go back to 0; records and buffers stay as they are.
  singleState().value = 0.0f;
  multiState().value = 0.0f;
}
