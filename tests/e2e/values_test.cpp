// End-to-end cases of where values land: -va on gridded layers (a grid cell the nearest-corner rule fills
// is written like any other, the sample points on the nodes and edges of mixed-sign cells included), and
// node results on a mesh with as many nodes as cells (node values unless -cc says they are cell-centred).
// The models are made by make_values_fixtures.py.
#include <cmath>
#include <locale>
#include <sstream>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

const char* kTakenForNodes =
    "\nNOTE - The mesh has as many nodes as cells (12): the values are taken for its nodes.\n"
    "   Use input flag \"-cc\" if they are cell centred.\n";

std::vector<Case> valueCases() {
  return {
      // 16 x 6 sample points over three cells: the 24 of the middle cell of mixed signs, its edges
      // included, take the nearest corner (170 near node 2 at 310,400; -175 near node 7 at 320,410) and
      // are written as the others are.
      {"va_grid_points_shp", "-b -shp -grid2 -va -t1 vagrid_ang.dat", shpSet("vagrid_ang_t1.0000_g002_P"),
       {{"vagrid_ang_t1.0000_g002_P.shp",
         {"Geometry: Point", "Feature Count: 96", "X (Real) = 170.00000\n  POINT (312 402)",
          "X (Real) = -175.00000\n  POINT (318 408)"}}}},
      {"va_grid_points_mif", "-b -mif -grid2 -va -t1 vagrid_ang.dat",
       {"vagrid_ang_t1.0000_g002.mif", "vagrid_ang_t1.0000_g002.mid"},
       {{"vagrid_ang_t1.0000_g002.mif", {"Feature Count: 96", "X: Real"}}}},
      // A mesh of 12 nodes and 12 triangles: a file of 12 values is node results unless -cc is given.
      {"as_many_nodes_as_cells_points", "-b -shp -t1 square_d.dat", shpSet("square_d_t1.0000_P"),
       {{"square_d_t1.0000_P.shp", {"Geometry: Point", "Feature Count: 12", "Depth (Real) = 3.50000\n  POINT (630 720)"}}},
       0, {kTakenForNodes}},
      {"as_many_nodes_as_cells_grid", "-b -asc -t1 square_d.dat",
       {"square_d_t1.0000_g005.asc", "square_d_t1.0000_g005.prj"},
       {{"square_d_t1.0000_g005.asc", {"Size is 6, 4", "STATISTICS_MAXIMUM=", "STATISTICS_MINIMUM="}}},
       0, {kTakenForNodes}},
      {"as_many_nodes_as_cells_cc", "-b -mif -cc -t1 square_d.dat", {"square_d_t1.0000.mif", "square_d_t1.0000.mid"},
       {{"square_d_t1.0000.mif", {"Feature Count: 12", "Cell_ID (Integer) = 12\n  Value (Real) = 3.5"}}},
       0, {"\nNumber of cells matches number of nodes... assume cell centered Zelmar output\n"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Values, EndToEnd, ::testing::ValuesIn(valueCases()), CaseName());

// ---- -va at the sample points on the nodes and edges of mixed-sign cells ----
// vaedges.2dm is a wet 10 m grid of quadrilaterals (west) and triangles (east), x 1000-1080, y 2000-2040.
// West of x = 1060 the values change sign from node row to node row (170 on y 2000, -170 on y 2010 ...),
// so every cell there holds both signs; from x = 1060 on they are 90 (vaedges_V.dat: x components 3 and
// -3, then 3; y components 4). The grids below put their sample points on nodes and on every kind of edge
// (between rows, between columns, on the diagonals), never as near to two nodes: under -va each takes the
// value of its nearest node, and -va writes the very sample points the run without it writes.

struct Sample {
  double x, y, v;
};

// Numbers as GDAL prints them, whatever the locale of the test.
double number(const std::string& s) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  double v = NAN;
  in >> v;
  return v;
}

// The node nearest to (x, y) and its value (x component of vaedges_V.dat when velocity).
struct Node {
  double x, y, angle, vx;
};
Node nearestNode(double x, double y) {
  Node n{1000.0 + 10.0 * std::round((x - 1000.0) / 10.0), 2000.0 + 10.0 * std::round((y - 2000.0) / 10.0), 90.0, 3.0};
  if (n.x < 1060.0 && std::lround((n.y - 2000.0) / 10.0) % 2 != 0) {
    n.angle = -170.0;
    n.vx = -3.0;
  } else if (n.x < 1060.0) {
    n.angle = 170.0;
  }
  return n;
}

// The points of a layer with one field of theirs, as GDAL reads them.
std::vector<Sample> gdalPoints(const std::string& layer, const std::string& fieldAndType) {
  const std::vector<std::string> points = gdalGeometries(layer), values = gdalValues(layer, fieldAndType);
  EXPECT_EQ(points.size(), values.size()) << layer;
  std::vector<Sample> out;
  for (std::size_t k = 0; k < points.size() && k < values.size(); ++k) {
    const std::size_t at = points[k].find("POINT (");
    EXPECT_NE(at, std::string::npos) << points[k];
    if (at == std::string::npos) continue;
    const std::string xy = points[k].substr(at + 7);
    out.push_back({number(xy), number(xy.substr(xy.find(' ') + 1)), number(values[k])});
  }
  return out;
}

// The cells of an ASCII grid with their centres, as GDAL reads them (NODATA cells included).
std::vector<Sample> gdalCells(const std::string& grid) {
  std::string text;
  EXPECT_EQ(run("gdal_translate -q -of XYZ '" + grid + "' /vsistdout/", &text), 0) << text;
  std::vector<Sample> out;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  for (Sample c{}; in >> c.x >> c.y >> c.v;) out.push_back(c);
  return out;
}

class VaEdges : public ScratchFolder {
 protected:
  VaEdges() : ScratchFolder("va_edges", {"vaedges.2dm", "vaedges_ang.dat", "vaedges_V.dat", "Header.mif", "Projection.prj"}) {}

  // The same sample points as without -va; at nodes the same values, from x = 1060 on (cells of one sign)
  // the same values to the bit; everywhere the value of the nearest node.
  static void expectNearestNodes(const std::vector<Sample>& va, const std::vector<Sample>& plain, bool velocity,
                                 const std::string& what) {
    ASSERT_EQ(va.size(), plain.size()) << what;
    for (std::size_t k = 0; k < va.size(); ++k) {
      const std::string at = what + " at " + std::to_string(va[k].x) + " " + std::to_string(va[k].y);
      ASSERT_EQ(va[k].x, plain[k].x) << at;
      ASSERT_EQ(va[k].y, plain[k].y) << at;
      const Node n = nearestNode(va[k].x, va[k].y);
      EXPECT_EQ(va[k].v, velocity ? n.vx : n.angle) << at;
      if (n.x == va[k].x && n.y == va[k].y) {
        EXPECT_NEAR(plain[k].v, va[k].v, 1e-3) << at << " (a node)";
      }
      if (va[k].x > 1060.0) {
        EXPECT_EQ(plain[k].v, va[k].v) << at;
      }
    }
  }
};

TEST_F(VaEdges, GriddedPointsHoldEverySamplePoint) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  struct Grid {
    const char* args;
    const char* layer;
    std::size_t count;  // sample points in the mesh
  };
  const Grid grids[] = {
      // Nodes every 20 m, points on every edge between them.
      {"-mif -grid4", "vaedges_ang_t1.0000_g004.mif", 21 * 11},
      {"-shp -grid4", "vaedges_ang_t1.0000_g004_P.shp", 21 * 11},
      // Every node and nothing else.
      {"-shp -grid10", "vaedges_ang_t1.0000_g010_P.shp", 9 * 5},
  };
  for (const Grid& g : grids) {
    runOk(std::string("-b ") + g.args + " -t1 vaedges_ang.dat");
    const std::vector<Sample> plain = gdalPoints(g.layer, "X (Real)");
    EXPECT_EQ(plain.size(), g.count) << g.args;
    runOk(std::string("-b ") + g.args + " -va -t1 vaedges_ang.dat");
    expectNearestNodes(gdalPoints(g.layer, "X (Real)"), plain, false, g.args);
  }
}

// Vector points and arrows of one grid are the same sample points in the same order: the arrows carry the
// components of the nearest node as the points do.
TEST_F(VaEdges, GriddedVectorPointsAndArrowsHoldEverySamplePoint) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::string points = "vaedges_V_t1.0000_g004_P.shp", arrows = "vaedges_V_t1.0000_g004_R.shp";
  runOk("-b -shp -verbose -grid4 -t1 vaedges_V.dat");
  const std::vector<Sample> plain = gdalPoints(points, "X_componen (Real)");
  EXPECT_EQ(plain.size(), 21u * 11u);
  runOk("-b -shp -verbose -grid4 -va -t1 vaedges_V.dat");
  const std::vector<Sample> va = gdalPoints(points, "X_componen (Real)");
  expectNearestNodes(va, plain, true, "points");
  for (const std::string& y : gdalValues(points, "Y_componen (Real)")) EXPECT_EQ(number(y), 4.0);

  runOk("-b -shp -vector -verbose -grid4 -va -t1 vaedges_V.dat");
  const std::vector<std::string> arrowX = gdalValues(arrows, "X_componen (Real)");
  ASSERT_EQ(arrowX.size(), va.size());
  for (std::size_t k = 0; k < va.size(); ++k) EXPECT_EQ(number(arrowX[k]), va[k].v) << "arrow " << k;
}

TEST_F(VaEdges, AsciiGridsHoldEveryCell) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not found";
  struct Grid {
    const char* args;
    const char* grid;
    std::size_t count;  // every cell of the grid lies in the mesh
  };
  const Grid grids[] = {
      // Cell centres on the edges between rows (y 2010, 2030) and columns (x 1010, 1030, 1050), on nodes
      // where both meet.
      {"-asc -grid4", "vaedges_ang_t1.0000_g004.asc", 20 * 10},
      // Every cell centre on a node.
      {"-asc -grid20", "vaedges_ang_t1.0000_g020.asc", 4 * 2},
  };
  for (const Grid& g : grids) {
    runOk(std::string("-b ") + g.args + " -t1 vaedges_ang.dat");
    const std::vector<Sample> plain = gdalCells(g.grid);
    ASSERT_EQ(plain.size(), g.count) << g.args;
    for (const Sample& c : plain) EXPECT_NE(c.v, -999.0) << g.args << " at " << c.x << " " << c.y;
    runOk(std::string("-b ") + g.args + " -va -t1 vaedges_ang.dat");
    expectNearestNodes(gdalCells(g.grid), plain, false, g.args);
  }
}

}  // namespace
