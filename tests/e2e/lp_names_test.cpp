// Long-profile .csv files named after polylines whose names hold letters outside ASCII: every file
// names the letters its layer holds, in the encoding the layer declares (a .cpg of UTF-8, a MapInfo
// Charset "Neutral" or "WindowsLatin1", a .dbf language driver of code page 1251, a .cpg of 88591, a .cpg
// naming a double-byte code page in words: "Shift_JIS", "GBK", "Big5", "euc-kr"), and a name longer than
// 100 bytes is cut on its last whole letter. The Linux program names them in UTF-8. The Windows program
// (under Wine, code page 1252) runs on arguments that all fit its code page: a name the code page holds
// stays in it, and the first that it does not makes the run's names UTF-8, the folder of the name too.
// Both programs give every file the same letters.
#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// One polyline's name as the .csv name holds it (the layer holds it as make_lp_names_fixtures.py or
// make_cpg_names_fixtures.py wrote it).
struct PolylineName {
  std::string letters;   // in UTF-8
  const char* codePage;  // in code page 1252; nullptr where it lacks a letter
};

struct NamedProfiles {
  const char* layer;
  const char* folder;               // holds the layer and the model (UTF-8; "" for none)
  const char* folderCodePage;       // the folder in code page 1252
  std::vector<std::string> models;  // copied beside the layer
  const char* options;
  const char* result;               // the result file, one of the models
  const char* stem;                 // what the .csv names hold before the polyline's name
  bool csvInFolder;                 // the result's folder holds the .csv files (an .xmdf result), not the current one
  std::vector<PolylineName> names;  // in the order of the layer
};

void PrintTo(const NamedProfiles& c, std::ostream* os) { *os << c.layer << " in \"" << c.folder << "\""; }

class LongProfileNames : public ScratchFolder, public ::testing::WithParamInterface<NamedProfiles> {
 protected:
  LongProfileNames() : ScratchFolder("e2e_lp_names", {"Projection.prj"}) {}
};

fs::path fromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TEST_P(LongProfileNames, EveryCsvNamesTheLettersOfItsPolyline) {
  const NamedProfiles& c = GetParam();
  const std::string layerStem = fs::path(c.layer).stem().string();
  const std::string layerFolder = std::string(c.folder) + (*c.folder ? "/" : "");
  fs::create_directories(work_ / fromUtf8(c.folder));
  std::vector<std::string> models = c.models;
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg", ".mif", ".mid"})
    if (fs::exists(modelsDir() / (layerStem + ext))) models.push_back(layerStem + ext);
  for (const std::string& m : models)
    fs::copy_file(modelsDir() / m, work_ / fromUtf8(layerFolder + m), fs::copy_options::skip_existing);

  std::string place = layerFolder;
  if (windowsProgram())
    for (char& ch : place)
      if (ch == '/') ch = '\\';
  const std::string program = (windowsProgram() ? "LC_ALL=C.UTF-8 " : "") + binary();
  std::string console;
  const int status = run(program + " -b -lp '" + place + c.layer + "' " + c.options + " '" + place + c.result +
                             "' </dev/null",
                         &console);
  ASSERT_EQ(status, 0) << console;

  const fs::path csvFolder = c.csvInFolder ? work_ / fromUtf8(c.folder) : work_;
  const std::string shownFolder = c.csvInFolder ? place : "";
  const std::string shownFolderCodePage = c.csvInFolder && *c.folder ? std::string(c.folderCodePage) + "\\" : "";
  std::vector<fs::path> expected;
  // The Windows program gives the whole run's names in UTF-8 when any polyline name has a letter outside
  // the code page: the run looks at the layer before its first line.
  const bool utf8Names =
      std::any_of(c.names.begin(), c.names.end(), [](const PolylineName& n) { return n.codePage == nullptr; });
  for (const PolylineName& n : c.names) {
    SCOPED_TRACE(n.letters);
    const std::string stem = c.stem;
    const fs::path file = csvFolder / fromUtf8(stem + n.letters + ".csv");
    expected.push_back(file);
    EXPECT_TRUE(fs::exists(file)) << file << "\n" << console;
    // The console names each file in the program's form of names; the folder follows the form.
    const std::string shown = !windowsProgram() ? shownFolder + stem + n.letters
                              : utf8Names       ? shownFolder + stem + n.letters
                                                : shownFolderCodePage + stem + n.codePage;
    EXPECT_NE(console.find("Trying to open file " + shown + ".csv...OK"), std::string::npos) << shown << "\n" << console;
  }
  // No file under any other name.
  std::vector<fs::path> written;
  for (const auto& e : fs::directory_iterator(csvFolder))
    if (e.path().extension() == ".csv") written.push_back(e.path());
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
}

const PolylineName kBruecke{"Br\xC3\xBC" "cke", "Br\xFC" "cke"};
const PolylineName kMost{"\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", nullptr};
const PolylineName kPontOmega{"Pont \xCE\xA9", nullptr};
// 99 letters and "é", 98 letters and "🌊": cut at 100 bytes, the last letter does not fit whole.
const std::string kLong99(99, 'L'), kLong98(98, 'W');
const PolylineName kLongE{kLong99, kLong99.c_str()};
const PolylineName kLongWave{kLong98, kLong98.c_str()};

const std::string kHyouji = "\xE8\xA1\xA8\xE7\xA4\xBA";                     // 表示
const std::string kSoPo = "\xE3\x82\xBD_\xE3\x83\x9D";                       // ソ\ポ as the name holds it
const std::vector<std::string> kTextModel = {"cplp_text.2dm", "cplp_text_h.dat"};

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LongProfileNames,
    ::testing::Values(
        NamedProfiles{"lpnames_utf8.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat", "lpnames_utf8_cplp_text_h_1._",
                      false, {kBruecke, kMost, kPontOmega}},
        // A result in a folder of code-page letters: one name holds that folder and the polyline's name.
        NamedProfiles{"lpnames_river.shp", "mod\xC3\xA8le \xC3\xBC", "mod\xE8le \xFC", {"river.2dm", "river.xmdf"},
                      "-typeh -t0.5", "river.xmdf", "lpnames_river_river_h_t0.5000_", true, {kBruecke, kMost, kPontOmega}},
        NamedProfiles{"lpnames_neutral.mif", "", "", kTextModel, "-t1", "cplp_text_h.dat",
                      "lpnames_neutral_cplp_text_h_1._", false, {kBruecke, kMost, kPontOmega}},
        NamedProfiles{"lpnames_1251.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat", "lpnames_1251_cplp_text_h_1._",
                      false,
                      {{"\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", nullptr}, {"\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xB0", nullptr}}},
        NamedProfiles{"lpnames_latin1.mif", "", "", kTextModel, "-t1", "cplp_text_h.dat",
                      "lpnames_latin1_cplp_text_h_1._", false,
                      {{"Br\xC3\xBC" "cke", "Br\xFC" "cke"}, {"\xC3\x8E" "le", "\xCE" "le"}}},
        NamedProfiles{"lpnames_88591.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat",
                      "lpnames_88591_cplp_text_h_1._", false, {{"S\xC3\xBC" "d-Ost", "S\xFC" "d-Ost"}}},
        NamedProfiles{"lpnames_long.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat", "lpnames_long_cplp_text_h_1._",
                      false, {kLongE, kLongWave}},
        NamedProfiles{"lpnames_long_neutral.mif", "", "", kTextModel, "-t1", "cplp_text_h.dat",
                      "lpnames_long_neutral_cplp_text_h_1._", false, {kLongE, kLongWave}},
        // Double-byte code pages that a .cpg names in words: a trail byte 0x5C ("\") stays part of its
        // letter, and a name of 101 bytes is cut at 99, on its last whole letter.
        NamedProfiles{"cpgnames_sjis.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat", "cpgnames_sjis_cplp_text_h_1._",
                      false, {{"表示", nullptr}, {"水位", nullptr}, {"a" + repeated("表", 49), nullptr}}},
        NamedProfiles{"cpgnames_gbk.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat", "cpgnames_gbk_cplp_text_h_1._",
                      false, {{"中文", nullptr}, {"河道", nullptr}}},
        NamedProfiles{"cpgnames_big5.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat", "cpgnames_big5_cplp_text_h_1._",
                      false, {{"許可", nullptr}, {"河道", nullptr}}},
        NamedProfiles{"cpgnames_euckr.shp", "", "", kTextModel, "-t1", "cplp_text_h.dat",
                      "cpgnames_euckr_cplp_text_h_1._", false, {{"한국", nullptr}, {"하천", nullptr}}},
        // Letters of code page 932 whose second byte is that of "\" or "|"; a "\" of its own is replaced.
        NamedProfiles{"lpnames_932.mif", "", "", kTextModel, "-t1", "cplp_text_h.dat", "lpnames_932_cplp_text_h_1._",
                      false, {{kHyouji, nullptr}, {kSoPo, nullptr}}}),
    [](const ::testing::TestParamInfo<NamedProfiles>& info) {
      const std::string stem = fs::path(info.param.layer).stem().string();
      return stem.substr(stem.find('_') + 1);
    });

// A calibration point's label in a profile is cut at 40 bytes on a whole letter of the encoding its
// layer's .cpg names ("shift_jis"), and keeps that encoding: "a" and 19 letters of two bytes, then a blank.
class LongProfileLabels : public ScratchFolder {
 protected:
  LongProfileLabels()
      : ScratchFolder("e2e_lp_labels", {"cplp_text.2dm", "cplp_text_h.dat", "cpgnames_sjis.shp", "cpgnames_sjis.shx",
                                        "cpgnames_sjis.dbf", "cpgnames_sjis.prj", "cpgnames_sjis.cpg",
                                        "cpgnames_sjis_points.shp", "cpgnames_sjis_points.shx",
                                        "cpgnames_sjis_points.dbf", "cpgnames_sjis_points.prj",
                                        "cpgnames_sjis_points.cpg"}) {}
};

TEST_F(LongProfileLabels, ALabelIsCutOnAWholeLetter) {
  std::string console;
  ASSERT_EQ(runHere("-b -cp cpgnames_sjis_points.shp -lp cpgnames_sjis.shp -t1 cplp_text_h.dat", &console), 0)
      << console;
  const std::string csv = readFile(work_ / fromUtf8("cpgnames_sjis_cplp_text_h_1._表示.csv"));
  const std::string label = "a" + repeated("\x95\x5C", 19) + " ";  // 表 in code page 932
  EXPECT_NE(csv.find(",\"" + label + "\","), std::string::npos) << csv;
}

}  // namespace
