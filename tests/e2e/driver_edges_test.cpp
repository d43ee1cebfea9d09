// End-to-end cases of the driver's edges: an output that would land on an input of the run (also under
// another spelling of its path) is refused with nothing written; inputs passed over are named; option
// values with text after their number, -sec with .xmdf results, a .dat time that is not there and
// damaged .xmdf datasets are refused naming what was asked and what is wrong; and the README's example
// runs without a warning, its MapInfo layer in the projection of its shapefiles.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Every file of the current folder with its bytes.
std::map<std::string, std::string> folderBytes() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    if (e.is_regular_file()) files[e.path().filename().string()] = readFile(e.path());
  return files;
}

void writeHere(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A MapInfo raster table of a 20 x 10 image with 0.5 by 1.0 pixels.
const std::string kRasterTableWithCoordSys =
    "!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"image.jpg\"\n  Type \"RASTER\"\n"
    "  (100,200) (0,0) Label \"Pt 1\",\n  (110,200) (20,0) Label \"Pt 2\",\n  (110,190) (20,10) Label \"Pt 3\"\n"
    "  CoordSys Earth Projection 8, 33, \"m\", 153, 0, 0.9996, 500000, 10000000\n  Units \"m\"\n";

class OutputsOverInputs : public ScratchFolder {
 protected:
  OutputsOverInputs() : ScratchFolder("outputs_over_inputs", {"Header.mif", "Projection.prj", "plane.2dm", "plane_h.dat"}) {}
};

// Each row: a run one of whose outputs is an input of the same run. The refusal names both, and the
// folder is byte for byte as before: the input kept, no output written.
TEST_F(OutputsOverInputs, AreRefusedWithNothingWritten) {
  writeHere("same.wld", kRasterTableWithCoordSys);  // a raster table saved under the world file's name
  struct Row {
    std::string args;
    std::string output;  // as the refusal names it
    std::string input;
  };
  std::vector<Row> rows = {
      {"-b -wld same.wld", "same.wld", "same.wld"},
      // Another spelling of the same path: a folder step, the Windows separator (Linux takes "\" as "/").
      {"-b -mif -out '.\\Header' -t1 plane_h.dat", ".\\Header.mif", "Header.mif"},
      // A grid writes its .prj beside it: here over the projection file the run read.
      {"-b -asc -out Projection -t1 plane_h.dat", "Projection.prj", "Projection.prj"},
  };
  // Windows names ignore case: there a name of other case is the input too. (On Linux it is a file of its
  // own, written beside the input: see name_case_test.cpp.)
  if (windowsProgram()) {
    rows.push_back({"-b -wld ./Same.WLD", "./Same.wld", "./Same.WLD"});
    rows.push_back({"-b -mif -out header -t1 plane_h.dat", "header.mif", "Header.mif"});
    rows.push_back({"-b -mif -out '.\\HEADER' -t1 plane_h.dat", ".\\HEADER.mif", "Header.mif"});
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const auto before = folderBytes();
    std::string console;
    EXPECT_EQ(runHere(r.args, &console), 1) << console;
    console = plainLineEnds(console);
    EXPECT_NE(console.find("\nERROR - Output " + r.output + " would replace " + r.input + ", an input of this run.\n"
                           "   The input is left as it is: give the output another name, or the input another place.\n"),
              std::string::npos)
        << console;
    const auto after = folderBytes();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
      auto it = after.find(name);
      ASSERT_NE(it, after.end()) << name;
      EXPECT_EQ(it->second, bytes) << name;
    }
  }
  // An output of another name beside the same inputs is written.
  std::string console;
  EXPECT_EQ(runHere("-b -mif -out result -t1 plane_h.dat", &console), 0) << console;
  EXPECT_TRUE(fs::exists("result.mif"));
  if (!windowsProgram()) {
    // Linux: a name of other case is another file, made beside the input, which stays as it was.
    const auto before = folderBytes();
    EXPECT_EQ(runHere("-b -mif -out header -t1 plane_h.dat", &console), 0) << console;
    EXPECT_EQ(folderBytes().at("Header.mif"), before.at("Header.mif"));
    EXPECT_TRUE(fs::is_regular_file("header.mif"));
  }
}

class DriverEdges : public ScratchFolder {
 protected:
  DriverEdges() : ScratchFolder("driver_edges", {"Projection.prj", "plane.2dm", "plane_h.dat", "small.2dm", "small_d.dat"}) {}
};

TEST_F(DriverEdges, InputsPassedOverAreNamedAndTheLastIsConverted) {
  std::string console;
  ASSERT_EQ(runHere("-b -shp -t1 small_d.dat plane_h.dat", &console), 0) << console;
  console = plainLineEnds(console);
  EXPECT_NE(console.find("\nWARNING - Input small_d.dat is passed over: a run converts one input, the last named, "
                         "plane_h.dat.\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(fs::exists("plane_h_t1.0000_P.shp"));
  EXPECT_FALSE(fs::exists("small_d_t1.0000_P.shp"));
}

}  // namespace

namespace {

std::vector<Case> edgeRefusals() {
  return {
      // A decimal comma is refused, not cut off to the whole number before it.
      {"refused_decimal_comma_time", "-b -asc -t1,5 plane_h.dat", {}, {}, 1,
       {"\nERROR reading data\n   Option -t cannot take the value \"1,5\".\n"
        "   A value is one number, and decimals take a point (-t1.5).\n"}},
      {"refused_decimal_comma_grid", "-b -asc -grid2,5 -t1 plane_h.dat", {}, {}, 1,
       {"   Option -grid cannot take the value \"2,5\".\n   A value is one number, and decimals take a point (-grid2.5).\n"}},
      {"refused_out_folder", "-b -mif -out results/ -t1 plane_h.dat", {}, {}, 1,
       {"   Option -out cannot take the value \"results/\".\n"
        "   -out takes the name of the output, not a folder; a name inside a folder is written results/name.\n"}},
      // -sec with a time for .xmdf results: the time would be read in hours.
      {"refused_sec_xmdf", "-b -mif -typed -sec -t5400 river.xmdf", {}, {}, 1,
       {"\nERROR - -sec (times in seconds) is taken for .dat results only: the time of .xmdf results is given in the "
        "unit of their times, Hours in river.xmdf.\n   Give -t5400 in hours without -sec: -t1.5.\n"}},
      {"refused_dat_time_named", "-b -mif -t7.25 plane_h.dat", {}, {}, 1,
       {"\nERROR - Could not find specified timestep in .dat file.\n"
        "   No time step of plane_h.dat lies within 0.0001 of the time asked for, 7.25 hours.\n"}},
      {"refused_dat_time_named_seconds", "-b -mif -sec -t3601 plane_h.dat", {}, {}, 1,
       {"   No time step of plane_h.dat lies within 0.0001 of the time asked for, 3601 seconds.\n"}},
      // Damaged .xmdf datasets: the library's line, then the dataset, its file and what is wrong.
      {"refused_xmdf_active_short", "-b -mif -typed -tAll shortactive.xmdf", {}, {}, 1,
       {"\nERROR - Reading cell/wet dry flags [XF_READ_ACTIVITY_TIMESTEP] while reading shortactive.xmdf\n"
        "   Dataset \"River/Temporal/Depth\" of shortactive.xmdf: its Active array has the shape (3, 8), (4, 8) "
        "expected.\n"}},
      {"refused_xmdf_text_values", "-b -mif -typed -t0.5 textvalues.xmdf", {}, {}, 1,
       {"\nERROR - Reading data [XF_READ_SCALAR_VALUES_TIMESTEP] while reading textvalues.xmdf\n"
        "   Dataset \"River/Temporal/Depth\" of textvalues.xmdf: its Values array holds text, numbers expected.\n"}},
      {"refused_xmdf_no_time_units", "-b -mif -typed -t0.5 notimeunits.xmdf", {}, {}, 1,
       {"\nERROR - Exracting Time Unit Dataset [XF_GET_DATASET_TIME_UNITS].\n"
        "   Dataset \"River/Temporal/Depth\" of notimeunits.xmdf: it has no TimeUnits attribute.\n"}},
      {"refused_xmdf_no_version", "-b -mif -typed -t0.5 noversion.xmdf", {}, {}, 1,
       {"\nERROR - Determining XMDF Library Version.\n   File noversion.xmdf: it has no \"File Version\" dataset.\n"}},
      {"refused_xmdf_no_file_type", "-b -mif -typed -t0.5 nofiletype.xmdf", {}, {}, 1,
       {"\nERROR - Could not open XMDF file \"nofiletype.xmdf\".\n   File nofiletype.xmdf: it has no \"File Type\" "
        "dataset.\n"}},
      {"refused_xmdf_node_count", "-b -mif -typed -t0.5 -2dm plane.2dm river.xmdf", {}, {}, 1,
       {"\nERROR - Number of nodes in .xmdf file is different to .2dm file.\n"
        "        Check that they are from same Orvane run/model.\n"
        "   Dataset \"River/Maximums/Depth\" of river.xmdf: its Values array holds 12 values per time step; the mesh "
        "plane.2dm has 20 nodes.\n"}},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(DriverEdgeRefusals, EndToEnd, ::testing::ValuesIn(edgeRefusals()), CaseName());

namespace {

// The README's example: the commands of scripts/run-example.sh on a copy of examples/creek.
class ReadmeExample : public ScratchFolder {
 protected:
  ReadmeExample() : ScratchFolder("readme_example", {"small.2dm"}) {}
  void SetUp() override {
    ScratchFolder::SetUp();
    fs::remove("small.2dm");
    for (const auto& e : fs::directory_iterator(fs::path(KESTRUM_SOURCE_DIR) / "examples" / "creek"))
      fs::copy_file(e.path(), e.path().filename());
  }
};

// The projection GDAL reads from a GIS file, as a PROJ string.
std::string projOf(const std::string& file) {
  std::string out;
  EXPECT_EQ(run("gdalsrsinfo -o proj4 '" + file + "' 2>&1", &out), 0) << out;
  std::string line;
  for (char c : out)
    if (c != '\n' && c != '\r') line += c;
  return line;
}

TEST_F(ReadmeExample, RunsWithoutAWarningAndEveryOutputIsGeoreferenced) {
  for (const std::string args : {"-b -shp -max creek_d.dat", "-b -asc -max creek_d.dat", "-b -shp -vector -t2 creek_V.dat",
                                 "-b -mif creek.2dm"}) {
    SCOPED_TRACE(args);
    std::string console;
    EXPECT_EQ(runHere(args, &console), 0) << console;
    EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
    EXPECT_EQ(console.find("Press Enter"), std::string::npos) << console;
  }
  EXPECT_NE(plainLineEnds(readFile("creek.2dm.mif"))
                .find("\nCoordSys Earth Projection 8, 116, \"m\", 153, 0, 0.9996, 500000, 10000000\n"),
            std::string::npos);
  if (!haveTool("gdalsrsinfo")) GTEST_SKIP() << "gdalsrsinfo is not installed";
  const std::string mga56 = projOf("creek_dMax_P.shp");
  EXPECT_NE(mga56.find("+proj=utm +zone=56 +south +ellps=GRS80"), std::string::npos) << mga56;
  EXPECT_EQ(projOf("creek.2dm.mif"), mga56);
  EXPECT_EQ(projOf("creek_dMax_g002.50.asc"), mga56);
  EXPECT_EQ(projOf("creek_V_t2.0000_R.shp"), mga56);
}

}  // namespace
