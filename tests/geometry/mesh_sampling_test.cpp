// Calibration-point and long-profile sampling: cell kinds, wet/dry/removed rules, maxima and cellOf,
// levels, messages, and the bucket grid against the plain scan on random meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "driver/options.h"
#include "geometry/mesh_sampling.h"
#include "geometry/plane.h"
#include "geometry/points_inside.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"

namespace {

struct Model {
  Mesh mesh;
  Dataset data;
  Options options;

  Model() {
    mesh.nodes.resize(1);
    mesh.cells.resize(1);
    data.values.resize(1);
    data.active.resize(1);
  }
  int node(double x, double y, float value, float z = 0, float vy = 0) {
    MeshNode n;
    n.x = x;
    n.y = y;
    n.z = z;
    n.leftBank1d = z + 1;
    n.bed1d = z + 2;
    n.rightBank1d = z + 3;
    mesh.nodes.push_back(n);
    DatasetValue v;
    v.x = value;
    v.y = vy;
    data.values.push_back(v);
    mesh.nNodes = data.nValues = static_cast<int>(mesh.nodes.size()) - 1;
    return mesh.nNodes;
  }
  int cell(std::initializer_list<int> ids, bool wet = true, bool removed = false) {
    MeshCell c;
    c.nNodes = static_cast<int>(ids.size());
    int k = 1;
    for (int id : ids) c.node[k++] = id;
    c.removed = removed;
    mesh.cells.push_back(c);
    data.active.push_back(wet ? 1 : 0);
    mesh.nCells = data.nCells = static_cast<int>(mesh.cells.size()) - 1;
    return mesh.nCells;
  }
};

struct Samples {
  std::vector<double> x, y;
  std::vector<float> v2d, v1d, bed2d, lb, bed, rb;
  std::vector<int> cellOf;
  explicit Samples(std::vector<std::pair<double, double>> pts) {
    for (auto& p : pts) { x.push_back(p.first); y.push_back(p.second); }
    const std::size_t n = pts.size();
    v2d.assign(n, 7); v1d.assign(n, 7); bed2d.assign(n, 7); lb.assign(n, 7); bed.assign(n, 7); rb.assign(n, 7);
    cellOf.assign(n, 7);
  }
  int n() const { return static_cast<int>(x.size()); }
  void cp(const Model& m, bool levels = false) {
    cpInterpolate(x.data(), y.data(), v2d.data(), v1d.data(), bed2d.data(), lb.data(), bed.data(), rb.data(),
                  cellOf.data(), m.data, m.options, m.mesh, n(), levels);
  }
  void lp(const Model& m, bool levels = true) {
    lpInterpolate(x.data(), y.data(), v2d.data(), v1d.data(), bed2d.data(), lb.data(), bed.data(), rb.data(),
                  cellOf.data(), m.data, m.options, m.mesh, n(), levels);
  }
};

constexpr float kNo = kGeomNoValue;

}  // namespace

TEST(MeshSampling, TriangleAndQuadCellsGiveTheirOwnOutputs) {
  Model m;
  // Unit-square quad with values 0 0 0 4, and a triangle overlapping its upper half.
  const int a = m.node(0, 0, 0, 10), b = m.node(1, 0, 0, 10), c = m.node(1, 1, 0, 10), d = m.node(0, 1, 4, 14);
  m.cell({a, b, c, d});
  const int e = m.node(0, 0.5, 1, 20), f = m.node(2, 0.5, 1, 20), g = m.node(0, 3, 1, 20);
  m.cell({e, f, g});
  Samples s({{0.25, 0.75}, {0.5, 0.6}, {0.7, 0.2}, {5, 5}});
  s.cp(m, true);
  EXPECT_FLOAT_EQ(s.v2d[0], 2.5f);  // halfway between the centre (mean 1) and corner 4 (value 4)
  EXPECT_FLOAT_EQ(s.v1d[0], 1.0f);
  EXPECT_FLOAT_EQ(s.bed2d[0], 12.5f);
  EXPECT_FLOAT_EQ(s.lb[0], 21.0f);
  EXPECT_FLOAT_EQ(s.bed[0], 22.0f);
  EXPECT_FLOAT_EQ(s.rb[0], 23.0f);
  EXPECT_EQ(s.cellOf[0], 2);
  EXPECT_FLOAT_EQ(s.v2d[1], 1.2f);  // in the triangle Q3 Q4 M, M carrying the corner mean 1
  EXPECT_EQ(s.v1d[2], kNo);          // below the triangle
  EXPECT_EQ(s.cellOf[2], 1);
  EXPECT_EQ(s.v2d[3], kNo);
  EXPECT_EQ(s.cellOf[3], 0);
  for (float* out : {s.v1d.data(), s.bed2d.data(), s.lb.data(), s.bed.data(), s.rb.data()}) EXPECT_EQ(out[3], kNo);
  // Without levels the level outputs stay at no value.
  Samples t({{0.25, 0.75}});
  t.cp(m, false);
  EXPECT_FLOAT_EQ(t.v2d[0], 2.5f);
  for (float v : {t.bed2d[0], t.lb[0], t.bed[0], t.rb[0]}) EXPECT_EQ(v, kNo);
}

TEST(MeshSampling, SharedEdgeTakesTheLargerValueAndTheHigherCell) {
  Model m;
  // Two triangles over the same ground (as overlapping cells can be), constant values 3 and 5.
  const int a = m.node(0, 0, 3), b = m.node(2, 0, 3), c = m.node(2, 2, 3);
  m.cell({a, b, c});
  const int a2 = m.node(0, 0, 5), b2 = m.node(2, 0, 5), c2 = m.node(2, 2, 5);
  m.cell({a2, b2, c2});
  Samples s({{1.5, 0.5}});
  s.cp(m);
  ASSERT_EQ(s.cellOf[0], 2);
  EXPECT_FLOAT_EQ(s.v1d[0], 5.0f);
  // The maximum is kept whatever the order, and cellOf still names the higher cell.
  for (int k : {a2, b2, c2}) m.data.values[k].x = -3;
  s.cp(m);
  EXPECT_FLOAT_EQ(s.v1d[0], 3.0f);
  EXPECT_EQ(s.cellOf[0], 2);
  // On an edge shared by neighbours the half-open rule gives the point to one of them only: the
  // diagonal belongs to the triangle on its right.
  const int d = m.node(0, 2, 9);
  m.cell({a, c, d});
  Samples e({{1, 1}});
  e.cp(m);
  EXPECT_EQ(e.cellOf[0], 3);
}

TEST(MeshSampling, DryAndRemovedCells) {
  Model m;
  const int a = m.node(0, 0, 5, 1), b = m.node(1, 0, 5, 1), c = m.node(1, 1, 5, 1), d = m.node(0, 1, 5, 1);
  m.cell({a, b, c, d}, false);               // dry quad
  const int e = m.node(5, 0, 2, 3), f = m.node(6, 0, 2, 3), g = m.node(5, 1, 2, 3);
  m.cell({e, f, g}, false);                  // dry triangle
  m.cell({e, f, g}, true, true);             // removed wet triangle on top of it
  Samples cp({{0.3, 0.6}, {0.7, 0.2}, {5.2, 0.2}});
  cp.cp(m, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cp.cellOf[i], 0);
    for (float v : {cp.v2d[i], cp.v1d[i], cp.bed2d[i], cp.lb[i], cp.bed[i], cp.rb[i]}) EXPECT_EQ(v, kNo);
  }
  ConsoleCapture cap;
  Samples lp({{0.3, 0.6}, {0.7, 0.2}, {5.2, 0.2}});
  lp.lp(m);
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(lp.cellOf[0], 1);
  EXPECT_EQ(lp.cellOf[1], 1);
  EXPECT_EQ(lp.cellOf[2], 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lp.v2d[i], kNo);
    EXPECT_EQ(lp.v1d[i], kNo);
  }
  EXPECT_FLOAT_EQ(lp.bed2d[0], 1.0f);
  EXPECT_FLOAT_EQ(lp.bed[2], 5.0f);
}

TEST(MeshSampling, VectorResultsUseCornerMagnitudes) {
  Model m;
  m.data.isVector = true;
  const int a = m.node(0, 0, 3, 0, 4), b = m.node(1, 0, -3, 0, -4), c = m.node(1, 1, 0), d = m.node(0, 1, 0);
  m.cell({a, b, c, d});
  // In the triangle Q3 Q4 M with M carrying 2.5, the mean of the magnitudes 5, 5, 0, 0 (the magnitude of
  // the mean vector would be 0 and give 0 here).
  Samples s({{0.5, 0.6}});
  s.cp(m);
  EXPECT_FLOAT_EQ(s.v2d[0], 2.0f);
}

TEST(MeshSampling, NineNodeCellsAfterOtherKinds) {
  Model m;
  const int t1 = m.node(10, 0, 1), t2 = m.node(11, 0, 1), t3 = m.node(10, 1, 1);
  m.cell({t1, t2, t3});
  const int q1 = m.node(20, 0, 2), q2 = m.node(21, 0, 2), q3 = m.node(21, 1, 2), q4 = m.node(20, 1, 2);
  m.cell({q1, q2, q3, q4});
  // 2 x 2 cell: corners, mid-sides (5 between 1 and 2, ...), centre; value = x + 10 y (linear).
  auto n = [&](double x, double y) { return m.node(x, y, static_cast<float>(x + 10 * y), static_cast<float>(y)); };
  const int c1 = n(0, 0), c2 = n(2, 0), c3 = n(2, 2), c4 = n(0, 2);
  const int m5 = n(1, 0), m6 = n(2, 1), m7 = n(1, 2), m8 = n(0, 1), c9 = n(1, 1);
  m.cell({c1, c2, c3, c4, m5, m6, m7, m8, c9});
  Samples s({{0.4, 0.3}, {1.6, 0.3}, {1.6, 1.7}, {0.3, 1.6}, {10.2, 0.2}, {20.5, 0.6}});
  s.lp(m);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.cellOf[i], 3) << i;
    EXPECT_FLOAT_EQ(s.v2d[i], static_cast<float>(s.x[i] + 10 * s.y[i])) << i;
    EXPECT_FLOAT_EQ(s.bed2d[i], static_cast<float>(s.y[i])) << i;
    EXPECT_EQ(s.v1d[i], kNo);  // nine-node cells never write the 1D outputs
    EXPECT_EQ(s.lb[i], kNo);
  }
  EXPECT_EQ(s.cellOf[4], 1);
  EXPECT_FLOAT_EQ(s.v1d[4], 1.0f);
  EXPECT_EQ(s.cellOf[5], 2);
  EXPECT_FLOAT_EQ(s.v2d[5], 2.0f);
}

TEST(MeshSampling, OutsideMeshMessagesAndFreshStarts) {
  Model m;
  const int a = m.node(0, 0, 1), b = m.node(1, 0, 1), c = m.node(0, 1, 1);
  m.cell({a, b, c});
  {
    ConsoleCapture cap;
    Samples s({{-1, -1}, {0.2, 0.2}, {3, 3}});
    s.lp(m);
    EXPECT_EQ(cap.text(), "ERROR - Long Profile line object extends outside mesh.\n"
                          "ERROR - Long Profile line object extends outside mesh.\n");
    EXPECT_EQ(s.cellOf, (std::vector<int>{0, 1, 0}));
    // A second call for other points starts again from no value and 0.
    s.x = {3, 3, 3};
    s.y = {3, 3, 3};
    s.cp(m);
    EXPECT_EQ(s.cellOf, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(s.v1d[1], kNo);
  }
  {
    ConsoleCapture cap;
    Samples none({});
    none.lp(m);
    EXPECT_EQ(cap.text(), "");
  }
}

TEST(MeshSampling, PlainArrayFormMatchesTheMeshForm) {
  Model m;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  std::uniform_real_distribution<float> val(0.0f, 10.0f);
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) m.node(i + jitter(rng), j + jitter(rng), val(rng), val(rng), val(rng));
  auto id = [](int i, int j) { return 1 + i + 5 * j; };
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      if ((i + j) % 2)
        m.cell({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}, (i * j) % 3 != 1);
      else {
        m.cell({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
        m.cell({id(i, j), id(i + 1, j + 1), id(i, j + 1)}, true, i == 2);
      }
    }
  m.data.isVector = true;
  const int nc = m.mesh.nCells, nn = m.mesh.nNodes;
  std::vector<int> c1(nc + 1), c2(nc + 1), c3(nc + 1), c4(nc + 1);
  std::vector<std::int8_t> act(nc + 1), cls(nc + 1), rem(nc + 1);
  for (int c = 1; c <= nc; ++c) {
    const MeshCell& cell = m.mesh.cells[c];
    c1[c] = cell.node[1]; c2[c] = cell.node[2]; c3[c] = cell.node[3];
    c4[c] = cell.nNodes == 4 ? cell.node[4] : 0;
    act[c] = m.data.active[c];
    rem[c] = cell.removed;
  }
  std::vector<double> nx(nn + 1), ny(nn + 1);
  std::vector<float> nz(nn + 1), nlb(nn + 1), nbed(nn + 1), nrb(nn + 1), vx(nn + 1), vy(nn + 1);
  for (int k = 1; k <= nn; ++k) {
    const MeshNode& n = m.mesh.nodes[k];
    nx[k] = n.x; ny[k] = n.y; nz[k] = n.z; nlb[k] = n.leftBank1d; nbed[k] = n.bed1d; nrb[k] = n.rightBank1d;
    vx[k] = m.data.values[k].x; vy[k] = m.data.values[k].y;
  }
  std::vector<std::pair<double, double>> pts;
  std::uniform_real_distribution<double> u(-0.5, 4.5);
  for (int k = 0; k < 300; ++k) pts.push_back({u(rng), u(rng)});
  Samples a(pts), b(pts);
  a.cp(m, true);
  cpInterpolateMif(b.x.data(), b.y.data(), b.v2d.data(), b.v1d.data(), b.bed2d.data(), b.lb.data(), b.bed.data(),
                   b.rb.data(), b.cellOf.data(), b.n(), true, c1.data(), c2.data(), c3.data(), c4.data(), act.data(),
                   cls.data(), rem.data(), nc, nx.data(), ny.data(), nz.data(), nlb.data(), nbed.data(), nrb.data(),
                   vx.data(), vy.data(), nn, true);
  EXPECT_EQ(a.v2d, b.v2d);
  EXPECT_EQ(a.v1d, b.v1d);
  EXPECT_EQ(a.bed2d, b.bed2d);
  EXPECT_EQ(a.lb, b.lb);
  EXPECT_EQ(a.bed, b.bed);
  EXPECT_EQ(a.rb, b.rb);
  EXPECT_EQ(a.cellOf, b.cellOf);
  int found = 0;
  for (int c : a.cellOf) found += c > 0;
  EXPECT_GT(found, 100);
}

namespace {

// A jittered lattice mesh of mixed 3-, 4- and 9-node cells with dry and removed cells, cells listed in a
// shuffled order so that neighbours are far apart in numbering.
Model randomMesh(std::mt19937& rng, int cols, int rows) {
  Model m;
  std::uniform_real_distribution<double> jitter(-0.15, 0.15);
  std::uniform_real_distribution<float> val(-5.0f, 5.0f);
  const int w = 2 * cols + 1;
  for (int j = 0; j <= 2 * rows; ++j)
    for (int i = 0; i < w; ++i) {
      // Odd lattice points (mid-sides, centres) stay on their lines so that 9-node cells keep their shape.
      const bool corner = i % 2 == 0 && j % 2 == 0;
      m.node(1000.0 + 0.5 * i + (corner ? 0.5 * jitter(rng) : 0.0), 2000.0 + 0.5 * j + (corner ? 0.5 * jitter(rng) : 0.0),
             val(rng), val(rng), val(rng));
    }
  auto id = [w](int i, int j) { return 1 + i + w * j; };
  struct Spec { std::vector<int> ids; bool wet, removed; };
  std::vector<Spec> specs;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const int I = 2 * i, J = 2 * j;
      const bool wet = rng() % 5 != 0, removed = rng() % 11 == 0;
      switch (rng() % 3) {
        case 0:
          specs.push_back({{id(I, J), id(I + 2, J), id(I + 2, J + 2), id(I, J + 2)}, wet, removed});
          break;
        case 1:
          specs.push_back({{id(I, J), id(I + 2, J), id(I + 2, J + 2)}, wet, removed});
          specs.push_back({{id(I, J), id(I + 2, J + 2), id(I, J + 2)}, rng() % 4 != 0, false});
          break;
        default:
          specs.push_back({{id(I, J), id(I + 2, J), id(I + 2, J + 2), id(I, J + 2), id(I + 1, J), id(I + 2, J + 1),
                            id(I + 1, J + 2), id(I, J + 1), id(I + 1, J + 1)},
                           wet, removed});
      }
    }
  std::shuffle(specs.begin(), specs.end(), rng);
  for (const Spec& s : specs) {
    MeshCell c;
    c.nNodes = static_cast<int>(s.ids.size());
    for (int k = 0; k < c.nNodes; ++k) c.node[k + 1] = s.ids[k];
    c.removed = s.removed;
    m.mesh.cells.push_back(c);
    m.data.active.push_back(s.wet ? 1 : 0);
  }
  m.mesh.nCells = m.data.nCells = static_cast<int>(m.mesh.cells.size()) - 1;
  return m;
}

}  // namespace

TEST(MeshSampling, BucketGridGivesExactlyThePlainScanResults) {
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 4; ++trial) {
    Model m = randomMesh(rng, 20 + 5 * trial, 15 + 3 * trial);
    m.data.isVector = trial % 2 == 1;
    ASSERT_GE(m.mesh.nCells, 256);
    std::vector<std::pair<double, double>> pts;
    std::uniform_real_distribution<double> ux(999.0, 1001.0 + m.mesh.nNodes * 0.0 + 10.0 + 5.0 * trial + 2.0),
        uy(1999.0, 2001.0 + 10.0 + 3.0 * trial);
    for (int k = 0; k < 2000; ++k) pts.push_back({ux(rng), uy(rng)});
    // Points exactly on lattice lines and nodes, where containment is decided by the boundary rules.
    for (int k = 0; k < 500; ++k)
      pts.push_back({1000.0 + 0.5 * static_cast<int>(rng() % 60), 2000.0 + 0.25 * static_cast<int>(rng() % 80)});
    for (int k = 1; k <= m.mesh.nNodes; k += 7) pts.push_back({m.mesh.nodes[k].x, m.mesh.nodes[k].y});
    for (bool lp : {false, true}) {
      Samples plain(pts), indexed(pts);
      ConsoleCapture cap;
      meshSamplerUseIndex(false);
      lp ? plain.lp(m) : plain.cp(m, true);
      const std::string plainText = cap.text();
      meshSamplerUseIndex(true);
      lp ? indexed.lp(m) : indexed.cp(m, true);
      EXPECT_EQ(cap.text(), plainText + plainText);
      EXPECT_EQ(plain.v2d, indexed.v2d);
      EXPECT_EQ(plain.v1d, indexed.v1d);
      EXPECT_EQ(plain.bed2d, indexed.bed2d);
      EXPECT_EQ(plain.lb, indexed.lb);
      EXPECT_EQ(plain.bed, indexed.bed);
      EXPECT_EQ(plain.rb, indexed.rb);
      EXPECT_EQ(plain.cellOf, indexed.cellOf);
      int hits = 0;
      for (int c : plain.cellOf) hits += c > 0;
      EXPECT_GT(hits, 1000);
    }
    // One point at a time, as the calibration points are sampled, against the kept grid.
    for (int k = 0; k < 50; ++k) {
      Samples one({pts[k]}), all({pts[k]});
      one.cp(m);
      meshSamplerUseIndex(false);
      all.cp(m);
      meshSamplerUseIndex(true);
      EXPECT_EQ(one.v2d, all.v2d);
      EXPECT_EQ(one.v1d, all.v1d);
      EXPECT_EQ(one.cellOf, all.cellOf);
    }
  }
  meshSamplerReset();
}

TEST(MeshSampling, KeptGridFollowsAChangedMesh) {
  std::mt19937 rng(99);
  Model m = randomMesh(rng, 20, 20);
  Samples before({{1005.1, 2005.1}});
  before.cp(m);
  // Move the whole mesh in place: the kept grid must not answer for the old position.
  for (int k = 1; k <= m.mesh.nNodes; ++k) m.mesh.nodes[k].x += 100.0;
  Samples moved({{1105.1, 2005.1}}), old({{1005.1, 2005.1}});
  moved.cp(m);
  old.cp(m);
  EXPECT_EQ(moved.v2d, before.v2d);
  EXPECT_EQ(moved.v1d, before.v1d);
  EXPECT_EQ(moved.cellOf, before.cellOf);
  EXPECT_EQ(old.cellOf[0], 0);
  meshSamplerReset();
}

namespace {

// The plane that every node quantity of planeGrid holds, and its bed.
float planeValue(double x, double y) { return static_cast<float>(2.0 + 0.5 * (x - 1000.0) + 0.25 * (y - 2000.0)); }
float planeBed(double x, double y) { return static_cast<float>(1.0 + 0.125 * (x - 1000.0) - 0.0625 * (y - 2000.0)); }

// An axis-aligned mesh of nx x ny squares 4 wide from (1000, 2000), in stripes of three columns: two
// triangles (either diagonal, corners in the reversed order that the .2dm reader stores), a 4-node cell
// stored clockwise, a 4-node cell stored anticlockwise. Every value is a plane.
Model planeGrid(int nx, int ny) {
  Model m;
  auto id = [nx](int i, int j) { return 1 + i + (nx + 1) * j; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = 1000.0 + 4.0 * i, y = 2000.0 + 4.0 * j;
      m.node(x, y, planeValue(x, y), planeBed(x, y));
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      if (i % 3 == 0 && (i + j) % 2 == 0) {
        m.cell({a, c, b});
        m.cell({a, d, c});
      } else if (i % 3 == 0) {
        m.cell({a, d, b});
        m.cell({b, d, c});
      } else if (i % 3 == 1) {
        m.cell({a, d, c, b});
      } else {
        m.cell({a, b, c, d});
      }
    }
  return m;
}

// Every node, every cell centre and every edge midpoint of planeGrid.
std::vector<std::pair<double, double>> planeGridPoints(int nx, int ny) {
  std::vector<std::pair<double, double>> pts;
  for (int j = 0; j <= 2 * ny; ++j)
    for (int i = 0; i <= 2 * nx; ++i) pts.push_back({1000.0 + 2.0 * i, 2000.0 + 2.0 * j});
  return pts;
}

}  // namespace

TEST(MeshSampling, NodesCentresAndEdgesHoldAPlane) {
  for (auto [nx, ny] : {std::pair{6, 4}, std::pair{24, 12}}) {
    const Model m = planeGrid(nx, ny);
    const auto pts = planeGridPoints(nx, ny);
    for (bool index : {true, false}) {
      meshSamplerUseIndex(index);
      Samples cp(pts), lp(pts);
      cp.cp(m);
      ConsoleCapture cap;
      lp.lp(m);
      EXPECT_EQ(cap.text(), "") << nx;
      for (std::size_t k = 0; k < pts.size(); ++k) {
        const auto [x, y] = pts[k];
        const std::string at = std::to_string(x) + " " + std::to_string(y) + " cells " + std::to_string(m.mesh.nCells);
        EXPECT_NEAR(std::max(cp.v2d[k], cp.v1d[k]), planeValue(x, y), 2e-5f) << at;
        EXPECT_NEAR(std::max(lp.v2d[k], lp.v1d[k]), planeValue(x, y), 2e-5f) << at;
        EXPECT_GT(lp.cellOf[k], 0) << at;
        const float bed = lp.bed2d[k] > kNo ? lp.bed2d[k] : lp.lb[k] - 1.0f;
        EXPECT_NEAR(bed, planeBed(x, y), 2e-5f) << at;
      }
    }
  }
  meshSamplerUseIndex(true);
  meshSamplerReset();
}

TEST(MeshSampling, EdgesOfDryCellsAndOfTheMesh) {
  // Two 4-node cells side by side, the western one dry; a triangle north of them.
  Model m;
  const int a = m.node(0, 0, 1), b = m.node(2, 0, 2), c = m.node(4, 0, 3);
  const int d = m.node(0, 2, 4), e = m.node(2, 2, 5), f = m.node(4, 2, 6), g = m.node(2, 4, 7);
  m.cell({a, d, e, b}, false);
  m.cell({b, e, f, c});
  m.cell({d, g, e});
  // On the shared edge (which the half-open rule gives to the dry cell), on the dry cell's south edge,
  // on the west boundary of the triangle, a hair outside the mesh, inside the dry cell.
  Samples s({{2, 1}, {1, 0}, {1, 3}, {-1e-3, 1}, {1, 1}, {4, 2}});
  s.cp(m);
  EXPECT_FLOAT_EQ(s.v2d[0], 3.5f);
  EXPECT_EQ(s.cellOf[0], 2);
  EXPECT_EQ(s.v2d[1], kNo);  // only on the dry cell
  EXPECT_EQ(s.cellOf[1], 0);
  EXPECT_FLOAT_EQ(s.v1d[2], 5.5f);
  EXPECT_EQ(s.cellOf[2], 3);
  EXPECT_EQ(s.cellOf[3], 0);
  EXPECT_EQ(s.cellOf[4], 0);
  EXPECT_FLOAT_EQ(s.v2d[5], 6.0f);  // the north-east corner of the mesh
  ConsoleCapture cap;
  Samples l({{2, 1}, {1, 0}, {1, 1}, {-1e-3, 1}});
  l.lp(m, true);
  EXPECT_EQ(cap.text(), "ERROR - Long Profile line object extends outside mesh.\n");
  EXPECT_FLOAT_EQ(l.v2d[0], 3.5f);
  EXPECT_EQ(l.cellOf[0], 2);
  EXPECT_EQ(l.v2d[1], kNo);  // on the dry cell's south edge: its cell and levels, no value
  EXPECT_EQ(l.cellOf[1], 1);
  EXPECT_EQ(l.cellOf[2], 1);
  EXPECT_EQ(l.cellOf[3], 0);
}

// Every node and edge midpoint on a line where triangles meet 4-node cells (the node columns 3k and 3k + 1
// of planeGrid, the mesh's boundary rows included) lies on a cell of each family and gets the outputs of
// both, each the plane's value; the half-open test gives such a point to one cell only. Points inside the
// cells of one family, or on an edge that two cells of one family share, keep that family's outputs alone.
TEST(MeshSampling, BothFamiliesWhereATriangleMeetsAQuad) {
  const int nx = 24, ny = 12;
  const Model m = planeGrid(nx, ny);
  std::vector<std::pair<double, double>> both, only2d, only1d;
  for (int j = 0; j <= 2 * ny; ++j) {
    const double y = 2000.0 + 2.0 * j;
    for (int i = 1; i < nx; ++i) (i % 3 == 2 ? only2d : both).push_back({1000.0 + 4.0 * i, y});
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = 1000.0 + 4.0 * i, y = 2000.0 + 4.0 * j;
      (i % 3 == 0 ? only1d : only2d).push_back({x + 1.0, y + 2.5});
      if (i % 3 == 0) only1d.push_back({x + 2.0, y + 2.0});  // the diagonal the two triangles share
    }
  // Within the tolerance of a seam, and a millimetre off it, inside a 4-node cell and inside a triangle.
  both.push_back({1004.0 + 4e-7, 2005.0});
  both.push_back({1012.0 - 4e-7, 2005.0});
  only2d.push_back({1004.0 + 1e-3, 2005.0});
  only1d.push_back({1004.0 - 1e-3, 2005.0});
  for (bool index : {true, false}) {
    meshSamplerUseIndex(index);
    for (bool lp : {false, true}) {
      for (const auto* set : {&both, &only2d, &only1d}) {
        Samples s(*set);
        ConsoleCapture cap;
        lp ? s.lp(m, true) : s.cp(m, true);
        EXPECT_EQ(cap.text(), "");
        for (std::size_t k = 0; k < set->size(); ++k) {
          const auto [x, y] = (*set)[k];
          const std::string at = std::to_string(x) + " " + std::to_string(y) + (lp ? " lp" : " cp") +
                                 (index ? " index" : " plain");
          const bool has2d = set != &only1d, has1d = set != &only2d;
          EXPECT_GT(s.cellOf[k], 0) << at;
          if (has2d) {
            EXPECT_NEAR(s.v2d[k], planeValue(x, y), 2e-5f) << at;
            EXPECT_NEAR(s.bed2d[k], planeBed(x, y), 2e-5f) << at;
          } else {
            EXPECT_EQ(s.v2d[k], kNo) << at;
            EXPECT_EQ(s.bed2d[k], kNo) << at;
          }
          if (has1d) {
            EXPECT_NEAR(s.v1d[k], planeValue(x, y), 2e-5f) << at;
            EXPECT_NEAR(s.lb[k], planeBed(x, y) + 1.0f, 2e-5f) << at;
            EXPECT_NEAR(s.rb[k], planeBed(x, y) + 3.0f, 2e-5f) << at;
          } else {
            EXPECT_EQ(s.v1d[k], kNo) << at;
            EXPECT_EQ(s.lb[k], kNo) << at;
          }
        }
      }
    }
  }
  meshSamplerUseIndex(true);
  meshSamplerReset();
}

// At map-grid coordinates, on a skewed edge that a 4-node cell shares with a triangle: points on it (to the
// nearest double) get both families' values; points a millimetre off it only their own cell's.
TEST(MeshSampling, BothFamiliesOnASkewedEdgeAtMapGridCoordinates) {
  auto plane = [](double x, double y) { return static_cast<float>(7.0 + 0.002 * (x - 300000.0) + 0.001 * (y - 6200000.0)); };
  Model m;
  auto n = [&](double x, double y) { return m.node(x, y, plane(x, y)); };
  const int a = n(300000.0, 6200000.0), b = n(300243.7, 6200018.2), c = n(300261.9, 6200231.4), d = n(299987.5, 6200255.5);
  const int e = n(300498.3, 6200122.8);
  m.cell({a, b, c, d});
  m.cell({b, e, c});
  const double bx = m.mesh.nodes[b].x, by = m.mesh.nodes[b].y, cx = m.mesh.nodes[c].x, cy = m.mesh.nodes[c].y;
  const double len = std::hypot(cx - bx, cy - by), nx = (cy - by) / len, ny = -(cx - bx) / len;  // towards e
  std::vector<std::pair<double, double>> pts;
  for (double t : {0.0, 0.1234, 0.5, 0.8765, 1.0}) pts.push_back({bx + t * (cx - bx), by + t * (cy - by)});
  pts.push_back({bx + 0.5 * (cx - bx) - 1e-3 * nx, by + 0.5 * (cy - by) - 1e-3 * ny});  // in the 4-node cell
  pts.push_back({bx + 0.5 * (cx - bx) + 1e-3 * nx, by + 0.5 * (cy - by) + 1e-3 * ny});  // in the triangle
  for (bool lp : {false, true}) {
    Samples s(pts);
    lp ? s.lp(m) : s.cp(m);
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const auto [x, y] = pts[k];
      const bool has2d = k != 6, has1d = k != 5;
      if (has2d) EXPECT_NEAR(s.v2d[k], plane(x, y), 1e-4f) << k;
      else EXPECT_EQ(s.v2d[k], kNo) << k;
      if (has1d) EXPECT_NEAR(s.v1d[k], plane(x, y), 1e-4f) << k;
      else EXPECT_EQ(s.v1d[k], kNo) << k;
      EXPECT_EQ(s.cellOf[k], has1d ? 2 : 1) << k;
    }
  }
}
