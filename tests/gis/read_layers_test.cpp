// Reading existing layers through the GIS layer module: headers, objects with their reference values,
// and attribute records, from MapInfo pairs and shapefile sets written by GDAL (so the readers meet files
// this program did not write) and by the module's own writers.
#include <cstdio>
#include <cstdlib>

#include "gis_fixture.h"
#include "gis/mapinfo.h"
#include "gis/shapefile.h"

namespace {

// One object as the read protocol delivers it: one entry of parts per gisReadObject call.
struct ReadBack {
  std::string kind;
  std::string record;
  std::vector<std::vector<std::pair<double, double>>> parts;
  std::vector<int> ringEnds;  // a region's ir[1..nr]
  double xRef = 0.0, yRef = 0.0;
  float angle = 0.0f, length = 0.0f;
};

std::string kindOf(const gisObject& o) {
  if (o.point) return "point";
  if (o.multiPoint) return "multipoint";
  if (o.line) return "line";
  if (o.pline) return "pline";
  if (o.plineMultiple) return "plines";
  if (o.region) return "region";
  if (o.rect) return "rect";
  if (o.roundRect) return "roundrect";
  if (o.text) return "text";
  if (o.arc) return "arc";
  if (o.ellipse) return "ellipse";
  if (o.none) return "none";
  return "?";
}

class ReadLayers : public GisTest {
 protected:
  // Runs ogr2ogr from a CSV with a WKT column; the test needs GDAL, as every GIS test does.
  void ogr(const std::string& format, const std::string& out, const std::string& csvName, const std::string& csv,
           const std::string& extra = "") {
    std::ofstream(path(csvName)) << csv;
    std::string cmd = "ogr2ogr -f \"" + format + "\" \"" + path(out) + "\" \"" + path(csvName) +
                      "\" -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES " + extra +
                      " > /dev/null 2>&1 < /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\nogr2ogr (Debian package gdal-bin) is needed";
  }
  void writeFile(const std::string& name, const std::string& text) { std::ofstream(path(name), std::ios::binary) << text; }

  // Reads every object of a layer by the read protocol.
  std::vector<ReadBack> readLayer(const std::string& name, int maxNodes = 100000) {
    std::vector<ReadBack> out;
    int id = gisOpenLayer(path(name), "", "I ", false);
    gisReadHeader(id);
    std::vector<double> x, y;
    while (!g().gisEoF[id]) {
      if (!gisObjectType(id, g().gisO_)) continue;
      ReadBack r;
      gisObject& o = g().gisO_;
      r.kind = kindOf(o);
      gisReadRecord(id, o, r.record);
      const int calls = (o.multiPoint || o.plineMultiple) ? o.nparts : 1;
      for (int c = 0; c < calls; ++c) {
        int n = -1;
        gisReadObject(id, o, x, y, maxNodes, n, r.xRef, r.yRef, r.angle, r.length, true);
        std::vector<std::pair<double, double>> part;
        for (int i = 1; i <= n; ++i) part.emplace_back(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]);
        r.parts.push_back(part);
      }
      if (o.region)
        for (int k = 1; k <= o.nr; ++k) r.ringEnds.push_back(o.ir[static_cast<std::size_t>(k)]);
      out.push_back(r);
    }
    gisCloseLayer(id);
    return out;
  }
};

using Pts = std::vector<std::pair<double, double>>;

const char* kPointsCsv =
    "WKT,Level,Name,Count,Ratio\n"
    "\"POINT (10.5 20.25)\",1.5,first,3,0.125\n"
    "\"POINT (-5 7)\",2.75,\"second, comma\",12,12345.678\n"
    "\"POINT (100 200)\",-3,,0,\n";

TEST_F(ReadLayers, PointsWrittenByGdalAsMapInfo) {
  ogr("MapInfo File", "pts.mif", "pts.csv", kPointsCsv, "-a_srs EPSG:28356");
  // GDAL's pair: Charset "Neutral", columns without widths, Symbol clauses after every point.
  ASSERT_NE(readText("pts.mif").find("Charset \"Neutral\""), std::string::npos);
  std::vector<ReadBack> objects = readLayer("pts.mif");
  EXPECT_NE(console().find("4 MIF Fields: Name [#/Type]: Level [1/Float]  Name [2/Char(254)]  Count [3/Integer]  "
                           "Ratio [4/Float]  \n"),
            std::string::npos)
      << console();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].kind, "point");
  EXPECT_EQ(objects[0].parts[0], (Pts{{10.5, 20.25}}));
  EXPECT_EQ(objects[0].xRef, 10.5);
  EXPECT_EQ(objects[0].yRef, 20.25);
  EXPECT_EQ(objects[0].record, "1.5,\"first\",3,0.125");
  EXPECT_EQ(objects[1].record, "2.75,\"second, comma\",12,12345.678");
  EXPECT_EQ(objects[2].parts[0], (Pts{{100, 200}}));
  EXPECT_EQ(objects[2].record, "-3,\"\",0,");
}

TEST_F(ReadLayers, PointsWrittenByGdalAsShapefile) {
  ogr("ESRI Shapefile", "pts.shp", "pts.csv", kPointsCsv, "-a_srs EPSG:28356");
  std::vector<ReadBack> objects = readLayer("pts.shp");
  EXPECT_NE(console().find("Shapefile Code: 9994  Length: "), std::string::npos) << console();
  EXPECT_NE(console().find("Shapefile Version: 1000  Type: 1\n"), std::string::npos);
  EXPECT_NE(console().find("DBF file contains 3 records.\n"), std::string::npos);
  EXPECT_NE(console().find("4 DBF Fields (Name [#/Type/Length]): Level [1/N/24]  Name [2/C/80]  Count [3/N/9]  "
                           "Ratio [4/N/24]  \n"),
            std::string::npos)
      << console();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1].parts[0], (Pts{{-5, 7}}));
  EXPECT_EQ(objects[1].xRef, -5);
  // Numbers keep the leading blanks of their right-aligned fields; texts come in double quotes.
  EXPECT_EQ(objects[0].record, "       1.500000000000000,\"first\",        3,       0.125000000000000");
  EXPECT_EQ(objects[2].record, "      -3.000000000000000,\"\",        0,");
  EXPECT_NE(console().find("Closing GIS Layer 1 [" + path("pts.shp") + "]..."), std::string::npos);
}

}  // namespace
