// Text from inside a layer that becomes part of a file name: the encoding each layer declares (a .cpg,
// a .dbf language driver, a MapInfo Charset), the letters the name then holds, and on Windows the form of
// the run's names (the code page while it has every letter, else UTF-8).
#include <string>

#include <gtest/gtest.h>

#include "gis/text_encoding.h"
#include "platform/code_pages.h"
#include "outputs/long_profiles.h"
#include "platform/os.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

enum class Declared { Cpg, LanguageDriver, Charset };

struct LayerText {
  Declared by;
  const char* declaration;  // the .cpg text, the language driver's number, or the Charset
  unsigned codePage;        // what it declares
  const char* bytes;        // a name as the layer holds it
  const char* letters;      // its letters, in UTF-8
  bool western;             // Windows code page 1252 has every letter
};

unsigned declaredCodePage(const LayerText& c) {
  switch (c.by) {
    case Declared::Cpg: return cpgTextCodePage(c.declaration);
    case Declared::LanguageDriver: return dbfLanguageDriverCodePage(std::stoi(c.declaration));
    case Declared::Charset: return mifCharsetCodePage(c.declaration);
  }
  return kOsTextUndeclared;
}

const LayerText kCases[] = {
    {Declared::Cpg, "UTF-8", kOsTextUtf8, "Br\xC3\xBC" "cke", "Br\xC3\xBC" "cke", true},
    {Declared::Cpg, "utf8\r\n", kOsTextUtf8, "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    {Declared::Cpg, "1251", 1251, "\xCC\xEE\xF1\xF2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    {Declared::Cpg, "ANSI 1252", 1252, "Br\xFC" "cke", "Br\xC3\xBC" "cke", true},
    {Declared::Cpg, "88591", 28591, "\xCEle", "\xC3\x8Ele", true},
    {Declared::Cpg, "ISO-8859-5", 28595, "\xBC\xDE\xE1\xE2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    {Declared::Cpg, "LDID/201", 1251, "\xD0\xE5\xEA\xE0", "\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xB0", false},
    {Declared::Cpg, "something else", kOsTextUndeclared, "Pont \xCE\xA9", "Pont \xCE\xA9", false},
    // Encodings named in words, as QGIS and GDAL write them; a trail byte 0x5C is part of its letter.
    {Declared::Cpg, "Shift_JIS", 932, "\x95\x5C\x8E\xA6", "表示", false},
    {Declared::Cpg, "gbk\n", 936, "\xD6\xD0\xCE\xC4", "中文", false},
    {Declared::Cpg, " Big5 \r\n", 950, "\xB3\x5C\xA5\x69", "許可", false},
    {Declared::Cpg, "EUC-KR", 949, "\xC7\xD1\xB1\xB9", "한국", false},
    {Declared::Cpg, "KOI8-R", 20866, "\xED\xCF\xD3\xD4", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    {Declared::LanguageDriver, "87", 1252, "Stra\xDF" "e S\xFC" "d", "Stra\xC3\x9F" "e S\xC3\xBC" "d", true},
    {Declared::LanguageDriver, "201", 1251, "\xCC\xEE\xF1\xF2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    {Declared::LanguageDriver, "38", 866, "\x8C\xAE\xE1\xE2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    // No language driver: UTF-8 where the bytes are well formed, the system code page elsewhere.
    {Declared::LanguageDriver, "0", kOsTextUndeclared, "Pont \xCE\xA9", "Pont \xCE\xA9", false},
    {Declared::LanguageDriver, "0", kOsTextUndeclared, "Caf\xE9", "Caf\xC3\xA9", true},
    {Declared::Charset, "Neutral", kOsTextUndeclared, "Pont \xCE\xA9", "Pont \xCE\xA9", false},
    {Declared::Charset, "", kOsTextUndeclared, "Br\xC3\xBC" "cke", "Br\xC3\xBC" "cke", true},
    {Declared::Charset, "WindowsLatin1", 1252, "\xCEle", "\xC3\x8Ele", true},
    {Declared::Charset, "WindowsCyrillic", 1251, "\xCC\xEE\xF1\xF2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", false},
    {Declared::Charset, "CodePage850", 850, "Br\x81" "cke", "Br\xC3\xBC" "cke", true},
    {Declared::Charset, "ISO8859_7", 28597, "\xD9", "\xCE\xA9", false},
    {Declared::Charset, "UTF-8", kOsTextUtf8, "Pont \xCE\xA9", "Pont \xCE\xA9", false},
    // A byte code page 1255 leaves undefined between letters: every letter is kept.
    {Declared::Charset, "WindowsHebrew", 1255, "\xE0\xE1\xFF\xE2", "\xD7\x90\xD7\x91\xC3\xBF\xD7\x92", false},
};

class LayerTextNames : public ::testing::Test {
 protected:
  void TearDown() override { osSetNameForm(OsNameForm::CodePage); }
};

// Linux names a declared code page's text by its letters in UTF-8 (on a system of any locale) and
// keeps undeclared bytes as they are; console lines show the same.
TEST_F(LayerTextNames, TheDeclaredEncodingGivesTheLettersOfTheName) {
  for (const LayerText& c : kCases) {
    SCOPED_TRACE(std::string(c.declaration) + " " + c.letters);
    EXPECT_EQ(declaredCodePage(c), c.codePage);
    osSetNameForm(OsNameForm::CodePage);
    // A console line gives the letters as the name of them is given, and leaves the form of names alone.
    const std::string console = osConsoleTextOf(c.bytes, c.codePage);
    EXPECT_EQ(osNameForm(), OsNameForm::CodePage);
    const std::string name = osNameOfText(c.bytes, c.codePage);
    EXPECT_EQ(console, name);
    if (!kWindowsBuild) {
      const std::string expected = c.codePage == kOsTextUndeclared ? c.bytes : c.letters;
      EXPECT_EQ(name, expected);
      EXPECT_EQ(osConsoleTextOf(c.bytes, c.codePage), expected);
      EXPECT_EQ(osNameForm(), OsNameForm::CodePage);
      continue;
    }
#ifdef _WIN32
    if (::GetACP() != 1252) continue;  // the cases reckon with a Western system (as Wine in the tests)
    EXPECT_EQ(osNameLetters(name), c.letters);
    EXPECT_EQ(osNameForm(), c.western ? OsNameForm::CodePage : OsNameForm::Utf8);
    // A run whose names are UTF-8 already takes every letter as UTF-8.
    osSetNameForm(OsNameForm::Utf8);
    EXPECT_EQ(osConsoleTextOf(c.bytes, c.codePage), c.letters);
    EXPECT_EQ(osNameOfText(c.bytes, c.codePage), c.letters);
#endif
  }
}

// A name made from a folder of code-page letters and a polyline name of letters outside the code page:
// the folder follows the run's names into UTF-8, and one polyline name met before and after the change
// is still given only once.
TEST_F(LayerTextNames, AStemOfTheCodePageAndAPolylineNameOutsideItMakeOneName) {
  osSetNameForm(OsNameForm::CodePage);
  const std::string stem = kWindowsBuild ? "mod\xE8le\\lp_x_d_1.5" : "mod\xC3\xA8le/lp_x_d_1.5";
  const std::string folder = kWindowsBuild ? "mod\xC3\xA8le\\" : "mod\xC3\xA8le/";
  ProfileFileNames names(kOsTextUtf8);
  const char* claims[][2] = {{"Br\xC3\xBC" "cke", "lp_x_d_1.5_Br\xC3\xBC" "cke.csv"},
                             {"\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", "lp_x_d_1.5_\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82.csv"},
                             {"BR\xC3\xBC" "CKE", "lp_x_d_1.5_BR\xC3\xBC" "CKE_2.csv"},
                             {"Pont \xCE\xA9", "lp_x_d_1.5_Pont \xCE\xA9.csv"}};
#ifdef _WIN32
  if (::GetACP() != 1252) GTEST_SKIP() << "the case reckons with a Western system";
#endif
  for (const auto& [polyline, file] : claims) {
    SCOPED_TRACE(file);
    EXPECT_EQ(osNameLetters(names.claim(stem, polyline)), folder + file);
  }
  EXPECT_EQ(osNameForm(), kWindowsBuild ? OsNameForm::Utf8 : OsNameForm::CodePage);
}

}  // namespace

namespace {

// The letters of a code page's text are the same on both programs (iconv on Linux, the system's tables on
// Windows): single-byte and double-byte code pages, a byte a code page leaves undefined, and code pages
// no system knows.
TEST(CodePageLetters, BothProgramsReadACodePageAlike) {
  struct Case {
    unsigned codePage;
    const char* bytes;
    const char* letters;  // nullptr: not a code page the program converts
  };
  const Case cases[] = {
      {1252, "S\xFC" "d-Ost", "S\xC3\xBC" "d-Ost"},
      {1252, "\x80 \x81", "\xE2\x82\xAC \xC2\x81"},  // the euro sign; 0x81 is undefined
      {1251, "\xCC\xEE\xF1\xF2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82"},
      {1250, "\x8A\xE8", "\xC5\xA0\xC4\x8D"},
      {866, "\x8C\xAE\xE1\xE2", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82"},
      {850, "Br\x81" "cke", "Br\xC3\xBC" "cke"},
      {28591, "\xCEle", "\xC3\x8Ele"},
      {28597, "\xD9", "\xCE\xA9"},
      {10000, "\x9F", "\xC3\xBC"},
      {932, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {936, "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {949, "\xC7\xD1", "\xED\x95\x9C"},
      {950, "\xB3\x5C", "許"},
      // Beside an undefined byte no letter is lost, though the converter holds one back to combine it
      // with a mark that may follow (cp1255, cp1258).
      {1255, "\xE0\xE1\xFF\xE2", "\xD7\x90\xD7\x91\xC3\xBF\xD7\x92"},
      {1255, "\xE0\xE1\xFF", "\xD7\x90\xD7\x91\xC3\xBF"},
      {1258, "a\x81" "b", "a\xC2\x81" "b"},
      {1253, "\xD9\xAA", "\xCE\xA9\xC2\xAA"},
      // A byte no letter of a double-byte code page starts, and a lead byte whose trail is no trail.
      {932, "\xA0\x93\xFA", "\xC2\xA0\xE6\x97\xA5"},
      {932, "\x81 \x93\xFA", "\xC2\x81 \xE6\x97\xA5"},
      {1252, "", ""},
      {0, "abc", nullptr},
      {65001, "abc", nullptr},
      {12345, "abc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + " " + c.bytes);
    std::string letters = "untouched";
    EXPECT_EQ(codePageToUtf8(c.bytes, c.codePage, letters), c.letters != nullptr);
    EXPECT_EQ(letters, c.letters ? c.letters : "untouched");
  }
}

// The names of encodings GDAL reads from a .cpg, in any case, by the code page that holds each: every one
// a code page the program converts. A name it cannot convert stays undeclared.
TEST(CpgEncodingNames, EveryNameGdalReadsGivesItsCodePage) {
  const std::pair<const char*, unsigned> cases[] = {
      {"SJIS", 932}, {"ms_kanji", 932}, {"Windows-31J", 932}, {"CP932", 932}, {"932", 932},
      {"GB2312", 936}, {"euc-cn", 936}, {"CP936", 936}, {"cp950", 950}, {"BIG-5", 950},
      {"uhc", 949}, {"CP949", 949}, {"ks_c_5601-1987", 949}, {"JOHAB", 1361},
      {"utf-8", kOsTextUtf8}, {"UTF8", kOsTextUtf8},
      {"windows-1251", 1251}, {"MS-CYRL", 1251}, {"CP1252", 1252}, {"windows-874", 874}, {"TIS-620", 874},
      {"IBM866", 866}, {"cp850", 850}, {"KOI8U", 21866}, {"macintosh", 10000},
      {"ISO-8859-2", 28592}, {"iso_8859-1:1987", 28591}, {"Latin1", 28591}, {"l2", 28592}, {"latin-9", 28605},
      {"ISO-8859-7", 28597}, {"Cyrillic", 28595},
      {"EUC-JP", kOsTextUndeclared}, {"GB18030", kOsTextUndeclared}, {"Shift_JIS-2004", kOsTextUndeclared},
      {"", kOsTextUndeclared}};
  for (const auto& [name, codePage] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(cpgTextCodePage(name), codePage);
    std::string letters;
    if (codePage != kOsTextUndeclared && codePage != kOsTextUtf8) {
      EXPECT_TRUE(codePageToUtf8("a", codePage, letters));
    }
  }
}

// Text cut to a number of bytes ends on a whole letter of its encoding: UTF-8 (declared, or undeclared
// bytes that are well formed), the double-byte code pages; a single-byte code page and undeclared bytes
// that are no UTF-8 are cut at the byte.
TEST(TextCutToLetters, TheCutEndsOnAWholeLetter) {
  const std::string a39(39, 'a');
  struct Case {
    std::string text;
    std::size_t maxBytes;
    unsigned codePage;
    std::string kept;
  };
  const Case cases[] = {
      {a39 + "\xC3\xBC\xC3\xBC-tail", 40, kOsTextUtf8, a39},
      {a39 + "\xC3\xBC\xC3\xBC-tail", 40, kOsTextUndeclared, a39},
      {a39 + "\xC3\xBC\xC3\xBC-tail", 41, kOsTextUndeclared, a39 + "\xC3\xBC"},
      {std::string(98, 'x') + "\xF0\x9F\x8C\x8A", 100, kOsTextUndeclared, std::string(98, 'x')},
      {"Br\xC3\xBC" "cke", 100, kOsTextUtf8, "Br\xC3\xBC" "cke"},
      // Undeclared bytes that are no UTF-8, and single-byte code pages: the byte cut.
      {a39 + "\xC3\xBC\xFC", 40, kOsTextUndeclared, a39 + "\xC3"},
      {a39 + "\xC3\xBC", 40, 1252, a39 + "\xC3"},
      {"\xCC\xEE\xF1\xF2", 3, 1251, "\xCC\xEE\xF1"},
      // A byte that starts no letter counts as one in declared UTF-8.
      {"a\xFF" "bc", 3, kOsTextUtf8, "a\xFF" "b"},
      // Double-byte code pages: a trail byte may look like ASCII, so the letters are counted from the start.
      {"\x93\xFA\x96\x7B", 3, 932, "\x93\xFA"},
      {"a\x96\x7B", 2, 932, "a"},
      {"\xD6\xD0\xCE\xC4", 3, 936, "\xD6\xD0"},
      {"", 0, kOsTextUtf8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.maxBytes) + " in " + std::to_string(c.codePage));
    EXPECT_EQ(textCutToLetters(c.text, c.maxBytes, c.codePage), c.kept);
  }
}

}  // namespace
