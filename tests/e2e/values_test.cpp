// End-to-end cases of where values land: -va on gridded layers (a grid cell the nearest-corner rule fills
// is written like any other), and node results on a mesh with as many nodes as cells (node values unless
// -cc says they are cell-centred). The models are made by make_values_fixtures.py.
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

const char* kTakenForNodes =
    "\nNOTE - The mesh has as many nodes as cells (12): the values are taken for its nodes.\n"
    "   Use input flag \"-cc\" if they are cell centred.\n";

std::vector<Case> valueCases() {
  return {
      // 16 x 6 sample points over three cells: the 16 inside the middle cell of mixed signs take the
      // nearest corner (170 near node 2 at 310,400; -175 near node 7 at 320,410) and are written as the
      // others are. Only the 8 on its outer edges, which the rule takes for outside, are left out.
      {"va_grid_points_shp", "-b -shp -grid2 -va -t1 vagrid_ang.dat", shpSet("vagrid_ang_t1.0000_g002_P"),
       {{"vagrid_ang_t1.0000_g002_P.shp",
         {"Geometry: Point", "Feature Count: 88", "X (Real) = 170.00000\n  POINT (312 402)",
          "X (Real) = -175.00000\n  POINT (318 408)"}}}},
      {"va_grid_points_mif", "-b -mif -grid2 -va -t1 vagrid_ang.dat",
       {"vagrid_ang_t1.0000_g002.mif", "vagrid_ang_t1.0000_g002.mid"},
       {{"vagrid_ang_t1.0000_g002.mif", {"Feature Count: 88", "X: Real"}}}},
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

}  // namespace
