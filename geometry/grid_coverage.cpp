// Region coverage of grid cells by crossing counts and a row walk (see grid_coverage.h).
//
// Each edge adds one crossing to the cell of every row line it crosses (an endpoint exactly on a row line
// counts as above it); a crossing left of the window counts in the window's first column so that each
// row starts in the right state. Walking a row west to east, a cell is inside when an odd number of
// crossings lie left of its sample point. Only the parity of a count matters: counts are kept modulo 256
// in their byte and read by their lowest bit, so a cell crossed more than 127 times stays right.
#include "geometry/grid_coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>

#include "foundation/units.h"
#include "geometry/interpolate.h"
#include "platform/console.h"

int gridIndexOf(double q) {
  constexpr double kLimit = 1.0e9;
  if (!(q > -kLimit)) return static_cast<int>(-kLimit);  // also NaN
  if (q > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(q) + 1;
}

int nearestInteger(float v) {
  if (!(v > static_cast<float>(INT_MIN))) return INT_MIN;
  if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::lround(v));
}

namespace {

inline void addCrossing(std::int8_t& c) {
  c = static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + 1u));
}
inline bool oddCount(std::int8_t c) { return (static_cast<std::uint8_t>(c) & 1u) != 0; }

bool triangleValue(double x, double y, const double* px, const double* py, const float* pz, float& z) {
  return interpolateTriangleUnchecked8(x, y, px, py, pz, z);
}
bool triangleValue(float x, float y, const float* px, const float* py, const float* pz, float& z) {
  return interpolateTriangleUnchecked(x, y, px, py, pz, z);
}

// The coverage walk shared by the routines below: finds the window, counts the crossings and calls
// visit(c, i, j) for every cell (i, j), at c, whose sample point lies inside the region.
template <typename T, typename Visit>
void coverRegion(std::int8_t* inside, std::int8_t* cross, int ny, int nx, T dx, T dy, int marginY, int marginX,
                 bool reset, int& jy1, int& jx1, int& jy2, int& jx2, const T* px, const T* py, int n,
                 const int* ringEnds, int nr, int colFirst, int colLast, Visit&& visit) {
  if (n <= 0) {
    jy1 = jx1 = 1;
    jy2 = jx2 = 0;
    return;
  }
  T xmin = px[0], xmax = px[0], ymin = py[0], ymax = py[0];
  for (int p = 1; p < n; ++p) {
    if (px[p] < xmin) xmin = px[p];
    if (px[p] > xmax) xmax = px[p];
    if (py[p] < ymin) ymin = py[p];
    if (py[p] > ymax) ymax = py[p];
  }
  jy1 = std::max(gridIndexOf(ymin / dy), std::max(marginY, 1));
  jy2 = std::min(gridIndexOf(ymax / dy), ny - marginY);
  // Columns outside [colFirst, colLast] are left alone; a crossing west of the window still counts in
  // its first column, so the cells inside come out as for the whole window.
  jx1 = std::max(gridIndexOf(xmin / dx), std::max(std::max(marginX, 1), colFirst));
  jx2 = std::min(gridIndexOf(xmax / dx), std::min(nx - marginX, colLast));
  if (jx1 > jx2 || jy1 > jy2) return;

  const std::size_t rows = static_cast<std::size_t>(ny);
  auto at = [rows](int i, int j) {
    return static_cast<std::size_t>(j - 1) * rows + static_cast<std::size_t>(i - 1);
  };
  for (int j = jx1; j <= jx2; ++j) {
    for (int i = jy1; i <= jy2; ++i) {
      cross[at(i, j)] = 0;
      if (reset) inside[at(i, j)] = 0;
    }
  }

  int p = 0;
  int k = 1;
  while (p < n - 2) {
    ++p;
    const T xa = px[p - 1], ya = py[p - 1], xb = px[p], yb = py[p];
    const int rowA = std::max(jy1, std::min(gridIndexOf(ya / dy), jy2 + 1));
    const int rowB = std::max(jy1, std::min(gridIndexOf(yb / dy), jy2 + 1));
    if (rowA != rowB) {
      const int r1 = std::min(rowA, rowB);
      const int r2 = std::max(rowA, rowB);
      const bool vertical = xa == xb;
      const T s = vertical ? T(0) : (yb - ya) / (xb - xa);
      for (int i = r1; i < r2; ++i) {
        const T xc = vertical ? xa : (s * xa - ya + static_cast<T>(i) * dy) / s;
        const int j = gridIndexOf(xc / dx);
        if (j > jx2) continue;
        addCrossing(cross[at(i, j < jx1 ? jx1 : j)]);
      }
    }
    if (k <= nr && ringEnds[k - 1] == p + 1) {
      p += 2;
      ++k;
      if (k > nr && p < n) {
        consoleWriteLine();
        consoleWriteLine(
            std::string("Invalid number of polygons in region sent to grid_inside_polygon routine [1] - contact ") +
            kSupportAddress);
        EXITS();
      }
    }
  }

  for (int i = jy1; i <= jy2; ++i) {
    bool in = false;
    for (int j = jx1; j <= jx2; ++j) {
      const std::size_t c = at(i, j);
      if (oddCount(cross[c])) in = !in;
      if (in) visit(c, i, j);
    }
  }
}

template <typename T>
void gridInsidePolygon(std::int8_t* inside, std::int8_t* cross, int* igrid, float* rgrid, int ny, int nx, T dx,
                       T dy, int marginY, int marginX, bool reset, bool apply, bool intMode, bool realMode,
                       float value, bool addMode, int& jy1, int& jx1, int& jy2, int& jx2, int& ncount,
                       const T* px, const T* py, const float* pz, int n, const int* ringEnds, int nr,
                       int colFirst = 1, int colLast = INT_MAX) {
  ncount = 0;
  const int ivalue = nearestInteger(value);
  coverRegion<T>(inside, cross, ny, nx, dx, dy, marginY, marginX, reset, jy1, jx1, jy2, jx2, px, py, n, ringEnds,
                 nr, colFirst, colLast, [&](std::size_t c, int i, int j) {
      inside[c] = 1;
      ++ncount;
      if (!apply) return;
      if (intMode) {
        igrid[c] = addMode ? igrid[c] + ivalue : ivalue;
      } else if (realMode) {
        rgrid[c] = addMode ? rgrid[c] + value : value;
      } else if (n == 5) {
        float z = 0.0f;
        // A degenerate triangle that has no value at the sample point leaves the cell's value alone.
        if (triangleValue(static_cast<T>(j) * dx, static_cast<T>(i) * dy, px, py, pz, z))
          rgrid[c] = addMode ? rgrid[c] + z : z;
      }
    });
}

}  // namespace

void grid_inside_polygon_8(std::int8_t* inside, std::int8_t* cross, int* igrid, float* rgrid, int ny, int nx,
                           double dx, double dy, int marginY, int marginX, bool reset, bool apply,
                           bool intMode, bool realMode, float value, bool addMode, int& jy1, int& jx1,
                           int& jy2, int& jx2, int& ncount, const double* px, const double* py,
                           const float* pz, int n, const int* ringEnds, int nr, int colFirst, int colLast) {
  gridInsidePolygon<double>(inside, cross, igrid, rgrid, ny, nx, dx, dy, marginY, marginX, reset, apply, intMode,
                            realMode, value, addMode, jy1, jx1, jy2, jx2, ncount, px, py, pz, n, ringEnds, nr,
                            colFirst, colLast);
}

void grid_inside_polygon(std::int8_t* inside, std::int8_t* cross, int* igrid, float* rgrid, int ny, int nx,
                         float dx, float dy, int marginY, int marginX, bool reset, bool apply, bool intMode,
                         bool realMode, float value, bool addMode, int& jy1, int& jx1, int& jy2, int& jx2,
                         int& ncount, const float* px, const float* py, const float* pz, int n,
                         const int* ringEnds, int nr) {
  gridInsidePolygon<float>(inside, cross, igrid, rgrid, ny, nx, dx, dy, marginY, marginX, reset, apply, intMode,
                           realMode, value, addMode, jy1, jx1, jy2, jx2, ncount, px, py, pz, n, ringEnds, nr);
}

void gridCoveredCells8(std::int8_t* cross, int ny, int nx, double dx, double dy, const double* px,
                       const double* py, int n, const int* ringEnds, int nr, std::vector<GridCoveredCell>& cells,
                       int colFirst, int colLast) {
  cells.clear();
  int jy1, jx1, jy2, jx2;
  coverRegion<double>(nullptr, cross, ny, nx, dx, dy, 0, 0, false, jy1, jx1, jy2, jx2, px, py, n, ringEnds, nr,
                      colFirst, colLast, [&](std::size_t c, int i, int j) { cells.push_back({c, i, j}); });
}
