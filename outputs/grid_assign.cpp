#include "outputs/grid_assign.h"

#include <algorithm>
#include <climits>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/thread_pool.h"
#include "geometry/plane.h"
#include "geometry/grid_coverage.h"
#include "geometry/interpolate.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs/output_grid.h"
#include "platform/console.h"

namespace {

// The push-out factors, the single-precision constants widened to double.
constexpr double kPushCorner = static_cast<double>(1e-6f);
constexpr double kPushCentre = static_cast<double>(2e-6f);

// colFirst..colLast: the block of grid columns this walk fills (the whole grid on one thread).
struct Context {
  GridWork& grid;
  const OutputGrid& og;
  bool isVector;
  int colFirst = 1;
  int colLast = INT_MAX;
};

// One cell triangle (tx, ty: V1 V2 V3 V1 V2) with the values at V1..V3 into the value grid, and with the
// second component's values into the y grid.
void fillTriangle(Context& c, const double* tx, const double* ty, const float* tv, const float* tw) {
  static const int ringEnd[1] = {4};
  int jy1, jx1, jy2, jx2, count;
  grid_inside_polygon_8(c.grid.inside.data(), c.grid.cross.data(), nullptr, c.grid.value.data(), c.grid.nRows,
                        c.grid.nCols, c.og.spacingX, c.og.spacingY, 0, 0, false, true, false, false, 0.0f, false,
                        jy1, jx1, jy2, jx2, count, tx, ty, tv, 5, ringEnd, 1, c.colFirst, c.colLast);
  if (c.isVector)
    grid_inside_polygon_8(c.grid.inside.data(), c.grid.cross.data(), nullptr, c.grid.valueY.data(),
                          c.grid.nRows, c.grid.nCols, c.og.spacingX, c.og.spacingY, 0, 0, false, true, false,
                          false, 0.0f, false, jy1, jx1, jy2, jx2, count, tx, ty, tw, 5, ringEnd, 1, c.colFirst,
                          c.colLast);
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

// Cell triangle t (V1 V2 V3 V1 V2), pushed outwards: the triangle itself (t = 0), or of a quadrilateral
// (t = 0..3) the triangle of corners t+1, t+2 and the centre.
void triangleCorners(const CellCorners& cc, int t, double* tx, double* ty) {
  if (cc.n == 3) {
    for (int k = 1; k <= 3; ++k) {
      double mx = (cc.x[k + 1] + cc.x[k + 2]) * 0.5;
      double my = (cc.y[k + 1] + cc.y[k + 2]) * 0.5;
      tx[k - 1] = cc.x[k] - (mx - cc.x[k]) * kPushCorner;
      ty[k - 1] = cc.y[k] - (my - cc.y[k]) * kPushCorner;
    }
  } else {
    const double gx = (cc.x[1] + cc.x[2] + cc.x[3] + cc.x[4]) * 0.25;
    const double gy = (cc.y[1] + cc.y[2] + cc.y[3] + cc.y[4]) * 0.25;
    const int e = t + 1;
    double mx = (cc.x[e] + cc.x[e + 1]) * 0.5;
    double my = (cc.y[e] + cc.y[e + 1]) * 0.5;
    tx[0] = cc.x[e] - (cc.x[e + 2] - cc.x[e]) * kPushCorner;
    ty[0] = cc.y[e] - (cc.y[e + 2] - cc.y[e]) * kPushCorner;
    tx[1] = cc.x[e + 1] - (cc.x[e + 3] - cc.x[e + 1]) * kPushCorner;
    ty[1] = cc.y[e + 1] - (cc.y[e + 3] - cc.y[e + 1]) * kPushCorner;
    tx[2] = gx + (gx - mx) * kPushCentre;
    ty[2] = gy + (gy - my) * kPushCentre;
  }
  tx[3] = tx[0];
  tx[4] = tx[1];
  ty[3] = ty[0];
  ty[4] = ty[1];
}

// The values at V1..V3 of cell triangle t (see triangleCorners); a quadrilateral's centre takes the
// corner mean.
void triangleValues(const CellCorners& cc, int t, float* tv, float* tw) {
  if (cc.n == 3) {
    for (int k = 1; k <= 3; ++k) {
      tv[k - 1] = cc.v[k];
      tw[k - 1] = cc.w[k];
    }
    return;
  }
  const int e = t + 1;
  tv[0] = cc.v[e];
  tv[1] = cc.v[e + 1];
  tv[2] = (cc.v[1] + cc.v[2] + cc.v[3] + cc.v[4]) * 0.25f;
  tw[0] = cc.w[e];
  tw[1] = cc.w[e + 1];
  tw[2] = (cc.w[1] + cc.w[2] + cc.w[3] + cc.w[4]) * 0.25f;
}

int triangleCount(const CellCorners& cc) { return cc.n == 3 ? 1 : 4; }

void triangulatedCell(Context& c, const CellCorners& cc) {
  double tx[5], ty[5];
  float tv[3], tw[3];
  for (int t = 0; t < triangleCount(cc); ++t) {
    triangleCorners(cc, t, tx, ty);
    triangleValues(cc, t, tv, tw);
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

// -va: the sample points of a mixed-sign cell take the value of the nearest corner. The cell holds the
// sample points that its cell triangles cover, the very ones its interpolation would fill: the triangles
// are pushed out by a millionth, so a sample point on an edge or a node of the cell is held too, and a
// wet mesh has a value at every sample point with -va as without it. Calls take(c, k) for each such grid
// cell at array position c (once, in array order) with its nearest corner k; only columns colFirst to
// colLast are looked at. cross is the coverage routine's scratch; covered and found are work lists.
template <typename Take>
void nearestCorners(std::int8_t* cross, const GridWork& grid, const OutputGrid& og, const CellCorners& cc,
                    int colFirst, int colLast, std::vector<GridCoveredCell>& covered,
                    std::vector<GridCoveredCell>& found, Take&& take) {
  static const int ringEnd[1] = {4};
  double tx[5], ty[5];
  found.clear();
  for (int t = 0; t < triangleCount(cc); ++t) {
    triangleCorners(cc, t, tx, ty);
    gridCoveredCells8(cross, grid.nRows, grid.nCols, og.spacingX, og.spacingY, tx, ty, 5, ringEnd, 1, covered,
                      colFirst, colLast);
    found.insert(found.end(), covered.begin(), covered.end());
  }
  // A sample point on a line between two triangles of the cell is covered by both.
  std::sort(found.begin(), found.end(), [](const GridCoveredCell& a, const GridCoveredCell& b) { return a.c < b.c; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const GridCoveredCell& a, const GridCoveredCell& b) { return a.c == b.c; }),
              found.end());
  for (const GridCoveredCell& g : found) {
    const double px = g.j * og.spacingX, py = g.i * og.spacingY;
    float best = 99999.0f;
    int nearest = 0;
    for (int k = 1; k <= cc.n; ++k) {
      float d = DISTANCE_8(px, py, cc.x[k], cc.y[k]);
      if (d < best) {
        best = d;
        nearest = k;
      }
    }
    if (nearest > 0) take(g.c, nearest);
  }
}

// A grid cell the rule fills is covered like one a triangle fills, so that gridded layers write it too;
// a vector takes both components of the same corner.
void nearestCornerCell(Context& c, const CellCorners& cc, std::vector<GridCoveredCell>& covered,
                       std::vector<GridCoveredCell>& found) {
  nearestCorners(c.grid.cross.data(), c.grid, c.og, cc, c.colFirst, c.colLast, covered, found,
                 [&](std::size_t at, int k) {
    c.grid.value[at] = cc.v[k];
    c.grid.inside[at] = 1;
    if (c.isVector) c.grid.valueY[at] = cc.w[k];
  });
}

// The grid's columns split into blocks, one piece of pool work each, and for the cells of the chunk
// being walked the blocks each can touch: the span of its nodes' columns widened by two columns and a
// little more for the push-out of its triangles (a millionth of their size). The span only needs to be
// generous: a walk over a block still clamps every write to the block's columns.
struct ColumnBlocks {
  std::size_t count = 1;
  int nCols = 0;
  int chunkStart = 1;                               // cell number of entry 0 below
  std::vector<std::uint8_t> firstBlock, lastBlock;  // by cell of the chunk; empty for a single block

  int firstColumn(std::size_t b) const { return static_cast<int>(poolPartStart(nCols, count, b)) + 1; }
  int lastColumn(std::size_t b) const { return static_cast<int>(poolPartStart(nCols, count, b + 1)); }
  std::size_t blockOf(double column) const {
    if (!(column > 1.0)) return 0;
    if (column >= nCols) return count - 1;
    const int c = static_cast<int>(column);
    std::size_t b = std::min(count - 1, static_cast<std::size_t>(c - 1) * count / static_cast<std::size_t>(nCols));
    while (b + 1 < count && firstColumn(b + 1) <= c) ++b;
    while (b > 0 && firstColumn(b) > c) --b;
    return b;
  }
  bool reaches(int m, std::size_t b) const {
    if (count == 1) return true;
    const std::size_t k = static_cast<std::size_t>(m - chunkStart);
    return b >= firstBlock[k] && b <= lastBlock[k];
  }
};

// One block a thread, at most one a column, and no more than a byte can number.
std::size_t columnBlockCount(int nCols) {
  const int threads = poolThreads();
  if (threads <= 1 || nCols < 2) return 1;
  return std::min<std::size_t>({static_cast<std::size_t>(nCols), static_cast<std::size_t>(threads), 255});
}

// The columns a cell can touch, [lo, hi] as fractional column numbers: the span of its nodes widened
// by two columns and a little more for the push-out of its triangles. False when there is no span (no
// nodes, or coordinates that are not numbers).
bool cellColumnSpan(const Mesh& mesh, const OutputGrid& og, const MeshCell& cell, double& lo, double& hi) {
  const int n = std::clamp(cell.nNodes, 0, 9);
  if (n == 0) return false;
  double xmin = mesh.nodes[cell.node[1]].x, xmax = xmin;
  for (int k = 2; k <= n; ++k) {
    const double x = mesh.nodes[cell.node[k]].x;
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
  }
  const double pad = (xmax - xmin) * 1e-5;
  lo = (xmin - og.originX - pad) / og.spacingX - 2.0;
  hi = (xmax - og.originX + pad) / og.spacingX + 2.0;
  return lo == lo && hi == hi;
}

// The reach of cells [from, to) into cb, at once on the pool's threads.
void chunkReach(ColumnBlocks& cb, const Mesh& mesh, const OutputGrid& og, int from, int to) {
  cb.chunkStart = from;
  const std::size_t cells = static_cast<std::size_t>(to - from);
  const std::size_t pieces = std::min<std::size_t>(cells, static_cast<std::size_t>(poolThreads()) * 4);
  poolRunParts(cells, pieces, [&](std::size_t, std::size_t first, std::size_t last) {
    for (std::size_t e = first; e < last; ++e) {
      const MeshCell& cell = mesh.cells[static_cast<std::size_t>(from) + e];
      cb.firstBlock[e] = 0;
      cb.lastBlock[e] = static_cast<std::uint8_t>(cb.count - 1);
      double lo = 0.0, hi = 0.0;
      if (!cellColumnSpan(mesh, og, cell, lo, hi)) continue;  // all blocks
      cb.firstBlock[e] = static_cast<std::uint8_t>(cb.blockOf(lo));
      cb.lastBlock[e] = static_cast<std::uint8_t>(cb.blockOf(hi + 1.0));
    }
  });
}

// Runs fill(b, first, last, from, to, cb) for every block of columns b over cells [from, to), at once
// on the pool's threads. The cells are taken in chunks, each walked by every block in mesh order, so
// each grid cell gets its writes in the order of a single walk; the reach of one chunk is kept at a
// time, never a byte for every cell of the mesh.
int& forcedChunkCells() {
  static int n = 0;
  return n;
}

template <typename Fill>
void forColumnBlocks(const Mesh& mesh, const OutputGrid& og, int nCols, Fill&& fill) {
  const int kChunkCells = forcedChunkCells() > 0 ? forcedChunkCells() : 1 << 17;
  ColumnBlocks cb;
  cb.nCols = nCols;
  cb.count = columnBlockCount(nCols);
  if (cb.count <= 1) {
    fill(std::size_t{0}, 1, INT_MAX, 1, mesh.nCells + 1, cb);
    return;
  }
  const std::size_t room = static_cast<std::size_t>(std::min(mesh.nCells, kChunkCells));
  cb.firstBlock.resize(room);
  cb.lastBlock.resize(room);
  for (int from = 1; from <= mesh.nCells; from += kChunkCells) {
    const int to = from + std::min(kChunkCells, mesh.nCells + 1 - from);
    chunkReach(cb, mesh, og, from, to);
    poolRun(cb.count, [&](std::size_t b) { fill(b, cb.firstColumn(b), cb.lastColumn(b), from, to, cb); });
  }
}

// The progress line of a walk over the cells, printed whole (the walk itself may run on other threads).
void printProgress(int nCells) {
  for (int m = 10000; m <= nCells; m += 10000) consoleWrite(fmtI(m, 9));
}

// Stored-order node slots of the four sub-quadrilaterals of a 9-node cell.
constexpr int kNineSub[4][4] = {{1, 5, 9, 8}, {5, 2, 6, 9}, {9, 6, 3, 7}, {8, 9, 7, 4}};

void loadSubQuad(CellCorners& cc, const Mesh& mesh, const Dataset& dataset, const OutputGrid& og,
                 const MeshCell& cell, int q, bool isVector) {
  const int nodes[4] = {cell.node[kNineSub[q][0]], cell.node[kNineSub[q][1]], cell.node[kNineSub[q][2]],
                        cell.node[kNineSub[q][3]]};
  loadCorners(cc, mesh, dataset, og, nodes, 4, isVector);
}

}  // namespace

void gridAssignMeshCells(GridWork& grid, const Mesh& mesh, const Options& options, const Dataset& dataset,
                         const OutputGrid& outputGrid, bool isVector) {
  consoleWriteLine();
  consoleWriteLine("Processing " + AINTEGER(mesh.cellsDefined()) + " elements...");
  consoleWriteLine();
  consoleWrite("Element: ");

  printProgress(mesh.cellsDefined());
  forColumnBlocks(mesh, outputGrid, grid.nCols,
                  [&](std::size_t b, int first, int last, int from, int to, const ColumnBlocks& blocks) {
    Context c{grid, outputGrid, isVector, first, last};
    CellCorners cc;
    std::vector<GridCoveredCell> covered, found;
    for (int m = from; m < to; ++m) {
      if (!blocks.reaches(m, b)) continue;  // first: a byte, not the cell record
      const MeshCell& cell = mesh.cells[m];
      if (cell.removed || dataset.active[m] == 0) continue;
      if (cell.nNodes == 3 || cell.nNodes == 4) {
        loadCorners(cc, mesh, dataset, outputGrid, &cell.node[1], cell.nNodes, isVector);
        if (options.va && mixedSigns(cc)) {
          nearestCornerCell(c, cc, covered, found);
        } else {
          triangulatedCell(c, cc);
        }
      } else if (cell.nNodes == 9) {
        for (int q = 0; q < 4; ++q) {
          loadSubQuad(cc, mesh, dataset, outputGrid, cell, q, isVector);
          triangulatedCell(c, cc);
        }
      }
    }
  });
}

void gridAssignForceChunkCells(int n) { forcedChunkCells() = n > 0 ? n : 0; }

void GridAssignCache::clear() {
  keyed = false;
  Array<std::uint32_t>().swap(triFirst);
  Array<std::uint32_t>().swap(bounds);
  Array<std::uint32_t>().swap(cellIndex);
  Array<float>().swap(factor1);
  Array<float>().swap(factor2);
  std::vector<std::uint32_t>().swap(nearFirst);
  std::vector<std::uint32_t>().swap(nearEnd);
  std::vector<std::uint32_t>().swap(nearIndex);
  std::vector<std::uint8_t>().swap(nearCorner);
}

bool GridAssignCache::placedAs(const OutputGrid& og) const {
  return !keyed || (nRows == og.nRows && nCols == og.nCols && originX == og.originX && originY == og.originY &&
                    spacingX == og.spacingX && spacingY == og.spacingY);
}

std::uint64_t GridAssignCache::bytes() const {
  auto of = [](const auto& v) {
    return static_cast<std::uint64_t>(v.capacity()) * sizeof(typename std::decay_t<decltype(v)>::value_type);
  };
  return of(triFirst) + of(bounds) + of(cellIndex) + of(factor1) + of(factor2) + of(nearFirst) + of(nearEnd) +
         of(nearIndex) + of(nearCorner);
}

namespace {

// Positions stay below the marker of a cell not yet worked out.
constexpr std::size_t kMaxEntries = 0xFFFFFFF0u;

// Whether the kept arrays and more bytes beside them stay within the budget.
bool withinBudget(const GridAssignCache& k, std::uint64_t more) {
  const std::uint64_t held = k.bytes();
  return held <= k.byteBudget && more <= k.byteBudget - held;
}

void checkBudget(const GridAssignCache& k, std::uint64_t more) {
  if (!withinBudget(k, more)) throw std::bad_alloc();
}

// The elements a vector of that capacity and size allocates anew to hold wanted (0 when it has the room):
// at least twice its size, while the old elements are still held.
std::uint64_t growth(std::size_t capacity, std::size_t size, std::size_t wanted) {
  if (wanted <= capacity) return 0;
  return std::max<std::uint64_t>(wanted, 2 * static_cast<std::uint64_t>(size));
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

// Everything of the mesh that the geometry reads: node coordinates and cell node lists.
// Worked out in pieces at once on the pool's threads, the pieces' digests then mixed in order.
std::uint64_t meshDigest(const Mesh& mesh) {
  const std::size_t nodes = static_cast<std::size_t>(std::max(mesh.nNodes, 0));
  const std::size_t cells = static_cast<std::size_t>(std::max(mesh.nCells, 0));
  const std::size_t pieces = static_cast<std::size_t>(poolThreads()) * 4;
  std::vector<std::uint64_t> part(2 * pieces, 0x6A09E667F3BCC909ull);
  poolRun(2 * pieces, [&](std::size_t p) {
    std::uint64_t h = part[p];
    if (p < pieces) {
      const std::size_t end = poolPartStart(nodes, pieces, p + 1);
      for (std::size_t k = poolPartStart(nodes, pieces, p) + 1; k <= end; ++k) {
        h = mix(h, std::bit_cast<std::uint64_t>(mesh.nodes[k].x));
        h = mix(h, std::bit_cast<std::uint64_t>(mesh.nodes[k].y));
      }
    } else {
      const std::size_t end = poolPartStart(cells, pieces, p - pieces + 1);
      for (std::size_t m = poolPartStart(cells, pieces, p - pieces) + 1; m <= end; ++m) {
        const MeshCell& cell = mesh.cells[m];
        h = mix(h, static_cast<std::uint32_t>(cell.nNodes));
        const int n = std::clamp(cell.nNodes, 0, 9);
        for (int k = 1; k <= n; ++k) h = mix(h, static_cast<std::uint32_t>(cell.node[k]));
      }
    }
    part[p] = h;
  });
  std::uint64_t h = 0x6A09E667F3BCC909ull;
  for (std::uint64_t v : part) h = mix(h, v);
  return h;
}

void keyCache(GridAssignCache& k, const GridWork& grid, const Mesh& mesh, const OutputGrid& og) {
  const std::uint64_t digest = meshDigest(mesh);
  if (k.keyed && k.nRows == grid.nRows && k.nCols == grid.nCols && k.nNodes == mesh.nNodes &&
      k.nCells == mesh.nCells && k.originX == og.originX && k.originY == og.originY &&
      k.spacingX == og.spacingX && k.spacingY == og.spacingY && k.meshDigest == digest)
    return;
  k.clear();
  k.nRows = grid.nRows;
  k.nCols = grid.nCols;
  k.nNodes = mesh.nNodes;
  k.nCells = mesh.nCells;
  k.originX = og.originX;
  k.originY = og.originY;
  k.spacingX = og.spacingX;
  k.spacingY = og.spacingY;
  k.meshDigest = digest;
  checkBudget(k, (static_cast<std::uint64_t>(mesh.nCells) + 1) * sizeof(std::uint32_t));
  k.triFirst.assign(static_cast<std::size_t>(mesh.nCells) + 1, GridAssignCache::kNone);
  k.keyed = true;
  // Room reserved ahead, so that growing does not hold an old and a new copy at once; pages that stay
  // unused are never touched. Without the room (or the budget for it) the arrays simply grow as needed.
  std::size_t boundsNeeded = 0;
  for (int m = 1; m <= mesh.nCells; ++m) {
    const int n = mesh.cells[m].nNodes;
    boundsNeeded += n == 3 ? 2 : n == 4 ? 5 : n == 9 ? 17 : 0;
  }
  const std::size_t entriesLikely = 2 * static_cast<std::size_t>(grid.nRows) * static_cast<std::size_t>(grid.nCols);
  const std::size_t boundsRoom = std::min(boundsNeeded, kMaxEntries);
  const std::size_t entriesRoom = std::min(entriesLikely, kMaxEntries);
  if (!withinBudget(k, 4 * static_cast<std::uint64_t>(boundsRoom) + 12 * static_cast<std::uint64_t>(entriesRoom)))
    return;
  try {
    k.bounds.reserve(boundsRoom);
    k.cellIndex.reserve(entriesRoom);
    k.factor1.reserve(k.cellIndex.capacity());
    k.factor2.reserve(k.cellIndex.capacity());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

void checkRoom(std::size_t used, std::size_t more) {
  if (used + more > kMaxEntries) throw std::length_error("grid assignment cache");
}

// -va: the nearest corners of every covered sample point of a 3- or 4-node cell of mixed signs, the first
// time the cell is met so.
void prepareNearestCorners(GridAssignCache& k, GridWork& grid, const Mesh& mesh, const Dataset& dataset,
                           const OutputGrid& og, int m, CellCorners& cc, std::vector<GridCoveredCell>& covered,
                           std::vector<GridCoveredCell>& found) {
  const MeshCell& cell = mesh.cells[m];
  if ((cell.nNodes != 3 && cell.nNodes != 4) || k.nearFirst[m] != GridAssignCache::kNone) return;
  loadCorners(cc, mesh, dataset, og, &cell.node[1], cell.nNodes, false);
  if (!mixedSigns(cc)) return;
  k.nearFirst[m] = static_cast<std::uint32_t>(k.nearIndex.size());
  nearestCorners(grid.cross.data(), grid, og, cc, 1, INT_MAX, covered, found, [&](std::size_t at, int corner) {
    checkRoom(k.nearIndex.size(), 1);
    if (k.nearIndex.size() == k.nearIndex.capacity())
      checkBudget(k, growth(k.nearIndex.capacity(), k.nearIndex.size(), k.nearIndex.size() + 1) *
                         (sizeof(std::uint32_t) + sizeof(std::uint8_t)));
    k.nearIndex.push_back(static_cast<std::uint32_t>(at));
    k.nearCorner.push_back(static_cast<std::uint8_t>(corner));
  });
  k.nearEnd[m] = static_cast<std::uint32_t>(k.nearIndex.size());
}

// The values of corners 1..n (v[n+1] = v[1]), all that applying the kept geometry needs.
void loadValues(CellCorners& cc, const Dataset& dataset, const int* nodes, int n, bool isVector) {
  cc.n = n;
  for (int k = 1; k <= n; ++k) {
    const DatasetValue& value = dataset.values[nodes[k - 1]];
    cc.v[k] = value.x;
    cc.w[k] = isVector ? value.y : 0.0f;
  }
  cc.v[n + 1] = cc.v[1];
  cc.w[n + 1] = cc.w[1];
}

// Whether the triangles of cell m are still to be worked out for this step's grid: a wet, not removed
// cell met for the first time (under -va, a 3- or 4-node cell of mixed signs takes its nearest corners
// instead).
bool needsTriangles(const GridAssignCache& k, const Mesh& mesh, const Options& options, const Dataset& dataset,
                    int m) {
  const MeshCell& cell = mesh.cells[m];
  if (cell.removed || dataset.active[m] == 0 || k.triFirst[m] != GridAssignCache::kNone) return false;
  if (cell.nNodes == 9) return true;
  if (cell.nNodes != 3 && cell.nNodes != 4) return false;
  if (!options.va) return true;
  CellCorners cc;
  loadValues(cc, dataset, &cell.node[1], cell.nNodes, false);
  return !mixedSigns(cc);
}

// Calls triangle(tx, ty) for every cell triangle of cell m (3, 4 or 9 nodes), in the order of the walk.
template <typename Triangle>
void forCellTriangles(const Mesh& mesh, const Dataset& dataset, const OutputGrid& og, int m, Triangle&& triangle) {
  const MeshCell& cell = mesh.cells[m];
  CellCorners cc;
  double tx[5], ty[5];
  auto each = [&] {
    for (int t = 0; t < triangleCount(cc); ++t) {
      triangleCorners(cc, t, tx, ty);
      triangle(tx, ty);
    }
  };
  if (cell.nNodes == 9) {
    for (int q = 0; q < 4; ++q) {
      loadSubQuad(cc, mesh, dataset, og, cell, q, false);
      each();
    }
  } else {
    loadCorners(cc, mesh, dataset, og, &cell.node[1], cell.nNodes, false);
    each();
  }
}

// The triangles of every cell that needs them, worked out at once on the pool's threads. Each piece
// takes the cells whose span starts in its block of columns (so the crossing scratch of each piece is
// written in its own columns mostly); a first pass counts what each piece adds, a second writes it into
// its own stretch of the kept arrays. Cells are found through triFirst, so their stretches may lie in any
// order.
void buildNewTriangles(GridAssignCache& k, GridWork& grid, const Mesh& mesh, const Options& options,
                       const Dataset& dataset, const OutputGrid& og) {
  static const int ringEnd[1] = {4};
  ColumnBlocks cb;
  cb.nCols = grid.nCols;
  cb.count = columnBlockCount(grid.nCols);
  const std::size_t pieces = cb.count;
  const std::size_t gridCells = static_cast<std::size_t>(grid.nRows) * static_cast<std::size_t>(grid.nCols);
  // The crossing scratch: the grid's own for the first piece, one more for each other piece, never
  // zero-filled (the coverage routine clears the window it uses).
  const std::uint64_t extraCrossBytes = static_cast<std::uint64_t>(pieces - 1) * gridCells;
  checkBudget(k, extraCrossBytes);
  std::vector<std::unique_ptr<std::int8_t[]>> extraCross(pieces - 1);
  for (auto& c : extraCross) c.reset(new std::int8_t[gridCells]);
  auto crossOf = [&](std::size_t p) { return p == 0 ? grid.cross.data() : extraCross[p - 1].get(); };
  // The piece of every cell that needs its triangles (kNoPiece: none), a byte a cell while they are made.
  constexpr std::uint8_t kNoPiece = 0xFF;
  const std::size_t cells = static_cast<std::size_t>(mesh.nCells);
  std::vector<std::uint8_t> piece(cells);
  const std::size_t parts = std::min<std::size_t>(std::max<std::size_t>(cells, 1), pieces * 4);
  poolRunParts(cells, parts, [&](std::size_t, std::size_t first, std::size_t last) {
    for (std::size_t e = first; e < last; ++e) {
      const int m = static_cast<int>(e) + 1;
      double lo = 0.0, hi = 0.0;
      if (!needsTriangles(k, mesh, options, dataset, m))
        piece[e] = kNoPiece;
      else if (pieces == 1 || !cellColumnSpan(mesh, og, mesh.cells[m], lo, hi))
        piece[e] = 0;
      else
        piece[e] = static_cast<std::uint8_t>(cb.blockOf(lo));
    }
  });
  auto owns = [&](std::size_t p, int m) { return piece[static_cast<std::size_t>(m) - 1] == p; };
  auto cover = [&](std::size_t p, const double* tx, const double* ty, std::vector<GridCoveredCell>& covered) {
    gridCoveredCells8(crossOf(p), grid.nRows, grid.nCols, og.spacingX, og.spacingY, tx, ty, 5, ringEnd, 1, covered);
  };
  struct Count {
    std::size_t bounds = 0, entries = 0;
  };
  std::vector<Count> count(pieces);
  poolRun(pieces, [&](std::size_t p) {
    std::vector<GridCoveredCell> covered;
    Count c;
    for (int m = 1; m <= mesh.nCells; ++m) {
      if (!owns(p, m)) continue;
      ++c.bounds;
      forCellTriangles(mesh, dataset, og, m, [&](const double* tx, const double* ty) {
        cover(p, tx, ty, covered);
        c.entries += covered.size();
        ++c.bounds;
      });
    }
    count[p] = c;
  });
  std::vector<Count> start(pieces);
  Count total{k.bounds.size(), k.cellIndex.size()};
  for (std::size_t p = 0; p < pieces; ++p) {
    start[p] = total;
    checkRoom(total.bounds, count[p].bounds);
    checkRoom(total.entries, count[p].entries);
    total.bounds += count[p].bounds;
    total.entries += count[p].entries;
  }
  if (total.bounds == k.bounds.size()) return;
  checkBudget(k, extraCrossBytes +
                     growth(k.bounds.capacity(), k.bounds.size(), total.bounds) * sizeof(std::uint32_t) +
                     growth(k.cellIndex.capacity(), k.cellIndex.size(), total.entries) *
                         (sizeof(std::uint32_t) + 2 * sizeof(float)));
  // Every new entry is written below, by the piece whose stretch it is: none is written first (see
  // GridAssignCache::Allocator), so the pages are first touched at once on the pool's threads.
  k.bounds.resize(total.bounds);
  k.cellIndex.resize(total.entries);
  k.factor1.resize(total.entries);
  k.factor2.resize(total.entries);
  poolRun(pieces, [&](std::size_t p) {
    std::vector<GridCoveredCell> covered;
    std::size_t b = start[p].bounds, e = start[p].entries;
    for (int m = 1; m <= mesh.nCells; ++m) {
      if (!owns(p, m)) continue;
      k.triFirst[m] = static_cast<std::uint32_t>(b);
      k.bounds[b++] = static_cast<std::uint32_t>(e);
      forCellTriangles(mesh, dataset, og, m, [&](const double* tx, const double* ty) {
        cover(p, tx, ty, covered);
        for (const GridCoveredCell& g : covered) {
          float f1 = 0.0f, f2 = 0.0f;
          // The same sample point as the coverage routine interpolates at.
          if (!triangleFactors8(static_cast<double>(g.j) * og.spacingX, static_cast<double>(g.i) * og.spacingY, tx,
                                ty, f1, f2))
            f1 = f2 = std::numeric_limits<float>::quiet_NaN();  // never a finite value, as no value is found
          k.cellIndex[e] = static_cast<std::uint32_t>(g.c);
          k.factor1[e] = f1;
          k.factor2[e] = f2;
          ++e;
        }
        k.bounds[b++] = static_cast<std::uint32_t>(e);
      });
    }
  });
}

// The writes of fillTriangle for every triangle of a cell, from the kept coverage and factors.
// Only grid cells at array positions [lo, hi) are written (one block of columns).
void applyTriangles(GridWork& grid, const GridAssignCache& k, std::uint32_t first, const CellCorners& cc,
                    bool isVector, std::size_t lo, std::size_t hi) {
  float tv[3], tw[3];
  for (int t = 0; t < triangleCount(cc); ++t) {
    triangleValues(cc, t, tv, tw);
    const std::uint32_t end = k.bounds[first + t + 1];
    for (std::uint32_t p = k.bounds[first + t]; p < end; ++p) {
      const std::uint32_t c = k.cellIndex[p];
      if (c < lo || c >= hi) continue;
      grid.inside[c] = 1;
      float z = 0.0f;
      if (triangleValueFromFactors(tv, k.factor1[p], k.factor2[p], z)) grid.value[c] = z;
      if (isVector && triangleValueFromFactors(tw, k.factor1[p], k.factor2[p], z)) grid.valueY[c] = z;
    }
  }
}

}  // namespace

void gridAssignMeshCells(GridWork& grid, const Mesh& mesh, const Options& options, const Dataset& dataset,
                         const OutputGrid& outputGrid, bool isVector, GridAssignCache& cache) {
  const std::size_t gridCells = static_cast<std::size_t>(grid.nRows) * static_cast<std::size_t>(grid.nCols);
  if (gridCells >= kMaxEntries) {
    cache.clear();
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, isVector);
    return;
  }
  // First everything this step needs is worked out, so that running out of memory can still fall back
  // to the plain walk before any grid value is written.
  try {
    keyCache(cache, grid, mesh, outputGrid);
    if (options.va && cache.nearFirst.empty()) {
      cache.nearFirst.assign(static_cast<std::size_t>(mesh.nCells) + 1, GridAssignCache::kNone);
      cache.nearEnd.assign(static_cast<std::size_t>(mesh.nCells) + 1, GridAssignCache::kNone);
    }
    if (options.va) {
      CellCorners cc;
      std::vector<GridCoveredCell> covered, found;
      for (int m = 1; m <= mesh.nCells; ++m) {
        if (mesh.cells[m].removed || dataset.active[m] == 0) continue;
        prepareNearestCorners(cache, grid, mesh, dataset, outputGrid, m, cc, covered, found);
      }
    }
    buildNewTriangles(cache, grid, mesh, options, dataset, outputGrid);
  } catch (const std::bad_alloc&) {
    cache.clear();
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, isVector);
    return;
  } catch (const std::length_error&) {
    cache.clear();
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, isVector);
    return;
  }

  consoleWriteLine();
  consoleWriteLine("Processing " + AINTEGER(mesh.cellsDefined()) + " elements...");
  consoleWriteLine();
  consoleWrite("Element: ");
  printProgress(mesh.cellsDefined());

  const std::size_t rows = static_cast<std::size_t>(grid.nRows);
  forColumnBlocks(mesh, outputGrid, grid.nCols,
                  [&](std::size_t b, int firstCol, int lastCol, int from, int to, const ColumnBlocks& blocks) {
    const bool whole = blocks.count == 1;
    const std::size_t lo = whole ? 0 : static_cast<std::size_t>(firstCol - 1) * rows;
    const std::size_t hi = whole ? gridCells : static_cast<std::size_t>(lastCol) * rows;
    CellCorners cc;
    for (int m = from; m < to; ++m) {
      if (!blocks.reaches(m, b)) continue;  // first: a byte, not the cell record
      const MeshCell& cell = mesh.cells[m];
      if (cell.removed || dataset.active[m] == 0) continue;
      if (cell.nNodes != 3 && cell.nNodes != 4 && cell.nNodes != 9) continue;
      if (cell.nNodes == 3 || cell.nNodes == 4) {
        loadValues(cc, dataset, &cell.node[1], cell.nNodes, isVector);
        if (options.va && mixedSigns(cc)) {
          const std::uint32_t end = cache.nearEnd[m];
          for (std::uint32_t p = cache.nearFirst[m]; p < end; ++p) {
            const std::uint32_t c = cache.nearIndex[p];
            if (c < lo || c >= hi) continue;
            const int corner = cache.nearCorner[p];
            grid.value[c] = cc.v[corner];
            grid.inside[c] = 1;
            if (isVector) grid.valueY[c] = cc.w[corner];
          }
        } else {
          applyTriangles(grid, cache, cache.triFirst[m], cc, isVector, lo, hi);
        }
      } else {
        for (int q = 0; q < 4; ++q) {
          const int nodes[4] = {cell.node[kNineSub[q][0]], cell.node[kNineSub[q][1]], cell.node[kNineSub[q][2]],
                                cell.node[kNineSub[q][3]]};
          loadValues(cc, dataset, nodes, 4, isVector);
          applyTriangles(grid, cache, cache.triFirst[m] + 4 * static_cast<std::uint32_t>(q), cc, isVector, lo, hi);
        }
      }
    }
  });
}
