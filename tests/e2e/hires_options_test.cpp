// End-to-end cases of the high-resolution options: the point-type filter (-pts) on point layers, refused
// or said where it keeps nothing, and left out of grids, which are the grids made without it; cell
// regions (-region) said where the output has no regions.
#include <algorithm>
#include <map>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const char* kNoPoint = "\nWARNING - No point of the mesh has the point types of -ptsC: no point is written.\n";
const char* kHighRes = "   These point types need high-resolution results (a mesh of 9-node cells).\n";

std::vector<Case> hiresOptionCases() {
  return {
      // The cell centres of 6 x 4 nine-node cells: depth 0.25 + 0.01 (x - 200) + 0.02 (y - 300) + 0.5.
      {"hr_pts_centres_shp", "-b -shp -ptsC -t1.5 hrcells_d.dat", shpSet("hrcells_d_t1.5000_P"),
       {{"hrcells_d_t1.5000_P.shp",
         {"Geometry: Point", "Feature Count: 24", "POINT (205 305)", "Depth (Real) = 0.90000", "POINT (255 335)",
          "Depth (Real) = 2.00000"}}},
       0, {"Setting filter flags based on Zpt types: C"}},
      // An ordinary mesh has no cell centres: said, and no layer; the run wrote nothing.
      {"hr_pts_no_point_shp", "-b -shp -ptsC -t1.5 hrplain_d.dat", {}, {}, 1,
       {std::string(kNoPoint) + kHighRes + "\nPress Enter to Continue\n",
        "\nERROR - No data processed - no point of the mesh has the point types of -ptsC: no layer is written.\n"}},
      {"hr_pts_unknown_type", "-b -shp -ptsQ -t1.5 hrcells_d.dat", {}, {}, 1,
       {"\nERROR - \"Q\" in -ptsQ is not a point type: the point types are C, H, UV, T and ZM (or All).\n"}},
      // The grid of the cells' whole extent (24 x 16 from 200, 300), not of their centres.
      {"hr_pts_grid_asc", "-b -asc -ptsC -t1 hrcells_d.dat",
       {"hrcells_d_t1.0000_g002.50.asc", "hrcells_d_t1.0000_g002.50.prj"},
       {{"hrcells_d_t1.0000_g002.50.asc",
         {"Size is 24, 16", "Origin = (200.000000000000000,340.000000000000000)",
          "STATISTICS_MINIMUM=0.2874999", "STATISTICS_MAXIMUM=1.6124999"}}},
       0, {"\nWARNING - Filtering (-pts) option only valid with -shp or -mif output.\n"}},
      // The table of -txt has no regions: -region is said and the table is the one made without it.
      {"hr_region_txt", "-b -txt -region -t1.5 hrplain_d.dat", {"hrplain_d.txt"}, {}, 0,
       {"\nWARNING - Region (-region) option only valid with -shp or -mif output.\n"}},
  };
}

INSTANTIATE_TEST_SUITE_P(HighResOptions, EndToEnd, ::testing::ValuesIn(hiresOptionCases()), CaseName());

// The outputs a run made in the current folder (the models are named in `models`), read and removed.
std::map<std::string, std::string> takeOutputs(const std::vector<std::string>& models) {
  std::map<std::string, std::string> made;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (std::find(models.begin(), models.end(), name) != models.end()) continue;
    std::string bytes = readFile(e.path());
    if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
    made[name] = bytes;
  }
  for (const auto& [name, bytes] : made) fs::remove(name);
  return made;
}

class GridsWithPointTypes : public ScratchFolder {
 protected:
  GridsWithPointTypes() : ScratchFolder("grids_with_point_types", kModels) {}
  static inline const std::vector<std::string> kModels = {
      "Projection.prj", "Header.mif",   "hrcells.2dm",  "hrcells_d.dat", "hrcolumn.2dm",
      "hrcolumn_d.dat", "hrplain.2dm",  "hrplain_d.dat", "hires.2dm",    "hires_h.dat"};
};

// A grid spans the whole mesh whatever -pts asks: byte for byte the grid made without -pts, on nine-node
// cells, on nine-node cells beside a column of triangles (which cell centres alone would leave out), on
// the small high-resolution mesh (whose two cell centres lie on one row: no grid at all) and on an
// ordinary mesh; as an ESRI ASCII grid and as a gridded layer.
TEST_F(GridsWithPointTypes, AreTheGridsMadeWithout) {
  struct Pair {
    std::string args;  // both runs
    std::string pts;   // the second run's -pts
    std::string input;
  };
  const Pair pairs[] = {
      {"-b -asc -t1", "-ptsC", "hrcells_d.dat"},
      {"-b -asc -t1", "-ptsC", "hrcolumn_d.dat"},
      {"-b -asc -t1", "-ptsUV", "hrcolumn_d.dat"},
      {"-b -asc -t2", "-ptsC", "hires_h.dat"},
      {"-b -asc -t1", "-ptsT", "hrplain_d.dat"},
      {"-b -asc -rmp Nothing -t1", "-ptsC", "hrcolumn_d.dat"},
      {"-b -mif -grid2.5 -t1", "-ptsC", "hrcolumn_d.dat"},
      {"-b -shp -grid5 -t1", "-ptsH", "hrplain_d.dat"},
      {"-b -mif -grid1 -t2", "-ptsC", "hires_h.dat"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.args + " " + p.pts + " " + p.input);
    std::string console;
    EXPECT_EQ(runHere(p.args + " " + p.input, &console), 0) << console;
    const std::map<std::string, std::string> without = takeOutputs(kModels);
    EXPECT_EQ(runHere(p.args + " " + p.pts + " " + p.input, &console), 0) << console;
    const std::map<std::string, std::string> with = takeOutputs(kModels);
    EXPECT_FALSE(without.empty());
    EXPECT_EQ(with.size(), without.size());
    for (const auto& [name, bytes] : without) {
      const auto it = with.find(name);
      if (it == with.end()) ADD_FAILURE() << name << " not made with " << p.pts;
      else EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
  }
}

}  // namespace
