// Plane primitives: tolerances, the half-open and closed segment tests, line intersection cases.
#include "geometry/plane.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Plane, DistanceTolerancesAndPrecision) {
  EXPECT_EQ(DISTANCE(0, 0, 5e-7f, 5e-7f), 0.0f);
  EXPECT_EQ(DISTANCE(0, 0, 3, 4), 5.0f);
  // Both differences must be strictly below the tolerance for a zero distance.
  EXPECT_GT(DISTANCE(0, 0, kGeomTolerance, 0), 0.0f);
  EXPECT_EQ(DISTANCE_8(0, 0, 5e-7, 5e-7), 0.0f);
  EXPECT_EQ(DISTANCE_8(0, 0, 3, 4), 5.0f);
  // Large coordinates: the difference is formed in double, so it survives.
  EXPECT_EQ(DISTANCE_8(500000.25, 7000000.0, 500003.25, 7000004.0), 5.0f);
  EXPECT_GT(DISTANCE_8(0, 0, static_cast<double>(kGeomTolerance), 0), 0.0f);
}

TEST(Plane, VectorMagnitudeIsStrictAboveTolerance) {
  EXPECT_EQ(VECTOR_MAGNITUDE(1e-6f, 1e-6f), 0.0f);
  EXPECT_EQ(VECTOR_MAGNITUDE(3, -4), 5.0f);
  EXPECT_EQ(VECTOR_MAGNITUDE(0, 2e-6f), 2e-6f);
}

TEST(Plane, SamePointAndSideProducts) {
  EXPECT_FALSE(SAME_POINT(1, 1, 1, 1, 0.0f));
  EXPECT_TRUE(SAME_POINT(1, 1, 1.00001f, 1, 1e-4f));
  EXPECT_FALSE(SAME_POINT_8(1, 1, 1.0002, 1, 1e-4));
  EXPECT_GT(SAME_SIDE(0, 0, 1, 0, 0, 1, 5, 2), 0.0f);
  EXPECT_LT(SAME_SIDE_8(0, 0, 1, 0, 0, 1, 5, -2), 0.0f);
  EXPECT_EQ(SAME_SIDE(0, 0, 0, 0, 0, 1, 5, 2), 0.0f);
  EXPECT_TRUE(INTERSECT_POINT(0, 0, 2, 2, 5, 5));
  EXPECT_FALSE(INTERSECT_POINT(0, 0, 2, 2, 5, 4));
}

TEST(Plane, SegmentTouching) {
  struct Case { double c[8]; bool touch; };
  const Case cases[] = {
      {{0, 0, 2, 2, 0, 2, 2, 0}, true},    // crossing
      {{0, 0, 1, 0, 2, 0, 3, 0}, true},    // collinear, apart: still counts
      {{0, 0, 1, 0, 1, 0, 1, 5}, true},    // touching at an end
      {{0, 0, 1, 0, 0, 1, 1, 1}, false},   // parallel
      {{0, 0, 1, 1, 2, 0, 3, -5}, false},  // apart
  };
  for (const Case& t : cases) {
    const double* c = t.c;
    EXPECT_EQ(INTERSECT_LINE_8(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), t.touch);
    EXPECT_EQ(INTERSECT_LINE(float(c[0]), float(c[1]), float(c[2]), float(c[3]), float(c[4]),
                             float(c[5]), float(c[6]), float(c[7])),
              t.touch);
  }
}

TEST(Plane, PointNearSegment) {
  struct Case {
    double x, y;
    bool near;
  };
  // The segment (1, 1)-(5, 1), tolerance 1e-6.
  const Case cases[] = {
      {3, 1, true},          {3, 1 + 9e-7, true},  {3, 1 - 1.1e-6, false}, {1, 1, true},
      {5 + 9e-7, 1, true},   {5 + 1.1e-6, 1, false}, {1 - 7e-7, 1 + 7e-7, true},  // within the round end
      {1 - 8e-7, 1 + 8e-7, false},  {0, 1, false}, {std::nan(""), 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pointNearSegment8(c.x, c.y, 1, 1, 5, 1, 1e-6), c.near) << c.x << " " << c.y;
  // Far from the origin, and a segment of no length.
  EXPECT_TRUE(pointNearSegment8(500002.0, 7000001.0000005, 500000.0, 7000000.0, 500004.0, 7000002.0, 1e-6));
  EXPECT_FALSE(pointNearSegment8(500002.0, 7000001.000003, 500000.0, 7000000.0, 500004.0, 7000002.0, 1e-6));
  EXPECT_TRUE(pointNearSegment8(2, 2 + 5e-7, 2, 2, 2, 2, 1e-6));
  EXPECT_FALSE(pointNearSegment8(2, 2.1, 2, 2, 2, 2, 1e-6));
}

TEST(Plane, ParametricSegmentCodes) {
  struct Case { double c[8]; int code; };
  const Case cases[] = {
      {{0, 0, 2, 2, 0, 2, 2, 0}, 3},   // crossing inside both
      {{0, 0, 2, 0, 0, -1, 0, 1}, 2},  // meets only at P1 (excluded on P1-P2)
      {{-1, 0, 1, 0, 1, -1, 1, 0}, 3}, // meets at P2 and P4 (both included)
      {{0, 0, 1, 0, 0, 1, 1, 1}, 0},   // parallel, different lines
      {{0, 0, 1, 0, 2, 0, 3, 0}, -1},  // one line
      {{0, 0, 1, 0, 5, -1, 5, 1}, 2},  // crossing only on the second segment
      {{0, 0, 4, 0, 2, 1, 2, 3}, 1},   // crossing only on the first segment
      {{0, 0, 1, 1, 5, 0, 6, -2}, 4},  // neither
  };
  for (const Case& t : cases) {
    const double* c = t.c;
    EXPECT_EQ(INTERSECT_LINE_V2_8(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), t.code);
    EXPECT_EQ(INTERSECT_LINE_V2(float(c[0]), float(c[1]), float(c[2]), float(c[3]), float(c[4]),
                                float(c[5]), float(c[6]), float(c[7])),
              t.code);
  }
}

TEST(Plane, LineIntersection) {
  double x = 7, y = 8;
  EXPECT_FALSE(INTERSECTION_POINT_8(1, 0, 1, 5, 2, 0, 2, 5, x, y));  // both vertical
  EXPECT_FALSE(INTERSECTION_POINT_8(0, 0, 1, 1, 0, 1, 1, 2, x, y));  // equal slopes
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  ASSERT_TRUE(INTERSECTION_POINT_8(0, 2, 1, 2, 5, 0, 5, 9, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
  ASSERT_TRUE(INTERSECTION_POINT_8(5, 0, 5, 9, 0, 2, 1, 2, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
  float fx = 0, fy = 0;
  ASSERT_TRUE(INTERSECTION_POINT(0, 0, 2, 2, 0, 2, 2, 0, fx, fy));
  EXPECT_FLOAT_EQ(fx, 1);
  EXPECT_FLOAT_EQ(fy, 1);
}

TEST(Plane, AngleAndArea) {
  EXPECT_FLOAT_EQ(ANGLE2D(0, 0, 1, 1, 0, 0, 1, -1), 90.0f);
  const double k = 3.14159265358979323846 / 180.0;
  EXPECT_NEAR(ANGLE2D(0, 0, std::cos(170 * k), std::sin(170 * k), 0, 0, std::cos(-170 * k),
                      std::sin(-170 * k)),
              20.0f, 1e-3);
  EXPECT_FLOAT_EQ(ANGLE2D(0, 0, 0, 1, 0, 0, 1, 0), 90.0f);  // vertical keeps its angle
  EXPECT_EQ(ANGLE2D(0, 0, 0, 0, 0, 0, 1, 0), 0.0f);         // zero length has none
  const double cx[] = {0, 1, 1, 0, 0};
  const double cy[] = {0, 0, 1, 1, 0};
  const double wx[] = {0, 0, 1, 1};
  const double wy[] = {0, 1, 1, 0};
  EXPECT_EQ(POLYGON_AREA_8(cx, cy, 4), 1.0f);
  EXPECT_EQ(POLYGON_AREA_8(cx, cy, 5), 1.0f);
  EXPECT_EQ(POLYGON_AREA_8(wx, wy, 4), 1.0f);
  EXPECT_EQ(POLYGON_AREA_8(cx, cy, 0), 0.0f);
}
