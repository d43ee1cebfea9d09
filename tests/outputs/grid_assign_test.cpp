// Mesh-to-grid assignment on tiny meshes: values at sample points, coverage flags, overlaps, dry and
// removed cells, hidden nodes, 9-node cells, vectors and the -va nearest-corner rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "driver/options.h"
#include "foundation/thread_pool.h"
#include "grid_mesh_fixture.h"
#include "inputs/output_grid.h"
#include "outputs/grid_assign.h"
#include "outputs/grid_work.h"
#include "platform/console.h"

namespace {

constexpr float kNoData = -999.0f;

class GridAssignTest : public ::testing::Test {
 protected:
  void SetUp() override { consoleSetStreams(&in_, &out_); }
  void TearDown() override { consoleReset(); }

  // Interpolated values carry the millionth by which cell triangles are pushed out: compared within 1e-5.
  // A grid with origin (0, 0): the sample point of (i, j) is (j * spacing, i * spacing).
  GridWork run(GridMeshFixture& f, int nRows, int nCols, double spacing, bool isVector = false) {
    og_.originX = 0.0;
    og_.originY = 0.0;
    og_.spacingX = og_.spacingY = spacing;
    og_.nRows = nRows;
    og_.nCols = nCols;
    GridWork g;
    g.allocate(nRows, nCols, isVector);
    std::fill(g.value.begin(), g.value.end(), kNoData);
    gridAssignMeshCells(g, f.mesh, options_, f.dataset, og_, isVector);
    return g;
  }

  std::istringstream in_;
  std::ostringstream out_;
  Options options_;
  OutputGrid og_;
};

// The unit square, corners in ring order, with values 0, 0, 0, 4 at corner 4 = (0, 1).
GridMeshFixture unitSquare() {
  return GridMeshFixture({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 4}}, {{1, 2, 3, 4}});
}

TEST_F(GridAssignTest, QuadrilateralUsesTheCornerMeanAtItsCentre) {
  GridMeshFixture f = unitSquare();
  GridWork g = run(f, 4, 4, 0.25);
  EXPECT_NEAR(g.at(2, 2), 1.0f, 1e-5);   // centre (0.5, 0.5)
  EXPECT_NEAR(g.at(3, 1), 2.5f, 1e-5);   // halfway to corner 4, (0.25, 0.75); bilinear would give 2.25
  EXPECT_TRUE(g.covered(2, 2));
  // Sample points on the square's boundary are covered thanks to the push-out: (1, 1) and (0.25, 1).
  EXPECT_TRUE(g.covered(4, 4));
  EXPECT_TRUE(g.covered(4, 1));
  EXPECT_NEAR(g.at(4, 1), 3.0f, 1e-5);
  // Nothing lies beyond it on a grid that reaches past the square.
  GridWork wide = run(f, 6, 6, 0.25);
  EXPECT_FALSE(wide.covered(5, 2));
  EXPECT_FALSE(wide.covered(2, 5));
  EXPECT_EQ(wide.at(5, 5), kNoData);
}

// Data linear over the plane come out exactly, for triangles, quadrilaterals and 9-node cells alike,
// and every sample point inside a cell is covered.
TEST_F(GridAssignTest, LinearDataAreReproducedInEveryCellKind) {
  auto lin = [](double x, double y) { return static_cast<float>(x + 2.0 * y); };
  struct Case {
    const char* name;
    GridMeshFixture mesh;
  };
  Case cases[] = {
      {"triangle", GridMeshFixture({{0, 0, lin(0, 0)}, {4, 0, lin(4, 0)}, {0, 4, lin(0, 4)}}, {{1, 2, 3}})},
      {"quadrilateral",
       GridMeshFixture({{0, 0, lin(0, 0)}, {4, 0, lin(4, 0)}, {4, 4, lin(4, 4)}, {0, 4, lin(0, 4)}}, {{1, 2, 3, 4}})},
      {"nine-node",
       GridMeshFixture({{0, 0, lin(0, 0)}, {4, 0, lin(4, 0)}, {4, 4, lin(4, 4)}, {0, 4, lin(0, 4)},
                        {2, 0, lin(2, 0)}, {4, 2, lin(4, 2)}, {2, 4, lin(2, 4)}, {0, 2, lin(0, 2)},
                        {2, 2, lin(2, 2)}},
                       {{1, 2, 3, 4, 5, 6, 7, 8, 9}})},
  };
  for (Case& c : cases) {
    GridWork g = run(c.mesh, 8, 8, 0.5);
    int covered = 0;
    for (int i = 1; i <= 8; ++i) {
      for (int j = 1; j <= 8; ++j) {
        double x = j * 0.5, y = i * 0.5;
        bool insideCell = x <= 4.0 && y <= 4.0 && (std::string(c.name) != "triangle" || x + y <= 4.0);
        EXPECT_EQ(g.covered(i, j), insideCell) << c.name << " " << i << "," << j;
        if (g.covered(i, j)) {
          ++covered;
          EXPECT_NEAR(g.at(i, j), lin(x, y), 1e-4) << c.name << " " << i << "," << j;
        }
      }
    }
    EXPECT_GT(covered, 0) << c.name;
  }
}

// Two cells that meet on x = 1 with their own nodes: the sample points on the shared edge take the
// value of the cell with the higher index.
TEST_F(GridAssignTest, SharedEdgeTakesTheLaterCell) {
  GridMeshFixture f({{0, 0, 1}, {1, 0, 1}, {1, 2, 1}, {0, 2, 1}, {1, 0, 2}, {2, 0, 2}, {2, 2, 2}, {1, 2, 2}},
                    {{1, 2, 3, 4}, {5, 6, 7, 8}});
  GridWork g = run(f, 4, 4, 0.5);
  EXPECT_NEAR(g.at(2, 2), 2.0f, 1e-5);  // (1, 1) on the shared edge
  EXPECT_NEAR(g.at(2, 1), 1.0f, 1e-5);
  EXPECT_NEAR(g.at(2, 3), 2.0f, 1e-5);

  std::swap(f.mesh.cells[1], f.mesh.cells[2]);
  GridWork swapped = run(f, 4, 4, 0.5);
  EXPECT_NEAR(swapped.at(2, 2), 1.0f, 1e-5);
}

TEST_F(GridAssignTest, DryAndRemovedCellsLeaveTheirGridCellsAlone) {
  for (int which : {0, 1}) {
    GridMeshFixture f = unitSquare();
    if (which == 0) f.dataset.active[1] = 0;
    else f.mesh.cells[1].removed = true;
    GridWork g = run(f, 4, 4, 0.25);
    for (std::size_t k = 0; k < g.value.size(); ++k) {
      EXPECT_EQ(g.value[k], kNoData);
      EXPECT_EQ(g.inside[k], 0);
    }
  }
}

TEST_F(GridAssignTest, HiddenNodesDoNotStopACellFromBeingInterpolated) {
  GridMeshFixture f = unitSquare();
  f.mesh.nodes[4].hidden = true;
  GridWork g = run(f, 4, 4, 0.25);
  EXPECT_NEAR(g.at(2, 2), 1.0f, 1e-5);
}

TEST_F(GridAssignTest, VectorComponentsGoToTheirOwnGrids) {
  GridMeshFixture f({{0, 0, 1, -2}, {4, 0, 1, -2}, {4, 4, 3, -6}, {0, 4, 3, -6}}, {{1, 2, 3, 4}}, true);
  GridWork g = run(f, 4, 4, 1.0, true);
  EXPECT_NEAR(g.at(2, 2), 2.0f, 1e-5);
  EXPECT_NEAR(g.atY(2, 2), -4.0f, 1e-5);
  EXPECT_NEAR(g.at(1, 1), 1.5f, 1e-5);
  EXPECT_NEAR(g.atY(1, 1), -3.0f, 1e-5);
}

TEST_F(GridAssignTest, VaTakesTheNearestCornerInMixedSignCells) {
  options_.va = true;
  // Mixed signs: 170, -170, 175. Sample points (1, 1), (2, 1), (1, 2) ...
  GridMeshFixture mixed({{0.6, 0.6, 170}, {3.6, 0.6, -170}, {0.6, 3.6, 175}}, {{1, 2, 3}});
  GridWork g = run(mixed, 4, 4, 1.0);
  EXPECT_FLOAT_EQ(g.at(1, 1), 170.0f);
  EXPECT_FLOAT_EQ(g.at(1, 3), -170.0f);
  EXPECT_FLOAT_EQ(g.at(3, 1), 175.0f);
  EXPECT_EQ(g.at(4, 4), kNoData);  // outside the cell
  // What the rule fills is covered, as a triangle's grid cells are, so gridded layers write it; the rest
  // stays uncovered.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(g.covered(i, j), g.at(i, j) != kNoData) << i << "," << j;
  EXPECT_TRUE(g.covered(1, 1));

  // Same signs: interpolated as usual.
  GridMeshFixture same({{0.6, 0.6, 10}, {3.6, 0.6, 20}, {0.6, 3.6, 30}}, {{1, 2, 3}});
  GridWork h = run(same, 4, 4, 1.0);
  EXPECT_TRUE(h.covered(1, 1));
  EXPECT_GT(h.at(1, 1), 10.0f);
  EXPECT_LT(h.at(1, 1), 30.0f);
}

// A vector cell of mixed signs in x takes both components of the nearest corner, never a y left from
// the fill or from another cell.
TEST_F(GridAssignTest, VaGivesAVectorBothComponentsOfTheNearestCorner) {
  options_.va = true;
  GridMeshFixture f({{0.6, 0.6, 170, 1}, {3.6, 0.6, -170, 2}, {0.6, 3.6, 175, 3}}, {{1, 2, 3}}, true);
  GridWork g = run(f, 4, 4, 1.0, true);
  const struct {
    int i, j;
    float x, y;
  } nearest[] = {{1, 1, 170, 1}, {1, 3, -170, 2}, {3, 1, 175, 3}};
  for (const auto& n : nearest) {
    EXPECT_TRUE(g.covered(n.i, n.j)) << n.i << "," << n.j;
    EXPECT_FLOAT_EQ(g.at(n.i, n.j), n.x) << n.i << "," << n.j;
    EXPECT_FLOAT_EQ(g.atY(n.i, n.j), n.y) << n.i << "," << n.j;
  }
}

// A mixed-sign cell whose window reaches past the grid still assigns the sample points on the grid.
TEST_F(GridAssignTest, VaNearTheGridEdgeAssignsWhatLiesOnTheGrid) {
  options_.va = true;
  GridMeshFixture f({{0.2, 0.2, -5}, {2.6, 0.2, 5}, {2.6, 2.6, 6}, {0.2, 2.6, 7}}, {{1, 2, 3, 4}});
  GridWork g = run(f, 2, 2, 1.0);
  EXPECT_FLOAT_EQ(g.at(1, 1), -5.0f);
  EXPECT_FLOAT_EQ(g.at(2, 2), 6.0f);
  EXPECT_FLOAT_EQ(g.at(1, 2), 5.0f);
  EXPECT_FLOAT_EQ(g.at(2, 1), 7.0f);
}

// A mixed-sign cell holds the sample points on its edges and nodes as it holds those inside: with -va
// every sample point the plain assignment covers is covered, and takes the value of the nearest corner
// (at a node, that node's). The grid reaches past the cell on every side, its sample points at whole
// numbers: on the cell's nodes, on its edges (the hypotenuse of the triangle too) and inside.
TEST_F(GridAssignTest, VaHoldsTheSamplePointsOnTheEdgesAndNodesOfAMixedSignCell) {
  struct Case {
    const char* name;
    GridMeshFixture mesh;
  };
  Case cases[] = {
      {"triangle", GridMeshFixture({{1, 1, 170}, {4, 1, -170}, {1, 4, 175}}, {{1, 2, 3}})},
      {"quadrilateral", GridMeshFixture({{1, 1, 170}, {4, 1, -170}, {4, 4, 160}, {1, 4, -175}}, {{1, 2, 3, 4}})},
  };
  for (Case& c : cases) {
    options_.va = false;
    GridWork plain = run(c.mesh, 6, 6, 1.0);
    options_.va = true;
    GridWork va = run(c.mesh, 6, 6, 1.0);
    int onBoundary = 0;
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        const std::string at = std::string(c.name) + " at (" + std::to_string(j) + ", " + std::to_string(i) + ")";
        ASSERT_EQ(va.covered(i, j), plain.covered(i, j)) << at;
        if (!va.covered(i, j)) {
          EXPECT_EQ(va.at(i, j), kNoData) << at;
          continue;
        }
        // The nearest node (no two are equally near any of these sample points).
        double best = 1e9;
        float nearest = 0.0f;
        for (int k = 1; k <= c.mesh.mesh.nNodes; ++k) {
          const double d = std::hypot(c.mesh.mesh.nodes[k].x - j, c.mesh.mesh.nodes[k].y - i);
          if (d < best) {
            best = d;
            nearest = c.mesh.dataset.values[k].x;
          }
        }
        EXPECT_EQ(va.at(i, j), nearest) << at;
        if (i == 1 || j == 1 || i == 4 || j == 4 || i + j == 5) ++onBoundary;
      }
    }
    EXPECT_GE(onBoundary, 9) << c.name;
  }
}

// Where two cells hold a sample point on their shared edge, the later cell gives its value, whether it
// is the mixed-sign cell (nearest corner) or the other (interpolated along the edge).
TEST_F(GridAssignTest, VaSharedEdgeTakesTheLaterCell) {
  options_.va = true;
  // A (x 0-2) changes sign, B (x 2-4) does not; they share the edge from (2, 0) = 5 to (2, 3) = 6.
  GridMeshFixture f({{0, 0, -5}, {2, 0, 5}, {2, 3, 6}, {0, 3, -7}, {4, 0, 10}, {4, 3, 10}}, {{1, 2, 3, 4}, {2, 5, 6, 3}});
  GridWork g = run(f, 4, 5, 1.0);
  EXPECT_NEAR(g.at(1, 2), 5.0f + 1.0f / 3.0f, 1e-5);  // B, later: along the edge
  EXPECT_NEAR(g.at(2, 2), 5.0f + 2.0f / 3.0f, 1e-5);
  EXPECT_EQ(g.at(1, 1), -5.0f);  // A alone

  std::swap(f.mesh.cells[1], f.mesh.cells[2]);
  GridWork swapped = run(f, 4, 5, 1.0);
  EXPECT_EQ(swapped.at(1, 2), 5.0f);  // A, later: the nearest corner
  EXPECT_EQ(swapped.at(2, 2), 6.0f);
  EXPECT_EQ(swapped.at(3, 2), 6.0f);  // node 3
}

// Kept geometry: every call with a cache must give, bit for bit, what a fresh walk gives, while the
// values, wet flags, removed cells, signs under -va, the mesh and the grid change between calls.
class GridAssignCacheTest : public GridAssignTest {
 protected:
  // Nodes: quadrilateral A (1 2 3 4) and B (2 5 6 3) share x = 2; triangle C (4 3 7) sits on A's top edge;
  // 9-node cell D (corners 5 8 9 6) shares x = 4 with B; triangle E (1 2 7) overlaps A and C.
  static GridMeshFixture mesh() {
    return GridMeshFixture({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}, {1, 3.5, 0},
                            {6, 0, 0}, {6, 2, 0}, {5, 0, 0}, {6, 1, 0}, {5, 2, 0}, {4, 1, 0}, {5, 1, 0}},
                           {{1, 2, 3, 4}, {2, 5, 6, 3}, {4, 3, 7}, {5, 8, 9, 6, 10, 11, 12, 13, 14}, {1, 2, 7}},
                           true);
  }
  static void setStep(GridMeshFixture& f, const std::vector<float>& v, const std::vector<std::int8_t>& wet) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      f.dataset.values[k + 1].x = v[k];
      f.dataset.values[k + 1].y = 0.5f * v[k] - 0.1f * static_cast<float>(k);
    }
    for (std::size_t m = 0; m < wet.size(); ++m) f.dataset.active[m + 1] = wet[m];
  }

  GridWork assign(GridMeshFixture& f, bool isVector, double spacing, GridAssignCache* cache) {
    og_.originX = -0.1;
    og_.originY = -0.05;
    og_.spacingX = og_.spacingY = spacing;
    og_.nRows = static_cast<int>(4.0 / spacing);
    og_.nCols = static_cast<int>(6.5 / spacing);
    GridWork g;
    g.allocate(og_.nRows, og_.nCols, isVector, kNoData);
    if (cache) gridAssignMeshCells(g, f.mesh, options_, f.dataset, og_, isVector, *cache);
    else gridAssignMeshCells(g, f.mesh, options_, f.dataset, og_, isVector);
    return g;
  }

  template <typename Array>
  static bool sameBits(const Array& a, const Array& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  }
  static void expectSame(const GridWork& cached, const GridWork& fresh, const std::string& what) {
    EXPECT_TRUE(sameBits(cached.value, fresh.value)) << what;
    EXPECT_TRUE(sameBits(cached.valueY, fresh.valueY)) << what;
    EXPECT_TRUE(sameBits(cached.inside, fresh.inside)) << what;
  }
};

TEST_F(GridAssignCacheTest, RepeatedCallsMatchAFreshAssignment) {
  // Step 1: A mixed in sign, C not; B dry, D removed. Step 2: A of one sign, C mixed (node 7 negative);
  // B wet and D back, so both are worked out late; E dry, so A and C win the ground E covered.
  const std::vector<float> v1 = {-1.0f, 0.5f, 2.0f, 1.5f, 0.7f, 2.5f, 3.0f, 1.0f, 1.2f, 0.9f, 1.4f, 2.2f, 1.8f, 1.3f};
  const std::vector<float> v2 = {0.4f, 0.6f, 1.1f, 0.9f, 1.7f, 0.2f, -2.0f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.25f};
  for (bool va : {false, true}) {
    for (bool isVector : {false, true}) {
      const std::string what = std::string(va ? "-va " : "") + (isVector ? "vector" : "scalar");
      options_.va = va;
      GridAssignCache cache;
      GridMeshFixture f = mesh();

      setStep(f, v1, {1, 0, 1, 1, 1});
      f.mesh.cells[4].removed = true;
      GridWork first = assign(f, isVector, 0.25, &cache);
      expectSame(first, assign(f, isVector, 0.25, nullptr), what + ", step 1");

      setStep(f, v2, {1, 1, 1, 1, 0});
      f.mesh.cells[4].removed = false;
      GridWork second = assign(f, isVector, 0.25, &cache);
      GridWork fresh = assign(f, isVector, 0.25, nullptr);
      expectSame(second, fresh, what + ", step 2");
      EXPECT_FALSE(sameBits(first.value, second.value)) << what;

      // A moved node and then another spacing must not reuse what was kept.
      f.mesh.nodes[7].x = 1.7;
      expectSame(assign(f, isVector, 0.25, &cache), assign(f, isVector, 0.25, nullptr), what + ", moved node");
      expectSame(assign(f, isVector, 0.2, &cache), assign(f, isVector, 0.2, nullptr), what + ", new spacing");
    }
  }
}

TEST_F(GridAssignTest, ProgressCountsElements) {
  GridMeshFixture f = unitSquare();
  run(f, 4, 4, 0.25);
  EXPECT_EQ(out_.str(), "\nProcessing 1 elements...\n\nElement: ");
}

}  // namespace

namespace {

// A field of overlapping cells of every kind laid out in no spatial order, so that most grid cells are
// written by several cells and the last one in mesh order must win in every column block and chunk.
GridMeshFixture overlappingField() {
  GridMeshFixture f({}, {}, true);
  Mesh& mesh = f.mesh;
  std::uint32_t state = 7;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  constexpr int kCells = 90;
  mesh.nNodes = kCells * 9;
  mesh.nCells = kCells;
  mesh.allocate();
  f.dataset.nValues = mesh.nNodes;
  f.dataset.nCells = mesh.nCells;
  f.dataset.values.assign(static_cast<std::size_t>(mesh.nNodes) + 1, DatasetValue{});
  f.dataset.active.assign(static_cast<std::size_t>(mesh.nCells) + 1, 1);
  const int kinds[3] = {3, 4, 9};
  // Corner offsets of a square of side 2 (9-node order: corners, mid-sides, centre).
  const double ox[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, oy[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
  int node = 1;
  for (int m = 1; m <= kCells; ++m) {
    MeshCell& cell = mesh.cells[m];
    cell.nNodes = kinds[next(3)];
    const double x0 = next(40) * 0.25, y0 = next(12) * 0.25, size = 0.5 + next(4) * 0.5;
    for (int k = 1; k <= cell.nNodes; ++k, ++node) {
      mesh.nodes[node].x = x0 + ox[k - 1] * size * (cell.nNodes == 3 && k == 3 ? 0.5 : 1.0);
      mesh.nodes[node].y = y0 + oy[k - 1] * size;
      f.dataset.values[node].x = static_cast<float>(next(2000) - 700) / 100.0f;
      f.dataset.values[node].y = static_cast<float>(next(1000)) / 100.0f;
      cell.node[k] = node;
    }
    if (cell.nNodes == 9) mesh.highRes = true;
    if (next(7) == 0) f.dataset.active[m] = 0;
  }
  return f;
}

}  // namespace

// The grid's column blocks are filled at once, walking the cells chunk by chunk, and the triangles of
// cells first met are worked out at once in pieces: on any thread count and with chunk edges anywhere,
// plain and kept-geometry assignments give the one-thread grid bit for bit, also when cells dry at first
// are worked out in a later grid.
TEST_F(GridAssignCacheTest, ColumnBlocksAndChunksGiveTheOneThreadGrid) {
  for (int run = 0; run < 4; ++run) {
    const bool isVector = run % 2 == 1;
    options_.va = run >= 2;
    GridMeshFixture f = overlappingField();
    const std::vector<std::int8_t> someDry = f.dataset.active;
    const std::vector<std::int8_t> allWet(someDry.size(), 1);
    poolForceThreads(1);
    const GridWork referenceDry = assign(f, isVector, 0.1, nullptr);
    f.dataset.active = allWet;
    const GridWork referenceWet = assign(f, isVector, 0.1, nullptr);
    for (int threads : {2, 3, 8}) {
      for (int chunk : {1, 2, 7, 64, 0}) {
        const std::string what = std::to_string(threads) + " threads, chunks of " + std::to_string(chunk) +
                                 (isVector ? ", vector" : ", scalar") + (options_.va ? ", -va" : "");
        poolForceThreads(threads);
        gridAssignForceChunkCells(chunk);
        f.dataset.active = someDry;
        expectSame(assign(f, isVector, 0.1, nullptr), referenceDry, what);
        GridAssignCache cache;
        expectSame(assign(f, isVector, 0.1, &cache), referenceDry, what + ", kept geometry");
        f.dataset.active = allWet;
        expectSame(assign(f, isVector, 0.1, &cache), referenceWet, what + ", kept geometry, cells wet later");
      }
    }
    gridAssignForceChunkCells(0);
    poolForceThreads(0);
  }
}

// The kept geometry lives within the bytes it is given, whatever the thread count and -va: where it would
// grow past them it gives way (nothing is kept) and the step is the plain walk, bit for bit.
TEST_F(GridAssignCacheTest, KeptGeometryStaysWithinItsBudget) {
  const std::vector<float> v = {-1.0f, 0.5f, 2.0f, 1.5f, 0.7f, 2.5f, 3.0f, 1.0f, 1.2f, 0.9f, 1.4f, 2.2f, 1.8f, 1.3f};
  for (bool va : {false, true}) {
    options_.va = va;
    for (int threads : {1, 4}) {
      poolForceThreads(threads);
      // None at all, room for the cell list only, part of the entries, and all it wants.
      for (std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{64}, std::uint64_t{3000}, UINT64_MAX}) {
        const std::string what = std::string(va ? "-va, " : "") + std::to_string(threads) + " threads, budget " +
                                 std::to_string(budget);
        GridMeshFixture f = mesh();
        setStep(f, v, {1, 1, 1, 1, 1});
        GridAssignCache cache;
        cache.byteBudget = budget;
        for (int step = 1; step <= 2; ++step) {
          expectSame(assign(f, true, 0.1, &cache), assign(f, true, 0.1, nullptr), what);
          EXPECT_LE(cache.bytes(), budget) << what;
        }
        if (budget == UINT64_MAX) {
          EXPECT_GT(cache.bytes(), 0u) << what;
        } else if (budget < 3000) {
          EXPECT_EQ(cache.bytes(), 0u) << what;
        }
      }
    }
  }
  poolForceThreads(0);
}
