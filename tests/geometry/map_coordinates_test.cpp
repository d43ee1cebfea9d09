// Geometry at map-grid coordinates (x near 300 000, y near 6 000 000) with cells of a metre or less: the
// side a point takes of an edge, and what the sampling of calibration points and long profiles makes of
// it, must come out as for the same cells near the origin. Every coordinate here is a multiple of 1/64,
// so a point placed on an edge is exactly on it at either place.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "driver/options.h"
#include "geometry/mesh_sampling.h"
#include "geometry/plane.h"
#include "geometry/points_inside.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"

namespace {

struct Offset {
  double x, y;
};
constexpr Offset kOffsets[] = {{0.0, 0.0}, {300000.0, 6000000.0}};

// Shared edges from (0, 0) to (bx, by): slopes 1/7, 5/3, -7/5 and 7, cells of 0.9 m to 7 m.
struct Edge {
  double bx, by;
};
constexpr Edge kEdges[] = {{0.875, 0.125}, {7.0, 1.0}, {0.375, 0.625}, {-0.625, 0.875}, {0.125, 0.875}};

// The triangles on either side of an edge, west one first, as rings V1 V2 V3 V1 V2 moved by the offset.
struct Pair {
  double x[2][5], y[2][5];
};
Pair trianglesBeside(const Edge& e, const Offset& o) {
  // (-by, bx) lies left of the upward edge, i.e. west of it.
  const double vx[2] = {-e.by, e.by}, vy[2] = {e.bx, -e.bx};
  Pair p{};
  for (int t = 0; t < 2; ++t) {
    const double cx[3] = {0.0, e.bx, vx[t]}, cy[3] = {0.0, e.by, vy[t]};
    for (int k = 0; k < 5; ++k) {
      p.x[t][k] = cx[k % 3] + o.x;
      p.y[t][k] = cy[k % 3] + o.y;
    }
  }
  return p;
}

bool holds(const double* rx, const double* ry, double x, double y) {
  static constexpr int kEnds[1] = {4};
  int flag = 0, count = 0;
  points_inside_polygon_8(&flag, &x, &y, 1, count, rx, ry, 5, kEnds, 1);
  return flag == 1;
}

}  // namespace

TEST(MapCoordinates, PointOnASharedEdgeLiesInTheWestCellOnly) {
  // The edge is the east side of the west triangle: it holds the point, its neighbour does not, wherever
  // the cells lie. A side taken from products of map coordinates gave some points to both or to neither.
  for (const Edge& e : kEdges) {
    for (const Offset& o : kOffsets) {
      const Pair p = trianglesBeside(e, o);
      for (int k = 1; k < 8; ++k) {
        const double x = e.bx * k / 8.0 + o.x, y = e.by * k / 8.0 + o.y;
        SCOPED_TRACE(testing::Message() << "edge to (" << e.bx << ", " << e.by << "), offset " << o.x << ", point "
                                        << k << "/8");
        EXPECT_TRUE(holds(p.x[0], p.y[0], x, y));
        EXPECT_FALSE(holds(p.x[1], p.y[1], x, y));
      }
    }
  }
}

TEST(MapCoordinates, PointsBesideAnEdgeKeepTheirSide) {
  // A millimetre and a micrometre either side of the edge, and just inside the cells' far corners.
  for (const Edge& e : kEdges) {
    const Pair p = trianglesBeside(e, kOffsets[1]);
    const double nx = -e.by, ny = e.bx;  // towards the west triangle, as long as the edge
    for (double d : {1e-3, 1e-6}) {
      const double x = e.bx * 0.5 + kOffsets[1].x, y = e.by * 0.5 + kOffsets[1].y;
      SCOPED_TRACE(testing::Message() << "edge to (" << e.bx << ", " << e.by << "), distance " << d);
      EXPECT_TRUE(holds(p.x[0], p.y[0], x + nx * d, y + ny * d));
      EXPECT_FALSE(holds(p.x[1], p.y[1], x + nx * d, y + ny * d));
      EXPECT_FALSE(holds(p.x[0], p.y[0], x - nx * d, y - ny * d));
      EXPECT_TRUE(holds(p.x[1], p.y[1], x - nx * d, y - ny * d));
    }
  }
}

namespace {

// A mesh of plain arrays for the samplers: nodes and cells numbered from 1.
struct SmallMesh {
  Mesh mesh;
  Dataset data;
  Options options;

  SmallMesh() {
    mesh.nodes.resize(1);
    mesh.cells.resize(1);
    data.values.resize(1);
    data.active.resize(1);
  }
  int node(double x, double y, float value) {
    MeshNode n;
    n.x = x;
    n.y = y;
    mesh.nodes.push_back(n);
    DatasetValue v;
    v.x = value;
    data.values.push_back(v);
    mesh.nNodes = data.nValues = static_cast<int>(mesh.nodes.size()) - 1;
    return mesh.nNodes;
  }
  void cell(std::initializer_list<int> ids, bool wet = true) {
    MeshCell c;
    c.nNodes = static_cast<int>(ids.size());
    int k = 1;
    for (int id : ids) c.node[k++] = id;
    mesh.cells.push_back(c);
    data.active.push_back(wet ? 1 : 0);
    mesh.nCells = data.nCells = static_cast<int>(mesh.cells.size()) - 1;
  }
};

// A value that is a plane, so that every cell interpolates it exactly up to rounding.
float plane(double x, double y) { return static_cast<float>(2.0 + 0.25 * x - 0.125 * y); }

struct Sampled {
  std::vector<float> v2d, v1d, bed2d, lb, bed, rb;
  std::vector<int> cellOf;
};
Sampled sample(const SmallMesh& m, const std::vector<double>& x, const std::vector<double>& y, bool profile) {
  const std::size_t n = x.size();
  Sampled s{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n), std::vector<float>(n),
            std::vector<float>(n), std::vector<float>(n), std::vector<int>(n)};
  auto call = profile ? lpInterpolate : cpInterpolate;
  call(x.data(), y.data(), s.v2d.data(), s.v1d.data(), s.bed2d.data(), s.lb.data(), s.bed.data(), s.rb.data(),
       s.cellOf.data(), m.data, m.options, m.mesh, static_cast<int>(n), false);
  return s;
}

}  // namespace

TEST(MapCoordinates, ProfileVertexOnASharedEdgeNamesTheSameCellAsNearTheOrigin) {
  // The cell a long-profile vertex is given decides whether it shows a structure's invert and obvert:
  // on an edge between two triangles it is the west one (cell 1 here, the later cell 2 east of it), also
  // where the second family's look finds nothing to add. Values come from the plane either way.
  for (const Edge& e : kEdges) {
    for (const Offset& o : kOffsets) {
      SmallMesh m;
      const Pair p = trianglesBeside(e, o);
      for (int t = 0; t < 2; ++t) {
        const int a = m.node(p.x[t][0], p.y[t][0], plane(p.x[t][0] - o.x, p.y[t][0] - o.y));
        const int b = m.node(p.x[t][1], p.y[t][1], plane(p.x[t][1] - o.x, p.y[t][1] - o.y));
        const int c = m.node(p.x[t][2], p.y[t][2], plane(p.x[t][2] - o.x, p.y[t][2] - o.y));
        m.cell({a, b, c});
      }
      std::vector<double> x, y;
      for (int k = 1; k < 8; ++k) {
        x.push_back(e.bx * k / 8.0 + o.x);
        y.push_back(e.by * k / 8.0 + o.y);
      }
      meshSamplerReset();
      for (bool profile : {false, true}) {
        const Sampled s = sample(m, x, y, profile);
        for (std::size_t k = 0; k < x.size(); ++k) {
          SCOPED_TRACE(testing::Message() << "edge to (" << e.bx << ", " << e.by << "), offset " << o.x
                                          << (profile ? ", profile" : ", gauge") << ", point " << k + 1 << "/8");
          EXPECT_EQ(s.cellOf[k], 1);
          EXPECT_NEAR(s.v1d[k], plane(x[k] - o.x, y[k] - o.y), 2e-6);
        }
      }
    }
  }
}

TEST(MapCoordinates, FourNodeCellsInterpolateThePlaneAtMapCoordinates) {
  // Half-metre 4-node cells split round their corner means: values inside, on the shared edge and at the
  // centre match the plane as closely near 6 000 000 as near the origin, and the edge goes to the west cell.
  for (const Offset& o : kOffsets) {
    SmallMesh m;
    const double xs[3] = {0.0, 0.5, 1.0}, ys[2] = {0.0, 0.375};
    int id[2][3];
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) id[j][i] = m.node(xs[i] + o.x, ys[j] + o.y, plane(xs[i], ys[j]));
    m.cell({id[0][0], id[0][1], id[1][1], id[1][0]});
    m.cell({id[0][1], id[0][2], id[1][2], id[1][1]});
    const std::vector<double> rx = {0.125, 0.25, 0.5, 0.5, 0.75, 0.984375}, ry = {0.0625, 0.1875, 0.1, 0.25, 0.1875, 0.359375};
    std::vector<double> x, y;
    for (std::size_t k = 0; k < rx.size(); ++k) {
      x.push_back(rx[k] + o.x);
      y.push_back(ry[k] + o.y);
    }
    meshSamplerReset();
    const Sampled s = sample(m, x, y, true);
    for (std::size_t k = 0; k < rx.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "offset " << o.x << ", point " << rx[k] << ", " << ry[k]);
      EXPECT_NEAR(s.v2d[k], plane(rx[k], ry[k]), 2e-6);
      EXPECT_EQ(s.cellOf[k], rx[k] <= 0.5 ? 1 : 2);
    }
  }
}
