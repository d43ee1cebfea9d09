// -verbose layers of vector results: every record holds every column the layer declares (magnitude,
// angle, x and y components, bearing), on points, arrows and -region cells, at the nodes and on a regular
// grid, in MapInfo and shapefile layers, with and without -prec. Each value GDAL reads back is compared
// with the vector computed here from the plane of tests/data/e2e/make_verbose_fixtures.py at the place of
// its feature: the point, the middle of the arrow's shaft, the centre of the cell.
#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

// A number as GDAL prints it, whatever the locale of the test; false unless the whole text is one.
bool number(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// The velocity plane of verbose_V.dat.
void plane(double x, double y, double& vx, double& vy) {
  vx = 0.3 + 0.005 * (x - 200.0);
  vy = -0.2 - 0.004 * (y - 300.0);
}

struct Feature {
  std::vector<std::pair<std::string, std::string>> fields;  // "Angle (Real)" and the value as printed
  std::vector<std::pair<double, double>> vertices;           // of its point or outer ring, as read
};

// The features of a layer as `ogrinfo -al` prints them.
std::vector<Feature> gdalFeatures(const std::string& layer) {
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -al -q '" + layer + "'", &text), 0) << text;
  std::vector<Feature> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("OGRFeature(", 0) == 0) {
      out.emplace_back();
      continue;
    }
    if (out.empty() || l.rfind("  ", 0) != 0) continue;
    const std::size_t open = l.find("((");
    if (l.rfind("  POINT (", 0) == 0 || (l.rfind("  POLYGON ", 0) == 0 && open != std::string::npos)) {
      std::string coords = l.substr(open != std::string::npos ? open + 2 : l.find('(') + 1);
      coords = coords.substr(0, coords.find(')'));
      std::istringstream vs(coords);
      for (std::string v; std::getline(vs, v, ',');) {
        const std::size_t gap = v.find(' ');
        double x = 0, y = 0;
        EXPECT_TRUE(number(v.substr(0, gap), x) && number(v.substr(gap + 1), y)) << l;
        out.back().vertices.emplace_back(x, y);
      }
      continue;
    }
    // A field is printed with its type; a MapInfo object's style ("Style = ...") has none.
    const std::size_t eq = l.find(" = ");
    if (eq != std::string::npos && l.rfind(") = ", eq) == eq - 1)
      out.back().fields.emplace_back(l.substr(2, eq - 2), l.substr(eq + 3));
  }
  return out;
}

enum class Kind { Point, Arrow, Cell };

// Where the feature's vector belongs: the point; the middle of an arrow's shaft, between the tail end
// and the tip (with a tail the tail end lies between the first and the seventh vertex); the centre of a
// cell (the mean of its corners).
std::pair<double, double> placeOf(const Feature& f, Kind kind) {
  const auto& v = f.vertices;
  if (kind == Kind::Point) return v.at(0);
  if (kind == Kind::Arrow) {
    if (v.size() == 6) return {(v[0].first + v[1].first) / 2, (v[0].second + v[1].second) / 2};
    const double bx = (v.at(0).first + v.at(6).first) / 2, by = (v[0].second + v[6].second) / 2;
    return {(bx + v.at(3).first) / 2, (by + v[3].second) / 2};
  }
  double x = 0, y = 0;
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    x += v[k].first;
    y += v[k].second;
  }
  return {x / static_cast<double>(v.size() - 1), y / static_cast<double>(v.size() - 1)};
}

struct VerboseCase {
  const char* name;
  const char* args;
  const char* layer;
  Kind kind;
  std::vector<std::string> fields;  // as GDAL reads them
  int features;                     // how many; 0: not counted (a grid)
  int magnitudeDecimals;            // -prec4.5: 5 on points and arrows; cells keep their own form
  int angleDecimals;
};

void PrintTo(const VerboseCase& c, std::ostream* os) { *os << c.args; }

const std::vector<std::string> kMif = {"X (Real)", "Angle (Real)", "X_component (Real)", "Y_component (Real)",
                                       "Bearing (Real)"};
const std::vector<std::string> kShp = {"X (Real)", "Angle (Real)", "X_componen (Real)", "Y_componen (Real)",
                                       "Bearing (Real)"};
const std::vector<std::string> kGridShp = {"Magnitude (Real)", "Angle (Real)", "X_componen (Real)",
                                           "Y_componen (Real)", "Bearing (Real)"};
const std::vector<std::string> kGridMif = {"Magnitude (Real)", "Angle (Real)", "X_component (Real)",
                                           "Y_component (Real)", "Bearing (Real)"};
// 13 x 9 nodes of the nine-node cells and the 9 of the column of triangles; 24 cells and 16 triangles.
constexpr int kNodes = 126;
constexpr int kCells = 40;

class VerboseRecords : public ScratchFolder, public ::testing::WithParamInterface<VerboseCase> {
 protected:
  VerboseRecords() : ScratchFolder("e2e_verbose", {"verbose.2dm", "verbose_V.dat", "Header.mif", "Projection.prj"}) {}
};

TEST_P(VerboseRecords, HoldEveryColumnTheyDeclare) {
  const VerboseCase& c = GetParam();
  runOk(c.args);
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  const std::vector<Feature> features = gdalFeatures(c.layer);
  if (c.features > 0) {
    EXPECT_EQ(static_cast<int>(features.size()), c.features);
  }
  ASSERT_FALSE(features.empty());
  const int decimals[5] = {c.magnitudeDecimals, c.angleDecimals, 3, 3, 3};
  for (std::size_t n = 0; n < features.size(); ++n) {
    const Feature& f = features[n];
    std::vector<std::string> names;
    for (const auto& field : f.fields) names.push_back(field.first);
    ASSERT_EQ(names, c.fields) << "feature " << n;
    const auto [x, y] = placeOf(f, c.kind);
    double vx = 0, vy = 0;
    plane(x, y, vx, vy);
    const double angle = std::atan2(vy, vx) * 180.0 / std::numbers::pi;
    const double expected[5] = {std::hypot(vx, vy), angle, vx, vy, angle > 90.0 ? 450.0 - angle : 90.0 - angle};
    for (int k = 0; k < 5; ++k) {
      const std::string& text = f.fields[k].second;
      double read = 0;
      ASSERT_TRUE(number(text, read)) << c.fields[k] << " of feature " << n << ": \"" << text << "\"";
      // Half a unit of the last decimal written, and the rounding of single-precision values.
      EXPECT_NEAR(read, expected[k], 0.5 * std::pow(10.0, -decimals[k]) + 2e-6)
          << c.fields[k] << " of feature " << n << " at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kestrum, VerboseRecords,
    ::testing::Values(
        VerboseCase{"points_mif", "-b -mif -verbose -t1 verbose_V.dat", "verbose_V_t1.0000.mif", Kind::Point, kMif,
                    kNodes, 3, 1},
        VerboseCase{"points_mif_prec", "-b -mif -verbose -prec4.5 -t1 verbose_V.dat", "verbose_V_t1.0000.mif",
                    Kind::Point, kMif, kNodes, 5, 1},
        VerboseCase{"points_shp", "-b -shp -verbose -t1 verbose_V.dat", "verbose_V_t1.0000_P.shp", Kind::Point,
                    kShp, kNodes, 3, 1},
        VerboseCase{"points_shp_prec", "-b -shp -verbose -prec4.5 -t1 verbose_V.dat", "verbose_V_t1.0000_P.shp",
                    Kind::Point, kShp, kNodes, 5, 1},
        VerboseCase{"arrows_mif", "-b -mif -vector -verbose -t1 verbose_V.dat", "verbose_V_t1.0000.mif",
                    Kind::Arrow, kMif, kNodes, 3, 1},
        VerboseCase{"arrows_mif_prec", "-b -mif -vector -verbose -prec4.5 -t1 verbose_V.dat",
                    "verbose_V_t1.0000.mif", Kind::Arrow, kMif, kNodes, 5, 1},
        VerboseCase{"arrows_shp", "-b -shp -vector -verbose -t1 verbose_V.dat", "verbose_V_t1.0000_R.shp",
                    Kind::Arrow, kShp, kNodes, 3, 1},
        VerboseCase{"arrows_shp_prec", "-b -shp -vector -verbose -prec4.5 -t1 verbose_V.dat",
                    "verbose_V_t1.0000_R.shp", Kind::Arrow, kShp, kNodes, 5, 1},
        // Cells write every value as F10.3, -prec or not: a 9-node cell its centre node's vector, a
        // triangle the mean of its corners'.
        VerboseCase{"cells_mif", "-b -mif -region -verbose -t1 verbose_V.dat", "verbose_V_t1.0000.mif", Kind::Cell,
                    kMif, kCells, 3, 3},
        VerboseCase{"cells_mif_prec", "-b -mif -region -verbose -prec4.5 -t1 verbose_V.dat",
                    "verbose_V_t1.0000.mif", Kind::Cell, kMif, kCells, 3, 3},
        VerboseCase{"cells_shp", "-b -shp -region -verbose -t1 verbose_V.dat", "verbose_V_t1.0000_R.shp",
                    Kind::Cell, kShp, kCells, 3, 3},
        VerboseCase{"cells_shp_prec", "-b -shp -region -verbose -prec4.5 -t1 verbose_V.dat",
                    "verbose_V_t1.0000_R.shp", Kind::Cell, kShp, kCells, 3, 3},
        // The points and arrows of a regular grid, where the plane is interpolated to each sample.
        VerboseCase{"grid_points_mif_prec", "-b -mif -grid5 -verbose -prec4.5 -t1 verbose_V.dat",
                    "verbose_V_t1.0000_g005.mif", Kind::Point, kGridMif, 0, 5, 1},
        VerboseCase{"grid_arrows_shp", "-b -shp -grid5 -vector -verbose -t1 verbose_V.dat",
                    "verbose_V_t1.0000_g005_R.shp", Kind::Arrow, kGridShp, 0, 3, 1},
        VerboseCase{"grid_arrows_mif_prec", "-b -mif -grid5 -vector -verbose -prec4.5 -t1 verbose_V.dat",
                    "verbose_V_t1.0000_g005.mif", Kind::Arrow, kGridMif, 0, 5, 1}),
    [](const ::testing::TestParamInfo<VerboseCase>& info) { return std::string(info.param.name); });

}  // namespace
