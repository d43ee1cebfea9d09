// End-to-end cases of calibration points and long profiles (-cp, -lp) on the plane model of
// make_cplp_fixtures.py, with MapInfo layers written by hand and shapefiles written by GDAL; and a check
// that every sampled and profile value of a run holds the plane.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>

#include "e2e/e2e_harness.h"
#include "foundation/number_read.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const char* kDone = "Finished Processing LP / CP data.";
const char* kXmdfDone = "Finished processing xmdf file.";

std::vector<std::string> mifPair(const std::string& stem) { return {stem + ".mif", stem + ".mid"}; }

// The three profiles of the lines layer under one stem: the two "Main Channel" lines apart.
std::vector<std::string> profiles(const std::string& stem) {
  return {stem + "_Main Channel.csv", stem + "_Main Channel_2.csv", stem + "_Spur_East.csv"};
}

// The profiles of the river lines layer: the two "Reach" lines apart, the "/" of "Outfall/North" made safe.
std::vector<std::string> riverProfiles(const std::string& stem) {
  return {stem + "_Reach.csv", stem + "_Reach_2.csv", stem + "_Outfall_North.csv"};
}

// The profiles of the quoted lines layer: 'Weg, "quoted"' and 'a<b>|c?*d' made safe for every file system.
std::vector<std::string> quotedProfiles(const std::string& stem) {
  return {stem + "_Weg, _quoted_.csv", stem + "_a_b__c__d.csv"};
}

std::vector<Case> cplpCases() {
  return {
      {"cplp_cp_mif_one_time", "-b -cp cplp_points.mif -t1 plane_h.dat", mifPair("cplp_points_plane_h_1."),
       {{"cplp_points_plane_h_1..mif",
         {"Feature Count: 6", "Observed: Real", "Label: String", "Gauge: Real (10.2)", "plane_h: Real",
          "diff_plane_h: Real", "plane_h (Real) = 5.75", "diff_plane_h (Real) = 0.05", "plane_h (Real) = 8.875",
          "diff_plane_h (Real) = -0.125", "plane_h (Real) = -99999", "POINT (1032.5 2012.5)"}}},
       0, {"mif Projection: CoordSys Earth Projection 8, 116", "Searching for Points...", kDone}},
      {"cplp_cp_shp_max", "-b -cp cplp_points.shp -max plane_h.dat", shpSet("cplp_points_plane_h_Max_P"),
       {{"cplp_points_plane_h_Max_P.shp",
         {"Geometry: Point", "Feature Count: 6", "Observed: Real", "Label: String (20.0)", "plane_h: Real",
          "diff_plane: Real", "plane_h (Real) = 6.75000", "plane_h (Real) = 9.87500", "diff_plane (Real) = 0.87500",
          "MGA zone 55"}}},
       0, {"shp Projection: PROJCS[\"GDA_1994_MGA_ZONE_55\"", kDone}},
      {"cplp_lp_mif_all_times", "-b -lp cplp_lines.mif -tAll plane_h.dat",
       join({mifPair("cplp_lines_plane_h_1."), mifPair("cplp_lines_plane_h_2."), mifPair("cplp_lines_plane_h_Max"),
             profiles("cplp_lines_plane_h_1."), profiles("cplp_lines_plane_h_2."),
             profiles("cplp_lines_plane_h_Max")}),
       {{"cplp_lines_plane_h_Max.mif", {"Feature Count: 3", "Distance: Real", "Distance (Real) = 0"}}},
       0, {"Searching for Lines and Polylines...", "WARNING - Long Profile line object extends outside mesh.",
           "    Coords: 1050. and 2015.", kDone}},
      {"cplp_lp_shp_one_time", "-b -lp cplp_lines.shp -lpmd25 -t2 plane_h.dat",
       join({shpSet("cplp_lines_plane_h_2._L"), shpSet("cplp_lines_plane_h_2._P"), profiles("cplp_lines_plane_h_2.")}),
       {{"cplp_lines_plane_h_2._L.shp", {"Geometry: Line String", "Feature Count: 5", "Distance (Real) = 50.00000"}},
        {"cplp_lines_plane_h_2._P.shp", {"Feature Count: 0"}}},
       0, {kDone}},
      {"cplp_both_mif_max", "-b -cp cplp_points.mif -lp cplp_lines.mif -cpsd20 -max plane_h.dat",
       join({mifPair("cplp_points_plane_h_Max"), mifPair("cplp_lines_plane_h_Max"), profiles("cplp_lines_plane_h_Max")}),
       {{"cplp_points_plane_h_Max.mif", {"Feature Count: 6", "plane_h (Real) = 8.75"}},
        {"cplp_lines_plane_h_Max.mif", {"Feature Count: 3"}}},
       0, {kDone}},
      {"cplp_both_shp_all_times", "-b -cp cplp_points.shp -lp cplp_lines.shp -lpmd25 -tAll plane_h.dat",
       join({shpSet("cplp_points_plane_h_1._P"), shpSet("cplp_points_plane_h_2._P"),
             shpSet("cplp_points_plane_h_Max_P"), shpSet("cplp_lines_plane_h_1._L"), shpSet("cplp_lines_plane_h_1._P"),
             shpSet("cplp_lines_plane_h_2._L"), shpSet("cplp_lines_plane_h_2._P"), shpSet("cplp_lines_plane_h_Max_L"),
             shpSet("cplp_lines_plane_h_Max_P"), profiles("cplp_lines_plane_h_1."), profiles("cplp_lines_plane_h_2."),
             profiles("cplp_lines_plane_h_Max")}),
       {{"cplp_points_plane_h_2._P.shp", {"Feature Count: 6", "plane_h (Real) = 6.25000"}},
        {"cplp_lines_plane_h_Max_L.shp", {"Feature Count: 5"}}},
       0, {"Found 3 timesteps in .dat file.", kDone}},
      // Layers of two formats: each output takes the projection of the layer it is made from.
      {"cplp_mixed_formats", "-b -cp cplp_points.shp -lp cplp_lines.mif -t1 plane_h.dat",
       join({shpSet("cplp_points_plane_h_1._P"), mifPair("cplp_lines_plane_h_1."), profiles("cplp_lines_plane_h_1.")}),
       {{"cplp_lines_plane_h_1..mif", {"Feature Count: 3", "Distance: Real", "DATUM[\"GDA94\"", "Transverse Mercator"}},
        {"cplp_points_plane_h_1._P.shp", {"MGA zone 55"}}},
       0, {"Extracting projection from: cplp_lines.mif", kDone}},
      {"cplp_mixed_formats_mif_points", "-b -cp cplp_points.mif -lp cplp_lines.shp -t1 plane_h.dat",
       join({mifPair("cplp_points_plane_h_1."), shpSet("cplp_lines_plane_h_1._L"), shpSet("cplp_lines_plane_h_1._P"),
             profiles("cplp_lines_plane_h_1.")}),
       {{"cplp_lines_plane_h_1._L.shp", {"Feature Count: 3", "MGA zone 55"}},
        {"cplp_lines_plane_h_1._P.shp", {"Feature Count: 0", "MGA zone 55"}},
        {"cplp_points_plane_h_1..mif", {"DATUM[\"GDA94\"", "Transverse Mercator"}}},
       0, {"Extracting projection from: cplp_lines.shp", kDone}},
      // ---- layers written by GDAL whose texts hold quotes, commas and characters no Windows name takes ----
      // Each value stays in its column and each polyline name whole (made safe) in its profile's name; the
      // shapefile and MapInfo layers give the same profiles.
      {"cplp_quoted_shp", "-b -cp cplp_quoted_points.shp -lp cplp_quoted_lines.shp -cpsd20 -t1 plane_h.dat",
       join({shpSet("cplp_quoted_points_plane_h_1._P"), shpSet("cplp_quoted_lines_plane_h_1._L"),
             shpSet("cplp_quoted_lines_plane_h_1._P"), quotedProfiles("cplp_quoted_lines_plane_h_1.")}),
       {{"cplp_quoted_points_plane_h_1._P.shp",
         {"Feature Count: 3", "Label (String) = say \"hi\", ok", "plane_h (Real) = 5.75000",
          "diff_plane (Real) = 0.05000", "Label (String) = a/b 'c'", "plane_h (Real) = 8.87500",
          "Label (String) = Weg<1>|?*", "plane_h (Real) = 7.75000"}}},
       0, {kDone}},
      {"cplp_quoted_mif", "-b -cp cplp_quoted_points.mif -lp cplp_quoted_lines.mif -cpsd20 -t1 plane_h.dat",
       join({mifPair("cplp_quoted_points_plane_h_1."), mifPair("cplp_quoted_lines_plane_h_1."),
             quotedProfiles("cplp_quoted_lines_plane_h_1.")}),
       {{"cplp_quoted_points_plane_h_1..mif",
         {"Feature Count: 3", "Label (String) = say \"hi\", ok", "plane_h (Real) = 5.75", "diff_plane_h (Real) = 0.05",
          "Label (String) = Weg<1>|?*"}}},
       0, {kDone}},
      // A record marked deleted takes its object with it: every other point and polyline keeps its own.
      {"cplp_deleted_shp", "-b -cp cplp_deleted_points.shp -lp cplp_deleted_lines.shp -cpsd20 -t1 plane_h.dat",
       join({shpSet("cplp_deleted_points_plane_h_1._P"), shpSet("cplp_deleted_lines_plane_h_1._L"),
             shpSet("cplp_deleted_lines_plane_h_1._P"),
             {"cplp_deleted_lines_plane_h_1._Kept.csv", "cplp_deleted_lines_plane_h_1._Also kept.csv"}}),
       {{"cplp_deleted_points_plane_h_1._P.shp",
         {"Feature Count: 3", "Label (String) = D1 kept", "plane_h (Real) = 5.75000", "Label (String) = D3 kept",
          "plane_h (Real) = 7.75000", "Label (String) = D4 kept", "plane_h (Real) = 7.25000", "POINT (1012 2021)"}},
        {"cplp_deleted_lines_plane_h_1._L.shp", {"Feature Count: 2"}}},
       0, {"WARNING 0409 - Object skipped: its record in the .dbf file is marked deleted.\n"
           "Where: GIS layer 1 [cplp_deleted_points.shp], object 2, record 2 of cplp_deleted_points.dbf\n",
           "WARNING 0409 - Object skipped: its record in the .dbf file is marked deleted.\n"
           "Where: GIS layer 2 [cplp_deleted_lines.shp], object 1, record 1 of cplp_deleted_lines.dbf\n",
           kDone}},
      // A Char(0) column is written as GDAL reads it: a text of 254 characters.
      {"cplp_char0_mif", "-b -cp cplp_char0_points.mif -t1 plane_h.dat", mifPair("cplp_char0_points_plane_h_1."),
       {{"cplp_char0_points_plane_h_1..mif",
         {"Feature Count: 2", "Label: String (254.0)", "Label (String) = a label longer than twenty characters",
          "plane_h (Real) = 5.75", "Label (String) = short"}}},
       0, {kDone}},
      {"cplp_untyped_column", "-b -cp cplp_untyped_points.mif -t1 plane_h.dat", {}, {}, 1,
       {"\nERROR - Reading mif and/or mid file\nColumn 2 (Label) of cplp_untyped_points.mif has no type.\n"}},
      // ---- on .xmdf results: the river layers on river.xmdf, whose water levels are a plane ----
      // An .xmdf dataset's output name already tells its time apart ("_t1.0000", "_Max"): no time tag. The
      // columns named after it keep its letters, digits and "_" (river_h_t10000), as a .dbf field does.
      {"cplp_xmdf_cp_mif_one_time", "-b -cp cplp_river_points.mif -typeh -t1 river.xmdf",
       mifPair("cplp_river_points_river_h_t1.0000"),
       {{"cplp_river_points_river_h_t1.0000.mif",
         {"Feature Count: 5", "Gauge: Real (10.2)", "river_h_t10000: Real", "diff_river_h_t10000: Real",
          "river_h_t10000 (Real) = 25.375", "diff_river_h_t10000 (Real) = -0.625",
          "river_h_t10000 (Real) = -99999", "POINT (1022.5 2012.5)"}}},
       0, {"mif Projection: CoordSys Earth Projection 8, 116", "Searching for Points...", kDone, kXmdfDone}},
      {"cplp_xmdf_cp_shp_max", "-b -cp cplp_river_points.shp -typeh -max river.xmdf",
       shpSet("cplp_river_points_river_h_Max_P"),
       {{"cplp_river_points_river_h_Max_P.shp",
         {"Geometry: Point", "Feature Count: 5", "Label: String (20.0)", "river_h_Ma: Real", "diff_river: Real",
          "river_h_Ma (Real) = 15.25000", "diff_river (Real) = 0.25000", "MGA zone 55"}}},
       0, {"shp Projection: PROJCS[\"GDA_1994_MGA_ZONE_55\"", kDone, kXmdfDone}},
      {"cplp_xmdf_lp_mif_max", "-b -lp cplp_river_lines.mif -lpmd10 -typeh -max river.xmdf",
       join({mifPair("cplp_river_lines_river_h_Max"), riverProfiles("cplp_river_lines_river_h_Max")}),
       {{"cplp_river_lines_river_h_Max.mif", {"Feature Count: 9", "Distance: Real", "Distance (Real) = 40"}}},
       0, {"Searching for Lines and Polylines...", "WARNING - Long Profile line object extends outside mesh.",
           "    Coords: 1020. and 2030.", kDone}},
      {"cplp_xmdf_lp_shp_one_time", "-b -lp cplp_river_lines.shp -typeh -t0.5 river.xmdf",
       join({shpSet("cplp_river_lines_river_h_t0.5000_L"), shpSet("cplp_river_lines_river_h_t0.5000_P"),
             riverProfiles("cplp_river_lines_river_h_t0.5000")}),
       {{"cplp_river_lines_river_h_t0.5000_L.shp", {"Geometry: Line String", "Feature Count: 3"}},
        {"cplp_river_lines_river_h_t0.5000_P.shp", {"Feature Count: 0"}}},
       0, {"Found closest time: 0.5", kDone}},
      {"cplp_xmdf_both_mif_all_times", "-b -cp cplp_river_points.mif -lp cplp_river_lines.mif -cpsd20 -typeh -tAll river.xmdf",
       join({mifPair("cplp_river_points_river_h_Max"), mifPair("cplp_river_points_river_h_Min"),
             mifPair("cplp_river_points_river_h_t0.0000"), mifPair("cplp_river_points_river_h_t0.5000"),
             mifPair("cplp_river_points_river_h_t1.0000"), mifPair("cplp_river_points_river_h_t1.5000"),
             mifPair("cplp_river_lines_river_h_Max"), mifPair("cplp_river_lines_river_h_Min"),
             mifPair("cplp_river_lines_river_h_t0.0000"), mifPair("cplp_river_lines_river_h_t0.5000"),
             mifPair("cplp_river_lines_river_h_t1.0000"), mifPair("cplp_river_lines_river_h_t1.5000"),
             riverProfiles("cplp_river_lines_river_h_Max"), riverProfiles("cplp_river_lines_river_h_Min"),
             riverProfiles("cplp_river_lines_river_h_t0.0000"), riverProfiles("cplp_river_lines_river_h_t0.5000"),
             riverProfiles("cplp_river_lines_river_h_t1.0000"), riverProfiles("cplp_river_lines_river_h_t1.5000")}),
       {{"cplp_river_points_river_h_Min.mif", {"Feature Count: 5", "river_h_Min (Real) = 13.75"}},
        {"cplp_river_points_river_h_t1.5000.mif", {"river_h_t15000 (Real) = 25.75"}},
        {"cplp_river_lines_river_h_t0.0000.mif", {"Feature Count: 3"}}},
       0, {"Processing Scalar Datasets...", kDone, kXmdfDone}},
      {"cplp_xmdf_both_shp_one_time", "-b -cp cplp_river_points.shp -lp cplp_river_lines.shp -lpmd10 -typeh -t1 river.xmdf",
       join({shpSet("cplp_river_points_river_h_t1.0000_P"), shpSet("cplp_river_lines_river_h_t1.0000_L"),
             shpSet("cplp_river_lines_river_h_t1.0000_P"), riverProfiles("cplp_river_lines_river_h_t1.0000")}),
       {{"cplp_river_points_river_h_t1.0000_P.shp", {"Feature Count: 5", "river_h_t1 (Real) = 19.75000"}},
        {"cplp_river_lines_river_h_t1.0000_L.shp", {"Feature Count: 9"}}},
       0, {kDone, kXmdfDone}},
      // The vector pass: the node magnitudes sampled (midway between two nodes, their mean).
      {"cplp_xmdf_cp_vector_one_time", "-b -cp cplp_river_points.mif -typeV -t1 river.xmdf",
       mifPair("cplp_river_points_river_vvec_t1.0000"),
       {{"cplp_river_points_river_vvec_t1.0000.mif", {"Feature Count: 5", "river_vvec_t10000 (Real) = 0.434"}}},
       0, {"Processing Vector Datasets...", kDone, kXmdfDone}},
      {"cplp_refuses_other_layers", "-b -cp cplp_points.tab -t1 plane_h.dat", {}, {}, 1,
       {"ERROR - Unable to determine gis file type, expecting .mif or .shp."}},
      // A marker distance that cannot step along a polyline: refused before any output is written.
      {"cplp_refuses_markers_that_cannot_step", "-b -lp cplp_lines.shp -lpmd1e-30 -t1 plane_h.dat", {}, {}, 1,
       {"ERROR - Long profile marker distance (-lpmd) 1e-30 is too small to step along polyline \"Main Channel\" "
        "(object 1) of cplp_lines.shp: added to its length of 62 it leaves the chainage unchanged."}},
      // A search distance of 0 or less would pick every point at any distance (Distance From LP -2.0).
      {"cplp_refuses_search_distance_below_zero", "-b -cp cplp_points.shp -lp cplp_lines.shp -cpsd-1 -t1 plane_h.dat",
       {}, {}, 1, {"\nERROR - Calibration point search distance (-cpsd) must be greater than 0.\n"}},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cplp, EndToEnd, ::testing::ValuesIn(cplpCases()), CaseName());

namespace {

// The planes of make_cplp_fixtures.py: the water level at the shift s of a time, and the bed.
double level(double x, double y, double s) { return 5.0 + 0.1 * (x - 1000.0) + 0.05 * (y - 2000.0) + s; }
double bed(double x, double y) { return 1.0 + 0.02 * (x - 1000.0) + 0.01 * (y - 2000.0); }
bool insideMesh(double x, double y) { return x >= 1000.0 && x <= 1040.0 && y >= 2000.0 && y <= 2030.0; }

struct Pt {
  double x, y;
};

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The lines of a text output, without their line ends ("\r\n" from a Windows build).
std::vector<std::string> lines(const fs::path& p) {
  std::ifstream f(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The nearest point of a polyline to p: each segment's foot, held to the segment; the first segment
// wins a tie.
Pt nearest(const std::vector<Pt>& v, Pt p) {
  Pt best = v.front();
  double bestD = 1e300;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const double dx = v[i].x - v[i - 1].x, dy = v[i].y - v[i - 1].y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp(((p.x - v[i - 1].x) * dx + (p.y - v[i - 1].y) * dy) / len2, 0.0, 1.0) : 0.0;
    const Pt q{v[i - 1].x + t * dx, v[i - 1].y + t * dy};
    const double d = std::hypot(q.x - p.x, q.y - p.y);
    if (d < bestD - 1e-9) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

// A value written with 3 decimals holds the plane when it is the plane's value rounded.
void expectPlane(const std::string& text, double want, const std::string& where) {
  double got = 0.0;
  ASSERT_TRUE(readFieldReal(text, got)) << where << ": " << text;  // whatever the locale
  EXPECT_NEAR(got, want, 0.0006) << where << ": " << text;
}

// One -cp/-lp run on a model whose values are planes: the calibration points and the polylines of its
// layers, and the planes that every sampled and profile value must hold.
struct PlaneModel {
  std::vector<Pt> points;
  std::vector<float> observed;
  // The profile name of each polyline, its vertices, and whether its last segment leaves the mesh.
  struct Line {
    std::string name;
    std::vector<Pt> vertices;
    bool leavesMesh;
  };
  std::vector<Line> polylines;
  std::function<bool(double, double)> inside;
  // The 2D bed, 1D left bank, 1D bed and 1D right bank at a point.
  std::function<std::array<double, 4>(double, double)> beds;
};

// The points layer pointsFile and the profiles csvStem + "_" + name + ".csv" of one output hold the
// water level `level`.
void expectPlane(const PlaneModel& m, const std::string& pointsFile, const std::string& csvStem,
                 const std::function<double(double, double)>& level) {
  const std::vector<std::string> mid = lines(pointsFile);
  ASSERT_EQ(mid.size(), m.points.size()) << pointsFile;
  for (std::size_t k = 0; k < m.points.size(); ++k) {
    const std::vector<std::string> f = fields(mid[k]);
    ASSERT_EQ(f.size(), 5u) << mid[k];
    const double want = m.inside(m.points[k].x, m.points[k].y) ? level(m.points[k].x, m.points[k].y) : -99999.0;
    expectPlane(f[3], want, mid[k]);
    // A point without a value has no difference either: the marker stands in both.
    expectPlane(f[4], want == -99999.0 ? want : want - m.observed[k], mid[k]);
  }
  std::size_t picked = 0;
  for (const auto& [name, v, leavesMesh] : m.polylines) {
    const std::vector<std::string> csv = lines(csvStem + "_" + name + ".csv");
    ASSERT_GE(csv.size(), v.size() + 1) << name;
    for (std::size_t r = 1; r < csv.size(); ++r) {
      const std::vector<std::string> f = fields(csv[r]);
      ASSERT_EQ(f.size(), f[11].empty() ? 12u : 17u) << csv[r];
      if (r <= v.size()) {
        const Pt p = v[r - 1];
        if (!m.inside(p.x, p.y)) {
          for (int c = 1; c <= 9; ++c) EXPECT_TRUE(f[c].empty()) << csv[r];
          continue;
        }
        expectPlane(f[9], level(p.x, p.y), csv[r]);
        const std::array<double, 4> planes = m.beds(p.x, p.y);
        for (int c = 1; c <= 4; ++c)
          if (!f[c].empty()) expectPlane(f[c], planes[c - 1], csv[r]);
        for (int c = 7; c <= 8; ++c)
          if (!f[c].empty()) expectPlane(f[c], level(p.x, p.y), csv[r]);
      }
      if (f.size() == 17u) {
        ++picked;
        // The label names the calibration point ("P3 edge" is point 3).
        const std::size_t k = static_cast<std::size_t>(f[13].at(2) - '1');
        ASSERT_LT(k, m.points.size()) << csv[r];
        const Pt foot = nearest(v, m.points[k]);
        // A line whose second vertex lies outside the mesh: a pick on that segment has no model value.
        if (leavesMesh) {
          EXPECT_TRUE(f[14].empty() && f[15].empty()) << csv[r];
        } else {
          expectPlane(f[14], level(foot.x, foot.y), csv[r]);
        }
        expectPlane(f[12], m.observed[k], csv[r]);
      }
    }
  }
  EXPECT_GT(picked, 0u) << csvStem;
}

class CplpPlane : public ScratchFolder {
 protected:
  CplpPlane() : ScratchFolder("cplp_plane") {}
};

TEST_F(CplpPlane, SampledAndProfileValuesHoldThePlane) {
  std::string console;
  ASSERT_EQ(runHere("-b -cp cplp_points.mif -lp cplp_lines.mif -cpsd20 -tAll plane_h.dat", &console), 0) << console;
  PlaneModel m;
  m.points = {{1005.0, 2005.0}, {1032.5, 2012.5}, {1020.0, 2015.0}, {1100.0, 2010.0}, {1045.0, 1995.0}, {1012.0, 2021.0}};
  m.observed = {5.7f, 9.0f, 7.75f, 4.0f, 8.5f, 6.25f};
  m.polylines = {{"Main Channel", {{1002.0, 2002.0}, {1038.0, 2002.0}, {1038.0, 2028.0}}, false},
                 {"Main Channel_2", {{1005.0, 2025.0}, {1015.0, 2025.0}}, false},
                 {"Spur_East", {{1030.0, 2015.0}, {1050.0, 2015.0}}, true}};
  m.inside = insideMesh;
  m.beds = [](double x, double y) {
    const double z = bed(x, y);
    return std::array<double, 4>{z, z + 2.0, z - 0.5, z + 2.5};
  };
  for (const auto& [tag, s] : std::vector<std::pair<std::string, double>>{{"1.", 0.0}, {"2.", 0.5}, {"Max", 1.0}}) {
    const double shift = s;
    expectPlane(m, "cplp_points_plane_h_" + tag + ".mid", "cplp_lines_plane_h_" + tag,
                [shift](double x, double y) { return level(x, y, shift); });
  }
}

// The water levels of river.xmdf are the plane 0.5 x + 0.25 y + c at every time (make_fixtures.py of
// tests/data/xmdf); its bed is a plane and its 1D levels are 0. The result lies in a folder of its own, where
// the layers and profiles of each dataset and time are written.
TEST_F(CplpPlane, XmdfSampledAndProfileValuesHoldThePlane) {
  fs::create_directories("results");
  for (const char* f : {"river.xmdf", "river.2dm"}) fs::rename(f, fs::path("results") / f);
  std::string console;
  ASSERT_EQ(runHere("-b -cp cplp_river_points.mif -lp cplp_river_lines.mif -cpsd20 -typeh -tAll results/river.xmdf",
                    &console),
            0)
      << console;
  PlaneModel m;
  m.points = {{1005.0, 2005.0}, {1022.5, 2012.5}, {1010.0, 2015.0}, {1040.0, 2010.0}, {1027.0, 2003.0}};
  m.observed = {15.0f, 26.0f, 20.5f, 18.0f, 24.25f};
  m.polylines = {{"Reach", {{1002.0, 2002.0}, {1028.0, 2002.0}, {1028.0, 2018.0}}, false},
                 {"Reach_2", {{1004.0, 2016.0}, {1016.0, 2016.0}}, false},
                 {"Outfall_North", {{1020.0, 2010.0}, {1020.0, 2030.0}}, true}};
  m.inside = [](double x, double y) { return x >= 1000.0 && x <= 1030.0 && y >= 2000.0 && y <= 2020.0; };
  m.beds = [](double x, double y) {
    return std::array<double, 4>{1.25 + 0.025 * (x - 1000.0) + 0.1 * (y - 2000.0), 0.0, 0.0, 0.0};
  };
  for (const auto& [name, c] : std::vector<std::pair<std::string, double>>{{"t0.0000", -990.0},
                                                                           {"t0.5000", -989.5},
                                                                           {"t1.0000", -989.0},
                                                                           {"t1.5000", -988.5},
                                                                           {"Max", -988.5},
                                                                           {"Min", -990.0}}) {
    const double shift = c;
    expectPlane(m, "results/cplp_river_points_river_h_" + name + ".mid", "results/cplp_river_lines_river_h_" + name,
                [shift](double x, double y) { return 0.5 * x + 0.25 * y + shift; });
  }
}

// Layers whose files disagree with each other or hold no number: the run ends with a message that names the
// input file and the object or record at fault.
TEST_F(CplpPlane, DamagedLayersAreNamed) {
  struct Row {
    std::string args, message;
  };
  for (const Row& r : std::vector<Row>{
           {"-b -cp cplp_short_points.shp -t1 plane_h.dat",
            "\nERROR - Could not read the following record in .dbf file - check for correct attributes\n\n\n"
            "Where: object 3 of GIS layer 1 [cplp_short_points.shp], which has no record: cplp_short_points.dbf ends "
            "after record 2\n"},
           // The same without the table's end mark: the file ends where the next record would begin.
           {"-b -cp cplp_few_points.shp -t1 plane_h.dat",
            "\nERROR 0408 - End of .dbf file encountered whilst reading record.\n"
            "Where: object 4 of GIS layer 1 [cplp_few_points.shp], which has no record: cplp_few_points.dbf ends "
            "after record 3\n"},
           {"-b -cp cplp_nan_points.shp -lp cplp_lines.shp -t1 plane_h.dat",
            "\nERROR 0429 - Reading .shp file object coordinates.\n"
            "Vertex 1 of the object has a coordinate that is not a finite number.\n"
            "Where: GIS layer 1 [cplp_nan_points.shp], record 2\n"}}) {
    std::string console;
    EXPECT_EQ(runHere(r.args, &console), 1) << r.args;
    // The Windows console ends its lines with "\r\n".
    if (windowsProgram()) console = linuxLineEnds(console);
    EXPECT_NE(console.find(r.message), std::string::npos) << r.args << "\n" << console;
  }
}

// The markers take the projection of the long-profile layer; one of the points' format without a .prj
// lends them the points' projection, one of the other format without it is refused as when given alone.
TEST_F(CplpPlane, MarkersTakeTheProjectionOfTheLongProfileLayer) {
  const std::string points = readFile("cplp_points.prj");
  std::string zone56 = points;
  const std::size_t at = zone56.find("Zone_55");
  ASSERT_NE(at, std::string::npos) << zone56;
  zone56.replace(at, 7, "Zone_56");
  zone56.replace(zone56.find("147.0"), 5, "153.0");
  std::ofstream("cplp_lines.prj", std::ios::binary) << zone56;
  std::string console;
  ASSERT_EQ(runHere("-b -cp cplp_points.shp -lp cplp_lines.shp -t1 plane_h.dat", &console), 0) << console;
  // A .prj is one line, its end that of the program's system.
  auto prj = [](const char* name) { return windowsProgram() ? linuxLineEnds(readFile(name)) : readFile(name); };
  EXPECT_EQ(prj("cplp_lines_plane_h_1._L.prj"), zone56.substr(0, zone56.find('\n')) + "\n");
  EXPECT_EQ(prj("cplp_points_plane_h_1._P.prj"), points.substr(0, points.find('\n')) + "\n");
  // The long-profile layer is still compared with the points' projection.
  EXPECT_NE(console.find("WARNING 0305 - Projection of .shp file is different"), std::string::npos) << console;

  fs::remove("cplp_lines.prj");
  ASSERT_EQ(runHere("-b -cp cplp_points.shp -lp cplp_lines.shp -t1 plane_h.dat", &console), 0) << console;
  EXPECT_EQ(readFile("cplp_lines_plane_h_1._L.prj"), readFile("cplp_points_plane_h_1._P.prj"));
  EXPECT_EQ(runHere("-b -cp cplp_points.mif -lp cplp_lines.shp -t1 plane_h.dat", &console), 1) << console;
  EXPECT_NE(console.find("ERROR - Projection file does not exist in folder: cplp_lines.prj"), std::string::npos)
      << console;
}

}  // namespace

namespace {

// The 5 m lattice of make_cplp_fixtures.py over plane.2dm: point K(k) is lattice point k - 1, row by row.
Pt cornerPoint(int k) { return {1000.0 + 5.0 * ((k - 1) % 9), 2000.0 + 5.0 * ((k - 1) / 9)}; }

// The calibration-point results of a run as (label number, value, difference), from the MapInfo output or,
// through GDAL, from the shapefile output.
std::vector<std::array<double, 3>> cornerResults(const std::string& output) {
  std::vector<std::array<double, 3>> out;
  if (output.ends_with(".mid")) {
    for (const std::string& l : lines(output)) {
      const std::vector<std::string> f = fields(l);
      std::array<double, 3> r{};
      if (f.size() != 4u || !readFieldReal(f[2], r[1]) || !readFieldReal(f[3], r[2])) return {};
      r[0] = std::stoi(f[1].substr(2));  // "K12"
      out.push_back(r);
    }
    return out;
  }
  std::string text;
  if (run("ogrinfo -ro -al -q '" + output + "'", &text) != 0) return {};
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    const auto at = [&](const std::string& key) { return l.find(key) != std::string::npos; };
    double v = 0.0;
    if (at("Label (String) = K")) {
      out.push_back({static_cast<double>(std::stoi(l.substr(l.find("= K") + 3))), 0.0, 0.0});
    } else if (!out.empty() && at("plane_h (Real) = ") && readFieldReal(l.substr(l.find("= ") + 2), v)) {
      out.back()[1] = v;
    } else if (!out.empty() && at("diff_plane (Real) = ") && readFieldReal(l.substr(l.find("= ") + 2), v)) {
      out.back()[2] = v;
    }
  }
  return out;
}

}  // namespace

// Calibration points and profile vertices on every node, cell centre and edge midpoint of a mesh of
// triangles and quadrilaterals take the plane's value (a point on a corner takes the corner's value, a
// quadrilateral's centre the mean of its corners, a point on the mesh's boundary the boundary's value), with
// layers written by GDAL in both formats and both roles.
TEST_F(CplpPlane, NodesCentresAndEdgesHoldThePlane) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::pair<std::string, std::string> runs[] = {{"cplp_corner_points.mif", "cplp_corner_lines.shp"},
                                                      {"cplp_corner_points.shp", "cplp_corner_lines.mif"}};
  for (const auto& [points, polylines] : runs) {
    std::string console;
    ASSERT_EQ(runHere("-b -cp " + points + " -lp " + polylines + " -cpsd0.5 -t1 plane_h.dat", &console), 0) << console;
    EXPECT_EQ(console.find("outside mesh"), std::string::npos) << console;
    const bool mif = points.ends_with(".mif");
    const std::vector<std::array<double, 3>> results =
        cornerResults(mif ? "cplp_corner_points_plane_h_1..mid" : "cplp_corner_points_plane_h_1._P.shp");
    ASSERT_EQ(results.size(), 63u) << points;
    for (const auto& [k, value, difference] : results) {
      const Pt p = cornerPoint(static_cast<int>(k));
      EXPECT_NEAR(value, level(p.x, p.y, 0.0), 0.0006) << points << " K" << k;
      EXPECT_NEAR(difference, 0.25, 0.0006) << points << " K" << k;
    }
    for (int n = 0; n < 16; ++n) {
      const bool row = n < 7;
      const std::string name = row ? "Row " + std::to_string(n) : "Col " + std::to_string(n - 7);
      const std::vector<std::string> csv = lines("cplp_corner_lines_plane_h_1._" + name + ".csv");
      const std::size_t vertices = row ? 9 : 7;
      ASSERT_EQ(csv.size(), vertices + 1) << name;
      for (std::size_t r = 1; r < csv.size(); ++r) {
        const std::string where = polylines + " " + name + ": " + csv[r];
        const std::vector<std::string> f = fields(csv[r]);
        ASSERT_EQ(f.size(), 17u) << where;  // every lattice point on the line is picked beside its vertex
        const double along = 5.0 * static_cast<double>(r - 1);
        const Pt p = row ? Pt{1000.0 + along, 2000.0 + 5.0 * n} : Pt{1000.0 + 5.0 * (n - 7), 2000.0 + along};
        const double z = bed(p.x, p.y);
        expectPlane(f[0], along, where);
        expectPlane(f[9], level(p.x, p.y, 0.0), where);
        for (int c : {7, 8})
          if (!f[c].empty()) expectPlane(f[c], level(p.x, p.y, 0.0), where);
        EXPECT_FALSE(f[1].empty() && f[2].empty()) << where;  // a level from a 4-node cell or a triangle
        const double levels[4] = {z, z + 2.0, z - 0.5, z + 2.5};
        for (int c = 1; c <= 4; ++c)
          if (!f[c].empty()) expectPlane(f[c], levels[c - 1], where);
        // The pick: the lattice point at this vertex, on the line, its model value the plane's.
        const int k = std::stoi(f[13].substr(2));
        const Pt q = cornerPoint(k);
        EXPECT_TRUE(q.x == p.x && q.y == p.y) << where;
        expectPlane(f[11], along, where);
        expectPlane(f[14], level(p.x, p.y, 0.0), where);
        expectPlane(f[16], 0.0, where);
      }
    }
  }
}

namespace {

// The mesh of make_cplp_mapgrid_fixtures.py at map-grid coordinates and its planes.
constexpr double kGridX0 = 300000.0, kGridY0 = 6200000.0;
double gridLevel(double x, double y, double s) { return 5.0 + 0.002 * (x - kGridX0) + 0.001 * (y - kGridY0) + s; }
double gridBed(double x, double y) { return 1.0 + 0.001 * (x - kGridX0) + 0.0005 * (y - kGridY0); }
Pt gridNode(int i, int j) {
  Pt p{kGridX0 + 250.0 * i, kGridY0 + 250.0 * j};
  if (i > 0 && i < 14 && j > 0 && j < 11) {
    p.x += 20.0 * ((i + 2 * j) % 3 - 1);
    p.y += 15.0 * ((2 * i + j) % 3 - 1);
  }
  return p;
}
// The vertices of "Seam i": every node of node column i and the midpoint of every edge between them.
std::vector<Pt> gridSeam(int i) {
  std::vector<Pt> v;
  for (int j = 0; j <= 11; ++j) {
    v.push_back(gridNode(i, j));
    if (j < 11) v.push_back({(gridNode(i, j).x + gridNode(i, j + 1).x) / 2.0, (gridNode(i, j).y + gridNode(i, j + 1).y) / 2.0});
  }
  return v;
}

}  // namespace

// Gauge and profile layers written by GDAL at map-grid coordinates (x near 300 000, y near 6 200 000), on a mesh
// of triangles and skewed 4-node cells whose values are planes:
// - the straight 4 km segment "Long" picks every gauge on it at the offset 0.0 and every gauge 0.5 off it at
//   0.5, each at its chainage, with -cpsd1; the gauge 5 off it is not picked (profiles checked by hand);
// - every vertex of "Seam 1" and "Seam 4", on the nodes and edges where triangles meet 4-node cells, has the
//   2D and the 1D values and levels, each the plane's;
// - an observed value of 1e8, and the result 2e9 of the time 2, are written whole (never asterisks) in the
//   .mid, .dbf and .csv, and GDAL reads them; the differences keep every digit (the profile's model 8.82
//   less 1e8 is -99999991.18, the sampled 8.819999 less 1e8 is -99999991.179999, 2e9 less 7.5 is
//   1999999992.5).
TEST_F(CplpPlane, MapGridPicksBothFamiliesAndWideNumbers) {
  const bool gdal = haveTool("ogrinfo");
  for (const std::string ext : {".shp", ".mif"}) {
    std::string console;
    ASSERT_EQ(runHere("-b -cp mapgrid_gauges" + ext + " -lp mapgrid_lines" + ext + " -cpsd1 -tAll mapgrid_h.dat",
                      &console),
              0)
        << console;
    EXPECT_EQ(console.find("outside mesh"), std::string::npos) << console;
    auto text = [](const std::string& name) {
      return windowsProgram() ? linuxLineEnds(readFile(name)) : readFile(name);
    };
    for (const char* name : {"mapgrid_lines_mapgrid_h_1._Long.csv", "mapgrid_lines_mapgrid_h_2._Long.csv",
                             "mapgrid_lines_mapgrid_h_Max_Long.csv", "mapgrid_lines_mapgrid_h_1._Seam 1.csv"})
      EXPECT_EQ(text(name), readFile(expectedDir() / "cplp_mapgrid" / name)) << ext << " " << name;

    for (const auto& [seam, column] : std::vector<std::pair<std::string, int>>{{"Seam 1", 1}, {"Seam 4", 4}}) {
      for (const auto& [tag, s] : std::vector<std::pair<std::string, double>>{{"1.", 0.0}, {"Max", 1.0}}) {
        const std::vector<Pt> v = gridSeam(column);
        const std::vector<std::string> csv = lines("mapgrid_lines_mapgrid_h_" + tag + "_" + seam + ".csv");
        ASSERT_GE(csv.size(), v.size() + 1) << seam;
        for (std::size_t r = 1; r <= v.size(); ++r) {
          const std::vector<std::string> f = fields(csv[r]);
          const std::string where = ext + " " + seam + " " + tag + ": " + csv[r];
          const double z = gridBed(v[r - 1].x, v[r - 1].y), h = gridLevel(v[r - 1].x, v[r - 1].y, s);
          const double want[10] = {0.0, z, z + 2.0, z - 0.5, z + 2.5, 0.0, 0.0, h, h, h};
          for (int c : {1, 2, 3, 4, 7, 8, 9}) expectPlane(f[c], want[c], where);
        }
      }
    }

    // The wide numbers, as the calibration-point layer holds them and as GDAL reads them.
    const std::string points = "mapgrid_gauges_mapgrid_h_";
    if (ext == ".mif") {
      for (const char* tag : {"1.", "2.", "Max"}) {
        const std::string mid = text(points + tag + ".mid");
        EXPECT_EQ(mid.find('*'), std::string::npos) << mid;
      }
      EXPECT_NE(text(points + "1..mid").find("100000000,\"B1\",       8.820,-99999991.179999\n"), std::string::npos);
      EXPECT_NE(text(points + "2..mid").find("100000000,\"B1\",2e+09,1.9e+09\n"), std::string::npos);
      EXPECT_NE(text(points + "2..mid").find("7.5,\"G1\",2e+09,1999999992.5\n"), std::string::npos);
    }
    if (!gdal) continue;
    const bool shp = ext == ".shp";
    for (const auto& [tag, wants] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"1.", {shp ? "diff_mapgr (Real) = -99999991.18000" : "diff_mapgrid_h (Real) = -99999991.179999"}},
             {"2.",
              {shp ? "mapgrid_h (Real) = 2000000000.00000" : "mapgrid_h (Real) = 2000000000",
               shp ? "diff_mapgr (Real) = 1900000000.00000" : "diff_mapgrid_h (Real) = 1900000000"}}}) {
      std::string read;
      ASSERT_EQ(run("ogrinfo -ro -al -q '" + points + tag + (shp ? "_P.shp" : ".mif") + "'", &read), 0) << read;
      for (const std::string& want : wants) EXPECT_NE(read.find(want), std::string::npos) << tag << "\n" << read;
    }
  }
}

// A model named dq"name (the plane model under that name): every quote of the name is doubled in the
// quoted cells of a profile's header, as in its rows, so that GDAL reads all 17 columns of the header.
TEST_F(CplpPlane, AQuoteInTheModelsNameKeepsEveryHeaderColumn) {
  if (windowsProgram()) GTEST_SKIP() << "a file name holding \" cannot exist on Windows";
  fs::copy_file("plane.2dm", "dq\"name.2dm");
  fs::copy_file("plane_h.dat", "dq\"name_h.dat");
  std::string console;
  ASSERT_EQ(runHere("-b -cp cplp_points.mif -lp cplp_lines.mif -t1 'dq\"name_h.dat'", &console), 0) << console;
  const std::string csv = "cplp_lines_dq\"name_h_1._Spur_East.csv";
  const std::string text = readFile(csv);
  const std::string header = text.substr(0, text.find('\n'));
  EXPECT_EQ(header,
            "\"Distance\",\"2D Bed\",\"1D LB\",\"1D Bed\",\"1D RB\",\"Invert\",\"Obvert\" ,\"2D_dq\"\"name_h\","
            "\"1D_dq\"\"name_h\",\"Max_dq\"\"name_h\",,\"Distance CP\",\"Value CP\",\"Label CP\",\"dq\"\"name_h\","
            "\"Difference\",\"Distance From LP\"");
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  // GDAL drops the quotes from the names of a .csv header.
  EXPECT_EQ(gdalFields(csv),
            (std::vector<std::string>{"Distance (String)", "2D Bed (String)", "1D LB (String)", "1D Bed (String)",
                                      "1D RB (String)", "Invert (String)", "Obvert (String)", "2D_dqname_h (String)",
                                      "1D_dqname_h (String)", "Max_dqname_h (String)", "field_11 (String)",
                                      "Distance CP (String)", "Value CP (String)", "Label CP (String)",
                                      "dqname_h (String)", "Difference (String)", "Distance From LP (String)"}));
  EXPECT_EQ(gdalTexts(csv, "Label CP"), (std::vector<std::string>{std::string("P2 east") + std::string(33, ' '),
                                                                  std::string("P5 bend") + std::string(33, ' ')}));
}
