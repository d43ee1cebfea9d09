// The calibration-point writer: time tags and output names, the columns of the layer copy, and whole
// calls on a plane result with layers written here (MapInfo and shapefile), read back from the files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"
#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "support/test_platform.h"
#include "inputs/dataset.h"
#include "outputs/calibration_points.h"
#include "outputs/grid_mesh_fixture.h"
#include "support/console_capture.h"

namespace fs = std::filesystem;

namespace {

Dataset named(std::string outputName, float time, std::string folder = {}) {
  Dataset d;
  d.outputName = std::move(outputName);
  d.time = time;
  d.folder = std::move(folder);
  return d;
}

// The tag gives the time with the decimals of the run's names (4, or 2 for a "_times" file, more where a
// run over every time widens them), zeros behind them cut: steps above 99 keep their decimals.
TEST(CpLpNames, TimeTagAndOutputName) {
  struct Row {
    float time;
    std::string folder;
    std::string tag;
    std::string shpName;
    int decimals = 4;
  };
  for (const Row& r : std::vector<Row>{{99999.0f, "", "Max", "cp_check_x_h_Max.shp"},
                                       {99999.005f, "", "Max", "cp_check_x_h_Max.shp"},
                                       {-99999.0f, "", "Min", "cp_check_x_h_Min.shp"},
                                       {20.0f, "", "20.", "cp_check_x_h_20..shp"},
                                       {1.5f, "", "1.5", "cp_check_x_h_1.5.shp"},
                                       {1.5f, "   ", "1.5", "cp_check_x_h_1.5.shp"},
                                       {1.2345f, "", "1.2345", "cp_check_x_h_1.2345.shp"},
                                       {1.2345f, "", "1.235", "cp_check_x_h_1.235.shp", 2},
                                       {0.000125f, "", "0.000125", "cp_check_x_h_0.000125.shp"},
                                       {100.05f, "", "100.05", "cp_check_x_h_100.05.shp"},
                                       {999.99f, "", "999.99", "cp_check_x_h_999.99.shp"},
                                       {1000.6f, "", "1000.6", "cp_check_x_h_1000.6.shp"},
                                       {1000.6f, "", "1000.6", "cp_check_x_h_1000.6.shp", 2},
                                       {1.00002f, "", "1.00002", "cp_check_x_h_1.00002.shp", 5},
                                       {99999.0f, "Maximums", "", "cp_check_x_h.shp"}}) {
    const Dataset d = named("x_h", r.time, r.folder);
    const std::string tag = cpLpTimeTag(d, r.decimals);
    EXPECT_EQ(tag, r.tag) << r.time;
    EXPECT_EQ(cpLpOutputName("gis\\cp_check.shp", d, tag), r.shpName) << r.time;
  }
  EXPECT_EQ(cpLpOutputName("gis/lp_lines.MIF", named("x_h", 0.0f), "Max"), "lp_lines_x_h_Max.mif");
}

// An .xmdf dataset's output name carries the result's folder and its time with decimals: the outputs go
// into that folder, and the time stays whole in the names and the result's column.
TEST(CpLpNames, OutputNameWithAFolder) {
  struct Row {
    std::string outputName;
    std::string name, result;
  };
  for (const Row& r : std::vector<Row>{
           {"results/river_h_t0.5000", "results/cp_check_river_h_t0.5000.mif", "river_h_t0.5000"},
           {"/runs/a b/river_h_Max", "/runs/a b/cp_check_river_h_Max.mif", "river_h_Max"},
           {"runs\\river_d_Max", "runs\\cp_check_river_d_Max.mif", "river_d_Max"},
           {"river_h_t1.0000", "cp_check_river_h_t1.0000.mif", "river_h_t1.0000"}}) {
    const Dataset d = named(r.outputName, 0.5f, "Temporal");
    EXPECT_EQ(cpLpOutputName("gis/cp_check.mif", d, cpLpTimeTag(d, 4)), r.name) << r.outputName;
    EXPECT_EQ(cpLpResultName(r.outputName), r.result) << r.outputName;
  }
}

TEST(CpLpColumns, CopiedFromDbfFieldsAndMifColumns) {
  struct Row {
    std::string mifType;
    bool ok;
    std::string type;  // the copied type, or why the column cannot be copied
    int width = 0, decimals = 0;
  };
  for (const Row& r : std::vector<Row>{{"Float", true, "Float", 0, 0},
                                       {"float", true, "Float", 0, 0},
                                       {"Char(20)", true, "Char", 20, 0},
                                       {"Decimal(10,2)", true, "Decimal", 10, 2},
                                       {"Integer", true, "Integer", 0, 0},
                                       {"SmallInt", true, "SmallInt", 0, 0},
                                       {"Date", true, "Date", 0, 0},
                                       {"Logical", true, "Logical", 0, 0},
                                       // No reader takes a Char of no width; GDAL reads Char(0) as 254.
                                       {"Char(0)", true, "Char", 254, 0},
                                       {"Char()", false, "has no width that can be read between its parentheses"},
                                       {"Char(x)", false, "has no width that can be read between its parentheses"},
                                       {"Char", false, "has no width"},
                                       {"Decimal", false, "has no width"},
                                       {"Decimal(0,2)", false, "has a width of 0"},
                                       {"Integer(0)", true, "Integer", 0, 0},
                                       {"", false, "has no type"}}) {
    CopiedColumn c;
    std::string why;
    ASSERT_EQ(copiedMifColumn(r.mifType, c, &why), r.ok) << r.mifType;
    if (!r.ok) {
      EXPECT_EQ(why, r.type) << r.mifType;
      continue;
    }
    EXPECT_EQ(c.type, r.type) << r.mifType;
    EXPECT_EQ(c.width, r.width) << r.mifType;
    EXPECT_EQ(c.decimals, r.decimals) << r.mifType;
  }
  const CopiedColumn n = copiedDbfColumn('N', 24);
  EXPECT_EQ(n.type, "Float");
  EXPECT_EQ(n.width, 0);
  const CopiedColumn c = copiedDbfColumn('C', 20);
  EXPECT_EQ(c.type, "Char");
  EXPECT_EQ(c.width, 20);
  EXPECT_EQ(copiedDbfColumn('D', 8).type, "Char");
  // F (floating) fields hold numbers as N fields do.
  for (char f : {'F', 'f', 'n'}) EXPECT_EQ(copiedDbfColumn(f, 19).type, "Float") << f;
}

}  // namespace

namespace {

// A 20 x 10 mesh from (0, 0): a quadrilateral (nodes 1 2 5 4) west of x = 10 and two triangles east of it;
// the result is the plane 1 + x / 10 + y / 20, the bed the plane y / 10.
GridMeshFixture planeMesh() {
  GridMeshFixture f({{0, 0, 1.0f}, {10, 0, 2.0f}, {20, 0, 3.0f}, {0, 10, 1.5f}, {10, 10, 2.5f}, {20, 10, 3.5f}},
                    {{1, 2, 5, 4}, {2, 3, 6}, {2, 6, 5}});
  for (int i = 1; i <= 6; ++i) {
    MeshNode& n = f.mesh.nodes[i];
    n.z = static_cast<float>(n.y / 10.0);
    n.leftBank1d = n.z + 2.0f;
    n.bed1d = n.z - 1.0f;
    n.rightBank1d = n.z + 3.0f;
  }
  f.dataset.outputName = "r_h";
  f.dataset.time = 1.5f;
  return f;
}

void writeText(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary);
  f << text;
}

// A text output as the Linux build writes it.
std::string readText(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return testLinuxText(s.str());
}

const char* kCoordSys = "CoordSys Earth Projection 8, 116, \"m\", 147, 0, 0.9996, 500000, 10000000";

std::string mifLayer(const std::string& columns, const std::string& objects) {
  return std::string("Version 300\nCharset \"Neutral\"\nDelimiter \",\"\n") + kCoordSys + "\n" + columns +
         "Data\n\n" + objects;
}

class CpLpRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestrum_cplp_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    INITUNITS(1000);
    setExitPause(false);
    gisResetState();
    options_.cpSearchDistance = 100.0f;
    options_.lpMarkerDistance = 100.0f;
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    gisResetState();
    unitsReset();
  }
  // Runs the writer; the exit status when it ends the run, -1 when it returns.
  int call(GridMeshFixture& f) {
    return runEndStatus([&] { processCpLp(f.mesh, f.dataset, options_); });
  }
  // Runs the writer on the plane mesh and expects it to end the run with message on the console.
  void expectStop(const std::string& message) {
    GridMeshFixture f = planeMesh();
    ConsoleCapture console;
    EXPECT_EQ(call(f), kExitError);
    EXPECT_NE(console.text().find(message), std::string::npos) << console.text();
  }
  // The files of the test folder, sorted; emptyFolder removes them.
  std::vector<std::string> filesHere() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void emptyFolder() const {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
  }
  Options options_;
  fs::path dir_, old_;
};

TEST_F(CpLpRun, ProjectionOfTheSourceLayerOrAClearStop) {
  struct Row {
    std::string cp, lp;
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
  };
  for (const Row& r : std::vector<Row>{
           {"", "", {}, "\nERROR - Projection file does not exist in folder: \n"},
           // The projection is asked of a layer that is there; a layer that is not is named, whatever
           // lies beside it, and asked for again (here the console input has ended).
           {"pts.shp", "", {{"pts.shp", "x"}}, "\nERROR - Projection file does not exist in folder: pts.prj\n"},
           {"pts.shp", "", {}, "\nCHECK 0008 - \"pts.shp\" cannot be found\n"},
           {"", "lines.shp", {{"lines.prj", "PROJCS[\"x\"]\n"}},
            "\nCHECK 0008 - \"lines.shp\" cannot be found\n\nCheck file exists and press enter or enter another "
            "file name: \n\nERROR - No answer: the console input has ended. No other file name given: \"lines.shp\" "
            "cannot be found.\n"},
           {"", "lines.shp", {{"lines.shp", "x"}, {"lines.prj", "GEOGCS[\"GCS_WGS_1984\"]\n"}},
            "\nERROR - Unable to find PROJCS line in lines.prj\n"},
           // The .prj beside a layer is named from the layer's name as it is, a blank before ".shp" and all.
           {"B .shp", "", {{"B .shp", "x"}, {"B .prj", "GEOGCS[\"GCS_WGS_1984\"]\n"}},
            "\nERROR - Unable to find PROJCS line in B .prj\n"},
           {"pts.tab", "lines.mif", {},
            "\nERROR - Unable to determine gis file type, expecting .mif or .shp.\n   -cp pts.tab: the "
            "calibration-point layer must be a MapInfo .mif or a shapefile .shp.\n\n"},
       }) {
    emptyFolder();
    for (const auto& [name, text] : r.files) writeText(name, text);
    GridMeshFixture f = planeMesh();
    options_.cpFile = r.cp;
    options_.lpFile = r.lp;
    ConsoleCapture console;
    EXPECT_EQ(call(f), kExitError) << r.cp << r.lp;
    EXPECT_NE(console.text().find(r.message), std::string::npos) << console.text();
  }
}

TEST_F(CpLpRun, MapInfoLayerCopiedWithTheSampledValueAndTheDifference) {
  writeText("cp.mif", mifLayer("Columns 3\n  Obs Float\n  Name Char(10)\n  Level Decimal(8,3)\n",
                               "Point 4 5\n    Symbol (35,0,12)\nLine 0 0 1 1\n    Pen (1,2,0)\nPoint 15 2\n"
                               "Point 30 5\n"));
  writeText("cp.mid", "1.5,\"A\",1.000\n9,\"line\",0\n2.5,\"B\",2.000\n3,\"C\",0.5\n");
  GridMeshFixture f = planeMesh();
  options_.cpFile = "cp.mif";
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_EQ(readText("cp_r_h_1.5.mid"),
            "1.5,\"A\",1.000,       1.650,       0.150\n"
            "2.5,\"B\",2.000,       2.600,       0.100\n"
            "3,\"C\",0.5,  -99999.000,  -99999.000\n");
  const std::string mif = readText("cp_r_h_1.5.mif");
  EXPECT_NE(mif.find(std::string(kCoordSys) + "\nColumns 5\n  Obs Float\n  Name Char(10)\n  Level Decimal(8,3)\n"
                     "  r_h Float\n  diff_r_h Float\nData\n"),
            std::string::npos)
      << mif;
  EXPECT_EQ(mif.find("Symbol"), std::string::npos);
  EXPECT_EQ(gisState().gisCoordSys, kCoordSys);
  EXPECT_EQ(gisState().gisMiProjection, "COORDSYSEARTHPROJECTION8,116,M,147,0,0.9996,500000,10000000");
  const std::string text = console.text();
  for (const char* piece : {"\nEntering Calibration Point / Long Profile subroutine.\n\nGetting Projection...\n",
                            "\nExtracting projection from: cp.mif\n\nmif Projection: CoordSys Earth"})
    EXPECT_NE(text.find(piece), std::string::npos) << text;
  EXPECT_NE(text.find("\nSearching for Points...\n\n"), std::string::npos) << text;
  // The layer holds one point fewer in the copy: told, with the object that is not a point.
  EXPECT_NE(text.find("\nWARNING - 1 object of the calibration-point layer is not a point and was passed over "
                      "(lines, regions or empty objects).\nFirst passed over: GIS layer 1 [cp.mif], record 2 (LINE)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nFinished Processing LP / CP data.\n"), std::string::npos) << text;
}

// A Decimal first column holds real numbers as a Float does and gets its differences; any other type (an
// Integer may be an identifier, a Char a label) skips them with the warning, and its points are copied
// whatever the column holds.
TEST_F(CpLpRun, FirstColumnNotARealNumberSkipsTheDifferences) {
  struct Row {
    std::string type, value, mid;
    bool warns;
  };
  for (const Row& r : std::vector<Row>{{"Decimal(20,5)", "1.50000", "1.50000,\"A\",7,       1.650,       0.150\n", false},
                                       {"Integer", "2", "2,\"A\",7,       1.650,   99999.000\n", true},
                                       {"Integer", "", ",\"A\",7,       1.650,   99999.000\n", true},
                                       {"Char(5)", "\"G 1\"", "\"G 1\",\"A\",7,       1.650,   99999.000\n", true}}) {
    writeText("cp.mif", mifLayer("Columns 3\n  Obs " + r.type + "\n  Name Char(5)\n  Code Integer\n", "Point 4 5\n"));
    writeText("cp.mid", r.value + ",\"A\",7\n");
    GridMeshFixture f = planeMesh();
    f.dataset.time = 99999.0f;
    options_.cpFile = "cp.mif";
    ConsoleCapture console;
    ASSERT_EQ(call(f), -1) << console.text();
    EXPECT_EQ(readText("cp_r_h_Max.mid"), r.mid) << r.type;
    EXPECT_NE(readText("cp_r_h_Max.mif").find("  Obs " + r.type + "\n  Name Char(5)\n  Code Integer\n"),
              std::string::npos);
    const std::string warning = "\nWARNING - 1st GIS attribute is not a float type.  Skipping difference calculation."
                                "\n\n\nAttribute 1 type: " + r.type.substr(0, r.type.find('(')) + "\n\n";
    EXPECT_EQ(console.text().find(warning) != std::string::npos, r.warns) << console.text();
    gisResetState();
    unitsReset();
    INITUNITS(1000);
  }
}

// Observed values beyond single precision keep their digits: the difference is that of the two numbers
// as written (123456789.123 and 16777217 less the result 1.650), never the single-precision step.
TEST_F(CpLpRun, ObservedValuesAtFullPrecision) {
  writeText("cp.mif", mifLayer("Columns 2\n  Obs Float\n  Name Char(10)\n", "Point 4 5\nPoint 4 5\nPoint 4 5\n"));
  writeText("cp.mid", "123456789.123,\"G\"\n16777217,\"H\"\n-9999999.35,\"I\"\n");
  GridMeshFixture f = planeMesh();
  options_.cpFile = "cp.mif";
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_EQ(readText("cp_r_h_1.5.mid"),
            "123456789.123,\"G\",       1.650,-123456787.473\n"
            "16777217,\"H\",       1.650,-16777215.35\n"
            "-9999999.35,\"I\",       1.650,10000001.000\n");
}

// A multipoint object of one point is that point (the layer copied as the same layer of points would
// be); one of two points is refused before anything is written, naming the layer and the record.
TEST_F(CpLpRun, MultiPointObjectsOfOnePointArePoints) {
  const std::string columns = "Columns 2\n  Obs Float\n  Name Char(10)\n";
  writeText("plain.mif", mifLayer(columns, "Point 4 5\n    Symbol (35,0,12)\nPoint 15 2\n"));
  writeText("multi.mif", mifLayer(columns, "MultiPoint 1\n4 5\n    Symbol (35,0,12)\n  MULTIPOINT 1\n  15 2\n"));
  for (const char* name : {"plain.mid", "multi.mid"}) writeText(name, "1.5,\"A\"\n2.5,\"B\"\n");
  for (const char* layer : {"plain.mif", "multi.mif"}) {
    GridMeshFixture f = planeMesh();
    options_.cpFile = layer;
    ConsoleCapture console;
    ASSERT_EQ(call(f), -1) << console.text();
    EXPECT_EQ(console.text().find("WARNING"), std::string::npos) << console.text();
  }
  EXPECT_EQ(readText("multi_r_h_1.5.mid"), "1.5,\"A\",       1.650,       0.150\n2.5,\"B\",       2.600,       0.100\n");
  EXPECT_EQ(readText("multi_r_h_1.5.mif"), readText("plain_r_h_1.5.mif"));

  emptyFolder();
  writeText("cp.mif", mifLayer(columns, "Point 4 5\nMultiPoint 2\n4 5\n15 2\n"));
  writeText("cp.mid", "1.5,\"A\"\n2.5,\"B\"\n");
  options_.cpFile = "cp.mif";
  expectStop("\nERROR - Multi-point object found in the calibration-point layer.  Please split the object.\n"
             "The object holds 2 points; each calibration point must be an object of one point.\n"
             "Where: GIS layer 1 [cp.mif], record 2\n");
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"cp.mid", "cp.mif"}));
}

TEST_F(CpLpRun, UnreadableColumnsAndRecordsStopTheRun) {
  struct Row {
    std::string columns, mid, message;
  };
  for (const Row& r : std::vector<Row>{
           {"Columns 2\n  Obs Float\n  Name Char(x)\n", "1,\"A\"\n",
            "\nERROR - Reading mif and/or mid file\n"
            "Column 2 (Name Char(x)) of cp.mif has no width that can be read between its parentheses.\n"},
           {"Columns 3\n  Obs Float\n  Name\n  Code Integer\n", "1,\"A\",2\n",
            "\nERROR - Reading mif and/or mid file\nColumn 2 (Name) of cp.mif has no type.\n"},
           {"Columns 1\n  Obs Float\n", "1.5\n",
            "\nERROR - Could not read the following line in .mid file - check for correct attributes\n\n1.5\n"
            "Where: line 1 of cp.mid (GIS layer 1 [cp.mif], object 1)\n"},
           // An empty observation where the differences are taken (a Decimal column).
           {"Columns 2\n  Obs Decimal(10,2)\n  Name Char(5)\n", ",\"B\"\n",
            "\nERROR - Calibration point without an observed value: column 1 (Obs) of its record is empty.\n"
            "Record: ,\"B\"\nWhere: line 1 of cp.mid (GIS layer 1 [cp.mif], object 1)\n"},
       }) {
    writeText("cp.mif", mifLayer(r.columns, "Point 5 5\n"));
    writeText("cp.mid", r.mid);
    options_.cpFile = "cp.mif";
    expectStop(r.message);
    gisResetState();
    INITUNITS(1000);
  }
}

// A polyline from the quadrilateral (2, 5) through the structure triangle (18, 5) to (25, 5) outside.
const char* kLines = "Pline 3\n2 5\n18 5\n25 5\n    Pen (1,2,0)\n";

// A polyline whose record holds no name: the record and where it came from.
TEST_F(CpLpRun, PolylineWithoutANameStopsTheRun) {
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n", std::string(kLines) + kLines));
  writeText("lines.mid", "\"Main\"\n\n");
  options_.lpFile = "lines.mif";
  expectStop("\nERROR - Could not read the following line in .mid file - check for correct attributes\n\n\n"
             "Where: line 2 of lines.mid (GIS layer 1 [lines.mif], object 2)\n");
}

TEST_F(CpLpRun, ProfileOfAPolylineWithItsMarkers) {
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n", kLines));
  writeText("lines.mid", "\"Main\"\n");
  GridMeshFixture f = planeMesh();
  f.mesh.cells[2].cellCode = "C";
  options_.lpFile = "lines.mif";
  options_.lpMarkerDistance = 10.0f;
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_EQ(readText("lines_r_h_1.5_Main.csv"),
            "\"Distance\",\"2D Bed\",\"1D LB\",\"1D Bed\",\"1D RB\",\"Invert\",\"Obvert\" ,\"2D_r_h\",\"1D_r_h\","
            "\"Max_r_h\",,\"Distance CP\",\"Value CP\",\"Label CP\",\"r_h\",\"Difference\",\"Distance From LP\"\n"
            "         0.0,0.500,,,,,,1.450,,1.450,,\n"
            "        16.0,,2.500,-0.500,3.500,-0.500,2.500,,3.050,3.050,,\n"
            "        23.0,,,,,,,,,,,\n");
  EXPECT_EQ(readText("lines_r_h_1.5.mid"), "           0.000\n          10.000\n          20.000\n");
  const std::string mif = readText("lines_r_h_1.5.mif");
  EXPECT_NE(mif.find("Columns 1\n  Distance Float\nData\n\nLine         2.000000        5.250000        2.000000        4.750000\n"),
            std::string::npos)
      << mif;
  EXPECT_NE(console.text().find("\nERROR - Long Profile line object extends outside mesh.\n"
                                "WARNING - Long Profile line object extends outside mesh.\n    Coords: 25. and 5.\n"),
            std::string::npos)
      << console.text();
}

TEST_F(CpLpRun, DryCellGivesLevelsButNoValue) {
  writeText("cp.mif", mifLayer("Columns 2\n  Obs Float\n  Name Char(10)\n", "Point 4 5\n"));
  writeText("cp.mid", "1,\"Dry\"\n");
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n", kLines));
  writeText("lines.mid", "\"Main\"\n");
  GridMeshFixture f = planeMesh();
  f.dataset.active[1] = 0;  // the quadrilateral
  options_.cpFile = "cp.mif";
  options_.lpFile = "lines.mif";
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_EQ(readText("cp_r_h_1.5.mid"), "1,\"Dry\",  -99999.000,  -99999.000\n");
  const std::string csv = readText("lines_r_h_1.5_Main.csv");
  EXPECT_NE(csv.find("\n         0.0,0.500,,,,,,,,,,"), std::string::npos) << csv;
  // Only the vertex outside the mesh is reported.
  const std::string text = console.text();
  EXPECT_EQ(text.find("Coords: 2."), std::string::npos) << text;
  EXPECT_NE(text.find("Coords: 25. and 5."), std::string::npos) << text;
}

TEST_F(CpLpRun, FreeSurfaceOnlyLimitsThe1DValueButNotTheMaximum) {
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n", kLines));
  writeText("lines.mid", "\"Main\"\n");
  GridMeshFixture f = planeMesh();
  f.mesh.cells[2].cellCode = "BR";
  options_.lpFile = "lines.mif";
  options_.fso = true;
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_NE(readText("lines_r_h_1.5_Main.csv").find("\n        16.0,,2.500,-0.500,3.500,-0.500,2.500,,2.500,3.050,,\n"),
            std::string::npos);
}

TEST_F(CpLpRun, CalibrationPointsPickedByTheProfilesOfOneCall) {
  writeText("cp.mif", mifLayer("Columns 2\n  Obs Float\n  Name Char(10)\n", "Point 10 7\nPoint 19 20\n"));
  writeText("cp.mid", "2.0,\"Near\"\n9,\"Far\"\n");
  // Two lines of one name, a point between them, and a line of one repeated vertex.
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n",
                                  "Line 2 5 18 5\nPoint 1 1\nLine 2 9 18 9\nPline 2\n4 4\n4 4\n"));
  writeText("lines.mid", "\"Main\"\n\"pt\"\n\"Main\"\n\"Dot\"\n");
  GridMeshFixture f = planeMesh();
  options_.cpFile = "cp.mif";
  options_.lpFile = "lines.mif";
  options_.cpSearchDistance = 5.0f;
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  const std::string first = readText("lines_r_h_1.5_Main.csv");
  const std::string second = readText("lines_r_h_1.5_Main_2.csv");
  // Point (10, 7): 2 from the first line at chainage 8, where the plane gives 2.25.
  EXPECT_NE(first.find(",,         8.0,       2.000,\"Near" + std::string(36, ' ') + "\",       2.250,      0.25,       2.0\n"),
            std::string::npos)
      << first;
  EXPECT_NE(second.find(",,         8.0,       2.000,\"Near"), std::string::npos) << second;
  EXPECT_EQ(first.find("Far"), std::string::npos);
  EXPECT_EQ(readText("lines_r_h_1.5_Dot.csv").substr(readText("lines_r_h_1.5_Dot.csv").find('\n') + 1),
            "         0.0,0.400,,,,,,1.600,,1.600,,\n         0.0,0.400,,,,,,1.600,,1.600,,\n");
  EXPECT_EQ(readText("lines_r_h_1.5.mid"), "           0.000\n           0.000\n");
}

// A Pline Multiple of one section (as GDAL writes every MultiLineString) is profiled as the Pline it is; one
// of two sections is refused before the marker layer or any profile is written, naming the layer and record.
TEST_F(CpLpRun, PolylinesOfOneSectionAreProfiledAndOfSeveralRefused) {
  writeText("plain.mif", mifLayer("Columns 1\n  Name Char(20)\n", kLines));
  writeText("multi.mif", mifLayer("Columns 1\n  Name Char(20)\n", "PLINE MULTIPLE 1\n  3\n2 5\n18 5\n25 5\n"));
  for (const char* name : {"plain.mid", "multi.mid"}) writeText(name, "\"Main\"\n");
  for (const char* layer : {"plain.mif", "multi.mif"}) {
    GridMeshFixture f = planeMesh();
    options_.lpFile = layer;
    options_.lpMarkerDistance = 10.0f;
    ConsoleCapture console;
    ASSERT_EQ(call(f), -1) << console.text();
  }
  for (const char* suffix : {"_r_h_1.5_Main.csv", "_r_h_1.5.mif", "_r_h_1.5.mid"})
    EXPECT_EQ(readText(std::string("multi") + suffix), readText(std::string("plain") + suffix)) << suffix;
  EXPECT_EQ(readText("multi_r_h_1.5.mid"), "           0.000\n          10.000\n          20.000\n");

  emptyFolder();
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n",
                                  std::string(kLines) + "Pline Multiple 2\n  2\n0 0\n1 1\n  2\n2 2\n3 3\n"));
  writeText("lines.mid", "\"Main\"\n\"Two\"\n");
  options_.lpFile = "lines.mif";
  expectStop("\nERROR - Combined polylines not yet supported.  Please disaggregate.\n"
             "The polyline holds 2 sections; split it into polylines of one section each.\n"
             "Where: GIS layer 1 [lines.mif], record 2\n");
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"lines.mid", "lines.mif"}));
}

// A marker distance that cannot step along a polyline, or a count of markers that no user means (a
// mistyped -lpmd, a damaged vertex), ends the run before the marker layer or any profile is written.
TEST_F(CpLpRun, MarkerCountsThatNoUserMeansAreRefusedBeforeAnythingIsWritten) {
  struct Row {
    std::string far;  // the vertex list of the second polyline, "Far"
    float md;
    std::string message;
  };
  const std::string kMain = "\nERROR - Long profile marker distance (-lpmd) ";
  for (const Row& r : std::vector<Row>{
           {"Pline 2\n2 5\n18 5\n", 1e-30f,
            kMain + "1e-30 is too small to step along polyline \"Main\" (object 1) of lines.mif: added to its "
                    "length of 23 it leaves the chainage unchanged.\n"},
           // 5e9 long: at that chainage the default distance is below half a unit in the last place.
           {"Pline 3\n2 5\n5000000000 5\n18 5\n", 100.0f,
            kMain + "100 is too small to step along polyline \"Far\" (object 3) of lines.mif: added to its "
                    "length of 1e+10 it leaves the chainage unchanged.\n"},
           {"Line 2 5 500000002 5\n", 100.0f,
            "\nERROR - Polyline \"Far\" (object 3) of lines.mif would get 5000000 chainage markers (length 5e+08, "
            "-lpmd 100); at most 1000000 are written along one polyline.\n"},
           // 2^-16: 23 m take 1507328 markers.
           {"Pline 2\n2 5\n18 5\n", 1.52587890625e-05f,
            "\nERROR - Polyline \"Main\" (object 1) of lines.mif would get 1507328 chainage markers (length 23, "
            "-lpmd 1.5258789e-05); at most 1000000 are written along one polyline.\n"},
       }) {
    emptyFolder();
    writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n", std::string(kLines) + "Point 3 3\n" + r.far));
    writeText("lines.mid", "\"Main\"\n\"a point\"\n\"Far\"\n");
    GridMeshFixture f = planeMesh();
    options_.lpFile = "lines.mif";
    options_.lpMarkerDistance = r.md;
    ConsoleCapture console;
    EXPECT_EQ(call(f), kExitError) << r.md;
    EXPECT_NE(console.text().find(r.message), std::string::npos) << console.text();
    EXPECT_EQ(filesHere(), (std::vector<std::string>{"lines.mid", "lines.mif"})) << r.md;
    gisResetState();
    unitsReset();
    INITUNITS(1000);
  }
  // The same layers with a sensible distance: read once to check, then again from the start.
  emptyFolder();
  writeText("lines.mif", mifLayer("Columns 1\n  Name Char(20)\n", std::string(kLines) + "Point 3 3\nLine 2 5 18 5\n"));
  writeText("lines.mid", "\"Main\"\n\"a point\"\n\"Far\"\n");
  GridMeshFixture f = planeMesh();
  options_.lpFile = "lines.mif";
  options_.lpMarkerDistance = 10.0f;
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_NE(console.text().find("\nRewinding GIS Layer 1...\n"), std::string::npos) << console.text();
  EXPECT_EQ(readText("lines_r_h_1.5.mid"), "           0.000\n          10.000\n          20.000\n"
                                            "           0.000\n          10.000\n");
  EXPECT_TRUE(fs::exists("lines_r_h_1.5_Far.csv"));
}

TEST_F(CpLpRun, ProjectionOfAShapefileLayerInTheNewerWktForm) {
  // A point layer written by the module itself (pts_P.shp), then given a .prj laid out over three lines.
  GisState& g = gisState();
  g.gisAttributes.clear();
  g.gisAttributes.add("Obs", "Float");
  g.gisAttributes.add("Name", "Char", 8);
  int id = gisOpenLayer("pts.shp", "P", "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g.gisO_);
  g.gisO_.point = true;
  g.gisNp = 1;
  g.gisX[1] = 4.0;
  g.gisY[1] = 5.0;
  g.gisDataLine = "1.5,\"A\"";
  gisWriteObject(id, g.gisO_);
  gisWriteRecord(id, g.gisO_);
  gisCloseLayer(id);
  writeText("pts_P.prj", "PROJCRS[\"GDA94 / MGA zone 55\",\n    BASEGEOGCRS[\"GDA94\"],\n    CS[Cartesian,2]]\n");
  gisResetState();
  INITUNITS(1000);

  GridMeshFixture f = planeMesh();
  options_.cpFile = "pts_P.shp";
  ConsoleCapture console;
  ASSERT_EQ(call(f), -1) << console.text();
  EXPECT_EQ(readText("pts_P_r_h_1.5_P.prj"), "PROJCRS[\"GDA94 / MGA zone 55\",BASEGEOGCRS[\"GDA94\"],CS[Cartesian,2]]\n");
  EXPECT_EQ(gisState().gisShpProjection, "GDA94 / MGA ZONE 55");
  EXPECT_NE(console.text().find("\nshp Projection: PROJCRS[\"GDA94 / MGA ZONE 55\",\n"), std::string::npos)
      << console.text();
}

}  // namespace

