// Mesh-to-grid interpolation factors (see grid_factors.h). The cells of each triangle are found with the
// crossing count and row walk of the grid coverage, shifted by half a cell so that sample points are
// cell centres.
#include "geometry/grid_factors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/format.h"
#include "foundation/units.h"
#include "geometry/grid_coverage.h"
#include "geometry/plane.h"
#include "platform/console.h"

namespace {

// The constants are float values widened to double, so the double arithmetic below uses their
// float-rounded amounts.
constexpr double kPush = static_cast<double>(1e-6f);
// A segment whose x extent is below this is treated as vertical, which avoids dividing by a
// near-zero run.
constexpr double kVertical = static_cast<double>(0.001f);
// Lengths below this give a fraction of 0.5 instead of a ratio to a near-zero length.
constexpr double kShort = static_cast<double>(kGeomTolerance);

// Holds the output arrays and the grid shape together, so that each cell write takes one argument
// for them.
struct Factors {
  int* elem;
  float* factor1;
  float* factor2;
  int ny, nx;
  double dx, dy;
};

// Writes the triangle number and the two fractions of cell (i, j); vx, vy are the moved and shifted
// vertices of the current triangle.
void gridInterpCell(const Factors& f, int e, const double* vx, const double* vy, int i, int j) {
  if (i > f.ny || j > f.nx) {
    consoleWriteLine();
    consoleWriteLine(std::string("Should not be here [nn>gin or mm>gim] - please contact ") + kSupportAddress + ".");
    EXITS();
  }
  // The vertices were shifted by half a cell, so (j*dx, i*dy) here is the centre of cell (i, j).
  const double xp = j * f.dx, yp = i * f.dy;
  const double x1 = vx[0], y1 = vy[0], x2 = vx[1], y2 = vy[1], x3 = vx[2], y3 = vy[2];
  const bool vertical12 = std::fabs(x2 - x1) < kVertical;
  const bool vertical3p = std::fabs(xp - x3) < kVertical;
  double xs, ys;
  // (xs, ys) is where line V1-V2 meets the line from V3 through the centre P. Each of the two
  // lines is taken as vertical when its run is below kVertical. If both are vertical, the two
  // lines are parallel and V1 is used.
  if (!vertical12 && !vertical3p) {
    const double m12 = (y2 - y1) / (x2 - x1);
    const double m3 = (yp - y3) / (xp - x3);
    // Equates y1 + m12(x-x1) with y3 + m3(x-x3). Equal slopes divide by zero here, which the
    // isfinite test below catches.
    xs = (m3 * x3 - y3 + y1 - m12 * x1) / (m3 - m12);
    ys = m3 * (xs - x3) + y3;
  } else if (!vertical12) {
    const double m12 = (y2 - y1) / (x2 - x1);
    xs = x3;
    ys = m12 * (xs - x1) + y1;
  } else if (!vertical3p) {
    const double m3 = (yp - y3) / (xp - x3);
    xs = x1;
    ys = m3 * (xs - x3) + y3;
  } else {
    xs = x1;
    ys = y1;
  }
  const std::size_t c = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(f.ny) + static_cast<std::size_t>(i - 1);
  f.elem[c] = e;
  if (!std::isfinite(xs) || !std::isfinite(ys)) {
    // The line from V3 through the centre runs parallel to V1-V2: the centre sits at V3.
    f.factor1[c] = 0.5f;
    f.factor2[c] = 0.0f;
    return;
  }
  // factor1 places S along V1-V2, and factor2 places P along V3-S. For V1(0,0), V2(2,0), V3(0,2)
  // and P(0.5,0.5): S=(2/3,0), factor1=1/3, and factor2=1.581/2.108=0.75.
  const double l12 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  const double d1 = std::sqrt((xs - x1) * (xs - x1) + (ys - y1) * (ys - y1));
  const double l3 = std::sqrt((xs - x3) * (xs - x3) + (ys - y3) * (ys - y3));
  const double d3 = std::sqrt((xp - x3) * (xp - x3) + (yp - y3) * (yp - y3));
  f.factor1[c] = l12 >= kShort ? static_cast<float>(d1 / l12) : 0.5f;
  f.factor2[c] = l3 >= kShort ? static_cast<float>(d3 / l3) : 0.5f;
}

}  // namespace

void gridInterpFactors(double x0, double y0, double dx, double dy, int* cross, int* elem, float* factor1,
                       float* factor2, int ny, int nx, const int* triangleNodes, int triangleCount,
                       const double* nodeX, const double* nodeY, int nodeCount) {
  consoleWriteLine();
  consoleWriteLine("Calculating grid interpolation factors...");
  consoleWrite("Element: ");
  // A non-positive dimension gives zero cells, so nothing is cleared.
  const std::size_t cells = ny > 0 && nx > 0 ? static_cast<std::size_t>(ny) * static_cast<std::size_t>(nx) : 0;
  std::fill(elem, elem + cells, 0);
  std::fill(factor1, factor1 + cells, 0.0f);
  std::fill(factor2, factor2 + cells, 0.0f);
  const Factors f{elem, factor1, factor2, ny, nx, dx, dy};
  const std::size_t rows = static_cast<std::size_t>(ny);
  auto at = [rows](int i, int j) { return static_cast<std::size_t>(j - 1) * rows + static_cast<std::size_t>(i - 1); };

  for (int e = 1; e <= triangleCount; ++e) {
    if (e % 10000 == 0) consoleWrite(fmtI(e, 9));
    const int* tn = triangleNodes + 3 * static_cast<std::size_t>(e - 1);
    double vx[5], vy[5];
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      // A triangle that names a node outside 1..nodeCount is skipped, and its cells keep the
      // values of earlier triangles.
      if (tn[k] < 1 || tn[k] > nodeCount) valid = false;
    }
    if (!valid) continue;
    double ox[3], oy[3];
    for (int k = 0; k < 3; ++k) {
      ox[k] = nodeX[tn[k]] - x0;
      oy[k] = nodeY[tn[k]] - y0;
    }
    // Each vertex moves away from the middle of its opposite edge by a millionth of the distance.
    for (int k = 0; k < 3; ++k) {
      const double mx = (ox[(k + 1) % 3] + ox[(k + 2) % 3]) * 0.5;
      const double my = (oy[(k + 1) % 3] + oy[(k + 2) % 3]) * 0.5;
      // Each vertex is pushed away from the middle of its opposite edge by kPush times that
      // distance. Adding half a cell maps cell centres (j-0.5)*dx onto the sample points j*dx.
      vx[k] = ox[k] - kPush * (mx - ox[k]) + dx / 2.0;
      vy[k] = oy[k] - kPush * (my - oy[k]) + dy / 2.0;
    }
    // Repeating V1 after V3 lets edge p run from vx[p] to vx[p+1] for p = 0..2.
    vx[3] = vx[0];
    vy[3] = vy[0];
    vx[4] = vx[1];
    vy[4] = vy[1];
    const double xmin = std::min({vx[0], vx[1], vx[2]}), xmax = std::max({vx[0], vx[1], vx[2]});
    const double ymin = std::min({vy[0], vy[1], vy[2]}), ymax = std::max({vy[0], vy[1], vy[2]});
    const int r1 = std::max(1, gridIndexOf(ymin / dy)), r2 = std::min(gridIndexOf(ymax / dy), ny);
    const int c1 = std::max(1, gridIndexOf(xmin / dx)), c2 = std::min(gridIndexOf(xmax / dx), nx);
    if (r1 > r2 || c1 > c2) continue;
    // cross is scratch for one triangle's window only, and it must be zero before counting.
    for (int j = c1; j <= c2; ++j)
      for (int i = r1; i <= r2; ++i) cross[at(i, j)] = 0;
    for (int p = 0; p < 3; ++p) {
      const double xa = vx[p], ya = vy[p], xb = vx[p + 1], yb = vy[p + 1];
      const int rowA = std::max(r1, std::min(gridIndexOf(ya / dy), r2 + 1));
      const int rowB = std::max(r1, std::min(gridIndexOf(yb / dy), r2 + 1));
      if (rowA == rowB) continue;
      const bool vertical = std::fabs(xa - xb) < kVertical;
      const double s = vertical ? 0.0 : (yb - ya) / (xb - xa);
      for (int i = std::min(rowA, rowB); i < std::max(rowA, rowB); ++i) {
        const double xc = vertical ? xa : (s * xa - ya + i * dy) / s;
        const int j = gridIndexOf(xc / dx);
        // Crossings east of the window cannot affect any cell in it. Crossings to the west are
        // counted in the first column, so the row walk starts in the right state.
        if (j > c2) continue;
        int& count = cross[at(i, j < c1 ? c1 : j)];
        // The count is incremented in unsigned arithmetic, so it wraps instead of overflowing.
        // Only its parity is read.
        count = static_cast<int>(static_cast<unsigned>(count) + 1u);
      }
    }
    for (int i = r1; i <= r2; ++i) {
      bool in = false;
      for (int j = c1; j <= c2; ++j) {
        // Cell j holds the crossings with x in ((j-1)dx, j*dx], so after the toggle the state
        // reflects every crossing left of the sample point.
        if (static_cast<unsigned>(cross[at(i, j)]) & 1u) in = !in;
        // A later triangle overwrites a centre that an earlier triangle also covered.
        if (in) gridInterpCell(f, e, vx, vy, i, j);
      }
    }
  }
  consoleWriteLine();
  consoleWriteLine("Finished calculating grid interpolation factors.");
}
