// Column names in the encoding of their layer: the letters a name keeps (whole letters of any script),
// and a name of the run written as text of a layer in another encoding.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gis/text_encoding.h"
#include "platform/code_pages.h"
#include "platform/os.h"

namespace {

// Letters, digits and marks of any script are kept whole, signs and spaces dropped whole, and the name
// cut on a whole letter; in every encoding that names its letters.
TEST(ColumnNames, KeepWholeLettersOfTheirEncoding) {
  struct Case {
    std::string text;
    unsigned codePage;
    std::size_t maxBytes;
    std::string name;
  };
  const Case cases[] = {
      // 932: the trail byte of 名 and 前 is "O"; that of 表 is "\"; （ ） are signs, ｍ a full-width
      // letter, ｶﾅ letters of one byte; an undefined byte (0xA0) and a letter cut short at the end go.
      {"\x96\xBC\x91\x4F", 932, 10, "\x96\xBC\x91\x4F"},
      {"\x95\x5C\x8E\xA6", 932, 10, "\x95\x5C\x8E\xA6"},
      {"\x8A\xCF\x91\xAA\x92\x6C\x81\x69\x82\x8D\x81\x6A", 932, 11, "\x8A\xCF\x91\xAA\x92\x6C\x82\x8D"},
      {"\xB6\xC5_1", 932, 10, "\xB6\xC5_1"},
      {"A\xA0" "B\x8A", 932, 10, "AB"},
      {"A\x8A\xCF\x91\xAA\x92\x6C", 932, 6, "A\x8A\xCF\x91\xAA"},
      {"\x81\x40\x81\x45", 932, 10, "X"},  // a full-width space and ・
      // 936, 949, 950: 观测值, 관측값, 許 (A5 5C).
      {"\xB9\xDB\xB2\xE2\xD6\xB5", 936, 10, "\xB9\xDB\xB2\xE2\xD6\xB5"},
      {"\xB0\xFC\xC3\xF8\xB0\xAA", 949, 10, "\xB0\xFC\xC3\xF8\xB0\xAA"},
      {"\xA5\x5C" "A", 950, 10, "\xA5\x5C" "A"},
      // Single-byte code pages: letters of the code page stay, its signs go.
      {"H\xF6he (m)", 1252, 10, "H\xF6hem"},
      {"Temp\xB0" "C", 1252, 10, "TempC"},
      {"\xD3\xF0\xEE\xE2\xE5\xED\xFC, \xEC", 1251, 10, "\xD3\xF0\xEE\xE2\xE5\xED\xFC\xEC"},
      {"\x81x", 1252, 10, "x"},  // undefined in 1252
      // UTF-8, declared or well formed: 水位 (m), Höhe, a sign of general punctuation (–).
      {"水位 (m)", kOsTextUtf8, 32, "水位m"},
      {"Höhe–max", kOsTextUndeclared, 32, "Höhemax"},
      {"水位水位", kOsTextUtf8, 10, "水位水"},
      {"a\xFF" "b", kOsTextUtf8, 10, "ab"},
      // What no encoding makes letters of.
      {"%%", 1252, 10, "X"},
      {"", kOsTextUtf8, 10, "X"},
      {"a\xE9" "b", 12345, 10, "ab"},  // a code page the system does not know
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.codePage));
    EXPECT_EQ(cleanAttributeNameIn(c.text, c.codePage, c.maxBytes), c.name);
  }
  // Undeclared bytes that are no UTF-8: the system's code page on Windows, only ASCII on Linux.
  const std::string undeclared = cleanAttributeNameIn("H\xF6he", kOsTextUndeclared, 10);
  EXPECT_EQ(undeclared, systemTextCodePage() == 1252 ? "H\xF6he" : "Hhe");
}

// Names are compared letter by letter in their encoding, folding ASCII letters only: the second byte of a
// double-byte letter is no ASCII letter, even where its value is that of one.
TEST(ColumnNames, SameNamesFoldOnlyAsciiLetters) {
  struct Case {
    std::string a, b;
    unsigned codePage;
    bool same;
  };
  const Case cases[] = {
      {"\x83\x41", "\x83\x61", 932, false},  // ア, ヂ
      {"\x81\x41", "\x81\x61", 936, false},  // 丄, 乤
      {"\x81\x41", "\x81\x61", 949, false},  // 갂, 갵
      {"\xA4\x41", "\xA4\x61", 950, false},  // 乙, 兀
      {"a\x83\x41" "b", "A\x83\x41" "B", 932, true},
      {"\x83\x41" "a", "\x83\x41" "A", 932, true},  // the letter after a double-byte one still folds
      {"Depth_1", "DEPTH_1", 1252, true},
      {"Depth", "DEPTH", kOsTextUtf8, true},
      {"Depth", "DEPTH", kOsTextUndeclared, true},
      {"Depth", "Depths", 1252, false},
      {"\xC4rger", "\xE4rger", 1252, false},  // Ä, ä: letters outside ASCII as they stand
      {"Étage", "étage", kOsTextUtf8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b + " in " + std::to_string(c.codePage));
    EXPECT_EQ(sameNameIgnoringCase(c.a, c.b, c.codePage), c.same);
    EXPECT_EQ(sameNameIgnoringCase(c.b, c.a, c.codePage), c.same);
  }
}

// The names of one table's columns, in order: each cleaned and cut on a whole letter, and one that
// repeats an earlier name ignoring case takes the first number that makes it new, the name cut on a
// whole letter so that both fit.
TEST(ColumnNames, TableNamesAreCleanedCutAndMadeUnique) {
  struct Case {
    const char* what;
    unsigned codePage;
    std::size_t maxBytes;
    std::vector<std::string> given, written;
  };
  const std::string observed = "Observed_level_at_gauge_station_";  // 32 bytes
  std::string sixteen;  // 観測 eight times: 32 bytes of code page 932
  for (int i = 0; i < 8; ++i) sixteen += "\x8A\xCF\x91\xAA";
  const std::string fifteen = sixteen.substr(0, 30);
  const std::string six = "\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41";  // アアアアアア
  const Case cases[] = {
      {"names of a model", kOsTextUtf8, 31,
       {"Existing Conditions (2)_d", "diff_Existing Conditions (2)_d", "run #3 [final]", "a\tb,c"},
       {"ExistingConditions2_d", "diff_ExistingConditions2_d", "run3final", "abc"}},
      {"signs, and nothing left", kOsTextUndeclared, 31, {"ab-c!", "", "%%", " "}, {"abc", "X", "X1", "X2"}},
      {"equal in 32 bytes", kOsTextUndeclared, 31, {observed + "A", observed + "B", observed + "C"},
       {observed.substr(0, 31), observed.substr(0, 30) + "1", observed.substr(0, 30) + "2"}},
      {"letters of 932 past 31 bytes", 932, 31, {sixteen + "A", sixteen + "B"}, {fifteen, fifteen + "1"}},
      {"a number that would split a letter", 932, 31, {"a" + fifteen + "bc", "a" + fifteen + "de"},
       {"a" + fifteen, "a" + fifteen.substr(0, 28) + "1"}},
      {"double-byte letters that differ in a second byte", 932, 31,
       {"\x83\x41", "\x83\x61", "\x83\x41"}, {"\x83\x41", "\x83\x61", "\x83\x41" "1"}},
      {"ASCII case", 1252, 31, {"Depth", "DEPTH", "depth1", "Depth"}, {"Depth", "DEPTH1", "depth11", "Depth2"}},
      {"UTF-8 letters cut whole", kOsTextUtf8, 10, {"Höhe_über_", "Höhe_über_"}, {"Höhe_übe", "Höhe_üb1"}},
      {"a number of two digits", 932, 10, std::vector<std::string>(11, six),
       {six.substr(0, 10), six.substr(0, 8) + "1", six.substr(0, 8) + "2", six.substr(0, 8) + "3",
        six.substr(0, 8) + "4", six.substr(0, 8) + "5", six.substr(0, 8) + "6", six.substr(0, 8) + "7",
        six.substr(0, 8) + "8", six.substr(0, 8) + "9", six.substr(0, 8) + "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> written;
    for (const std::string& name : c.given)
      written.push_back(uniqueAttributeNameIn(name, c.codePage, c.maxBytes, written));
    EXPECT_EQ(written, c.written);
    for (const std::string& name : written) EXPECT_LE(name.size(), c.maxBytes) << name;
  }
}

class NamesInLayerText : public ::testing::Test {
 protected:
  // The names of the run in UTF-8, as on Linux (Windows: the form the command line chose).
  void SetUp() override { osSetNameForm(OsNameForm::Utf8); }
  void TearDown() override { osSetNameForm(OsNameForm::CodePage); }
};

// A name of the run goes into a layer's text in the layer's encoding; a letter the encoding lacks (or
// holds only as a near letter) gives the stand-in, and a byte that is no UTF-8 does too.
TEST_F(NamesInLayerText, TheLettersGoIntoTheLayersEncoding) {
  struct Case {
    std::string name;
    unsigned codePage;
    const char* missing;
    std::string text;
  };
  const Case cases[] = {
      {"水位_h", 932, "", "\x90\x85\x88\xCA_h"},
      {"表", 932, "", "\x95\x5C"},
      {"Пойма", 932, "", "\x84\x50\x84\x80\x84\x7A\x84\x7D\x84\x70"},
      {"Пойма_h", 1251, "?", "\xCF\xEE\xE9\xEC\xE0_h"},
      {"水位_h", 1252, "", "_h"},
      {"水位_h", 1252, "?", "??_h"},
      {"Āb", 1252, "?", "?b"},  // Windows would write "A" for it
      {"수위", 949, "", "\xBC\xF6\xC0\xA7"},
      {"水位", kOsTextUtf8, "?", "水位"},
      {"水位", kOsTextUndeclared, "?", "水位"},
      {"水位", 12345, "?", "水位"},  // a code page the system does not know: the name as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " in " + std::to_string(c.codePage));
    EXPECT_EQ(textOfName(c.name, c.codePage, c.missing), c.text);
  }
  std::string text = "untouched";
  EXPECT_TRUE(utf8ToCodePage("a\xFF" "b", 1252, "?", text));
  EXPECT_EQ(text, "a?b");
  text = "untouched";
  EXPECT_FALSE(utf8ToCodePage("ab", kOsTextUtf8, "?", text));
  EXPECT_FALSE(utf8ToCodePage("ab", kOsTextUndeclared, "?", text));
  EXPECT_EQ(text, "untouched");
}

}  // namespace
