// Layers of every shape type written through the module and read back by GDAL's ogrinfo: feature
// counts, field names and types, coordinates and values must be what was written.
#include "gis_fixture.h"

#include <cstdio>

namespace {

// Standard error is merged into the output, so the "ERROR" checks in the tests also catch GDAL's
// complaints. The quotes keep paths with spaces intact.
std::string runOgrinfo(const std::string& file) { return commandOutput("ogrinfo -ro -al \"" + file + "\""); }

class GdalRoundTrip : public GisTest {
 protected:
  void SetUp() override {
    GisTest::SetUp();
    // Skips before the ogrinfo probe, so Windows builds never need GDAL.
    if (kWindowsBuild) GTEST_SKIP() << "GDAL reads the Windows outputs in the end-to-end tests";
    // The command becomes ogrinfo -ro -al "--version". ogrinfo still prints its version, which
    // proves the tool is on the path before any layer is read.
    ASSERT_NE(runOgrinfo("--version").find("GDAL"), std::string::npos)
        << "ogrinfo (Debian package gdal-bin) is needed: scripts/setup-debian.sh installs it";
  }
  // Writes one object of the kind selected by the member pointer, then its attribute record. nr
  // parts start at the 1-based vertex indices in starts, stored from ir[1] up.
  void feature(int id, bool gisObject::*kind, const std::vector<std::pair<double, double>>& pts,
               const std::string& data, int nr = 1, std::vector<int> starts = {1}) {
    gisInitialiseObject(g().gisO_);
    g().gisO_.*kind = true;
    g().gisO_.nr = nr;
    // Example: with starts {1, 6} and ten vertices, part one is vertices 1–5 and part two is 6–10.
    for (int k = 0; k < nr; ++k) g().gisO_.ir[k + 1] = starts[static_cast<std::size_t>(k)];
    setVertices(pts);
    g().gisDataLine = data;
    gisWriteObject(id, g().gisO_);
    gisWriteRecord(id, g().gisO_);
  }
  // Writes six features: two points, a line, a two-part line, a square and a square with a hole.
  // Each set named in letters gets the features of its kind.
  void writeLayer(const std::string& name, const std::string& letters) {
    g().gisAttributes.clear();
    g().gisAttributes.add("ID", "Integer");
    g().gisAttributes.add("Water_Level_Max", "Float");
    g().gisAttributes.add("Name", "Char", 20);
    int id = gisOpenLayer(path(name), letters, "O ", false);
    gisWriteHeader(id);
    feature(id, &gisObject::point, {{10, 20}}, "       1,        1.50000,\"first\"");
    feature(id, &gisObject::point, {{-5.25, 3.5}}, "       2,       -2.25000,\"second, comma\"");
    feature(id, &gisObject::pline, {{0, 0}, {1, 1}, {2, 0}}, "       3,        3.00000,\"line\"");
    // The data lines are padded differently on purpose. The checks below expect the same parsed
    // values either way.
    feature(id, &gisObject::plineMultiple, {{0, 0}, {1, 0}, {5, 5}, {6, 5}, {7, 6}}, "       4,  4.0,\"parts\"", 2,
            {1, 3});
    feature(id, &gisObject::region, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, "5, 5.5, \"square\"");
    // The inner ring 2..4 becomes the hole of the polygon.
    feature(id, &gisObject::region,
            {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}},
            "6, 123456.78901, \"holed\"", 2, {1, 6});
    gisCloseLayer(id);
  }
  static void expectHas(const std::string& out, const std::string& text) {
    EXPECT_NE(out.find(text), std::string::npos) << "missing: " << text << "\n" << out;
  }
};

TEST_F(GdalRoundTrip, ShapefileSetsOfEveryShapeType) {
  g().gisPrjText =
      "PROJCS[\"GDA94 / MGA zone 56\",GEOGCS[\"GDA94\",DATUM[\"D_GDA_1994\",SPHEROID[\"GRS_1980\",6378137,"
      "298.257222101]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]],PROJECTION["
      "\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",153],"
      "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\","
      "10000000],UNIT[\"Meter\",1]]";
  // The letters P, L and R split the layer into rt_P, rt_L and rt_R shapefiles.
  writeLayer("rt.shp", "PLR");

  std::string p = runOgrinfo(path("rt_P.shp"));
  expectHas(p, "Geometry: Point");
  expectHas(p, "Feature Count: 2");
  expectHas(p, "ID: Integer (8.0)");
  // GDAL shows the dbf field name cut to 10 characters, "Water_Leve", and the Float column as Real
  // with width 16 and 5 decimals.
  expectHas(p, "Water_Leve: Real (16.5)");
  expectHas(p, "Name: String (20.0)");
  // Checks that the projection text written above reached the layer's .prj.
  expectHas(p, "MGA zone 56");
  expectHas(p, "  ID (Integer) = 1\n  Water_Leve (Real) = 1.50000\n  Name (String) = first\n  POINT (10 20)");
  expectHas(p, "  ID (Integer) = 2\n  Water_Leve (Real) = -2.25000\n  Name (String) = second, comma\n  POINT (-5.25 3.5)");
  EXPECT_EQ(p.find("ERROR"), std::string::npos) << p;

  std::string l = runOgrinfo(path("rt_L.shp"));
  expectHas(l, "Geometry: Line String");
  expectHas(l, "Feature Count: 2");
  expectHas(l, "  ID (Integer) = 3\n  Water_Leve (Real) = 3.00000\n  Name (String) = line\n  LINESTRING (0 0,1 1,2 0)");
  expectHas(l, "  Name (String) = parts\n  MULTILINESTRING ((0 0,1 0),(5 5,6 5,7 6))");
  EXPECT_EQ(l.find("ERROR"), std::string::npos) << l;

  std::string r = runOgrinfo(path("rt_R.shp"));
  expectHas(r, "Geometry: Polygon");
  expectHas(r, "Feature Count: 2");
  // The extent covers both regions, so it stays 0..10 because the hole lies inside the square.
  expectHas(r, "Extent: (0.000000, 0.000000) - (10.000000, 10.000000)");
  expectHas(r, "  Name (String) = square\n  POLYGON ((0 0,0 10,10 10,10 0,0 0))");
  expectHas(r, "  Water_Leve (Real) = 123456.78901\n  Name (String) = holed\n"
               "  POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))");
  EXPECT_EQ(r.find("ERROR"), std::string::npos) << r;
}

// A point followed by a "none" object, with no shape, in a layer that has point and line sets.
TEST_F(GdalRoundTrip, NullRecordsAndEmptySetsAreValid) {
  g().gisAttributes.add("ID", "Integer");
  int id = gisOpenLayer(path("n.shp"), "PL", "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g().gisO_);
  g().gisO_.point = true;
  setVertices({{1, 2}});
  g().gisDataLine.assign(1, '1');
  gisWriteObject(id, g().gisO_);
  gisWriteRecord(id, g().gisO_);
  g().gisO_.point = false;
  g().gisO_.none = true;
  g().gisDataLine.assign(1, '2');
  gisWriteObject(id, g().gisO_);
  gisWriteRecord(id, g().gisO_);
  gisCloseLayer(id);

  std::string p = runOgrinfo(path("n_P.shp"));
  expectHas(p, "Feature Count: 2");
  expectHas(p, "  ID (Integer) = 1\n  POINT (1 2)");
  // ogrinfo numbers these features from 0, so feature 1 is the none object. It appears as a record
  // with ID 2.
  expectHas(p, "OGRFeature(n_P):1\n  ID (Integer) = 2\n");
  EXPECT_EQ(p.find("ERROR"), std::string::npos) << p;
  // The none object is also the only record in the line set. The point is not there.
  std::string l = runOgrinfo(path("n_L.shp"));
  expectHas(l, "Feature Count: 1");
  expectHas(l, "  ID (Integer) = 2\n");
  EXPECT_EQ(l.find("ERROR"), std::string::npos) << l;
}

TEST_F(GdalRoundTrip, MapInfoLayerOfEveryObjectKind) {
  g().gisCoordSys = "CoordSys Earth Projection 8, 33, \"m\", 153, 0, 0.9996, 500000, 10000000";
  // Empty letters put all six features in one .mif layer, mixed kinds included.
  writeLayer("rt.mif", "");
  std::string m = runOgrinfo(path("rt.mif"));
  expectHas(m, "Feature Count: 6");
  expectHas(m, "ID: Integer");
  expectHas(m, "Water_Level_Max: Real");
  expectHas(m, "Name: String (20.0)");
  // Unlike the shapefile output, the expected MapInfo value has no trailing zeros: -2.25 rather
  // than -2.25000.
  expectHas(m, "  ID (Integer) = 2\n  Water_Level_Max (Real) = -2.25\n  Name (String) = second, comma\n");
  expectHas(m, "POINT (-5.25 3.5)");
  expectHas(m, "LINESTRING (0 0,1 1,2 0)");
  expectHas(m, "MULTILINESTRING ((0 0,1 0),(5 5,6 5,7 6))");
  expectHas(m, "POLYGON ((0 0,0 10,10 10,10 0,0 0))");
  expectHas(m, "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))");
  expectHas(m, "Water_Level_Max (Real) = 123456.78901");
  EXPECT_EQ(m.find("ERROR"), std::string::npos) << m;
}

}  // namespace
