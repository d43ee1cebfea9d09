// -vx, -vy and -vdir on points and regions, and -vector on scalar .xmdf datasets (the models of
// tests/data/e2e/make_vector_parts_fixtures.py): a layer named _Vx, _Vy or _Vdir holds that part of the
// vectors, on the .dat and the .xmdf road alike; a product that needs both components (arrows) says the
// option is not used and names nothing; a scalar dataset that arrows cannot show leaves no layer.
#include <algorithm>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {"vparts.2dm", "vparts_V.dat", "vparts.xmdf", "vscalar.2dm",
                                          "vscalar.xmdf", "vhires.2dm", "vhires_V.dat", "vcc.2dm",
                                          "vcc_V.dat", "Header.mif", "Projection.prj"};

std::vector<std::string> mifPair(const std::string& stem) { return {stem + ".mif", stem + ".mid"}; }

// The parts of the velocities of vparts_V.dat at 1.5, node by node, as GDAL reads them.
const std::vector<std::string> kX = {"0", "1", "0", "-1", "0", "0.5", "-0.75", "-2", "0.25", "3", "-0.5", "1.25"};
const std::vector<std::string> kY = {"0", "0", "1", "0", "-1", "0.25", "0.5", "-0.125", "-1.5", "4", "-0.5", "2.5"};
const std::vector<std::string> kAngle = {"0",      "0",       "90",     "180",     "-90",  "26.565",
                                         "146.31", "-176.424", "-80.538", "53.13", "-135", "63.435"};
const std::vector<std::string> kBearing = {"0",       "90",      "0",       "270",    "180", "63.435",
                                           "303.69", "266.424", "170.538", "36.87", "225", "26.565"};

std::vector<std::string> sorted(std::vector<std::string> files) {
  std::sort(files.begin(), files.end());
  return files;
}

class VectorPartsRun : public ScratchFolder {
 protected:
  VectorPartsRun() : ScratchFolder("e2e_vector_parts", kModels) {}
};

struct PartCase {
  const char* name;
  const char* args;
  std::vector<std::string> files;  // every file the run makes
  const char* layer;
  std::vector<std::string> fields;  // the layer's fields as GDAL reads them ("X_component (Real)")
  std::vector<std::string> values;  // the values of the last field, feature by feature
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.args; }

class VectorPartLayers : public VectorPartsRun, public ::testing::WithParamInterface<PartCase> {};

TEST_P(VectorPartLayers, HoldThePartTheirNameSays) {
  const PartCase& c = GetParam();
  std::string console;
  std::vector<std::string> expected = c.files;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(newFiles(c.args, 0, console), expected) << console;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  EXPECT_EQ(gdalFields(c.layer), c.fields);
  EXPECT_EQ(gdalValues(c.layer, c.fields.back()), c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Kestrum, VectorPartLayers,
    ::testing::Values(
        // Points at the nodes, on the .dat road and on the .xmdf road.
        PartCase{"dat_points_vx", "-b -mif -vx -t1.5 vparts_V.dat", mifPair("vparts_V_t1.5000_Vx"),
                 "vparts_V_t1.5000_Vx.mif", {"X_component (Real)"}, kX},
        PartCase{"dat_points_vy", "-b -mif -vy -t1.5 vparts_V.dat", mifPair("vparts_V_t1.5000_Vy"),
                 "vparts_V_t1.5000_Vy.mif", {"Y_component (Real)"}, kY},
        PartCase{"dat_points_vdir", "-b -mif -vdir -t1.5 vparts_V.dat", mifPair("vparts_V_t1.5000_Vdir"),
                 "vparts_V_t1.5000_Vdir.mif", {"Angle (Real)"}, kAngle},
        PartCase{"dat_points_compass", "-b -mif -vdir -compass -t1.5 vparts_V.dat",
                 mifPair("vparts_V_t1.5000_Vdir"), "vparts_V_t1.5000_Vdir.mif", {"Bearing (Real)"}, kBearing},
        PartCase{"xmdf_points_vy", "-b -mif -typeV -vy -t1.5 vparts.xmdf", mifPair("vparts_vvec_t1.5000_Vy"),
                 "vparts_vvec_t1.5000_Vy.mif", {"Y_component (Real)"}, kY},
        PartCase{"xmdf_points_vdir", "-b -mif -typeV -vdir -t1.5 vparts.xmdf",
                 mifPair("vparts_vvec_t1.5000_Vdir"), "vparts_vvec_t1.5000_Vdir.mif", {"Angle (Real)"}, kAngle},
        // Every time of a run says the part.
        PartCase{"dat_points_all_times", "-b -mif -vx -tAll vparts_V.dat",
                 join({mifPair("vparts_V_t1.5000_Vx"), mifPair("vparts_V_t3.0000_Vx")}), "vparts_V_t3.0000_Vx.mif",
                 {"X_component (Real)"},
                 {"0", "2", "0", "-2", "0", "1", "-1.5", "-4", "0.5", "6", "-1", "2.5"}},
        // Regions of a high-resolution mesh: the centre node of a 9-node cell, and the direction of the
        // mean vector of a triangle (west: 180), not the mean of its corners' directions (60).
        PartCase{"dat_regions_vdir", "-b -mif -region -vdir -t2 vhires_V.dat", mifPair("vhires_V_t2.0000_Vdir"),
                 "vhires_V_t2.0000_Vdir.mif", {"Angle (Real)"}, {"45", "-90", "180"}},
        PartCase{"dat_regions_vx_shp", "-b -shp -region -vx -t2 vhires_V.dat", shpSet("vhires_V_t2.0000_Vx_R"),
                 "vhires_V_t2.0000_Vx_R.shp", {"X_componen (Real)"}, {"1.00000", "0.00000", "-1.00000"}},
        // Cell-centred results: the cell number and the part.
        PartCase{"dat_cells_vy", "-b -mif -cc -vy -t1 vcc_V.dat", mifPair("vcc_V_t1.0000_Vy"),
                 "vcc_V_t1.0000_Vy.mif", {"Cell_ID (Integer)", "Y_component (Real)"},
                 {"0", "0", "1", "-1", "-0.25", "4", "0", "-0.5"}},
        PartCase{"dat_cells_compass", "-b -mif -cc -vdir -compass -t1 vcc_V.dat", mifPair("vcc_V_t1.0000_Vdir"),
                 "vcc_V_t1.0000_Vdir.mif", {"Cell_ID (Integer)", "Bearing (Real)"},
                 {"0", "90", "0", "225", "116.565", "36.87", "270", "180"}},
        // Points of a regular grid: the part of the components interpolated to each point (a grid of the
        // mesh's own spacing puts one on every node).
        PartCase{"dat_grid_points_vy", "-b -mif -grid10 -vy -t1.5 vparts_V.dat", mifPair("vparts_V_t1.5000_Vy_g010"),
                 "vparts_V_t1.5000_Vy_g010.mif", {"Y_component (Real)"}, kY},
        PartCase{"dat_grid_points_vdir", "-b -mif -grid10 -vdir -t1.5 vparts_V.dat",
                 mifPair("vparts_V_t1.5000_Vdir_g010"), "vparts_V_t1.5000_Vdir_g010.mif", {"Angle (Real)"}, kAngle}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

// The same velocities on the two roads give the same layer, to the byte.
TEST_F(VectorPartsRun, DatAndXmdfRoadsWriteTheSameBytes) {
  for (const char* option : {"-vx", "-vdir"}) {
    std::string console;
    const std::string part = std::string(option) == "-vx" ? "_Vx" : "_Vdir";
    EXPECT_EQ(newFiles(std::string("-b -shp -t1.5 ") + option + " vparts_V.dat", 0, console),
              sorted(shpSet("vparts_V_t1.5000" + part + "_P")));
    EXPECT_EQ(newFiles(std::string("-b -shp -typeV -t1.5 ") + option + " vparts.xmdf", 0, console),
              sorted(shpSet("vparts_vvec_t1.5000" + part + "_P")));
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      std::string dat = readFile(work_ / ("vparts_V_t1.5000" + part + "_P" + ext));
      std::string xmdf = readFile(work_ / ("vparts_vvec_t1.5000" + part + "_P" + ext));
      zeroDbfDate(dat);
      zeroDbfDate(xmdf);
      EXPECT_EQ(dat, xmdf) << option << " " << ext;
    }
  }
}

// Arrows need both components: -vx is said to be unused, the name does not carry it, and the layer is
// the one of the run without it.
TEST_F(VectorPartsRun, ArrowsSayTheComponentIsNotUsed) {
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -vector -t1.5 vparts_V.dat", 0, console), sorted(mifPair("vparts_V_t1.5000")));
  const std::string plain = readFile(work_ / "vparts_V_t1.5000.mid");
  fs::remove(work_ / "vparts_V_t1.5000.mif");
  fs::remove(work_ / "vparts_V_t1.5000.mid");
  EXPECT_EQ(newFiles("-b -mif -vector -vx -t1.5 vparts_V.dat", 0, console), sorted(mifPair("vparts_V_t1.5000")));
  EXPECT_NE(console.find("WARNING - -vx is not used with -vector: arrows need both components."), std::string::npos)
      << console;
  EXPECT_EQ(readFile(work_ / "vparts_V_t1.5000.mid"), plain);
  EXPECT_EQ(newFiles("-b -shp -vector -vdir -typeV -t1.5 vparts.xmdf", 0, console), sorted(shpSet("vparts_vvec_t1.5000_R")));
  EXPECT_NE(console.find("WARNING - -vdir is not used with -vector: arrows need both components."), std::string::npos)
      << console;
}

// A scalar dataset has no component: its name carries none, and the run says the option is not used.
TEST_F(VectorPartsRun, ScalarDatasetsSayTheComponentIsNotUsed) {
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -vy -typed -t1.5 vparts.xmdf", 0, console), sorted(mifPair("vparts_d_t1.5000")));
  EXPECT_NE(console.find("WARNING - -vy is not used for scalar datasets: they have no components."), std::string::npos)
      << console;
  // Both kinds in one run: the vector dataset's layer holds its y components, the scalar one its depths.
  EXPECT_EQ(newFiles("-b -mif -vy -typeAll -t3 vparts.xmdf", 0, console),
            sorted(join({mifPair("vparts_vvec_t3.0000_Vy"), mifPair("vparts_d_t3.0000")})));
  EXPECT_NE(console.find("WARNING - -vy is not used for scalar datasets: they have no components."), std::string::npos);
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  EXPECT_EQ(gdalValues("vparts_vvec_t3.0000_Vy.mif", "Y_component (Real)"),
            (std::vector<std::string>{"0", "0", "2", "0", "-2", "0.5", "1", "-0.25", "-3", "8", "-1", "5"}));
  EXPECT_EQ(gdalValues("vparts_d_t3.0000.mif", "Depth (Real)").front(), "0.5");
}

// -vector on scalar .xmdf datasets: they are skipped and leave no layer; a run left with nothing to
// convert ends saying that -vector found no vector dataset to draw.
TEST_F(VectorPartsRun, ArrowsOfAScalarDatasetWriteNothing) {
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -vector -typed -t1.5 vscalar.xmdf", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("WARNING - Unable to write -vector or -arrow output for scalar dataset.\n"
                         "   Skipping \"Creek/Temporal/Depth\": no layer is written for it."),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("ERROR - No data processed - -vector draws the vector datasets and the run selected none"),
            std::string::npos)
      << console;
  EXPECT_EQ(newFiles("-b -shp -vector -typeAll -tAll vscalar.xmdf", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("ERROR - No data processed"), std::string::npos) << console;
  // Beside a vector dataset: the arrows are written, the depths skipped.
  EXPECT_EQ(newFiles("-b -mif -vector -typeAll -t1.5 vparts.xmdf", 0, console), sorted(mifPair("vparts_vvec_t1.5000")));
  EXPECT_NE(console.find("   Skipping \"Creek/Temporal/Depth\": no layer is written for it."), std::string::npos)
      << console;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  std::string info;
  EXPECT_EQ(run("ogrinfo -ro -al -so vparts_vvec_t1.5000.mif", &info), 0) << info;
  EXPECT_NE(info.find("Feature Count: 11"), std::string::npos) << info;  // every vector but the still one
}

}  // namespace
