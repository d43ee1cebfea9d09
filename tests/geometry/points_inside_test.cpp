// Points inside a region and the point value setter.
#include <gtest/gtest.h>

#include <vector>

#include "support/console_capture.h"
#include "foundation/units.h"
#include "geometry/points_inside.h"

TEST(PointsInside, SquareBoundariesHolesAndOutsidePoints) {
  // Square (0,0)-(10,10) with a hole (3,3)-(7,7).
  const double px[12] = {0, 10, 10, 0, 0, 10, 3, 7, 7, 3, 3, 7};
  const double py[12] = {0, 0, 10, 10, 0, 0, 3, 3, 7, 7, 3, 3};
  const int ends[2] = {5, 11};
  struct Case { double x, y; int in; };
  const Case cases[] = {
      {5, 5, 0},     // in the hole
      {1, 5, 1},     // between the rings
      {5, 0, 0},     // bottom edge
      {5, 10, 1},    // top edge
      {0, 5, 0},     // left edge
      {10, 5, 1},    // right edge
      {3, 5, 1},     // left edge of the hole (inside the outer ring, crossing of the hole not left of it)
      {7, 5, 0},     // right edge of the hole
      {-1, 5, 0},    // left of the box
      {5, -1, 0},    // below the box
      {11, 5, 0},    // right of the region
      {5, 11, 0},    // above it
      {8, 3, 1},     // at the height of the hole's bottom vertices
  };
  std::vector<double> x, y;
  for (const Case& c : cases) { x.push_back(c.x); y.push_back(c.y); }
  std::vector<int> flag(x.size(), 9);
  int count = -1;
  points_inside_polygon_8(flag.data(), x.data(), y.data(), static_cast<int>(x.size()), count, px, py, 12, ends, 2);
  int want = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    EXPECT_EQ(flag[k], cases[k].in) << cases[k].x << "," << cases[k].y;
    want += cases[k].in;
  }
  EXPECT_EQ(count, want);

  std::vector<float> fx(x.begin(), x.end()), fy(y.begin(), y.end());
  std::vector<float> fpx(px, px + 12), fpy(py, py + 12);
  std::vector<int> fflag(x.size(), 9);
  points_inside_polygon(fflag.data(), fx.data(), fy.data(), static_cast<int>(fx.size()), count, fpx.data(),
                        fpy.data(), 12, ends, 2);
  EXPECT_EQ(fflag, flag);
}

TEST(PointsInside, VertexAtThePointsHeight) {
  // Diamond: the vertex (0, 5) lies at the height of the points; the boundary passes through it.
  const double px[6] = {5, 10, 5, 0, 5, 10}, py[6] = {0, 5, 10, 5, 0, 5};
  const int ends[1] = {5};
  const double x[3] = {5, 0.5, 11}, y[3] = {5, 5, 5};
  int flag[3], count;
  points_inside_polygon_8(flag, x, y, 3, count, px, py, 6, ends, 1);
  EXPECT_EQ(flag[0], 1);
  EXPECT_EQ(flag[1], 1);
  EXPECT_EQ(flag[2], 0);
  EXPECT_EQ(count, 2);
}

TEST(PointsInside, RingListThatRunsOutStopsTheRun) {
  const double px[8] = {0, 4, 0, 0, 4, 1, 2, 1}, py[8] = {0, 0, 4, 0, 0, 1, 1, 2};
  const int ends[1] = {4};
  const double x = 1, y = 1;
  int flag, count;
  ConsoleCapture cap;
  EXPECT_THROW(points_inside_polygon_8(&flag, &x, &y, 1, count, px, py, 8, ends, 1), RunEnd);
  EXPECT_NE(cap.text().find("\nInvalid number of polygons in region sent to grid_inside_polygon routine [5] - contact "),
            std::string::npos);
}

TEST(PointsInside, SetValues) {
  const int flag[4] = {1, 0, 1, 1};
  // The fourth point lies on the line through V3 parallel to V1-V2, where no value exists.
  const double x[4] = {0.5, 1, 1, 2}, y[4] = {0.5, 1, 2, 4};
  const double px[5] = {0, 4, 0, 0, 4}, py[5] = {0, 0, 4, 0, 0};
  const float pz[5] = {0, 4, 8, 0, 4};
  int iv[4] = {10, 10, 10, 10};
  float rv[4] = {1, 1, 1, 1};
  set_points_value_8(flag, x, y, iv, rv, 4, true, true, 2.5f, true, px, py, pz, 5);
  EXPECT_EQ(iv[0], 13);
  EXPECT_EQ(iv[1], 10);
  EXPECT_EQ(rv[0], 1.0f);
  set_points_value_8(flag, x, y, iv, rv, 4, true, false, -2.5f, false, px, py, pz, 5);
  EXPECT_EQ(iv[0], -3);
  set_points_value_8(flag, x, y, iv, rv, 4, false, true, 2.5f, false, px, py, pz, 5);
  EXPECT_EQ(rv[0], 2.5f);
  EXPECT_EQ(rv[1], 1.0f);
  set_points_value_8(flag, x, y, iv, rv, 4, false, false, 0, false, px, py, pz, 5);
  EXPECT_FLOAT_EQ(rv[0], 1.5f);
  EXPECT_EQ(rv[1], 1.0f);
  EXPECT_FLOAT_EQ(rv[2], 5.0f);
  EXPECT_EQ(rv[3], 2.5f);  // no value there: left as it was
  set_points_value_8(flag, x, y, iv, rv, 4, false, false, 0, false, px, py, pz, 6);
  EXPECT_FLOAT_EQ(rv[0], 1.5f);
}
