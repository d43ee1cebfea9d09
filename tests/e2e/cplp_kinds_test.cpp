// End-to-end cases of -cp and -lp layers that hold objects of another kind, or no object at all, from
// make_cplp_kinds_fixtures.py: the objects passed over are counted and the first named, a layer that leaves
// nothing to convert is told as such, and the outputs stay what such a layer gives (an empty layer where
// nothing is converted), compared byte for byte and read back by GDAL.
#include <algorithm>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {
    "plane.2dm",          "plane_h.dat",         "cplp_points.shp",      "cplp_points.shx",
    "cplp_points.dbf",    "cplp_points.prj",     "cplp_lines.shp",       "cplp_lines.shx",
    "cplp_lines.dbf",     "cplp_lines.prj",      "cplp_empty.shp",       "cplp_empty.shx",
    "cplp_empty.dbf",     "cplp_empty.prj",      "cplp_empty.mif",       "cplp_empty.mid",
    "cplp_mixed_lines.mif", "cplp_mixed_lines.mid", "cplp_mixed_lines.shp", "cplp_mixed_lines.shx",
    "cplp_mixed_lines.dbf", "cplp_mixed_lines.prj"};

class CplpKinds : public ScratchFolder {
 protected:
  CplpKinds() : ScratchFolder("cplp_kinds", kModels) {}
};

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string passedOver(int count, const std::string& layer, const std::string& first) {
  const bool lp = layer == "long-profile";
  const std::string what = count == 1 ? (lp ? " is not a line or polyline and was" : " is not a point and was")
                                      : (lp ? " are not lines or polylines and were" : " are not points and were");
  return "\nWARNING - " + std::to_string(count) + (count == 1 ? " object of the " : " objects of the ") + layer +
         " layer" + what + " passed over (" + (lp ? "points" : "lines") + ", regions or empty objects).\n" +
         "First passed over: " + first + "\n";
}

std::string nothing(const std::string& layer, const std::string& file, const std::string& holds) {
  const bool lp = layer == "long-profile";
  return "\nWARNING - The " + layer + " layer " + file + " holds no " + holds + ": " +
         (lp ? "no profile is drawn" : "no point is sampled") + ", and the layer written is empty.\n";
}

}  // namespace

// Each row: the warnings that the run gives once for each time it converts, the files it writes (the
// same as before these warnings were given, status 0), and the feature count GDAL reads from its layers.
TEST_F(CplpKinds, ObjectsOfAnotherKindAndEmptyLayersAreTold) {
  struct Row {
    std::string name;  // the folder of its expected files under expected/cplp_kinds; empty: not compared
    std::string args;
    std::vector<std::string> warnings;
    std::vector<std::string> made;
    std::vector<std::pair<std::string, int>> features;
  };
  const std::string pointsShp = "GIS layer 1 [cplp_points.shp], record 1 (Point)";
  const std::string mixedMif = "GIS layer 1 [cplp_mixed_lines.mif], record 2 (POINT)";
  const std::vector<Row> rows = {
      // The point layer meant for -cp given to -lp.
      {"lp_on_points_shp", "-lp cplp_points.shp -t1",
       {passedOver(6, "long-profile", pointsShp), nothing("long-profile", "cplp_points.shp", "line or polyline")},
       join({shpSet("cplp_points_plane_h_1._L"), shpSet("cplp_points_plane_h_1._P")}),
       {{"cplp_points_plane_h_1._L.shp", 0}, {"cplp_points_plane_h_1._P.shp", 0}}},
      // The line layer meant for -lp given to -cp.
      {"cp_on_lines_shp", "-cp cplp_lines.shp -t1",
       {passedOver(3, "calibration-point", "GIS layer 1 [cplp_lines.shp], record 1 (Polyline)"),
        nothing("calibration-point", "cplp_lines.shp", "point")},
       shpSet("cplp_lines_plane_h_1._P"), {{"cplp_lines_plane_h_1._P.shp", 0}}},
      {"cp_empty_shp", "-cp cplp_empty.shp -t1", {nothing("calibration-point", "cplp_empty.shp", "object")},
       shpSet("cplp_empty_plane_h_1._P"), {{"cplp_empty_plane_h_1._P.shp", 0}}},
      {"cp_empty_mif", "-cp cplp_empty.mif -t1", {nothing("calibration-point", "cplp_empty.mif", "object")},
       {"cplp_empty_plane_h_1..mif", "cplp_empty_plane_h_1..mid"}, {{"cplp_empty_plane_h_1..mif", 0}}},
      {"lp_empty_shp", "-lp cplp_empty.shp -t1", {nothing("long-profile", "cplp_empty.shp", "object")},
       join({shpSet("cplp_empty_plane_h_1._L"), shpSet("cplp_empty_plane_h_1._P")}),
       {{"cplp_empty_plane_h_1._L.shp", 0}}},
      {"lp_empty_mif", "-lp cplp_empty.mif -t1", {nothing("long-profile", "cplp_empty.mif", "object")},
       {"cplp_empty_plane_h_1..mif", "cplp_empty_plane_h_1..mid"}, {{"cplp_empty_plane_h_1..mif", 0}}},
      // Lines and polylines among a point, a region, an empty object and a multipoint (a shapefile: a
      // null shape): each line gets its profile, and only the others are told.
      {"lp_mixed_mif", "-lp cplp_mixed_lines.mif -t1", {passedOver(4, "long-profile", mixedMif)},
       {"cplp_mixed_lines_plane_h_1..mif", "cplp_mixed_lines_plane_h_1..mid", "cplp_mixed_lines_plane_h_1._Main.csv",
        "cplp_mixed_lines_plane_h_1._Side.csv"},
       {{"cplp_mixed_lines_plane_h_1..mif", 2}}},
      {"lp_mixed_shp", "-lp cplp_mixed_lines.shp -t1",
       {passedOver(1, "long-profile", "GIS layer 1 [cplp_mixed_lines.shp], record 2 (Null Shape)")},
       join({shpSet("cplp_mixed_lines_plane_h_1._L"), shpSet("cplp_mixed_lines_plane_h_1._P"),
             {"cplp_mixed_lines_plane_h_1._Main.csv", "cplp_mixed_lines_plane_h_1._Side.csv"}}),
       {{"cplp_mixed_lines_plane_h_1._L.shp", 2}}},
      // At every time of the run, for each layer.
      {"", "-cp cplp_empty.mif -lp cplp_mixed_lines.mif -tAll",
       // Beside the -cp layer, the -lp layer is read as the second GIS layer.
       {nothing("calibration-point", "cplp_empty.mif", "object"),
        passedOver(4, "long-profile", "GIS layer 2 [cplp_mixed_lines.mif], record 2 (POINT)")},
       [] {
         std::vector<std::string> made;
         for (const std::string tag : {"1.", "2.", "Max"})
           for (const std::string& f : {"cplp_empty_plane_h_" + tag + ".mif", "cplp_empty_plane_h_" + tag + ".mid",
                                        "cplp_mixed_lines_plane_h_" + tag + ".mif", "cplp_mixed_lines_plane_h_" + tag + ".mid",
                                        "cplp_mixed_lines_plane_h_" + tag + "_Main.csv",
                                        "cplp_mixed_lines_plane_h_" + tag + "_Side.csv"})
             made.push_back(f);
         return made;
       }(),
       {}},
  };
  const bool gdal = haveTool("ogrinfo");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    std::string console;
    const std::vector<std::string> made = newFiles("-b " + r.args + " plane_h.dat", 0, console);
    std::vector<std::string> want = r.made;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(made, want);
    const std::size_t times = r.args.find("-tAll") != std::string::npos ? 3 : 1;
    for (const std::string& w : r.warnings) EXPECT_EQ(occurrences(console, w), times) << w << "\n" << console;
    // A layer that converts something is not told as one that leaves nothing.
    const auto empties = std::count_if(r.warnings.begin(), r.warnings.end(),
                                       [](const std::string& w) { return w.find(" holds no ") != std::string::npos; });
    EXPECT_EQ(occurrences(console, " holds no "), static_cast<std::size_t>(empties) * times) << console;
    if (!r.name.empty()) {
      for (const std::string& f : made) {
        const fs::path expected = expectedDir() / "cplp_kinds" / r.name / f;
        ASSERT_TRUE(fs::exists(expected)) << expected;
        std::string got = comparableBytes(f), wantBytes = comparableBytes(expected);
        const std::string ext = fs::path(f).extension().string();
        if (windowsProgram() && ext != ".shp" && ext != ".shx" && ext != ".dbf") got = linuxLineEnds(got);
        EXPECT_TRUE(got == wantBytes) << f << " differs from " << expected;
      }
    }
    for (const auto& [layer, count] : r.features) {
      if (!gdal) continue;
      std::string text;
      EXPECT_EQ(run("ogrinfo -ro -al -so '" + layer + "'", &text), 0) << text;
      EXPECT_NE(text.find("Feature Count: " + std::to_string(count) + "\n"), std::string::npos) << layer << "\n" << text;
    }
    for (const std::string& f : made) fs::remove(f);
  }
}
