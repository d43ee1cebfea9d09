// Point maxima over mesh elements and mesh-to-grid interpolation factors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "geometry/grid_factors.h"
#include "geometry/plane.h"
#include "geometry/point_maxima.h"

namespace {

// Elements and nodes for the point maxima, numbered from 1.
struct Elements {
  std::vector<int> c1{0}, c2{0}, c3{0}, c4{0};
  std::vector<std::int8_t> active{0}, cls{0}, removed{0};
  std::vector<double> x{0}, y{0};
  std::vector<float> e1{0}, e2{0}, e3{0}, e4{0}, u{0}, v{0};
  int node(double px, double py, float pu, float extra = 0, float pv = 0) {
    x.push_back(px); y.push_back(py); u.push_back(pu); v.push_back(pv);
    e1.push_back(extra); e2.push_back(extra + 1); e3.push_back(extra + 2); e4.push_back(extra + 3);
    return static_cast<int>(x.size()) - 1;
  }
  void element(int a, int b, int c, int d, int cl, bool act = true, bool rem = false) {
    c1.push_back(a); c2.push_back(b); c3.push_back(c); c4.push_back(d);
    cls.push_back(static_cast<std::int8_t>(cl)); active.push_back(act); removed.push_back(rem);
  }
  struct Result { float p02, p1, x1, x2, x3, x4; int last; };
  Result at(double px, double py, bool second, bool vec = false, int last = -5) const {
    Result r{0, 0, 0, 0, 0, 0, last};
    INTERPOLATE_POINT_MAXIMA(px, py, -100, r.p02, r.p1, r.x1, r.x2, r.x3, r.x4, second, c1.data(), c2.data(),
                             c3.data(), c4.data(), active.data(), cls.data(), removed.data(),
                             static_cast<int>(c1.size()) - 1, r.last, x.data(), y.data(), e1.data(), e2.data(),
                             e3.data(), e4.data(), u.data(), v.data(), 0, vec);
    return r;
  }
};

}  // namespace

TEST(PointMaxima, ClassesPassesAndLastElement) {
  Elements m;
  const int a = m.node(0, 0, 1, 10), b = m.node(4, 0, 1, 10), c = m.node(0, 4, 1, 10);
  const int a2 = m.node(0, 0, 3, 20), b2 = m.node(4, 0, 3, 20), c2 = m.node(0, 4, 3, 20);
  const int q1 = m.node(10, 0, 2, 30), q2 = m.node(12, 0, 2, 30), q3 = m.node(12, 2, 2, 30), q4 = m.node(10, 2, 2, 30);
  m.element(a2, b2, c2, 0, 0);          // 1: class 0, value 3
  m.element(a, b, c, 0, 2);             // 2: class 2, value 1, same ground
  m.element(q1, q2, q3, q4, 1, false);  // 3: class 1 quad, not active
  m.element(a, b, c, 0, 1, true, true); // 4: removed

  auto r = m.at(1, 1, true);
  EXPECT_EQ(r.p02, 3.0f);  // the larger of the two class 0/2 elements
  EXPECT_EQ(r.p1, kGeomNoValue);
  EXPECT_EQ(r.x1, 20.0f);
  EXPECT_EQ(r.last, 2);    // the higher-numbered contributor

  r = m.at(11.3, 0.6, false);
  EXPECT_EQ(r.p1, kGeomNoValue);  // inactive: no first-pass value
  EXPECT_EQ(r.last, -5);
  r = m.at(11.3, 0.6, true);
  EXPECT_EQ(r.p1, kGeomNoValue);
  EXPECT_FLOAT_EQ(r.x2, 31.0f);   // but the second pass takes it
  EXPECT_FLOAT_EQ(r.x3, 32.0f);
  EXPECT_FLOAT_EQ(r.x4, 33.0f);
  EXPECT_EQ(r.last, 3);

  r = m.at(50, 50, true);
  for (float f : {r.p02, r.p1, r.x1, r.x2, r.x3, r.x4}) EXPECT_EQ(f, kGeomNoValue);
  EXPECT_EQ(r.last, -5);

  // A class 1 element whose extra2 has no value gives nothing to extra3 and extra4.
  m.active[3] = 1;
  m.e2[q1] = std::numeric_limits<float>::infinity();
  r = m.at(11.3, 0.6, true, false);
  EXPECT_FLOAT_EQ(r.p1, 2.0f);
  EXPECT_EQ(r.x2, kGeomNoValue);
  EXPECT_EQ(r.x3, kGeomNoValue);
  EXPECT_EQ(r.x4, kGeomNoValue);
  EXPECT_EQ(r.last, 3);  // from the first pass

  // Vectors: the magnitude of (u, v).
  Elements vm;
  const int d1 = vm.node(0, 0, 3, 0, 4), d2 = vm.node(4, 0, 3, 0, 4), d3 = vm.node(0, 4, 3, 0, 4);
  vm.element(d1, d2, d3, 0, 0);
  EXPECT_FLOAT_EQ(vm.at(1, 1, false, true).p02, 5.0f);
}

namespace {

struct FactorGrid {
  int ny, nx;
  std::vector<int> cross, elem;
  std::vector<float> f1, f2;
  FactorGrid(int rows, int cols)
      : ny(rows), nx(cols), cross(rows * cols, 0), elem(rows * cols, 9), f1(rows * cols, 9), f2(rows * cols, 9) {}
  std::size_t at(int i, int j) const { return static_cast<std::size_t>((j - 1) * ny + (i - 1)); }
};

std::string runFactors(FactorGrid& g, double x0, double y0, const std::vector<int>& tri, const std::vector<double>& nx,
                       const std::vector<double>& ny) {
  ConsoleCapture cap;
  gridInterpFactors(x0, y0, 1.0, 1.0, g.cross.data(), g.elem.data(), g.f1.data(), g.f2.data(), g.ny, g.nx, tri.data(),
                    static_cast<int>(tri.size() / 3), nx.data(), ny.data(), static_cast<int>(nx.size()) - 1);
  return cap.text();
}

}  // namespace

TEST(GridFactors, FactorsReproduceLinearDataAndSharedEdges) {
  // Square 0..4 split along its diagonal into triangles 1 (lower right) and 2 (upper left); the grid has
  // its corner at (0, 0) so that cell centres (j - 0.5, i - 0.5) lie on the diagonal for i = j.
  const std::vector<double> x = {0, 0, 4, 4, 0}, y = {0, 0, 0, 4, 4};
  const std::vector<int> tri = {1, 2, 3, 1, 3, 4};
  FactorGrid g(6, 6);
  const std::string text = runFactors(g, 0, 0, tri, x, y);
  EXPECT_EQ(text, "\nCalculating grid interpolation factors...\nElement: \nFinished calculating grid interpolation factors.\n");
  auto f = [](double px, double py) { return static_cast<float>(2 + 3 * px - py); };
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      const std::size_t c = g.at(i, j);
      if (i > 4 || j > 4) {
        EXPECT_EQ(g.elem[c], 0);
        EXPECT_EQ(g.f1[c], 0.0f);
        EXPECT_EQ(g.f2[c], 0.0f);
        continue;
      }
      // On the diagonal both triangles hold the centre and the higher number wins.
      EXPECT_EQ(g.elem[c], i >= j ? 2 : 1) << i << "," << j;
      const int* t = &tri[3 * (g.elem[c] - 1)];
      const float z1 = f(x[t[0]], y[t[0]]), z2 = f(x[t[1]], y[t[1]]), z3 = f(x[t[2]], y[t[2]]);
      const float za = z1 + (z2 - z1) * g.f1[c];
      EXPECT_NEAR(z3 + (za - z3) * g.f2[c], f(j - 0.5, i - 0.5), 1e-4) << i << "," << j;
    }
}

TEST(GridFactors, PartlyOutsideTheGridAndVerticalEdges) {
  // Triangle with a vertical V1-V2 edge at x = 1.3, reaching far outside the grid on the left and below.
  const std::vector<double> x = {0, 1.3, 1.3, -6}, y = {0, -5, 3.5, 1};
  const std::vector<int> tri = {1, 2, 3};
  FactorGrid g(3, 3);
  runFactors(g, 0, 0, tri, x, y);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      const std::size_t c = g.at(i, j);
      EXPECT_EQ(g.elem[c], j == 1 ? 1 : 0) << i << "," << j;
      if (j != 1) continue;
      // P* lies on the line x = 1.3 (V1-V2): check the fractions against that point.
      const double px = 0.5, py = i - 0.5;
      const double m = (py - 1.0) / (px + 6.0);
      const double ys = 1.0 + m * (1.3 + 6.0);
      EXPECT_NEAR(g.f1[c], (ys + 5.0) / 8.5, 1e-4);
      EXPECT_NEAR(g.f2[c], std::sqrt((px + 6) * (px + 6) + (py - 1) * (py - 1)) /
                               std::sqrt(7.3 * 7.3 + (ys - 1) * (ys - 1)), 1e-4);
    }
}
