// Points inside a region (see points_inside.h). The offsets put a corner one unit below and left of the
// region so that every ratio below is positive; only the parity of a point's crossings is kept.
#include "geometry/points_inside.h"

#include <string>

#include "foundation/units.h"
#include "geometry/grid_coverage.h"
#include "geometry/interpolate.h"
#include "platform/console.h"

namespace {

// INT of a ratio, clamped like a grid index so that it cannot overflow (only 0 versus not 0 matters).
inline int truncated(double q) { return gridIndexOf(q) - 1; }

template <typename T>
void pointsInsidePolygon(int* flag, const T* x, const T* y, int m, int& count, const T* px, const T* py, int n,
                         const int* ringEnds, int nr, const char* tag) {
  count = 0;
  if (m <= 0) return;
  for (int i = 0; i < m; ++i) flag[i] = 0;
  if (n <= 0) return;
  T minX = px[0], minY = py[0];
  for (int p = 1; p < n; ++p) {
    if (px[p] < minX) minX = px[p];
    if (py[p] < minY) minY = py[p];
  }
  const T ox = minX - T(1);
  const T oy = minY - T(1);
  for (int i = 0; i < m; ++i) {
    if (y[i] < oy + T(1) || x[i] < ox + T(1)) continue;
    const T d = y[i] - oy;
    bool odd = false;
    int p = 0;
    int k = 1;
    while (p < n - 2) {
      ++p;
      const T xa = px[p - 1], ya = py[p - 1], xb = px[p], yb = py[p];
      const int a = truncated((ya - oy) / d);
      const int b = truncated((yb - oy) / d);
      if ((a == 0 || b == 0) && a != b) {
        // The crossing lies left of the point when the edge passes the point on the side its direction
        // gives, decided from the ends measured from the point: products of map coordinates (3e5 by 6e6)
        // would round away the side of a point on or next to the edge of a cell a metre wide.
        const T ax = xa - x[i], ay = ya - y[i], bx = xb - x[i], by = yb - y[i];
        const T side = ax * by - ay * bx;
        if (yb > ya ? side < T(0) : side > T(0)) odd = !odd;
      }
      if (k <= nr && ringEnds[k - 1] == p + 1) {
        p += 2;
        ++k;
        if (k > nr && p < n) {
          consoleWriteLine();
          consoleWriteLine(
              std::string("Invalid number of polygons in region sent to grid_inside_polygon routine ") + tag +
              " - contact " + kSupportAddress);
          EXITS();
        }
      }
    }
    if (odd) {
      flag[i] = 1;
      ++count;
    }
  }
}

}  // namespace

void points_inside_polygon_8(int* flag, const double* x, const double* y, int m, int& count, const double* px,
                             const double* py, int n, const int* ringEnds, int nr) {
  pointsInsidePolygon<double>(flag, x, y, m, count, px, py, n, ringEnds, nr, "[5]");
}

void points_inside_polygon(int* flag, const float* x, const float* y, int m, int& count, const float* px,
                           const float* py, int n, const int* ringEnds, int nr) {
  pointsInsidePolygon<float>(flag, x, y, m, count, px, py, n, ringEnds, nr, "[4]");
}

void set_points_value_8(const int* flag, const double* x, const double* y, int* ival, float* rval, int m,
                        bool intMode, bool realMode, float value, bool addMode, const double* px,
                        const double* py, const float* pz, int n) {
  const int iv = nearestInteger(value);
  for (int i = 0; i < m; ++i) {
    if (flag[i] != 1) continue;
    if (intMode) {
      ival[i] = addMode ? ival[i] + iv : iv;
    } else if (realMode) {
      rval[i] = addMode ? rval[i] + value : value;
    } else if (n == 5) {
      float z = 0.0f;
      if (INTERPOLATE_TRIANGLE_8(x[i], y[i], px, py, pz, z)) rval[i] = addMode ? rval[i] + z : z;
    }
  }
}
