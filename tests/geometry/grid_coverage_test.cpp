// Region coverage of grid cells: window, half-open rules, modes, parity and ring-list errors, plus a
// randomized comparison with a plain point-in-polygon test at every sample point.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/console_capture.h"
#include "foundation/units.h"
#include "geometry/grid_coverage.h"
#include "geometry/interpolate.h"

namespace {

struct Grid {
  int ny, nx;
  double dx, dy;
  std::vector<std::int8_t> inside, cross;
  std::vector<int> ig;
  std::vector<float> rg;
  int jy1 = -7, jx1 = -7, jy2 = -7, jx2 = -7, count = -7;
  Grid(int rows, int cols, double sx = 1, double sy = 1)
      : ny(rows), nx(cols), dx(sx), dy(sy), inside(rows * cols, 0), cross(rows * cols, 0), ig(rows * cols, 0),
        rg(rows * cols, 0.0f) {}
  std::size_t at(int i, int j) const { return static_cast<std::size_t>((j - 1) * ny + (i - 1)); }
  bool marked(int i, int j) const { return inside[at(i, j)] != 0; }
};

struct Ring {
  std::vector<double> x, y;
  std::vector<int> ends;
  std::vector<float> z;
  void add(const std::vector<std::pair<double, double>>& v) {
    for (auto& p : v) { x.push_back(p.first); y.push_back(p.second); }
    x.push_back(v[0].first); y.push_back(v[0].second);
    ends.push_back(static_cast<int>(x.size()));
    x.push_back(v[1].first); y.push_back(v[1].second);
    z.resize(x.size(), 0.0f);
  }
  int n() const { return static_cast<int>(x.size()); }
  int nr() const { return static_cast<int>(ends.size()); }
};

void cover(Grid& g, const Ring& r, bool reset, bool apply, bool intMode, bool realMode, float value, bool add,
           int marginY = 0, int marginX = 0) {
  grid_inside_polygon_8(g.inside.data(), g.cross.data(), g.ig.data(), g.rg.data(), g.ny, g.nx, g.dx, g.dy,
                        marginY, marginX, reset, apply, intMode, realMode, value, add, g.jy1, g.jx1, g.jy2, g.jx2,
                        g.count, r.x.data(), r.y.data(), r.z.data(), r.n(), r.ends.data(), r.nr());
}

// Plain even-odd test over the distinct ring edges (half-open in y, strict in x).
bool plainInside(const Ring& r, double px, double py) {
  bool in = false;
  int start = 0;
  for (int e : r.ends) {
    for (int p = start; p < e - 1; ++p) {
      const double xa = r.x[p], ya = r.y[p], xb = r.x[p + 1], yb = r.y[p + 1];
      if ((ya > py) != (yb > py)) {
        const double xc = xa + (py - ya) * (xb - xa) / (yb - ya);
        if (xc < px) in = !in;
      }
    }
    start = e + 1;
  }
  return in;
}

}  // namespace

TEST(GridCoverage, RegionsOutsideTheGridTouchNothing) {
  const std::vector<std::vector<std::pair<double, double>>> outside = {
      {{-9, 1}, {-5, 1}, {-7, 4}},   // left
      {{12, 1}, {15, 1}, {13, 4}},   // right
      {{2, -9}, {5, -9}, {3, -4}},   // below
      {{2, 12}, {5, 12}, {3, 15}}};  // above
  for (const auto& tri : outside) {
    Grid g(10, 10);
    std::fill(g.cross.begin(), g.cross.end(), std::int8_t{5});
    Ring r;
    r.add(tri);
    cover(g, r, true, true, false, true, 3.0f, false);
    EXPECT_EQ(g.count, 0);
    EXPECT_TRUE(g.jx1 > g.jx2 || g.jy1 > g.jy2);
    for (std::size_t k = 0; k < g.cross.size(); ++k) {
      EXPECT_EQ(g.cross[k], 5);
      EXPECT_EQ(g.rg[k], 0.0f);
      EXPECT_EQ(g.inside[k], 0);
    }
  }
}

TEST(GridCoverage, HalfOpenBoundariesAndVerticalEdges) {
  // Square x 1..3, y 0.5..2.5 (vertical sides): sample points on the left side are outside, on the
  // right side inside.
  Grid g(4, 5);
  Ring sq;
  sq.add({{1, 0.5}, {3, 0.5}, {3, 2.5}, {1, 2.5}});
  cover(g, sq, true, true, false, true, 7.0f, false);
  EXPECT_EQ(g.count, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 5; ++j) {
      const bool want = (i == 1 || i == 2) && (j == 2 || j == 3);
      EXPECT_EQ(g.marked(i, j), want) << i << "," << j;
      EXPECT_EQ(g.rg[g.at(i, j)], want ? 7.0f : 0.0f);
    }
  // A vertex exactly on a row line where the boundary passes through: counted once. Diamond with
  // vertices on row line 2 (y = 2) at x = 0.5 and x = 4.5.
  Grid d(4, 6);
  Ring dia;
  dia.add({{2.5, 0.2}, {4.5, 2}, {2.5, 3.8}, {0.5, 2}});
  cover(d, dia, true, false, false, false, 0, false);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(d.marked(2, j), j >= 1 && j <= 4) << j;
  // A vertex that only touches row line 2 from below: counted twice, no cell of row 2 marked.
  Grid t(4, 6);
  Ring tri;
  tri.add({{0.5, 0.5}, {4.5, 0.5}, {2.5, 2}});
  cover(t, tri, true, false, false, false, 0, false);
  for (int j = 1; j <= 6; ++j) EXPECT_FALSE(t.marked(2, j));
  EXPECT_TRUE(t.marked(1, 2));
}

TEST(GridCoverage, RegionSticksOutOfTheLeftEdgeAndMargins) {
  Grid g(10, 6);
  Ring r;
  r.add({{-20, 0.5}, {3.5, 0.5}, {3.5, 9.9}, {-20, 9.9}});
  cover(g, r, true, false, false, false, 0, false);
  EXPECT_EQ(g.jx1, 1);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(g.marked(i, j), j <= 3) << i << "," << j;
  EXPECT_EQ(g.count, 27);

  Grid m(10, 6);
  Ring all;
  all.add({{0.5, 0.5}, {5.9, 0.5}, {5.9, 12}, {0.5, 12}});
  cover(m, all, true, false, false, false, 0, false, 1, 0);
  EXPECT_EQ(m.jy1, 1);
  EXPECT_EQ(m.jy2, 9);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_TRUE(m.marked(9, j));
    EXPECT_FALSE(m.marked(10, j));
  }
}

TEST(GridCoverage, ModesAccumulationAndTriangleValues) {
  Ring sq;
  sq.add({{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}});
  for (float v : {2.5f, -2.5f}) {
    Grid g(3, 3);
    g.ig[g.at(1, 1)] = 10;
    cover(g, sq, true, true, true, true, v, true);
    EXPECT_EQ(g.ig[g.at(1, 1)], v > 0 ? 13 : 7);
    EXPECT_EQ(g.ig[g.at(1, 2)], v > 0 ? 3 : -3);
    EXPECT_EQ(g.rg[g.at(1, 1)], 0.0f);  // the integer mode wins
  }
  // Triangle mode: the value interpolated at the sample point; a later overlapping triangle replaces it,
  // and without reset the marks of both stay.
  Grid g(6, 6);
  Ring a;
  a.add({{0.2, 0.2}, {5.8, 0.2}, {0.2, 5.8}});
  a.z = {1, 2, 3, 1, 2};
  cover(g, a, false, true, false, false, 0, false);
  const double tx[3] = {0.2, 5.8, 0.2}, ty[3] = {0.2, 0.2, 5.8};
  const float tz[3] = {1, 2, 3};
  float want = 0;
  INTERPOLATE_TRIANGLE_NO_CHECKS_8(2, 1, tx, ty, tz, want);
  EXPECT_EQ(g.rg[g.at(1, 2)], want);
  Ring b;
  b.add({{1.5, 0.5}, {5.5, 0.5}, {5.5, 5.5}});
  b.z = {9, 9, 9, 9, 9};
  cover(g, b, false, true, false, false, 0, false);
  EXPECT_EQ(g.rg[g.at(1, 2)], 9.0f);
  EXPECT_TRUE(g.marked(1, 1));  // only the first triangle covers it
  EXPECT_TRUE(g.marked(4, 5));  // only the second

  // A region of more than five points in triangle mode: cells marked and counted, no value written.
  Grid q(3, 3);
  Ring quad;
  quad.add({{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}});
  cover(q, quad, true, true, false, false, 0, false);
  EXPECT_EQ(q.count, 2);
  EXPECT_EQ(q.rg[q.at(1, 1)], 0.0f);
}

TEST(GridCoverage, ParityBeyond127CrossingsInOneCell) {
  // The left boundary zigzags across row line 1 129 times inside column 1, then the region runs to
  // x = 5.5: cells 1..5 of row 1 are inside.
  std::vector<std::pair<double, double>> v;
  v.push_back({0.01, 0.5});
  for (int k = 1; k <= 129; ++k) v.push_back({0.01 + 0.005 * k, (k % 2) ? 1.4 : 0.6});
  v.push_back({0.7, 1.5});
  v.push_back({5.5, 1.5});
  v.push_back({5.5, 0.5});
  Ring r;
  r.add(v);
  Grid g(3, 8);
  cover(g, r, true, false, false, false, 0, false);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(g.marked(1, j), j <= 5) << j;
  EXPECT_EQ(g.count, 5);
}

TEST(GridCoverage, RingListThatRunsOutStopsTheRun) {
  Ring r;
  r.add({{0.5, 0.5}, {2.5, 0.5}, {0.5, 2.5}});
  r.x.push_back(1); r.y.push_back(1); r.z.push_back(0);
  r.x.push_back(2); r.y.push_back(2); r.z.push_back(0);
  ASSERT_EQ(r.n(), 7);
  Grid g(4, 4);
  ConsoleCapture cap;
  EXPECT_THROW(cover(g, r, true, false, false, false, 0, false), RunEnd);
  EXPECT_NE(cap.text().find("\nInvalid number of polygons in region sent to grid_inside_polygon routine [1] - contact "),
            std::string::npos);
}

TEST(GridCoverage, SinglePrecisionVariant) {
  std::vector<std::int8_t> inside(20, 0), cross(20, 0);
  std::vector<float> rg(20, 0.0f);
  const float px[6] = {1, 3, 3, 1, 1, 3}, py[6] = {0.5f, 0.5f, 2.5f, 2.5f, 0.5f, 0.5f}, pz[6] = {};
  const int ends[1] = {5};
  int jy1, jx1, jy2, jx2, count;
  grid_inside_polygon(inside.data(), cross.data(), nullptr, rg.data(), 4, 5, 1.0f, 1.0f, 0, 0, true, true, false,
                      true, 4.0f, false, jy1, jx1, jy2, jx2, count, px, py, pz, 6, ends, 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(rg[(2 - 1) * 4 + 0], 4.0f);
  EXPECT_EQ(rg[(1 - 1) * 4 + 0], 0.0f);
}

TEST(GridCoverage, RandomRegionsMatchAPlainPointTest) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> ux(-4.0, 18.0), uy(-3.0, 22.0);
  for (int trial = 0; trial < 300; ++trial) {
    Grid g(15, 20, 0.7, 1.3);
    Ring r;
    const int rings = 1 + trial % 2;
    for (int k = 0; k < rings; ++k) {
      const int m = 3 + static_cast<int>(rng() % 4);
      std::vector<std::pair<double, double>> v;
      for (int p = 0; p < m; ++p) v.push_back({ux(rng), uy(rng)});
      r.add(v);
    }
    cover(g, r, true, false, false, false, 0, false);
    int count = 0;
    for (int i = 1; i <= g.ny; ++i)
      for (int j = 1; j <= g.nx; ++j) {
        const bool want = plainInside(r, j * g.dx, i * g.dy);
        count += want;
        ASSERT_EQ(g.marked(i, j), want) << "trial " << trial << " cell " << i << "," << j;
      }
    EXPECT_EQ(g.count, count);
  }
}

// Filling a grid block of columns at a time must mark and value every cell as one whole call does, and
// touch no cell (nor scratch) outside the block: the blocks are filled at once on several threads.
TEST(GridCoverage, ColumnBlocksFillAsTheWholeCall) {
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> ux(-4.0, 18.0), uy(-3.0, 22.0);
  std::uniform_real_distribution<float> uz(-5.0f, 5.0f);
  for (int trial = 0; trial < 200; ++trial) {
    Ring r;
    const bool triangle = trial % 2 == 0;
    const int m = triangle ? 3 : 3 + static_cast<int>(rng() % 5);
    std::vector<std::pair<double, double>> v;
    for (int p = 0; p < m; ++p) v.push_back({ux(rng), uy(rng)});
    r.add(v);
    for (std::size_t p = 0; p < r.z.size(); ++p) r.z[p] = uz(rng);
    // Triangles take the interpolated value (5-point ring), other regions a fixed one.
    const bool realMode = !triangle;
    Grid whole(15, 20, 0.7, 1.3);
    cover(whole, r, false, true, false, realMode, 2.5f, false);
    for (const std::vector<int>& cuts : std::vector<std::vector<int>>{{1, 21}, {1, 2, 21}, {1, 7, 8, 15, 21},
                                                                      {1, 5, 9, 13, 17, 21}}) {
      Grid blocks(15, 20, 0.7, 1.3);
      for (std::size_t b = 0; b + 1 < cuts.size(); ++b) {
        const int first = cuts[b], last = cuts[b + 1] - 1;
        std::vector<std::int8_t> crossBefore = blocks.cross;
        grid_inside_polygon_8(blocks.inside.data(), blocks.cross.data(), nullptr, blocks.rg.data(), blocks.ny,
                              blocks.nx, blocks.dx, blocks.dy, 0, 0, false, true, false, realMode, 2.5f, false,
                              blocks.jy1, blocks.jx1, blocks.jy2, blocks.jx2, blocks.count, r.x.data(), r.y.data(),
                              r.z.data(), r.n(), r.ends.data(), r.nr(), first, last);
        for (int i = 1; i <= blocks.ny; ++i)
          for (int j = 1; j <= blocks.nx; ++j)
            if (j < first || j > last) {
              ASSERT_EQ(blocks.cross[blocks.at(i, j)], crossBefore[blocks.at(i, j)]) << "scratch outside the block";
            }
      }
      for (int i = 1; i <= whole.ny; ++i)
        for (int j = 1; j <= whole.nx; ++j) {
          ASSERT_EQ(blocks.marked(i, j), whole.marked(i, j)) << "trial " << trial << " cell " << i << "," << j;
          ASSERT_EQ(blocks.rg[blocks.at(i, j)], whole.rg[whole.at(i, j)]) << "trial " << trial;
        }
    }
  }
}
