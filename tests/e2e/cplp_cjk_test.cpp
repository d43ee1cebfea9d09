// Calibration-point layers saved in the double-byte code pages (932, 936, 949, 950) and in Windows
// Cyrillic, from make_cplp_cjk_fixtures.py: the output layer keeps the input's field and column names
// letter for letter, its columns named after the output hold the output's letters in the encoding it
// declares (cut on a whole letter), and a profile .csv is written in the one encoding of its labels.
// The Windows program (under Wine) runs as on a Japanese system, whose code page is 932.
#include <unistd.h>

#include <iostream>
#include <utility>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "platform/code_pages.h"
#include "platform/os.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::vector<std::string> layerSet(const std::string& stem, bool withCpg) {
  std::vector<std::string> files;
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) files.push_back(stem + ext);
  if (withCpg) files.push_back(stem + ".cpg");
  return files;
}

std::vector<std::string> mifPairs(const std::vector<std::string>& stems) {
  std::vector<std::string> files;
  for (const std::string& stem : stems)
    for (const char* ext : {".mif", ".mid"}) files.push_back(stem + ext);
  return files;
}

const std::vector<std::string> kModels = join({{"cplp_text.2dm", "cplp_text_h.dat", "cplp_text_lines.shp",
                                                "cplp_text_lines.shx", "cplp_text_lines.dbf", "cplp_text_lines.prj",
                                                "cjk932_points.mif", "cjk932_points.mid", "cjk932_kana_points.mif",
                                                "cjk932_kana_points.mid"},
                                               layerSet("cjk932_points", true), layerSet("cjk932_kana_points", true),
                                               layerSet("cjk936_points", true), layerSet("cjk950_points", true),
                                               layerSet("cjk949_points", false), layerSet("cyr1251_points", true),
                                               layerSet("cplp_text_points", false), layerSet("cplp_text_utf8_points", true),
                                               layerSet("cp1252_points", true), {"lpnames_932.mif", "lpnames_932.mid"},
                                               layerSet("lpnames_troncon", true), {"lpnames_latin1.mif", "lpnames_latin1.mid"},
                                               mifPairs({"cjk932_bar_points", "cjk932_comma_points", "cjk936_bar_points",
                                                         "cjk936_comma_points", "cjk950_bar_points", "cjk950_comma_points",
                                                         "cjk949_bar_points", "cjk949_comma_points"})});

fs::path fromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The variables that make Wine's code page 932: Wine takes it from the locale, which is compiled into a
// folder of the tests' own (LOCPATH) where the system lacks it. Empty where it cannot be had.
class JapaneseLocale {
 public:
  JapaneseLocale() {
    std::string list;
    if (run("locale -a", &list) == 0 &&
        (list.find("ja_JP.utf8") != std::string::npos || list.find("ja_JP.UTF-8") != std::string::npos)) {
      variables_ = "LC_ALL=ja_JP.UTF-8 ";
      return;
    }
    folder_ = fs::temp_directory_path() / ("kestrum_locale_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    run("localedef -i ja_JP -f UTF-8 '" + (folder_ / "ja_JP.UTF-8").string() + "' >/dev/null 2>&1");
    if (fs::exists(folder_ / "ja_JP.UTF-8" / "LC_CTYPE"))
      variables_ = "LOCPATH='" + folder_.string() + "' LC_ALL=ja_JP.UTF-8 ";
  }
  ~JapaneseLocale() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  const std::string& variables() const { return variables_; }

 private:
  std::string variables_;
  fs::path folder_;
};

const JapaneseLocale& japaneseLocale() {
  static const JapaneseLocale japanese;
  return japanese;
}

class CplpCjk : public ScratchFolder {
 protected:
  CplpCjk() : ScratchFolder("cplp_cjk", kModels) {
    if (!windowsProgram()) return;
    // Without it the runs keep Wine's code page 1252 (the names are then UTF-8 in the program).
    if (japaneseLocale().variables().empty())
      std::cerr << "No ja_JP locale: the Windows program runs in code page 1252\n";
    environment_ = japaneseLocale().variables();
  }
  // The model of cplp_text.2dm under another name (UTF-8): its mesh and water levels copied.
  void modelNamed(const std::string& name) {
    fs::copy_file("cplp_text.2dm", fromUtf8(name + ".2dm"), fs::copy_options::overwrite_existing);
    fs::copy_file("cplp_text_h.dat", fromUtf8(name + "_h.dat"), fs::copy_options::overwrite_existing);
  }
};

// The layer that a -cp run at time 1 writes from a calibration-point layer for a model.
std::string pointsWritten(const std::string& input, const std::string& model) {
  const std::string stem = fs::path(input).stem().string() + "_" + model + "_h_1.";
  return fs::path(input).extension() == ".mif" ? stem + ".mif" : stem + "_P.shp";
}

struct Named {
  const char* layer;
  std::vector<std::string> fields;  // as GDAL reads the input and must read the output, in UTF-8
  const char* label;                // the first point's
};

}  // namespace

// Every field and column name of the input comes through whole in the encoding the input declares (a
// .cpg of the code page's number, a .dbf language driver, a MapInfo Charset), and GDAL reads the same
// names from the output as from the input.
TEST_F(CplpCjk, FieldNamesKeepTheirLetters) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const Named cases[] = {
      {"cjk932_points.shp", {"観測値 (Real)", "名前 (String)"}, "東京"},
      {"cjk932_points.mif", {"観測値 (Real)", "名前 (String)"}, "東京"},
      {"cjk936_points.shp", {"观测值 (Real)", "名称 (String)"}, "北京"},
      {"cjk950_points.shp", {"觀測值 (Real)", "名稱 (String)"}, "臺北"},
      {"cjk949_points.shp", {"관측값 (Real)", "이름 (String)"}, "서울"},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.layer);
    runOk(std::string("-b -cp ") + c.layer + " -t1 cplp_text_h.dat");
    const std::string out = pointsWritten(c.layer, "cplp_text");
    const bool mif = fs::path(out).extension() == ".mif";
    std::vector<std::string> fields = c.fields;
    fields.push_back(mif ? "cplp_text_h (Real)" : "cplp_text_ (Real)");
    fields.push_back(mif ? "diff_cplp_text_h (Real)" : "diff_cplp_ (Real)");
    ASSERT_EQ(gdalFields(c.layer), std::vector<std::string>(c.fields));
    EXPECT_EQ(gdalFields(out), fields);
    const std::string labelField = c.fields[1].substr(0, c.fields[1].find(' '));
    const std::vector<std::string> labels = gdalTexts(out, labelField);
    EXPECT_TRUE(!labels.empty() && labels[0] == c.label) << out;
    EXPECT_EQ(declaredEncoding(out), declaredEncoding(c.layer));
  }
  // The name's own bytes: 観測値 in code page 932, padded with NULs.
  const std::string dbf = readFile(fs::path(pointsWritten("cjk932_points.shp", "cplp_text")).replace_extension(".dbf"));
  ASSERT_GT(dbf.size(), 43u);
  EXPECT_EQ(dbf.substr(32, 11), std::string("\x8A\xCF\x91\xAA\x92\x6C\0\0\0\0\0", 11));
}

// Two names whose letters differ only in a second byte that has an ASCII letter's value (ア 83 41, ヂ 83 61)
// are two names, in a .dbf as in a MIF: neither takes a number.
TEST_F(CplpCjk, NamesThatDifferInASecondByteStayTwo) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  for (const char* layer : {"cjk932_kana_points.shp", "cjk932_kana_points.mif"}) {
    SCOPED_TRACE(layer);
    runOk(std::string("-b -cp ") + layer + " -t1 cplp_text_h.dat");
    const std::string out = pointsWritten(layer, "cplp_text");
    const bool mif = fs::path(out).extension() == ".mif";
    EXPECT_EQ(gdalFields(out), (std::vector<std::string>{"ア (Real)", "ヂ (String)",
                                                         mif ? "cplp_text_h (Real)" : "cplp_text_ (Real)",
                                                         mif ? "diff_cplp_text_h (Real)" : "diff_cplp_ (Real)"}));
  }
  const std::string dbf =
      readFile(fs::path(pointsWritten("cjk932_kana_points.shp", "cplp_text")).replace_extension(".dbf"));
  ASSERT_GT(dbf.size(), 75u);
  EXPECT_EQ(dbf.substr(64, 11), std::string("\x83\x61\0\0\0\0\0\0\0\0\0", 11));
}

// A MapInfo layer of a double-byte Charset whose records are separated by "|" is split on whole letters:
// a label whose last byte is that of "|" (ポ and 竹 in 932, 億 and 墊 in 936, 四 and 院 in 950), unquoted or
// quoted, is one value, and the copy is, byte for byte, the one that the same records separated by ","
// give. The Korean layer, whose letters never end in that byte, reads as it did.
TEST_F(CplpCjk, LabelsBesideADelimiterAreWholeLetters) {
  const std::pair<std::string, std::vector<std::string>> layers[] = {
      {"cjk932", {"ポ", "竹橋", "ポンプ場", "表示"}},
      {"cjk936", {"億", "墊江", "北京", "上海"}},
      {"cjk950", {"四", "醫院", "臺北", "高雄"}},
      {"cjk949", {"서울", "부산", "대구", "인천"}},
  };
  for (const auto& [stem, labels] : layers) {
    SCOPED_TRACE(stem);
    const std::string bar = stem + "_bar_points.mif", comma = stem + "_comma_points.mif";
    runOk("-b -cp " + comma + " -t1 cplp_text_h.dat");
    runOk("-b -cp " + bar + " -t1 cplp_text_h.dat");
    for (const char* ext : {".mif", ".mid"}) {
      const std::string got = readFile(fs::path(pointsWritten(bar, "cplp_text")).replace_extension(ext));
      EXPECT_TRUE(got == readFile(fs::path(pointsWritten(comma, "cplp_text")).replace_extension(ext))) << ext;
    }
    if (stem == "cjk932") {
      const std::string mid = readFile(fs::path(pointsWritten(bar, "cplp_text")).replace_extension(".mid"));
      EXPECT_EQ(mid.rfind("10.25,\x83\x7C,", 0), 0u) << mid;
    }
    if (haveTool("ogrinfo")) {
      EXPECT_EQ(gdalTexts(pointsWritten(bar, "cplp_text"), "Label"), labels);
    }
  }
}

// The two columns named after the output hold its letters in the encoding the output declares: a .dbf
// name cut to 10 bytes and a MIF name to 32, each on a whole letter; a letter the encoding lacks is
// dropped.
TEST_F(CplpCjk, ColumnsNamedAfterTheOutputHoldItsLetters) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  struct Case {
    std::string model;
    const char* layer;
    std::string result;  // the two columns as GDAL reads them
    std::string difference;
  };
  // 14 letters of two bytes each in code page 932: "diff_" and 13 of them fill 31 of a MIF name's 32 bytes.
  const std::string gauge = "水位観測所上流端左岸堤防天端";
  const Case cases[] = {
      {"水位", "cjk932_points.shp", "水位_h", "diff_水位_"},
      {"水位", "cjk932_points.mif", "水位_h", "diff_水位_h"},
      {"水位", "cplp_text_utf8_points.shp", "水位_h", "diff_水"},
      {"水位", "cplp_text_points.shp", "_h", "diff__h"},  // Latin-1 holds neither letter
      {"수위", "cjk949_points.shp", "수위_h", "diff_수위_"},
      {"Пойма", "cyr1251_points.shp", "Пойма_h", "diff_Пойма"},
      {"Пойма", "cjk932_points.shp", "Пойма", "diff_По"},  // two bytes a letter in code page 932
      {gauge, "cjk932_points.mif", gauge + "_h", "diff_水位観測所上流端左岸堤防天"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.layer);
    modelNamed(c.model);
    std::string console;
    ASSERT_EQ(runHere("-b -cp " + std::string(c.layer) + " -t1 '" + c.model + "_h.dat'", &console), 0) << console;
    // The Windows program of code page 932 holds the names in it where the layer's letters are in it too;
    // the Latin labels of the other layers, which it lacks, make the whole run UTF-8.
    if (windowsProgram() && !environment_.empty() && c.model == "水位") {
      const bool inCodePage = std::string(c.layer).rfind("cjk932_", 0) == 0;
      EXPECT_NE(console.find(inCodePage ? "Trying to open file \x90\x85\x88\xCA_h.dat" : "Trying to open file 水位_h.dat"),
                std::string::npos)
          << console;
    }
    const std::string out = pointsWritten(c.layer, c.model);
    const std::vector<std::string> fields = gdalFields(out);
    ASSERT_EQ(fields.size(), 4u) << out;
    EXPECT_EQ(fields[2], c.result + " (Real)");
    EXPECT_EQ(fields[3], c.difference + " (Real)");
  }
}

// A profile .csv holds its labels in the encoding of the calibration-point layer and, in that encoding
// too, the header's columns named after the output ("?" for a letter the encoding lacks): the file reads
// as one encoding.
TEST_F(CplpCjk, ProfileCsvIsInOneEncoding) {
  struct Case {
    const char* model;
    const char* layer;
    std::string header;  // the value column's header cell, in the layer's encoding
    std::string label;   // the first point's label cell
  };
  const Case cases[] = {
      {"Пойма", "cyr1251_points.shp", "\"2D_\xCF\xEE\xE9\xEC\xE0_h\"", "\"\xCC\xEE\xF1\xF2"},
      {"水位", "cyr1251_points.shp", "\"2D_??_h\"", "\"\xCC\xEE\xF1\xF2"},
      {"水位", "cjk932_points.shp", "\"2D_\x90\x85\x88\xCA_h\"", "\"\x93\x8C\x8B\x9E"},
      {"水位", "cplp_text_utf8_points.shp", "\"2D_水位_h\"", "\"Brücke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.layer);
    modelNamed(c.model);
    runOk(std::string("-b -cp ") + c.layer + " -lp cplp_text_lines.shp -t1 '" + c.model + "_h.dat'");
    const std::string csv = readFile(fromUtf8("cplp_text_lines_" + std::string(c.model) + "_h_1._Main Reach.csv"));
    EXPECT_NE(csv.find(c.header), std::string::npos) << csv;
    EXPECT_NE(csv.find(c.label), std::string::npos) << csv;
    if (std::string(c.layer) != "cplp_text_utf8_points.shp") {
      EXPECT_EQ(csv.find(c.model), std::string::npos) << "the name in UTF-8\n" << csv;
    }
  }
}

namespace {

enum class System { Linux, Western, Japanese };  // the Linux program; the Windows one in code page 1252, 932

// Letters as the program shows them on a system: the Linux program in UTF-8; the Windows program in the
// system code page where it has every letter the run shows (the bytes given here for that code page;
// none where it lacks a letter), else in UTF-8.
struct Letters {
  std::string utf8, cp1252, cp932;
  std::string on(System system) const {
    const std::string& cp = system == System::Western ? cp1252 : system == System::Japanese ? cp932 : utf8;
    return cp.empty() ? utf8 : cp;
  }
};

}  // namespace

// The console lines that list a layer's field (column) names give their letters as the program gives
// every name of letters, in one encoding with the .csv names of the same run: never the layer's own
// bytes of another code page (観測値 in code page 932 on a Western system, a lone E9 for é on a Japanese
// one).
TEST_F(CplpCjk, ConsoleLinesGiveFieldNamesAsTheNamesAreGiven) {
  const Letters observed{"観測値", "", "\x8A\xCF\x91\xAA\x92\x6C"}, name{"名前", "", "\x96\xBC\x91\x4F"};
  const Letters hyoji{"表示", "", "\x95\x5C\x8E\xA6"}, debit{"Débit", "D\xE9" "bit", ""};
  // Run on 水位_h.dat, whose name the Western code page lacks: the run's names are UTF-8 from the start.
  const Letters debitUtf8{"Débit", "", ""};
  struct Case {
    std::string args;
    std::vector<std::pair<std::vector<Letters>, std::string>> lines;  // each line's letters and text between
  };
  const std::string dbf = "2 DBF Fields (Name [#/Type/Length]): ";
  const Case cases[] = {
      {"-cp cjk932_points.shp -lp lpnames_932.mif -t1 cplp_text_h.dat",
       {{{observed, name}, dbf + "\x01 [1/N/24]  \x01 [2/C/20]  "},
        {{hyoji}, "Trying to open file lpnames_932_cplp_text_h_1._\x01.csv...OK."}}},
      {"-cp cjk932_points.mif -t1 cplp_text_h.dat",
       {{{observed, name}, "2 MIF Fields: Name [#/Type]: \x01 [1/Float]  \x01 [2/Char(20)]  "}}},
      {"-cp cp1252_points.shp -t1 cplp_text_h.dat", {{{debit}, dbf + "\x01 [1/N/24]  Lieu [2/C/20]  "}}},
      {"-cp cp1252_points.shp -t1 '水位_h.dat'", {{{debitUtf8}, dbf + "\x01 [1/N/24]  Lieu [2/C/20]  "}}},
  };
  std::vector<std::pair<System, std::string>> systems = {{System::Linux, ""}};
  if (windowsProgram()) {
    systems = {{System::Western, ""}};
    if (!japaneseLocale().variables().empty()) systems.push_back({System::Japanese, japaneseLocale().variables()});
  }
  modelNamed("水位");
  for (const auto& [system, variables] : systems) {
    environment_ = variables;
    for (const Case& c : cases) {
      SCOPED_TRACE((system == System::Japanese ? "code page 932: " : "") + c.args);
      std::string console;
      ASSERT_EQ(runHere("-b " + c.args, &console), 0) << console;
      for (const auto& [letters, text] : c.lines) {
        std::string line;
        std::size_t k = 0;
        for (const char ch : text) line += ch == '\x01' ? letters.at(k++).on(system) : std::string(1, ch);
        EXPECT_NE(console.find(line), std::string::npos) << line << "\n" << console;
      }
    }
  }
}

// Every console line of a run decodes in one encoding, chosen once for the run from all the text it
// shows: the names it is given, and the field names, labels and polyline names of its layers. One letter
// that the system's code page lacks makes the whole run UTF-8, the model's name included although the code
// page has its letters; where the code page has every letter, the whole run is in it. The Linux program
// prints UTF-8 throughout.
TEST_F(CplpCjk, EveryConsoleLineOfARunIsInOneEncoding) {
  struct Case {
    System system;       // where the Windows program runs it; the Linux program runs every case
    std::string model;   // the results are <model>_h.dat
    std::string layers;  // the -cp and -lp options
    unsigned codePage;   // the run's encoding there: kOsTextUtf8 or the system's code page
    std::vector<std::string> texts;  // what the console shows, decoded in that encoding
  };
  const std::string dbf = " DBF Fields (Name [#/Type/Length]): ";
  const Case cases[] = {
      // Japanese Windows: 观 and 觀 are not in code page 932; 名称, 名稱 and 水位 are.
      {System::Japanese, "水位", "-cp cjk936_points.shp", kOsTextUtf8,
       {"Trying to open file 水位_h.dat", "2" + dbf + "观测值 [1/N/24]  名称 [2/C/20]  "}},
      {System::Japanese, "水位", "-cp cjk950_points.shp", kOsTextUtf8,
       {"Trying to open file 水位_h.dat", "2" + dbf + "觀測值 [1/N/24]  名稱 [2/C/20]  "}},
      {System::Japanese, "水位", "-cp cjk932_points.shp", 932,
       {"Trying to open file 水位_h.dat", "2" + dbf + "観測値 [1/N/24]  名前 [2/C/20]  "}},
      // Western Windows: the wave of a polyline's name is not in code page 1252; the rest is.
      {System::Western, "modèle", "-lp lpnames_troncon.shp", kOsTextUtf8,
       {"Trying to open file modèle_h.dat", "1" + dbf + "Nom_tronç [1/C/30]  ",
        "Trying to open file lpnames_troncon_modèle_h_1._Tronçon é 🌊 amont.csv...OK."}},
      {System::Western, "modèle", "-lp lpnames_latin1.mif", 1252,
       {"Trying to open file modèle_h.dat", "Trying to open file lpnames_latin1_modèle_h_1._Brücke.csv...OK.",
        "Trying to open file lpnames_latin1_modèle_h_1._Île.csv...OK."}},
  };
  const bool japanese = !japaneseLocale().variables().empty();
  for (const Case& c : cases) {
    if (windowsProgram() && c.system == System::Japanese && !japanese) continue;  // said by the fixture
    SCOPED_TRACE(c.model + " " + c.layers);
    environment_ = windowsProgram() && c.system == System::Japanese ? japaneseLocale().variables() : "";
    modelNamed(c.model);
    std::string console;
    ASSERT_EQ(runHere("-b " + c.layers + " -t1 '" + c.model + "_h.dat'", &console), 0) << console;
    const unsigned codePage = windowsProgram() ? c.codePage : kOsTextUtf8;
    std::string letters = console;
    if (codePage == kOsTextUtf8)
      EXPECT_TRUE(isWellFormedUtf8(console)) << "a line in another encoding\n" << console;
    else
      ASSERT_TRUE(codePageToUtf8(console, codePage, letters));
    for (const std::string& text : c.texts) EXPECT_NE(letters.find(text), std::string::npos) << text << "\n" << letters;
  }
}
