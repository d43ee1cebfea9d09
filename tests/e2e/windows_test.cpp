// End-to-end checks of what only the Windows build does, run when the program under test is one
// (KESTRUM_E2E_WINDOWS=1, under Wine): "/" as the option mark, an input named by a drive letter and "\"
// separators, and names typed in another case than the files have on disk. Also names with letters of
// the Windows code page and letters outside it, for the Linux program too (which takes names as bytes),
// names made from layer text on a system of a double-byte code page, and outputs named as Windows devices
// or made over a read-only earlier file, on both systems.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

TEST(WindowsProgram, SlashOptionsAndADriveLetterPathInAnotherCase) {
  if (!windowsProgram()) GTEST_SKIP() << "for a Windows build of the program (KESTRUM_E2E_WINDOWS=1)";
  const fs::path work = fs::temp_directory_path() / ("kestrum_e2e_windows_" + std::to_string(::getpid()));
  const fs::path model = work / "Model";
  fs::remove_all(work);
  fs::create_directories(model);
  for (const auto& e : fs::directory_iterator(modelsDir())) fs::copy_file(e.path(), model / e.path().filename());

  // Wine shows the Linux root as drive Z:. The input is typed in capitals; the files are lower case.
  std::string input = "Z:" + (model / "SMALL_D.DAT").string();
  for (char& c : input)
    if (c == '/') c = '\\';
  std::string console;
  const fs::path old = fs::current_path();
  fs::current_path(work);
  const int status = run(binary() + " /b /shp /t0.5 '" + input + "' </dev/null", &console);
  fs::current_path(old);
  ASSERT_EQ(status, 0) << console;

  // The outputs are those of "-b -shp -t0.5 small_d.dat", beside the input and named after it as typed.
  const fs::path expected = expectedDir() / "points_depth_shp";
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
    const fs::path got = model / (std::string("SMALL_D_t0.5000_P") + ext);
    ASSERT_TRUE(fs::exists(got)) << got << "\n" << console;
    std::string g = readFile(got);
    std::string w = readFile(expected / (std::string("small_d_t0.5000_P") + ext));
    if (std::string(ext) == ".prj") g = linuxLineEnds(g);
    if (std::string(ext) == ".dbf") {
      zeroDbfDate(g);
      zeroDbfDate(w);
    }
    EXPECT_TRUE(g == w) << got << " differs from " << expected;
  }
  if (!HasFailure()) fs::remove_all(work);
}

// Models, their outputs and an output folder named with letters of the code page (é, ü, è) and with
// letters outside it (ω, λ): the .dat and .xmdf inputs open and the outputs are those of plain names, made
// under the names asked for. Under Wine the code page is 1252: the runs start in C.UTF-8, which Wine takes
// for en-US (a UTF-8 locale also carries the names between Linux and Wine whole).
struct NamedModels {
  const char* folder;    // holds the models, a second folder (its name and " out") the -out outputs
  const char* datStem;   // <datStem>_d.dat and <datStem>.2dm
  const char* xmdfStem;  // <xmdfStem>.xmdf and <xmdfStem>.2dm
  bool codePage;         // every letter is in the code page
};

void PrintTo(const NamedModels& m, std::ostream* os) { *os << m.folder; }

class WindowsNames : public ScratchFolder, public ::testing::WithParamInterface<NamedModels> {
 protected:
  WindowsNames() : ScratchFolder("e2e_windows_names", {"small.2dm", "small_d.dat", "Projection.prj"}) {}
};

fs::path fromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// A name of letters up to U+00FF in code page 1252, one byte each.
std::string codePage1252(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {  // U+0080..U+00FF: one byte of 1252 (letters)
      out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      out += utf8[i];
    }
  }
  return out;
}

// A name as the program holds it and writes it into console lines: code page 1252 bytes when every
// letter of the command line is in the code page (Windows), UTF-8 otherwise.
std::string programBytes(const std::string& utf8, bool codePage) {
  return windowsProgram() && codePage ? codePage1252(utf8) : utf8;
}

// An output compared with the expected file of a run on plain names; in text, the dataset name "river_h"
// of that run stands for this run's.
void expectSameOutput(const fs::path& got, const fs::path& expected, const std::string& datasetName = "river_h") {
  ASSERT_TRUE(fs::exists(got)) << got;
  std::string g = readFile(got), w = readFile(expected);
  const std::string ext = expected.extension().string();
  const bool text = ext == ".prj" || ext == ".mif" || ext == ".mid";
  if (text && windowsProgram()) g = linuxLineEnds(g);
  if (ext == ".dbf") {
    zeroDbfDate(g);
    zeroDbfDate(w);
  }
  for (std::size_t at = w.find("river_h"); text && at != std::string::npos; at = w.find("river_h", at + 1))
    w.replace(at, 7, datasetName);
  EXPECT_TRUE(g == w) << got << " differs from " << expected;
}

TEST_P(WindowsNames, DatAndXmdfInputsAndAnOutputFolderOpenUnderTheirNames) {
  const NamedModels& m = GetParam();
  const std::string sep = windowsProgram() ? "\\" : "/";
  const fs::path folder = work_ / fromUtf8(m.folder), outFolder = work_ / fromUtf8(std::string(m.folder) + " out");
  fs::create_directories(folder);
  fs::create_directories(outFolder);
  const std::pair<const char*, std::string> copies[] = {
      {"small.2dm", std::string(m.datStem) + ".2dm"},   {"small_d.dat", std::string(m.datStem) + "_d.dat"},
      {"river.2dm", std::string(m.xmdfStem) + ".2dm"},  {"river.xmdf", std::string(m.xmdfStem) + ".xmdf"},
      {"cplp_river_points.mif", "cplp_river_points.mif"}, {"cplp_river_points.mid", "cplp_river_points.mid"},
      {"Header.mif", "Header.mif"},                      {"Projection.prj", "Projection.prj"}};
  for (const auto& [from, to] : copies) fs::copy_file(modelsDir() / from, folder / fromUtf8(to));
  const std::string program = (windowsProgram() ? "LC_ALL=C.UTF-8 " : "") + binary();
  const auto quoted = [](const std::string& s) { return "'" + s + "'"; };

  // A .dat input.
  std::string console;
  int status = run(program + " -b -shp -t0.5 " + quoted(std::string(m.folder) + sep + m.datStem + "_d.dat") +
                       " </dev/null",
                   &console);
  ASSERT_EQ(status, 0) << console;
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
    expectSameOutput(folder / fromUtf8(std::string(m.datStem) + "_d_t0.5000_P" + ext),
                     expectedDir() / "points_depth_shp" / (std::string("small_d_t0.5000_P") + ext));

  // An .xmdf input, with a calibration-point layer whose output holds the dataset's name.
  status = run(program + " -b -cp " + quoted(std::string(m.folder) + sep + "cplp_river_points.mif") +
                   " -typeh -t1 " + quoted(std::string(m.folder) + sep + m.xmdfStem + ".xmdf") + " </dev/null",
               &console);
  ASSERT_EQ(status, 0) << console;
  const std::string shown = programBytes(std::string(m.folder) + sep + m.xmdfStem, m.codePage);
  EXPECT_NE(console.find("Opening XMDF file \"" + shown + ".xmdf\"."), std::string::npos) << console;
  const fs::path cpExpected = expectedDir() / "cplp_xmdf_cp_mif_one_time";
  // The columns named after the dataset hold its letters in the layer's Charset ("WindowsLatin1") on both
  // programs; letters that code page lacks are dropped.
  const std::string datasetName = (m.codePage ? codePage1252(m.xmdfStem) : std::string()) + "_h";
  for (const std::string ext : {".mif", ".mid"})
    expectSameOutput(folder / fromUtf8("cplp_river_points_" + std::string(m.xmdfStem) + "_h_t1.0000" + ext),
                     cpExpected / ("cplp_river_points_river_h_t1.0000" + ext), datasetName);

  // Outputs into a folder of such a name.
  status = run(program + " -b -shp -out " + quoted(std::string(m.folder) + " out" + sep + "r\xC3\xA9sultat") +
                   " -t0.5 small_d.dat </dev/null",
               &console);
  ASSERT_EQ(status, 0) << console;
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
    expectSameOutput(outFolder / fromUtf8(std::string("r\xC3\xA9sultat_P") + ext),
                     expectedDir() / "out_name_shp" / (std::string("result_P") + ext));
}

// A Japanese system (code page 932, Wine's in a Japanese locale): the polylines 表示 and ソ\ポ of a
// WindowsJapanese layer keep their letters in the .csv names although 表 (95 5C), ソ (83 5C) and ポ (83 7C)
// end in the bytes of "\" and "|"; the "\" of its own is replaced. The names are the code page's bytes.
class JapaneseSystem : public ScratchFolder {
 protected:
  JapaneseSystem()
      : ScratchFolder("e2e_windows_932",
                      {"cplp_text.2dm", "cplp_text_h.dat", "lpnames_932.mif", "lpnames_932.mid", "Projection.prj"}) {}
};

TEST_F(JapaneseSystem, PolylineNamesKeepTheirDoubleByteLetters) {
  if (!windowsProgram()) GTEST_SKIP() << "for a Windows build of the program (KESTRUM_E2E_WINDOWS=1)";
  // Wine takes its code page from the locale, which the system may not have made: then it is made here.
  std::string locale = "LC_ALL=ja_JP.UTF-8";
  if (run("locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\\?8'") != 0) {
    if (run("mkdir -p locales && localedef -i ja_JP -f UTF-8 locales/ja_JP.UTF-8 >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "no ja_JP.UTF-8 locale, and localedef cannot make one";
    locale = "LOCPATH=" + (work_ / "locales").string() + " " + locale;
  }
  std::string console;
  ASSERT_EQ(run(locale + " " + binary() + " -b -lp lpnames_932.mif -t1 cplp_text_h.dat </dev/null", &console), 0)
      << console;
  const std::string stem = "lpnames_932_cplp_text_h_1._";
  EXPECT_NE(console.find("Trying to open file " + stem + "\x95\x5c\x8e\xa6.csv...OK"), std::string::npos) << console;
  EXPECT_NE(console.find("Trying to open file " + stem + "\x83\x5c_\x83\x7c.csv...OK"), std::string::npos) << console;
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(work_))
    if (e.path().extension() == ".csv") written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{stem + "\xE3\x82\xBD_\xE3\x83\x9D.csv",           // ソ_ポ
                                                stem + "\xE8\xA1\xA8\xE7\xA4\xBA.csv"}));         // 表示
}

// Output names that Windows keeps for its devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any case, with
// any extension, also in a folder) are refused by the Windows program before anything is opened or asked,
// saying why; names that only begin so are files there as anywhere. The Linux program writes every one of
// them as a file, as any other name.
class WindowsOutputs : public ScratchFolder {
 protected:
  WindowsOutputs() : ScratchFolder("e2e_windows_outputs", {"small.2dm", "small_d.dat", "Header.mif"}) {}
};

TEST_F(WindowsOutputs, DeviceNamesAreRefusedOnWindowsOnly) {
  const std::string sep = windowsProgram() ? "\\" : "/";
  fs::create_directory("sub");
  struct Row {
    std::string out, leaf, mif;  // the -out value, its leaf, the .mif it gives as a file
    bool device;
  };
  for (const Row& r : std::vector<Row>{{"CON", "CON", "CON.mif", true},
                                       {"nul", "nul", "nul.mif", true},
                                       {"com1.mif", "com1.mif", "com1.mif", true},
                                       {"PRN.v1", "PRN.v1", "PRN.v1.mif", true},
                                       {"LpT9", "LpT9", "LpT9.mif", true},
                                       {"sub" + sep + "Aux", "Aux", "sub/Aux.mif", true},
                                       {"CONSOLE", "CONSOLE", "CONSOLE.mif", false},
                                       {"COM10", "COM10", "COM10.mif", false}}) {
    SCOPED_TRACE(r.out);
    std::string console;
    const int status = runHere("-b -mif -t0.5 -out '" + r.out + "' small_d.dat", &console);
    console = plainLineEnds(console);
    if (r.device && windowsProgram()) {
      EXPECT_EQ(status, 1) << console;
      EXPECT_NE(console.find("\nERROR reading data\n   Option -out cannot take the value \"" + r.out + "\".\n   " +
                             r.leaf + " is a device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to "
                             "LPT9, in any case and with any extension), not a file: give the output another name.\n"),
                std::string::npos)
          << console;
      EXPECT_EQ(console.find("Trying to open file"), std::string::npos) << console;
      EXPECT_EQ(console.find("Press Enter to Continue"), std::string::npos) << console;
    } else {
      EXPECT_EQ(status, 0) << console;
      EXPECT_TRUE(fs::is_regular_file(r.mif)) << console;
      EXPECT_TRUE(fs::is_regular_file(fs::path(r.mif).replace_extension(".mid")));
    }
  }
  for (const auto& e : fs::recursive_directory_iterator(work_))
    EXPECT_EQ(e.path().filename().string().find("kestrum-"), std::string::npos) << e.path();
}

// An output over an earlier file of the same name that is read-only (the read-only attribute on Windows,
// mode 0444 on Linux, run as root): the new file replaces it and is read-only in turn, the run ends 0
// without a warning, and nothing else is left in the folder (no earlier file set aside).
TEST_F(WindowsOutputs, AReadOnlyEarlierFileIsReplacedAndTheNewOneIsReadOnly) {
  if (!windowsProgram() && ::geteuid() != 0) GTEST_SKIP() << "a run that is not root may not write a 0444 file";
  const std::vector<std::string> outputs = {"small_d_t0.5000.mif", "small_d_t0.5000.mid"};
  runOk("-b -mif -t0.5 small_d.dat");
  std::vector<std::string> fresh;
  for (const std::string& f : outputs) {
    fresh.push_back(readFile(f));
    fs::remove(f);
  }
  auto folder = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "both files read-only" : "the .mid read-only");
    for (const std::string& f : outputs) {
      if (fs::exists(f)) fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
      std::ofstream(f, std::ios::binary) << "earlier " << f;
      if (both || f == outputs[1])
        fs::permissions(f, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    const std::vector<std::string> before = folder();
    std::string console;
    ASSERT_EQ(runHere("-b -mif -t0.5 small_d.dat", &console), 0) << console;
    EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
    EXPECT_EQ(folder(), before);
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      EXPECT_TRUE(readFile(outputs[k]) == fresh[k]) << outputs[k];
      const bool readOnly = (fs::status(outputs[k]).permissions() & fs::perms::owner_write) == fs::perms::none;
      EXPECT_EQ(readOnly, both || k == 1) << outputs[k];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNames,
    ::testing::Values(NamedModels{"mod\xC3\xA8le \xC3\xBC", "d\xC3\xA9" "bit", "plan\xC3\xA9\xC3\xBC", true},
                      NamedModels{"\xCF\x89\xCE\xBB", "\xCE\xBB\xCF\x89", "\xCF\x89\xCE\xBC", false}),
    [](const ::testing::TestParamInfo<NamedModels>& info) {
      return std::string(info.param.codePage ? "LettersOfTheCodePage" : "LettersOutsideTheCodePage");
    });

}  // namespace
