// The GIS writers of node results, cell-centred results, the text table, the maximum depth layer and
// the mesh layers, run on small meshes built here and read back from the MapInfo files they write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"
#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "gis/projection_texts.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/cell_results.h"
#include "outputs/layer_columns.h"
#include "outputs/mesh_layers.h"
#include "outputs/node_results.h"
#include "outputs/text_table.h"
#include "platform/console.h"
#include "support/test_platform.h"

namespace fs = std::filesystem;

namespace {

// 6 nodes on a 3 x 2 grid, spacing 10, z = 1..6; cells: triangles (1,2,5) and (1,5,4), quad (2,3,6,5).
Mesh smallMesh() {
  // Two triangles and one quadrilateral, not high resolution, with no hidden or removed parts
  // until a test sets them.
  Mesh m;
  m.nNodes = 6;
  m.nCells = 3;
  m.nTri = 2;
  m.nQuad4 = 1;
  m.allocate();
  for (int i = 1; i <= 6; ++i) {
    // Node i sits at column (i - 1) % 3 and row (i - 1) / 3, so node 5 is at (10, 10).
    m.nodes[i].x = 10.0 * ((i - 1) % 3);
    m.nodes[i].y = 10.0 * ((i - 1) / 3);
    m.nodes[i].z = static_cast<float>(i);
    m.nodes[i].code = i == 3 || i == 6 ? "H" : "T";
  }
  auto cell = [&m](int k, std::vector<int> nodes, int material, int gi, int gj) {
    MeshCell& c = m.cells[k];
    c.nNodes = static_cast<int>(nodes.size());
    for (std::size_t s = 0; s < nodes.size(); ++s) c.node[s + 1] = nodes[s];
    c.material = material;
    c.gridI = gi;
    c.gridJ = gj;
  };
  cell(1, {1, 2, 5}, 1, 12, 34);
  cell(2, {1, 5, 4}, 1, 12, 35);
  // A six-digit gridI checks that grid references are written whole, as "123456,7" in the mesh
  // layer.
  cell(3, {2, 3, 6, 5}, 2, 123456, 7);
  return m;
}

// A high-resolution mesh: one 9-node cell (nodes 1..9 on a 3 x 3 grid, centre 5) and a triangle.
Mesh hiresMesh() {
  Mesh m;
  m.nNodes = 10;
  m.nCells = 2;
  m.nTri = 1;
  m.nQuad9 = 1;
  m.highRes = true;
  m.allocate();
  for (int i = 1; i <= 9; ++i) {
    m.nodes[i].x = 5.0 * ((i - 1) % 3);
    m.nodes[i].y = 5.0 * ((i - 1) / 3);
    m.nodes[i].z = 2.0f;
  }
  m.nodes[10].x = 20.0;
  m.nodes[10].y = 0.0;
  m.nodes[10].z = 3.0f;
  MeshCell& q = m.cells[1];
  q.nNodes = 9;
  // Maps slot to node. Corners 1, 3, 9, 7 go round from the lower left, mid-sides 2, 6, 8, 4
  // follow, and slot 9 holds centre node 5; slot 0 is unused.
  const int slots[] = {0, 1, 3, 9, 7, 2, 6, 8, 4, 5};
  for (int s = 1; s <= 9; ++s) q.node[s] = slots[s];
  MeshCell& t = m.cells[2];
  t.nNodes = 3;
  // The triangle shares the edge from node 3 to node 6 with the 9-node cell.
  t.node[1] = 3;
  t.node[2] = 10;
  t.node[3] = 6;
  return m;
}

// Values go to nodes in order starting at node 1; nodes past the end of the list keep what
// datAllocate gave them.
Dataset scalarDataset(const Mesh& m, std::vector<float> values, std::string name = {}) {
  Dataset d = datAllocate(m.nCells, m.nNodes);
  d.nValues = m.nNodes;
  d.nCells = m.nCells;
  for (std::size_t i = 0; i < values.size(); ++i) d.values[i + 1].x = values[i];
  d.name = std::move(name);
  return d;
}

Options baseOptions() {
  Options o;
  o.cutoffDepth = 0.01f;
  o.scaleFactor = 1.0f;
  o.vmax = -1.0f;
  o.precWidth = 10;
  o.precDecimals = 4;
  return o;
}

// A text output, with "\n" line ends on every build.
std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return testLinuxText(s.str());
}

// Reads lines without their line ends, so the .mid rows can be compared one by one.
std::vector<std::string> readLines(const fs::path& p) {
  std::ifstream f(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  return lines;
}

class GisWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    consoleSetStreams(&in_, &out_);
    INITUNITS(1000);
    gisResetState();
    gisCoordSys = "CoordSys NonEarth Units \"m\"";
    // The MapInfo files written here get no projection text.
    gisPrjText.clear();
    dir_ = fs::temp_directory_path() / ("kestrum_gis_writers_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    consoleReset();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> mid(const std::string& stem) const { return readLines(dir_ / (stem + ".mid")); }
  std::string mif(const std::string& stem) const { return readFile(dir_ / (stem + ".mif")); }

  std::istringstream in_;
  std::ostringstream out_;
  fs::path dir_;
};

TEST_F(GisWriterTest, PointsAtWetVisibleNodesOnly) {
  Mesh m = smallMesh();
  m.nodes[4].hidden = true;
  Dataset d = scalarDataset(m, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f});
  d.active[3] = 0;  // nodes 3 and 6 belong to the quad only
  d.outputName = path("pts.mif");
  resultToGis(m, baseOptions(), d, "unused");
  // Nodes 1, 2 and 5 are kept. Node 4 is hidden, and nodes 3 and 6 touch only the dry quad, so
  // 3.5, 4.5 and 6.5 are not written.
  EXPECT_EQ(mid("pts"), (std::vector<std::string>{"       1.500", "       2.500", "       5.500"}));
  EXPECT_NE(mif("pts").find("Columns 1\n  X Float\n"), std::string::npos);
  EXPECT_NE(out_.str().find("Determining wet/dry flag for SMS nodes..."), std::string::npos);
}

// At most 31 bytes: what MapInfo and GDAL read of a MIF column name.
TEST_F(GisWriterTest, ValueColumnIsTheCleanedNameCutTo31) {
  Mesh m = smallMesh();
  Dataset d = scalarDataset(m, {1, 2, 3, 4, 5, 6}, "Very Long Dataset Name (with many words) here");
  d.outputName = path("long.mif");
  resultToGis(m, baseOptions(), d, "");
  // Spaces and brackets are dropped, and "VeryLongDatasetNamewithmanywordshere" is cut after its
  // 31st byte, inside "words".
  EXPECT_NE(mif("long").find("Columns 1\n  VeryLongDatasetNamewithmanyword Float\n"), std::string::npos);
}

TEST_F(GisWriterTest, WaterLevelAndDepthPointsFollowTheCutOff) {
  Mesh m = smallMesh();
  for (int i = 1; i <= 6; ++i) m.nodes[i].z = 0.0f;
  // Depths 0.01 (kept: not below the cut-off), 0.0099 (dropped), then 1, 0, 2, 3.
  Dataset wl = scalarDataset(m, {0.01f, 0.0099f, 1.0f, 0.0f, 2.0f, 3.0f}, "Water Level");
  // Raised after the values are set, so node 5 has level 2, ground 1 and depth 2 - 1 = 1.
  m.nodes[5].z = 1.0f;
  wl.outputName = path("wl.mif");
  resultToGis(m, baseOptions(), wl, "");
  // Rows give level, ground level and depth. Node 2 (depth 0.0099) and node 4 (depth 0) fall below
  // the cut-off of 0.01.
  EXPECT_EQ(mid("wl"), (std::vector<std::string>{"       0.010,       0.000,       0.010",
                                                "       1.000,       0.000,       1.000",
                                                "       2.000,       1.000,       1.000",
                                                "       3.000,       0.000,       3.000"}));
  EXPECT_NE(mif("wl").find("  WaterLevel Float\n  GroundLevel Float\n  Depth Float\n"), std::string::npos);
  EXPECT_NE(out_.str().find("\nWater level output detected - Setting cutoff depth of: 0.01\n"
                            "  Can be modified with -cd<depth> option.\n"),
            std::string::npos);

  Dataset depth = scalarDataset(m, {0.01f, 0.0099f, 1.0f, 0.0f, 2.0f, 3.0f}, "Depth");
  depth.outputName = path("d.mif");
  resultToGis(m, baseOptions(), depth, "");
  // A depth dataset drops the same two nodes and writes the value alone.
  EXPECT_EQ(mid("d"), (std::vector<std::string>{"       0.010", "       1.000", "       2.000", "       3.000"}));
  EXPECT_NE(out_.str().find("\nDepth output detected- Setting cutoff depth of: 0.01\n"), std::string::npos);
  EXPECT_NE(mif("d").find("  Depth Float\n"), std::string::npos);
}

TEST_F(GisWriterTest, VectorPointsCarryMagnitudeAngleAndSymbol) {
  Mesh m = smallMesh();
  Dataset d = scalarDataset(m, {0, 0, 0, 0, 0, 0}, "Velocity");
  d.isVector = true;
  d.values[2] = {0.0f, 2.0f, 0};
  d.outputName = path("v.mif");
  resultToGis(m, baseOptions(), d, "");
  const std::vector<std::string> lines = mid("v");
  ASSERT_EQ(lines.size(), 6u);  // a zero vector still gives a point
  EXPECT_EQ(lines[0], "       0.000,   0.0");
  // Node 2 points along y, giving magnitude 2 at 90 degrees.
  EXPECT_EQ(lines[1], "       2.000,  90.0");
  const std::string text = mif("v");
  EXPECT_NE(text.find("  Velocity Float\n  Angle Float\n"), std::string::npos);
  EXPECT_NE(text.find("Symbol (100,16711680, 10,\"MapInfo Cartographic\",0,   0)"), std::string::npos);
  // The symbol rotation is the angle negated: 0 for the zero vectors, -90 for node 2.
  EXPECT_NE(text.find("Symbol (100,16711680, 10,\"MapInfo Cartographic\",0, -90)"), std::string::npos);
}

TEST_F(GisWriterTest, ArrowsSkipNegligibleVectorsAndScalarDatasets) {
  Mesh m = smallMesh();
  Options o = baseOptions();
  o.vector = true;
  Dataset d = scalarDataset(m, {0, 0, 0, 0, 0, 0});
  d.isVector = true;
  d.values[1] = {0.0011f, 0.0f, 0};
  d.values[2] = {0.001f, 0.0f, 0};
  d.values[5] = {1.0f, 1.0f, 0};
  d.outputName = path("arrows.mif");
  resultToGis(m, o, d, "");
  // Magnitude 0.0011 is kept and printed as 0.001, 0.001 is left out, and (1, 1) gives 1.414. The
  // zero vectors give no arrow.
  EXPECT_EQ(mid("arrows"), (std::vector<std::string>{"   0.001", "   1.414"}));
  const std::string text = mif("arrows");
  EXPECT_NE(text.find("Columns 1\n  Value Float\n"), std::string::npos);
  EXPECT_NE(text.find("Pen (1,2,0)"), std::string::npos);
  EXPECT_NE(text.find("Brush (2,0,16777215)"), std::string::npos);

  Dataset s = scalarDataset(m, {1, 2, 3, 4, 5, 6});
  s.outputName = path("scalar_arrows.mif");
  // Cleared so the warning found below can only come from this call.
  out_.str("");
  EXPECT_FALSE(resultToGis(m, o, s, ""));
  EXPECT_NE(out_.str().find("\nWARNING - Unable to write -vector or -arrow output for scalar dataset.\n"
                            "   Skipping...\n"),
            std::string::npos);
  // Skipped means no layer at all: an empty one would pass for a result without flow.
  EXPECT_FALSE(std::filesystem::exists(path("scalar_arrows.mif")));
  EXPECT_FALSE(std::filesystem::exists(path("scalar_arrows.mid")));
}

// Where the point types of -pts keep no point, points and arrows at the nodes write no layer; cell
// regions are not filtered by point type and are written.
TEST_F(GisWriterTest, PointTypesThatKeepNoPointLeaveNoPointLayer) {
  Mesh m = smallMesh();
  for (int n = 1; n <= m.nNodes; ++n) m.nodes[n].hidden = true;
  // Every node is hidden and the point types keep none, so the node writers return false and leave
  // no file.
  m.ptsKeepsNoPoint = true;
  Dataset d = scalarDataset(m, {1, 2, 3, 4, 5, 6});
  d.isVector = true;
  for (const bool arrows : {false, true}) {
    Options o = baseOptions();
    o.vector = arrows;
    d.outputName = path(arrows ? "filtered_arrows.mif" : "filtered_points.mif");
    EXPECT_FALSE(resultToGis(m, o, d, ""));
    EXPECT_FALSE(std::filesystem::exists(d.outputName));
  }
  Mesh hi = hiresMesh();
  for (int n = 1; n <= hi.nNodes; ++n) hi.nodes[n].hidden = true;
  hi.ptsKeepsNoPoint = true;
  // One value of 1.5 for each of the 10 nodes.
  Dataset r = scalarDataset(hi, std::vector<float>(static_cast<std::size_t>(hi.nNodes), 1.5f));
  r.outputName = path("filtered_regions.mif");
  Options o = baseOptions();
  o.region = true;
  EXPECT_TRUE(resultToGis(hi, o, r, ""));
  // Both cells give a region even though every node is hidden.
  EXPECT_EQ(mid("filtered_regions").size(), static_cast<std::size_t>(hi.nCells));
}

TEST_F(GisWriterTest, RegionNeedsAHighResolutionMesh) {
  Mesh m = smallMesh();
  Options o = baseOptions();
  o.region = true;
  Dataset d = scalarDataset(m, {1, 2, 3, 4, 5, 6});
  d.outputName = path("regions.mif");
  try {
    resultToGis(m, o, d, "");
    FAIL() << "the run should end";
  } catch (const RunEnd& end) {
    // The run ends with the error status before the layer is opened, so no .mif is left.
    EXPECT_EQ(end.status, kExitError);
  }
  EXPECT_NE(out_.str().find("\nERROR - region option only valid for high res results.\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(path("regions.mif")));
}

TEST_F(GisWriterTest, RegionWaterLevelDepthRules) {
  Mesh m = hiresMesh();
  Options o = baseOptions();
  o.region = true;
  // Centre node 5 level 1.5 below its elevation 2, and triangle 3, 10, 6 mean level 2.0 below its mean
  // elevation 2.333: depth 0 for both kinds of cell.
  Dataset d = scalarDataset(m, {2.5f, 2.5f, 2.0f, 2.5f, 1.5f, 1.0f, 2.5f, 2.5f, 2.5f, 3.0f}, "Water Level");
  d.outputName = path("wlr.mif");
  resultToGis(m, o, d, "");
  // Each row is level, ground and depth; the 9-node cell is judged at its centre only.
  EXPECT_EQ(mid("wlr"), (std::vector<std::string>{"     1.500,     2.000,     0.000",
                                                 "     2.000,     2.333,     0.000"}));
  const std::string text = mif("wlr");
  EXPECT_NE(text.find("Region"), std::string::npos);
  EXPECT_EQ(text.find("Pen"), std::string::npos);  // regions of node results carry no style
}

TEST_F(GisWriterTest, RegionVectorsFromCentreOrMeanAndSkippedCells) {
  Mesh m = hiresMesh();
  Options o = baseOptions();
  o.region = true;
  Dataset d = datAllocate(m.nCells, m.nNodes);
  d.nValues = m.nNodes;
  d.nCells = m.nCells;
  d.isVector = true;
  d.values[5] = {0.0f, 2.0f, 0};   // centre of the 9-node cell
  d.values[1] = {7.0f, 7.0f, 0};   // a corner: not used by the 9-node cell
  d.values[3] = {1.0f, 0.0f, 0};   // triangle 3, 10, 6: mean (1, 1)
  d.values[10] = {2.0f, 0.0f, 0};
  d.values[6] = {0.0f, 3.0f, 0};
  d.outputName = path("rv.mif");
  resultToGis(m, o, d, "");
  // Each row is magnitude and angle. Centre (0, 2) gives 2 at 90, and mean (1, 1) gives 1.414 at
  // 45; the (7, 7) at corner 1 has no effect.
  EXPECT_EQ(mid("rv"), (std::vector<std::string>{"     2.000,    90.000", "     1.414,    45.000"}));

  // A removed cell and a dry cell give no region.
  m.cells[1].removed = true;
  d.outputName = path("rv2.mif");
  resultToGis(m, o, d, "");
  EXPECT_EQ(mid("rv2"), (std::vector<std::string>{"     1.414,    45.000"}));
  m.cells[1].removed = false;
  // With the triangle dry, only the 9-node cell remains.
  d.active[2] = 0;
  d.outputName = path("rv3.mif");
  resultToGis(m, o, d, "");
  EXPECT_EQ(mid("rv3"), (std::vector<std::string>{"     2.000,    90.000"}));
}

TEST_F(GisWriterTest, RegionRefusesAWetFourNodeCell) {
  Mesh m = hiresMesh();
  MeshCell& c = m.cells[2];
  // Cell 2 becomes a four-node cell on nodes 3, 10, 9 and 6 in a high-resolution mesh.
  c.nNodes = 4;
  c.node[1] = 3;
  c.node[2] = 10;
  c.node[3] = 9;
  c.node[4] = 6;
  Options o = baseOptions();
  o.region = true;
  Dataset d = scalarDataset(m, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  d.active[2] = 0;  // dry: left out before its node count matters
  d.outputName = path("q4dry.mif");
  resultToGis(m, o, d, "");
  // Only the 9-node cell's row is written.
  EXPECT_EQ(mid("q4dry").size(), 1u);

  d.active[2] = 1;
  d.outputName = path("q4.mif");
  // Once wet, the same cell ends the run with the error below.
  EXPECT_THROW(resultToGis(m, o, d, ""), RunEnd);
  EXPECT_NE(out_.str().find("\nERROR - Should not be here, e4q in high res.\n"), std::string::npos);
}

TEST_F(GisWriterTest, CellCentredRegions) {
  Mesh m = smallMesh();
  // Cell-centred data: one value per cell.
  Dataset d = datAllocate(m.nCells, m.nCells);
  d.nValues = m.nCells;
  d.nCells = m.nCells;
  d.values[1].x = 1.25f;
  d.values[2].x = 9.0f;
  d.values[3].x = 1.0e7f;
  d.active[2] = 0;
  d.outputName = path("cc.mif");
  cellResultToGis(m, baseOptions(), d, "");
  // Dry cell 2 is left out, and each row is cell number and value. 1.0e7 does not fit ten
  // characters at three decimals, so it shows as 1e+07.
  EXPECT_EQ(mid("cc"), (std::vector<std::string>{"         1,     1.250", "         3,1e+07"}));
  EXPECT_NE(mif("cc").find("Columns 2\n  Cell_ID Integer\n  Value Float\n"), std::string::npos);

  d.isVector = true;
  // A zero vector is still written, at angle 0; (-1, 0) gives magnitude 1 at 180.
  d.values[1] = {0.0f, 0.0f, 0};
  d.values[3] = {-1.0f, 0.0f, 0};
  d.outputName = path("ccv.mif");
  cellResultToGis(m, baseOptions(), d, "");
  EXPECT_EQ(mid("ccv"), (std::vector<std::string>{"         1,     0.000,     0.000",
                                                 "         3,     1.000,   180.000"}));
  EXPECT_NE(mif("ccv").find("  Cell_ID Integer\n  Magnitude Float\n  Angle Float\n"), std::string::npos);
}

TEST_F(GisWriterTest, CellCentredRegionsRefuseNineNodeCells) {
  Mesh m = hiresMesh();
  Dataset d = datAllocate(m.nCells, m.nCells);
  d.nValues = d.nCells = m.nCells;
  d.outputName = path("cc9.mif");
  // Cell 1 has 9 nodes, which the cell-centred writer refuses.
  EXPECT_THROW(cellResultToGis(m, baseOptions(), d, ""), RunEnd);
  EXPECT_NE(out_.str().find("\nERROR - Should not be here, writing cell centered output.\n"), std::string::npos);
}

TEST_F(GisWriterTest, TextTableBlocks) {
  Mesh m = smallMesh();
  Dataset d = scalarDataset(m, {1, 2, 3, 4, 5, 6});
  d.time = 1.5f;
  d.active[1] = 0;  // dry cells still get their line
  int unit = 0;
  const std::string name = path("table.txt");
  OPENFREE(unit, "O ", name);
  // Each block starts with the time, then one row per cell with the mean of its node values. Cell
  // 1 (nodes 1, 2, 5) gives 8 / 3 = 2.67, and cell 3 gives 16 / 4 = 4.00.
  cellAveragesToText(m, baseOptions(), d, unit);
  // For the Maximums folder the time is written as 99999 and also stored back in the dataset. The
  // vector adds the mean of y, here -2.67 for cell 1.
  d.folder = "Maximums";
  d.isVector = true;
  for (int i = 1; i <= 6; ++i) d.values[i].y = -static_cast<float>(i);
  cellAveragesToText(m, baseOptions(), d, unit);
  EXPECT_FLOAT_EQ(d.time, 99999.0f);
  d.folder = "Minimums";
  d.isVector = false;
  // For Minimums the time is -99999, and cell-centred values are written as they are: 1, 2 and 3.
  cellAveragesToText(m, baseOptions(), d, unit, /*cellCentred=*/true);
  // Closed before reading, so every row is in the file.
  CLOSER(unit);
  EXPECT_EQ(readFile(name),
            "1.50\n"
            "         1,      2.67\n"
            "         2,      3.33\n"
            "         3,      4.00\n"
            "99999.00\n"
            "         1,      2.67,     -2.67\n"
            "         2,      3.33,     -3.33\n"
            "         3,      4.00,     -4.00\n"
            "-99999.00\n"
            "         1,      1.00\n"
            "         2,      2.00\n"
            "         3,      3.00\n");
}

TEST_F(GisWriterTest, TextTableTakesTheCentreOfNineNodeCells) {
  Mesh m = hiresMesh();
  Dataset d = scalarDataset(m, {1, 1, 1, 1, 7.25f, 1, 1, 1, 1, 4});
  d.time = 2.0f;
  int unit = 0;
  const std::string name = path("table9.txt");
  OPENFREE(unit, "O ", name);
  cellAveragesToText(m, baseOptions(), d, unit);
  CLOSER(unit);
  // The 9-node cell takes centre node 5 (7.25), not the mean of its nodes. The triangle 3, 10, 6
  // gives (1 + 4 + 1) / 3 = 2.
  EXPECT_EQ(readFile(name), "2.00\n         1,      7.25\n         2,      2.00\n");
}

TEST_F(GisWriterTest, MaximumDepthLayer) {
  Mesh m = hiresMesh();
  m.cells[2].removed = true;
  // Per-node vectors are indexed from 1, hence 11 entries for 10 nodes.
  std::vector<float> maxDepth(11, 1.0f), timeWet(11, 2.0f), activity(3, 0.0f);
  maxDepth[5] = 3.5f;
  timeWet[5] = 0.25f;
  maxDepthTimeWetToGis(m, baseOptions(), maxDepth, activity, timeWet, path("maxd.mif"));
  // Removed cell 2 gives no row, and cell 1 takes centre node 5: depth 3.5, time wet 0.25.
  EXPECT_EQ(mid("maxd"), (std::vector<std::string>{"         1,      3.50,      0.25"}));
  const std::string text = mif("maxd");
  EXPECT_NE(text.find("  Grid_Ref Integer\n  Max_Depth Float\n  Time_Wet Float\n"), std::string::npos);
  EXPECT_NE(text.find("Pen (1,2,16711935)"), std::string::npos);

  Mesh s = smallMesh();
  std::vector<float> md{0, 1, 2, 3, 4, 5, 6}, tw{0, 0, 0, 0, 0, 0, 0.5f};
  maxDepthTimeWetToGis(s, baseOptions(), md, activity, tw, path("maxs.mif"));
  // Node values are averaged per cell: cell 3 gets (2 + 3 + 6 + 5) / 4 = 4 and time wet 0.5 / 4 =
  // 0.125, shown as 0.13. The first column holds the cell number, since cell 3 has gridI 123456
  // yet shows 3.
  EXPECT_EQ(mid("maxs"), (std::vector<std::string>{"         1,      2.67,      0.00",
                                                  "         2,      3.33,      0.00",
                                                  "         3,      4.00,      0.13"}));
}

TEST_F(GisWriterTest, MeshLayerCellsThenNodes) {
  Mesh m = smallMesh();
  m.nodes[1].z = 12.3456f;
  m.nodes[4].hidden = true;
  m.cells[2].removed = true;
  meshToGis(m, baseOptions(), path("mesh.mif"));
  // Cells come first: removed cell 2 is left out, and cell 1's elevation is the mean (12.3456 + 2
  // + 5) / 3 = 6.449. Nodes follow, with hidden node 4 left out and -1 in the material column.
  EXPECT_EQ(mid("mesh"), (std::vector<std::string>{
                             "\"12,34\",     1,     6.449,    1,\"NA\"",
                             "\"123456,7\",         3,     4.000,    2,\"NA\"",
                             "\"ND\",     1,    12.346,   -1,\"T\"",
                             "\"ND\",     2,     2.000,   -1,\"T\"",
                             "\"ND\",     3,     3.000,   -1,\"H\"",
                             "\"ND\",     5,     5.000,   -1,\"T\"",
                             "\"ND\",     6,     6.000,   -1,\"H\"",
                         }));
  const std::string text = mif("mesh");
  EXPECT_NE(text.find("Columns 5\n  Grid_Ref Char(13)\n  SMS_ID Integer\n  Elevation Float\n  MatID Integer\n"
                      "  PtType Char(2)\n"),
            std::string::npos);
  EXPECT_NE(text.find("Symbol (36,0,6,\"MapInfo Symbols\",256,0)"), std::string::npos);
}

TEST_F(GisWriterTest, MeshLayerTextVariantAndPrecision) {
  Mesh m = hiresMesh();
  Options o = baseOptions();
  o.txt = true;
  meshToGis(m, o, path("mesh_txt.mif"));
  // With txt, only the Grid_Ref column is written, holding the cell number in ten characters, and
  // there are no node rows.
  EXPECT_EQ(mid("mesh_txt"), (std::vector<std::string>{"\"         1\"", "\"         2\""}));
  EXPECT_NE(mif("mesh_txt").find("Columns 1\n  Grid_Ref Char(13)\nData"), std::string::npos);

  o.txt = false;
  o.prec = true;
  o.precWidth = 9;
  o.precDecimals = 3;
  // The centre is raised to 7 so the cell row shows the centre value and not the mean of its nine
  // nodes.
  m.nodes[5].z = 7.0f;
  meshToGis(m, o, path("mesh_prec.mif"));
  const std::vector<std::string> lines = mid("mesh_prec");
  // Two cell rows and ten node rows.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "\"0,0\",     1,     7.000,    0,\"NA\"");  // 9-node cell: its centre, F10.3
  EXPECT_EQ(lines[2], "\"ND\",     1,    2.000,   -1,\"\"");       // nodes: -prec F9.3
}

TEST_F(GisWriterTest, MeshLayerWritesLargeNodeNumbersWhole) {
  Mesh m = smallMesh();
  m.nNodes = 1000001;
  m.nodes.resize(m.nNodes + 1);
  // Only node 1000001 is visible, giving 3 cell rows and one node row.
  for (int i = 1; i < m.nNodes; ++i) m.nodes[i].hidden = true;
  m.nodes[m.nNodes].z = 1.0f;
  m.nodes[m.nNodes].code = "C";
  meshToGis(m, baseOptions(), path("big.mif"));
  const std::vector<std::string> lines = mid("big");
  ASSERT_EQ(lines.size(), 4u);
  // Seven digits in a six-wide field are written whole.
  EXPECT_EQ(lines.back(), "\"ND\",1000001,     1.000,   -1,\"C\"");
}

TEST_F(GisWriterTest, MeshLayerAsShapefileSets) {
  Mesh m = smallMesh();
  // A .shp name gives a point set and a region set, each with .shx, .dbf and .prj files.
  meshToGis(m, baseOptions(), path("mesh.shp"));
  for (const char* f : {"mesh_P.shp", "mesh_P.shx", "mesh_P.dbf", "mesh_P.prj", "mesh_R.shp", "mesh_R.shx",
                        "mesh_R.dbf", "mesh_R.prj"}) {
    EXPECT_TRUE(fs::exists(path(f))) << f;
  }
  // A mesh writes no line set.
  EXPECT_FALSE(fs::exists(path("mesh_L.shp")));
}

TEST(LayerColumns, NumbersAreWrittenWhole) {
  // Numbers are right-aligned in the width, and a longer number is written whole.
  EXPECT_EQ(numberField(5, 6), "     5");
  EXPECT_EQ(numberField(999999, 6), "999999");
  EXPECT_EQ(numberField(1234567, 6), "1234567");
  EXPECT_EQ(numberField(2147483647, 10), "2147483647");
  // The extension is matched without regard to case, and only on the file name.
  EXPECT_TRUE(isShapefileName("a/b.SHP"));
  EXPECT_FALSE(isShapefileName("a.shp/b"));
  EXPECT_FALSE(isShapefileName("b.mif"));

  gisResetState();
  gisAttributeDefs& at = gisState().gisAttributes;
  // Cleared so the new columns take indexes 1 to 3.
  at.clear();
  addNumberColumn("Small", 99999999, true);
  addNumberColumn("Large", 123456789, true);
  addNumberColumn("LargeMif", 123456789, false);
  EXPECT_EQ(at.type[1], "Integer");
  // With the last argument true, nine digits turn the column into a Decimal of width 9, while
  // eight digits stay Integer. With false, the nine-digit column stays Integer.
  EXPECT_EQ(at.type[2], "Decimal");
  EXPECT_EQ(at.width[2], 9);
  EXPECT_EQ(at.type[3], "Integer");
}

}  // namespace
