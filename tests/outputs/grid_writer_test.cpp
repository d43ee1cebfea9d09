// writeRegularGrid end to end on meshes built in memory: grid set-up from the visible nodes, the .asc
// and .prj it writes (compared byte for byte with a hand-checked file and read back by GDAL), vector
// datasets on rasters, gridded layers, and the runs it must end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "driver/options.h"
#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "gis/projection_texts.h"
#include "grid_mesh_fixture.h"
#include "inputs/output_grid.h"
#include "outputs/grid_layers.h"
#include "outputs/regular_grid.h"
#include "foundation/thread_pool.h"
#include "platform/console.h"
#include "platform/os.h"
#include "support/test_platform.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream s(p, std::ios::binary);
  std::stringstream b;
  b << s.rdbuf();
  return b.str();
}

// A text output of the program, with "\n" line ends on every build.
std::string output(const fs::path& p) { return testLinuxText(slurp(p)); }

std::string runCommand(const std::string& cmd) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

class GridWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unitsReset();
    INITUNITS(1000);
    setExitPause(false);
    gisResetState();
    consoleSetStreams(&in_, &out_);
    dir_ = fs::temp_directory_path() / ("kestrum_grid_writer_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    grid_.noData = -999.0f;
    grid_.spacingX = grid_.spacingY = 1.0;
    options_.precWidth = 10;
    options_.precDecimals = 4;
    options_.scaleFactor = 1.0f;
    options_.vmax = -1.0f;
  }
  void TearDown() override {
    consoleReset();
    unitsReset();
    gisResetState();
    gisPrjText.clear();
    fs::remove_all(dir_);
  }

  // Runs the writer; false when it ended the run (the console then holds the reason).
  bool write(GridMeshFixture& f, const std::string& name) {
    f.dataset.outputName = (dir_ / name).string();
    try {
      writeRegularGrid(f.mesh, options_, f.dataset, grid_);
    } catch (const RunEnd&) {
      return false;
    }
    return true;
  }

  // A new case of a table: the console text and the output folder emptied.
  void freshCase() {
    out_.str("");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  std::istringstream in_;
  std::ostringstream out_;
  fs::path dir_;
  Options options_;
  OutputGrid grid_;
};

// A quadrilateral and two triangles carrying v = 1 + 0.25 (x - 10) + 2/3 (y - 20); the second triangle
// is dry, and node 7, far away, is hidden and used by no cell.
GridMeshFixture smallModel() {
  GridMeshFixture f({{10, 20, 1}, {14, 20, 2}, {14, 23, 4}, {10, 23, 3}, {16, 20, 2.5f}, {16, 23, 4.5f},
                     {100, 100, 50}},
                    {{1, 2, 3, 4}, {2, 5, 6}, {2, 6, 3}});
  f.mesh.nodes[7].hidden = true;
  f.dataset.active[3] = 0;
  return f;
}

TEST_F(GridWriterTest, AscGridOfASmallModelMatchesTheCheckedFileAndOpensInGdal) {
  GridMeshFixture f = smallModel();
  options_.asc = true;
  gisPrjText = "PROJCS[\"Kestrum test\"]";
  ASSERT_TRUE(write(f, "small_h.asc")) << out_.str();

  const fs::path expected = fs::path(KESTRUM_TEST_DATA) / "outputs" / "grid";
  EXPECT_EQ(output(dir_ / "small_h.asc"), slurp(expected / "small_h.asc"));
  EXPECT_EQ(output(dir_ / "small_h.prj"), "PROJCS[\"Kestrum test\"]\n");

  // What the call leaves behind: extents of the visible nodes, origin half a spacing outside them.
  EXPECT_EQ(f.mesh.xMin, 10.0);
  EXPECT_EQ(f.mesh.xMax, 16.0);
  EXPECT_EQ(f.mesh.yMax, 23.0);
  EXPECT_EQ(grid_.originX, 9.5);
  EXPECT_EQ(grid_.originY, 19.5);
  EXPECT_EQ(grid_.nCols, 6);
  EXPECT_EQ(grid_.nRows, 3);

  if (kWindowsBuild) GTEST_SKIP() << "GDAL reads the Windows outputs in the end-to-end tests";
  const std::string info = runCommand("gdalinfo -stats '" + (dir_ / "small_h.asc").string() + "' 2>&1");
  EXPECT_NE(info.find("Size is 6, 3"), std::string::npos) << info;
  EXPECT_NE(info.find("NoData Value=-999"), std::string::npos) << info;
  EXPECT_NE(info.find("Minimum=1.458, Maximum=3.542"), std::string::npos) << info;
  EXPECT_NE(info.find("Origin = (10.000000000000000,23.000000000000000)"), std::string::npos) << info;
}

TEST_F(GridWriterTest, ConsoleReportsTheGridAndItsPhases) {
  GridMeshFixture f = smallModel();
  options_.asc = true;
  ASSERT_TRUE(write(f, "console.asc"));
  const std::string& c = out_.str();
  const char* inOrder[] = {"Allocating RAM, for grid interpolation.\n",
                           "\nAllocating memory for grid interpolation\n",
                           "\nAllocating 0Kb memory...\n",
                           "\nGrid Size: 1.\nGrid Dimensions: 3 high by 6 wide\n",
                           "\nProcessing 3 elements...\n\nElement: \nFinished processing.\n",
                           "\n\nWriting ASCII grid file...\n"};
  std::size_t at = 0;
  for (const char* line : inOrder) {
    std::size_t p = c.find(line, at);
    EXPECT_NE(p, std::string::npos) << line << "\n--- console:\n" << c;
    if (p != std::string::npos) at = p;
  }
  // No projection text: no .prj beside the grid.
  EXPECT_FALSE(fs::exists(dir_ / "console.prj"));
}

// 100 wide and 50 high at spacing 10: the .asc grid has its sample points at cell centres, the gridded
// layer starts at the lowest node.
TEST_F(GridWriterTest, GridSetUpWithAndWithoutAsc) {
  auto rectangle = [] {
    return GridMeshFixture({{0, 0, 1}, {100, 0, 1}, {100, 50, 1}, {0, 50, 1}}, {{1, 2, 3, 4}});
  };
  grid_.spacingX = grid_.spacingY = 10.0;
  GridMeshFixture a = rectangle();
  options_.asc = true;
  ASSERT_TRUE(write(a, "rect.asc"));
  EXPECT_EQ(grid_.nCols, 10);
  EXPECT_EQ(grid_.nRows, 5);
  EXPECT_EQ(grid_.originX + grid_.spacingX, 5.0);
  EXPECT_EQ(grid_.originY + grid_.spacingY, 5.0);

  GridMeshFixture b = rectangle();
  options_.asc = false;
  options_.mif = true;
  options_.grid = true;
  ASSERT_TRUE(write(b, "rect.mif")) << out_.str();
  EXPECT_EQ(grid_.nCols, 11);
  EXPECT_EQ(grid_.nRows, 6);
  EXPECT_EQ(grid_.originX + grid_.spacingX, 0.0);
  EXPECT_EQ(grid_.originY + grid_.spacingY, 0.0);
}

// An ASCII grid without rows or columns is refused before any file is made, naming the spacing and the
// extents that gave it.
TEST_F(GridWriterTest, GridsWithoutRowsOrColumnsAreRefused) {
  struct Case {
    const char* what;
    GridMeshFixture (*mesh)();
    double spacing;
    const char* counts;
    const char* cause;
  } cases[] = {
      {"narrower than one spacing",
       [] { return GridMeshFixture({{0, 0, 1}, {0.5, 0, 1}, {0.5, 5, 1}, {0, 5, 1}}, {{1, 2, 3, 4}}); }, 1.0,
       "5 rows x 0 columns", "grid spacing 1. over mesh extents x 0. to 0.5, y 0. to 5."},
      {"spacing larger than the mesh",
       [] { return GridMeshFixture({{0, 0, 1}, {10, 0, 1}, {10, 5, 1}, {0, 5, 1}}, {{1, 2, 3, 4}}); }, 20.0,
       "0 rows x 0 columns", "grid spacing 20. over mesh extents x 0. to 10., y 0. to 5."},
      {"every node on one line",
       [] { return GridMeshFixture({{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}}, {{1, 2, 3, 4}}); }, 1.0,
       "0 rows x 30 columns", "y 0. to 0."},
  };
  for (const Case& c : cases) {
    GridMeshFixture f = c.mesh();
    grid_.spacingX = grid_.spacingY = c.spacing;
    options_.asc = true;
    out_.str("");
    EXPECT_FALSE(write(f, "empty.asc")) << c.what;
    EXPECT_NE(out_.str().find(std::string("ERROR - The grid would have ") + c.counts), std::string::npos)
        << c.what << "\n" << out_.str();
    EXPECT_NE(out_.str().find(c.cause), std::string::npos) << c.what << "\n" << out_.str();
    EXPECT_FALSE(fs::exists(dir_ / "empty.asc")) << c.what;
  }
}

// Inputs the grid cannot be built from end the run with a message and leave no grid file behind.
TEST_F(GridWriterTest, UnbuildableGridsEndTheRunWithAClearError) {
  struct Case {
    const char* what;
    void (*spoil)(GridMeshFixture&, OutputGrid&);
    const char* message;
  } cases[] = {
      {"every node hidden",
       [](GridMeshFixture& f, OutputGrid&) {
         for (int i = 1; i <= f.mesh.nNodes; ++i) f.mesh.nodes[i].hidden = true;
       },
       "ERROR - No visible mesh nodes"},
      {"no spacing", [](GridMeshFixture&, OutputGrid& g) { g.spacingX = g.spacingY = 0.0005; },
       "ERROR - Grid spacing not set"},
      {"fewer values than nodes", [](GridMeshFixture& f, OutputGrid&) { f.dataset.values.resize(4); },
       "ERROR - Results do not hold a value for every mesh node"},
      // A spacing far too fine for the mesh: 1e9 x 1e9 cells cannot be had from the allocator, and
      // 1.6e9 x 1.6e9 cells are more than any array can even describe.
      {"1e18 grid cells",
       [](GridMeshFixture& f, OutputGrid& g) {
         f.mesh.nodes[6].x = f.mesh.nodes[6].y = 1.0e6 + 10.0;
         g.spacingX = g.spacingY = 0.001;
       },
       "ERROR - Could not allocate enough memory (RAM) for a grid of 999990000 rows x 1000000000 columns:\n"
       "        grid spacing 0.001 over mesh extents x 10. to 1000010., y 20. to 1000010."},
      {"2.56e18 grid cells",
       [](GridMeshFixture& f, OutputGrid& g) {
         f.mesh.nodes[6].x = f.mesh.nodes[6].y = 1.6e6 + 10.0;
         g.spacingX = g.spacingY = 0.001;
       },
       "Planned grid: 1599990000 rows x 1600000000 columns, 15359904000000000000 bytes.\n\n"
       "ERROR - Could not allocate enough memory (RAM) for a grid of 1599990000 rows x 1600000000 columns:\n"
       "        grid spacing 0.001 over mesh extents x 10. to 1600010., y 20. to 1600010."},
  };
  options_.asc = true;
  for (const Case& c : cases) {
    GridMeshFixture f = smallModel();
    OutputGrid keep = grid_;
    c.spoil(f, grid_);
    out_.str("");
    EXPECT_FALSE(write(f, "bad.asc")) << c.what;
    EXPECT_NE(out_.str().find(c.message), std::string::npos) << c.what << "\n" << out_.str();
    EXPECT_FALSE(fs::exists(dir_ / "bad.asc")) << c.what;
    grid_ = keep;
  }
}

// Refused before anything is allocated or written, for the .asc and the gridded layer alike.
TEST_F(GridWriterTest, VaOnAHighResolutionMeshEndsTheRun) {
  for (bool asc : {true, false}) {
    GridMeshFixture f({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}, {2, 0, 1}, {4, 2, 1}, {2, 4, 1}, {0, 2, 1}, {2, 2, 1}},
                      {{1, 2, 3, 4, 5, 6, 7, 8, 9}});
    options_.asc = asc;
    options_.mif = options_.grid = !asc;
    options_.va = true;
    out_.str("");
    EXPECT_FALSE(write(f, asc ? "highres.asc" : "highres.mif"));
    EXPECT_NE(out_.str().find("\nERROR - \"-va\" not supported for high res results.\n"), std::string::npos);
    EXPECT_EQ(out_.str().find("Allocating memory for grid interpolation"), std::string::npos) << out_.str();
    EXPECT_TRUE(fs::is_empty(dir_)) << (asc ? "asc" : "layer");
  }
}

// The arrays of a grid step must fit the machine's memory together, not only one by one: a grid that
// does not is refused before any of them is allocated, with the message of a grid the allocator refuses
// and nothing written. The smallModel gridded at 0.01 without -asc is 301 rows x 601 columns, 180,901
// cells: 6 bytes a cell for a scalar grid (value, coverage flag, crossing count), 10 for a vector one.
TEST_F(GridWriterTest, GridsThatDoNotFitTheMachineTogetherAreRefused) {
  struct Case {
    const char* what;
    bool vector;
    std::uint64_t memory;
    bool fits;
  } cases[] = {
      {"scalar, 1.2 MB of memory", false, 1200000, true},
      {"scalar, one byte short", false, 180901 * 6 - 1, false},
      {"scalar, just enough", false, 180901 * 6, true},
      {"vector, 1.2 MB of memory", true, 1200000, false},
      {"vector, 2 MB of memory", true, 2000000, true},
  };
  options_.mif = options_.grid = true;
  grid_.spacingX = grid_.spacingY = 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridMeshFixture f = smallModel();
    if (c.vector) {
      f.dataset.isVector = true;
      for (int i = 1; i <= f.mesh.nNodes; ++i) f.dataset.values[i].y = 0.5f;
    }
    freshCase();
    {
      SimulatedMemory machine(c.memory);
      EXPECT_EQ(write(f, "memory.mif"), c.fits) << out_.str();
    }
    if (c.fits) {
      EXPECT_TRUE(fs::exists(dir_ / "memory.mif"));
      continue;
    }
    EXPECT_NE(out_.str().find("Planned grid: 301 rows x 601 columns, " + std::string(c.vector ? "1809010" : "1085406") +
                              " bytes.\n\n"
                              "ERROR - Could not allocate enough memory (RAM) for a grid of 301 rows x 601 columns:\n"
                              "        grid spacing 0.01 over mesh extents x 10. to 16., y 20. to 23.\n"),
              std::string::npos)
        << out_.str();
    EXPECT_EQ(out_.str().find("Allocating memory for grid interpolation"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

// The row buffers of the .asc writer are sized from a row: a long single row needs them more than its
// cells. 10,000 columns of one row hold 50 kB of arrays while they are written; two buffers of one row
// of 10-character values take 200 kB, planned before anything is allocated. Values that need wider
// fields (1e30 takes 36 characters at the 3 decimals that the precision rule gives it) widen the buffers
// too, and are looked at again before the file is opened: the grid is refused and nothing is written.
TEST_F(GridWriterTest, AscRowBuffersCountWithTheGrid) {
  auto strip = [](float v) {
    return GridMeshFixture({{0, 0, v}, {10000, 0, v}, {10000, 1.5, v}, {0, 1.5, v}}, {{1, 2, 3, 4}});
  };
  struct Case {
    const char* what;
    float value;
    std::uint64_t memory;
    std::size_t fieldWidth;  // of the values written; 0: refused
    bool allocated;          // refused only once the values were known
  } cases[] = {
      {"ordinary values, 1 MB", 1.5f, 1000000, 10, true},
      {"ordinary values, 150 kB", 1.5f, 150000, 0, false},
      {"values of 1e30, 1 MB", 1.0e30f, 1000000, 36, true},
      {"values of 1e30, 400 kB", 1.0e30f, 400000, 0, true},
  };
  options_.asc = true;
  gisPrjText = "PROJCS[\"Kestrum test\"]";
  poolForceThreads(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridMeshFixture f = strip(c.value);
    options_.prec = false;
    options_.precWidth = 10;
    options_.precDecimals = 4;
    freshCase();
    {
      SimulatedMemory machine(c.memory);
      EXPECT_EQ(write(f, "strip.asc"), c.fieldWidth > 0) << out_.str();
    }
    EXPECT_EQ(out_.str().find("Allocating memory for grid interpolation") != std::string::npos, c.allocated);
    if (c.fieldWidth > 0) {
      const std::string asc = output(dir_ / "strip.asc");
      const std::size_t lastLine = asc.rfind('\n', asc.size() - 2) + 1;
      EXPECT_EQ(asc.size() - lastLine, 10000 * c.fieldWidth + 1);
      continue;
    }
    EXPECT_NE(out_.str().find("ERROR - Could not allocate enough memory (RAM) for a grid of 1 rows x 10000 columns:"),
              std::string::npos)
        << out_.str();
    EXPECT_TRUE(fs::is_empty(dir_));
  }
  poolForceThreads(0);
}

// A grid held against an address-space limit (as `ulimit -v` sets it): the room the limit leaves beside
// what the process has mapped. A 6 m x 3 m square of values of 1e30 at 0.005 with -asc is 600 rows x
// 1200 columns: 3.6 MB of values and flags and 0.7 MB of crossing counts, planned at 4.32 MB. The values
// need fields of 36 characters, so the row buffers (one thread) are looked at again once the grid is
// assigned: 0.7 MB beside the grid's own arrays, which are mapped by then and counted once. A room short
// of the plan is refused before anything is allocated; 6.5 MB makes the grid, with room to spare for what
// the heap maps meanwhile, yet less than the grid's arrays counted twice beside the row buffers would need.
TEST_F(GridWriterTest, GridsHeldAgainstAnAddressSpaceLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows sets no address-space limit of a process";
#else
  struct Case {
    const char* what;
    std::uint64_t room;
    bool fits;
  } cases[] = {
      {"room of 4 MB", 4000000, false},
      {"room of 6.5 MB", 6500000, true},
  };
  options_.asc = true;
  grid_.spacingX = grid_.spacingY = 0.005;
  poolForceThreads(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridMeshFixture f({{0, 0, 1e30f}, {6, 0, 1e30f}, {6, 3, 1e30f}, {0, 3, 1e30f}}, {{1, 2, 3, 4}});
    freshCase();
    // What the figure keeps back below the limit is measured first, so that the room is c.room.
    const std::uint64_t probe = std::uint64_t{1} << 30;
    osSimulateAddressSpaceLimit(osVirtualSize() + probe);
    const std::uint64_t kept = probe - osAddressSpaceRoom();
    osSimulateAddressSpaceLimit(osVirtualSize() + kept + c.room);
    const bool made = write(f, "limit.asc");
    osSimulateAddressSpaceLimit(0);
    EXPECT_EQ(made, c.fits) << out_.str();
    EXPECT_EQ(out_.str().find("Allocating memory for grid interpolation") != std::string::npos, c.fits);
    if (c.fits) {
      EXPECT_NE(output(dir_ / "limit.asc").find("\n 1000000015047466219876688855040.000 "), std::string::npos);
      continue;
    }
    EXPECT_NE(out_.str().find("Planned grid: 600 rows x 1200 columns, 4320000 bytes.\n\n"
                              "ERROR - Could not allocate enough memory (RAM) for a grid of 600 rows x 1200 columns:"),
              std::string::npos)
        << out_.str();
    EXPECT_TRUE(fs::is_empty(dir_));
  }
  poolForceThreads(0);
#endif
}

// A vector dataset on a raster: -vy writes the y component and leaves it in the caller's values; the
// default is the magnitude.
TEST_F(GridWriterTest, VectorDatasetsBecomeOneComponentOrTheMagnitude) {
  auto vectors = [] {
    return GridMeshFixture({{0, 0, 3, 4}, {2, 0, 3, 4}, {2, 2, 3, 4}, {0, 2, 3, 4}}, {{1, 2, 3, 4}}, true);
  };
  options_.asc = true;
  GridMeshFixture y = vectors();
  options_.vy = true;
  ASSERT_TRUE(write(y, "vy.asc"));
  EXPECT_EQ(y.dataset.values[1].x, 4.0f);
  EXPECT_TRUE(y.dataset.isVector);
  EXPECT_NE(output(dir_ / "vy.asc").find("    4.0000    4.0000\n"), std::string::npos);

  GridMeshFixture m = vectors();
  options_.vy = false;
  ASSERT_TRUE(write(m, "mag.asc"));
  EXPECT_EQ(m.dataset.values[1].x, 5.0f);
  EXPECT_NE(out_.str().find("\nVector input and raster output, converting vectors to scalar...\n"
                            "   ... done converting vector to scalar.\n"),
            std::string::npos);
}

}  // namespace

namespace {

// The 2 x 2 square with vectors east along y = 0 and north along y = 2 (magnitude 1), gridded at
// spacing 1 without -asc: nine sample points from (0, 0) to (2, 2).
GridMeshFixture eastToNorth() {
  return GridMeshFixture({{0, 0, 1, 0}, {2, 0, 1, 0}, {2, 2, 0, 1}, {0, 2, 0, 1}}, {{1, 2, 3, 4}}, true);
}

class GridLayerTest : public GridWriterTest {
 protected:
  void SetUp() override {
    GridWriterTest::SetUp();
    options_.grid = true;
    gisCoordSys = "CoordSys NonEarth Units \"m\"";
  }
};

// Checked by hand: east vectors of magnitude 1 with vmax 10 give size nint(4.6) + 2 = 7 and rotation -90;
// the middle row holds (0.5, 0.5): magnitude 0.707, size nint(3.25) + 2 = 5, rotation -45; the north
// row rotation 0. Records: magnitude F12.3 and angle F6.1.
TEST_F(GridLayerTest, VectorPointsMatchTheCheckedMapInfoLayer) {
  GridMeshFixture f = eastToNorth();
  options_.mif = true;
  options_.vmax = 10.0f;
  ASSERT_TRUE(write(f, "vector_points.mif")) << out_.str();
  const fs::path expected = fs::path(KESTRUM_TEST_DATA) / "outputs" / "grid";
  EXPECT_EQ(output(dir_ / "vector_points.mif"), slurp(expected / "vector_points.mif"));
  EXPECT_EQ(output(dir_ / "vector_points.mid"), slurp(expected / "vector_points.mid"));
  EXPECT_NE(out_.str().find("\n\nWriting gridded .mif or .shp files...\n\n\nUsing default arrow head slant of 12.\n"),
            std::string::npos);
}

TEST_F(GridLayerTest, ScalarPointShapefileReadsBackInGdal) {
  GridMeshFixture f = smallModel();
  options_.shp = true;
  ASSERT_TRUE(write(f, "scalar.shp")) << out_.str();
  if (kWindowsBuild) GTEST_SKIP() << "GDAL reads the Windows outputs in the end-to-end tests";
  // 7 x 4 sample points from (10, 20); the dry triangle alone holds (15, 22) and (15, 23), which stay
  // uncovered (x = 14 lies on the quadrilateral's edge, x = 16 on the wet triangle's).
  const std::string info = runCommand("ogrinfo -al '" + (dir_ / "scalar_P.shp").string() + "' 2>&1");
  EXPECT_NE(info.find("Geometry: Point"), std::string::npos) << info;
  EXPECT_NE(info.find("Feature Count: 26"), std::string::npos) << info;
  EXPECT_NE(info.find("X: Real"), std::string::npos) << info;  // a .dat dataset has no name
  EXPECT_NE(info.find("X (Real) = 1.0"), std::string::npos) << info;
  EXPECT_NE(info.find("POINT (10 20)"), std::string::npos) << info;
  EXPECT_NE(info.find("X (Real) = 4.5"), std::string::npos) << info;  // (16, 23)
}

TEST_F(GridLayerTest, ArrowsWithATailAreEightPointRegions) {
  GridMeshFixture f = eastToNorth();
  options_.shp = true;
  options_.vector = true;
  options_.ttf = 0.01f;
  options_.slant = 20.0f;
  ASSERT_TRUE(write(f, "arrows.shp")) << out_.str();
  EXPECT_NE(out_.str().find("\n\nUsing user defined arrow head slant of 20.\n"), std::string::npos);
  if (kWindowsBuild) GTEST_SKIP() << "GDAL reads the Windows outputs in the end-to-end tests";
  const std::string info = runCommand("ogrinfo -al '" + (dir_ / "arrows_R.shp").string() + "' 2>&1");
  EXPECT_NE(info.find("Geometry: Polygon"), std::string::npos) << info;
  EXPECT_NE(info.find("Feature Count: 9"), std::string::npos) << info;
  EXPECT_NE(info.find("Angle: Real"), std::string::npos) << info;
  // Every arrow carries its magnitude and angle, so no column of the layer is left empty.
  EXPECT_NE(info.find("Angle (Real) = 90"), std::string::npos) << info;
}

TEST_F(GridLayerTest, ScalarRecordsFollowPrec) {
  GridMeshFixture f = smallModel();
  options_.mif = true;
  options_.prec = true;
  options_.precWidth = 7;
  options_.precDecimals = 2;
  ASSERT_TRUE(write(f, "prec.mif"));
  std::string mid = output(dir_ / "prec.mid");
  EXPECT_EQ(mid.substr(0, 8), "   1.00\n");
  EXPECT_NE(output(dir_ / "prec.mif").find("    Symbol (50,16711680,10,\"MapInfo Symbols\",0,0)\n"),
            std::string::npos);
}

}  // namespace

namespace {

// A uniform flow of 3 to the east: every grid point carries exactly (3, 0). With no mesh cell size the
// length factor falls back to the spacing (1), so the drawn arrow is 3 long with a head of 1 whose barbs
// stand 15 degrees off the shaft: R, Q = (1.5 - cos 15, +-sin 15) = (0.534074, +-0.258819). A tail of
// -ttf 0.1 is 0.3 wide and meets the head at the neck 1.5 / 2.7 = 0.555556 ahead of the middle.
// A fixed length of 2 on a mesh of cell size 5 is 2 long (head 2/3: barbs at 1 - 2/3 cos 15 = 0.356049,
// +-2/3 sin 15 = 0.172546), and -ttf 0.01 gives a tail 5 x 2 x 0.01 = 0.1 wide.
TEST_F(GridLayerTest, ArrowFiguresOfAUniformFlow) {
  struct Case {
    float ttf;
    float fixedLength;  // 0: none
    double cellSize;
    std::string firstRegion;
  } cases[] = {
      {0.0f, 0.0f, 0.0,
       "Region 1\n 6\n       -1.500000        0.000000\n        1.500000        0.000000\n"
       "        0.534074        0.258819\n        0.534074       -0.258819\n        1.500000        0.000000\n"
       "       -1.500000        0.000000\n    Pen (1,2,0)\n    Brush (2,0,16777215)\n"},
      {0.1f, 0.0f, 0.0,
       "Region 1\n 8\n       -1.500000        0.150000\n        0.555556        0.150000\n"
       "        0.534074        0.258819\n        1.500000        0.000000\n        0.534074       -0.258819\n"
       "        0.555556       -0.150000\n       -1.500000       -0.150000\n       -1.500000        0.150000\n"
       "    Pen (1,2,0)\n    Brush (2,0,16777215)\n"},
      {0.01f, 2.0f, 5.0,
       "Region 1\n 8\n       -1.000000        0.050000\n        0.370370        0.050000\n"
       "        0.356049        0.172546\n        1.000000        0.000000\n        0.356049       -0.172546\n"
       "        0.370370       -0.050000\n       -1.000000       -0.050000\n       -1.000000        0.050000\n"
       "    Pen (1,2,0)\n    Brush (2,0,16777215)\n"},
  };
  for (const Case& c : cases) {
    GridMeshFixture f({{0, 0, 3, 0}, {2, 0, 3, 0}, {2, 2, 3, 0}, {0, 2, 3, 0}}, {{1, 2, 3, 4}}, true);
    options_.mif = true;
    options_.vector = true;
    options_.ttf = c.ttf;
    options_.fixedLength = c.fixedLength > 0.0f;
    options_.fixedLengthValue = c.fixedLength;
    f.mesh.cellSize = c.cellSize;
    ASSERT_TRUE(write(f, "uniform.mif")) << out_.str();
    const std::string mif = output(dir_ / "uniform.mif");
    std::size_t at = mif.find("Region 1");
    ASSERT_NE(at, std::string::npos) << mif;
    EXPECT_EQ(mif.substr(at, c.firstRegion.size()), c.firstRegion) << "ttf " << c.ttf;
    EXPECT_EQ(output(dir_ / "uniform.mid").substr(0, 16), "   3.000,   0.0\n");
  }
}

}  // namespace

namespace {

int countOf(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// The features a gridded layer will hold, counted before it is opened (a shapefile's size is checked
// on them): every covered cell, and of a vector grid only those whose vector draws.
TEST(GridLayerFeatures, CountIsWhatTheLayerWillHold) {
  struct Cell {
    int i, j;
    bool covered;
    float vx, vy;
  } cells[] = {
      {1, 1, true, 0.0005f, 0.0005f},  // covered, too small to draw
      {1, 2, true, 0.0011f, 0.0f},     // draws
      {1, 3, false, 5.0f, 5.0f},       // not covered
      {2, 1, true, 0.0f, -0.002f},     // draws
      {2, 2, true, 0.0f, 0.0f},        // covered, no vector
      {2, 3, false, 0.0f, 0.0f},
  };
  GridWork g;
  g.allocate(2, 3, true);
  for (const Cell& c : cells) {
    g.inside[g.index(c.i, c.j)] = c.covered ? 1 : 0;
    g.at(c.i, c.j) = c.vx;
    g.atY(c.i, c.j) = c.vy;
  }
  EXPECT_EQ(gridLayerFeatureCount(g, false), 4);
  EXPECT_EQ(gridLayerFeatureCount(g, true), 2);
}

// Which covered grid points give a feature, and of which kind, on the 2 x 2 square (nine points).
TEST_F(GridLayerTest, FeaturesOfCoveredPoints) {
  struct Case {
    const char* what;
    bool isVector, arrows;
    float vx, vy;
    int points, regions;
  } cases[] = {
      {"vector below the drawing threshold", true, false, 0.0005f, 0.0005f, 0, 0},
      {"arrows below the drawing threshold", true, true, 0.0005f, -0.0005f, 0, 0},
      {"vector just above it", true, false, 0.0011f, 0.0f, 9, 0},
      {"-vector with a scalar dataset", false, true, 0.0f, 0.0f, 9, 0},
      {"scalar value 0", false, false, 0.0f, 0.0f, 9, 0},
  };
  for (const Case& c : cases) {
    GridMeshFixture f({{0, 0, c.vx, c.vy}, {2, 0, c.vx, c.vy}, {2, 2, c.vx, c.vy}, {0, 2, c.vx, c.vy}},
                      {{1, 2, 3, 4}}, c.isVector);
    options_.mif = true;
    options_.vector = c.arrows;
    ASSERT_TRUE(write(f, "features.mif")) << c.what << "\n" << out_.str();
    const std::string mif = output(dir_ / "features.mif");
    EXPECT_EQ(countOf(mif, "\nPoint "), c.points) << c.what;
    EXPECT_EQ(countOf(mif, "\nRegion "), c.regions) << c.what;
    if (!c.isVector) {
      EXPECT_EQ(output(dir_ / "features.mid").substr(0, 11), "     0.000\n") << c.what;
    }
  }
}

}  // namespace
