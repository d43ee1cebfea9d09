// Point sampling of node results on the mesh (see mesh_sampling.h).
//
// The cell work is shared by the Mesh-based samplers and the plain-array form through a small "source"
// that loads a cell's corners. Per point, a cell is handled only when the point lies in the cell's
// widened bounding box; the bucket grid lists for each bucket every cell whose box overlaps it, in
// increasing cell number, so a point's candidates include every cell whose box holds it, in the order
// the plain scan would meet them.
#include "geometry/mesh_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/options.h"
#include "geometry/interpolate.h"
#include "geometry/plane.h"
#include "geometry/points_inside.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "platform/console.h"

namespace {

constexpr int kIndexMinCells = 256;      // below this a plain scan is as quick as any index
constexpr int kMaxBucketsPerAxis = 8192;

struct Corner {
  double x = 0.0, y = 0.0;
  float s = 0.0f;                            // result value (or magnitude)
  float z = 0.0f, lb = 0.0f, bed = 0.0f, rb = 0.0f;
};

struct Outputs {
  const double* x;
  const double* y;
  float* v2d;
  float* v1d;
  float* bed2d;
  float* lb;
  float* bed;
  float* rb;
  int* cellOf;
  bool withLevels;
  bool closed = false;  // containment takes in each triangle's edges and corners (within the tolerance)
  int family = 0;       // cells looked at: 0 every cell, 2 only 4- and 9-node cells, 1 only triangles
  int* cell2d = nullptr;  // per point, the highest 4- or 9-node cell that gave it a value (or null)
  int* cell1d = nullptr;  // ... triangle
};

// The family a cell of n nodes writes to: 1 (the 1D outputs) for a triangle, else 2.
inline int familyOf(int n) { return n == 3 ? 1 : 2; }
inline bool inFamily(const Outputs& o, int n) { return o.family == 0 || o.family == familyOf(n); }

inline void raise(float& m, float z) {
  if (z > m) m = z;
}

// Bounding box of the corners, widened so that rounding in the containment test can never place a
// point outside it, nor a point within the tolerance of an edge.
void paddedBox(const Corner* c, int n, double b[4]) {
  double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int k = 1; k < n; ++k) {
    x0 = std::min(x0, c[k].x);
    x1 = std::max(x1, c[k].x);
    y0 = std::min(y0, c[k].y);
    y1 = std::max(y1, c[k].y);
  }
  const double scale = std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1))) +
                       (x1 - x0) + (y1 - y0);
  const double pad = scale * 1e-9 + static_cast<double>(kGeomTolerance);
  b[0] = x0 - pad;
  b[1] = x1 + pad;
  b[2] = y0 - pad;
  b[3] = y1 + pad;
}

inline bool boxHolds(const double b[4], double x, double y) {
  return x >= b[0] && x <= b[1] && y >= b[2] && y <= b[3];
}

bool inTriangle(double x, double y, const double* tx, const double* ty, bool closed) {
  static constexpr int kEnds[1] = {4};
  if (closed) {
    constexpr double kTol = static_cast<double>(kGeomTolerance);
    for (int k = 0; k < 3; ++k) {
      const int n = (k + 1) % 3;
      if (pointNearSegment8(x, y, tx[k], ty[k], tx[n], ty[n], kTol)) return true;
    }
  }
  const double rx[5] = {tx[0], tx[1], tx[2], tx[0], tx[1]};
  const double ry[5] = {ty[0], ty[1], ty[2], ty[0], ty[1]};
  int flag = 0;
  int count = 0;
  points_inside_polygon_8(&flag, &x, &y, 1, count, rx, ry, 5, kEnds, 1);
  return count > 0;
}

void sampleTriangle(const Corner& a, const Corner& b, const Corner& c, int cellNo, int i, Outputs& o) {
  const double x = o.x[i], y = o.y[i];
  const double tx[3] = {a.x, b.x, c.x};
  const double ty[3] = {a.y, b.y, c.y};
  if (!inTriangle(x, y, tx, ty, o.closed)) return;
  const float ts[3] = {a.s, b.s, c.s};
  float z = 0.0f;
  if (!INTERPOLATE_TRIANGLE_8(x, y, tx, ty, ts, z)) return;
  raise(o.v1d[i], z);
  o.cellOf[i] = cellNo;
  if (o.cell1d) o.cell1d[i] = cellNo;
  if (!o.withLevels) return;
  const float lb[3] = {a.lb, b.lb, c.lb};
  if (INTERPOLATE_TRIANGLE_8(x, y, tx, ty, lb, z)) raise(o.lb[i], z);
  const float bed[3] = {a.bed, b.bed, c.bed};
  if (INTERPOLATE_TRIANGLE_8(x, y, tx, ty, bed, z)) raise(o.bed[i], z);
  const float rb[3] = {a.rb, b.rb, c.rb};
  if (INTERPOLATE_TRIANGLE_8(x, y, tx, ty, rb, z)) raise(o.rb[i], z);
}

// Four triangles (Qk, Qk+1, M) around the corner mean M, each with the mean of the corner values.
void sampleQuad(const Corner& q1, const Corner& q2, const Corner& q3, const Corner& q4, bool dry, int cellNo,
                int i, Outputs& o) {
  const Corner* q[5] = {&q1, &q2, &q3, &q4, &q1};
  const double xm = 0.25 * (q1.x + q2.x + q3.x + q4.x);
  const double ym = 0.25 * (q1.y + q2.y + q3.y + q4.y);
  const float sm = dry ? kGeomNoValue : 0.25f * (q1.s + q2.s + q3.s + q4.s);
  const float zm = o.withLevels ? 0.25f * (q1.z + q2.z + q3.z + q4.z) : 0.0f;
  const double x = o.x[i], y = o.y[i];
  for (int k = 0; k < 4; ++k) {
    const double tx[3] = {q[k]->x, q[k + 1]->x, xm};
    const double ty[3] = {q[k]->y, q[k + 1]->y, ym};
    if (!inTriangle(x, y, tx, ty, o.closed)) continue;
    const float ts[3] = {q[k]->s, q[k + 1]->s, sm};
    float z = 0.0f;
    if (!INTERPOLATE_TRIANGLE_8(x, y, tx, ty, ts, z)) continue;
    raise(o.v2d[i], z);
    o.cellOf[i] = cellNo;
    if (o.cell2d) o.cell2d[i] = cellNo;
    if (!o.withLevels) continue;
    const float tz[3] = {q[k]->z, q[k + 1]->z, zm};
    if (INTERPOLATE_TRIANGLE_8(x, y, tx, ty, tz, z)) raise(o.bed2d[i], z);
  }
}

// Handles cell c for point i; corners as loaded by the source (n = 3, 4 or 9).
void sampleCell(const Corner* c, int n, const double box[4], bool dry, int cellNo, int i, Outputs& o) {
  if (!boxHolds(box, o.x[i], o.y[i])) return;
  if (n == 3) {
    sampleTriangle(c[0], c[1], c[2], cellNo, i, o);
  } else if (n == 4) {
    sampleQuad(c[0], c[1], c[2], c[3], dry, cellNo, i, o);
  } else {
    // Corners in slots 1-4, mid-sides 5-8, centre 9.
    sampleQuad(c[0], c[4], c[8], c[7], dry, cellNo, i, o);
    sampleQuad(c[4], c[1], c[5], c[8], dry, cellNo, i, o);
    sampleQuad(c[8], c[5], c[2], c[6], dry, cellNo, i, o);
    sampleQuad(c[7], c[8], c[6], c[3], dry, cellNo, i, o);
  }
}

// Cells of the Mesh record with a Dataset's node values.
struct MeshSource {
  const Mesh& mesh;
  const Dataset* dataset;  // null: coordinates only

  int count() const { return std::min<int>(mesh.nCells, static_cast<int>(mesh.cells.size()) - 1); }
  int shape(int c) const { return mesh.cells[c].nNodes; }
  bool removed(int c) const { return mesh.cells[c].removed; }
  bool wet(int c) const {
    return c >= static_cast<int>(dataset->active.size()) || dataset->active[c] != 0;
  }
  // Corners of cell c, or 0 when the cell has no usable shape or names a node that does not exist.
  int load(int c, Corner* out, bool dry, bool withLevels) const {
    const MeshCell& cell = mesh.cells[c];
    const int n = cell.nNodes;
    if (n != 3 && n != 4 && n != 9) return 0;
    const int nodeLimit = std::min<int>(mesh.nNodes, static_cast<int>(mesh.nodes.size()) - 1);
    const int valueLimit = dataset ? static_cast<int>(dataset->values.size()) - 1 : nodeLimit;
    for (int k = 0; k < n; ++k) {
      const int id = cell.node[k + 1];
      if (id < 1 || id > nodeLimit || id > valueLimit) return 0;
      const MeshNode& node = mesh.nodes[id];
      Corner& q = out[k];
      q.x = node.x;
      q.y = node.y;
      if (!dataset) continue;
      if (dry) {
        q.s = kGeomNoValue;
      } else {
        const DatasetValue& v = dataset->values[id];
        q.s = dataset->isVector ? VECTOR_MAGNITUDE(v.x, v.y) : v.x;
      }
      if (withLevels) {
        q.z = node.z;
        q.lb = node.leftBank1d;
        q.bed = node.bed1d;
        q.rb = node.rightBank1d;
      }
    }
    return n;
  }
};

// Cells given as plain arrays indexed by cell and node number.
struct ArraySource {
  const int* corner[4];
  const std::int8_t* active;
  const std::int8_t* removedFlag;
  int nCells;
  const double* nodeX;
  const double* nodeY;
  const float* nodeZ;
  const float* lb;
  const float* bed;
  const float* rb;
  const float* valueX;
  const float* valueY;
  int nNodes;
  bool isVector;

  int count() const { return nCells; }
  int shape(int c) const { return corner[3][c] > 0 ? 4 : 3; }
  bool removed(int c) const { return removedFlag[c] != 0; }
  bool wet(int c) const { return active[c] != 0; }
  int load(int c, Corner* out, bool /*dry*/, bool withLevels) const {
    const int n = corner[3][c] > 0 ? 4 : 3;
    for (int k = 0; k < n; ++k) {
      const int id = corner[k][c];
      if (id < 1 || id > nNodes) return 0;
      Corner& q = out[k];
      q.x = nodeX[id];
      q.y = nodeY[id];
      q.s = isVector ? VECTOR_MAGNITUDE(valueX[id], valueY[id]) : valueX[id];
      if (withLevels) {
        q.z = nodeZ[id];
        q.lb = lb[id];
        q.bed = bed[id];
        q.rb = rb[id];
      }
    }
    return n;
  }
};

void startOutputs(Outputs& o, int nPoints) {
  for (int i = 0; i < nPoints; ++i) {
    o.v2d[i] = o.v1d[i] = o.bed2d[i] = o.lb[i] = o.bed[i] = o.rb[i] = kGeomNoValue;
    o.cellOf[i] = 0;
  }
}

// The cells of each family that the first look found, which the second look needs (sampleOnEdges).
struct FamilyCells {
  std::vector<int> cells;
  FamilyCells(Outputs& o, int nPoints) : cells(2 * static_cast<std::size_t>(nPoints), 0) {
    o.cell2d = cells.data();
    o.cell1d = cells.data() + nPoints;
  }
};

// The half-open containment gives a point on an edge to one cell only, and a point on a stretch of the
// mesh's boundary that faces west or south to none. So a point on an edge or corner where a triangle meets
// a 4-node cell would get the outputs of one family only, and a point whose one cell is dry (or that has
// none) no value although it lies on a cell that has one. Each family that the first look left without a
// value is looked at once more for the point, in that family's cells only, with every triangle's edges and
// corners included: what that finds replaces the family's outputs when it holds a value, or when the first
// look found no cell of the family. A family that has a value keeps it. scanOne(e) samples the one point
// of e in the cells of e.family.
template <typename ScanOne>
void sampleOnEdges(Outputs& o, int nPoints, ScanOne&& scanOne) {
  for (int i = 0; i < nPoints; ++i) {
    for (int family : {2, 1}) {
      const bool quads = family == 2;
      if ((quads ? o.v2d[i] : o.v1d[i]) > kGeomNoValue) continue;
      float v2d = 0, v1d = 0, bed2d = 0, lb = 0, bed = 0, rb = 0;
      int cellOf = 0;
      Outputs e{o.x + i, o.y + i, &v2d, &v1d, &bed2d, &lb, &bed, &rb, &cellOf, o.withLevels, true, family};
      startOutputs(e, 1);
      scanOne(e);
      int& familyCell = quads ? o.cell2d[i] : o.cell1d[i];
      if (!((quads ? v2d : v1d) > kGeomNoValue) && !(familyCell == 0 && cellOf != 0)) continue;
      if (quads) {
        o.v2d[i] = v2d;
        o.bed2d[i] = bed2d;
      } else {
        o.v1d[i] = v1d;
        o.lb[i] = lb;
        o.bed[i] = bed;
        o.rb[i] = rb;
      }
      familyCell = cellOf;
      o.cellOf[i] = std::max(o.cell2d[i], o.cell1d[i]);
    }
  }
}

// Visits every cell in increasing number and, per cell, every point. wetOnly: dry cells are skipped;
// otherwise they are handled with no-value results.
template <typename Source>
void plainScan(const Source& src, Outputs& o, int nPoints, bool wetOnly) {
  Corner corners[9];
  double box[4];
  const int cells = src.count();
  for (int c = 1; c <= cells; ++c) {
    if (!inFamily(o, src.shape(c)) || src.removed(c)) continue;
    const bool dry = !src.wet(c);
    if (dry && wetOnly) continue;
    const int n = src.load(c, corners, dry, o.withLevels);
    if (n == 0) continue;
    paddedBox(corners, n, box);
    for (int i = 0; i < nPoints; ++i) sampleCell(corners, n, box, dry, c, i, o);
  }
}

// ---- Bucket grid over the mesh cells -----------------------------------------------------------------

struct BucketGrid {
  const Mesh* mesh = nullptr;
  std::uint64_t fingerprint = 0;
  double x0 = 0.0, y0 = 0.0, bw = 0.0, bh = 0.0;
  int nbx = 0, nby = 0;
  std::vector<std::size_t> start;  // bucket b lists cells[start[b] .. start[b+1]-1]
  std::vector<int> cells;

  static int axisBucket(double v, double origin, double width, int count) {
    if (!(width > 0.0)) return 0;
    const double q = (v - origin) / width;
    if (!(q >= 0.0)) return 0;
    if (q >= static_cast<double>(count)) return count - 1;
    return std::min(static_cast<int>(q), count - 1);
  }
  int bx(double x) const { return axisBucket(x, x0, bw, nbx); }
  int by(double y) const { return axisBucket(y, y0, bh, nby); }
};

struct SamplerState {
  bool useIndex = true;
  BucketGrid grid;
};

SamplerState& samplerState() {
  static SamplerState s;
  return s;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
std::uint64_t bitsOf(double d) {
  std::uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Identity of a mesh for the kept grid: its sizes and storage, and the shape and coordinates of up to 64
// cells spread over it (all of them for a small mesh).
std::uint64_t meshFingerprint(const Mesh& mesh) {
  std::uint64_t h = 0;
  h = mix(h, reinterpret_cast<std::uintptr_t>(&mesh));
  h = mix(h, reinterpret_cast<std::uintptr_t>(mesh.cells.data()));
  h = mix(h, reinterpret_cast<std::uintptr_t>(mesh.nodes.data()));
  h = mix(h, static_cast<std::uint64_t>(mesh.nCells));
  h = mix(h, static_cast<std::uint64_t>(mesh.nNodes));
  h = mix(h, mesh.cells.size());
  h = mix(h, mesh.nodes.size());
  const int cells = std::min<int>(mesh.nCells, static_cast<int>(mesh.cells.size()) - 1);
  if (cells < 1) return h;
  const int samples = std::min(cells, 64);
  for (int k = 0; k < samples; ++k) {
    const int c = samples == 1 ? 1 : 1 + static_cast<int>(static_cast<long long>(k) * (cells - 1) / (samples - 1));
    const MeshCell& cell = mesh.cells[c];
    h = mix(h, static_cast<std::uint64_t>(cell.nNodes));
    for (int s = 1; s <= 9; ++s) {
      const int id = cell.node[s];
      h = mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)));
      if (id >= 1 && id < static_cast<int>(mesh.nodes.size())) {
        h = mix(h, bitsOf(mesh.nodes[id].x));
        h = mix(h, bitsOf(mesh.nodes[id].y));
      }
    }
  }
  return h;
}

void buildGrid(BucketGrid& g, const Mesh& mesh, std::uint64_t fingerprint) {
  g = BucketGrid{};
  const MeshSource src{mesh, nullptr};
  const int cells = src.count();
  Corner corners[9];
  double box[4];
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int valid = 0;
  for (int c = 1; c <= cells; ++c) {
    const int n = src.load(c, corners, false, false);
    if (n == 0) continue;
    paddedBox(corners, n, box);
    if (valid == 0) {
      x0 = box[0]; x1 = box[1]; y0 = box[2]; y1 = box[3];
    } else {
      x0 = std::min(x0, box[0]); x1 = std::max(x1, box[1]);
      y0 = std::min(y0, box[2]); y1 = std::max(y1, box[3]);
    }
    ++valid;
  }
  const double w = x1 - x0, h = y1 - y0;
  int nbx = 1, nby = 1;
  if (valid > 0 && w > 0.0 && h > 0.0) {
    nbx = static_cast<int>(std::lround(std::sqrt(static_cast<double>(valid) * w / h)));
    nbx = std::clamp(nbx, 1, kMaxBucketsPerAxis);
    nby = std::clamp(static_cast<int>(valid / nbx), 1, kMaxBucketsPerAxis);
  } else if (valid > 0 && w > 0.0) {
    nbx = std::clamp(valid, 1, kMaxBucketsPerAxis);
  } else if (valid > 0 && h > 0.0) {
    nby = std::clamp(valid, 1, kMaxBucketsPerAxis);
  }
  g.mesh = &mesh;
  g.fingerprint = fingerprint;
  g.x0 = x0;
  g.y0 = y0;
  g.nbx = nbx;
  g.nby = nby;
  g.bw = w > 0.0 ? w / nbx : 0.0;
  g.bh = h > 0.0 ? h / nby : 0.0;
  const std::size_t buckets = static_cast<std::size_t>(nbx) * static_cast<std::size_t>(nby);
  g.start.assign(buckets + 1, 0);
  // Two passes: count the entries of each bucket, then fill them in increasing cell number.
  for (int pass = 0; pass < 2; ++pass) {
    for (int c = 1; c <= cells; ++c) {
      const int n = src.load(c, corners, false, false);
      if (n == 0) continue;
      paddedBox(corners, n, box);
      const int bx0 = g.bx(box[0]), bx1 = g.bx(box[1]), by0 = g.by(box[2]), by1 = g.by(box[3]);
      for (int j = by0; j <= by1; ++j)
        for (int i = bx0; i <= bx1; ++i) {
          const std::size_t b = static_cast<std::size_t>(j) * static_cast<std::size_t>(nbx) + i;
          if (pass == 0)
            ++g.start[b + 1];
          else
            g.cells[g.start[b]++] = c;
        }
    }
    if (pass == 0) {
      for (std::size_t b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
      g.cells.assign(g.start[buckets], 0);
    } else {
      // The fill advanced every start to its bucket's end: shift back.
      for (std::size_t b = buckets; b > 0; --b) g.start[b] = g.start[b - 1];
      g.start[0] = 0;
    }
  }
}

const BucketGrid& gridFor(const Mesh& mesh) {
  BucketGrid& g = samplerState().grid;
  const std::uint64_t fp = meshFingerprint(mesh);
  if (g.mesh != &mesh || g.fingerprint != fp) buildGrid(g, mesh, fp);
  return g;
}

// Per point, the cells of its bucket in increasing number: the same cells, in the same order, whose
// boxes hold the point as the plain scan meets them.
void indexedScan(const MeshSource& src, const BucketGrid& g, Outputs& o, int nPoints, bool wetOnly) {
  Corner corners[9];
  double box[4];
  for (int i = 0; i < nPoints; ++i) {
    const std::size_t b =
        static_cast<std::size_t>(g.by(o.y[i])) * static_cast<std::size_t>(g.nbx) + g.bx(o.x[i]);
    for (std::size_t e = g.start[b]; e < g.start[b + 1]; ++e) {
      const int c = g.cells[e];
      if (!inFamily(o, src.shape(c)) || src.removed(c)) continue;
      const bool dry = !src.wet(c);
      if (dry && wetOnly) continue;
      const int n = src.load(c, corners, dry, o.withLevels);
      if (n == 0) continue;
      paddedBox(corners, n, box);
      sampleCell(corners, n, box, dry, c, i, o);
    }
  }
}

void sampleMesh(Outputs& o, const Dataset& dataset, const Mesh& mesh, int nPoints, bool wetOnly) {
  if (nPoints <= 0) return;
  startOutputs(o, nPoints);
  FamilyCells families(o, nPoints);
  const MeshSource src{mesh, &dataset};
  if (samplerState().useIndex && src.count() >= kIndexMinCells) {
    const BucketGrid& grid = gridFor(mesh);
    indexedScan(src, grid, o, nPoints, wetOnly);
    sampleOnEdges(o, nPoints, [&](Outputs& e) { indexedScan(src, grid, e, 1, wetOnly); });
  } else {
    plainScan(src, o, nPoints, wetOnly);
    sampleOnEdges(o, nPoints, [&](Outputs& e) { plainScan(src, e, 1, wetOnly); });
  }
}

}  // namespace

void cpInterpolate(const double* x, const double* y, float* value2d, float* value1d, float* bed2d,
                   float* leftBank1dLevel, float* bed1dLevel, float* rightBank1dLevel, int* cellOf,
                   const Dataset& dataset, const Options& /*options*/, const Mesh& mesh, int nPoints,
                   bool withLevels) {
  Outputs o{x, y, value2d, value1d, bed2d, leftBank1dLevel, bed1dLevel, rightBank1dLevel, cellOf, withLevels};
  sampleMesh(o, dataset, mesh, nPoints, true);
}

void lpInterpolate(const double* x, const double* y, float* value2d, float* value1d, float* bed2d,
                   float* leftBank1dLevel, float* bed1dLevel, float* rightBank1dLevel, int* cellOf,
                   const Dataset& dataset, const Options& /*options*/, const Mesh& mesh, int nPoints,
                   bool withLevels) {
  Outputs o{x, y, value2d, value1d, bed2d, leftBank1dLevel, bed1dLevel, rightBank1dLevel, cellOf, withLevels};
  sampleMesh(o, dataset, mesh, nPoints, false);
  for (int i = 0; i < nPoints; ++i)
    if (cellOf[i] == 0) consoleWriteLine("ERROR - Long Profile line object extends outside mesh.");
}

bool meshHoldsPoint(double x, double y, const Dataset& dataset, const Mesh& mesh) {
  float v[6];
  int cell = 0;
  Outputs o{&x, &y, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &cell, false};
  sampleMesh(o, dataset, mesh, 1, false);
  return cell != 0;
}

void cpInterpolateMif(const double* x, const double* y, float* value2d, float* value1d, float* bed2d,
                      float* leftBank1dLevel, float* bed1dLevel, float* rightBank1dLevel, int* cell, int nPoints,
                      bool withLevels, const int* corner1, const int* corner2, const int* corner3,
                      const int* corner4, const std::int8_t* cellActive, const std::int8_t* /*cellClass*/,
                      const std::int8_t* cellRemoved, int nCells, const double* nodeX, const double* nodeY,
                      const float* nodeZ, const float* nodeLeftBank1d, const float* nodeBed1d,
                      const float* nodeRightBank1d, const float* valueX, const float* valueY, int nNodes,
                      bool isVector) {
  if (nPoints <= 0) return;
  Outputs o{x, y, value2d, value1d, bed2d, leftBank1dLevel, bed1dLevel, rightBank1dLevel, cell, withLevels};
  startOutputs(o, nPoints);
  FamilyCells families(o, nPoints);
  const ArraySource src{{corner1, corner2, corner3, corner4}, cellActive, cellRemoved, nCells, nodeX, nodeY,
                        nodeZ, nodeLeftBank1d, nodeBed1d, nodeRightBank1d, valueX, valueY, nNodes, isVector};
  plainScan(src, o, nPoints, true);
  sampleOnEdges(o, nPoints, [&](Outputs& e) { plainScan(src, e, 1, true); });
}

void meshSamplerReset() { samplerState().grid = BucketGrid{}; }

void meshSamplerUseIndex(bool on) { samplerState().useIndex = on; }
