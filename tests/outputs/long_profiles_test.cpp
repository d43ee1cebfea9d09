// The pieces of a long profile: .csv numbers, chainage markers, the picking of calibration points, the
// .csv text and the .csv names of one call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "outputs/long_profiles.h"
#include "platform/os.h"

namespace {

// A polyline with its chainages and a valueMax of 10 + chainage / 10 at each vertex.
ProfileVertices polyline(std::vector<std::pair<double, double>> pts) {
  ProfileVertices v;
  v.resize(static_cast<int>(pts.size()));
  for (std::size_t i = 0; i < pts.size(); ++i) {
    v.x[i] = pts[i].first;
    v.y[i] = pts[i].second;
  }
  profileChainages(v);
  for (int i = 0; i < v.count; ++i) v.valueMax[i] = 10.0f + v.chainage[i] / 10.0f;
  return v;
}

CalibrationPoint at(double x, double y, double observed = 0.0, std::string label = "P") {
  CalibrationPoint p;
  p.x = x;
  p.y = y;
  p.observed = observed;
  p.label = std::move(label);
  return p;
}

TEST(CsvNumbers, NoValueAndNotANumberAreEmpty) {
  struct Row {
    float x;
    std::string dec3;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Row& r : std::vector<Row>{{-99999.0f, ""},
                                       {-99998.0f, ""},
                                       {nan, ""},
                                       {-99997.5f, "-99997.500"},
                                       {2.5f, "2.500"},
                                       {0.0f, "0.000"},
                                       {-0.25f, "-0.250"}}) {
    EXPECT_EQ(csvRealDecOrBlank(r.x, 3), r.dec3) << r.x;
    EXPECT_EQ(csvRealOrBlank(r.x), r.dec3.empty() ? std::string() : AREAL(r.x)) << r.x;
  }
}

// A value too wide for its fixed field is written whole, as the shortest text that reads back as it.
TEST(CsvNumbers, WideValuesAreWrittenWholeNeverAsAsterisks) {
  for (float x : {1e16f, 2.5e20f, 3.4e38f, 1.2345679e19f}) {  // (-99998 and below is no value)
    for (const std::string& text : {csvRealDecOrBlank(x, 3), csvRealOrBlank(x)}) {
      EXPECT_EQ(text.find('*'), std::string::npos) << text;
      double back = 0.0;
      ASSERT_TRUE(readFieldReal(text, back)) << text;
      EXPECT_EQ(static_cast<float>(back), x) << text;
    }
  }
  EXPECT_EQ(csvRealDecOrBlank(2e9f, 3), "2000000000.000");  // what still fits keeps its form
  EXPECT_EQ(csvRealOrBlank(2e9f), AREAL(2e9f));

  // Observed values of 1e8 and more, model values and differences beyond F12.3 and F10.2.
  ProfileVertices v = polyline({{0.0, 0.0}, {100.0, 0.0}});
  for (int i = 0; i < 2; ++i) {
    v.bed2d[i] = v.leftBank1d[i] = v.bed1d[i] = v.rightBank1d[i] = v.invert[i] = v.obvert[i] = -99999.0f;
    v.value1d[i] = -99999.0f;
    v.value2d[i] = v.valueMax[i] = 2e9f;
  }
  std::vector<CalibrationPoint> pts = {at(50.0, 3.0, 1e8f, "Big"), at(60.0, -2.0, 3e9f, "Bigger")};
  const std::string text = profileCsvText("x_h", v, profilePicks(v, pts, 10.0f), pts,
                                         [](float x) { return csvRealDecOrBlank(x, 3); });
  EXPECT_EQ(text.find('*'), std::string::npos) << text;
  EXPECT_NE(text.find(",        50.0,1e+08,\"Big" + std::string(37, ' ') + "\",2e+09,1.9e+09,       3.0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(",        60.0,3e+09,\"Bigger" + std::string(34, ' ') + "\",2e+09,-1e+09,       2.0\n"),
            std::string::npos)
      << text;
}

// Observed values beyond single precision keep their digits in "Value CP", and the difference from the
// model value is the difference of the two numbers as written (the model 2.012, not its binary tail).
TEST(ProfileCsv, ObservedValuesAtFullPrecision) {
  ProfileVertices v = polyline({{0.0, 0.0}, {100.0, 0.0}});
  for (int i = 0; i < 2; ++i) {
    v.bed2d[i] = v.leftBank1d[i] = v.bed1d[i] = v.rightBank1d[i] = v.invert[i] = v.obvert[i] = -99999.0f;
    v.value1d[i] = -99999.0f;
    v.value2d[i] = v.valueMax[i] = 2.012f;
  }
  std::vector<CalibrationPoint> pts = {at(50.0, 3.0, 16777217.0, "A"), at(60.0, -2.0, 123456789.123, "B"),
                                       at(70.0, 1.0, 1.5, "C")};
  const std::string text = profileCsvText("x_h", v, profilePicks(v, pts, 10.0f), pts,
                                         [](float x) { return csvRealDecOrBlank(x, 3); });
  const std::string pad(39, ' ');
  for (const std::string& row : {",        50.0,16777217.000,\"A" + pad + "\",       2.012,-16777214.988,       3.0\n",
                                 ",        60.0,123456789.123,\"B" + pad + "\",       2.012,-123456787.111,       2.0\n",
                                 ",        70.0,       1.500,\"C" + pad + "\",       2.012,      0.51,       1.0\n"})
    EXPECT_NE(text.find(row), std::string::npos) << row << text;
  EXPECT_EQ(calibrationDifference(2.012f, 16777217.0), 2.012 - 16777217.0);
  // A sampled value without a value gives the marker, not a number made of it.
  EXPECT_EQ(calibrationDifference(-99999.0f, 0.5), -99999.0);
  EXPECT_EQ(calibrationDifference(-99998.0f, 4.0), -99999.0);
  EXPECT_EQ(calibrationDifference(std::numeric_limits<float>::quiet_NaN(), 4.0), -99999.0);
  EXPECT_EQ(calibrationDifference(-99997.5f, 0.5), -99998.0);
}

TEST(ProfileMarkers, StandAtWholeMultiplesBelowTheLength) {
  struct Row {
    double length;
    float md;
    std::vector<float> at;
  };
  for (const Row& r : std::vector<Row>{{250.0, 100.0f, {0.0f, 100.0f, 200.0f}},
                                       {300.0, 100.0f, {0.0f, 100.0f, 200.0f}},
                                       {50.0, 100.0f, {0.0f}},
                                       {0.0, 100.0f, {}},
                                       {250.0, 0.0f, {}},
                                       {250.0, -5.0f, {}},
                                       {250.0, std::numeric_limits<float>::quiet_NaN(), {}}}) {
    const ProfileVertices v = polyline({{1000.0, 2000.0}, {1000.0 + r.length, 2000.0}});
    const std::vector<ProfileMarker> m = profileMarkers(v, r.md);
    ASSERT_EQ(m.size(), r.at.size()) << r.length << " " << r.md;
    for (std::size_t k = 0; k < m.size(); ++k) {
      EXPECT_FLOAT_EQ(m[k].chainage, r.at[k]);
      EXPECT_NEAR((m[k].x1 + m[k].x2) / 2.0, 1000.0 + r.at[k], 1e-4);  // t is single precision
      EXPECT_NEAR(std::hypot(m[k].x2 - m[k].x1, m[k].y2 - m[k].y1), r.md / 20.0, 1e-6);
    }
  }
}

TEST(ProfileMarkers, CountedAsWrittenAndStepOnlyWhereTheyMoveTheChainage) {
  for (const auto& [length, md] : std::vector<std::pair<double, float>>{
           {250.0, 100.0f}, {300.0, 100.0f}, {0.0, 100.0f}, {250.0, 0.0f}, {62.0, 0.5f}, {1e6, 1.0f}}) {
    const ProfileVertices v = polyline({{0.0, 0.0}, {length * 0.6, 0.0}, {length * 0.6, length * 0.4}});
    const long long written = static_cast<long long>(profileMarkers(v, md).size());
    EXPECT_EQ(profileMarkerCount(v, md, kProfileMaxMarkers + 1), std::min(written, kProfileMaxMarkers + 1))
        << length << " " << md;
    EXPECT_EQ(profileMarkerCount(v, md, 3), std::min(written, 3LL)) << length << " " << md;
  }
  struct Row {
    float length, md;
    bool moves;
  };
  for (const Row& r : std::vector<Row>{
           {62.0f, 1e-30f, false},
           {62.0f, 100.0f, true},
           {5e9f, 100.0f, false},        // a unit in the last place of 5e9 is 512
           {5e8f, 100.0f, true},         // ... of 5e8, 32
           {16777216.0f, 1.0f, false},   // exactly half a unit: a tie is lost too
           {16777216.0f, 1.0001f, true},
           {0.0f, 1e-30f, true},         // nothing to step along
           {62.0f, 0.0f, true},          // no marker at all
           {std::numeric_limits<float>::quiet_NaN(), 1.0f, true},
       }) {
    EXPECT_EQ(markerDistanceMovesChainage(r.length, r.md), r.moves) << r.length << " " << r.md;
  }
}

TEST(ProfileMarkers, LieSquareToTheSegmentWithTheFirstPointNeverEast) {
  struct Row {
    double dx, dy;
    double x1, y1, x2, y2;  // relative to the first vertex, markerDistance 100 (half length 2.5)
  };
  for (const Row& r : std::vector<Row>{{0.0, 50.0, -2.5, 0.0, 2.5, 0.0},     // north: west to east
                                       {0.0, -50.0, -2.5, 0.0, 2.5, 0.0},    // south: west to east
                                       {50.0, 0.0, 0.0, 2.5, 0.0, -2.5},     // east: north to south
                                       {-50.0, 0.0, 0.0, -2.5, 0.0, 2.5}}) {  // west: south to north
    const ProfileVertices v = polyline({{0.0, 0.0}, {r.dx, r.dy}});
    const std::vector<ProfileMarker> m = profileMarkers(v, 100.0f);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NEAR(m[0].x1, r.x1, 1e-6);
    EXPECT_NEAR(m[0].y1, r.y1, 1e-6);
    EXPECT_NEAR(m[0].x2, r.x2, 1e-6);
    EXPECT_NEAR(m[0].y2, r.y2, 1e-6);
  }
}

TEST(ProfileMarkers, CarryOnAcrossVerticesAndZeroLengthSegments) {
  // 60 east, a repeated vertex, then 60 north: markers at 0, 25, 50 on the first leg, 75, 100 on the last.
  const ProfileVertices v = polyline({{0.0, 0.0}, {60.0, 0.0}, {60.0, 0.0}, {60.0, 60.0}});
  const std::vector<ProfileMarker> m = profileMarkers(v, 25.0f);
  ASSERT_EQ(m.size(), 5u);
  EXPECT_FLOAT_EQ(m[3].chainage, 75.0f);
  EXPECT_NEAR((m[3].y1 + m[3].y2) / 2.0, 15.0, 1e-6);
  EXPECT_NEAR((m[3].x1 + m[3].x2) / 2.0, 60.0, 1e-6);
  for (const ProfileMarker& k : m) EXPECT_TRUE(std::isfinite(k.x1) && std::isfinite(k.y1));
}

TEST(ProfilePicks, TakeThePointsNearThePolylineAtTheirNearestPoint) {
  // An L: 100 east, then 100 north; search distance 100.
  const ProfileVertices v = polyline({{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}});
  struct Row {
    double x, y;
    bool picked;
    float chainage, offset;
  };
  for (const Row& r : std::vector<Row>{
           {50.0, 30.0, true, 50.0f, 30.0f},           // beside the middle of a segment
           {50.0, -150.0, false, 0.0f, 0.0f},          // too far
           {50.0, -100.0, false, 0.0f, 0.0f},          // exactly at the search distance
           {130.0, -40.0, true, 100.0f, 50.0f},        // outside the bend: nearest is the corner
           {100.0, 130.0, false, 0.0f, 0.0f},          // beyond the end
           {-30.0, 0.0, false, 0.0f, 0.0f},            // before the start
           {100.0, 100.0, true, 200.0f, 0.0f},         // on the last vertex
           {110.0, 100.0, true, 200.0f, 10.0f},        // beside the last vertex, its foot on the end
           {100.0, 100.5, false, 0.0f, 0.0f},          // just beyond the end
           {0.0, 0.0, true, 0.0f, 0.0f},               // on the first vertex
           {0.0, 10.0, true, 0.0f, 10.0f},             // beside the first vertex
           {70.0, 20.0, true, 70.0f, 20.0f},           // inside the bend: nearer the first leg
           {80.0, 20.0, true, 80.0f, 20.0f},           // equally near both legs: the first wins
       }) {
    const std::vector<ProfilePick> p = profilePicks(v, {at(r.x, r.y)}, 100.0f);
    ASSERT_EQ(p.size(), r.picked ? 1u : 0u) << r.x << "," << r.y;
    if (!r.picked) continue;
    EXPECT_NEAR(p[0].chainage, r.chainage, 1e-3) << r.x << "," << r.y;
    EXPECT_NEAR(p[0].offset, r.offset, 1e-3) << r.x << "," << r.y;
    EXPECT_TRUE(p[0].hasModel);
    EXPECT_NEAR(p[0].model, 10.0f + r.chainage / 10.0f, 1e-4);
  }
}

// Beyond either end the foot falls outside every segment; the outside-a-bend rule needs a segment on the
// far side of the vertex, which an end does not have.
TEST(ProfilePicks, NothingBeyondTheEnds) {
  struct Row {
    std::vector<std::pair<double, double>> line;
    double x, y;
    bool picked;
    float chainage, offset;
  };
  const std::vector<std::pair<double, double>> straight = {{0.0, 0.0}, {10.0, 0.0}, {20.0, 0.0}};
  const std::vector<std::pair<double, double>> ell = {{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}};
  for (const Row& r : std::vector<Row>{
           {straight, 25.0, 0.0, false, 0.0f, 0.0f},    // 5 past the last vertex
           {straight, -4.0, 0.0, false, 0.0f, 0.0f},    // 4 before the first
           {straight, 24.0, 3.0, false, 0.0f, 0.0f},
           {straight, -1.0, -2.0, false, 0.0f, 0.0f},
           {straight, 20.0, 0.0, true, 20.0f, 0.0f},
           {straight, 10.0, 5.0, true, 10.0f, 5.0f},
           // Before the start of both legs of the L: beside neither leg and not outside the bend.
           {ell, -30.0, -30.0, false, 0.0f, 0.0f},
           {ell, 150.0, 130.0, false, 0.0f, 0.0f},      // beyond the end of both legs
           {ell, 130.0, -40.0, true, 100.0f, 50.0f},    // outside the bend
           // A repeated vertex at the bend is passed over.
           {{{0.0, 0.0}, {100.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}}, 130.0, -40.0, true, 100.0f, 50.0f},
           {{{0.0, 0.0}, {100.0, 0.0}, {100.0, 0.0}}, 130.0, 0.0, false, 0.0f, 0.0f},
           // A bend turning back: the point beyond the first leg and before the second lies at the bend.
           {{{0.0, 0.0}, {100.0, 0.0}, {0.0, 10.0}}, 150.0, 5.0, true, 100.0f, 50.249378f},
       }) {
    const ProfileVertices v = polyline(r.line);
    const std::vector<ProfilePick> p = profilePicks(v, {at(r.x, r.y)}, 200.0f);
    ASSERT_EQ(p.size(), r.picked ? 1u : 0u) << r.x << "," << r.y;
    if (!r.picked) continue;
    EXPECT_NEAR(p[0].chainage, r.chainage, 1e-3) << r.x << "," << r.y;
    EXPECT_NEAR(p[0].offset, r.offset, 1e-3) << r.x << "," << r.y;
  }
}

TEST(ProfilePicks, KeepTableOrderAndSkipZeroLengthSegments) {
  const ProfileVertices v = polyline({{0.0, 0.0}, {0.0, 0.0}, {100.0, 0.0}});
  const std::vector<ProfilePick> p =
      profilePicks(v, {at(500.0, 0.0), at(80.0, 5.0), at(0.0, -10.0), at(20.0, 1.0), at(-5.0, 0.0)}, 50.0f);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].cpIndex, 1);
  EXPECT_EQ(p[1].cpIndex, 2);
  EXPECT_EQ(p[2].cpIndex, 3);
  for (const ProfilePick& k : p) EXPECT_TRUE(std::isfinite(k.chainage) && std::isfinite(k.model));
  EXPECT_NEAR(p[1].offset, 10.0f, 1e-4);
}

// Straight segments of 4 km and 40 km at map-grid coordinates (x near 300 000, y near 6 200 000), in several
// directions: points on them (as a GIS places them, to the nearest double) and 0.5 off them on either side,
// with a search distance of 1. Worked in single precision, d1² − a² left offsets of 0.5 at 0.0 or 0.7.
TEST(ProfilePicks, ExactOnLongSegmentsAtMapGridCoordinates) {
  struct Row {
    double x0, y0, dx, dy;
  };
  for (const Row& r : std::vector<Row>{{300100.0, 6200100.0, 3200.0, 2400.0},
                                       {312345.67, 6198765.43, -2873.21, 2782.53},
                                       {298765.4, 6201234.5, 4000.0, 0.0},
                                       {305000.0, 6190000.0, 0.35, -3999.99},
                                       {301234.56, 6187654.32, 28284.27, 28284.27}}) {
    const double length = std::hypot(r.dx, r.dy);
    const double ux = r.dx / length, uy = r.dy / length;
    const ProfileVertices v = polyline({{r.x0, r.y0}, {r.x0 + r.dx, r.y0 + r.dy}});
    std::vector<CalibrationPoint> pts;
    std::vector<double> along, aside;
    for (double t : {0.0, 0.0137, 0.25, 0.5, 0.7183, 0.999, 1.0})
      for (double o : {0.0, 0.5, -0.5}) {
        if (o != 0.0 && (t == 0.0 || t == 1.0)) continue;  // beside an end the foot falls on it only by rounding
        pts.push_back(at(r.x0 + t * r.dx - o * uy, r.y0 + t * r.dy + o * ux));
        along.push_back(t * length);
        aside.push_back(std::fabs(o));
      }
    const std::vector<ProfilePick> p = profilePicks(v, pts, 1.0f);
    ASSERT_EQ(p.size(), pts.size()) << r.x0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const std::string where = std::to_string(r.x0) + " point " + std::to_string(k);
      EXPECT_EQ(p[k].cpIndex, static_cast<int>(k)) << where;
      EXPECT_NEAR(p[k].offset, aside[k], 1e-4) << where;
      EXPECT_NEAR(p[k].chainage, along[k], 0.005) << where;
      EXPECT_NEAR(p[k].model, 10.0 + along[k] / 10.0, 1e-3) << where;
    }
  }
}

namespace {

// A winding polyline of 150 segments of 400 to 1000 at map-grid coordinates (about 100 km), and its
// chainages summed in double precision.
ProfileVertices windingPolyline(std::vector<double>& along) {
  std::mt19937 rng(25);
  std::uniform_real_distribution<double> step(400.0, 1000.0), turn(-0.6, 0.6);
  std::vector<std::pair<double, double>> pts = {{301234.567, 6198765.432}};
  along = {0.0};
  double heading = 0.3;
  for (int k = 0; k < 150; ++k) {
    heading += turn(rng);
    const double d = step(rng);
    // Vertices as a layer holds them, to the millimetre.
    const double x = std::round((pts.back().first + d * std::cos(heading)) * 1000.0) / 1000.0;
    const double y = std::round((pts.back().second + d * std::sin(heading)) * 1000.0) / 1000.0;
    along.push_back(along.back() + std::hypot(x - pts.back().first, y - pts.back().second));
    pts.push_back({x, y});
  }
  return polyline(pts);
}

}  // namespace

// Chainages, markers and picks far along a long polyline: a single-precision sum of the segment lengths
// drifts by centimetres, and markers placed from single-precision chainages move off their place.
TEST(ProfileChainages, StayExactFarAlongALongPolyline) {
  std::vector<double> along;
  const ProfileVertices v = windingPolyline(along);
  for (int i = 0; i < v.count; ++i) EXPECT_NEAR(v.chainage[i], along[i], 0.005) << i;  // half a unit in the last place

  const std::vector<ProfileMarker> markers = profileMarkers(v, 1000.0f);
  ASSERT_EQ(markers.size(), static_cast<std::size_t>(std::ceil(along.back() / 1000.0)));
  std::size_t seg = 1;
  for (const ProfileMarker& m : markers) {
    while (seg + 1 < along.size() && along[seg] <= m.chainage) ++seg;
    const double t = (m.chainage - along[seg - 1]) / (along[seg] - along[seg - 1]);
    const double px = v.x[seg - 1] + t * (v.x[seg] - v.x[seg - 1]);
    const double py = v.y[seg - 1] + t * (v.y[seg] - v.y[seg - 1]);
    EXPECT_NEAR((m.x1 + m.x2) / 2.0, px, 1e-4) << m.chainage;
    EXPECT_NEAR((m.y1 + m.y2) / 2.0, py, 1e-4) << m.chainage;
  }

  // Beside the middle of late segments, 0.5 off on either side.
  std::vector<CalibrationPoint> pts;
  std::vector<double> want;
  for (int j : {100, 120, 140, 150}) {
    const double dx = v.x[j] - v.x[j - 1], dy = v.y[j] - v.y[j - 1], len = std::hypot(dx, dy);
    const double side = j % 2 == 0 ? 0.5 : -0.5;
    pts.push_back(at(v.x[j - 1] + 0.5 * dx - side * dy / len, v.y[j - 1] + 0.5 * dy + side * dx / len));
    want.push_back(along[j - 1] + 0.5 * len);
  }
  const std::vector<ProfilePick> p = profilePicks(v, pts, 1.0f);
  ASSERT_EQ(p.size(), pts.size());
  for (std::size_t k = 0; k < p.size(); ++k) {
    EXPECT_NEAR(p[k].chainage, want[k], 0.01) << k;
    EXPECT_NEAR(p[k].offset, 0.5, 1e-4) << k;
  }
}

TEST(ProfilePicks, HaveNoModelValueNextToASampleWithoutOne) {
  ProfileVertices v = polyline({{0.0, 0.0}, {100.0, 0.0}, {200.0, 0.0}});
  v.valueMax[2] = -99999.0f;
  const std::vector<ProfilePick> p = profilePicks(v, {at(50.0, 5.0), at(150.0, 5.0)}, 20.0f);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_TRUE(p[0].hasModel);
  EXPECT_FALSE(p[1].hasModel);
}

std::string dec3(float x) { return csvRealDecOrBlank(x, 3); }

TEST(ProfileCsv, HeaderAndRowsOfBothBlocks) {
  ProfileVertices v = polyline({{0.0, 0.0}, {100.0, 0.0}});
  for (int i = 0; i < 2; ++i) {
    v.bed2d[i] = 1.5f;
    v.leftBank1d[i] = v.bed1d[i] = v.rightBank1d[i] = -99999.0f;
    v.invert[i] = v.obvert[i] = -99999.0f;
    v.value2d[i] = v.valueMax[i];
    v.value1d[i] = -99999.0f;
  }
  std::vector<CalibrationPoint> pts = {at(50.0, 3.0, 14.5f, "Gauge \"A\""), at(90.0, -4.0, 20.0f, "B"),
                                       at(20.0, 1.0, 12.0f, "C")};
  const std::vector<ProfilePick> picks = profilePicks(v, pts, 10.0f);
  ASSERT_EQ(picks.size(), 3u);
  const std::string text = profileCsvText("x_h", v, picks, pts, dec3);
  const std::string label40 = std::string("Gauge \"\"A\"\"") + std::string(31, ' ');
  const std::string want =
      "\"Distance\",\"2D Bed\",\"1D LB\",\"1D Bed\",\"1D RB\",\"Invert\",\"Obvert\" ,\"2D_x_h\",\"1D_x_h\","
      "\"Max_x_h\",,\"Distance CP\",\"Value CP\",\"Label CP\",\"x_h\",\"Difference\",\"Distance From LP\"\n"
      "         0.0,1.500,,,,,,10.000,,10.000,,        50.0,      14.500,\"" + label40 +
      "\",      15.000,      0.50,       3.0\n"
      "       100.0,1.500,,,,,,20.000,,20.000,,        90.0,      20.000,\"B" + std::string(39, ' ') +
      "\",      19.000,     -1.00,       4.0\n"
      ",,,,,,,,,,,        20.0,      12.000,\"C" + std::string(39, ' ') + "\",      12.000,      0.00,       1.0\n";
  EXPECT_EQ(text, want);
}

// A quote in the result's name is doubled in every header cell that holds the name, as in a label.
TEST(ProfileCsv, AQuoteInTheResultNameIsDoubledInTheHeader) {
  EXPECT_EQ(profileCsvHeader(" dq\"name_h "),
            "\"Distance\",\"2D Bed\",\"1D LB\",\"1D Bed\",\"1D RB\",\"Invert\",\"Obvert\" ,\"2D_dq\"\"name_h\","
            "\"1D_dq\"\"name_h\",\"Max_dq\"\"name_h\",,\"Distance CP\",\"Value CP\",\"Label CP\",\"dq\"\"name_h\","
            "\"Difference\",\"Distance From LP\"");
}

TEST(ProfileCsv, RowsWithoutPicksEndAfterTheVertexBlockAndMissingModelsStayEmpty) {
  ProfileVertices v = polyline({{0.0, 0.0}, {10.0, 0.0}});
  for (int i = 0; i < 2; ++i) {
    v.bed2d[i] = v.leftBank1d[i] = v.bed1d[i] = v.rightBank1d[i] = v.invert[i] = v.obvert[i] = -99999.0f;
    v.value2d[i] = v.value1d[i] = v.valueMax[i] = -99999.0f;
  }
  const std::string none = profileCsvText("r", v, {}, {}, dec3);
  EXPECT_NE(none.find("\n         0.0,,,,,,,,,,,\n        10.0,,,,,,,,,,,\n"), std::string::npos) << none;

  std::vector<CalibrationPoint> pts = {at(5.0, 1.0, 3.0f, "Q")};
  const std::string text = profileCsvText("r", v, profilePicks(v, pts, 5.0f), pts, dec3);
  EXPECT_NE(text.find(",,         5.0,       3.000,\"Q" + std::string(39, ' ') + "\",,,       1.0\n"),
            std::string::npos)
      << text;
}

TEST(ProfileFileNames, SafeAndNeverGivenTwice) {
  ProfileFileNames names;
  EXPECT_EQ(names.claim("lp_x_h_Max", "Main"), "lp_x_h_Max_Main.csv");
  EXPECT_EQ(names.claim("lp_x_h_Max", "Main"), "lp_x_h_Max_Main_2.csv");
  EXPECT_EQ(names.claim("lp_x_h_Max", "MAIN"), "lp_x_h_Max_MAIN_3.csv");
  EXPECT_EQ(names.claim("lp_x_h_Max", "Main_2"), "lp_x_h_Max_Main_2_2.csv");
  const std::string unsafe = names.claim("lp_x_h_Max", "..\\..\\etc/passwd");
  EXPECT_EQ(unsafe.rfind("lp_x_h_Max_", 0), 0u) << unsafe;
  EXPECT_EQ(unsafe.find_first_of("/\\"), std::string::npos) << unsafe;
  EXPECT_EQ(unsafe.find(".."), std::string::npos) << unsafe;
}

// The names as every given name is compared with each candidate in turn (ignoring case): what the set
// and the per-base search must give, name for name.
std::vector<std::string> namesComparedOneByOne(const std::vector<std::pair<std::string, std::string>>& claims) {
  std::vector<std::string> given, out;
  for (const auto& [stem, name] : claims) {
    const std::string base = stem + "_" + safeNamePart(name, osNameCodePage());
    std::string candidate = base;
    auto taken = [&](const std::string& c) {
      for (const std::string& g : given)
        if (UPPERCASE(g) == UPPERCASE(c)) return true;
      return false;
    };
    for (int n = 2; taken(candidate); ++n) candidate = base + "_" + AINTEGER(n);
    given.push_back(candidate);
    out.push_back(candidate + ".csv");
  }
  return out;
}

std::vector<std::string> namesClaimed(const std::vector<std::pair<std::string, std::string>>& claims,
                                      std::size_t* lookups = nullptr) {
  ProfileFileNames names;
  std::vector<std::string> out;
  for (const auto& [stem, name] : claims) out.push_back(names.claim(stem, name));
  if (lookups) *lookups = names.lookups();
  return out;
}

TEST(ProfileFileNames, TheSameNamesAsComparingOneByOne) {
  const std::vector<std::string> pool = {"Main", "MAIN", "main", "Main_2", "Main_3", "MAIN_2_2", "Main_2_2",
                                         "Spur", "Spur_2", "spur_3", "a/b", "a_b", "", " Main "};
  std::mt19937 rng(20);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<std::pair<std::string, std::string>> claims;
    for (int k = 0; k < 60; ++k)
      claims.push_back({trial % 2 == 0 || rng() % 2 == 0 ? "lp_x_h" : "LP_x_H", pool[rng() % pool.size()]});
    EXPECT_EQ(namesClaimed(claims), namesComparedOneByOne(claims)) << trial;
  }
  // Suffixed names given before the plain one, in both cases.
  std::vector<std::pair<std::string, std::string>> claims;
  for (int k = 2; k <= 40; ++k) claims.push_back({"lp", "Main_" + std::to_string(k)});
  for (int k = 0; k < 80; ++k) claims.push_back({"lp", k % 3 == 0 ? "MAIN" : "Main"});
  EXPECT_EQ(namesClaimed(claims), namesComparedOneByOne(claims));
}

// Many polylines of one name: the set lookups grow with the number of names, not with its square or cube
// (comparing each candidate with every name given took about n^3 / 6 comparisons).
TEST(ProfileFileNames, LookupsGrowLinearly) {
  for (bool suffixedFirst : {false, true}) {
    std::size_t previous = 0;
    for (int n : {1000, 2000, 4000}) {
      std::vector<std::pair<std::string, std::string>> claims;
      // Names that take the suffixes "Main" will need, given before it, make the search skip them once.
      if (suffixedFirst)
        for (int k = 2; k <= n / 2; ++k) claims.push_back({"lp", "Main_" + std::to_string(k)});
      for (int k = 0; k < n; ++k) claims.push_back({"lp", k % 3 == 0 ? "MAIN" : "Main"});
      std::size_t lookups = 0;
      const std::vector<std::string> got = namesClaimed(claims, &lookups);
      EXPECT_LE(lookups, 3u * claims.size()) << n;
      if (previous > 0) {
        EXPECT_LE(lookups, 2u * previous + 4) << n;
      }
      previous = lookups;
      EXPECT_EQ(got.back(), (n % 3 == 1 ? "lp_MAIN_" : "lp_Main_") + std::to_string(suffixedFirst ? n + n / 2 - 1 : n) +
                                ".csv");
    }
  }
}

TEST(CalibrationRecords, ObservedValueThenLabel) {
  using Read = CalibrationRecordRead;
  struct Row {
    std::string record;
    Read read;
    double observed;
    std::string label;  // or, for a first value that is not a number, that value
  };
  // The observed value as the layer holds it, in double precision.
  for (const Row& r : std::vector<Row>{
           {"5.7,\"P1 west\",1.25", Read::Read, 5.7, "P1 west"},
           {"        5.700000000000000,\"P1\",      1.25", Read::Read, 5.7, "P1"},
           {"-2.5e1,Label", Read::Read, -25.0, "Label"},
           {"3.5,,x", Read::Read, 3.5, ""},
           {"3.5,\"" + std::string(50, 'L') + "\"", Read::Read, 3.5, std::string(40, 'L')},
           {"123456789.123,\"G\"", Read::Read, 123456789.123, "G"},
           {"16777217,\"H\"", Read::Read, 16777217.0, "H"},
           // A doubled quote inside a label is one quote; a label cut to 40 bytes keeps its letters whole.
           {"2,\"say \"\"hi\"\"\"", Read::Read, 2.0, "say \"hi\""},
           {"3.5,\"" + std::string(39, 'L') + "\xC3\xBC\xC3\xBC-tail\"", Read::Read, 3.5, std::string(39, 'L')},
           // The first value is no observation: text, or empty (a NULL of a .dbf reads so).
           {"\"abc\",\"x\"", Read::ObservedNotANumber, 0.0, "abc"},
           {"n/a,\"Q2\"", Read::ObservedNotANumber, 0.0, "n/a"},
           {",\"x\"", Read::ObservedEmpty, 0.0, ""},
           {"   ,\"x\"", Read::ObservedEmpty, 0.0, ""},
           // A quote never closed, in the label or in a later value; no label; no value at all.
           {"3.0,\"C", Read::Unreadable, 0.0, ""},
           {"3.0,\"C\",\"D", Read::Unreadable, 0.0, ""},
           {"3.5", Read::Unreadable, 0.0, ""},
           {"", Read::Unreadable, 0.0, ""},
       }) {
    double observed = -1.0;
    std::string label = "unchanged", first;
    const Read read = readCalibrationRecordAs(r.record, observed, label, &first);
    EXPECT_EQ(read, r.read) << r.record;
    EXPECT_EQ(readCalibrationRecord(r.record, observed, label), r.read == Read::Read) << r.record;
    if (r.read == Read::ObservedNotANumber) {
      EXPECT_EQ(first, r.label) << r.record;
    }
    if (r.read != Read::Read) continue;
    EXPECT_EQ(observed, r.observed) << r.record;
    EXPECT_EQ(label, r.label) << r.record;
  }
}

// A first column that is no observation labels the point, whatever it holds.
TEST(CalibrationRecords, LabelOfAFirstColumnWithoutObservation) {
  for (const auto& [record, label] : std::vector<std::pair<std::string, std::string>>{
           {"\"Q1\",5.7", "Q1"}, {"12,5.7", "12"}, {",5.7", ""}, {"\"\",5.7", ""}, {"", ""},
           {"\"" + std::string(50, 'L') + "\",1", std::string(40, 'L')}}) {
    std::string got = "unchanged";
    EXPECT_TRUE(readCalibrationLabel(record, got)) << record;
    EXPECT_EQ(got, label) << record;
  }
  std::string got;
  EXPECT_FALSE(readCalibrationLabel("\"Q1,5.7", got));
}

TEST(CalibrationRecords, PolylineNameIsTheFirstValue) {
  std::string name;
  EXPECT_TRUE(readRecordName("\"Main Channel\",5", name, 100));
  EXPECT_EQ(name, "Main Channel");
  EXPECT_TRUE(readRecordName("Reach-2 7", name, 100));
  EXPECT_EQ(name, "Reach-2");
  EXPECT_TRUE(readRecordName("\"" + std::string(120, 'n') + "\"", name, 100));
  EXPECT_EQ(name, std::string(100, 'n'));
  EXPECT_FALSE(readRecordName("   ", name, 100));
  EXPECT_FALSE(readRecordName(",x", name, 100));
  EXPECT_FALSE(readRecordName("\"Spur", name, 100));
  // Cut at 100 bytes on the last whole letter: of UTF-8, or of the layer's single-byte code page.
  EXPECT_TRUE(readRecordName(std::string(99, 'L') + "\xC3\xA9", name, 100));
  EXPECT_EQ(name, std::string(99, 'L'));
  EXPECT_TRUE(readRecordName(std::string(99, 'L') + "\xC3\xA9", name, 100, 1252));
  EXPECT_EQ(name, std::string(99, 'L') + "\xC3");
}

}  // namespace
