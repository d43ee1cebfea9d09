// End-to-end cases of the first column of a calibration-point layer, on the gauge layers of
// make_cplp_first_column_fixtures.py as GIS packages save them (and the plane model of make_cplp_fixtures.py):
// a first column of text, which takes no difference, and a numeric first column whose observation is
// missing in a record.
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::vector<std::string> firstColumnModels() {
  std::vector<std::string> m = {"plane.2dm", "plane_h.dat", "qgis_lines.mif", "qgis_lines.mid"};
  for (const char* stem : {"gauge_label", "gauge_null", "gauge_blank"})
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) m.push_back(std::string(stem) + ext);
  for (const char* stem : {"gauge_label", "gauge_null", "gauge_text"})
    for (const char* ext : {".mif", ".mid"}) m.push_back(std::string(stem) + ext);
  return m;
}

class CplpFirstColumn : public ScratchFolder {
 protected:
  CplpFirstColumn() : ScratchFolder("cplp_first_column", firstColumnModels()) {}

  // The program on args, which must end with status; what it printed, with "\n" line ends.
  std::string runWith(const std::string& args, int status) {
    std::string console;
    EXPECT_EQ(runHere(args, &console), status) << args << "\n" << console;
    return windowsProgram() ? linuxLineEnds(console) : console;
  }
};

// Values as GDAL prints them, read whatever the locale.
std::vector<double> numbers(const std::vector<std::string>& texts) {
  std::vector<double> out;
  for (const std::string& t : texts) {
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    EXPECT_TRUE(r.ec == std::errc()) << t;
    out.push_back(v);
  }
  return out;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

std::vector<std::string> filesStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

}  // namespace

// A layer whose first column is text (the label, then the observation, as QGIS's "Points along geometry"
// writes it) warns that it takes no difference, and is copied whole in both formats: every point with its
// record, whatever its first value holds (a label, nothing, a number as text), its result, and 99999 as
// difference. The profiles name each picked point by that first value and leave its observation and
// difference empty.
TEST_F(CplpFirstColumn, TextFirstColumnIsCopiedWithoutDifferences) {
  struct Row {
    std::string layer, output, profile;
  };
  for (const Row& r : std::vector<Row>{{"gauge_label.mif", "gauge_label_plane_h_1..mif", "qgis_lines_plane_h_1._Main.csv"},
                                       {"gauge_label.shp", "gauge_label_plane_h_1._P.shp", "qgis_lines_plane_h_1._Main.csv"}}) {
    SCOPED_TRACE(r.layer);
    const std::string console = runWith("-b -cp " + r.layer + " -lp qgis_lines.mif -cpsd20 -t1 plane_h.dat", 0);
    EXPECT_TRUE(contains(console, "\nWARNING - 1st GIS attribute is not a float type.  Skipping difference "
                                  "calculation.\n\n\nAttribute 1 type: Char\n\n"))
        << console;
    EXPECT_FALSE(contains(console, "ERROR")) << console;
    if (r.layer == "gauge_label.mif") {
      std::string mid = readFile("gauge_label_plane_h_1..mid");
      if (windowsProgram()) mid = linuxLineEnds(mid);
      // The plane 5 + 0.1 (x - 1000) + 0.05 (y - 2000) at each point.
      EXPECT_EQ(mid,
                "\"Q1\",5.7,       5.750,   99999.000\n\"\",9,       8.875,   99999.000\n"
                "\"12\",7.75,       7.750,   99999.000\n\"Q4\",6.25,       7.250,   99999.000\n");
    }
    // Each point picked by Main (from (1002, 2002) east to (1038, 2002), then north to (1038, 2028)) at the
    // foot of its perpendicular, with Max interpolated there, labelled by its first value, without an
    // observation or a difference.
    std::string csv = readFile(r.profile);
    if (windowsProgram()) csv = linuxLineEnds(csv);
    const std::string blanks(38, ' ');
    EXPECT_EQ(csv.substr(csv.find('\n') + 1),
              "         0.0,,3.060,0.560,3.560,,,,5.300,5.300,,         3.0,,\"Q1" + blanks + "\",       5.600,,       3.0\n"
              "        36.0,1.780,,,,,,8.900,,8.900,,        46.5,,\"" + blanks + "  \",       9.425,,       5.5\n"
              "        62.0,2.040,,,,,,10.200,,10.200,,        18.0,,\"12" + blanks + "\",       7.100,,      13.0\n"
              ",,,,,,,,,,,        10.0,,\"Q4" + blanks + "\",       6.300,,      19.0\n");
    if (!haveTool("ogrinfo")) continue;
    const std::vector<std::string> fields = gdalFields(r.output);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], "Label (String)");
    EXPECT_EQ(numbers(gdalValues(r.output, "Observed (Real)")), (std::vector<double>{5.7, 9.0, 7.75, 6.25}));
    const std::vector<std::string> labels = gdalTexts(r.output, "Label");
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], "Q1");
    EXPECT_EQ(labels[2], "12");
    EXPECT_EQ(labels[3], "Q4");
    EXPECT_EQ(numbers(gdalValues(r.output, fields[2])), (std::vector<double>{5.75, 8.875, 7.75, 7.25}));
    EXPECT_EQ(numbers(gdalValues(r.output, fields[3])), (std::vector<double>(4, 99999.0)));
  }
}

// A numeric first column whose value in a record is missing (a NULL of a .dbf: GDAL's asterisks or a
// blank field; an empty value of a .mid) or not a number is refused before anything is written, saying
// so: the record and its file (a .dbf record, or a .mid line), the column, and what to do. No line speaks
// of a .mid file for a .dbf record.
TEST_F(CplpFirstColumn, MissingObservationIsRefused) {
  struct Row {
    std::string layer, what, record, where;
  };
  const std::string empty = "is empty.";
  for (const Row& r : std::vector<Row>{
           {"gauge_null.shp", empty, ",\"Q2\"", "record 2 of gauge_null.dbf (GIS layer 1 [gauge_null.shp], object 2)"},
           {"gauge_blank.shp", empty, ",\"Q2\"", "record 2 of gauge_blank.dbf (GIS layer 1 [gauge_blank.shp], object 2)"},
           {"gauge_null.mif", empty, ",\"Q2\"", "line 2 of gauge_null.mid (GIS layer 1 [gauge_null.mif], object 2)"},
           {"gauge_text.mif", "holds \"n/a\", which is not a number.", "n/a,\"Q2\"",
            "line 2 of gauge_text.mid (GIS layer 1 [gauge_text.mif], object 2)"}}) {
    SCOPED_TRACE(r.layer);
    const std::string console = runWith("-b -cp " + r.layer + " -lp qgis_lines.mif -t1 plane_h.dat", 1);
    EXPECT_TRUE(contains(console, "\nERROR - Calibration point without an observed value: column 1 (Observed) of its "
                                  "record " + r.what + "\nRecord: " + r.record + "\nWhere: " + r.where +
                                  "\nThe first column holds the observed values that the differences are taken from: "
                                  "give the point its observed value there, or remove the point from the layer, and "
                                  "run again.\n"))
        << console;
    EXPECT_FALSE(contains(console, ".mid file")) << console;
    const std::string stem = fs::path(r.layer).stem().string();
    EXPECT_EQ(filesStartingWith(stem + "_"), std::vector<std::string>{});
    EXPECT_EQ(filesStartingWith("qgis_lines_"), std::vector<std::string>{});
  }
  // The fixtures hold what the refusals name: GDAL reads the observation of Q2 in either .dbf as NULL
  // (and that of the .mid, which has no NULL, as 0).
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  for (const char* layer : {"gauge_null.shp", "gauge_blank.shp"})
    EXPECT_EQ(gdalValues(layer, "Observed (Real)").at(1), "(null)") << layer;
}
