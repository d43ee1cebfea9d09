// Reading existing layers through the GIS layer module: headers, objects with their reference values,
// and attribute records, from MapInfo pairs and shapefile sets written by GDAL (so the readers meet files
// this program did not write) and by the module's own writers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "gis_fixture.h"
#include "foundation/number_read.h"
#include "foundation/run_inputs.h"
#include "geometry/plane.h"
#include "gis/mapinfo.h"
#include "gis/mi_coordsys.h"
#include "gis/shapefile.h"
#include "support/test_platform.h"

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
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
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
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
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

namespace {

const char* kLinesCsv =
    "WKT,Name\n"
    "\"LINESTRING (0 0,10 0,10 10)\",bend\n"
    "\"MULTILINESTRING ((0 0,3 4),(10 10,13 14,20 14))\",two parts\n";
const char* kRegionsCsv =
    "WKT,Name\n"
    "\"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))\",holed\n"
    "\"POLYGON ((20 0,20 3,23 3,20 0))\",triangle\n";

// What both formats must give for the lines: a polyline's reference point lies at half its length, in the
// direction of the segment there; a polyline of parts comes one part per call.
void expectLines(const std::vector<ReadBack>& objects) {
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, "pline");
  EXPECT_EQ(objects[0].record, "\"bend\"");
  EXPECT_EQ(objects[0].parts, (std::vector<Pts>{{{0, 0}, {10, 0}, {10, 10}}}));
  EXPECT_EQ(objects[0].length, 20.0f);
  EXPECT_EQ(objects[0].xRef, 10.0);
  EXPECT_EQ(objects[0].yRef, 0.0);
  EXPECT_EQ(objects[0].angle, 0.0f);
  EXPECT_EQ(objects[1].kind, "plines");
  EXPECT_EQ(objects[1].parts, (std::vector<Pts>{{{0, 0}, {3, 4}}, {{10, 10}, {13, 14}, {20, 14}}}));
  // The values of the last part read: length 12, half way (6) at 1/7 of its second segment: (14, 14).
  EXPECT_EQ(objects[1].length, 12.0f);
  EXPECT_NEAR(objects[1].xRef, 14.0, 1e-6);
  EXPECT_DOUBLE_EQ(objects[1].yRef, 14.0);
}

// Regions in the region layout: each ring closed, then a copy of its second point; ir holds each ring's
// closing point. Without a CENTER line the reference point is the mean of all but the last two positions.
void expectRegions(const std::vector<ReadBack>& objects) {
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, "region");
  EXPECT_EQ(objects[0].parts[0], (Pts{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10},
                                       {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {4, 2}}));
  EXPECT_EQ(objects[0].parts[0].size(), 12u);
  EXPECT_EQ(objects[0].ringEnds, (std::vector<int>{5, 11}));
  EXPECT_EQ(objects[0].record, "\"holed\"");
  EXPECT_EQ(objects[1].parts[0].size(), 5u);
  EXPECT_EQ(objects[1].ringEnds, (std::vector<int>{4}));
  EXPECT_DOUBLE_EQ(objects[1].xRef, 21.0);  // (20 + 20 + 23) / 3
  EXPECT_DOUBLE_EQ(objects[1].yRef, 2.0);
}

TEST_F(ReadLayers, LinesAndRegionsWrittenByGdalAsMapInfo) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  ogr("MapInfo File", "lines.mif", "lines.csv", kLinesCsv);
  // GDAL writes "PLINE MULTIPLE" in capitals with indented counts and Pen clauses after each line.
  ASSERT_NE(readText("lines.mif").find("PLINE MULTIPLE 2"), std::string::npos) << readText("lines.mif");
  expectLines(readLayer("lines.mif"));
  ogr("MapInfo File", "regions.mif", "regions.csv", kRegionsCsv);
  std::vector<ReadBack> regions = readLayer("regions.mif");
  expectRegions(regions);
  // Mean of the ten stored points of both rings before the last ring's closing and extra points.
  EXPECT_DOUBLE_EQ(regions[0].xRef, (0 + 0 + 10 + 10 + 0 + 0 + 2 + 4 + 4 + 2) / 10.0);
}

TEST_F(ReadLayers, LinesAndRegionsWrittenByGdalAsShapefiles) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  ogr("ESRI Shapefile", "lines.shp", "lines.csv", kLinesCsv, "-nlt MULTILINESTRING");
  expectLines(readLayer("lines.shp"));
  ogr("ESRI Shapefile", "regions.shp", "regions.csv", kRegionsCsv);
  expectRegions(readLayer("regions.shp"));
}

}  // namespace

namespace {

// Layers that the module's own writers made read back as written, in both formats.
class RoundTrip : public ReadLayers, public ::testing::WithParamInterface<const char*> {
 protected:
  void put(int id, bool gisObject::*kind, const Pts& pts, const std::string& data, std::vector<int> starts = {1}) {
    gisObject& o = g().gisO_;
    gisInitialiseObject(o);
    o.*kind = true;
    o.nr = static_cast<int>(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) o.ir[k + 1] = starts[k];
    setVertices(pts);
    g().gisDataLine = data;
    gisWriteObject(id, o);
    gisWriteRecord(id, o);
  }
};

TEST_P(RoundTrip, EveryKindTheWritersMake) {
  const std::string ext = GetParam();
  g().gisAttributes.clear();
  g().gisAttributes.add("Level", "Float");
  g().gisAttributes.add("Label", "Char", 12);
  int id = gisOpenLayer(path("own" + ext), "PLR", "O ", false);
  gisWriteHeader(id);
  put(id, &gisObject::point, {{1.25, -2.5}}, "1.5,\"a\"");
  put(id, &gisObject::pline, {{0, 0}, {4, 3}}, "2.5,\"b\"");
  put(id, &gisObject::plineMultiple, {{0, 0}, {1, 0}, {5, 5}, {6, 5}, {6, 6}}, "3.5,\"c, d\"", {1, 3});
  put(id, &gisObject::region, {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}, "4.5,\"e\"");
  gisCloseLayer(id);

  if (ext == ".shp") {
    // One set per shape type: each is a layer of its own when read.
    std::vector<ReadBack> points = readLayer("own_P.shp");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].parts[0], (Pts{{1.25, -2.5}}));
    EXPECT_EQ(points[0].record, "             1.5,\"a\"");  // as written, right-aligned in 16
    std::vector<ReadBack> lines = readLayer("own_L.shp");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].parts, (std::vector<Pts>{{{0, 0}, {4, 3}}}));
    EXPECT_EQ(lines[0].length, 5.0f);
    EXPECT_EQ(lines[1].parts, (std::vector<Pts>{{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}, {6, 6}}}));
    EXPECT_EQ(lines[1].record, "             3.5,\"c, d\"");
    std::vector<ReadBack> regions = readLayer("own_R.shp");
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].parts[0], (Pts{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 2}}));
    EXPECT_EQ(regions[0].xRef, 1.0);
    EXPECT_EQ(regions[0].yRef, 1.0);
  } else {
    std::vector<ReadBack> all = readLayer("own.mif");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].parts[0], (Pts{{1.25, -2.5}}));
    EXPECT_EQ(all[0].record, "1.5,\"a\"");
    EXPECT_EQ(all[1].parts, (std::vector<Pts>{{{0, 0}, {4, 3}}}));
    EXPECT_EQ(all[2].parts, (std::vector<Pts>{{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}, {6, 6}}}));
    EXPECT_EQ(all[2].record, "3.5,\"c, d\"");
    EXPECT_EQ(all[3].parts[0], (Pts{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 2}}));
    EXPECT_EQ(all[3].ringEnds, (std::vector<int>{5}));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(".mif", ".shp"),
                         [](const auto& info) { return std::string(info.param + 1); });

// MapInfo objects in the forms other programs write: keywords in any case after blanks or TABs, a point on
// the line after its keyword, rectangles, multipoints, objects without coordinates, style, Smooth and
// CENTER lines, and a header with Decimal and widthless columns.
// Objects in every form that other writers give them, with CR LF line ends.
const char* kFormsMif =
            "Version 450\r\nCharset \"Neutral\"\r\nDelimiter \",\"\r\n"
            "CoordSys Earth Projection 8, 116, \"m\", 153, 0, 0.9996, 500000, 10000000\r\n"
            "Columns 4\r\n  Id SmallInt\r\n  Amount Decimal(10,2)\r\n  Day Date\r\n  Flag Logical\r\n"
            "Data\r\n\r\n"
            "point\r\n 3 4\r\n    Symbol (35,0,12)\r\n"
            "\tRECT 0 0 4 2\r\n    Pen (1,2,0)\r\n    Brush (2,16777215,0)\r\n"
            "  RoundRect 1 1 2 2 0.5\r\n"
            "MultiPoint 2\r\n5 6\r\n7,\r\n8\r\n"
            "Text\r\n    \"a label\"\r\n    1 2 3 4\r\n    Font (\"Arial\",0,0,0)\r\n"
            "Arc 0 0 2 2 0 90\r\nEllipse 0 0 2 2\r\nNone\r\n"
            "  pline multiple 2\r\n  2\r\n0 0\r\n1 0\r\n  2\r\n5 5\r\n5 6\r\n    Pen (1,2,0)\r\n    Smooth\r\n"
            "Region 1\r\n  4\r\n0 0\r\n6 0\r\n0 6\r\n0 0\r\n    Pen (1,2,0)\r\n    Brush (2,16777215,0)\r\n"
            "    Center 2 2\r\n"
            "Line 0 0 3 4\r\n";
const char* kFormsMid = "1,2.50,20240101,T\n2,,,F\n3,,,\n4,,,\n5,,,\n6,,,\n7,,,\n8,,,\n9,,,\n10,,,\n11,,,\n";

TEST_F(ReadLayers, MapInfoObjectsInEveryForm) {
  writeFile("forms.mif", kFormsMif);
  writeFile("forms.mid", kFormsMid);
  std::vector<ReadBack> all = readLayer("forms.mif");
  ASSERT_EQ(all.size(), 11u);
  const int mif = 1;
  EXPECT_EQ(g().mifLayer[mif].attrType[2], "Decimal(10,2)");
  EXPECT_EQ(g().mifLayer[mif].attrType[3], "Date");
  std::vector<std::string> kinds;
  for (const ReadBack& r : all) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"point", "rect", "roundrect", "multipoint", "text", "arc", "ellipse",
                                             "none", "plines", "region", "line"}));
  EXPECT_EQ(all[0].parts[0], (Pts{{3, 4}}));
  EXPECT_EQ(all[0].record, "1,2.50,20240101,T");
  EXPECT_EQ(all[1].parts[0], (Pts{{0, 0}, {4, 2}}));
  EXPECT_EQ(all[1].xRef, 2.0);
  EXPECT_EQ(all[1].length, DISTANCE_8(0, 0, 4, 2));
  EXPECT_EQ(all[2].parts[0], (Pts{{1, 1}, {2, 2}}));
  EXPECT_EQ(all[2].angle, 45.0f);
  EXPECT_EQ(all[3].parts, (std::vector<Pts>{{{5, 6}}, {{7, 8}}}));  // a pair may run over two lines
  EXPECT_EQ(all[5].parts, (std::vector<Pts>{{}}));                  // an arc has no points
  EXPECT_EQ(all[8].parts, (std::vector<Pts>{{{0, 0}, {1, 0}}, {{5, 5}, {5, 6}}}));
  EXPECT_EQ(all[9].parts[0], (Pts{{0, 0}, {6, 0}, {0, 6}, {0, 0}, {6, 0}}));
  EXPECT_EQ(all[9].xRef, 2.0);  // the CENTER line, not the mean of the points
  EXPECT_EQ(all[9].yRef, 2.0);
  EXPECT_EQ(all[10].parts[0], (Pts{{0, 0}, {3, 4}}));
  EXPECT_EQ(all[10].length, 5.0f);
  EXPECT_NEAR(all[10].angle, 53.1301f, 1e-4);
  EXPECT_EQ(all[10].record, "11,,,");
}

// The same layer with its lines ended by LF, CR LF, CR alone or LF CR, or by all of them in turn, and with
// a CR at the start of each column line (after an LF, an LF CR pair): the same columns, objects, reference
// points and records, and no CR in any of them.
TEST_F(ReadLayers, MapInfoLineEndsOfEveryKind) {
  // The layer's lines, each given the end that ends(k) gives line k.
  auto withEnds = [](std::string_view text, const std::function<std::string(int)>& ends) {
    std::string out;
    int k = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t e = std::min(text.find('\n', at), text.size());
      std::string_view line = text.substr(at, e - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out += std::string(line) + ends(k++);
      at = e + 1;
    }
    return out;
  };
  const std::vector<std::string> kEnds = {"\n", "\r\n", "\r", "\n\r"};
  struct Style {
    const char* label;
    std::function<std::string(int)> ends;
  };
  const std::vector<Style> styles = {
      {"LF", [](int) { return std::string("\n"); }},
      {"CR LF", [](int) { return std::string("\r\n"); }},
      {"CR", [](int) { return std::string("\r"); }},
      {"LF CR", [](int) { return std::string("\n\r"); }},
      {"each in turn", [&](int k) { return kEnds[static_cast<std::size_t>(k) % kEnds.size()]; }},
      // Lines 5 to 8 are the column lines.
      {"CR before the column lines", [](int k) { return std::string(k >= 4 && k <= 7 ? "\n\r" : "\n"); }},
  };
  auto columns = [this]() {
    const MifLayer& m = g().mifLayer[1];
    std::vector<std::string> c;
    for (int k = 1; k <= m.nattr; ++k) c.push_back(m.attrName[static_cast<std::size_t>(k)] + " " + m.attrType[static_cast<std::size_t>(k)]);
    return c;
  };
  writeFile("lf.mif", withEnds(kFormsMif, styles[0].ends));
  writeFile("lf.mid", kFormsMid);
  const std::vector<ReadBack> want = readLayer("lf.mif");
  const std::vector<std::string> wantColumns = columns();
  ASSERT_EQ(want.size(), 11u);
  ASSERT_EQ(wantColumns, (std::vector<std::string>{"Id SmallInt", "Amount Decimal(10,2)", "Day Date", "Flag Logical"}));
  for (const Style& style : styles) {
    SCOPED_TRACE(style.label);
    writeFile("ends.mif", withEnds(kFormsMif, style.ends));
    writeFile("ends.mid", withEnds(kFormsMid, style.ends));
    const std::vector<ReadBack> got = readLayer("ends.mif");
    EXPECT_EQ(columns(), wantColumns);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].kind, want[k].kind) << k;
      EXPECT_EQ(got[k].record, want[k].record) << k;
      EXPECT_EQ(got[k].parts, want[k].parts) << k;
      EXPECT_EQ(got[k].xRef, want[k].xRef) << k;
      EXPECT_EQ(got[k].yRef, want[k].yRef) << k;
      EXPECT_EQ(got[k].record.find('\r'), std::string::npos) << k;
    }
    // The projection is compared on the line alone, and the records are counted as they are read.
    int unit = 0;
    OPENFREE(unit, "I ", path("ends.mif"));
    EXPECT_EQ(mifFindCoordSysLine(unit), "CoordSys Earth Projection 8, 116, \"m\", 153, 0, 0.9996, 500000, 10000000");
    CLOSER(unit);
    const int id = gisOpenLayer(path("ends.mif"), "", "I ", false);
    gisReadHeader(id);
    EXPECT_EQ(gisNumberRecords(id), 11);
    int closing = id;
    gisCloseLayer(closing);
  }
}

TEST(MifColumnTypes, WidthsAndDecimals) {
  struct Case {
    const char* text;
    const char* word;
    int width, decimals;
    bool hasWidth, ok;
  } cases[] = {
      {"Float", "Float", 0, 0, false, true},          {"Char(20)", "Char", 20, 0, true, true},
      {"Decimal(10,2)", "Decimal", 10, 2, true, true}, {"Decimal( 12 , 3 )", "Decimal", 12, 3, true, true},
      {"Integer", "Integer", 0, 0, false, true},      {"Char()", "Char", 0, 0, true, false},
      {"Char(x)", "Char", 0, 0, true, false},         {"Decimal(10,x)", "Decimal", 10, 0, true, false},
  };
  for (const Case& c : cases) {
    MifColumnType t = mifParseColumnType(c.text);
    EXPECT_EQ(t.word, c.word) << c.text;
    EXPECT_EQ(t.width, c.width) << c.text;
    EXPECT_EQ(t.decimals, c.decimals) << c.text;
    EXPECT_EQ(t.hasWidth, c.hasWidth) << c.text;
    EXPECT_EQ(t.ok, c.ok) << c.text;
  }
}

}  // namespace

namespace {

// A .dbf of one character field "Name" (width 4) and n records "r1", "r2", ...
Bytes smallDbf(int n) {
  ByteBuilder b;
  b.u8(3).u8(124).u8(1).u8(1).le32(n).le16(65).le16(5).zeros(20);
  b.text("Name").zeros(7).text("C").zeros(4).u8(4).u8(0).zeros(14).u8(13);
  for (int i = 1; i <= n; ++i) {
    std::string v = "r" + std::to_string(i);
    v.resize(4, ' ');
    b.text(" " + v);
  }
  b.u8(26);
  return b.b;
}

// Shapefile records, built field by field; each record's content length is set when the next one starts.
struct Shp {
  ByteBuilder b;
  int records = 0;
  std::size_t current = 0;  // where the record being built starts
  int lengthChange = 0;     // words added to the content length of the record being built
  Shp() { b.mainHeader(50, 3, 0, 0, 1, 1); }
  void finish() {
    if (current == 0) return;
    const auto words = static_cast<std::uint32_t>((b.b.size() - current - 8) / 2 + lengthChange);
    for (int i = 0; i < 4; ++i) b.b[current + 4 + i] = static_cast<unsigned char>(words >> (8 * (3 - i)));
  }
  Bytes bytes() {
    finish();
    return b.b;
  }
  Shp& head(int type) {
    finish();
    current = b.b.size();
    lengthChange = 0;
    b.be32(++records).be32(0).le32(type);
    return *this;
  }
  Shp& pad(int words) {
    b.zeros(2 * words);
    return *this;
  }
  Shp& claim(int words) {
    lengthChange = words;
    return *this;
  }
  Shp& box() {
    b.f64(0).f64(0).f64(1).f64(1);
    return *this;
  }
  Shp& points(int n) {
    for (int i = 0; i < n; ++i) b.f64(i).f64(i * 2);
    return *this;
  }
  // A polyline or polygon record: counts as given, starts, then the points actually stored.
  Shp& parts(int type, int nparts, int npoints, std::vector<int> starts, int stored) {
    head(type).box();
    b.le32(nparts).le32(npoints);
    for (int s : starts) b.le32(s);
    return points(stored);
  }
};

class DamagedLayers : public ReadLayers {
 protected:
  void writeBytes(const std::string& name, const Bytes& bytes) {
    std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  }
  // Reading the layer must end the run with these message lines, the last naming where it broke.
  void expectFails(const std::string& name, const std::vector<std::string>& lines, int maxNodes = 100000) {
    std::string out = expectRunEnd([&] { readLayer(name, maxNodes); });
    std::string expected;
    for (const std::string& l : lines) expected += l + "\n";
    EXPECT_NE(out.find("\n\n" + expected), std::string::npos) << "expected:\n" << expected << "got:\n" << out;
  }
  // Units and module state as at the start of a run, for the next case of a table.
  void freshRun() {
    CLOSEALL();
    unitsReset();
    INITUNITS(1000);
    gisResetState();
  }
  std::string where(const std::string& name, const std::string& place) {
    return "Where: GIS layer 1 [" + path(name) + "], " + place;
  }
};

TEST_F(DamagedLayers, ShapefileCountsAndTruncation) {
  struct Case {
    const char* label;
    Bytes shp;
    std::vector<std::string> message;  // without the line that names the record
    int record;
    int maxNodes = 100000;
  };
  auto withPoint = [](Shp s) {  // a good first record, so the damage sits in record 2
    Bytes good = Shp().head(1).points(1).bytes();
    Bytes rest = s.bytes();
    good.insert(good.end(), rest.begin() + 100, rest.end());
    return good;
  };
  std::vector<Case> cases;
  cases.push_back({"negative parts", Shp().parts(3, -1, 2, {}, 2).bytes(),
                   {"ERROR 0431 - Impossible count in .shp file record.", "Polyline of -1 parts."}, 1});
  cases.push_back({"parts at the limit", Shp().parts(3, 10000, 2, {}, 2).bytes(),
                   {"ERROR 0421 - Exceeded maximum number of parts in a .shp polyline.  Limit is 10000"}, 1});
  cases.push_back({"part start past its points", Shp().parts(3, 2, 3, {0, 5}, 3).bytes(),
                   {"ERROR 0431 - Impossible count in .shp file record.", "Part 2 starts at point 5 of 3."}, 1});
  cases.push_back({"first part not at 0", Shp().parts(3, 1, 3, {1}, 3).bytes(),
                   {"ERROR 0431 - Impossible count in .shp file record.", "Part 1 starts at point 1 of 3."}, 1});
  cases.push_back({"more points than the file holds", withPoint(Shp().parts(3, 1, 1000, {0}, 3)),
                   {"ERROR 0431 - Impossible count in .shp file record.",
                    "Polyline of 1 parts and 1000 points in a file with 52 bytes left."},
                   2});
  cases.push_back({"ring starts going back", Shp().parts(5, 3, 9, {0, 4, 2}, 9).bytes(),
                   {"ERROR 0431 - Impossible count in .shp file record.", "Ring 3 starts at point 2 of 9."}, 1});
  cases.push_back({"rings at the limit", Shp().parts(5, 10000, 4, {}, 0).bytes(),
                   {"ERROR 0422 - Exceeded maximum number of regions within a .shp region.  Limit is 10000"}, 1});
  cases.push_back({"negative multipoint", [] { Shp s; s.head(8).box(); s.b.le32(-2); return s.bytes(); }(),
                   {"ERROR 0431 - Impossible count in .shp file record.",
                    "MultiPoint of -2 points in a file with 0 bytes left."},
                   1});
  cases.push_back({"point cut short", [&] { Bytes b = withPoint(Shp().head(1).points(1)); b.resize(b.size() - 8); return b; }(),
                   {"ERROR 0425 - End of .shp file encountered whilst reading object type.",
                    "The record's content of 20 bytes reaches past the end of the file."},
                   2});
  cases.push_back({"content shorter than its counts", Shp().parts(3, 1, 3, {0}, 3).claim(-2).bytes(),
                   {"ERROR 0431 - Impossible count in .shp file record.",
                    "Its counts need 96 bytes of content; its content length gives 92."},
                   1});
  cases.push_back({"content length below its shape type", Shp().head(1).points(1).claim(-9).bytes(),
                   {"ERROR 0431 - Impossible count in .shp file record.", "Content length of 1 words."}, 1});
  // The file stops after a whole record, before the length its header gives: not the end of the layer.
  cases.push_back({"file cut after a whole record",
                   [] {
                     Bytes b = Shp().head(1).points(1).head(1).points(1).bytes();
                     const auto words = static_cast<std::int32_t>(b.size() / 2);
                     for (int i = 0; i < 4; ++i) b[24 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(words >> (8 * (3 - i)));
                     b.resize(128);
                     return b;
                   }(),
                   {"ERROR 0425 - End of .shp file encountered whilst reading object type.",
                    "The file ends after 128 bytes; its header gives a length of 156 bytes."},
                   2});
  cases.push_back({"record header cut short", [&] { Bytes b = withPoint(Shp().head(1)); b.resize(b.size() - 6); return b; }(),
                   {"ERROR 0425 - End of .shp file encountered whilst reading object type."}, 2});
  cases.push_back({"unsupported type", Shp().head(13).points(2).bytes(),
                   {"ERROR 0423 - Unsupported .shp object type PolyLineZ [13]"}, 1});
  cases.push_back({"unknown type", Shp().head(40).points(2).bytes(), {"ERROR 0423 - Unsupported .shp object type Unknown [40]"}, 1});
  cases.push_back({"more points than the caller's arrays", Shp().parts(3, 1, 3, {0}, 3).bytes(),
                   {"ERROR 0310 - Exceeded number of allowable nodes in a single .shp polyline or region.",
                    "             Requested       3        Limit       2"},
                   1, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeBytes("bad.shp", c.shp);
    writeBytes("bad.dbf", smallDbf(2));
    std::vector<std::string> lines = c.message;
    lines.push_back(where("bad.shp", "record " + std::to_string(c.record)));
    expectFails("bad.shp", lines, c.maxNodes);
    freshRun();
  }
}

// A writer may leave bytes after a record's contents: its content length covers them and they are passed.
TEST_F(DamagedLayers, PaddedRecordsOfOtherWriters) {
  Shp s;
  s.head(1).points(1).pad(4).head(3).box();
  s.b.le32(1).le32(2).le32(0).f64(5).f64(6).f64(7).f64(8);
  writeBytes("pad.shp", s.pad(1).bytes());
  writeBytes("pad.dbf", smallDbf(2));
  std::vector<ReadBack> all = readLayer("pad.shp");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].parts[0], (Pts{{0, 0}}));
  EXPECT_EQ(all[1].parts[0], (Pts{{5, 6}, {7, 8}}));
  EXPECT_EQ(all[1].record, "\"r2\"");
}

// A polyline record without parts and a multipoint without points have nothing to read: a caller that
// passes over objects it does not use reads nothing of them, and the next record is the next object.
TEST_F(DamagedLayers, RecordsWithoutPointsArePassedOver) {
  Shp s;
  s.head(3).box();
  s.b.le32(0).le32(0);
  s.head(8).box();
  s.b.le32(0);
  s.head(1).points(1);
  writeBytes("empty.shp", s.bytes());
  writeBytes("empty.dbf", smallDbf(3));
  const int id = gisOpenLayer(path("empty.shp"), "", "I ", false);
  gisReadHeader(id);
  std::vector<double> x, y;
  std::vector<std::string> seen;
  while (!g().gisEoF[id]) {
    if (!gisObjectType(id, g().gisO_)) break;
    std::string record;
    gisReadRecord(id, g().gisO_, record);
    int n = -1;
    double xr = 0, yr = 0;
    float a = 0, l = 0;
    gisReadObject(id, g().gisO_, x, y, 2, n, xr, yr, a, l, false);
    seen.push_back(kindOf(g().gisO_) + " " + record + " " + std::to_string(n));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"? \"r1\" 0", "multipoint \"r2\" 0", "point \"r3\" 1"}));
  int closing = id;
  gisCloseLayer(closing);
}

TEST_F(DamagedLayers, ShapefileHeaderCutShort) {
  writeBytes("cut.shp", Bytes(50, 0));
  writeBytes("cut.dbf", smallDbf(0));
  expectFails("cut.shp", {"ERROR 0428 - End of .shp file encountered whilst reading header.",
                          "Where: GIS layer 1 [" + path("cut.shp") + "]"});
}

}  // namespace

namespace {

// A .dbf built field by field: descriptors (name, type, length, decimals), then raw record bytes.
struct Dbf {
  ByteBuilder b;
  Dbf(int nrec, int headerLength, int recordLength,
      const std::vector<std::tuple<std::string, char, int, int>>& fields) {
    b.u8(3).u8(124).u8(1).u8(1).le32(nrec).le16(headerLength).le16(recordLength).zeros(20);
    for (const auto& [name, type, length, decimals] : fields) {
      std::string n = name;
      n.resize(11, '\0');
      b.text(n).u8(type).zeros(4).u8(length).u8(decimals).zeros(14);
    }
    b.u8(13);
  }
};

TEST_F(DamagedLayers, DbaseRecordsOfOtherWriters) {
  // Field lengths 200 and 255 (unsigned bytes), a numeric field of asterisks, a blank number, a deleted
  // record, two bytes between the terminator and the first record that the header length covers, and a
  // live record of more than 1000 characters.
  Dbf d(3, 32 * 4 + 33 + 2, 1 + 200 + 255 + 8 + 6,
        {{"Text", 'C', 200, 0}, {"More", 'C', 255, 0}, {"Value", 'N', 8, 2}, {"Count", 'N', 6, 0}});
  d.b.zeros(2);
  const std::string text(200, 'a'), more(255, 'b');
  d.b.text(" " + text + more + "   -1.25" + "******");
  d.b.text("*" + std::string(200 + 255 + 14, 'x'));  // deleted
  d.b.text(" " + std::string(200, ' ') + "q \"x\"" + std::string(250, ' ') + "        " + "    42");
  d.b.u8(26);
  writeBytes("t.dbf", d.b.b);
  Shp s;
  for (int i = 0; i < 3; ++i) s.head(1).points(1);
  writeBytes("t.shp", s.bytes());

  // The object of the deleted record is passed over with it.
  std::vector<ReadBack> all = readLayer("t.shp");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].record, "\"" + text + "\",\"" + more + "\",   -1.25,");  // asterisks: no value
  EXPECT_EQ(all[0].record.size(), 470u);                                    // never cut at 1000
  // A quote inside a text is doubled, as a .mid line holds it.
  EXPECT_EQ(all[1].record, "\"\",\"q \"\"x\"\"\",,    42");
  EXPECT_NE(console().find("4 DBF Fields (Name [#/Type/Length]): Text [1/C/200]  More [2/C/255]  Value [3/N/8]  "
                           "Count [4/N/6]  \n"),
            std::string::npos)
      << console();
  EXPECT_EQ(g().dbfLayer[1][1].fieldDecimals[3], 2);

  // The header counted the deleted record too: reported when the end marker is met, the run goes on.
  int id = gisOpenLayer(path("t.shp"), "", "I ", false);
  gisReadHeader(id);
  std::string line;
  for (int k = 0; k < 2; ++k) gisReadRecord(id, g().gisO_, line);
  EXPECT_FALSE(g().gisEoF[id]);
  gisReadRecord(id, g().gisO_, line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(g().gisEoF[id]);
  EXPECT_NE(console().find("WARNING 0405 - Insufficient number of records found in .dbf file.\n"
                           "               Found 2, expecting 3.\n"),
            std::string::npos)
      << console();
}

TEST_F(DamagedLayers, DbaseHeadersAndRecords) {
  struct Case {
    const char* label;
    Bytes dbf;
    std::vector<std::string> message;
  };
  const std::vector<std::tuple<std::string, char, int, int>> one{{"Name", 'C', 4, 0}};
  std::vector<Case> cases;
  cases.push_back({"header cut short", Bytes(20, 0), {"ERROR 0404 - End of .dbf file encountered whilst reading header."}});
  cases.push_back({"field of length 0", Dbf(0, 65, 1, {{"Name", 'C', 0, 0}}).b.b,
                   {"ERROR 0402 - dbf field length of 0 is outside allowable range of 1 to 255."}});
  cases.push_back({"no field", [] { Dbf d(0, 33, 1, {}); return d.b.b; }(),
                   {"ERROR 0319 - No attributes specified in .dbf file."}});
  cases.push_back({"129 fields", [] {
                     std::vector<std::tuple<std::string, char, int, int>> many(129, {"F", 'C', 1, 0});
                     return Dbf(0, 32 * 129 + 33, 130, many).b.b;
                   }(),
                   {"ERROR 0401 - Exceeded maximum number of dbf Fields."}});
  cases.push_back({"header length inside the descriptors", Dbf(1, 40, 5, one).b.b,
                   {"ERROR 0403 - Reading .dbf file header.",
                    "Header length 40 does not fit 1 fields and a file of 65 bytes."}});
  cases.push_back({"record length shorter than the fields", Dbf(1, 65, 3, one).b.b,
                   {"ERROR 0403 - Reading .dbf file header.", "Record length 3 is shorter than its fields (5 bytes)."}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeBytes("bad.dbf", c.dbf);
    writeBytes("bad.shp", Shp().head(1).points(1).bytes());
    std::vector<std::string> lines = c.message;
    lines.push_back("Where: GIS layer 1 [" + path("bad.shp") + "]");
    expectFails("bad.shp", lines);
    freshRun();
  }

  // Records: a flag that is neither live nor deleted, and a table cut inside its second record.
  Dbf flag(2, 65, 5, one);
  flag.b.text(" r1  Xr2  ").u8(26);
  writeBytes("flag.dbf", flag.b.b);
  writeBytes("flag.shp", Shp().head(1).points(1).head(1).points(1).bytes());
  expectFails("flag.shp", {"ERROR 0406 - Unrecognised record identifier found in .dbf file.", "Character = X [88]",
                           "Data line thus far =", where("flag.shp", "record 2")});
  freshRun();
  Dbf cut(2, 65, 5, one);
  cut.b.text(" r1   r");
  writeBytes("cut.dbf", cut.b.b);
  writeBytes("cut.shp", Shp().head(1).points(1).head(1).points(1).bytes());
  expectFails("cut.shp", {"ERROR 0408 - End of .dbf file encountered whilst reading record.", where("cut.shp", "record 2")});
}

// A record marked deleted takes its object out of the layer, wherever it stands (first, between two live
// ones, last): every other object keeps its own record, and each one passed over is named.
TEST_F(DamagedLayers, DeletedRecordsTakeTheirObjectsWithThem) {
  Dbf d(5, 65, 5, {{"Name", 'C', 4, 0}});
  d.b.text("*gone").text(" keep").text("*away").text(" last").text("*end ").u8(26);
  writeBytes("del.dbf", d.b.b);
  Shp s;
  for (int i = 1; i <= 5; ++i) s.head(1).b.f64(i).f64(10 * i);
  writeBytes("del.shp", s.bytes());
  std::vector<ReadBack> all = readLayer("del.shp");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].record, "\"keep\"");
  EXPECT_EQ(all[0].parts, (std::vector<Pts>{{{2.0, 20.0}}}));
  EXPECT_EQ(all[1].record, "\"last\"");
  EXPECT_EQ(all[1].parts, (std::vector<Pts>{{{4.0, 40.0}}}));
  for (const char* k : {"1", "3", "5"}) {
    const std::string warning = "\nWARNING 0409 - Object skipped: its record in the .dbf file is marked deleted.\n"
                                "Where: GIS layer 1 [" + path("del.shp") + "], object " + k + ", record " + k + " of " +
                                path("del.dbf") + "\n";
    EXPECT_NE(console().find(warning), std::string::npos) << console();
  }
  EXPECT_EQ(console().find("object 2,"), std::string::npos) << console();
}

// Whatever a .dbf text holds, the record line gives it back as one value in its place: quotes, commas,
// blanks and slashes in character fields, and a numeric field holding text that is not a number.
TEST_F(DamagedLayers, DbaseTextsStayOneValueEach) {
  Dbf d(1, 32 * 4 + 33, 1 + 16 + 6 + 8 + 6, {{"Label", 'C', 16, 0}, {"Code", 'N', 6, 0}, {"Path", 'C', 8, 0},
                                               {"Count", 'N', 6, 0}});
  auto left = [](std::string v, std::size_t n) { return v + std::string(n - v.size(), ' '); };
  auto right = [](std::string v, std::size_t n) { return std::string(n - v.size(), ' ') + v; };
  d.b.text(" " + left("say \"hi\", ok", 16) + right("1,5", 6) + left("a/b 'c'", 8) + right("42", 6)).u8(26);
  writeBytes("q.dbf", d.b.b);
  writeBytes("q.shp", Shp().head(1).points(1).bytes());
  std::vector<ReadBack> all = readLayer("q.shp");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].record, "\"say \"\"hi\"\", ok\",\"1,5\",\"a/b 'c'\",    42");
  FreeFields f(all[0].record);
  std::string label, code, text;
  int count = 0;
  ASSERT_EQ(f.readWord(label), FreeFields::Result::Ok);
  ASSERT_EQ(f.readWord(code), FreeFields::Result::Ok);
  ASSERT_EQ(f.readWord(text), FreeFields::Result::Ok);
  ASSERT_EQ(f.readInt(count), FreeFields::Result::Ok);
  EXPECT_EQ(label, "say \"hi\", ok");
  EXPECT_EQ(code, "1,5");
  EXPECT_EQ(text, "a/b 'c'");
  EXPECT_EQ(count, 42);
}

// Where a record came from, for the callers' messages about its values: the .mid line, the .dbf record,
// or a .dbf that ended before the object's record; and the object itself, by its layer and record number.
TEST_F(DamagedLayers, RecordPlaceNamesTheFileAndTheRecord) {
  writeFile("p.mif", "Version 300\nColumns 1\n  Name Char(4)\nData\nPoint 1 1\nPoint 2 2\n");
  writeFile("p.mid", "\"a\"\n\"b\"\n");
  Dbf d(1, 65, 5, {{"Name", 'C', 4, 0}});
  d.b.text(" one ").u8(26);
  writeBytes("s.dbf", d.b.b);
  writeBytes("s.shp", Shp().head(1).points(1).head(1).points(1).bytes());
  std::vector<std::string> places, objects;
  for (const char* name : {"p.mif", "s.shp"}) {
    int id = gisOpenLayer(path(name), "", "I ", false);
    gisReadHeader(id);
    std::vector<double> x, y;
    std::string line;
    for (int k = 0; k < 2 && gisObjectType(id, g().gisO_); ++k) {
      gisReadRecord(id, g().gisO_, line);
      places.push_back(gisRecordPlace(id));
      objects.push_back(gisObjectPlace(id));
      int n = 0;
      double xr = 0.0, yr = 0.0;
      float angle = 0.0f, length = 0.0f;
      gisReadObject(id, g().gisO_, x, y, 2, n, xr, yr, angle, length, true);
    }
    gisCloseLayer(id);
  }
  const std::string mif = " (GIS layer 1 [" + path("p.mif") + "], object ";
  EXPECT_EQ(places, (std::vector<std::string>{
                        "line 1 of " + path("p.mid") + mif + "1)", "line 2 of " + path("p.mid") + mif + "2)",
                        "record 1 of " + path("s.dbf") + " (GIS layer 1 [" + path("s.shp") + "], object 1)",
                        "object 2 of GIS layer 1 [" + path("s.shp") + "], which has no record: " + path("s.dbf") +
                            " ends after record 1"}));
  const std::string pLayer = "GIS layer 1 [" + path("p.mif") + "], record ";
  const std::string sLayer = "GIS layer 1 [" + path("s.shp") + "], record ";
  EXPECT_EQ(objects, (std::vector<std::string>{pLayer + "1", pLayer + "2", sLayer + "1", sLayer + "2"}));
}

// A coordinate that is not a finite number names the input layer and its record, before any caller uses it.
TEST_F(DamagedLayers, CoordinatesThatAreNotNumbers) {
  Dbf d(2, 65, 5, {{"Name", 'C', 4, 0}});
  d.b.text(" one  two ").u8(26);
  writeBytes("nan.dbf", d.b.b);
  writeBytes("inf.dbf", d.b.b);
  Shp p;
  p.head(1).points(1).head(1).b.f64(std::nan("")).f64(5.0);
  writeBytes("nan.shp", p.bytes());
  Shp l;
  l.parts(3, 1, 2, {0}, 2).parts(3, 1, 3, {0}, 2).b.f64(1.0).f64(INFINITY);
  writeBytes("inf.shp", l.bytes());
  const std::string line = "ERROR 0429 - Reading .shp file object coordinates.";
  expectFails("nan.shp", {line, "Vertex 1 of the object has a coordinate that is not a finite number.",
                          where("nan.shp", "record 2")});
  freshRun();
  expectFails("inf.shp", {line, "Vertex 3 of the object has a coordinate that is not a finite number.",
                          where("inf.shp", "record 2")});
}

}  // namespace

namespace {

TEST_F(DamagedLayers, MapInfoCountsAndTruncation) {
  const std::string head = "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nColumns 1\n  Name Char(10)\nData\n\n";
  struct Case {
    const char* label;
    std::string mif;
    std::vector<std::string> message;  // the lines before the one naming the place
    std::string place;                 // the line of the header, or the object
    int maxNodes = 100000;
  };
  std::vector<Case> cases = {
      {"too many columns", "Columns 300\nData\n",
       {"ERROR 0320 - Exceeded maximum number of attributes in .mif file.",
        "             Requested     300        Limit     256"},
       "line 1"},
      {"no columns", "Version 300\nColumns 0\nData\n", {"ERROR 0319 - No attributes specified in .mif file."}, "line 2"},
      {"indented Columns line", "  Columns 1\n  Name Char(10)\nData\n",
       {"ERROR 0314 - Could not read number of attributes in .mif file"}, "line 1"},
      {"no Data line", "Columns 1\n  Name Char(10)\n", {"ERROR 0313 - Could not find start of \"Data\" block in .mif file."},
       "the file ends after line 2"},
      {"empty column line", "Columns 2\n  Name Char(10)\n\n  Value Float\nData\n",
       {"ERROR 0316 - Could not read attribute definitions in .mif file", "Column 2 of 2 is an empty line."}, "line 3"},
      // A CR of its own after a CR LF ends an empty line, as it does for GIS packages, which refuse it too.
      {"CR after a CR LF before a column line", "Columns 2\r\n\r  Name Char(10)\r\n  Value Float\r\nData\r\n",
       {"ERROR 0316 - Could not read attribute definitions in .mif file", "Column 1 of 2 is an empty line."}, "line 2"},
      {"polyline cut short", head + "Pline 5\n0 0\n1 1\n", {"ERROR 0309 - Unexpected end of .mif file encountered."},
       "object 1 (PLINE)"},
      {"negative polyline count", head + "Pline -3\n0 0\n",
       {"ERROR 0323 - Impossible count in .mif file object.", "Polyline of -3 points."}, "object 1 (PLINE)"},
      {"negative ring count", head + "Region 1\n -4\n0 0\n",
       {"ERROR 0323 - Impossible count in .mif file object.", "Ring 1 of -4 points."}, "object 1 (REGION)"},
      {"ring count past the largest whole number", head + "Region 2\n 3\n0 0\n1 0\n0 0\n 2147483647\n",
       {"ERROR 0323 - Impossible count in .mif file object.", "Ring 2 of 2147483647 points."}, "object 1 (REGION)"},
      {"negative multipoint count", head + "MultiPoint -2\n",
       {"ERROR 0323 - Impossible count in .mif file object.", "MultiPoint -2"}, "after object 0"},
      {"region of a triangle not closed", head + "Region 1\n 3\n0 0\n1 0\n0 1\n",
       {"ERROR 0318 - Less than 5 points for Region object in mif file."}, "object 1 (REGION)"},
      {"collection", head + "Collection 2\n", {"ERROR 0303 - MIF \"Collection\" objects not supported.  Delete or disaggregate object."},
       "after object 0"},
      {"too many rings", head + "Point 1 1\nRegion 10001\n",
       {"ERROR 0304 - Exceeded maximum number of polygons in region below of 10000", "Region 10001"}, "after object 1"},
      {"line of two numbers", head + "Line 0 0\n", {"ERROR 0309 - Unexpected end of .mif file encountered."},
       "object 1 (LINE)"},
      {"word for a coordinate", head + "Pline 2\n0 0\na b\n",
       {"ERROR 0308 - Reading .mif file.  Check file format is not corrupted."}, "object 1 (PLINE)"},
      {"more points than the caller's arrays", head + "Pline 3\n0 0\n1 1\n2 2\n",
       {"ERROR 0310 - Exceeded number of allowable nodes in a single polyline or region.",
        "             Requested       3        Limit       2"},
       "object 1 (PLINE)", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeFile("bad.mif", c.mif);
    writeFile("bad.mid", "\"a\"\n\"b\"\n");
    std::vector<std::string> lines = c.message;
    lines.push_back(where("bad.mif", c.place));
    expectFails("bad.mif", lines, c.maxNodes);
    freshRun();
  }
  // A .mid with fewer records than the .mif has objects.
  writeFile("short.mif", head + "Point 1 1\nPoint 2 2\n");
  writeFile("short.mid", "\"a\"\n");
  expectFails("short.mif", {"ERROR 0254 - Failed to read object attribute data record for a POINT object in GIS layer.",
                            where("short.mif", "record 2")});
}

// A polyline of one point, or of points that all coincide, has a reference point and finite values.
TEST_F(ReadLayers, PolylinesWithoutLength) {
  writeFile("p.mif", "Version 300\nColumns 1\n  N Integer\nData\nPline 1\n4 5\nPline 3\n2 2\n2 2\n2 2\n");
  writeFile("p.mid", "1\n2\n");
  std::vector<ReadBack> all = readLayer("p.mif");
  ASSERT_EQ(all.size(), 2u);
  for (const ReadBack& r : all) {
    EXPECT_EQ(r.length, 0.0f);
    EXPECT_EQ(r.angle, 0.0f);
  }
  EXPECT_EQ(all[0].xRef, 4.0);
  EXPECT_EQ(all[0].yRef, 5.0);
  EXPECT_EQ(all[1].xRef, 2.0);
  EXPECT_EQ(all[1].yRef, 2.0);
}

// Objects that a caller passes over (coordinates not read, or not read at all) leave the layer where the
// next object starts, in both formats; after the last one the loop ends without an error.
TEST_F(ReadLayers, ObjectsPassedOver) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  ogr("ESRI Shapefile", "skip.shp", "lines.csv", kLinesCsv, "-nlt MULTILINESTRING");
  ogr("MapInfo File", "skip.mif", "lines.csv", kLinesCsv);
  for (const char* name : {"skip.shp", "skip.mif"}) {
    SCOPED_TRACE(name);
    int id = gisOpenLayer(path(name), "", "I ", false);
    gisReadHeader(id);
    std::vector<double> x, y;
    int n = 0;
    double xr = -1, yr = -1;
    float a = 0, l = 0;
    ASSERT_TRUE(gisObjectType(id, g().gisO_));
    EXPECT_TRUE(g().gisO_.pline);
    std::string line;
    gisReadRecord(id, g().gisO_, line);
    gisReadObject(id, g().gisO_, x, y, 2, n, xr, yr, a, l, false);  // passed over: no limit, no reference
    EXPECT_EQ(n, 3);
    EXPECT_EQ(xr, -1.0);
    ASSERT_TRUE(gisObjectType(id, g().gisO_));
    EXPECT_TRUE(g().gisO_.plineMultiple);
    EXPECT_EQ(g().gisO_.nparts, 2);
    gisReadRecord(id, g().gisO_, line);
    EXPECT_EQ(line, "\"two parts\"");
    // Its parts are never read: the loop still ends cleanly.
    while (!g().gisEoF[id]) EXPECT_FALSE(gisObjectType(id, g().gisO_));
    gisCloseLayer(id);
  }
}

}  // namespace

namespace {

TEST(PrjNames, OlderAndNewerWktForms) {
  struct Case {
    const char* line;
    const char* name;  // "" with the warning
  } cases[] = {
      {"PROJCS[\"GDA_1994_MGA_Zone_56\",GEOGCS[\"GCS_GDA_1994\"]]", "GDA_1994_MGA_ZONE_56"},
      {"PROJCRS[\"GDA94 / MGA zone 56\",BASEGEOGCRS[\"GDA94\"]]", "GDA94 / MGA ZONE 56"},
      {"projectedcrs[\"GDA94 / MGA zone 56\",BASEGEOGCRS[\"GDA94\"]]", "GDA94 / MGA ZONE 56"},
      {"PROJCRS(\"Round brackets\",BASEGEOGCRS(\"X\"))", "ROUND BRACKETS"},
      {"  PROJCS[ 'single quoted', x]", "SINGLE QUOTED"},
      {"DERIVEDPROJCRS[\"d\",BASEPROJCRS[\"b\"]]", ""},  // only whole keywords count
      {"GEOGCRS[\"GDA94\",DATUM[\"x\"]]", ""},
      {"GEOGCS[\"GCS_GDA_1994\"]", ""},
  };
  std::ostringstream out;
  consoleSetStreams(nullptr, &out);
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(prjHasProjection(c.line), std::string(c.name) != "") << c.line;
    out.str("");
    EXPECT_EQ(prjProjcsName(line), c.name) << c.line;
    EXPECT_EQ(out.str().find("WARNING 0420") != std::string::npos, std::string(c.name).empty()) << c.line;
  }
  consoleReset();
}

// A shapefile whose .prj GDAL wrote in the newer WKT form is compared by its name like any other.
TEST_F(ReadLayers, NewerWktPrjMatchesItsName) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  ogr("ESRI Shapefile", "new.shp", "pts.csv", kPointsCsv);
  std::string wkt2 = commandOutput("gdalsrsinfo -o wkt2 --single-line EPSG:28356");
  ASSERT_EQ(wkt2.rfind("PROJCRS[\"GDA94 / MGA zone 56\"", 0), 0u) << wkt2;
  writeFile("new.prj", wkt2);
  std::string reference = "PROJCS[\"GDA94 / MGA zone 56\",GEOGCS[\"GDA94\"]]";
  g().gisShpProjection = prjProjcsName(reference);
  clearConsole();
  EXPECT_EQ(readLayer("new.shp").size(), 3u);
  EXPECT_EQ(console().find("WARNING"), std::string::npos) << console();
  // Another system is still told apart.
  g().gisShpProjection = "GDA94 / MGA ZONE 55";
  clearConsole();
  readLayer("new.shp");
  EXPECT_NE(console().find("WARNING 0305 - Projection of .shp file is different"), std::string::npos) << console();
}

TEST_F(ReadLayers, CoordSysHelpers) {
  EXPECT_EQ(miCleanCoordSysLine("CoordSys Earth Projection 8, 116, \"m\", 153"),
            miCleanCoordSysLine("  coordsys\tEARTH projection 8,116,'m',153 "));
  EXPECT_NE(miCleanCoordSysLine("CoordSys Earth Projection 8, 116, \"m\", 153.0"),
            miCleanCoordSysLine("CoordSys Earth Projection 8, 116, \"m\", 153"));
  EXPECT_EQ(miCleanCoordSysLine(kNonEarthCoordSys), "COORDSYSNONEARTHUNITSMBOUNDS(-9999999,-9999999)(9999999,9999999)");

  writeFile("a.mif", "Version 300\nCharset \"Neutral\"\n  coordsys Earth Projection 1, 104\nColumns 1\n");
  int unit = 0;
  OPENFREE(unit, "I ", path("a.mif"));
  EXPECT_EQ(miFindCoordSysLine(unit), "  coordsys Earth Projection 1, 104");
  EXPECT_EQ(miFindCoordSysLine(unit), "");  // it reads on from where it stands, never from the start
  CLOSER(unit);

  writeFile("plain.mif", "Version 300\n");
  clearConsole();
  EXPECT_EQ(miReadCoordSysLine(path("a.mif")), "  coordsys Earth Projection 1, 104");
  EXPECT_EQ(miReadCoordSysLine(path("plain.mif")), kNonEarthCoordSys);
  EXPECT_EQ(console().find("WARNING"), std::string::npos);
  EXPECT_NE(console().find("Closed File Unit"), std::string::npos);  // the file is closed again
  clearConsole();
  EXPECT_EQ(miReadCoordSysLine(path("none.mif")), kNonEarthCoordSys);
  EXPECT_NE(console().find("\nWARNING 0307 - No MI Projection or mif header file " + path("none.mif") +
                           " found.\n          Non-Earth Coordinates will be used.  [miReadCoordSysLine]\n"),
            std::string::npos)
      << console();
}

// Counting, and going back to the first object after a layer was read to its end.
TEST_F(ReadLayers, CountsAndRewinding) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  ogr("MapInfo File", "pts.mif", "pts.csv", kPointsCsv);
  ogr("ESRI Shapefile", "pts.shp", "pts.csv", kPointsCsv);
  for (const char* name : {"pts.mif", "pts.shp"}) {
    SCOPED_TRACE(name);
    int id = gisOpenLayer(path(name), "", "I ", false);
    gisReadHeader(id);
    EXPECT_EQ(gisNumberAttributes(id), 4);
    EXPECT_EQ(gisNumberRecords(id), 3);
    std::vector<double> x, y;
    int n = 0;
    double xr = 0, yr = 0;
    float a = 0, l = 0;
    std::string line;
    std::vector<std::string> firstPass, secondPass;
    for (std::vector<std::string>* pass : {&firstPass, &secondPass}) {
      while (!g().gisEoF[id]) {
        if (!gisObjectType(id, g().gisO_)) continue;
        gisReadRecord(id, g().gisO_, line);
        gisReadObject(id, g().gisO_, x, y, 2, n, xr, yr, a, l, true);
        pass->push_back(line + " @ " + std::to_string(xr));
      }
      gisGotoBeginningOfData(id);
    }
    EXPECT_EQ(firstPass.size(), 3u);
    EXPECT_EQ(firstPass, secondPass);
    EXPECT_NE(console().find("\nRewinding GIS Layer 1...\n"), std::string::npos);
    gisCloseLayer(id);
  }
}

}  // namespace

namespace {

// A Decimal column keeps its width and decimals when a layer is written, and reads back with them, by
// this module and by GDAL: one without decimals too, which a MIF header declares as Decimal(20,0) (GDAL
// refuses a header holding Decimal(20)).
TEST_F(ReadLayers, DecimalColumnsKeepWidthAndDecimals) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  struct DecimalCase {
    int width, decimals;
    const char* value;
    const char* mifType;
    const char* gdalField;
    const char* gdalValue;
  };
  const DecimalCase cases[] = {
      {10, 2, "12.25", "Decimal(10,2)", "Amount: Real (10.2)", "Amount (Real) = 12.25"},
      {20, 0, "-9007199254740992", "Decimal(20,0)", "Amount: Real (20.0)", "Amount (Real) = -9007199254740992"},
  };
  for (const DecimalCase& c : cases) {
    for (const char* name : {"dec.mif", "dec.shp"}) {
      SCOPED_TRACE(std::string(name) + " " + c.mifType);
      g().gisAttributes.clear();
      g().gisAttributes.add("Amount", "Decimal", c.width, c.decimals);
      int id = gisOpenLayer(path(name), "P", "O ", false);
      gisWriteHeader(id);
      gisInitialiseObject(g().gisO_);
      writePointObject(id, 1, 2, c.value);
      gisCloseLayer(id);
      const bool mif = std::string(name) == "dec.mif";
      const std::string written = mif ? "dec.mif" : "dec_P.shp";
      if (mif) {
        EXPECT_NE(readText(written).find(std::string("  Amount ") + c.mifType + "\n"), std::string::npos);
      }
      std::string out = commandOutput("ogrinfo -ro -al \"" + path(written) + "\"");
      EXPECT_NE(out.find(c.gdalField), std::string::npos) << out;
      EXPECT_NE(out.find(c.gdalValue), std::string::npos) << out;

      id = gisOpenLayer(path(written), "", "I ", false);
      gisReadHeader(id);
      if (mif) {
        EXPECT_EQ(g().mifLayer[id].attrType[1], c.mifType);
      } else {
        EXPECT_EQ(g().dbfLayer[1][id].fieldLength[1], c.width);
        EXPECT_EQ(g().dbfLayer[1][id].fieldDecimals[1], c.decimals);
      }
      gisCloseLayer(id);
      // The next case writes the layer again, as a new run would: this run's inputs are forgotten.
      forgetRunInputs();
    }
  }
}

}  // namespace

namespace {

// Multipoints come one point per call; a feature without geometry is a null record with its attributes.
TEST_F(ReadLayers, MultiPointsAndNullShapesWrittenByGdal) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  ogr("ESRI Shapefile", "mp.shp", "mp.csv",
      "WKT,Name\n\"MULTIPOINT (1 2,3 4,5 6)\",three\n,nothing\n\"MULTIPOINT (7 8)\",one\n", "-nlt MULTIPOINT");
  std::vector<ReadBack> all = readLayer("mp.shp");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].kind, "multipoint");
  EXPECT_EQ(all[0].parts, (std::vector<Pts>{{{1, 2}}, {{3, 4}}, {{5, 6}}}));
  EXPECT_EQ(all[0].xRef, 5.0);  // the reference of the last point read
  EXPECT_EQ(all[1].kind, "none");
  EXPECT_EQ(all[1].record, "\"nothing\"");
  EXPECT_EQ(all[1].parts, (std::vector<Pts>{{}}));
  EXPECT_EQ(all[2].parts, (std::vector<Pts>{{{7, 8}}}));
  EXPECT_EQ(all[2].record, "\"one\"");
}

// A region passed over still gives its CENTER point, and the next object is found after it.
TEST_F(ReadLayers, RegionPassedOverKeepsItsCentre) {
  writeFile("c.mif",
            "Version 300\nColumns 1\n  N Integer\nData\nRegion 2\n 5\n0 0\n4 0\n4 4\n0 4\n0 0\n 4\n1 1\n2 1\n1 2\n1 1\n"
            "    Pen (1,2,0)\n    Brush (2,16777215,0)\n    Center 3 1\nPoint 9 9\n");
  writeFile("c.mid", "1\n2\n");
  int id = gisOpenLayer(path("c.mif"), "", "I ", false);
  gisReadHeader(id);
  std::vector<double> x, y;
  int n = 0;
  double xr = 0, yr = 0;
  float a = 1, l = 1;
  std::string line;
  ASSERT_TRUE(gisObjectType(id, g().gisO_));
  EXPECT_EQ(g().gisO_.nr, 2);
  gisReadRecord(id, g().gisO_, line);
  gisReadObject(id, g().gisO_, x, y, 4, n, xr, yr, a, l, false);
  EXPECT_EQ(n, 11);  // nine points and one extra per ring, though the caller offered four positions
  EXPECT_EQ(xr, 3.0);
  EXPECT_EQ(yr, 1.0);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(l, 0.0f);
  ASSERT_TRUE(gisObjectType(id, g().gisO_));
  EXPECT_TRUE(g().gisO_.point);
  gisReadRecord(id, g().gisO_, line);
  EXPECT_EQ(line, "2");
  gisCloseLayer(id);
}

}  // namespace

namespace {

// Every line of a .mid counts as a record, an empty last one too; the .mid is back at its start after.
TEST_F(ReadLayers, MidLinesCountedWithEmptyOnes) {
  writeFile("n.mif", "Version 300\nColumns 1\n  N Integer\nData\n");
  writeFile("n.mid", "1\n2\n3\n\n");
  int id = gisOpenLayer(path("n.mif"), "", "I ", false);
  gisReadHeader(id);
  EXPECT_EQ(gisNumberRecords(id), 4);
  std::string line;
  gisReadRecord(id, g().gisO_, line);
  EXPECT_EQ(line, "1");
  EXPECT_FALSE(gisObjectType(id, g().gisO_));  // a header without objects
  EXPECT_TRUE(g().gisEoF[id]);
  gisCloseLayer(id);
}

}  // namespace
