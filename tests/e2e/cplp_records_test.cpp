// End-to-end cases of the calibration-point step on the layers and results of make_cplp_records_fixtures.py
// (and the plane model of make_cplp_fixtures.py): points without a result, MapInfo records read by their
// layer's delimiter or refused where they do not fit the header, .dbf F fields, a copy past the .dbf's
// fields, and the time in the names of a run over every time.
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::vector<std::string> withShapefile(std::vector<std::string> models, const std::vector<std::string>& stems) {
  for (const std::string& stem : stems)
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) models.push_back(stem + ext);
  return models;
}

std::vector<std::string> withMapInfo(std::vector<std::string> models, const std::vector<std::string>& stems) {
  for (const std::string& stem : stems)
    for (const char* ext : {".mif", ".mid"}) models.push_back(stem + ext);
  return models;
}

const std::vector<std::string> kModels = withShapefile(
    withMapInfo({"plane.2dm", "plane_h.dat", "plane_dry.2dm", "plane_dry_h.dat", "plane_times.2dm",
                 "plane_times_h.dat", "plane_close.2dm", "plane_close_h.dat"},
                {"cplp_points", "cplp_lines", "cplp_comma_points", "cplp_tab_points", "cplp_semi_points",
                 "cplp_nodelim_points", "cplp_backslash_points", "cplp_extra_points", "cplp_fewer_points"}),
    {"cplp_points", "cplp_ntype_points", "cplp_ftype_points", "cplp_fields126_points", "cplp_fields127_points"});

class CplpRecords : public ScratchFolder {
 protected:
  CplpRecords() : ScratchFolder("cplp_records", kModels) {}

  // The program on args, which must end with status; what it printed, with "\n" line ends.
  std::string runWith(const std::string& args, int status) {
    std::string console;
    EXPECT_EQ(runHere(args, &console), status) << args << "\n" << console;
    return windowsProgram() ? linuxLineEnds(console) : console;
  }
};

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A value as GDAL prints it, read whatever the locale.
double number(const std::string& text) {
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(r.ec == std::errc()) << text;
  return v;
}

}  // namespace

// Points that no cell holds, and one whose cells are dry, get the marker -99999 as value and as
// difference in both formats (never the marker less the observation); the run names the points outside
// the mesh, by their labels and records, and not the dry one.
TEST_F(CplpRecords, PointsWithoutAResultGetTheMarker) {
  struct Row {
    std::string layer, output, place;
  };
  for (const Row& r : std::vector<Row>{
           {"cplp_points.mif", "cplp_points_plane_dry_h_1..mif",
            "   P4 outside: line 5 of cplp_points.mid (GIS layer 1 [cplp_points.mif], object 5)\n"
            "   P5 bend: line 6 of cplp_points.mid (GIS layer 1 [cplp_points.mif], object 6)\n"},
           {"cplp_points.shp", "cplp_points_plane_dry_h_1._P.shp",
            "   P4 outside: record 4 of cplp_points.dbf (GIS layer 1 [cplp_points.shp], object 4)\n"
            "   P5 bend: record 5 of cplp_points.dbf (GIS layer 1 [cplp_points.shp], object 5)\n"}}) {
    SCOPED_TRACE(r.layer);
    const std::string console = runWith("-b -cp " + r.layer + " -t1 plane_dry_h.dat", 0);
    EXPECT_TRUE(contains(console, "\nWARNING - 2 calibration points lie outside the mesh: they get -99999 (no value) "
                                  "as value and difference.\n" + r.place))
        << console;
    EXPECT_FALSE(contains(console, "P1 west:")) << console;
    if (!haveTool("ogrinfo")) continue;
    ASSERT_EQ(gdalTexts(r.output, "Label"),
              (std::vector<std::string>{"P1 west", "P2 east", "P3 edge", "P4 outside", "P5 bend", "P6 north"}));
    // The two result columns close the table (their names cut to 10 letters in a .dbf).
    const std::vector<std::string> fields = gdalFields(r.output);
    ASSERT_GE(fields.size(), 2u);
    const std::vector<std::string> values = gdalValues(r.output, fields[fields.size() - 2]);
    const std::vector<std::string> differences = gdalValues(r.output, fields.back());
    ASSERT_EQ(values.size(), 6u);
    ASSERT_EQ(differences.size(), 6u);
    // P1 west in the dry triangles, P4 outside and P5 bend beyond the mesh's south-east corner.
    for (std::size_t k : {0u, 3u, 4u}) {
      EXPECT_EQ(number(values[k]), -99999.0) << k;
      EXPECT_EQ(number(differences[k]), -99999.0) << k;
    }
    // P2 east at (1032.5, 2012.5): level 5 + 3.25 + 0.625, observed 9.
    EXPECT_EQ(number(values[1]), 8.875);
    EXPECT_EQ(number(differences[1]), -0.125);
  }
}

// The records of a MapInfo layer are read by the layer's own delimiter, as GDAL reads them: TABs under a
// Delimiter line holding a TAB, ";", and TABs under a header without a Delimiter line give, byte for
// byte, the copy that the same records separated by "," give (its header declaring ","), every value in
// its own column.
TEST_F(CplpRecords, RecordsAreReadByTheirDelimiter) {
  runOk("-b -cp cplp_comma_points.mif -t1 plane_h.dat");
  const std::string expectedMif = readFile("cplp_comma_points_plane_h_1..mif");
  const std::string expectedMid = readFile("cplp_comma_points_plane_h_1..mid");
  ASSERT_TRUE(contains(expectedMid, "5.7,\"Weir, west\",1.25,")) << expectedMid;
  ASSERT_TRUE(contains(expectedMif, "Delimiter \",\"")) << expectedMif;
  for (const std::string stem : {"cplp_tab_points", "cplp_semi_points", "cplp_nodelim_points"}) {
    SCOPED_TRACE(stem);
    runOk("-b -cp " + stem + ".mif -t1 plane_h.dat");
    EXPECT_EQ(readFile(stem + "_plane_h_1..mif"), expectedMif);
    EXPECT_EQ(readFile(stem + "_plane_h_1..mid"), expectedMid);
    if (!haveTool("ogrinfo")) continue;
    EXPECT_EQ(gdalTexts(stem + "_plane_h_1..mif", "Label"), gdalTexts(stem + ".mif", "Label"));
    EXPECT_EQ(gdalValues(stem + "_plane_h_1..mif", "Gauge (Real)"), (std::vector<std::string>{"1.25", "2.5", "0.75"}));
  }
}

// A record whose values do not match the header's columns, by its delimiter, is refused before anything
// is written, naming the file, the line and the delimiter it was read by: a value more, a value fewer, and
// TAB-separated records under Delimiter "\t" (which GDAL takes as a backslash and a t).
TEST_F(CplpRecords, RecordsThatDoNotFitTheirHeaderAreRefused) {
  struct Row {
    std::string stem, counts, delimiter;
    int line;
  };
  for (const Row& r : std::vector<Row>{
           {"cplp_extra_points", "holds 4 values where its header declares 3 columns.",
            "separated by \",\", as the layer's Delimiter line declares.", 2},
           {"cplp_fewer_points", "holds 2 values where its header declares 3 columns.",
            "separated by \",\", as the layer's Delimiter line declares.", 3},
           {"cplp_backslash_points", "holds 1 value where its header declares 3 columns.",
            "separated by \"\\t\" (a backslash and a t), as the layer's Delimiter line declares; a TAB is declared "
            "by a TAB between the quotes.",
            1}}) {
    SCOPED_TRACE(r.stem);
    const std::string console = runWith("-b -cp " + r.stem + ".mif -t1 plane_h.dat", 1);
    const std::string n = std::to_string(r.line);
    EXPECT_TRUE(contains(console, "\nERROR - A record of the calibration-point layer " + r.counts +
                                      "\nIts values are read as " + r.delimiter + "\nRecord: "))
        << console;
    EXPECT_TRUE(contains(console, "\nWhere: line " + n + " of " + r.stem + ".mid (GIS layer 1 [" + r.stem +
                                      ".mif], object " + n + ")\n"))
        << console;
    EXPECT_FALSE(fs::exists(r.stem + "_plane_h_1..mif"));
    EXPECT_FALSE(fs::exists(r.stem + "_plane_h_1..mid"));
  }
}

// .dbf fields of type F (floating) are numbers as N fields are: the observations are read and the
// differences taken, and the copy is the one that the same layer with N fields gives, byte for byte.
TEST_F(CplpRecords, FloatingFieldsAreNumbers) {
  const std::string console = runWith("-b -cp cplp_ftype_points.shp -t1 plane_h.dat", 0);
  EXPECT_FALSE(contains(console, "not a float type")) << console;
  runOk("-b -cp cplp_ntype_points.shp -t1 plane_h.dat");
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
    std::string f = readFile(std::string("cplp_ftype_points_plane_h_1._P") + ext);
    std::string n = readFile(std::string("cplp_ntype_points_plane_h_1._P") + ext);
    if (std::string(ext) == ".dbf") {
      zeroDbfDate(f);
      zeroDbfDate(n);
    }
    EXPECT_FALSE(f.empty()) << ext;
    EXPECT_EQ(f, n) << ext;
  }
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::string out = "cplp_ftype_points_plane_h_1._P.shp";
  const std::vector<std::string> gauges = gdalValues(out, "Gauge (Real)");
  ASSERT_EQ(gauges.size(), 3u);
  EXPECT_EQ(number(gauges[1]), 2.5);
  // P1 west at (1005, 2005): level 5.75, observed 5.7.
  EXPECT_EQ(number(gdalValues(out, gdalFields(out).back()).at(0)), 0.05);
}

// A shapefile of 126 fields is copied with the two result columns into the 128 fields a .dbf holds; one
// of 127 is refused before anything is written, saying that the result columns take it past them.
TEST_F(CplpRecords, ResultColumnsPastTheFieldsOfADbf) {
  runOk("-b -cp cplp_fields126_points.shp -t1 plane_h.dat");
  const std::string console = runWith("-b -cp cplp_fields127_points.shp -t1 plane_h.dat", 1);
  EXPECT_TRUE(contains(console, "\nERROR - The calibration-point layer cplp_fields127_points.shp has 127 fields: the "
                                "two result columns would take its copy past the 128 fields that a .dbf file "
                                "holds.\nRemove 1 of them, or save the layer with fewer, and run again.\n"))
      << console;
  EXPECT_FALSE(contains(console, "ERROR 0411")) << console;
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
    EXPECT_FALSE(fs::exists(std::string("cplp_fields127_points_plane_h_1._P") + ext)) << ext;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::vector<std::string> fields = gdalFields("cplp_fields126_points_plane_h_1._P.shp");
  ASSERT_EQ(fields.size(), 128u);
  EXPECT_EQ(fields[125], "F126 (Real)");
  EXPECT_EQ(fields[127], "diff_plane (Real)");
}

// Over every time of a .dat result, each step's calibration-point layer and profiles are named by its
// time with the decimals the other outputs give it, more where two steps would meet, the zeros behind
// them cut: no two steps share a name, and a step above 999 keeps its decimals. Each layer holds its
// own step's values, and a run at one of the times names it as the run over every time does.
TEST_F(CplpRecords, EveryStepIsNamedByItsTime) {
  struct Run {
    std::string dat;
    std::vector<std::string> tags;
  };
  for (const Run& r : std::vector<Run>{
           {"plane_times_h", {"100.05", "100.1", "100.15", "100.2", "999.99", "1000.4", "1000.6"}},
           {"plane_close_h", {"1.00001", "1.00002"}}}) {
    SCOPED_TRACE(r.dat);
    runOk("-b -cp cplp_points.mif -lp cplp_lines.mif -tAll " + r.dat + ".dat");
    for (std::size_t k = 0; k < r.tags.size(); ++k) {
      const std::string layer = "cplp_points_" + r.dat + "_" + r.tags[k] + ".mif";
      SCOPED_TRACE(layer);
      ASSERT_TRUE(fs::exists(layer));
      EXPECT_TRUE(fs::exists("cplp_lines_" + r.dat + "_" + r.tags[k] + "_Main Channel.csv"));
      if (!haveTool("ogrinfo")) continue;
      // P1 west at (1005, 2005): level 5.75, raised by k at step k.
      EXPECT_EQ(number(gdalValues(layer, r.dat + " (Real)").at(0)), 5.75 + static_cast<double>(k));
    }
  }
  const std::string allTimes = readFile("cplp_points_plane_times_h_1000.6.mid");
  runOk("-b -cp cplp_points.mif -t1000.6 plane_times_h.dat");
  EXPECT_EQ(readFile("cplp_points_plane_times_h_1000.6.mid"), allTimes);
}
