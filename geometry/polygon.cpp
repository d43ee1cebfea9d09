// Ray-crossing point-in-region test (see polygon.h).
//
// A vertex lying exactly on the ray's line is decided by the edges on either side of it: the edge that
// arrives at it leaves the y it came from, and the edge that leaves it counts when the two lie on
// opposite sides of the line. Each ring's walk starts at V2, so the edge arriving at V2 (from V1) is only
// examined at the ring's end; the y it came from is then looked up in the ring itself. Nothing is kept
// from one call to the next.
#include "geometry/polygon.h"

#include <string>

#include "foundation/units.h"
#include "geometry/plane.h"
#include "platform/console.h"

namespace {

bool touches(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return INTERSECT_LINE(x1, y1, x2, y2, x3, y3, x4, y4);
}
bool touches(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  return INTERSECT_LINE_8(x1, y1, x2, y2, x3, y3, x4, y4);
}

[[noreturn]] void badRingCount(const char* tag) {
  consoleWriteLine();
  consoleWriteLine(std::string("Invalid number of polygons in region sent to inside_polygon routine ") + tag +
                   " - contact " + kSupportAddress);
  EXITS();
}

// The y of the last vertex before V2 (walking back from V1 through Vm, ..., V3) that lies off the
// ray's line; y itself when the whole ring lies on it. Positions are 1-based; s is the ring's first
// point and e its closing point.
template <typename T>
T arrivalYAtRingStart(const T* py, int s, int e, T y) {
  if (py[s - 1] != y) return py[s - 1];
  for (int p = e - 1; p >= s + 2; --p)
    if (py[p - 1] != y) return py[p - 1];
  return y;
}

template <typename T>
bool insidePolygon(T x, T y, const T* px, const T* py, int n, T xmin, const int* ringEnds, int nr,
                   const char* tag) {
  if (n <= 2) return false;
  const T rx = xmin - T(10);
  bool odd = false;
  int k = 1;
  int ringStart = 1;
  bool haveStored = false;  // an edge of this ring's walk has ended on the ray's line
  T stored = T(0);
  int i = 1;
  while (i < n - 1) {
    ++i;
    const T ya = py[i - 1];
    const T yb = py[i];
    const T xa = px[i - 1];
    if (ya == yb) {
      // horizontal: skipped; its two ends act as one vertex
    } else if (yb == y) {
      stored = ya;
      haveStored = true;
    } else if (ya != y || xa > x) {
      if (touches(rx, y, x, y, xa, ya, px[i], yb)) odd = !odd;
    } else {
      if (!haveStored) {
        // Only reachable while the walk is still on the ring's on-line run that began at V2.
        const int ringEnd = (k <= nr && ringEnds[k - 1] >= ringStart + 2 && ringEnds[k - 1] <= n - 1)
                                ? ringEnds[k - 1]
                                : n - 1;
        stored = arrivalYAtRingStart(py, ringStart, ringEnd, y);
        haveStored = true;
      }
      if ((stored - y) * (yb - y) < T(0)) odd = !odd;
    }
    if (k <= nr && i == ringEnds[k - 1]) {
      i += 2;
      ++k;
      ringStart = i;
      haveStored = false;
      if (k > nr && i < n - 1) badRingCount(tag);
    }
  }
  return odd;
}

}  // namespace

bool INSIDE_POLYGON(float x, float y, const float* px, const float* py, int n, float xmin,
                    const int* ringEnds, int nr) {
  return insidePolygon<float>(x, y, px, py, n, xmin, ringEnds, nr, "[1]");
}

bool INSIDE_POLYGON_8(double x, double y, const double* px, const double* py, int n, double xmin,
                      const int* ringEnds, int nr) {
  return insidePolygon<double>(x, y, px, py, n, xmin, ringEnds, nr, "[2]");
}
