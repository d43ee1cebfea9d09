// Names that are one name ignoring case (platform/name_case.h), as Windows matches them, and the Linux
// program finding a file named in another case by that rule.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/code_pages.h"
#include "platform/name_case.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

TEST(NamesIgnoringCase, LettersBeyondAsciiMatchByTheirUpperCaseOneForOne) {
  struct Row {
    const char* a;
    const char* b;
    bool one;
  };
  const Row rows[] = {
      {"m_d.dat", "M_D.DAT", true},
      {"\xC3\xB6_d.dat", "\xC3\x96_D.dat", true},                      // ö Ö
      {"caf\xC3\xA9.2dm", "CAF\xC3\x89.2DM", true},                   // é É
      {"\xC3\xBF", "\xC5\xB8", true},                                  // ÿ Ÿ: two bytes and two bytes, far apart
      {"\xCE\xB1\xCF\x81\xCF\x83\xCE\xB7", "\xCE\x91\xCE\xA1\xCE\xA3\xCE\x97", true},  // αρση ΑΡΣΗ
      {"\xCF\x82", "\xCF\x83", true},                                  // final ς and σ, both Σ
      {"\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB0", "\xD0\x92\xD0\x9E\xD0\x94\xD0\x90", true},  // вода ВОДА
      {"\xC4\x81", "\xC4\x80", true},                                  // ā Ā (pairs side by side)
      {"\xC8\xBF", "\xE2\xB1\xBE", true},                              // ȿ Ȿ: two bytes to three
      {"\xE2\x85\xB0", "\xE2\x85\xA0", true},                          // ⅰ Ⅰ
      {"\xEF\xBD\x81", "\xEF\xBC\xA1", true},                          // fullwidth ａ Ａ
      {"\xC3\x9F", "SS", false},                                       // ß is no SS
      {"\xC3\x9F", "\xE1\xBA\x9E", false},                             // nor ẞ
      {"\xC4\xB1", "I", false},                                        // ı is no I
      {"\xC5\xBF", "S", false},                                        // ſ is no S
      {"\xE2\x84\xAA", "k", false},                                    // the Kelvin sign is no k
      {"\xC3\xB6", "o", false},
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", false},                 // past U+FFFF: as Windows, apart
      {"\xE3\x82\xA2", "\xE3\x83\x82", false},                         // ア ヂ
      // Names that are not well-formed UTF-8 are one only with themselves.
      {"caf\xE9", "caf\xE9", true},
      {"caf\xE9", "CAF\xE9", false},
      {"caf\xE9", "caf\xC9", false},
      {"\x83\x41", "\x83\x61", false},                                 // ア and ヂ of code page 932
      {"\xC3\xB6\xFF", "\xC3\x96\xFF", false},
      {"\xC0\xAF", "/", false},                                        // an overlong "/"
      {"\xED\xA0\x80", "\xED\xA0\x80", true},                          // a surrogate: bytes, but the same
      {"\xC3", "\xC3", true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(nameCaseKey(r.a) == nameCaseKey(r.b), r.one) << r.a << " / " << r.b;
  // A name that is not UTF-8 never takes the key of one that is.
  EXPECT_NE(nameCaseKey("caf\xE9"), nameCaseKey("\xFF" "caf\xE9"));
}

// The Linux program finds a file, and its folders, named with letters beyond ASCII in another case, and only
// where one entry of the folder matches.
TEST(NamesIgnoringCase, AFileIsFoundByLettersBeyondAsciiInAnotherCase) {
  if (kWindowsBuild) GTEST_SKIP() << "Windows finds names ignoring case itself";
  const fs::path dir = fs::temp_directory_path() / ("kestrum_name_case_" + std::to_string(osProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "\xC3\x84rger");                       // Ärger
  for (const char* f : {"\xC3\x84rger/\xC3\xB6_d.dat",                // Ärger/ö_d.dat
                        "\xC3\x84rger/\xCE\xB4\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1.2dm",  // δέλτα.2dm
                        "\xC3\x84rger/\xC3\xA9t\xC3\xA9.dat", "\xC3\x84rger/\xC3\x89T\xC3\x89.dat",  // été ÉTÉ
                        "\xC3\x84rger/caf\xE9.dat"})
    std::ofstream(dir / f) << "x";
  const std::string at = dir.string() + "/";
  struct Row {
    std::string given, found;
  };
  const Row rows[] = {
      {"\xC3\xA4RGER/\xC3\x96_D.DAT", "\xC3\x84rger/\xC3\xB6_d.dat"},
      {"\xC3\xA4rger/\xCE\x94\xCE\x88\xCE\x9B\xCE\xA4\xCE\x91.2DM",  // ΔΈΛΤΑ
       "\xC3\x84rger/\xCE\xB4\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1.2dm"},
      // été and ÉTÉ: two match, neither is taken.
      {"\xC3\x84rger/\xC3\xA9T\xC3\xA9.dat", "\xC3\x84rger/\xC3\xA9T\xC3\xA9.dat"},
      {"\xC3\x84rger/CAF\xE9.dat", "\xC3\x84rger/CAF\xE9.dat"},                    // no UTF-8: not found
  };
  for (const Row& r : rows) EXPECT_EQ(osPath(at + r.given), at + r.found) << r.given;

  // The names that are matched and leave osPath none to take: those of a component with several matches.
  struct Several {
    std::string given;
    std::vector<std::string> matches;
  };
  const Several several[] = {
      {"\xC3\x84rger/\xC3\xA9T\xC3\xA9.dat", {"\xC3\x84rger/\xC3\x89T\xC3\x89.dat", "\xC3\x84rger/\xC3\xA9t\xC3\xA9.dat"}},
      {"\xC3\xA4RGER/\xC3\xA9T\xC3\xA9.DAT", {"\xC3\x84rger/\xC3\x89T\xC3\x89.dat", "\xC3\x84rger/\xC3\xA9t\xC3\xA9.dat"}},
      {"\xC3\x84rger/\xC3\xA9t\xC3\xA9.dat", {}},  // one has it exactly
      {"\xC3\x84rger/\xC3\x96_D.DAT", {}},           // one matches
      {"\xC3\x84rger/none.dat", {}},
  };
  for (const Several& r : several) {
    std::vector<std::string> want;
    for (const std::string& m : r.matches) want.push_back(at + m);
    EXPECT_EQ(osCaseMatches(at + r.given), want) << r.given;
  }
  fs::remove_all(dir);
}

// Console lines name a file as it is on disk (Linux): an input under its own spelling, an output in the
// folders found under the name it is given; the separators and steps stay as given. Windows shows the name
// as given.
TEST(NamesIgnoringCase, AFileIsShownAsItIsOnDisk) {
  const fs::path dir = fs::temp_directory_path() / ("kestrum_name_shown_" + std::to_string(osProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Out" / "Sub");
  std::ofstream(dir / "Out" / "Res.txt") << "x";
  std::ofstream(dir / "Out" / "Sub" / "Res.txt") << "x";
  const std::string at = dir.string() + "/";
  struct Row {
    std::string given, input, output;
  };
  const Row rows[] = {
      {"Out/Res.txt", "Out/Res.txt", "Out/Res.txt"},
      {"out/res.txt", "Out/Res.txt", "Out/res.txt"},
      {"out\\RES.TXT", "Out\\Res.txt", "Out\\RES.TXT"},
      {"OUT//sub/./res.txt", "Out//Sub/./Res.txt", "Out//Sub/./res.txt"},
      {"out/missing.txt", "Out/missing.txt", "Out/missing.txt"},
      {"missing/res.txt", "missing/res.txt", "missing/res.txt"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(osShownName(at + r.given), at + (kWindowsBuild ? r.given : r.input)) << r.given;
    EXPECT_EQ(osShownName(at + r.given, OsNameRole::Output), at + (kWindowsBuild ? r.given : r.output)) << r.given;
  }
  fs::remove_all(dir);
}

// Names of one run's outputs: one file (osSameName) and one name to keep apart (osNameApartKey) where
// Windows takes them as one, letters beyond ASCII in another case too, whatever form each name was made
// in; on Linux, which keeps both files, as before: one file only by the same bytes, kept apart ignoring
// the case of ASCII letters.
TEST(NamesOfOneRun, OneWhereWindowsTakesThemAsOneAndLinuxAsBefore) {
  struct Row {
    OsNameForm form;  // the form of the run's names (Windows)
    const char* a;
    const char* b;
    bool windowsSame, windowsKey, linuxSame, linuxKey;
    bool codePage1252 = false;  // bytes of code page 1252 in a name: the Windows rows reckon with a Western system
  };
  const OsNameForm utf8 = OsNameForm::Utf8, codePage = OsNameForm::CodePage;
  const Row rows[] = {
      {utf8, "m_d_Ab.csv", "m_d_ab.csv", true, true, false, true},
      {utf8, "m_d_\xC3\x96ste.csv", "m_d_\xC3\xB6ste.csv", true, true, false, false},                  // Öste öste
      {utf8, "mTemporal\xC3\x89.shp", "mTemporal\xC3\xA9.shp", true, true, false, false},              // É é
      {utf8, "\xC3\x9C" "b.asc", "\xC3\x8C" "b.asc", false, false, false, false},                    // Üb Ìb
      // What Üb and Ìb are when their UTF-8 bytes are read in code page 1252: Ãœb and ÃŒb, one name there.
      {utf8, "\xC3\x83\xC5\x93" "b.asc", "\xC3\x83\xC5\x92" "b.asc", true, true, false, false},
      // ΑΡΣΗ αρση, РЕКА река
      {utf8, "\xCE\x91\xCE\xA1\xCE\xA3\xCE\x97.csv", "\xCE\xB1\xCF\x81\xCF\x83\xCE\xB7.csv", true, true, false, false},
      {utf8, "\xD0\xA0\xD0\x95\xD0\x9A\xD0\x90.csv", "\xD1\x80\xD0\xB5\xD0\xBA\xD0\xB0.csv", true, true, false, false},
      {utf8, "Stra\xC3\x9F" "e.csv", "STRASSE.csv", false, false, false, false},                     // ß is no SS
      {utf8, "\xC3\x9F.csv", "\xE1\xBA\x9E.csv", false, false, false, false},                        // nor ẞ
      {utf8, "sub\\lay.shp", "sub/lay.shp", true, false, true, false},
      {utf8, "sub\\lay.shp", "SUB/LAY.shp", true, false, false, false},
      // Names of the code page: Ö and ö of 1252.
      {codePage, "\xD6ste.csv", "\xF6ste.csv", true, true, false, false, true},
      // A name made before the run's names became UTF-8 (its bytes of the code page) and one made after.
      {utf8, "\xD6ste.csv", "\xC3\xB6ste.csv", true, true, false, false, true},
      {utf8, "\xD6ste.csv", "\xC3\x96ste.csv", true, true, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    if (kWindowsBuild && r.codePage1252 && systemTextCodePage() != 1252) continue;
    osSetNameForm(r.form);
    EXPECT_EQ(osSameName(r.a, r.b), kWindowsBuild ? r.windowsSame : r.linuxSame);
    EXPECT_EQ(osNameApartKey(r.a) == osNameApartKey(r.b), kWindowsBuild ? r.windowsKey : r.linuxKey);
    EXPECT_TRUE(osSameName(r.a, r.a));
  }
  osSetNameForm(OsNameForm::CodePage);
}

}  // namespace
