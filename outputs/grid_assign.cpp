#include "outputs/grid_assign.h"

#include <algorithm>
#include <cmath>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "geometry/plane.h"
#include "geometry/polygon.h"
#include "geometry/grid_coverage.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs/output_grid.h"
#include "platform/console.h"

namespace {

// The push-out factors, the single-precision constants widened to double.
constexpr double kPushCorner = static_cast<double>(1e-6f);
constexpr double kPushCentre = static_cast<double>(2e-6f);

struct Context {
  GridWork& grid;
  const OutputGrid& og;
  bool isVector;
};

// One cell triangle (tx, ty: V1 V2 V3 V1 V2) with the values at V1..V3 into the value grid, and with the
// second component's values into the y grid.
void fillTriangle(Context& c, const double* tx, const double* ty, const float* tv, const float* tw) {
  static const int ringEnd[1] = {4};
  int jy1, jx1, jy2, jx2, count;
  grid_inside_polygon_8(c.grid.inside.data(), c.grid.cross.data(), nullptr, c.grid.value.data(), c.grid.nRows,
                        c.grid.nCols, c.og.spacingX, c.og.spacingY, 0, 0, false, true, false, false, 0.0f, false,
                        jy1, jx1, jy2, jx2, count, tx, ty, tv, 5, ringEnd, 1);
  if (c.isVector)
    grid_inside_polygon_8(c.grid.inside.data(), c.grid.cross.data(), nullptr, c.grid.valueY.data(),
                          c.grid.nRows, c.grid.nCols, c.og.spacingX, c.og.spacingY, 0, 0, false, true, false,
                          false, 0.0f, false, jy1, jx1, jy2, jx2, count, tx, ty, tw, 5, ringEnd, 1);
}

// Corners 1..n of a cell relative to the origin with copies of corners 1..3 behind them (x[1..n+3]),
// values v[1..n+1] (w for the second component).
struct CellCorners {
  int n = 0;
  double x[8] = {};
  double y[8] = {};
  float v[6] = {};
  float w[6] = {};
};

void loadCorners(CellCorners& cc, const Mesh& mesh, const Dataset& dataset, const OutputGrid& og, const int* nodes,
                 int n, bool isVector) {
  cc.n = n;
  for (int k = 1; k <= n; ++k) {
    int node = nodes[k - 1];
    cc.x[k] = mesh.nodes[node].x - og.originX;
    cc.y[k] = mesh.nodes[node].y - og.originY;
    cc.v[k] = dataset.values[node].x;
    cc.w[k] = isVector ? dataset.values[node].y : 0.0f;
  }
  for (int k = 1; k <= 3; ++k) {
    cc.x[n + k] = cc.x[k];
    cc.y[n + k] = cc.y[k];
  }
  cc.v[n + 1] = cc.v[1];
  cc.w[n + 1] = cc.w[1];
}

void triangleCell(Context& c, const CellCorners& cc) {
  double tx[5], ty[5];
  float tv[3], tw[3];
  for (int k = 1; k <= 3; ++k) {
    double mx = (cc.x[k + 1] + cc.x[k + 2]) * 0.5;
    double my = (cc.y[k + 1] + cc.y[k + 2]) * 0.5;
    tx[k - 1] = cc.x[k] - (mx - cc.x[k]) * kPushCorner;
    ty[k - 1] = cc.y[k] - (my - cc.y[k]) * kPushCorner;
    tv[k - 1] = cc.v[k];
    tw[k - 1] = cc.w[k];
  }
  tx[3] = tx[0];
  tx[4] = tx[1];
  ty[3] = ty[0];
  ty[4] = ty[1];
  fillTriangle(c, tx, ty, tv, tw);
}

void quadCell(Context& c, const CellCorners& cc) {
  const double gx = (cc.x[1] + cc.x[2] + cc.x[3] + cc.x[4]) * 0.25;
  const double gy = (cc.y[1] + cc.y[2] + cc.y[3] + cc.y[4]) * 0.25;
  const float vc = (cc.v[1] + cc.v[2] + cc.v[3] + cc.v[4]) * 0.25f;
  const float wc = (cc.w[1] + cc.w[2] + cc.w[3] + cc.w[4]) * 0.25f;
  double tx[5], ty[5];
  float tv[3], tw[3];
  for (int e = 1; e <= 4; ++e) {
    double mx = (cc.x[e] + cc.x[e + 1]) * 0.5;
    double my = (cc.y[e] + cc.y[e + 1]) * 0.5;
    tx[0] = cc.x[e] - (cc.x[e + 2] - cc.x[e]) * kPushCorner;
    ty[0] = cc.y[e] - (cc.y[e + 2] - cc.y[e]) * kPushCorner;
    tx[1] = cc.x[e + 1] - (cc.x[e + 3] - cc.x[e + 1]) * kPushCorner;
    ty[1] = cc.y[e + 1] - (cc.y[e + 3] - cc.y[e + 1]) * kPushCorner;
    tx[2] = gx + (gx - mx) * kPushCentre;
    ty[2] = gy + (gy - my) * kPushCentre;
    tx[3] = tx[0];
    tx[4] = tx[1];
    ty[3] = ty[0];
    ty[4] = ty[1];
    tv[0] = cc.v[e];
    tv[1] = cc.v[e + 1];
    tv[2] = vc;
    tw[0] = cc.w[e];
    tw[1] = cc.w[e + 1];
    tw[2] = wc;
    fillTriangle(c, tx, ty, tv, tw);
  }
}

bool mixedSigns(const CellCorners& cc) {
  bool allNonNegative = true, allNegative = true;
  for (int k = 1; k <= cc.n; ++k) {
    if (cc.v[k] < 0.0f) allNonNegative = false;
    else allNegative = false;
  }
  return !allNonNegative && !allNegative;
}

// Clamps a window index formed in double precision to [lo, hi + 1] before it becomes an int, so that far
// away hidden nodes cannot overflow it.
int windowIndex(double v, int lo, int hi) {
  if (!(v >= lo)) return lo - 1;
  if (v > hi) return hi + 1;
  return static_cast<int>(v);
}

// -va: every covered sample point of a mixed-sign cell takes the value of the nearest corner. The window
// is clamped to the grid, so a cell at the grid's edge still assigns what lies on the grid.
void nearestCornerCell(Context& c, const CellCorners& cc) {
  double xmin = cc.x[1], xmax = cc.x[1], ymin = cc.y[1], ymax = cc.y[1];
  for (int k = 2; k <= cc.n; ++k) {
    xmin = std::min(xmin, cc.x[k]);
    xmax = std::max(xmax, cc.x[k]);
    ymin = std::min(ymin, cc.y[k]);
    ymax = std::max(ymax, cc.y[k]);
  }
  const double sx = c.og.spacingX, sy = c.og.spacingY;
  int j1 = std::max(1, windowIndex(std::trunc(xmin / sx), 1, c.grid.nCols));
  int j2 = std::min(c.grid.nCols, windowIndex(std::ceil(xmax / sx), 1, c.grid.nCols));
  int i1 = std::max(1, windowIndex(std::trunc(ymin / sy), 1, c.grid.nRows));
  int i2 = std::min(c.grid.nRows, windowIndex(std::ceil(ymax / sy), 1, c.grid.nRows));
  // The ray of the point test starts west of every corner.
  const double rayStart = std::min(0.0, xmin);
  const int ringEnd[1] = {cc.n + 1};
  for (int i = i1; i <= i2; ++i) {
    for (int j = j1; j <= j2; ++j) {
      double px = j * sx, py = i * sy;
      if (!INSIDE_POLYGON_8(px, py, cc.x + 1, cc.y + 1, cc.n + 2, rayStart, ringEnd, 1)) continue;
      float best = 99999.0f;
      int nearest = 0;
      for (int k = 1; k <= cc.n; ++k) {
        float d = DISTANCE_8(px, py, cc.x[k], cc.y[k]);
        if (d < best) {
          best = d;
          nearest = k;
        }
      }
      if (nearest > 0) c.grid.at(i, j) = cc.v[nearest];
    }
  }
}

}  // namespace

void gridAssignMeshCells(GridWork& grid, const Mesh& mesh, const Options& options, const Dataset& dataset,
                         const OutputGrid& outputGrid, bool isVector) {
  consoleWriteLine();
  consoleWriteLine("Processing " + AINTEGER(mesh.nCells) + " elements...");
  consoleWriteLine();
  consoleWrite("Element: ");

  Context c{grid, outputGrid, isVector};
  CellCorners cc;
  for (int m = 1; m <= mesh.nCells; ++m) {
    if (m % 10000 == 0) consoleWrite(fmtI(m, 9));
    const MeshCell& cell = mesh.cells[m];
    if (cell.removed || dataset.active[m] == 0) continue;
    if (cell.nNodes == 3 || cell.nNodes == 4) {
      loadCorners(cc, mesh, dataset, outputGrid, &cell.node[1], cell.nNodes, isVector);
      if (options.va && mixedSigns(cc)) {
        nearestCornerCell(c, cc);
      } else if (cell.nNodes == 3) {
        triangleCell(c, cc);
      } else {
        quadCell(c, cc);
      }
    } else if (cell.nNodes == 9) {
      static const int sub[4][4] = {{1, 5, 9, 8}, {5, 2, 6, 9}, {9, 6, 3, 7}, {8, 9, 7, 4}};
      for (const auto& q : sub) {
        const int nodes[4] = {cell.node[q[0]], cell.node[q[1]], cell.node[q[2]], cell.node[q[3]]};
        loadCorners(cc, mesh, dataset, outputGrid, nodes, 4, isVector);
        quadCell(c, cc);
      }
    }
  }
}
