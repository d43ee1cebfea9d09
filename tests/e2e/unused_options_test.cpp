// Options that do nothing for their input say so and leave no layer, and mesh cells of kinds that are
// not converted are said (the models of tests/data/e2e/make_unused_options_fixtures.py): arrows of
// cell-centred results, -cc on node values, the default tail of shapefile arrows where no arrow is
// drawn, arrows of scalar .xmdf datasets on a grid, point types (-pts) that keep no point, and E6T, E8Q
// and E2L cards in a mesh.
#include <algorithm>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {"unlat.2dm", "unlat_d.dat", "unlat_V.dat",   "unlat.xmdf",
                                          "uncc.2dm",  "uncc_V.dat",  "uncells.2dm",   "uncells_d.dat",
                                          "hrcells.2dm", "hrcells_d.dat", "Header.mif", "Projection.prj"};

const char* kTailNote = "\nCheck - Tail Thickness Factor not set for Arc Shape vectors, using 0.01 times arrow size.\n";
const char* kNoPointC = "\nWARNING - No point of the mesh has the point types of -ptsC: no point is written.\n";

std::vector<std::string> mifPair(const std::string& stem) { return {stem + ".mif", stem + ".mid"}; }

std::vector<std::string> sorted(std::vector<std::string> files) {
  std::sort(files.begin(), files.end());
  return files;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// What `ogrinfo -al -so` says of a layer (empty without GDAL).
std::string layerSummary(const std::string& layer) {
  std::string info;
  EXPECT_EQ(run("ogrinfo -ro -al -so " + layer, &info), 0) << info;
  return info;
}

class UnusedOptionsRun : public ScratchFolder {
 protected:
  UnusedOptionsRun() : ScratchFolder("e2e_unused_options", kModels) {}
  void removeAll(const std::vector<std::string>& files) {
    for (const std::string& f : files) fs::remove(work_ / f);
  }
  // The bytes of each file, .dbf date bytes masked, so that two runs can be compared.
  std::vector<std::string> bytesOf(const std::vector<std::string>& files) {
    std::vector<std::string> all;
    for (const std::string& file : files) {
      std::string bytes = readFile(work_ / file);
      if (fs::path(file).extension() == ".dbf") zeroDbfDate(bytes);
      all.push_back(bytes);
    }
    return all;
  }
};

// -vector on cell-centred vector results: the cell layer of the run without -vector, to the byte, and a
// warning that no arrow is drawn; neither the tail note nor the head slant of arrows.
TEST_F(UnusedOptionsRun, CellCentredVectorsSayNoArrowIsDrawn) {
  struct Format {
    const char* option;
    std::vector<std::string> files;
    const char* layer;
    std::vector<std::string> magnitudes;  // as GDAL reads them
  };
  const Format formats[] = {
      {"-mif", mifPair("uncc_V_t1.5000"), "uncc_V_t1.5000.mif", {"1", "2", "3", "0.5", "5", "1.414", "0.707", "10"}},
      {"-shp", shpSet("uncc_V_t1.5000_R"), "uncc_V_t1.5000_R.shp",
       {"1.00000", "2.00000", "3.00000", "0.50000", "5.00000", "1.41400", "0.70700", "10.00000"}},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.option);
    std::string console;
    const std::string args = std::string("-b ") + f.option + " -cc -t1.5 uncc_V.dat";
    ASSERT_EQ(newFiles(args, 0, console), sorted(f.files));
    const std::vector<std::string> without = bytesOf(f.files);
    removeAll(f.files);
    ASSERT_EQ(newFiles(std::string("-b ") + f.option + " -vector -cc -t1.5 uncc_V.dat", 0, console), sorted(f.files));
    EXPECT_NE(console.find("\nWARNING - Arrows (-vector or -arrow) are not drawn for cell-centred results.\n"
                           "   The cells are written as regions with the magnitude and angle of their vectors.\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Tail Thickness"), std::string::npos) << console;
    EXPECT_EQ(console.find("arrow head slant"), std::string::npos) << console;
    const std::vector<std::string> with = bytesOf(f.files);
    for (std::size_t k = 0; k < f.files.size(); ++k)
      EXPECT_TRUE(with[k] == without[k]) << f.files[k] << " differs from the layer made without -vector";
    if (haveTool("ogrinfo")) {
      EXPECT_NE(layerSummary(f.layer).find("Feature Count: 8"), std::string::npos);
      EXPECT_EQ(gdalValues(f.layer, "Magnitude (Real)"), f.magnitudes);
    }
    removeAll(f.files);
  }
}

// -cc on a .dat of one value per node cannot make them cell values: the run says that it passes -cc over
// and why, and writes what it writes without -cc, to the byte, in every product. Cell values with -cc,
// and node values without it, hear nothing of it.
TEST_F(UnusedOptionsRun, CellCentredFlagOnNodeValuesIsSaid) {
  const std::string warning =
      "\nWARNING - Cell-centred flag (-cc) passed over: unlat_d.dat holds one value per node (12 nodes), not one per "
      "cell (8 cells).\n   Its values are converted as those of the nodes.\n";
  struct Product {
    const char* option;
    std::vector<std::string> files;
  };
  const Product products[] = {
      {"-mif", mifPair("unlat_d_t1.5000")},
      {"-shp", shpSet("unlat_d_t1.5000_P")},
      {"-asc -grid5", {"unlat_d_t1.5000_g005.asc", "unlat_d_t1.5000_g005.prj"}},
      {"-mif -grid5", mifPair("unlat_d_t1.5000_g005")},
      {"-txt", {"unlat_d.txt"}},
  };
  for (const Product& p : products) {
    SCOPED_TRACE(p.option);
    std::string console;
    ASSERT_EQ(newFiles(std::string("-b ") + p.option + " -t1.5 unlat_d.dat", 0, console), sorted(p.files));
    EXPECT_EQ(console.find("(-cc)"), std::string::npos) << console;
    const std::vector<std::string> without = bytesOf(p.files);
    removeAll(p.files);
    ASSERT_EQ(newFiles(std::string("-b ") + p.option + " -cc -t1.5 unlat_d.dat", 0, console), sorted(p.files));
    EXPECT_EQ(occurrences(console, warning), 1u) << console;
    const std::vector<std::string> with = bytesOf(p.files);
    for (std::size_t k = 0; k < p.files.size(); ++k)
      EXPECT_TRUE(with[k] == without[k]) << p.files[k] << " differs from the output made without -cc";
    removeAll(p.files);
  }
  std::string console;
  removeAll(newFiles("-b -mif -cc -t1.5 uncc_V.dat", 0, console));
  EXPECT_EQ(console.find("passed over"), std::string::npos) << console;
}

// The note that shapefile arrows take a tail of 0.01 times their size stands once in a run that draws
// arrows, and in no other run.
TEST_F(UnusedOptionsRun, TailNoteOnlyWhereArrowsAreDrawn) {
  struct Case {
    const char* args;
    int status;
    std::size_t notes;
  };
  const Case cases[] = {
      {"-b -shp -vector -t1.5 unlat_V.dat", 0, 1},
      {"-b -shp -vector -typeV -tAll unlat.xmdf", 0, 1},
      {"-b -shp -vector -grid10 -typeAll -t1.5 unlat.xmdf", 0, 1},
      {"-b -shp -vector -cc -t1.5 uncc_V.dat", 0, 0},
      {"-b -shp -vector -typed -t1.5 unlat.xmdf", 1, 0},
      {"-b -shp -vector -grid10 -typed -t1.5 unlat.xmdf", 1, 0},
      {"-b -shp -vector unlat.2dm", 0, 0},
      {"-b -shp -vector -ttf0.5 -t1.5 unlat_V.dat", 0, 0},
      {"-b -mif -vector -t1.5 unlat_V.dat", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string console;
    removeAll(newFiles(c.args, c.status, console));
    EXPECT_EQ(occurrences(console, kTailNote), c.notes) << console;
  }
}

// -vector with -grid on a scalar .xmdf dataset: skipped with the warning of -vector without -grid, and no
// layer; beside a vector dataset the gridded arrows of that one are written. Without -vector the scalar
// dataset still gives its gridded points.
TEST_F(UnusedOptionsRun, ScalarDatasetsGetNoGriddedArrows) {
  const std::string skipped = "WARNING - Unable to write -vector or -arrow output for scalar dataset.\n"
                              "   Skipping \"Creek/Temporal/Depth\": no layer is written for it.\n";
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -vector -grid10 -typed -t1.5 unlat.xmdf", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find(skipped), std::string::npos) << console;
  EXPECT_NE(console.find("\nERROR - No data processed - -vector draws the vector datasets and the run selected none"),
            std::string::npos)
      << console;

  EXPECT_EQ(newFiles("-b -shp -vector -grid10 -typeAll -t1.5 unlat.xmdf", 0, console),
            sorted(shpSet("unlat_vvec_g010_t1.5000_R")));
  EXPECT_NE(console.find(skipped), std::string::npos) << console;

  EXPECT_EQ(newFiles("-b -mif -grid10 -typed -t1.5 unlat.xmdf", 0, console), sorted(mifPair("unlat_d_g010_t1.5000")));
  EXPECT_EQ(console.find("Skipping"), std::string::npos) << console;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  const std::string arrows = layerSummary("unlat_vvec_g010_t1.5000_R.shp");
  EXPECT_NE(arrows.find("Geometry: Polygon"), std::string::npos) << arrows;
  EXPECT_NE(arrows.find("Feature Count: 12"), std::string::npos) << arrows;
  EXPECT_NE(layerSummary("unlat_d_g010_t1.5000.mif").find("Feature Count: 12"), std::string::npos);
}

// Point types that keep no point of the mesh: no layer of points or arrows, an earlier file of the name
// left as it was, and a run that wrote nothing ends as a failure saying why.
TEST_F(UnusedOptionsRun, PointTypesThatKeepNoPointWriteNoLayer) {
  const std::string noData = "\nERROR - No data processed - no point of the mesh has the point types of -pts";
  std::string console;
  // The road: an earlier run wrote the maximum depths at every point.
  const std::vector<std::string> earlier = sorted(mifPair("unlat_dMax"));
  ASSERT_EQ(newFiles("-b -mif -max unlat_d.dat", 0, console), earlier);
  const std::string mif = readFile(work_ / "unlat_dMax.mif"), mid = readFile(work_ / "unlat_dMax.mid");
  EXPECT_EQ(newFiles("-b -mif -max -ptsC unlat_d.dat", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find(kNoPointC), std::string::npos) << console;
  EXPECT_NE(console.find(noData + "C: no layer is written.\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("Opening GIS Layer"), std::string::npos) << console;
  EXPECT_TRUE(readFile(work_ / "unlat_dMax.mif") == mif);
  EXPECT_TRUE(readFile(work_ / "unlat_dMax.mid") == mid);

  // Every time, arrows, and the .xmdf road: nothing written, status 1.
  const char* nothing[] = {
      "-b -shp -ptsC -tAll unlat_d.dat",
      "-b -mif -vector -ptsUV -t1.5 unlat_V.dat",
      "-b -shp -typeAll -ptsC -t1.5 unlat.xmdf",
      "-b -mif -typed -ptsUV -tAll unlat.xmdf",
  };
  for (const char* args : nothing) {
    SCOPED_TRACE(args);
    EXPECT_EQ(newFiles(args, 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find(noData), std::string::npos) << console;
  }
}

// The products that -pts does not filter are written as before: the cells of cell-centred results, the
// regions of a high-resolution mesh, and the cells of a mesh (beside which no point set is written).
TEST_F(UnusedOptionsRun, PointTypesLeaveCellLayersAlone) {
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -cc -ptsC -t1.5 uncc_V.dat", 0, console), sorted(mifPair("uncc_V_t1.5000")));
  EXPECT_NE(console.find(kNoPointC), std::string::npos) << console;
  EXPECT_EQ(newFiles("-b -mif -region -ptsT -t1.5 hrcells_d.dat", 0, console), sorted(mifPair("hrcells_d_t1.5000")));

  // A mesh: an earlier point set of the name stays as it was; the cells are written anew.
  const std::vector<std::string> points = sorted(shpSet("unlat.2dm_P")), cells = sorted(shpSet("unlat.2dm_R"));
  ASSERT_EQ(newFiles("-b -shp unlat.2dm", 0, console), sorted(join({points, cells})));
  std::vector<std::string> pointBytes;
  for (const std::string& f : points) pointBytes.push_back(readFile(work_ / f));
  removeAll(cells);
  EXPECT_EQ(newFiles("-b -shp -ptsC unlat.2dm", 0, console), cells);
  EXPECT_NE(console.find(kNoPointC), std::string::npos) << console;
  for (std::size_t k = 0; k < points.size(); ++k) EXPECT_TRUE(readFile(work_ / points[k]) == pointBytes[k]) << points[k];
  EXPECT_EQ(newFiles("-b -mif -ptsC unlat.2dm", 0, console), sorted(mifPair("unlat.2dm")));
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  EXPECT_NE(layerSummary("uncc_V_t1.5000.mif").find("Feature Count: 8"), std::string::npos);
  EXPECT_NE(layerSummary("hrcells_d_t1.5000.mif").find("Feature Count: 24"), std::string::npos);
  EXPECT_NE(layerSummary("unlat.2dm_R.shp").find("Feature Count: 8"), std::string::npos);
  // The MapInfo layer of the mesh holds its cells and no point.
  std::string mesh;
  EXPECT_EQ(run("ogrinfo -ro -al unlat.2dm.mif", &mesh), 0) << mesh;
  EXPECT_EQ(occurrences(mesh, "  POLYGON (("), 8u) << mesh;
  EXPECT_EQ(mesh.find("POINT ("), std::string::npos) << mesh;
}

// A mesh holding an E6T, an E8Q and an E2L card beside its triangles and quadrilaterals (and the other
// cards a mesh may hold): the cells not converted are named by kind and count on every run that reads
// the mesh, once; the layers hold the converted cells.
TEST_F(UnusedOptionsRun, CellsOfKindsNotConvertedAreSaid) {
  const std::string said = "Total number of elements:                    8\n"
                           "\nWARNING - The .2dm file holds elements of kinds that are not converted: 1 E2L, 1 E6T, "
                           "1 E8Q.\n   Only E3T, E4Q and E9Q elements are read: these 3 elements are left out of every "
                           "output.\n\nPress Enter to Continue\n";
  struct Case {
    const char* args;
    std::vector<std::string> files;
    const char* layer;
    const char* count;
  };
  const Case cases[] = {
      {"-b -shp uncells.2dm", join({shpSet("uncells.2dm_R"), shpSet("uncells.2dm_P")}), "uncells.2dm_R.shp",
       "Feature Count: 8"},
      {"-b -mif -t1.5 uncells_d.dat", mifPair("uncells_d_t1.5000"), "uncells_d_t1.5000.mif", "Feature Count: 12"},
      {"-b -asc -t1.5 uncells_d.dat", {"uncells_d_t1.5000_g005.asc", "uncells_d_t1.5000_g005.prj"}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string console;
    EXPECT_EQ(newFiles(c.args, 0, console), sorted(c.files));
    EXPECT_EQ(occurrences(console, said), 1u) << console;
    if (c.layer && haveTool("ogrinfo")) {
      EXPECT_NE(layerSummary(c.layer).find(c.count), std::string::npos);
    }
  }
  // The lattice without those cards says nothing of them.
  std::string console;
  EXPECT_EQ(newFiles("-b -shp unlat.2dm", 0, console), sorted(join({shpSet("unlat.2dm_R"), shpSet("unlat.2dm_P")})));
  EXPECT_EQ(console.find("not converted"), std::string::npos) << console;
}

}  // namespace
