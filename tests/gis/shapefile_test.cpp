// Byte-for-byte checks of shapefile sets written through the layer module: main files, indexes,
// projection files, and the completion of lengths and boxes at close.
#include "gis_fixture.h"

#include <cfloat>
#include <cstdint>

#include "gis/gis_layers.h"
#include "gis/shapefile.h"

namespace {

// A float literal widened to double, so the expected box bytes hold the float's value rather than
// exactly 9e29; a set that gets only null records keeps min at kBig and max at -kBig.
const double kBig = static_cast<double>(9.0e29f);  // the running-box start, 9.000000135427196e29

class ShapefileTest : public GisTest {
 protected:
  // Writes one feature: setVertices loads the geometry, then gisWriteObject writes the shape and
  // gisWriteRecord writes its attribute row, so each call adds one .shp record and one .dbf row.
  void write(int id, const std::vector<std::pair<double, double>>& pts, const std::string& data = "1.0") {
    setVertices(pts);
    g().gisDataLine = data;
    gisWriteObject(id, g().gisO_);
    gisWriteRecord(id, g().gisO_);
  }
};

// Clockwise and closed (up, right, down, back to the start), 5 points, so a region record of it
// has 22 + 2 + 8*5 = 64 content words.
const std::vector<std::pair<double, double>> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};

TEST_F(ShapefileTest, OnePointLayerMatchesTheLayoutExactly) {
  g().gisPrjText = "PROJCS[\"GDA94 / MGA zone 56\"]";
  int id = openValueLayer("pts.shp", "P");
  g().gisO_.point = true;
  write(id, {{10, 20}}, "1.50000");
  gisCloseLayer(id);
  EXPECT_EQ(id, 0);

  ByteBuilder shp;
  // File length 64 = 50 header words + 4 record-header words + 10 content words (shape type plus
  // two doubles).
  shp.mainHeader(64, 1, 10, 20, 10, 20).be32(1).be32(10).le32(1).f64(10).f64(20);
  EXPECT_EQ(readBytes("pts_P.shp"), shp.b);
  ByteBuilder shx;
  // The index holds one 4-word entry after the 50-word header; its offset 50 is where record 1
  // starts in the .shp.
  shx.mainHeader(54, 1, 10, 20, 10, 20).be32(50).be32(10);
  EXPECT_EQ(readBytes("pts_P.shx"), shx.b);
  EXPECT_EQ(readText("pts_P.prj"), "PROJCS[\"GDA94 / MGA zone 56\"]\n");

  ByteBuilder dbf;
  // Header length 65 = 32-byte header + one 32-byte field descriptor + the 13 terminator; record
  // length 17 = 1 flag byte + the 16-character field.
  dbf.u8(3).zeros(3).le32(1).le16(65).le16(17).zeros(20);
  dbf.text("Value").zeros(6).text("N").zeros(4).u8(16).u8(5).zeros(14).u8(13);
  // The value is right-aligned in 16 characters (9 blanks + "1.50000"), and the inserted blank
  // before it is the row's deletion flag.
  dbf.text("         1.50000").b.insert(dbf.b.end() - 16, ' ');
  dbf.u8(26);
  EXPECT_EQ(maskDbfDate(readBytes("pts_P.dbf")), dbf.b);
  // Output goes only to the per-set files named with the letter, so the name the layer was opened
  // with is never created.
  EXPECT_FALSE(exists("pts.shp"));
}

TEST_F(ShapefileTest, RegionSetOfThreePolygonsCarriesFinalLengthsAndBox) {
  int id = openValueLayer("reg.shp", "R");
  g().gisO_.region = true;
  write(id, kSquare);
  write(id, {{20, 5}, {20, 6}, {21, 6}, {20, 5}});
  write(id, {{-3, 0}, {-3, 1}, {-2, 1}, {-3, 0}});
  gisCloseLayer(id);

  // Contents: 22 + 2 + 8*np words per record.
  const int c1 = 64, c2 = 56, c3 = 56;
  ByteBuilder shp;
  // 50 + 3*4 + 64 + 56 + 56 = 238 words; the box is the union of the three record boxes, x from -3
  // to 21 and y from 0 to 10.
  shp.mainHeader(50 + 3 * 4 + c1 + c2 + c3, 5, -3, 0, 21, 10);
  shp.be32(1).be32(c1).le32(5).f64(0).f64(0).f64(10).f64(10).le32(1).le32(5).le32(0);
  for (auto [x, y] : kSquare) shp.f64(x).f64(y);
  shp.be32(2).be32(c2).le32(5).f64(20).f64(5).f64(21).f64(6).le32(1).le32(4).le32(0);
  shp.f64(20).f64(5).f64(20).f64(6).f64(21).f64(6).f64(20).f64(5);
  shp.be32(3).be32(c3).le32(5).f64(-3).f64(0).f64(-2).f64(1).le32(1).le32(4).le32(0);
  shp.f64(-3).f64(0).f64(-3).f64(1).f64(-2).f64(1).f64(-3).f64(0);
  EXPECT_EQ(readBytes("reg_R.shp"), shp.b);

  ByteBuilder shx;
  // Each offset is the previous one plus 4 + its content: 50, then 50 + 4 + 64 = 118, then 118 + 4
  // + 56 = 178.
  shx.mainHeader(62, 5, -3, 0, 21, 10).be32(50).be32(c1).be32(50 + 4 + c1).be32(c2);
  shx.be32(50 + 8 + c1 + c2).be32(c3);
  EXPECT_EQ(readBytes("reg_R.shx"), shx.b);

  Bytes dbf = readBytes("reg_R.dbf");
  ASSERT_EQ(dbf.size(), 65u + 3 * 17 + 1);
  EXPECT_EQ(dbf[4], 3);
  EXPECT_EQ(dbf.back(), 26);
}

TEST_F(ShapefileTest, OneRingRegionIsWrittenClockwiseWhateverItsVertexOrder) {
  // A counter-clockwise single ring (as a 9-node cell keeps its corners) would read as a hole.
  int id = openValueLayer("ccw.shp", "R");
  g().gisO_.region = true;
  write(id, {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}});  // counter-clockwise
  write(id, {{0, 0}, {0, 2}, {4, 2}, {4, 0}, {0, 0}});  // clockwise already
  gisCloseLayer(id);

  ByteBuilder shp;
  shp.mainHeader(50 + 2 * (4 + 64), 5, 0, 0, 4, 2);
  for (int rec = 1; rec <= 2; ++rec) {
    shp.be32(rec).be32(64).le32(5).f64(0).f64(0).f64(4).f64(2).le32(1).le32(5).le32(0);
    // Both records hold the clockwise order, so the first was reversed and the second left as it
    // was.
    shp.f64(0).f64(0).f64(0).f64(2).f64(4).f64(2).f64(4).f64(0).f64(0).f64(0);
  }
  EXPECT_EQ(readBytes("ccw_R.shp"), shp.b);
}

TEST_F(ShapefileTest, PolylinesOfOneAndSeveralPartsAndARegionWithAHole) {
  int id = openValueLayer("mix.shp", "LR");
  g().gisO_.pline = true;
  write(id, {{0, 0}, {1, 1}, {2, 0}});
  g().gisO_.pline = false;
  g().gisO_.plineMultiple = true;
  g().gisO_.nr = 2;
  // The part starts are 1-based vertex numbers; in the record they appear 0-based, as 0 and 3.
  g().gisO_.ir[1] = 1;
  g().gisO_.ir[2] = 4;
  write(id, {{0, 0}, {1, 0}, {2, 0}, {5, 5}, {6, 5}, {7, 6}});
  g().gisO_.plineMultiple = false;
  g().gisO_.region = true;
  // nr stays 2 from the polyline, so the region has an outer ring of 5 vertices and a hole
  // starting at vertex 6.
  g().gisO_.ir[2] = 6;
  write(id, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}});
  gisCloseLayer(id);

  ByteBuilder lines;
  // Polylines go to the L set and regions to the R set: 50 + (4 + 48) + (4 + 74) words.
  lines.mainHeader(50 + 4 + 48 + 4 + 74, 3, 0, 0, 7, 6);
  lines.be32(1).be32(22 + 2 + 24).le32(3).f64(0).f64(0).f64(2).f64(1).le32(1).le32(3).le32(0);
  lines.f64(0).f64(0).f64(1).f64(1).f64(2).f64(0);
  lines.be32(2).be32(74).le32(3).f64(0).f64(0).f64(7).f64(6).le32(2).le32(6).le32(0).le32(3);
  lines.f64(0).f64(0).f64(1).f64(0).f64(2).f64(0).f64(5).f64(5).f64(6).f64(5).f64(7).f64(6);
  EXPECT_EQ(readBytes("mix_L.shp"), lines.b);

  ByteBuilder regions;
  regions.mainHeader(50 + 4 + 22 + 4 + 80, 5, 0, 0, 10, 10);
  // Content 106 = 22 + 2*2 part indices + 8*10; the two-ring region keeps its counter-clockwise
  // hole as given.
  regions.be32(1).be32(106).le32(5).f64(0).f64(0).f64(10).f64(10).le32(2).le32(10).le32(0).le32(5);
  for (auto [x, y] : std::vector<std::pair<double, double>>{
           {0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}})
    regions.f64(x).f64(y);
  EXPECT_EQ(readBytes("mix_R.shp"), regions.b);
  // 100 header bytes + one 8-byte entry.
  EXPECT_EQ(readBytes("mix_R.shx").size(), 108u);
  EXPECT_EQ(readBytes("mix_L.dbf")[4], 2);
  EXPECT_EQ(readBytes("mix_R.dbf")[4], 1);
}

TEST_F(ShapefileTest, NullRecordsGoToEveryOpenSetAndAnUnusedSetKeepsItsOpeningHeader) {
  int id = openValueLayer("nul.shp", "PR");
  g().gisO_.none = true;
  write(id, {}, "2.0");
  gisCloseLayer(id);

  for (const char* set : {"nul_P", "nul_R"}) {
    SCOPED_TRACE(set);
    int type = set[4] == 'P' ? 1 : 5;
    ByteBuilder shp;
    // A null record is 2 content words (shape type 0 only), so the file is 50 + 4 + 2 = 56 words
    // and the box never leaves its start.
    shp.mainHeader(56, type, kBig, kBig, -kBig, -kBig).be32(1).be32(2).le32(0);
    EXPECT_EQ(readBytes(std::string(set) + ".shp"), shp.b);
    ByteBuilder shx;
    shx.mainHeader(54, type, kBig, kBig, -kBig, -kBig).be32(50).be32(2);
    EXPECT_EQ(readBytes(std::string(set) + ".shx"), shx.b);
    Bytes dbf = readBytes(std::string(set) + ".dbf");
    EXPECT_EQ(dbf[4], 1);
    EXPECT_EQ(dbf.size(), 65u + 17 + 1);
  }

  // A set that gets no record stays a valid empty shapefile with the opening box.
  id = openValueLayer("empty.shp", "PL");
  g().gisO_.point = true;
  write(id, {{1, 2}});
  gisCloseLayer(id);
  ByteBuilder empty;
  // The L set got no record, so it stays a bare 50-word header with the 0, 0, -1, -1 box, and its
  // .shx is the same bytes.
  empty.mainHeader(50, 3, 0, 0, -1, -1);
  EXPECT_EQ(readBytes("empty_L.shp"), empty.b);
  EXPECT_EQ(readBytes("empty_L.shx"), empty.b);
  Bytes dbf = readBytes("empty_L.dbf");
  // 32-byte header + 32-byte descriptor + terminator 13 + end marker 26, with a record count of 0.
  ASSERT_EQ(dbf.size(), 66u);
  EXPECT_EQ(dbf[4], 0);
  EXPECT_EQ(dbf[64], 13);
  EXPECT_EQ(dbf[65], 26);
}

TEST_F(ShapefileTest, TextBecomesAPointAndZeroVertexPolylineKeepsTheSetBox) {
  int id = openValueLayer("t.shp", "PL");
  g().gisO_.text = true;
  write(id, {{3, 4}, {5, 6}});
  // The text object is written as a point and the object's flags are changed to say so, which the
  // next two lines undo.
  EXPECT_TRUE(g().gisO_.point);
  EXPECT_FALSE(g().gisO_.text);
  g().gisO_.point = false;
  g().gisO_.pline = true;
  write(id, {{1, 1}, {2, 2}});
  write(id, {});
  gisCloseLayer(id);

  Bytes p = readBytes("t_P.shp");
  ASSERT_EQ(p.size(), 128u);
  Bytes l = readBytes("t_L.shp");
  ByteBuilder tail;
  // The vertex-free polyline is L's second record: 24 words = 22 + one part index, with zero
  // points and a box that runs from DBL_MAX down to -DBL_MAX.
  tail.be32(2).be32(24).le32(3).f64(DBL_MAX).f64(DBL_MAX).f64(-DBL_MAX).f64(-DBL_MAX).le32(1).le32(0).le32(0);
  ASSERT_GE(l.size(), tail.b.size());
  EXPECT_EQ(Bytes(l.end() - static_cast<long>(tail.b.size()), l.end()), tail.b);
  ByteBuilder head;
  // The set box stays 1, 1, 2, 2: the empty record does not widen it, although its 24 words count
  // in the length.
  head.mainHeader(50 + 4 + 22 + 2 + 16 + 4 + 24, 3, 1, 1, 2, 2);
  EXPECT_EQ(Bytes(l.begin(), l.begin() + 100), head.b);
}

TEST_F(ShapefileTest, OutputReplacesALongerOlderFile) {
  {
    std::ofstream old(path("r_P.shp"), std::ios::binary);
    old << std::string(500, 'x');
  }
  int id = openValueLayer("r.shp", "P");
  g().gisO_.point = true;
  write(id, {{1, 1}});
  gisCloseLayer(id);
  // 100 + 8 + 20 bytes, so nothing of the 500-byte file is left past the new end.
  EXPECT_EQ(readBytes("r_P.shp").size(), 128u);
}

// The .shp offsets count 16-bit words in 32 bits: a set whose records would pass them is refused before
// anything of it is written, with the error that the record passing them gives. A point record takes
// 14 words and the header 50, so 153,391,685 points fit; an arrow region of 8 vertices takes 92.
TEST_F(ShapefileTest, SetsTooLargeForTheirOffsetsAreRefusedBeforeAnyRecord) {
  const std::string refusal = "ERROR 0447 - Shapefile " + path("big_P.shp") +
                              " would exceed the size that its 32-bit offsets can address.\n";
  struct Case {
    const char* what;
    const char* name;
    const char* letter;
    std::int64_t records, contentWords;
    bool refused;
  } cases[] = {
      {"points that fit", "big.shp", "P", 153391685, 10, false},
      {"one point more", "big.shp", "P", 153391686, 10, true},
      {"arrows that fit", "big.shp", "R", 23342213, 88, false},
      {"one arrow more", "big.shp", "R", 23342214, 88, true},
      {"a MapInfo layer has no such limit", "big.mif", "P", INT64_C(1) << 40, 10, false},
      {"no records", "big.shp", "P", 0, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.refused) {
      clearConsole();
      shpRefuseOversizedSet(path(c.name), c.letter, c.records, c.contentWords);
      EXPECT_EQ(console(), "");
      continue;
    }
    const std::string text = expectRunEnd([&] { shpRefuseOversizedSet(path(c.name), c.letter, c.records, c.contentWords); });
    // The set letter replaces P in the expected file name, and the message follows a newline.
    EXPECT_EQ(text, "\n" + std::string(refusal).replace(refusal.find("_P.shp"), 6, std::string("_") + c.letter + ".shp"));
  }
  // Neither the refusal nor a passing check creates any file.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));

  // The record that would pass the offsets says the same.
  int id = openValueLayer("big.shp", "P");
  g().gisO_.point = true;
  // A point record adds 14 words, so this length becomes INT32_MAX + 1 at the next write and the
  // record is refused.
  g().shpHeader[kShpPoints][id].fileLength = INT32_MAX - 13;
  setVertices({{1, 2}});
  EXPECT_EQ(expectRunEnd([&] { gisWriteObject(id, g().gisO_); }), "\n" + refusal);
}

}  // namespace
