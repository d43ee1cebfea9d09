// The older calibration-point and long-profile writer on MapInfo files: the _cp copy with its two added
// columns, the marker and vertex layers, the .csv profiles, and its errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/options.h"
#include "foundation/number_read.h"
#include "foundation/units.h"
#include "outputs/calibration_points.h"
#include "outputs/grid_mesh_fixture.h"
#include "outputs/cplp_mapinfo.h"
#include "gis/gis_fixture.h"
#include "platform/console.h"
#include "support/test_platform.h"

namespace {

// A quadrilateral (2D) cell, a triangle (1D) structure cell and a dry triangle:
//   4(0,10) ---- 3(10,10) ---- 6(20,10)
//     |   cell 1   |  cell 2 /  cell 3 (dry)
//   1(0,0) ----- 2(10,0) ----- 5(20,0)
// Node values are 1 + x / 10, so the result grows along x.
CpLpMifMesh smallMesh() {
  CpLpMifMesh m;
  m.nCells = 3;
  m.cellNode1 = {0, 1, 2, 5};
  m.cellNode2 = {0, 2, 5, 6};
  m.cellNode3 = {0, 3, 3, 3};
  m.cellNode4 = {0, 4, 0, 0};
  m.cellActive = {0, 1, 1, 0};
  m.cellClass = {0, 0, 0, 0};
  m.cellCode = {"", "", "C", ""};
  m.cellRemoved = {0, 0, 0, 0};
  m.nNodes = 6;
  m.nodeX = {0, 0, 10, 10, 0, 20, 20};
  m.nodeY = {0, 0, 0, 10, 10, 0, 10};
  m.nodeZ = {0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  m.leftBank1d = {0, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f};
  m.bed1d = {0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
  m.rightBank1d = {0, 3, 3, 3, 3, 3, 3};
  m.nodeValue.assign(7, 0.0f);
  for (int k = 1; k <= 6; ++k) m.nodeValue[k] = 1.0f + static_cast<float>(m.nodeX[k]) / 10.0f;
  m.nodeValueY.assign(7, 0.0f);
  return m;
}

class CpLpMifTest : public GisTest {
 protected:
  void SetUp() override {
    GisTest::SetUp();
    write("cal.mif",
          "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\n"
          "Columns 2\n  Observed Float\n  Name Char(20)\nData\n\n"
          "Point 4 6\n    Symbol (35,0,12)\n"
          "Line 0 0 1 1\n"
          "Point 12 2\n"
          "Point 90 90\n");
    write("cal.mid", "5.5,\"in quad\"\n1,\"a line\"\n2.25,\"in structure\"\n4,\"outside\"\n");
    write("lines.mif",
          "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\n"
          "Columns 1\n  Name Char(20)\nData\n\n"
          "Pline 3\n1 5\n9 5\n16 2\n    Pen (1,2,0)\n"
          "Pline Multiple 2\n 2\n0 0\n1 1\n 2\n2 2\n3 3\n"
          "Line 1 9 4 9\n");
    write("lines.mid", "\"Main\"\n\"multi\"\n\"../up\"\n");
    write("lines.tab", "");
    // The table the layer was exported from is older than the export.
    std::filesystem::last_write_time(path("lines.tab"),
                                     std::filesystem::last_write_time(path("lines.mid")) - std::chrono::hours(1));
  }
  void write(const std::string& n, const std::string& text) {
    std::ofstream f(path(n), std::ios::binary);
    f << text;
  }
  std::string read(const std::string& n) const { return readText(n); }
  std::string runEnd(const std::function<void()>& f) { return expectRunEnd(f); }
};

TEST_F(CpLpMifTest, CalibrationCopyCarriesResultAndDifference) {
  std::string result = "x_h";
  writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "_Max", false);
  EXPECT_EQ(read("cal_Max_cp.mif"),
            "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\n"
            "Columns   4\n  Observed Float\n  Name Char(20)\n  x_h_Max Float\n  Diff_x_h_Max Decimal(10, 2)\nData\n\n"
            "Point         4.000000        6.000000\n    Symbol (35,16776960,14,\"MapInfo Symbols\",16,0)\n"
            "Point        12.000000        2.000000\n    Symbol (35,16776960,14,\"MapInfo Symbols\",16,0)\n"
            "Point        90.000000       90.000000\n    Symbol (35,16776960,14,\"MapInfo Symbols\",16,0)\n");
  // (5,5) in the quadrilateral: 1 + 5/10; (12,2) in the 1D triangle: 1 + 12/10; (90,90) in no cell.
  EXPECT_EQ(read("cal_Max_cp.mid"),
            "5.5,\"in quad\",       1.400,      -4.100\n"
            "2.25,\"in structure\",       2.200,      -0.050\n"
            "4,\"outside\",  -99999.000,  -99999.000\n");
  EXPECT_FALSE(std::filesystem::exists(path("lines_Max_lp100.mif")));
}

TEST_F(CpLpMifTest, ResultNamesThatLookLikeNumbersGetAnUnderscore) {
  struct Case {
    std::string resultName;
    std::string column;
  };
  for (const Case& c : std::vector<Case>{{"100y_h", "_100y_h"}, {"res\\100y_h", "100y_h"}, {"  -x", "_-x"}}) {
    std::string result = c.resultName;
    writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "", false);
    const std::string mif = read("cal_cp.mif");
    EXPECT_NE(mif.find("\n  " + c.column + " Float\n"), std::string::npos) << mif;
    CLOSEALL();
  }
}

TEST_F(CpLpMifTest, LongProfileLayersAndCsv) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  std::string result = "x_h";
  try {
    writeCpLpMif(path("lines.mif"), path("cal.mif"), 100.0f, 10.0f, smallMesh(), result, "_Max", true);
  } catch (const RunEnd&) {
    FAIL() << console();
  }
  const std::string header = "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\n"
                             "CoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\nColumns 1\n   Distance Float\n\nData\n";
  // Main: 8 + sqrt(49 + 9) = 15.6158 long; markers at 0 and 10, each 0.5 long, square to the line.
  EXPECT_EQ(read("lines_Max_lp10.mif"),
            header + "Line         1.000000        5.250000        1.000000        4.750000\n"
                     "Line        10.739810        3.982375       10.936770        4.441948\n"
                     "Line         1.000000        9.250000        1.000000        8.750000\n");
  EXPECT_EQ(read("lines_Max_lp10.mid"), "           0.000\n          10.000\n           0.000\n");
  EXPECT_EQ(read("lines_Max_lp.mif"),
            header + "Point         1.000000        5.000000\nPoint         9.000000        5.000000\n"
                     "Point        16.000000        2.000000\n"
                     "Point         1.000000        9.000000\nPoint         4.000000        9.000000\n");
  EXPECT_EQ(read("lines_Max_lp.mid"),
            "           0.000\n           8.000\n          15.616\n           0.000\n           3.000\n");
  // Vertex 1 in the quadrilateral (2D), vertex 3 in the structure triangle (1D, levels, -fso limit
  // 2.5 below the 2.6 sampled, and Max taken after it), vertex 2 on the quad; both points are near:
  // (4, 6) one above the first segment at chainage 3, (12, 2) 12 / sqrt(58) from the second.
  EXPECT_EQ(read("lines_Main_Max.csv"),
            "\"Distance\",\"2D Bed\",\"1D LB\",\"1D Bed\",\"1D RB\",\"Invert\",\"Obvert\" ,\"2D_x_h\",\"1D_x_h\","
            "\"Max_x_h\",,\"Distance CP\",\"Value CP\",\"Label CP\",\"x_h\",\"Difference\",\"Distance From LP\"\n"
            "         0.0,0.5,,,,,,1.1,,1.1,,         3.0,       5.500,\"in quad                                 \","
            "       1.400,     -4.10,       1.0\n"
            "         8.0,0.5,,,,,,1.9,,1.9,,        11.9,       2.250,\"in structure                            \","
            "       2.210,     -0.04,       1.6\n"
            "        15.6,,2.5,0.25,3.,0.25,2.5,,2.5,2.5,,\n");
  // GDAL reads the three layers.
  const std::string cp = commandOutput("ogrinfo -ro -al " + path("cal_Max_cp.mif"));
  for (const char* piece : {"Feature Count: 3", "x_h_Max: Real", "Diff_x_h_Max: Real (10.2)", "x_h_Max (Real) = 1.4",
                            "Diff_x_h_Max (Real) = -4.1", "POINT (12 2)"})
    EXPECT_NE(cp.find(piece), std::string::npos) << piece << "\n" << cp;
  const std::string markers = commandOutput("ogrinfo -ro -al " + path("lines_Max_lp10.mif"));
  for (const char* piece : {"Feature Count: 3", "Distance: Real", "Distance (Real) = 10", "LINESTRING (1.0 5.25,1.0 4.75)"})
    EXPECT_NE(markers.find(piece), std::string::npos) << piece << "\n" << markers;
  const std::string vertices = commandOutput("ogrinfo -ro -al " + path("lines_Max_lp.mif"));
  for (const char* piece : {"Feature Count: 5", "Distance (Real) = 15.616", "POINT (16 2)"})
    EXPECT_NE(vertices.find(piece), std::string::npos) << piece << "\n" << vertices;
  // The Pline Multiple writes nothing; a name that would leave the folder stays inside it.
  EXPECT_FALSE(std::filesystem::exists(path("lines_multi_Max.csv")));
  EXPECT_TRUE(std::filesystem::exists(path("lines_.__up_Max.csv")));
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "up_Max.csv"));
}

TEST_F(CpLpMifTest, ProfilesWithoutCalibrationPoints) {
  std::string result = "x_h";
  writeCpLpMif(path("lines.mif"), "", 100.0f, 100.0f, smallMesh(), result, "", false);
  EXPECT_FALSE(std::filesystem::exists(path("cal_cp.mif")));
  const std::string csv = read("lines_Main.csv");
  std::istringstream rows(csv);
  std::string line;
  std::getline(rows, line);  // header
  int n = 0;
  while (std::getline(rows, line)) {
    ++n;
    EXPECT_EQ(line.substr(line.size() - 2), ",,") << line;
  }
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(std::filesystem::exists(path("lines_lp100.mif")));
}

// A column whose name holds "data" ends the header there: the added columns come in before it.
TEST_F(CpLpMifTest, AColumnNamedLikeDataEndsTheHeader) {
  write("cal.mif", "Version 300\nColumns 2\n  Obs Float\n  DataSource Char(10)\nData\n\nPoint 4 6\n");
  write("cal.mid", "5.5,\"gauge\"\n");
  std::string result = "x_h";
  writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "", false);
  EXPECT_EQ(read("cal_cp.mif"), "Version 300\nColumns   4\n  Obs Float\n  x_h Float\n  Diff_x_h Decimal(10, 2)\n"
                                "  DataSource Char(10)\n\nPoint         4.000000        6.000000\n"
                                "    Symbol (35,16776960,14,\"MapInfo Symbols\",16,0)\n");
}

// A Decimal column of a header edited by hand, declared without its decimals, is copied with them: GIS
// packages refuse the short form and with it the whole output layer.
TEST_F(CpLpMifTest, ADecimalColumnIsCopiedWithItsDecimals) {
  write("cal.mif", "Version 300\nColumns 3\n  Obs Decimal(12, 3)\n  Id decimal(20)\n  Label Char(8)\nData\n\nPoint 4 6\n");
  write("cal.mid", "5.5,17,\"gauge\"\n");
  std::string result = "x_h";
  writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "", false);
  const std::string header =
      "Version 300\nColumns   5\n  Obs Decimal(12, 3)\n  Id decimal(20,0)\n  Label Char(8)\n  x_h Float\n"
      "  Diff_x_h Decimal(10, 2)\n";
  EXPECT_EQ(read("cal_cp.mif").substr(0, header.size()), header);
}

TEST_F(CpLpMifTest, NewerTableStopsTheProfilesWhenNobodyCanReexport) {
  std::filesystem::last_write_time(path("lines.tab"), std::filesystem::last_write_time(path("lines.mid")) +
                                                          std::chrono::hours(2));
  std::string result = "x_h";
  const std::string out = runEnd([&] { writeCpLpMif(path("lines.mif"), "", 100.0f, 10.0f, smallMesh(), result, "", false); });
  EXPECT_NE(out.find("ERROR 0004"), std::string::npos) << out;
}

TEST_F(CpLpMifTest, UnreadableRecordsEndTheRunWithTheRecord) {
  write("cal.mid", "5.5\n1,\"a line\"\n2.25,\"x\"\n4,\"y\"\n");
  std::string result = "x_h";
  std::string out = runEnd([&] { writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "", false); });
  EXPECT_NE(out.find("\nERROR - Could not read the following line in .mid file - check for correct attributes\n\n5.5\n"),
            std::string::npos)
      << out;
  CLOSEALL();
  // A quote left open: no reader would find the columns of the copy.
  write("cal.mid", "5.5,\"in quad\"\n1,\"a line\"\n2.25,\"x\n4,\"y\"\n");
  out = runEnd([&] { writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "", false); });
  EXPECT_NE(out.find("check for correct attributes\n\n2.25,\"x\n"), std::string::npos) << out;
  CLOSEALL();
  write("cal.mif", "Version 300\nColumns two\n  A Float\nData\n");
  out = runEnd([&] { writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, smallMesh(), result, "", false); });
  EXPECT_NE(out.find("check for correct attributes\n\nColumns two\n"), std::string::npos) << out;
}

TEST_F(CpLpMifTest, MeshArraysShorterThanTheirCountsAreRefused) {
  CpLpMifMesh m = smallMesh();
  m.cellNode3 = {0, 3, 7, 3};  // a node number beyond the nodes
  std::string result = "x_h";
  std::string out = runEnd([&] { writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, m, result, "", false); });
  EXPECT_NE(out.find("Should not be here [writeCpLpMif: mesh arrays]"), std::string::npos);
  m = smallMesh();
  m.nodeValue.resize(3);
  runEnd([&] { writeCpLpMif("", path("cal.mif"), 100.0f, 100.0f, m, result, "", false); });
}

// The same mesh, result and layers through the newer writer (processCpLp) and this one.
class CpLpBothWriters : public CpLpMifTest {
 protected:
  void SetUp() override {
    CpLpMifTest::SetUp();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);  // the newer writer names its outputs without the layer's folder
    // A fourth vertex in the dry triangle.
    write("lines.mif", "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\n"
                       "CoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\nColumns 1\n  Name Char(20)\nData\n\n"
                       "Pline 4\n1 5\n9 5\n16 2\n18 8\n");
    write("lines.mid", "\"Main\"\n");
    std::filesystem::last_write_time(path("lines.tab"),
                                     std::filesystem::last_write_time(path("lines.mid")) - std::chrono::hours(1));
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    CpLpMifTest::TearDown();
  }
  std::filesystem::path old_;
};

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

float number(const std::string& field) {
  float v = -1e30f;
  EXPECT_EQ(readFreeReal(field, v), FreeRead::Ok) << field;
  return v;
}

TEST_F(CpLpBothWriters, SameSamplesAndRowsWhereTheyAgree) {
  // The mesh of smallMesh() as records: quadrilateral, structure triangle, dry triangle.
  GridMeshFixture f({{0, 0, 1.0f}, {10, 0, 2.0f}, {10, 10, 2.0f}, {0, 10, 1.0f}, {20, 0, 3.0f}, {20, 10, 3.0f}},
                    {{1, 2, 3, 4}, {2, 5, 3}, {5, 6, 3}});
  const CpLpMifMesh plain = smallMesh();
  for (int k = 1; k <= 6; ++k) {
    MeshNode& n = f.mesh.nodes[k];
    n.z = plain.nodeZ[k];
    n.leftBank1d = plain.leftBank1d[k];
    n.bed1d = plain.bed1d[k];
    n.rightBank1d = plain.rightBank1d[k];
  }
  f.mesh.cells[2].cellCode = "C";
  f.dataset.active[3] = 0;
  f.dataset.outputName = "x_h";
  f.dataset.time = 1.5f;
  const CpLpMifMesh mesh = cpLpMifMeshFrom(f.mesh, f.dataset);
  ASSERT_EQ(mesh.nodeValue, plain.nodeValue);
  ASSERT_EQ(mesh.cellNode4, plain.cellNode4);

  Options options;
  options.cpFile = "cal.mif";
  options.lpFile = "lines.mif";
  options.cpSearchDistance = 100.0f;
  options.lpMarkerDistance = 10.0f;
  options.fso = true;
  try {
    processCpLp(f.mesh, f.dataset, options);
    std::string result = "x_h";
    writeCpLpMif("lines.mif", "cal.mif", 100.0f, 10.0f, mesh, result, "", true);
  } catch (const RunEnd&) {
    FAIL() << console();
  }

  // Calibration points: the same records, the same sampled values and differences.
  EXPECT_EQ(read("cal_cp.mid"), read("cal_x_h_1.5.mid"));
  // The layers differ in the added columns and the symbol.
  EXPECT_NE(read("cal_x_h_1.5.mif").find("  x_h Float\n  diff_x_h Float\nData\n"), std::string::npos);
  EXPECT_NE(read("cal_cp.mif").find("  x_h Float\n  Diff_x_h Decimal(10, 2)\nData\n"), std::string::npos);
  EXPECT_EQ(read("cal_x_h_1.5.mif").find("Symbol"), std::string::npos);

  // Markers: the same Line objects and chainages.
  const std::string newer = read("lines_x_h_1.5.mif"), older = read("lines_lp10.mif");
  EXPECT_EQ(newer.substr(newer.find("Line ")), older.substr(older.find("Line ")));
  EXPECT_EQ(read("lines_x_h_1.5.mid"), read("lines_lp10.mid"));

  const auto a = csvRows(read("lines_x_h_1.5_Main.csv"));
  const auto b = csvRows(read("lines_Main.csv"));
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(a[0], b[0]);  // the header
  // Vertices 1 and 2 in the wet quadrilateral: the same values (3 decimals against AREAL text), and
  // the first pick, beside the first segment, the same in every field.
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(a[r][0], b[r][0]);
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(a[r][k].empty(), b[r][k].empty()) << r << "," << k;
      if (!a[r][k].empty()) {
        EXPECT_FLOAT_EQ(number(a[r][k]), number(b[r][k])) << r << "," << k;
      }
    }
  }
  EXPECT_EQ(a[1][1], "0.500");
  EXPECT_EQ(b[1][1], "0.5");
  EXPECT_EQ(std::vector<std::string>(a[1].begin() + 10, a[1].end()), std::vector<std::string>(b[1].begin() + 10, b[1].end()));
  // Vertex 3 in the structure cell with -fso: the 1D value is capped at the obvert in both, but the
  // newer writer's Max keeps the uncapped value and this one's is taken after the cap; the second
  // pick's model value, interpolated from Max, differs with it.
  EXPECT_EQ(a[3][8], "2.500");
  EXPECT_EQ(b[3][8], "2.5");
  EXPECT_EQ(a[3][9], "2.600");
  EXPECT_EQ(b[3][9], "2.5");
  EXPECT_EQ(a[2][11], b[2][11]);  // the same foot
  EXPECT_EQ(a[2][16], b[2][16]);  // the same offset
  EXPECT_FLOAT_EQ(number(a[2][14]), 2.262f);
  EXPECT_FLOAT_EQ(number(b[2][14]), 2.210f);
  // Vertex 4 in the dry triangle: the newer writer gives its 1D levels, this one only wet cells.
  EXPECT_EQ(a[4][2], "2.500");
  EXPECT_EQ(a[4][3], "0.250");
  EXPECT_EQ(b[4][2], "");
  EXPECT_EQ(b[4][3], "");
  EXPECT_EQ(a[4][8], "");  // no value in a dry cell in either
  EXPECT_EQ(b[4][8], "");
}

}  // namespace
