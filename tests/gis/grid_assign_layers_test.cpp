// Assignment of layer objects to a (rotated) grid: cell masks against a brute-force test of each
// element's test position, side arrays in both directions, integer and real values, replace and add,
// and nothing ever written outside the arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "foundation/format.h"
#include "foundation/number_read.h"
#include "geometry/polygon.h"
#include "gis/grid_assign_layers.h"
#include "gis_fixture.h"
#include "platform/os.h"
#include "support/test_platform.h"

namespace {

// Arrays with guard elements on both sides, so that a write outside the grid arrays is seen.
template <typename T>
struct Guarded {
  static constexpr int kGuard = 64;
  std::vector<T> all;
  int n;
  explicit Guarded(int size, T fill = T(0)) : all(size + 2 * kGuard, T(-777)), n(size) {
    std::fill(all.begin() + kGuard, all.begin() + kGuard + n, fill);
  }
  std::span<T> span() { return std::span<T>(all.data() + kGuard, n); }
  T& operator[](int k) { return all[kGuard + k]; }
  bool guardsIntact() const {
    for (int k = 0; k < kGuard; ++k)
      if (all[k] != T(-777) || all[kGuard + n + k] != T(-777)) return false;
    return true;
  }
};

class GridAssignTest : public GisTest {
 protected:
  void SetUp() override {
    GisTest::SetUp();
    gisAssignToGridReset();
    frame.gridRows = 12;
    frame.gridCols = 14;
    frame.rowOffset = 1;
    frame.colOffset = 2;
    frame.arrayRows = 14;
    frame.arrayCols = 17;
    frame.gridDx = 1.0f;
    frame.gridDy = 0.75f;
    frame.gridOriginX = 100.0;
    frame.gridOriginY = 200.0;
    frame.gridAngle = static_cast<float>(std::numbers::pi / 6.0);  // 30 degrees
  }
  int size() const { return frame.arrayRows * frame.arrayCols; }
  int at(int I, int J) const { return (J - 1) * frame.arrayRows + (I - 1); }

  // World point of local (u, v).
  std::pair<double, double> world(double u, double v) const {
    const double a = frame.gridAngle;
    return {frame.gridOriginX + u * std::cos(a) - v * std::sin(a), frame.gridOriginY + u * std::sin(a) + v * std::cos(a)};
  }
  // A supplied object in world coordinates (1-based arrays).
  void setObject(const std::vector<std::pair<double, double>>& localPts) {
    ox.assign(kGisMaxVertices + 1, 0.0);
    oy.assign(kGisMaxVertices + 1, 0.0);
    np = static_cast<int>(localPts.size());
    for (int k = 0; k < np; ++k) {
      auto [x, y] = world(localPts[k].first, localPts[k].second);
      ox[k + 1] = x;
      oy[k + 1] = y;
    }
  }
  // Region layout from open rings (local coordinates).
  void setRegion(const std::vector<std::vector<std::pair<double, double>>>& rings) {
    std::vector<std::pair<double, double>> pts;
    obj = gisObject();
    obj.region = true;
    obj.typeName = "REGION";
    obj.nr = static_cast<int>(rings.size());
    int k = 0;
    for (const auto& r : rings) {
      for (const auto& p : r) pts.push_back(p);
      pts.push_back(r[0]);
      obj.ir[++k] = static_cast<int>(pts.size());
      pts.push_back(r[1]);
    }
    setObject(pts);
  }
  // Brute force: the element's test position (offset a, b within the cell) inside the world region.
  std::vector<std::int8_t> expectedMask(double a, double b) const {
    std::vector<std::int8_t> m(size(), 0);
    double xmin = 1e30;
    for (int k = 1; k <= np; ++k) xmin = std::min(xmin, ox[k]);
    for (int I = std::max(frame.rowOffset, 1); I <= frame.arrayRows - frame.rowOffset; ++I)
      for (int J = std::max(frame.colOffset, 1); J <= frame.arrayCols - frame.colOffset; ++J) {
        const int i = I - frame.rowOffset, j = J - frame.colOffset;
        auto [x, y] = world((j - 1 + a) * frame.gridDx, (i - 1 + b) * frame.gridDy);
        if (INSIDE_POLYGON_8(x, y, ox.data() + 1, oy.data() + 1, np, xmin, obj.ir.data() + 1, obj.nr)) m[at(I, J)] = 1;
      }
    return m;
  }
  int runMulti(const GisGridModes& modes, GisGridArrays& arrays, std::vector<std::int8_t>& mask,
               GisGridWindow& w) {
    int n = -5;
    gisAssignToGridMulti(0, obj, frame, modes, arrays, false, false, ox, oy, np, n, w, mask);
    return n;
  }

  GisGridFrame frame;
  gisObject obj;
  std::vector<double> ox, oy;
  int np = 0;
};

// The region's mask, count and written elements for every mode, against a brute-force test of each
// element's test position. Supplied objects take the kept value (0 before any record), so elements that
// held 7 and now hold 0 are the ones written.
TEST_F(GridAssignTest, RegionWithHoleOnRotatedGridMatchesBruteForceInEveryMode) {
  setRegion({{{1.3, 0.4}, {9.7, 1.13}, {8.2, 7.6}, {0.6, 6.9}}, {{3.1, 2.2}, {6.4, 2.6}, {5.2, 4.9}}});
  struct Pass {
    double a, b;
    int array;  // 0 cell, 1 sideX, 2 sideY, -1 none
  };
  const Pass centres{0.5, 0.5, 0}, xSides{1.0, 0.5, 1}, ySides{0.5, 1.0, 2}, corners{1.0, 1.0, -1};
  struct Case {
    const char* name;
    GisGridModes modes;
    std::vector<Pass> passes;
    const char* unit;
  };
  const std::vector<Case> cases = {
      {"cells", {}, {centres}, " cells"},
      {"cells int", {.integerValues = true}, {centres}, " cells"},
      {"sides", {.sidesOnly = true}, {xSides, ySides}, " points"},
      {"sides int", {.integerValues = true, .sidesOnly = true}, {xSides, ySides}, " points"},
      {"cells and sides", {.centresAndSides = true}, {centres, xSides, ySides}, " points"},
      {"count", {.countAllPoints = true}, {centres, xSides, ySides, corners}, " points"},
      {"cells add", {.addValues = true}, {centres}, " cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Guarded<float>> reals;
    std::vector<Guarded<int>> ints;
    for (int k = 0; k < 3; ++k) {
      reals.emplace_back(size(), 7.0f);
      ints.emplace_back(size(), 7);
    }
    GisGridArrays arrays{ints[0].span(), ints[1].span(), ints[2].span(),
                         reals[0].span(), reals[1].span(), reals[2].span()};
    std::vector<std::int8_t> mask(size(), 9);
    GisGridWindow w;
    clearConsole();
    const int n = runMulti(c.modes, arrays, mask, w);

    int expectedCount = 0;
    std::vector<std::vector<std::int8_t>> inside;
    for (const Pass& p : c.passes) {
      inside.push_back(expectedMask(p.a, p.b));
      for (auto e : inside.back()) expectedCount += e;
    }
    EXPECT_EQ(n, expectedCount);
    EXPECT_NE(console().find(fmtI(expectedCount, 6) + c.unit), std::string::npos) << console();
    // The mask: the last pass inside its window, earlier passes' marks outside it.
    for (int I = 1; I <= frame.arrayRows; ++I)
      for (int J = 1; J <= frame.arrayCols; ++J) {
        const bool inLast = I >= w.winRow1 && I <= w.winRow2 && J >= w.winCol1 && J <= w.winCol2;
        int want = inside.back()[at(I, J)];
        if (!inLast)
          for (std::size_t k = 0; k + 1 < inside.size(); ++k) want |= inside[k][at(I, J)];
        EXPECT_EQ(mask[at(I, J)], want) << I << "," << J;
      }
    // Written elements: exactly the inside ones of each pass's array (none when counting or adding 0).
    for (int arr = 0; arr < 3; ++arr) {
      std::vector<std::int8_t> written(size(), 0);
      for (std::size_t k = 0; k < c.passes.size(); ++k)
        if (c.passes[k].array == arr && !c.modes.countAllPoints && !c.modes.addValues)
          for (int e = 0; e < size(); ++e) written[e] |= inside[k][e];
      for (int e = 0; e < size(); ++e) {
        const bool intMode = c.modes.integerValues;
        EXPECT_EQ(reals[arr][e], (!intMode && written[e]) ? 0.0f : 7.0f) << arr << " " << e;
        EXPECT_EQ(ints[arr][e], (intMode && written[e]) ? 0 : 7) << arr << " " << e;
      }
      EXPECT_TRUE(reals[arr].guardsIntact());
      EXPECT_TRUE(ints[arr].guardsIntact());
    }
  }
}

TEST_F(GridAssignTest, SquareOnPlainGridCountsCellsAndPoints) {
  frame = GisGridFrame{.gridRows = 5, .gridCols = 5, .arrayRows = 5, .arrayCols = 5};
  setRegion({{{0, 0}, {3, 0}, {3, 3}, {0, 3}}});
  std::vector<float> real(25, 0.0f);
  GisGridArrays arrays{{}, {}, {}, real, {}, {}};
  std::vector<std::int8_t> mask(25, 0);
  GisGridWindow w;
  EXPECT_EQ(runMulti({}, arrays, mask, w), 9);
  for (int I = 1; I <= 5; ++I)
    for (int J = 1; J <= 5; ++J) EXPECT_EQ(mask[at(I, J)], (I <= 3 && J <= 3) ? 1 : 0) << I << "," << J;
  EXPECT_NE(console().find("     9 cells"), std::string::npos);
  EXPECT_EQ(runMulti({.countAllPoints = true}, arrays, mask, w), 36);
  EXPECT_NE(console().find("    36 points"), std::string::npos);
}

// A region's two flags a grid element (inside and crossing counts) are held beside the caller's
// arrays of the same grid: 25 floats and 50 flags take 150 bytes, which the machine (simulated) must hold.
TEST_F(GridAssignTest, RegionFlagsMustFitTheMachineBesideTheArrays) {
  frame = GisGridFrame{.gridRows = 5, .gridCols = 5, .arrayRows = 5, .arrayCols = 5};
  setRegion({{{0, 0}, {3, 0}, {3, 3}, {0, 3}}});
  std::vector<float> real(25, 0.0f);
  GisGridArrays arrays{{}, {}, {}, real, {}, {}};
  std::vector<std::int8_t> mask(25, 0);
  GisGridWindow w;
  std::string out;
  int n = 0;
  {
    SimulatedMemory machine(149);
    out = expectRunEnd([&] { runMulti({}, arrays, mask, w); });
  }
  {
    SimulatedMemory machine(150);
    n = runMulti({}, arrays, mask, w);
  }
  EXPECT_NE(out.find("ERROR - Could not allocate memory (RAM) for Inside Region == Method B."), std::string::npos)
      << out;
  EXPECT_EQ(n, 9);
}

TEST_F(GridAssignTest, ObjectsOutsideOrTooSmallAssignNothing) {
  Guarded<float> real(size(), 7.0f);
  Guarded<int> ints(size(), 7);
  GisGridArrays arrays{ints.span(), ints.span(), ints.span(), real.span(), real.span(), real.span()};
  std::vector<std::int8_t> mask(size(), 0);
  GisGridWindow w;
  for (GisGridModes modes : {GisGridModes{}, GisGridModes{.sidesOnly = true}, GisGridModes{.centresAndSides = true}}) {
    // Wholly outside, beyond each side of the grid.
    for (auto shift : std::vector<std::pair<double, double>>{{-40, 0}, {40, 0}, {0, -40}, {0, 40}}) {
      setRegion({{{1 + shift.first, 1 + shift.second}, {4 + shift.first, 1 + shift.second},
                  {3 + shift.first, 5 + shift.second}}});
      EXPECT_EQ(runMulti(modes, arrays, mask, w), 0);
    }
    obj = gisObject();
    obj.pline = true;
    obj.typeName = "PLINE";
    setObject({{-30, -30}, {-20, -25}, {-50, -60}});
    EXPECT_EQ(runMulti(modes, arrays, mask, w), 0);
  }
  for (int e = 0; e < size(); ++e) {
    EXPECT_EQ(real[e], 7.0f);
    EXPECT_EQ(ints[e], 7);
  }
  EXPECT_TRUE(real.guardsIntact());
  EXPECT_TRUE(ints.guardsIntact());

  // Too few points for a region, or a line of no length: skipped with the module's warning.
  setRegion({{{1, 1}, {4, 1}}});
  clearConsole();
  int n = -5;
  gisAssignToGridMulti(0, obj, frame, {}, arrays, false, false, ox, oy, np, n, w, mask);
  EXPECT_EQ(n, 0);
  EXPECT_NE(console().find("WARNING 2073 - Object ignored.  Region of fewer than three points.\nGIS Object = REGION"),
            std::string::npos)
      << console();
  obj = gisObject();
  obj.line = true;
  obj.typeName = "LINE";
  setObject({{2, 2}, {2, 2}});
  clearConsole();
  gisAssignToGridMulti(0, obj, frame, {}, arrays, false, false, ox, oy, np, n, w, mask);
  EXPECT_NE(console().find("WARNING 2073 - Object ignored.  Line of no length.\nGIS Object = LINE"),
            std::string::npos);
  for (int e = 0; e < size(); ++e) EXPECT_EQ(real[e], 7.0f);
}

TEST_F(GridAssignTest, PointsFallInTheCellAboveAndRightOfACorner) {
  frame = GisGridFrame{.gridRows = 6, .gridCols = 6, .arrayRows = 6, .arrayCols = 6};
  Guarded<float> real(36, 7.0f);
  GisGridArrays arrays{{}, {}, {}, real.span(), {}, {}};
  std::vector<std::int8_t> mask(36, 0);
  GisGridWindow w;
  struct Case {
    std::vector<std::pair<double, double>> pts;
    int count;
    GisGridWindow window;
  };
  const std::vector<Case> cases = {
      {{{2, 3}}, 1, {4, 3, 4, 3}},
      {{{-0.3, 0.5}}, 1, {1, 1, 1, 1}},
      {{{-1.5, 0.5}}, 0, {1, 1, 1, 0}},
      {{{6.5, 0.5}}, 0, {1, 7, 1, 6}},
      {{{0.5, 0.5}, {2.5, 1.5}}, 6, {1, 1, 2, 3}},  // a multipoint: every cell of its bounding rectangle
  };
  for (const Case& c : cases) {
    obj = gisObject();
    obj.point = c.pts.size() == 1;
    obj.multiPoint = !obj.point;
    obj.typeName = obj.point ? "POINT" : "MULTIPOINT";
    setObject(c.pts);
    EXPECT_EQ(runMulti({}, arrays, mask, w), c.count);
    EXPECT_EQ(w.winRow1, c.window.winRow1);
    EXPECT_EQ(w.winCol1, c.window.winCol1);
    EXPECT_EQ(w.winRow2, c.window.winRow2);
    EXPECT_EQ(w.winCol2, c.window.winCol2);
  }
  EXPECT_TRUE(real.guardsIntact());
}

// A point in the first column of an array without offsets: its -x side would lie before the array.
TEST_F(GridAssignTest, SidesOnTheArrayEdgeAreLeftOut) {
  frame = GisGridFrame{.gridRows = 3, .gridCols = 3, .arrayRows = 3, .arrayCols = 3};
  Guarded<float> sx(9, 7.0f), sy(9, 7.0f);
  GisGridArrays arrays{{}, {}, {}, {}, sx.span(), sy.span()};
  std::vector<std::int8_t> mask(9, 0);
  GisGridWindow w;
  obj = gisObject();
  obj.point = true;
  obj.typeName = "POINT";
  setObject({{0.5, 0.5}});
  EXPECT_EQ(runMulti({.sidesOnly = true}, arrays, mask, w), 2);
  EXPECT_EQ(sx[at(1, 1)], 0.0f);
  EXPECT_EQ(sy[at(1, 1)], 0.0f);
  EXPECT_TRUE(sx.guardsIntact());
  EXPECT_TRUE(sy.guardsIntact());
}

// A polyline on the rotated grid: every cell listed is one the segment passes, both end cells are
// listed.
TEST_F(GridAssignTest, PolylineCellsLieOnTheLine) {
  frame.rowOffset = 0;
  frame.colOffset = 0;
  obj = gisObject();
  obj.pline = true;
  obj.typeName = "PLINE";
  const std::vector<std::pair<double, double>> pts = {{0.4, 0.3}, {7.6, 2.2}, {3.3, 8.1}};
  setObject(pts);
  Guarded<float> real(size(), 7.0f);
  GisGridArrays arrays{{}, {}, {}, real.span(), {}, {}};
  std::vector<std::int8_t> mask(size(), 0);
  GisGridWindow w;
  const int n = runMulti({}, arrays, mask, w);
  EXPECT_EQ(w.winRow1, 2);
  EXPECT_EQ(w.winRow2, 3);
  int written = 0;
  for (int I = 1; I <= frame.arrayRows; ++I)
    for (int J = 1; J <= frame.arrayCols; ++J) {
      if (real[at(I, J)] != 0.0f) continue;
      ++written;
      // The cell's square, widened a little, meets one of the two segments.
      const double u0 = (J - 1) * frame.gridDx - 1e-4, u1 = J * frame.gridDx + 1e-4;
      const double v0 = (I - 1) * frame.gridDy - 1e-4, v1 = I * frame.gridDy + 1e-4;
      bool meets = false;
      for (int s = 0; s + 1 < 3; ++s) {
        for (int k = 0; k <= 1000 && !meets; ++k) {
          const double t = k / 1000.0;
          const double u = pts[s].first + t * (pts[s + 1].first - pts[s].first);
          const double v = pts[s].second + t * (pts[s + 1].second - pts[s].second);
          meets = u >= u0 && u <= u1 && v >= v0 && v <= v1;
        }
      }
      EXPECT_TRUE(meets) << I << "," << J;
    }
  EXPECT_EQ(real[at(1, 1)], 0.0f);                                     // (0.4, 0.3)
  EXPECT_EQ(real[at(static_cast<int>(2.2 / 0.75) + 1, 8)], 0.0f);      // the bend
  EXPECT_EQ(real[at(static_cast<int>(8.1 / 0.75) + 1, 4)], 0.0f);      // (3.3, 8.1)
  EXPECT_GE(n, written);
  EXPECT_TRUE(real.guardsIntact());
}

TEST_F(GridAssignTest, SuppliedObjectsThatDoNotFitTheirArraysEndTheRun) {
  std::vector<float> real(size(), 0.0f);
  GisGridArrays arrays{{}, {}, {}, real, {}, {}};
  std::vector<std::int8_t> mask(size(), 0);
  GisGridWindow w;
  obj = gisObject();
  obj.pline = true;
  std::vector<double> small(4, 0.0);
  int n = 0;
  expectRunEnd([&] { gisAssignToGridMulti(0, obj, frame, {}, arrays, false, false, small, small, 10, n, w, mask); });
  setRegion({{{1, 1}, {4, 1}, {3, 5}}});
  std::vector<std::int8_t> tiny(3, 0);
  expectRunEnd([&] { gisAssignToGridMulti(0, obj, frame, {}, arrays, false, false, ox, oy, np, n, w, tiny); });
  std::vector<float> shortArray(5, 0.0f);
  GisGridArrays shortArrays{{}, {}, {}, shortArray, {}, {}};
  std::string out =
      expectRunEnd([&] { gisAssignToGridMulti(0, obj, frame, {}, shortArrays, false, false, ox, oy, np, n, w, mask); });
  EXPECT_NE(out.find("cell smaller than the grid arrays"), std::string::npos) << out;
}

}  // namespace

namespace {

// The same assignment fed from input layers: a layer written by GDAL on the rotated grid, and small
// hand-written layers for the value rules and the messages.
class GridAssignLayerTest : public GridAssignTest {
 protected:
  int openLayer(const std::string& name) {
    int id = gisOpenLayer(path(name), "", "I ", false);
    gisReadHeader(id);
    return id;
  }
  int openFixture(const std::string& stem) {
    for (const char* ext : {".mif", ".mid"}) {
      std::filesystem::remove(path(stem + ext));
      std::filesystem::copy_file(std::string(KESTRUM_TEST_DATA) + "/gis/" + stem + ext, path(stem + ext));
    }
    return openLayer(stem + ".mif");
  }
  void writeText(const std::string& name, const std::string& text) {
    std::ofstream f(path(name), std::ios::binary);
    f << text;
  }
  // Every object of the layer through gisAssignToGrid.
  void assignAll(int id, const GisGridModes& modes, GisGridArrays& arrays) {
    int n = 0;
    while (!gisState().gisEoF[id]) gisAssignToGrid(id, frame, modes, arrays, n);
    gisCloseLayer(id);
  }
  std::pair<double, double> local(double x, double y) const {
    const double c = std::cos(static_cast<double>(frame.gridAngle)), s = std::sin(static_cast<double>(frame.gridAngle));
    const double dx = x - frame.gridOriginX, dy = y - frame.gridOriginY;
    return {dx * c + dy * s, dy * c - dx * s};
  }
};

// What the GDAL layer should give, worked out object by object from its own coordinates: the cell of
// each point, the elements whose centre lies inside each region (brute force), and for the lines the
// segments that every other written cell must lie on.
TEST_F(GridAssignLayerTest, GdalLayerOnRotatedGridMatchesBruteForce) {
  const float unset = -1.0f;
  Guarded<float> cellReal(size(), unset);
  GisGridArrays arrays{{}, {}, {}, cellReal.span(), {}, {}};
  assignAll(openFixture("gdal_grid"), {}, arrays);
  EXPECT_TRUE(cellReal.guardsIntact());

  std::vector<float> expected(size(), unset);
  struct Segment {
    double u0, v0, u1, v1;
    float value;
  };
  std::vector<Segment> segments;
  int id = openLayer("gdal_grid.mif");
  GisState& g = gisState();
  std::vector<double> x, y;
  std::string record;
  int objects = 0;
  while (!g.gisEoF[id]) {
    if (!gisObjectType(id, g.gisO_)) continue;
    gisReadRecord(id, g.gisO_, record);
    float value = 0.0f;
    ASSERT_EQ(readFreeReal(record, value), FreeRead::Ok);
    ++objects;
    for (int part = 1; part <= g.gisO_.nparts; ++part) {
      int n = 0;
      double xr, yr;
      float a, l;
      gisReadObject(id, g.gisO_, x, y, kGisMaxVertices, n, xr, yr, a, l, true);
      if (g.gisO_.point) {
        auto [u, v] = local(x[1], y[1]);
        expected[at(frame.rowOffset + static_cast<int>(v / frame.gridDy) + 1,
                    frame.colOffset + static_cast<int>(u / frame.gridDx) + 1)] = value;
      } else if (g.gisO_.region) {
        ox = x;
        oy = y;
        np = n;
        obj = g.gisO_;
        for (auto [e, m] = std::pair{0, expectedMask(0.5, 0.5)}; e < size(); ++e)
          if (m[e]) expected[e] = value;
      } else {
        for (int k = 2; k <= n; ++k) {
          auto [u0, v0] = local(x[k - 1], y[k - 1]);
          auto [u1, v1] = local(x[k], y[k]);
          segments.push_back({u0, v0, u1, v1, value});
        }
      }
    }
  }
  gisCloseLayer(id);
  ASSERT_EQ(objects, 7);
  ASSERT_EQ(segments.size(), 4u);

  int regionCells = 0;
  for (int I = 1; I <= frame.arrayRows; ++I)
    for (int J = 1; J <= frame.arrayCols; ++J) {
      const float got = cellReal[at(I, J)];
      if (expected[at(I, J)] != unset) {
        EXPECT_EQ(got, expected[at(I, J)]) << I << "," << J;
        regionCells += expected[at(I, J)] == 7.0f || expected[at(I, J)] == -2.5f;
        continue;
      }
      if (got == unset) continue;
      // A line cell: its square (a little widened) meets a segment of a line of that value.
      const double u0 = (J - frame.colOffset - 1) * frame.gridDx - 1e-4, u1 = u0 + frame.gridDx + 2e-4;
      const double v0 = (I - frame.rowOffset - 1) * frame.gridDy - 1e-4, v1 = v0 + frame.gridDy + 2e-4;
      bool meets = false;
      for (const Segment& s : segments) {
        for (int k = 0; k <= 2000 && !meets && s.value == got; ++k) {
          const double t = k / 2000.0, u = s.u0 + t * (s.u1 - s.u0), v = s.v0 + t * (s.v1 - s.v0);
          meets = u >= u0 && u <= u1 && v >= v0 && v <= v1;
        }
      }
      EXPECT_TRUE(meets) << I << "," << J << " holds " << got;
    }
  EXPECT_GT(regionCells, 15);
  // Every line gave cells.
  for (float value : {1.5f, 2.0f}) {
    int cells = 0;
    for (int e = 0; e < size(); ++e) cells += cellReal[e] == value;
    EXPECT_GT(cells, 2) << value;
  }
  EXPECT_NE(console().find("...GIS REGION (    11 vertices /  2 polygons) assigned 7. to"), std::string::npos)
      << console();
  EXPECT_NE(console().find("...GIS POINT (     1 vertices) assigned a value of 3.25 to     1 cells"),
            std::string::npos)
      << console();
}

// Integer values: regions add NINT(value), points and lines replace theirs.
TEST_F(GridAssignLayerTest, IntegerValuesAddOnRegionsAndReplaceOnPointsAndLines) {
  Guarded<int> cellInt(size(), 0);
  Guarded<int> single(size(), 0);
  GisGridArrays arrays{cellInt.span(), {}, {}, {}, {}, {}};
  GisGridArrays once{single.span(), {}, {}, {}, {}, {}};
  const GisGridModes modes{.integerValues = true, .addValues = true};
  assignAll(openFixture("gdal_grid"), modes, arrays);
  assignAll(openFixture("gdal_grid"), modes, arrays);
  assignAll(openFixture("gdal_grid"), modes, once);
  int seen14 = 0, seenMinus6 = 0;
  for (int e = 0; e < size(); ++e) {
    switch (single[e]) {
      case 7: EXPECT_EQ(cellInt[e], 14) << e; ++seen14; break;
      case -3: EXPECT_EQ(cellInt[e], -6) << e; ++seenMinus6; break;  // NINT(-2.5) is -3
      default: EXPECT_EQ(cellInt[e], single[e]) << e;                 // 0, or 3, 4, 2 replaced
    }
  }
  EXPECT_GT(seen14, 10);
  EXPECT_GT(seenMinus6, 3);
  EXPECT_TRUE(cellInt.guardsIntact());
}

TEST_F(GridAssignLayerTest, SidesOfNeighbouringCellsHalvedAndValueRules) {
  frame = GisGridFrame{.gridRows = 4, .gridCols = 4, .rowOffset = 1, .colOffset = 1, .arrayRows = 6, .arrayCols = 6};
  writeText("s.mif", "Version 300\nColumns 2\n  V Float\n  N Char(10)\nData\n\n"
                     "MultiPoint 2\n0.5 0.5\n1.5 0.5\n"
                     "Ellipse 0 0 1 1\n"
                     "Point 2.5 2.5\n"
                     "Region 1\n 4\n0 0\n1 0\n1 1\n0 0\n");
  writeText("s.mid", "2,\"two cells\"\n5,\"ignored\"\n,\"kept\"\n\"text\",\"bad\"\n");
  Guarded<float> sx(36, 0.0f), sy(36, 0.0f), cells(36, 0.0f);
  GisGridArrays arrays{{}, {}, {}, cells.span(), sx.span(), sy.span()};
  const GisGridModes halves{.sidesOnly = true, .halveSides = true, .addValues = true};
  int id = openLayer("s.mif");
  int n = -1;
  gisAssignToGrid(id, frame, halves, arrays, n);  // a multipoint: one part per point, 4 sides each
  EXPECT_EQ(n, 4);
  EXPECT_NE(console().find("     4 points\n...GIS MULTIPOINT (     1 vertices) assigned a value of 2. to     4 points"),
            std::string::npos)
      << console();
  EXPECT_EQ(sx[at(2, 2)], 2.0f);  // shared by the two cells
  for (auto [I, J] : {std::pair{2, 1}, std::pair{2, 3}}) EXPECT_EQ(sx[at(I, J)], 1.0f);
  for (auto [I, J] : {std::pair{2, 2}, std::pair{1, 2}, std::pair{2, 3}, std::pair{1, 3}}) EXPECT_EQ(sy[at(I, J)], 1.0f);
  float total = 0;
  for (int e = 0; e < 36; ++e) total += sx[e] + sy[e];
  EXPECT_EQ(total, 8.0f);

  // The ellipse's value is read, then the object is passed over with the module's warning.
  clearConsole();
  gisAssignToGrid(id, frame, {}, arrays, n);
  EXPECT_NE(console().find("WARNING 2073 - Object ignored.  Only Points, Lines, Polylines & Regions used.\n"
                           "GIS Object = ELLIPSE"),
            std::string::npos)
      << console();
  EXPECT_EQ(n, 4);
  // An empty first field keeps the last value read.
  gisAssignToGrid(id, frame, {}, arrays, n);
  EXPECT_EQ(cells[at(4, 4)], 5.0f);
  // A quoted text where the value belongs ends the run and shows the record.
  const std::string out = expectRunEnd([&] { gisAssignToGrid(id, frame, {}, arrays, n); });
  EXPECT_NE(out.find("ERROR 2148 - Reading attribute data from data line below.\nData Line = \"text\",\"bad\""),
            std::string::npos)
      << out;
  EXPECT_TRUE(sx.guardsIntact() && sy.guardsIntact() && cells.guardsIntact());
}

TEST_F(GridAssignLayerTest, AtTheEndOfTheLayerNothingChanges) {
  writeText("e.mif", "Version 300\nColumns 1\n  V Float\nData\n\nPoint 1 1\n    Symbol (35,0,12)\n");
  writeText("e.mid", "3\n");
  Guarded<float> cells(size(), 0.0f);
  GisGridArrays arrays{{}, {}, {}, cells.span(), {}, {}};
  int id = openLayer("e.mif");
  int n = -1;
  gisAssignToGrid(id, frame, {}, arrays, n);
  while (!gisState().gisEoF[id]) gisAssignToGrid(id, frame, {}, arrays, n);
  n = -42;
  gisAssignToGrid(id, frame, {}, arrays, n);
  EXPECT_EQ(n, -42);
}

// The wider form: the record is consumed without reading its value, and a supplied object later takes
// the value that the latest record read gave.
TEST_F(GridAssignLayerTest, MultiKeepsTheValueItLastRead) {
  frame = GisGridFrame{.gridRows = 4, .gridCols = 4, .arrayRows = 4, .arrayCols = 4};
  writeText("m.mif", "Version 300\nColumns 1\n  V Float\nData\n\nPoint 0.5 0.5\nPoint 1.5 0.5\n");
  writeText("m.mid", "6\n9\n");
  Guarded<float> cells(16, 0.0f);
  GisGridArrays arrays{{}, {}, {}, cells.span(), {}, {}};
  std::vector<std::int8_t> mask(16, 0);
  GisGridWindow w;
  int id = openLayer("m.mif");
  gisObject layerObj;
  int n = 0;
  std::vector<double> none(2, 0.0);
  gisAssignToGridMulti(id, layerObj, frame, {}, arrays, true, true, none, none, 0, n, w, mask);
  EXPECT_EQ(cells[at(1, 1)], 6.0f);
  gisAssignToGridMulti(id, layerObj, frame, {}, arrays, false, true, none, none, 0, n, w, mask);
  EXPECT_EQ(cells[at(1, 2)], 6.0f);  // the 9 was consumed, not read
  EXPECT_TRUE(layerObj.point);
  setRegion({{{0, 2}, {4, 2}, {4, 4}, {0, 4}}});
  gisAssignToGridMulti(id, obj, frame, {}, arrays, true, false, ox, oy, np, n, w, mask);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(cells[at(3, 1)], 6.0f);
  EXPECT_EQ(w.winRow1, 3);
  EXPECT_EQ(w.winRow2, 4);
}

}  // namespace
