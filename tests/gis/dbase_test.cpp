// dBASE tables of shapefile sets: header and descriptors, field names and types, record layout, values
// too wide for their fields, and the unsigned narrowing of header values.
#include "gis_fixture.h"

#include "gis/dbase.h"

namespace {

std::string column(int k) {
  std::string s = "c";
  s += std::to_string(k);
  return s;
}

class DbaseTest : public GisTest {
 protected:
  // Opens an output points layer with the columns already in gisAttributes and writes its headers.
  int open(const std::string& name = "t.shp") {
    int id = gisOpenLayer(path(name), "P", "O ", false);
    gisWriteHeader(id);
    gisInitialiseObject(g().gisO_);
    g().gisO_.point = true;
    return id;
  }
  void writePoint(int id, const std::string& data) {
    setVertices({{1, 2}});
    g().gisDataLine = data;
    gisWriteObject(id, g().gisO_);
    gisWriteRecord(id, g().gisO_);
  }
  DbfLayer& table(int id) { return g().dbfLayer[kShpPoints][id]; }
  // The records of a closed table with nfields of the given total record length (flag included).
  std::vector<std::string> records(const std::string& file, std::size_t headerLength, std::size_t recordLength) {
    Bytes b = readBytes(file);
    std::vector<std::string> r;
    for (std::size_t p = headerLength; p + recordLength <= b.size(); p += recordLength)
      r.emplace_back(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + recordLength));
    return r;
  }
};

TEST_F(DbaseTest, IntegerFloatAndCharColumnsGiveTheDocumentedHeaderAndRecord) {
  g().gisAttributes.add("ID", "Integer");
  g().gisAttributes.add("Depth", "Float");
  g().gisAttributes.add("Name", "Char", 20);
  int id = open();
  writePoint(id, "       7,         2.50000,\"Bridge A\"");
  gisCloseLayer(id);

  ByteBuilder e;
  e.u8(3).zeros(3).le32(1).le16(129).le16(45).zeros(20);
  e.text("ID").zeros(9).text("N").zeros(4).u8(8).u8(0).zeros(14);
  e.text("Depth").zeros(6).text("N").zeros(4).u8(16).u8(5).zeros(14);
  e.text("Name").zeros(7).text("C").zeros(4).u8(20).u8(0).zeros(14);
  e.u8(13);
  e.text(" " + std::string(7, ' ') + "7" + std::string(9, ' ') + "2.50000" + "Bridge A" + std::string(12, ' '));
  e.u8(26);
  EXPECT_EQ(maskDbfDate(readBytes("t_P.dbf")), e.b);
}

TEST_F(DbaseTest, FieldNamesAreCleanedCutAndMadeUnique) {
  struct Case {
    const char* column;
    const char* field;
  } cases[] = {
      {"Max depth (m)", "Maxdepthm"}, {"Water_Level_Max", "Water_Leve"}, {"Water_Level_Min", "Water_Lev1"},
      {"  %%", "X"},                  {"water_level_avg", "water_lev2"}, {"Depth", "Depth"},
      {"DEPTH", "DEPTH1"},
  };
  for (const Case& c : cases) g().gisAttributes.add(c.column, "Float");
  int id = open();
  for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i - 1].column);
    EXPECT_EQ(table(id).fieldName[i], cases[i - 1].field);
  }
  gisCloseLayer(id);
  // Names as stored in the descriptors: the characters, then NUL bytes up to 11.
  Bytes b = readBytes("t_P.dbf");
  ASSERT_GT(b.size(), 32u * 4);
  EXPECT_EQ(std::string(b.begin() + 32 * 3, b.begin() + 32 * 3 + 11), std::string("Water_Lev1") + '\0');
}

// A table in a double-byte code page (its language driver names 932) keeps each letter of a name whole:
// the trail byte of 名 and 前 (0x4F, "O") is no letter of its own, that of 表 ("\") stays, full-width
// brackets are dropped, and a name is cut and made unique on whole letters; two letters that differ only in
// a second byte of an ASCII letter's value ("A", "a") are two names. Read back, the names are the same.
TEST_F(DbaseTest, FieldNamesOfADoubleByteCodePageKeepWholeLetters) {
  const std::string kansoku = "\x8A\xCF\x91\xAA\x92\x6C";  // 観測値
  struct Case {
    std::string column;
    std::string field;
  } cases[] = {
      {kansoku, kansoku},
      {"\x96\xBC\x91\x4F", "\x96\xBC\x91\x4F"},                          // 名前
      {"\x95\x5C\x8E\xA6\x81\x69m\x81\x6A", "\x95\x5C\x8E\xA6m"},        // 表示（m）
      {kansoku + "\x8A\xCF\x91\xAA" "A", kansoku + "\x8A\xCF\x91\xAA"},  // 観測値観測A: 11 bytes
      {kansoku + "\x8A\xCF\x91\xAA" "B", kansoku + "\x8A\xCF" "1"},      // the same 10 bytes
      {"a" + kansoku + "\x8A\xCF\x91\xAA", "a" + kansoku + "\x8A\xCF"},     // 測 would end at byte 11
      {"\x83\x41", "\x83\x41"},                                          // ア
      {"\x83\x61", "\x83\x61"},                                          // ヂ: its second byte is "a"
  };
  for (const Case& c : cases) g().gisAttributes.add(c.column, "Float");
  int id = gisOpenLayer(path("t.shp"), "P", "O ", false);
  table(id).languageDriver = 19;
  gisWriteHeader(id);
  for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table(id).fieldName[i], cases[i - 1].field);
  }
  gisCloseLayer(id);
  Bytes b = readBytes("t_P.dbf");
  ASSERT_GT(b.size(), 32u * 2);
  EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 32 + 11), kansoku + std::string(5, '\0'));
  EXPECT_EQ(b[29], 19);

  id = gisOpenLayer(path("t_P.shp"), "", "I ", false);
  gisReadHeader(id);
  for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g().dbfLayer[1][id].fieldName[i], cases[i - 1].field);
  }
  gisCloseLayer(id);
}

TEST_F(DbaseTest, TypeWordsMapToFieldTypesLengthsAndDecimals) {
  struct Case {
    const char* type;
    int width;
    char field;
    int length;
    int decimals;
  } cases[] = {
      {"Char", 12, 'C', 12, 0},    {"  character", 3, 'C', 3, 0}, {"Logical", 0, 'C', 1, 0},
      {"float", 0, 'N', 16, 5},    {"Integer", 0, 'N', 8, 0},     {"Decimal", 11, 'N', 11, 0},
  };
  for (const Case& c : cases) g().gisAttributes.add(std::string("c") + c.type[2], c.type, c.width);
  int id = open();
  for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i - 1].type);
    EXPECT_EQ(table(id).fieldType[i], cases[i - 1].field);
    EXPECT_EQ(table(id).fieldLength[i], cases[i - 1].length);
    EXPECT_EQ(table(id).fieldDecimals[i], cases[i - 1].decimals);
  }
  EXPECT_EQ(table(id).recordLength, 12 + 3 + 1 + 16 + 8 + 11);
  gisCloseLayer(id);
}

TEST_F(DbaseTest, HeaderErrorsEndTheRunWithTheirMessages) {
  struct Case {
    int columns;
    const char* type;
    int width;
    const char* message;
  } cases[] = {
      {1, "Char", 0, "ERROR 0412 - dbf field length of 0 is outside allowable range of 1 to 255 when writing dbf file."},
      {1, "Char", 256, "ERROR 0412 - dbf field length of 256 is outside allowable range of 1 to 255"},
      {129, "Float", 0, "ERROR 0411 - Exceeded maximum number of dbf Fields trying to write dbf file."},
      {0, "Float", 0, "ERROR 0319 - No attributes specified when writing .dbf file."},
      {1, "Smallint", 0, "\nShould not be here [Unrecognised DBF field]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    gisResetState();
    for (int k = 0; k < c.columns; ++k) g().gisAttributes.add(column(k), c.type, c.width);
    std::string out = expectRunEnd([&] {
      int id = gisOpenLayer(path("e.shp"), "P", "O ", false);
      gisWriteHeader(id);
    });
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    CLOSEALL();
  }
  // 128 columns are accepted.
  gisResetState();
  for (int k = 0; k < 128; ++k) g().gisAttributes.add(column(k), "Integer");
  int id = open("ok.shp");
  EXPECT_EQ(table(id).nfields, 128);
  gisCloseLayer(id);
  EXPECT_EQ(readBytes("ok_P.dbf").size(), 32u * 128 + 33 + 1);
}

TEST_F(DbaseTest, RecordValuesAreSplitCutAndAlignedByFieldType) {
  g().gisAttributes.add("N", "Integer");
  g().gisAttributes.add("V", "Float");
  g().gisAttributes.add("T", "Char", 20);
  int id = open();
  writePoint(id, "1, 2.5, \"a, quoted 'text'\"");
  writePoint(id, "12345678, -1.00000, \"abcdefghijklmnopqrstuvwxy\"");
  writePoint(id, "3 4.0 'single quoted'");
  writePoint(id, "5");                         // fewer values than fields: the rest stays empty
  writePoint(id, ",,\"only third\"");          // empty values between commas
  writePoint(id, "6, 7.0 / \"after slash\"");  // a slash ends the values
  gisCloseLayer(id);
  std::vector<std::string> expected = {
      "        1             2.5a, quoted 'text'    ",
      " 12345678        -1.00000abcdefghijklmnopqrst",
      "        3             4.0single quoted       ",
      "        5                                    ",
      "                         only third          ",
      "        6             7.0                    ",
  };
  EXPECT_EQ(records("t_P.dbf", 32 * 3 + 33, 45), expected);
}

// A text longer than its Char field is cut on a whole letter of the table's encoding: UTF-8 where the
// table declares it, or declares nothing and the text is well-formed UTF-8; a single-byte code page at
// the byte. The rest of the field is blank.
TEST_F(DbaseTest, TextsAreCutOnAWholeLetterOfTheTablesEncoding) {
  struct Case {
    int languageDriver;  // 0: none; 87: code page 1252
    const char* value;
    const char* field;
  };
  const Case cases[] = {
      {0, "Brau\xC3\xBC" "cke", "Brau "},             // "ü" would end past the fifth byte
      {0, "Br\xC3\xBC" "cke", "Br\xC3\xBC" "c"},       // "c" ends on the fifth
      {0, "Br\xFC" "cke Nord", "Br\xFC" "ck"},         // no UTF-8: the byte cut
      {87, "Brau\xC3\xBC" "cke", "Brau\xC3"},          // a single-byte code page: the byte cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    g().gisAttributes.clear();
    g().gisAttributes.add("T", "Char", 5);
    int id = gisOpenLayer(path("cut.shp"), "P", "O ", false);
    table(id).languageDriver = c.languageDriver;
    gisWriteHeader(id);
    gisInitialiseObject(g().gisO_);
    g().gisO_.point = true;
    writePoint(id, std::string("\"") + c.value + "\"");
    gisCloseLayer(id);
    EXPECT_EQ(records("cut_P.dbf", 32 + 33, 6), std::vector<std::string>{std::string(" ") + c.field});
  }
}

TEST_F(DbaseTest, NumbersTooWideForTheirFieldAreRoundedOrRefusedNeverCut) {
  g().gisAttributes.add("Value", "Float");
  g().gisAttributes.add("Count", "Integer");
  int id = open();
  writePoint(id, "12345678901.123456, 1");  // 18 characters in 16: fewer decimals, same number
  writePoint(id, "-1234567890.12345678, 2");
  gisCloseLayer(id);
  Bytes b = readBytes("t_P.dbf");
  std::string recs(b.begin() + 32 * 2 + 33, b.end());
  EXPECT_EQ(recs.substr(0, 25), " 12345678901.1235       1");
  EXPECT_EQ(recs.substr(25, 25), " -1234567890.1235       2");
  gisResetState();
  g().gisAttributes.add("Value", "Float");
  g().gisAttributes.add("Count", "Integer");
  id = open("wide.shp");
  writePoint(id, "1.0, 1");
  std::string out = expectRunEnd([&] { writePoint(id, "1.0, 123456789"); });
  EXPECT_NE(out.find("ERROR 0418 - Value 123456789 does not fit field Count (8 characters) of "), std::string::npos)
      << out;
  EXPECT_NE(out.find("wide_P.dbf"), std::string::npos);
  // The refused set leaves none of its files.
  for (const char* f : {"wide_P.shp", "wide_P.shx", "wide_P.dbf", "wide_P.prj"}) EXPECT_FALSE(exists(f)) << f;

  gisResetState();
  g().gisAttributes.add("Big", "Float");
  id = open("big.shp");
  // A 32-bit result whose whole digits do not fit a real field: the shortest text of that real.
  writePoint(id, "1.234567905190871e+17");
  writePoint(id, "-1.234567905190871e+17");
  gisCloseLayer(id);
  b = readBytes("big_P.dbf");
  recs.assign(b.begin() + 32 * 2 + 1, b.end());
  EXPECT_EQ(recs.substr(0, 17), "    1.2345679e+17");
  EXPECT_EQ(recs.substr(17, 17), "   -1.2345679e+17");
  gisResetState();
  g().gisAttributes.add("Big", "Float");
  id = open("big.shp");
  out = expectRunEnd([&] { writePoint(id, "123456789012345678"); });
  EXPECT_NE(out.find("ERROR 0418 - Value 123456789012345678 does not fit field Big (16 characters)"),
            std::string::npos)
      << out;

  // A whole-number field never takes an exponent: read back as a whole number, "1e+08" would be 1.
  gisResetState();
  g().gisAttributes.add("Count", "Integer");
  id = open("whole.shp");
  out = expectRunEnd([&] { writePoint(id, "100000000"); });
  EXPECT_NE(out.find("ERROR 0418 - Value 100000000 does not fit field Count (8 characters)"), std::string::npos)
      << out;
}

TEST_F(DbaseTest, UnterminatedQuoteIsAReadErrorShowingTheLine) {
  g().gisAttributes.add("T", "Char", 10);
  int id = open();
  std::string out = expectRunEnd([&] { writePoint(id, "\"no end   "); });
  EXPECT_NE(out.find("\nShould not be here [dbfdataline]\n\"no end\n"), std::string::npos) << out;
}

TEST(DbaseNarrowing, UnsignedValuesKeepTheirBitPatternAndOutOfRangeStops) {
  std::ostringstream out;
  std::istringstream in;
  consoleSetStreams(&in, &out);
  setExitPause(false);
  struct Case {
    int value;
    int asByte;
  } bytes[] = {{0, 0}, {127, 127}, {128, -128}, {255, -1}};
  for (const Case& c : bytes) {
    int v = c.value;
    EXPECT_EQ(i1u(v), c.asByte);
    EXPECT_EQ(v, c.asByte);
  }
  int w = 65535;
  EXPECT_EQ(i2u(w), -1);
  w = 32768;
  EXPECT_EQ(i2u(w), -32768);
  long long l = 4294967295LL;
  EXPECT_EQ(i4u(l), -1);
  for (int bad : {-1, 256}) {
    int v = bad;
    EXPECT_THROW(i1u(v), RunEnd);
  }
  int big = 65536;
  EXPECT_THROW(i2u(big), RunEnd);
  EXPECT_NE(out.str().find("Should not be here [i2u: i4 outside range]"), std::string::npos);
  consoleReset();
}

}  // namespace
