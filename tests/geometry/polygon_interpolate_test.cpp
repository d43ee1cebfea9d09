// Point in multi-ring region and triangle/element interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/console_capture.h"
#include "foundation/units.h"
#include "geometry/interpolate.h"
#include "geometry/plane.h"
#include "geometry/polygon.h"

namespace {

// One closed ring in the shared layout: vertices, closing point, extra point.
struct Region {
  std::vector<double> x, y;
  std::vector<int> ends;
  void addRing(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<std::pair<double, double>> v(pts);
    for (auto& p : v) { x.push_back(p.first); y.push_back(p.second); }
    x.push_back(v[0].first); y.push_back(v[0].second);
    ends.push_back(static_cast<int>(x.size()));
    x.push_back(v[1].first); y.push_back(v[1].second);
  }
  bool inside(double px, double py, double xmin = -100) const {
    return INSIDE_POLYGON_8(px, py, x.data(), y.data(), static_cast<int>(x.size()), xmin, ends.data(),
                            static_cast<int>(ends.size()));
  }
  bool insideF(float px, float py) const {
    std::vector<float> fx(x.begin(), x.end()), fy(y.begin(), y.end());
    return INSIDE_POLYGON(px, py, fx.data(), fy.data(), static_cast<int>(x.size()), -100.0f, ends.data(),
                          static_cast<int>(ends.size()));
  }
};

}  // namespace

TEST(InsidePolygon, TriangleSquareWithHoleAndBoundary) {
  Region tri;
  tri.addRing({{0, 0}, {4, 0}, {0, 4}});
  EXPECT_EQ(tri.ends[0], 4);
  EXPECT_TRUE(tri.inside(1, 1, 0));
  EXPECT_FALSE(tri.inside(3, 3, 0));
  EXPECT_TRUE(tri.insideF(1, 1));
  EXPECT_FALSE(tri.insideF(3, 3));
  EXPECT_TRUE(tri.inside(2, 0.5));  // on no edge, plainly inside
  // A point on an edge counts that edge as crossed: on the left edge one crossing (inside), on the
  // hypotenuse two (outside).
  EXPECT_TRUE(tri.inside(0, 2));
  EXPECT_FALSE(tri.inside(2, 2));

  Region holed;
  holed.addRing({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  holed.addRing({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
  ASSERT_EQ(holed.ends, (std::vector<int>{5, 11}));
  EXPECT_TRUE(holed.inside(1.5, 5.5));
  EXPECT_FALSE(holed.inside(5.5, 5.5));
  EXPECT_FALSE(holed.inside(11, 5.5));
  EXPECT_TRUE(holed.insideF(8.5f, 1.5f));
  EXPECT_FALSE(holed.insideF(5.5f, 4.5f));
}

TEST(InsidePolygon, RayThroughVertices) {
  // Diamond: the ray at y = 5 from the left passes exactly through the vertex (0, 5), where the
  // boundary crosses the line: one crossing, so (5, 5) is inside.
  Region diamond;
  diamond.addRing({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
  EXPECT_TRUE(diamond.inside(5, 5));
  EXPECT_FALSE(diamond.inside(-1, 5));
  EXPECT_FALSE(diamond.inside(11, 5));
  // A vertex that only touches the ray's line (both neighbours below): no crossing.
  Region peak;
  peak.addRing({{0, 0}, {20, 0}, {20, 3}, {10, 8}, {2, 5}, {0, 5}});
  EXPECT_TRUE(peak.inside(15, 5));   // ray passes (2,5)-(0,5) horizontal run: acts as one vertex
  EXPECT_FALSE(peak.inside(15, 8));  // touches the apex (10, 8) only
  EXPECT_TRUE(peak.inside(5, 4));
}

TEST(InsidePolygon, RayThroughSecondVertexIsDecidedByTheRegionAlone) {
  // V2 = (0, 5) lies on the ray's line; its arriving edge comes from V1 below the line and the leaving
  // edge goes above: one crossing. The result must not depend on an earlier call.
  Region r;
  r.addRing({{5, 0}, {0, 5}, {5, 10}, {10, 5}});
  Region other;
  other.addRing({{0, 0}, {1, 5}, {2, 0}});
  for (int repeat = 0; repeat < 2; ++repeat) {
    EXPECT_TRUE(r.inside(5, 5));
    other.inside(1.5, 5);  // leaves whatever an earlier implementation might have kept
    EXPECT_TRUE(r.inside(5, 5));
    EXPECT_FALSE(r.inside(-2, 5));
  }
  // V1 and V2 both on the line (a horizontal first edge): look further back.
  Region flat;
  flat.addRing({{0, 5}, {2, 5}, {5, 10}, {10, 5}, {5, 0}});
  EXPECT_TRUE(flat.inside(5, 5));
  EXPECT_FALSE(flat.inside(12, 5));
}

TEST(InsidePolygon, TooFewPointsAndBadRingLists) {
  const double x[2] = {0, 1}, y[2] = {0, 1};
  const int one[1] = {1};
  EXPECT_FALSE(INSIDE_POLYGON_8(0.5, 0.5, x, y, 2, -1, one, 1));

  Region two;
  two.addRing({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  two.addRing({{3, 3}, {7, 3}, {7, 7}});
  {
    ConsoleCapture cap;
    EXPECT_THROW(INSIDE_POLYGON_8(5, 5, two.x.data(), two.y.data(), static_cast<int>(two.x.size()), -1,
                                  two.ends.data(), 1),
                 RunEnd);
    EXPECT_NE(cap.text().find("\nInvalid number of polygons in region sent to inside_polygon routine [2] - contact "),
              std::string::npos);
  }
  {
    ConsoleCapture cap;
    std::vector<float> fx(two.x.begin(), two.x.end()), fy(two.y.begin(), two.y.end());
    EXPECT_THROW(INSIDE_POLYGON(5, 5, fx.data(), fy.data(), static_cast<int>(fx.size()), -1, two.ends.data(), 1),
                 RunEnd);
    EXPECT_NE(cap.text().find("inside_polygon routine [1] - contact "), std::string::npos);
  }
  // A ring end that never matches: the whole point list is walked as one ring (the grid writer's use).
  Region sq;
  sq.addRing({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  EXPECT_TRUE(INSIDE_POLYGON_8(2, 2, sq.x.data(), sq.y.data(), 6, 0, one, 1));
  EXPECT_FALSE(INSIDE_POLYGON_8(5, 2, sq.x.data(), sq.y.data(), 6, 0, one, 1));
}

TEST(InterpolateTriangle, LinearDataAndSpecialCases) {
  const double tx[3] = {0, 4, 0}, ty[3] = {0, 0, 4};
  const float tz[3] = {0, 4, 8};
  float z = 0;
  ASSERT_TRUE(INTERPOLATE_TRIANGLE_8(0.5, 0.5, tx, ty, tz, z));
  EXPECT_FLOAT_EQ(z, 1.5f);
  const float fx[3] = {0, 4, 0}, fy[3] = {0, 0, 4};
  ASSERT_TRUE(INTERPOLATE_TRIANGLE(0.5f, 0.5f, fx, fy, tz, z));
  EXPECT_FLOAT_EQ(z, 1.5f);
  INTERPOLATE_TRIANGLE_NO_CHECKS_8(0.5, 0.5, tx, ty, tz, z);
  EXPECT_FLOAT_EQ(z, 1.5f);
  INTERPOLATE_TRIANGLE_NO_CHECKS(0.5f, 0.5f, fx, fy, tz, z);
  EXPECT_FLOAT_EQ(z, 1.5f);
  // At V3 the value is z3; on V1-V2 it is linear along the edge.
  ASSERT_TRUE(INTERPOLATE_TRIANGLE_8(0, 4, tx, ty, tz, z));
  EXPECT_EQ(z, 8.0f);
  ASSERT_TRUE(INTERPOLATE_TRIANGLE_8(1, 0, tx, ty, tz, z));
  EXPECT_FLOAT_EQ(z, 1.0f);

  // V1 and V2 closer than the tolerance: zA is the mean of z1 and z2 (P* falls on them).
  const double cx[3] = {0, 1e-7, 2}, cy[3] = {0, 0, 2};
  const float cz[3] = {2, 4, 10};
  ASSERT_TRUE(INTERPOLATE_TRIANGLE_8(1, 1, cx, cy, cz, z));
  EXPECT_FLOAT_EQ(z, 6.5f);
}

// A point on a corner takes the corner's value in every member, also at V3 where the line from V3
// through the point has no direction (with V1-V2 vertical no P* exists there), and within the tolerance.
TEST(InterpolateTriangle, PointOnACornerTakesItsValue) {
  struct Tri {
    double x[3], y[3];
  };
  const Tri tris[] = {
      {{0, 0, 3}, {0, 4, 1}},      // V1-V2 vertical
      {{3, 3, 0}, {4, 0, 1}},      // V1-V2 vertical, V3 west of it
      {{0, 4, 0}, {0, 0, 4}},      // V1-V2 horizontal
      {{0, 10, 10}, {0, 0, 10}},   // axis-aligned right angle at V2
      {{500000.5, 500010.5, 500000.5}, {7000000.25, 7000010.25, 7000010.25}},  // far from the origin
  };
  const float tz[3] = {1, 2, 7};
  for (const Tri& t : tris) {
    const float fx[3] = {static_cast<float>(t.x[0]), static_cast<float>(t.x[1]), static_cast<float>(t.x[2])};
    const float fy[3] = {static_cast<float>(t.y[0]), static_cast<float>(t.y[1]), static_cast<float>(t.y[2])};
    for (int k = 0; k < 3; ++k) {
      for (double off : {0.0, 4e-7, -4e-7}) {
        const double x = t.x[k] + off, y = t.y[k] - off;
        float z = 0;
        EXPECT_TRUE(INTERPOLATE_TRIANGLE_8(x, y, t.x, t.y, tz, z)) << t.x[0] << " corner " << k << " off " << off;
        EXPECT_EQ(z, tz[k]) << t.x[0] << " corner " << k << " off " << off;
        if (off == 0.0 && std::fabs(t.x[0]) < 1000) {
          z = 0;
          EXPECT_TRUE(INTERPOLATE_TRIANGLE(fx[k], fy[k], fx, fy, tz, z)) << k;
          EXPECT_EQ(z, tz[k]) << k;
          INTERPOLATE_TRIANGLE_NO_CHECKS_8(x, y, t.x, t.y, tz, z);
          EXPECT_FLOAT_EQ(z, tz[k]) << k;
        }
      }
    }
  }
  // A corner whose value is not a number gives no value, as any other arithmetic that ends in none.
  const double vx[3] = {0, 0, 3}, vy[3] = {0, 4, 1};
  const float nz[3] = {1, 2, std::nanf("")};
  float z = 0;
  EXPECT_FALSE(INTERPOLATE_TRIANGLE_8(3, 1, vx, vy, nz, z));
  EXPECT_EQ(z, kGeomNoValue);
  // Just beyond the tolerance the two-step rule holds again: near V3 the value is near z3.
  const float vz[3] = {1, 2, 7};
  ASSERT_TRUE(INTERPOLATE_TRIANGLE_8(3 - 2e-6, 1, vx, vy, vz, z));
  EXPECT_NEAR(z, 7.0f, 1e-4f);
}

TEST(InterpolateTriangle, DegenerateGivesNoValueNeverNaN) {
  // Parallel lines: a point on the line through V3 parallel to V1-V2.
  const double tx[3] = {0, 4, 0}, ty[3] = {0, 0, 4};
  const float tz[3] = {0, 4, 8};
  float z = 0;
  EXPECT_FALSE(INTERPOLATE_TRIANGLE_8(2, 4, tx, ty, tz, z));
  EXPECT_EQ(z, kGeomNoValue);
  INTERPOLATE_TRIANGLE_NO_CHECKS_8(2, 4, tx, ty, tz, z);
  EXPECT_EQ(z, kGeomNoValue);
  float zu = 5;
  EXPECT_FALSE(interpolateTriangleUnchecked8(2, 4, tx, ty, tz, zu));
  EXPECT_EQ(zu, 5.0f);
  // All corners equal (zero area): finite or no value, never NaN or infinite.
  const double px[3] = {1, 1, 1}, py[3] = {1, 1, 1};
  const float pz[3] = {1, 2, 3};
  for (double q : {1.0, 1.5}) {
    INTERPOLATE_TRIANGLE_NO_CHECKS_8(q, q, px, py, pz, z);
    EXPECT_TRUE(std::isfinite(z));
    INTERPOLATE_TRIANGLE_8(q, q, px, py, pz, z);
    EXPECT_TRUE(std::isfinite(z));
  }
  // Collinear corners.
  const double lx[3] = {0, 1, 2}, ly[3] = {0, 1, 2};
  INTERPOLATE_TRIANGLE_NO_CHECKS_8(1.5, 1.5, lx, ly, pz, z);
  EXPECT_TRUE(std::isfinite(z));
}

TEST(InterpolateElement, TrianglesAndQuads) {
  const double sx[4] = {0, 1, 1, 0}, sy[4] = {0, 0, 1, 1};
  const float a[4] = {0, 1, 2, 1};
  float z = 0;
  ASSERT_TRUE(INTERPOLATE_ELEMENT_8(0.25, 0.5, sx, sy, a, 4, 0, z));
  EXPECT_FLOAT_EQ(z, 0.75f);
  const float b[4] = {0, 0, 1, 0};
  ASSERT_TRUE(INTERPOLATE_ELEMENT_8(0.6, 0.7, sx, sy, b, 4, 0, z));
  EXPECT_FLOAT_EQ(z, 0.45f);
  z = 3;
  EXPECT_FALSE(INTERPOLATE_ELEMENT_8(2, 2, sx, sy, b, 4, 0, z));
  EXPECT_EQ(z, kGeomNoValue);

  const double tx[3] = {0, 4, 0}, ty[3] = {0, 0, 4};
  const float tz[3] = {0, 4, 8};
  z = 3;
  EXPECT_FALSE(INTERPOLATE_ELEMENT_8(3, 3, tx, ty, tz, 3, 0, z));
  EXPECT_EQ(z, 3.0f);
  ASSERT_TRUE(INTERPOLATE_ELEMENT_8(0.5, 0.5, tx, ty, tz, 3, 0, z));
  EXPECT_FLOAT_EQ(z, 1.5f);
  z = 3;
  EXPECT_FALSE(INTERPOLATE_ELEMENT_8(0.5, 0.5, tx, ty, tz, 5, 0, z));
  EXPECT_EQ(z, 3.0f);
}
