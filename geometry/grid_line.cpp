// Grid line stepping (see grid_line.h).
#include "geometry/grid_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/format.h"
#include "foundation/units.h"
#include "geometry/grid_coverage.h"
#include "geometry/plane.h"
#include "platform/console.h"

namespace {

// Endpoints that SAME_POINT judges equal within this tolerance are handled as a single point.
constexpr float kSamePointTolerance = 1e-4f;

// sign(0) is +1, so a loop that stops on equality still ends when both ends share a row or column.
inline int sign(int a) { return a < 0 ? -1 : 1; }

// Reports the limit on cells per segment and ends the run.
[[noreturn]] void tooManyCells(int nmax) {
  consoleWriteLine("SORRY - Exceeded limit of" + fmtI(nmax, 9) + " HX cells per HX polyline segment.  Contact " +
                   kSupportAddress + ".");
  EXITS();
}

[[noreturn]] void noIntersection(const char* text) {
  consoleWriteLine(std::string(text) + kSupportAddress);
  EXITS();
}

// gridline_v2 (whole end lines) and gridline_5 (end-line pieces) share everything else.
void gridlineWalk(float x1, float y1, float x2, float y2, bool skip, float dx, float dy, int& firstRow,
                  int& lastRow, int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax,
                  int rowOffset, int colOffset, bool pieces) {
  // The endpoint cells come from truncation, as everywhere on the grid.
  const int r1 = gridIndexOf(y1 / dy), c1 = gridIndexOf(x1 / dx);
  const int r2 = gridIndexOf(y2 / dy), c2 = gridIndexOf(x2 / dx);
  // With skip set, or with coincident ends, no walk is done. The end cells are reported, and n is
  // 1 only when skip is set and there is room.
  if (skip || SAME_POINT(x1, y1, x2, y2, kSamePointTolerance)) {
    firstRow = r1;
    firstCol = c1;
    lastRow = r2;
    lastCol = c2;
    if (nmax >= 1) {
      rows[0] = r1;
      cols[0] = c1;
    }
    n = skip && nmax >= 1 ? 1 : 0;
    return;
  }
  n = 0;
  // Capacity is checked before each write, so rows and cols never take more than nmax entries.
  auto store = [&](int r, int c) {
    if (n >= nmax) tooManyCells(nmax);
    rows[n] = r;
    cols[n] = c;
    ++n;
  };
  // There is one step per row or column along the longer span. For example, cells (2,3) to (5,4)
  // give max(3,1)+1 = 4 steps.
  const int steps = std::max(std::abs(r2 - r1), std::abs(c2 - c1)) + 1;
  // The probe lines reach one cell beyond the segment's bounds, so a centre line crossed near an
  // end is not missed.
  const float xlo = std::min(x1, x2) - dx, xhi = std::max(x1, x2) + dx;
  const float ylo = std::min(y1, y2) - dy, yhi = std::max(y1, y2) + dy;
  // A steeper segment is stepped row by row; otherwise it is stepped column by column.
  const bool alongRows = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  for (int k = 1; k <= steps; ++k) {
    float xc = 0.0f, yc = 0.0f;
    if (alongRows) {
      const int r = r1 + (k - 1) * sign(r2 - r1);
      // A row's centre line lies at (r-0.5)*dy. Its intersection with the segment gives the cell
      // at that height.
      const float yr = dy * (static_cast<float>(r) - 0.5f);
      if (INTERSECT_LINE_V2(x1, y1, x2, y2, xlo, yr, xhi, yr) == 3) {
        if (!INTERSECTION_POINT(x1, y1, x2, y2, xlo, yr, xhi, yr, xc, yc))
          noIntersection(pieces ? "should not be here - gridline_5 - intersection point 1 - contact "
                                : "should not be here - gridline - intersection point 1 - contact ");
        store(gridIndexOf(yc / dy), gridIndexOf(xc / dx));
      } else if (k == 1 || k == steps) {
        const int c = k == 1 ? c1 : c2;
        const float xq = dx * (static_cast<float>(c) - 0.5f);
        // In piece mode only the part of the column line inside row r is tested, and cell (r, c)
        // itself is stored. Otherwise the whole line is tested and the cell at the intersection is
        // stored.
        if (pieces) {
          if (INTERSECT_LINE_V2(x1, y1, x2, y2, xq, yr - dy * 0.5f, xq, yr + dy * 0.5f) == 3) store(r, c);
        } else if (INTERSECT_LINE_V2(x1, y1, x2, y2, xq, ylo, xq, yhi) == 3) {
          if (!INTERSECTION_POINT(x1, y1, x2, y2, xq, ylo, xq, yhi, xc, yc))
            noIntersection("should not be here - gridline - intersection point 2 - contact ");
          store(gridIndexOf(yc / dy), gridIndexOf(xc / dx));
        }
      }
    } else {
      const int c = c1 + (k - 1) * sign(c2 - c1);
      const float xq = dx * (static_cast<float>(c) - 0.5f);
      if (INTERSECT_LINE_V2(x1, y1, x2, y2, xq, ylo, xq, yhi) == 3) {
        if (!INTERSECTION_POINT(x1, y1, x2, y2, xq, ylo, xq, yhi, xc, yc))
          noIntersection(pieces ? "should not be here - gridline_5 - intersection point 3 - contact "
                                : "should not be here - gridline - intersection point 3 - contact ");
        store(gridIndexOf(yc / dy), gridIndexOf(xc / dx));
      } else if (k == 1 || k == steps) {
        // The same end-cell fallback as above, with a row centre line standing in when the column
        // centre line is missed.
        const int r = k == 1 ? r1 : r2;
        const float yr = dy * (static_cast<float>(r) - 0.5f);
        if (pieces) {
          if (INTERSECT_LINE_V2(x1, y1, x2, y2, xq - dx * 0.5f, yr, xq + dx * 0.5f, yr) == 3) store(r, c);
        } else if (INTERSECT_LINE_V2(x1, y1, x2, y2, xlo, yr, xhi, yr) == 3) {
          if (!INTERSECTION_POINT(x1, y1, x2, y2, xlo, yr, xhi, yr, xc, yc))
            noIntersection("should not be here - gridline - intersection point 4 - contact ");
          store(gridIndexOf(yc / dy), gridIndexOf(xc / dx));
        }
      }
    }
  }
  if (n == 0) return;
  // The offsets move local indices into the caller's frame. The first and last cells are read
  // after the shift.
  for (int k = 0; k < n; ++k) {
    rows[k] += rowOffset;
    cols[k] += colOffset;
  }
  firstRow = rows[0];
  firstCol = cols[0];
  lastRow = rows[n - 1];
  lastCol = cols[n - 1];
}

}  // namespace

void gridline(float x1, float y1, float x2, float y2, float dx, float dy, int& firstRow, int& lastRow,
              int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax) {
  const int r1 = gridIndexOf(y1 / dy), c1 = gridIndexOf(x1 / dx);
  const int r2 = gridIndexOf(y2 / dy), c2 = gridIndexOf(x2 / dx);
  if (SAME_POINT(x1, y1, x2, y2, kSamePointTolerance)) {
    firstRow = r1;
    firstCol = c1;
    lastRow = r2;
    lastCol = c2;
    // Unlike the shared walk, a degenerate segment here always stores its one cell and needs room
    // for it.
    if (nmax < 1) tooManyCells(nmax);
    rows[0] = r1;
    cols[0] = c1;
    n = 1;
    return;
  }
  const float xlo = std::min(x1, x2) - dx, xhi = std::max(x1, x2) + dx;
  const float ylo = std::min(y1, y2) - dy, yhi = std::max(y1, y2) + dy;
  // Zero stands for "no centre line crossed yet".
  firstRow = lastRow = 0;
  // The loop runs from r1 to r2 inclusive in either direction. Breaking after r2 visits a single
  // row once when r1 equals r2.
  for (int r = r1;; r += sign(r2 - r1)) {
    const float yr = dy * (static_cast<float>(r) - 0.5f);
    // A segment lying on a row's centre line does not count as crossing it.
    if (!(y1 == yr && y2 == yr) && INTERSECT_LINE(x1, y1, x2, y2, xlo, yr, xhi, yr)) {
      if (firstRow == 0) firstRow = r;
      lastRow = r;
    }
    if (r == r2) break;
  }
  firstCol = lastCol = 0;
  for (int q = c1;; q += sign(c2 - c1)) {
    const float xq = dx * (static_cast<float>(q) - 0.5f);
    if (!(x1 == xq && x2 == xq) && INTERSECT_LINE(x1, y1, x2, y2, xq, ylo, xq, yhi)) {
      if (firstCol == 0) firstCol = q;
      lastCol = q;
    }
    if (q == c2) break;
  }
  if (firstRow == 0 && firstCol == 0) {
    n = 0;
    return;
  }
  // The walk goes along rows when no column centre line was crossed, or when the crossed rows span
  // more than the crossed columns.
  const bool alongRows = firstCol == 0 || (firstRow != 0 && std::abs(lastCol - firstCol) < std::abs(lastRow - firstRow));
  // n is the longer crossed span plus one. It is checked against nmax before anything is written.
  n = std::max(std::abs(lastRow - firstRow), std::abs(lastCol - firstCol)) + 1;
  if (n > nmax) tooManyCells(nmax);
  for (int k = 1; k <= n; ++k) {
    float xc = 0.0f, yc = 0.0f;
    if (alongRows) {
      const int r = firstRow + (k - 1) * sign(lastRow - firstRow);
      const float yr = dy * (static_cast<float>(r) - 0.5f);
      // Every walked row lies between two rows found crossed, so a missing intersection ends the
      // run.
      if (!INTERSECTION_POINT(x1, y1, x2, y2, xlo, yr, xhi, yr, xc, yc))
        noIntersection("should not be here - gridline - intersection point - contact ");
      rows[k - 1] = r;
      cols[k - 1] = gridIndexOf(xc / dx);
    } else {
      const int q = firstCol + (k - 1) * sign(lastCol - firstCol);
      const float xq = dx * (static_cast<float>(q) - 0.5f);
      if (!INTERSECTION_POINT(x1, y1, x2, y2, xq, ylo, xq, yhi, xc, yc))
        noIntersection("should not be here - gridline - intersection point 2 - contact ");
      cols[k - 1] = q;
      rows[k - 1] = gridIndexOf(yc / dy);
    }
  }
  // The first and last cells are recomputed from the stored cells, replacing the centre-line
  // bounds.
  firstRow = rows[0];
  firstCol = cols[0];
  lastRow = rows[n - 1];
  lastCol = cols[n - 1];
}

void gridline_v2(float x1, float y1, float x2, float y2, bool skip, float dx, float dy, int& firstRow,
                 int& lastRow, int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax, int rowOffset,
                 int colOffset) {
  gridlineWalk(x1, y1, x2, y2, skip, dx, dy, firstRow, lastRow, firstCol, lastCol, n, rows, cols, nmax, rowOffset,
               colOffset, false);
}

void gridline_5(float x1, float y1, float x2, float y2, bool skip, float dx, float dy, int& firstRow,
                int& lastRow, int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax, int rowOffset,
                int colOffset) {
  gridlineWalk(x1, y1, x2, y2, skip, dx, dy, firstRow, lastRow, firstCol, lastCol, n, rows, cols, nmax, rowOffset,
               colOffset, true);
}

void gridsteps(int& i1, int& j1, int& i2, int& j2, int& n, float& di, float& dj) {
  // An index of 0 or less is taken from the other end, so a missing end collapses onto the known
  // one.
  if (i1 <= 0) i1 = i2;
  if (i2 <= 0) i2 = i1;
  if (j1 <= 0) j1 = j2;
  if (j2 <= 0) j2 = j1;
  const float m = static_cast<float>(std::max(std::abs(i2 - i1), std::abs(j2 - j1)));
  if (m > 0.5f) {
    // The longer axis moves by ±1 per step, and the other axis by its span over m. For (2,3) to
    // (6,5): m=4, di=1, dj=0.5 and n=5.
    di = static_cast<float>(sign(i2 - i1)) * static_cast<float>(std::abs(i2 - i1)) / m;
    dj = static_cast<float>(sign(j2 - j1)) * static_cast<float>(std::abs(j2 - j1)) / m;
  } else {
    di = dj = 0.0f;
  }
  // Adding 1.5 to the whole-number m gives m+1 after truncation.
  n = static_cast<int>(m + 1.5f);
}

void gridsteps_real(int i1, int j1, int i2, int j2, int& n, float& s1, float& s2, float t2, float t1) {
  const int m = std::max(std::abs(i2 - i1), std::abs(j2 - j1));
  if (m > 0) {
    // The per-step amounts are t1/m and t2/m. A zero span gives zero steps and n=1.
    s1 = t1 / static_cast<float>(m);
    s2 = t2 / static_cast<float>(m);
  } else {
    s1 = s2 = 0.0f;
  }
  n = m + 1;
}
