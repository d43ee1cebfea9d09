// Grid line stepping, step counts, cross-section panels and grid placement.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "support/console_capture.h"
#include "foundation/units.h"
#include "geometry/cross_section.h"
#include "geometry/grid_line.h"
#include "geometry/placement.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;
// Picks which of gridline, gridline_v2 and gridline_5 the walk helper calls; only the last two
// take the skip flag and row and column offsets.
enum Variant { kPlain, kV2, kFive };

// Every output starts at -1 so a field the routine leaves unset shows up in a failure. The
// 50-entry row and column buffers match walk's default cell limit of 50.
struct Walk {
  Cells cells;
  int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1, n = -1;
  std::vector<int> rows = std::vector<int>(50, -1), cols = std::vector<int>(50, -1);
};

Walk walk(Variant v, float x1, float y1, float x2, float y2, int nmax = 50, bool skip = false, int ro = 0,
          int co = 0) {
  Walk w;
  if (v == kPlain)
    gridline(x1, y1, x2, y2, 1, 1, w.firstRow, w.lastRow, w.firstCol, w.lastCol, w.n, w.rows.data(), w.cols.data(),
             nmax);
  else if (v == kV2)
    gridline_v2(x1, y1, x2, y2, skip, 1, 1, w.firstRow, w.lastRow, w.firstCol, w.lastCol, w.n, w.rows.data(),
                w.cols.data(), nmax, ro, co);
  else
    gridline_5(x1, y1, x2, y2, skip, 1, 1, w.firstRow, w.lastRow, w.firstCol, w.lastCol, w.n, w.rows.data(),
               w.cols.data(), nmax, ro, co);
  // Only the first n entries become cells. With n of 0 the list is empty even when rows[0] and
  // cols[0] were written, which ShortSegmentsSkipAndOffsets relies on.
  for (int k = 0; k < w.n; ++k) w.cells.push_back({w.rows[k], w.cols[k]});
  return w;
}

}  // namespace

// The variants differ on the 0.5,0.5 to 2.5,2.5 diagonal, where plain keeps start cell (1,1) and
// the other two drop it, and on the third segment, where v2 lists (2,3) twice.
TEST(GridLine, CellsOfSegmentsInAllVariants) {
  struct Case {
    float x1, y1, x2, y2;
    Cells plain, v2, five;
  };
  const Case cases[] = {
      {0.2f, 0.3f, 3.7f, 1.2f, {{1, 1}, {1, 2}, {1, 3}, {2, 4}}, {{1, 1}, {1, 2}, {1, 3}, {2, 4}},
       {{1, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {0.5f, 0.5f, 2.5f, 2.5f, {{1, 1}, {2, 2}, {3, 3}}, {{2, 2}, {3, 3}}, {{2, 2}, {3, 3}}},
      {0.4f, 0.1f, 3.3f, 1.7f, {{1, 1}, {1, 2}, {2, 3}}, {{1, 1}, {1, 2}, {2, 3}, {2, 3}}, {{1, 1}, {1, 2}, {2, 3}}},
      {0.1f, 0.1f, 0.2f, 0.2f, {}, {}, {}},
      // Steep segment walked along rows, downwards.
      {1.2f, 4.7f, 1.9f, 0.2f, {{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}},
       {{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}}},
      // Starting on the centre line of its first row: that crossing is excluded by the half-open walks,
      // and the end-cell column test finds nothing either.
      {1.2f, 4.5f, 1.3f, 2.2f, {{5, 2}, {4, 2}, {3, 2}}, {{4, 2}, {3, 2}}, {{4, 2}, {3, 2}}},
  };
  for (const Case& c : cases) {
    const Walk p = walk(kPlain, c.x1, c.y1, c.x2, c.y2);
    const Walk v = walk(kV2, c.x1, c.y1, c.x2, c.y2);
    const Walk f = walk(kFive, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(p.cells, c.plain) << c.x1 << " " << c.y1;
    EXPECT_EQ(v.cells, c.v2) << c.x1 << " " << c.y1;
    EXPECT_EQ(f.cells, c.five) << c.x1 << " " << c.y1;
    // The first and last outputs are checked against plain's cell list, but only the last outputs
    // of gridline_5.
    if (!c.plain.empty()) {
      EXPECT_EQ(std::make_pair(p.firstRow, p.firstCol), c.plain.front());
      EXPECT_EQ(std::make_pair(p.lastRow, p.lastCol), c.plain.back());
    }
    if (!c.five.empty()) {
      EXPECT_EQ(std::make_pair(f.lastRow, f.lastCol), c.five.back());
    }
  }
}

TEST(GridLine, ShortSegmentsSkipAndOffsets) {
  // A segment well under one cell long: plain returns its single cell (4,3), while v2 and five
  // report n of 0 yet still store that cell at index 0.
  const Walk p = walk(kPlain, 2.5f, 3.5f, 2.50005f, 3.50005f);
  EXPECT_EQ(p.cells, (Cells{{4, 3}}));
  for (Variant v : {kV2, kFive}) {
    const Walk w = walk(v, 2.5f, 3.5f, 2.50005f, 3.50005f);
    EXPECT_EQ(w.n, 0);
    EXPECT_EQ(w.rows[0], 4);
    EXPECT_EQ(w.cols[0], 3);
    const Walk s = walk(v, 0.2f, 0.3f, 3.7f, 1.2f, 50, true, 10, 20);
    EXPECT_EQ(s.cells, (Cells{{1, 1}}));  // skip: the start cell, no offsets
    EXPECT_EQ(s.lastCol, 4);
    const Walk o = walk(v, 0.2f, 0.3f, 3.7f, 1.2f, 50, false, 10, 20);
    // Offsets of 10 rows and 20 columns move each cell of the first segment, so (1,1) becomes
    // (11,21).
    EXPECT_EQ(o.cells, (Cells{{11, 21}, {11, 22}, {11, 23}, {12, 24}}));
    EXPECT_EQ(o.firstRow, 11);
    EXPECT_EQ(o.lastCol, 24);
  }
}

// This segment needs four cells, so a limit of 3 must end the run with RunEnd. Each variant gets
// its own capture, so the message checked is that variant's alone.
TEST(GridLine, TooManyCellsStopsTheRun) {
  for (Variant v : {kPlain, kV2, kFive}) {
    ConsoleCapture cap;
    EXPECT_THROW(walk(v, 0.2f, 0.3f, 3.7f, 1.2f, 3), RunEnd);
    EXPECT_NE(cap.text().find("SORRY - Exceeded limit of        3 HX cells per HX polyline segment.  Contact "),
              std::string::npos)
        << cap.text();
  }
}

TEST(GridLine, Steps) {
  int i1 = 2, j1 = 3, i2 = 6, j2 = 1, n = 0;
  float di = 0, dj = 0;
  // From (2,3) to (6,1) there are 5 cells. Over the 4 steps between them, i moves by 4/4 = 1 and j
  // by -2/4 = -0.5.
  gridsteps(i1, j1, i2, j2, n, di, dj);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(di, 1.0f);
  EXPECT_EQ(dj, -0.5f);
  i1 = i2 = 4;
  j1 = j2 = 7;
  gridsteps(i1, j1, i2, j2, n, di, dj);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(di, 0.0f);
  EXPECT_EQ(dj, 0.0f);
  // i1 of 0 takes i2 = 3 and j2 of -1 takes j1 = 5, so both ends become (3,5) and the count is 1.
  i1 = 0; j1 = 5; i2 = 3; j2 = -1;  // non-positive indices take their partner's value
  gridsteps(i1, j1, i2, j2, n, di, dj);
  EXPECT_EQ(i1, 3);
  EXPECT_EQ(j2, 5);
  EXPECT_EQ(n, 1);
  float s1 = 0, s2 = 0;
  gridsteps_real(1, 1, 5, 3, n, s1, s2, 8.0f, 2.0f);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(s1, 0.5f);
  EXPECT_EQ(s2, 2.0f);
}

TEST(CrossSection, PanelsAndCircles) {
  struct Case { float x1, z1, x2, z2, wl, factor, area, width, perimeter; };
  // Water level 1 on a panel from (0,0) to (2,2) wets x from 0 to 1. That gives a triangle of
  // depth 1 down to 0: area 0.5, width 1, wetted length sqrt(2).
  const Case cases[] = {
      {0, 0, 2, 2, 1, 1, 0.5f, 1, std::sqrt(2.0f)},  // wet at the first end only
      {0, 2, 2, 0, 1, 1, 0.5f, 1, std::sqrt(2.0f)},  // wet at the second end only
      {0, 0, 2, 2, 1, 0, 0, 0, 0},                   // switched off
      {0, 0, 2, 0, 1, 1, 2, 2, 2},                   // fully wet
      {0, 3, 2, 5, 1, 1, 0, 0, 0},                   // dry
      {0, 1, 2, 1, 1, 1, 0, 2, 2},                   // level with the bed: wet, no area
  };
  for (const Case& c : cases) {
    float a = -1, w = -1, p = -1;
    HYD_PARAM(c.x1, c.z1, c.x2, c.z2, c.wl, c.factor, a, w, p);
    EXPECT_FLOAT_EQ(a, c.area);
    EXPECT_FLOAT_EQ(w, c.width);
    EXPECT_FLOAT_EQ(p, c.perimeter);
  }
  float a1, a2, w1, w2, p1, p2;
  HYD_PARAM2(0, 0, 1, 4, 4, 1, 1, a1, a2, w1, w2, p1, p2);
  EXPECT_FLOAT_EQ(a1, 0.5f);
  EXPECT_FLOAT_EQ(w1, 1.0f);
  EXPECT_EQ(a2, 0.0f);  // the upper half lies above the water
  EXPECT_EQ(w2, 0.0f);
  // These four results fit a chord width of 2*sqrt(2*a*b - b*b), with a the first argument and b
  // the second. For example, (2,1) gives 2*sqrt(3) and (1,2) gives 0.
  EXPECT_FLOAT_EQ(CIRCLE_WIDTH(1, 1), 2.0f);
  EXPECT_EQ(CIRCLE_WIDTH(1, 2), 0.0f);
  EXPECT_EQ(CIRCLE_WIDTH(1, 0), 0.0f);
  EXPECT_FLOAT_EQ(CIRCLE_WIDTH(2, 1), 2.0f * std::sqrt(3.0f));
}

TEST(Placement, ShiftAndSubGridWindow) {
  const double x[2] = {100, 103}, y[2] = {201, 200};
  float u[2], v[2];
  // Relative to the origin (100,200), the point (0,1) maps to (1,0) and (3,0) maps to (0,-3). That
  // is a rotation by minus the given angle of pi/2.
  GEO_SHIFT(x, y, 2, 100, 200, static_cast<float>(M_PI / 2), u, v);
  EXPECT_NEAR(u[0], 1.0f, 1e-6);
  EXPECT_NEAR(v[0], 0.0f, 1e-6);
  EXPECT_NEAR(u[1], 0.0f, 1e-6);
  EXPECT_NEAR(v[1], -3.0f, 1e-6);

  const float px[3] = {-25, 35, 0}, py[3] = {-5, 5, 0};
  int rl, cl, rh, ch;
  float x0, y0, x1, y1;
  SET_SUB_GRID_AREA(px, py, 3, 10, 20, 30, rl, cl, rh, ch, x0, y0, x1, y1);
  EXPECT_EQ(cl, 0);
  EXPECT_EQ(ch, 4);
  EXPECT_EQ(rl, 1);
  EXPECT_EQ(rh, 1);
  EXPECT_EQ(x0, -25.0f);
  EXPECT_EQ(y1, 5.0f);
  // Changing the last argument from 30 to 3 brings the high column down from 4 to 3.
  SET_SUB_GRID_AREA(px, py, 3, 10, 20, 3, rl, cl, rh, ch, x0, y0, x1, y1);
  EXPECT_EQ(ch, 3);
}
