// MapInfo layers written through the layer module (.mif header and objects, .mid records), and the
// routines that find their way through an existing .mif header.
#include "gis_fixture.h"

#include "gis/mapinfo.h"

namespace {

// Fixture for writing MapInfo layers. Every write goes through the shared g().gisO_ object and
// g().gisDataLine, so the flags and part indices that a test sets before put() are the ones that
// get written.
class MapInfoTest : public GisTest {
 protected:
  // Loads the vertices and the data line, then writes the geometry to the .mif and the record to
  // the .mid. Called in this order, each .mif object lines up with the .mid line written just
  // after it.
  void put(const std::vector<std::pair<double, double>>& pts, const std::string& data) {
    setVertices(pts);
    g().gisDataLine = data;
    gisWriteObject(id_, g().gisO_);
    gisWriteRecord(id_, g().gisO_);
  }
  // Resets the shared object and raises one kind flag through a pointer to member. The layer's
  // style1 and style2 are not touched, so styles carry over: the Pen and Brush set for the
  // polyline are still written after both regions.
  void kind(bool gisObject::*flag) {
    gisInitialiseObject(g().gisO_);
    g().gisO_.*flag = true;
  }
  // The layer handle returned by gisOpenLayer; it stays 0 until a test opens a layer.
  int id_ = 0;
};

TEST_F(MapInfoTest, HeaderObjectsStylesAndRecordsMatchTheLayout) {
  // The trailing blanks are dropped when the header is written, as the expected CoordSys line
  // shows.
  g().gisCoordSys = "CoordSys Earth Projection 8, 104, \"m\", 153, 0, 0.9996, 500000, 10000000   ";
  g().gisAttributes.add("Value", "Float");
  g().gisAttributes.add("Name", "Char", 20);
  // A .mif name opens the pair, so m.mid receives the records.
  id_ = gisOpenLayer(path("m.mif"), "", "O ", false);
  gisWriteHeader(id_);
  // A reference into the layer table, so the style strings can be changed between objects after
  // the header has been written.
  MifLayer& layer = g().mifLayer[id_];

  kind(&gisObject::point);
  layer.style1 = "Symbol (35,0,12)";
  put({{12.5, -3.25}}, "1.5,\"a\"");
  // 1.0e10 prints as 18 characters, wider than the 16-character field, yet the expected line keeps
  // it apart from the keyword.
  put({{1.0e10, 1.0}}, "2.5,\"big\"");

  kind(&gisObject::plineMultiple);
  layer.style1 = "Pen (1,2,0)";
  // The trailing blanks of the Brush clause are trimmed in the output, as they are for the
  // CoordSys line.
  layer.style2 = "Brush (2,16777215,16777215)   ";
  g().gisO_.nr = 2;
  // Two parts, with the second starting at vertex 4. The six vertices split into vertices 1 to 3
  // and 4 to 6, giving two " 3" counts. ir[1] comes from gisInitialiseObject, and the expected
  // first part starts at vertex 1.
  g().gisO_.ir[2] = 4;
  put({{0, 0}, {1, 0}, {2, 0}, {5, 5}, {6, 5}, {7, 6}}, "3.0,\"two parts\"");

  kind(&gisObject::region);
  // nr is left as gisInitialiseObject set it, so five vertices give "Region 1" with one ring of 5.
  put({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, "4.0,\"ring\"");
  g().gisO_.nr = 2;
  // ir[2] = 6 splits the nine vertices into rings of 5 (1 to 5) and 4 (6 to 9), which is why the
  // header reads "Region 2".
  g().gisO_.ir[2] = 6;
  put({{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}, {1, 1}, {2, 1}, {1, 2}, {1, 1}}, "5.0,\"hole\"");

  kind(&gisObject::line);
  // With style1 empty, the Line gets no style line at all, even though style2 still holds the
  // Brush.
  layer.style1 = "";
  put({{0.5, 0.25}, {-0.5, 100}}, "6.0,\"line\"");
  kind(&gisObject::multiPoint);
  put({{1, 2}, {3, 4}}, "7.0");  // a short record: the missing column stays empty
  kind(&gisObject::none);
  layer.style1 = "Pen (1,2,0)";
  // A none object is written as the bare word "none" with no Pen after it. The trailing blanks of
  // its record are dropped in the .mid.
  put({}, "8.0,\"none\"   ");
  kind(&gisObject::text);
  layer.style1 = "";
  // A Text object has no style here. The expected .mif shows the quoted string on its own line and
  // both vertices on one line with three decimals, and its short record gains the missing column.
  put({{1, 2}, {3, 4}}, "\"Label\"");
  // The layer is closed before either file is read back.
  gisCloseLayer(id_);

  // The default header is Version 300, Charset "WindowsLatin1" and Delimiter ",". Char takes its
  // width from gisAttributes.add, and a blank line follows "Data".
  const std::string expectedMif =
      "Version 300\n"
      "Charset \"WindowsLatin1\"\n"
      "Delimiter \",\"\n"
      "CoordSys Earth Projection 8, 104, \"m\", 153, 0, 0.9996, 500000, 10000000\n"
      "Columns 2\n"
      "  Value Float\n"
      "  Name Char(20)\n"
      "Data\n"
      "\n"
      "Point        12.500000       -3.250000\n"
      "Symbol (35,0,12)\n"
      "Point  10000000000.000000        1.000000\n"
      "Symbol (35,0,12)\n"
      "Pline Multiple 2\n"
      " 3\n"
      "        0.000000        0.000000\n"
      "        1.000000        0.000000\n"
      "        2.000000        0.000000\n"
      " 3\n"
      "        5.000000        5.000000\n"
      "        6.000000        5.000000\n"
      "        7.000000        6.000000\n"
      "Pen (1,2,0)\n"
      "Brush (2,16777215,16777215)\n"
      "Region 1\n"
      " 5\n"
      "        0.000000        0.000000\n"
      "        0.000000        1.000000\n"
      "        1.000000        1.000000\n"
      "        1.000000        0.000000\n"
      "        0.000000        0.000000\n"
      "Pen (1,2,0)\n"
      "Brush (2,16777215,16777215)\n"
      "Region 2\n"
      " 5\n"
      "        0.000000        0.000000\n"
      "        0.000000        4.000000\n"
      "        4.000000        4.000000\n"
      "        4.000000        0.000000\n"
      "        0.000000        0.000000\n"
      " 4\n"
      "        1.000000        1.000000\n"
      "        2.000000        1.000000\n"
      "        1.000000        2.000000\n"
      "        1.000000        1.000000\n"
      "Pen (1,2,0)\n"
      "Brush (2,16777215,16777215)\n"
      "Line         0.500000        0.250000       -0.500000      100.000000\n"
      "MultiPoint 2\n"
      "        1.000000        2.000000\n"
      "        3.000000        4.000000\n"
      "none\n"
      "Text\n"
      "\"Label\"\n"
      "               1.000           2.000           3.000           4.000\n";
  EXPECT_EQ(readText("m.mif"), expectedMif);
  // One .mid line per put, in call order. Only the short "7.0" and "\"Label\"" records gain a
  // trailing empty value.
  EXPECT_EQ(readText("m.mid"),
            "1.5,\"a\"\n2.5,\"big\"\n3.0,\"two parts\"\n4.0,\"ring\"\n5.0,\"hole\"\n6.0,\"line\"\n7.0,\n"
            "8.0,\"none\"\n\"Label\",\n");
}

TEST_F(MapInfoTest, LayerWithoutColumnsAndBlankCoordSys) {
  // Both bare.mif and bare.mid are created.
  id_ = gisOpenLayer(path("bare"), "", "O ", false);  // no extension: a MapInfo pair
  gisWriteHeader(id_);
  gisInitialiseObject(g().gisO_);
  g().gisO_.point = true;
  put({{1, 1}}, "");
  gisCloseLayer(id_);
  // An empty CoordSys still writes its line, left blank, and "Columns 0" is followed directly by
  // "Data".
  EXPECT_EQ(readText("bare.mif"),
            "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\n\nColumns 0\nData\n\n"
            "Point         1.000000        1.000000\n");
  // An empty data line still writes one empty record line.
  EXPECT_EQ(readText("bare.mid"), "\n");
}

// Column names written are names GIS packages read as they stand, whoever gave them: letters of any
// script, digits and "_" kept, at most 31 bytes ending on a whole letter of the Charset's encoding, unique
// ignoring case; plain names as given.
TEST_F(MapInfoTest, ColumnNamesAreCleanedCutOnWholeLettersAndMadeUnique) {
  // 32 bytes, one more than the 31-byte limit, so cutting to 31 drops the final letter.
  const std::string observed = "Observed_level_at_gauge_station_";  // 32 bytes
  std::string kansoku;  // 観測 eight times: 32 bytes of code page 932
  // Each 4-byte group holds two double-byte letters. A 31-byte cut would split a letter, so the
  // expected names keep 30 bytes.
  for (int i = 0; i < 8; ++i) kansoku += "\x8A\xCF\x91\xAA";
  const char* const types[] = {"Float", "Char", "Integer"};
  const std::vector<std::string> given = {"Value", "Existing Conditions (2)_d", "ab-c!", observed + "A",
                                          observed + "B", kansoku + "A", kansoku + "B", "\x83\x41", "\x83\x61",
                                          "  ", "value"};
  // The types cycle Float, Char, Integer by index, and only the Char columns get width 20.
  for (std::size_t i = 0; i < given.size(); ++i) g().gisAttributes.add(given[i], types[i % 3], i % 3 == 1 ? 20 : 0);
  id_ = gisOpenLayer(path("n.mif"), "", "O ", false);
  // The Charset is set after opening and before the header is written. It names the encoding the
  // column names are cut by, and it appears in the Charset line.
  g().mifLayer[id_].charset = "WindowsJapanese";
  gisWriteHeader(id_);
  gisCloseLayer(id_);
  // Blanks, parentheses and punctuation are dropped. Of the two names that cut to the same 31 or
  // 30 bytes, the second is cut one byte shorter and takes "1". A name of blanks only becomes "X".
  // "value" clashes with "Value" when case is ignored, so it becomes "value1". The two double-byte
  // names stay as given.
  const std::string columns = "Columns 11\n"
                              "  Value Float\n"
                              "  ExistingConditions2_d Char(20)\n"
                              "  abc Integer\n"
                              "  " + observed.substr(0, 31) + " Float\n"
                              "  " + observed.substr(0, 30) + "1 Char(20)\n"
                              "  " + kansoku.substr(0, 30) + " Integer\n"
                              "  " + kansoku.substr(0, 30) + "1 Float\n"
                              "  \x83\x41 Char(20)\n"
                              "  \x83\x61 Integer\n"
                              "  X Float\n"
                              "  value1 Char(20)\n"
                              "Data\n";
  const std::string mif = readText("n.mif");
  EXPECT_NE(mif.find("Charset \"WindowsJapanese\"\n"), std::string::npos) << mif;
  EXPECT_NE(mif.find("\n" + columns), std::string::npos) << mif;
}

TEST_F(MapInfoTest, PartIndicesThatDoNotIncreaseStopTheRunBeforeAnythingIsWritten) {
  g().gisAttributes.add("Value", "Float");
  id_ = gisOpenLayer(path("p.mif"), "", "O ", false);
  gisWriteHeader(id_);
  gisInitialiseObject(g().gisO_);
  g().gisO_.region = true;
  g().gisO_.nr = 2;
  // ir[2] = 1 equals ir[1], so the part indices do not increase and the write stops the run.
  g().gisO_.ir[2] = 1;
  setVertices({{0, 0}, {1, 1}, {0, 0}});
  // Captures the console output of the stop that ends the run.
  std::string out = expectRunEnd([&] { gisWriteObject(id_, g().gisO_); });
  EXPECT_NE(out.find("\nShould not be here [gisO_%ir(i) <= gisO_%ir(i-1)]\n"
                     "GIS Layer   =    1\n"
                     "i           =    2\n"
                     "gisO_%ir(i) =    1\n"
                     "gisO_%nr    =    2\n"),
            std::string::npos)
      << out;
  // The check comes before anything is written, so no Region keyword reaches the file.
  EXPECT_EQ(readText("p.mif").find("Region"), std::string::npos);
}

// Coordinates that fill their 16-character field are still separated from the one before them, so a
// reader sees two numbers; at the start of a line the field is written as it is.
TEST_F(MapInfoTest, CoordinatesThatFillTheirFieldStayApart) {
  g().gisAttributes.add("Value", "Float");
  id_ = gisOpenLayer(path("wide.mif"), "", "O ", false);
  gisWriteHeader(id_);
  gisInitialiseObject(g().gisO_);
  g().gisO_.region = true;
  // -12000000.000000 and 123456789.000000 are exactly 16 characters, filling their fields.
  put({{-12000000.0, -12000000.0}, {1000.0, -12000000.0}, {123456789.0, 1000.0}, {-12000000.0, -12000000.0}}, "1.0");
  gisInitialiseObject(g().gisO_);
  g().gisO_.line = true;
  put({{1000.0, -12000000.0}, {-12000000.0, 1000.0}}, "2.0");
  gisCloseLayer(id_);
  const std::string mif = readText("wide.mif");
  // After the first field, a coordinate that fills its field still gets one blank. At the start of
  // a line it is written with none.
  EXPECT_NE(mif.find("Region 1\n 4\n"
                     "-12000000.000000 -12000000.000000\n"
                     "     1000.000000 -12000000.000000\n"
                     "123456789.000000     1000.000000\n"
                     "-12000000.000000 -12000000.000000\n"),
            std::string::npos)
      << mif;
  // The same rule applies on a Line: a full field after another value is separated by one blank.
  EXPECT_NE(mif.find("Line      1000.000000 -12000000.000000 -12000000.000000     1000.000000\n"), std::string::npos)
      << mif;
}

TEST_F(MapInfoTest, RegionWithZeroPartCountIsRaisedToOne) {
  g().gisAttributes.add("Value", "Float");
  id_ = gisOpenLayer(path("z.mif"), "", "O ", false);
  gisWriteHeader(id_);
  gisInitialiseObject(g().gisO_);
  g().gisO_.region = true;
  g().gisO_.nr = 0;
  // A count of zero parts, with ir[1] at 0 as well.
  g().gisO_.ir[1] = 0;
  put({{0, 0}, {0, 1}, {1, 0}, {0, 0}}, "1.0");
  // The write corrects the shared object itself, raising nr and ir[1] to 1, so the caller sees the
  // correction afterwards.
  EXPECT_EQ(g().gisO_.nr, 1);
  EXPECT_EQ(g().gisO_.ir[1], 1);
  gisCloseLayer(id_);
  EXPECT_NE(readText("z.mif").find("Region 1\n 4\n"), std::string::npos);
}

// Header routines on existing files.
class MifHeaderTest : public GisTest {
 protected:
  // The temporary ofstream closes at the end of its statement, so the file is complete before it
  // is opened. Binary mode keeps the line ends exactly as given.
  int openInput(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
    int unit = 0;
    OPENFREE(unit, "I ", path(name));
    return unit;
  }
};

TEST_F(MifHeaderTest, CoordSysLinesAreFoundCleanedAndDefaulted) {
  // Cleaning drops blanks, TABs and double quotes and converts to upper case, so lines that differ
  // only in spacing or case compare equal.
  EXPECT_EQ(mifCleanCoordSysLine("CoordSys earth Projection 8, 104, \"m\", 141"),
            "COORDSYSEARTHPROJECTION8,104,M,141");
  EXPECT_EQ(mifCleanCoordSysLine("  CoordSys\tEarth Projection 1, 104 "), "COORDSYSEARTHPROJECTION1,104");

  int unit = openInput("a.mif", "Version 300\n  coordsys Earth Projection 1, 104\nColumns 1\n");
  // The keyword is found in any case and after leading blanks, but the line comes back as it
  // stands.
  EXPECT_EQ(mifFindCoordSysLine(unit), "  coordsys Earth Projection 1, 104");
  int empty = openInput("e.mif", "");
  // An empty file yields an empty line rather than a stop.
  EXPECT_EQ(mifFindCoordSysLine(empty), "");

  std::ofstream(path("Header.mif")) << "Version 300\nCoordSys Earth Projection 8, 104\n";
  std::ofstream(path("Plain.mif")) << "Version 300\n";
  clearConsole();
  EXPECT_EQ(mifReadCoordSysLine(path("Header.mif")), "CoordSys Earth Projection 8, 104");
  // A header without a CoordSys line quietly falls back to kNonEarthCoordSys.
  EXPECT_EQ(mifReadCoordSysLine(path("Plain.mif")), kNonEarthCoordSys);
  EXPECT_EQ(console().find("WARNING"), std::string::npos);
  clearConsole();
  // A missing file also gives kNonEarthCoordSys, but only after warning 0307 and a prompt to press
  // Enter.
  EXPECT_EQ(mifReadCoordSysLine(path("None.mif")), kNonEarthCoordSys);
  EXPECT_NE(console().find("\n\nWARNING 0307 - No MapInfo Projection or mif header file " + path("None.mif") +
                           " found.\n               Non-Earth Coordinates will be used.  [mifReadCoordSysLine]\n"),
            std::string::npos)
      << console();
  EXPECT_NE(console().find("Press Enter to Continue"), std::string::npos);
}

TEST_F(MifHeaderTest, ColumnsDataAndDefinitionsAreFoundByContainsTests) {
  const std::string header =
      "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\"\nColumns 3\n"
      "  Depth Float\n  MyData  Char(20)\n  Solo\nData\n\nPoint 1 2\n";
  int unit = openInput("h.mif", header);
  int nattr = 0;
  EXPECT_TRUE(mifGotoBeginningOfAttributes(unit, nattr));
  // The count comes from the Columns line, and the unit is left on the first column line.
  EXPECT_EQ(nattr, 3);
  std::string def;
  mifReadAttributeDefinition(unit, def);
  // The name is padded to 256 characters and the type follows: 5 + 251 = 256.
  EXPECT_EQ(def, std::string("Depth") + std::string(251, ' ') + "Float");
  mifReadAttributeDefinition(unit, def);
  EXPECT_EQ(def.substr(0, 6), "MyData");
  // After the 256-character name field, the type keeps one of the two blanks that separated it
  // from the name.
  EXPECT_EQ(def.substr(256), " Char(20)");
  mifReadAttributeDefinition(unit, def);
  // A column without a type is just the name padded to 256.
  EXPECT_EQ(def, std::string("Solo") + std::string(252, ' '));

  // The "Data" search stops at the column named MyData.
  mifGotoBeginningOfData(unit);
  std::string line;
  unitFile(unit).readLine(line);
  // Reading resumes on the line after the one that matched.
  EXPECT_EQ(line, "  Solo");

  int out = 0;
  OPENFREE(out, "O ", path("copy.mif"));
  mifCopyHeader(unit, out);
  CLOSER(out);
  // The copy holds the lines before "Columns", even though the unit stood in the middle of the
  // column list.
  EXPECT_EQ(readText("copy.mif"), "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\"\n");

  int empty = openInput("e.mif", "");
  clearConsole();
  // An empty file only warns here and returns false; the Data search below stops the run.
  EXPECT_FALSE(mifGotoBeginningOfAttributes(empty, nattr));
  EXPECT_NE(console().find("WARNING 0314 - Problems reading number of attributes in .mif file"), std::string::npos);
  std::string stop = expectRunEnd([&] { mifGotoBeginningOfData(empty); });
  EXPECT_NE(stop.find("\nERROR 0313 - Could not find start of \"Data\" block in .mif file.\n"), std::string::npos);
  empty = openInput("e2.mif", "");  // the stop above closed every unit
  stop = expectRunEnd([&] { mifReadAttributeDefinition(empty, def); });
  EXPECT_NE(stop.find("ERROR 0316 - Could not read attribute definitions in .mif file"), std::string::npos);
}

// A shapefile layer, opened with "P", is refused by these MapInfo-only routines, and so is layer
// id 0.
TEST_F(MifHeaderTest, LayerLevelRoutinesRefuseShapefileLayers) {
  g().gisAttributes.add("V", "Float");
  int id = gisOpenLayer(path("s.shp"), "P", "O ", false);
  int nattr = 0;
  std::string out = expectRunEnd([&] { gisGotoBeginningOfAttributes(id, nattr); });
  EXPECT_NE(out.find("\nShould not be here [gisGotoBeginningOfAttributes]\n"), std::string::npos) << out;
  out = expectRunEnd([&] { gisReadAttributeDefinition(0); });
  EXPECT_NE(out.find("Should not be here gisReadAttributeDefinition[gisID=0]"), std::string::npos) << out;
}

}  // namespace

namespace {

// Two layers open at once with different column counts. Each pads its short records to its own
// columns.
TEST_F(MapInfoTest, ShortRecordsAreCompletedWithTheColumnsOfTheirOwnLayer) {
  g().gisAttributes.add("A", "Float");
  g().gisAttributes.add("B", "Float");
  g().gisAttributes.add("C", "Char", 10);
  int three = gisOpenLayer(path("three.mif"), "", "O ", false);
  gisWriteHeader(three);
  // three's header is already written, so clearing and re-adding columns only shapes the layer
  // opened next.
  g().gisAttributes.clear();
  g().gisAttributes.add("D", "Float");
  int one = gisOpenLayer(path("one.mif"), "", "O ", false);
  gisWriteHeader(one);
  gisInitialiseObject(g().gisO_);
  g().gisO_.point = true;
  setVertices({{1, 1}});
  // For three: "1.0" becomes "1.0,,". The comma inside "x,y" is quoted, so that record gains one
  // value. "" becomes ",,". For one, every line is kept as given, longer ones included.
  for (const char* line : {"1.0", "1.0,\"x,y\"", "1.0,2.0,\"z\"", ""}) {
    g().gisDataLine = line;
    gisWriteObject(three, g().gisO_);
    gisWriteRecord(three, g().gisO_);
    gisWriteObject(one, g().gisO_);
    gisWriteRecord(one, g().gisO_);
  }
  gisCloseLayer(three);
  gisCloseLayer(one);
  EXPECT_EQ(readText("three.mid"), "1.0,,\n1.0,\"x,y\",\n1.0,2.0,\"z\"\n,,\n");
  EXPECT_EQ(readText("one.mid"), "1.0\n1.0,\"x,y\"\n1.0,2.0,\"z\"\n\n");
}

}  // namespace

namespace {

// The Delimiter line as GDAL reads it: the text between the quotes as it stands (a backslash escapes only
// a quote or a backslash), or the word that follows unquoted; other lines and empty delimiters say nothing.
TEST(MifRecords, DelimiterLinesAreReadAsGdalReadsThem) {
  struct Row {
    std::string line;
    bool found;
    std::string delimiter;
  };
  // The backslash-t case yields two characters, because only a quote or a backslash is escaped. An
  // empty pair of quotes, a bare keyword, the word "Delimiters" and other lines all return false.
  for (const Row& r : std::vector<Row>{{"Delimiter \",\"", true, ","},
                                       {"  delimiter \";\"", true, ";"},
                                       {"Delimiter \"\t\"", true, "\t"},
                                       {"Delimiter \"\\t\"", true, "\\t"},
                                       {"Delimiter \"\\\"\"", true, "\""},
                                       {"DELIMITER |", true, "|"},
                                       {"Delimiter \"::\"", true, "::"},
                                       {"Delimiter \"\"", false, ""},
                                       {"Delimiter", false, ""},
                                       {"Delimiters \",\"", false, ""},
                                       {"Charset \"Neutral\"", false, ""}}) {
    // The sentinel shows that the delimiter is left untouched whenever nothing is found.
    std::string delimiter = "unchanged";
    EXPECT_EQ(mifDelimiterOfLine(r.line, delimiter), r.found) << r.line;
    EXPECT_EQ(delimiter, r.found ? r.delimiter : "unchanged") << r.line;
  }
}

// A record split by its delimiter outside quotes and given "," between its values: under "," it is the
// record as it stands, trailing blanks dropped; a value holding a comma outside quotes is quoted anew;
// trailing TABs are values where TABs delimit. A layer of a double-byte Charset is split on whole
// letters: a second byte equal to the delimiter ("|" in ポ 83 7C of 932, 億 83 7C of 936, 四 A5 7C of
// 950, "x" in 81 78 of 949, "\\" in 表 95 5C) belongs to its letter, quoted or not, where a single-byte
// or undeclared layer splits those bytes as before; a lead byte at the end of a record, or before a byte
// that ends no letter, stands alone.
TEST(MifRecords, RecordsAreSplitByTheirDelimiterAndJoinedByCommas) {
  struct Row {
    std::string record, delimiter;
    unsigned codePage;
    int values;
    std::string joined;
  };
  // Under ";", values holding commas are quoted anew, and the quotes of a,"b" merge into "a,b".
  // Under the two-character delimiter "\t", a real TAB does not split. An empty record counts as
  // one value. Code pages 1252, 0 and 65001 split the "|" inside the double-byte letter, giving
  // three values.
  for (const Row& r : std::vector<Row>{
           {"15.0,\"b\",77", ",", 1252, 3, "15.0,\"b\",77"},
           {"15.0,\"a,b\"  ", ",", 1252, 2, "15.0,\"a,b\""},
           {"15.0,\"a,b\"\t", ",", 1252, 2, "15.0,\"a,b\""},
           {"15.0\t\"a,b\"\t2", "\t", 1252, 3, "15.0,\"a,b\",2"},
           {"15.0\t", "\t", 1252, 2, "15.0,"},
           {"15.0;\"x;y\";\"say \"\"hi\"\"\"", ";", 1252, 3, "15.0,\"x;y\",\"say \"\"hi\"\"\""},
           {"1,5;a,\"b\"", ";", 1252, 2, "\"1,5\",\"a,b\""},
           {"15.0\\t\"b\"", "\\t", 1252, 2, "15.0,\"b\""},
           {"15.0\t\"b\"", "\\t", 1252, 1, "15.0\t\"b\""},
           {"", ",", 1252, 1, ""},
           {"a::b::c", "::", 1252, 3, "a,b,c"},
           {"2.5|\x83\x7C", "|", 932, 2, "2.5,\x83\x7C"},
           {"2.5|\x83\x7C\x83\x93\x83\x76|7", "|", 932, 3, "2.5,\x83\x7C\x83\x93\x83\x76,7"},
           {"2.5|\"\x83\x7C\"|7", "|", 932, 3, "2.5,\"\x83\x7C\",7"},
           {"2.5\\\x95\x5C\\7", "\\", 932, 3, "2.5,\x95\x5C,7"},
           {"2.5|\x83\x7C,\x83\x7C|7", "|", 932, 3, "2.5,\"\x83\x7C,\x83\x7C\",7"},
           {"2.5|\x83\x7C", "|", 936, 2, "2.5,\x83\x7C"},
           {"2.5|\xA5\x7C", "|", 950, 2, "2.5,\xA5\x7C"},
           {"2.5x\x81\x78x7", "x", 949, 3, "2.5,\x81\x78,7"},
           {"2.5|\xB0\xA1|7", "|", 949, 3, "2.5,\xB0\xA1,7"},
           {"2.5|\x84\x7C", "|", 1361, 2, "2.5,\x84\x7C"},
           {"2.5\t\x83\t7", "\t", 932, 3, "2.5,\x83,7"},
           {"2.5|7|\x83", "|", 932, 3, "2.5,7,\x83"},
           {"2.5|\x83\x7C", "|", 1252, 3, "2.5,\x83,"},
           {"2.5|\x83\x7C", "|", 0, 3, "2.5,\x83,"},
           {"2.5|\x83\x7C", "|", 65001, 3, "2.5,\x83,"}}) {
    // The prefix shows the joined record is appended to out, not assigned over it.
    std::string out = "kept:";
    EXPECT_EQ(mifRecordWithCommas(r.record, r.delimiter, r.codePage, out), r.values) << r.record;
    EXPECT_EQ(out, "kept:" + r.joined) << r.record;
  }
}

}  // namespace
