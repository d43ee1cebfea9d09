// Placement on a regular grid (see placement.h).
#include "geometry/placement.h"

#include <algorithm>
#include <cmath>

#include "geometry/grid_coverage.h"

void GEO_SHIFT(const double* x, const double* y, int n, double x0, double y0, float angle, float* xo, float* yo) {
  if (n <= 0) return;
  // The sine and cosine are taken once, in double, from the single-precision angle and reused for
  // every point.
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  for (int i = 0; i < n; ++i) {
    const double dx = x[i] - x0;
    const double dy = y[i] - y0;
    // Example: angle pi/2 and offset (1, 0) give c about 0 and s 1, so xo is about 0 and yo is -1.
    xo[i] = static_cast<float>(dx * c + dy * s);
    yo[i] = static_cast<float>(dy * c - dx * s);
  }
}

void SET_SUB_GRID_AREA(const float* x, const float* y, int n, float d, int nrow, int ncol, int& rowLow,
                       int& colLow, int& rowHigh, int& colHigh, float& xmin, float& ymin, float& xmax,
                       float& ymax) {
  if (n <= 0) {
    xmin = ymin = xmax = ymax = 0.0f;
    rowLow = colLow = 1;
    // With rowHigh below rowLow the window is empty, so a loop from the low to the high bound runs
    // zero times.
    rowHigh = colHigh = 0;
    return;
  }
  xmin = xmax = x[0];
  ymin = ymax = y[0];
  for (int i = 1; i < n; ++i) {
    xmin = std::min(xmin, x[i]);
    xmax = std::max(xmax, x[i]);
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  // Example: d 10, xmin 25, xmax 95 and ncol 8 give colLow INT(2.5) + 1 = 3 and colHigh min(10, 8)
  // = 8; rows follow the same rule.
  colLow = std::max(gridIndexOf(xmin / d), 0);
  colHigh = std::min(gridIndexOf(xmax / d), ncol);
  rowLow = std::max(gridIndexOf(ymin / d), 0);
  rowHigh = std::min(gridIndexOf(ymax / d), nrow);
}
