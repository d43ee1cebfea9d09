// Names at the system boundary (platform/os.h): files and .xmdf files in folders named with letters of
// the system code page and with letters outside it open and are made under exactly those names, in the
// form of names the command line chose; on Windows, the choice itself.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/unit_file.h"
#include "platform/os.h"
#include "platform/xmdf/xmdf.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

fs::path fromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// A path of the test in the program's inner form of names (the form in force).
std::string innerOf(const fs::path& p) {
#ifdef _WIN32
  return osInnerName(p.wstring());
#else
  return p.string();
#endif
}

// An inner name as the system's path, to look at what the program made.
fs::path systemOf(const std::string& inner) {
#ifdef _WIN32
  return fs::path(osWideName(inner));
#else
  return fs::path(inner);
#endif
}

#ifdef _WIN32
// Whether the system code page has every character of the text (no look-alike put in their place).
bool codePageHolds(const std::wstring& w) {
  if (w.empty() || ::GetACP() == CP_UTF8) return true;
  BOOL usedDefault = FALSE;
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), nullptr,
                                      0, nullptr, &usedDefault);
  return n > 0 && !usedDefault;
}

std::string codePageBytes(const std::wstring& w) {
  std::string out(w.size() * 4, '\0');
  const int n = ::WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}
#endif

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / "kestrum_names";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    osSetNameForm(OsNameForm::CodePage);
    xfcloseall();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(Names, FilesAndXmdfFilesOpenAndAreMadeUnderNamesInAndOutsideTheCodePage) {
  struct Case {
    const char* folder;
    const char* stem;
    OsNameForm form;  // the form a command line holding such names gives (Windows)
  };
  const Case cases[] = {
      {"mod\xC3\xA8le \xC3\xBC", "plan\xC3\xA9\xC3\xBC", OsNameForm::CodePage},  // modèle ü, planéü
      {"\xCF\x89\xCE\xBB", "\xCE\xBB\xCF\x89", OsNameForm::Utf8},                // ωλ, λω
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = dir_ / fromUtf8(c.folder);
#ifdef _WIN32
    if (c.form == OsNameForm::CodePage && !codePageHolds(folder.wstring())) continue;  // not this code page
#endif
    osSetNameForm(c.form);
    fs::create_directories(folder);
    const fs::path dat = folder / fromUtf8(std::string(c.stem) + "_d.dat");
    const std::string name = innerOf(dat);

    UnitFile out;
    ASSERT_TRUE(out.open(name, OpenHow::Replace));
    out.writeBytes("abc", 3);
    out.close();
    EXPECT_TRUE(fs::exists(dat)) << "made under another name";
    EXPECT_TRUE(fileExists(name));
    EXPECT_TRUE(osIsFile(osPath(name)));
    EXPECT_FALSE(osIsFile(osPath(innerOf(folder))));
    std::uint64_t size = 0;
    EXPECT_TRUE(osFileSizeOf(osPath(name), size));
    EXPECT_EQ(size, 3u);
    long long seconds = 0;
    EXPECT_TRUE(osModificationTime(osPath(name), seconds));
    EXPECT_TRUE(osSameFile(osPath(name), osPath(innerOf(folder / "." / dat.filename()))));
    UnitFile in;
    ASSERT_TRUE(in.open(name, OpenHow::Read));
    std::string line;
    EXPECT_TRUE(in.readLine(line));
    EXPECT_EQ(line, "abc");
    in.closeQuietly();

    // A name relative to the current folder made absolute still names the file.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const std::string absolute = osAbsolutePath(innerOf(dat.filename()));
    fs::current_path(previous);
    EXPECT_TRUE(systemOf(absolute).is_absolute()) << absolute;
    EXPECT_TRUE(fs::equivalent(systemOf(absolute), dat)) << absolute;

    // HDF5 makes and opens the .xmdf file by the same name.
    const fs::path xmdf = folder / fromUtf8(std::string(c.stem) + ".xmdf");
    std::int32_t id = 0;
    ASSERT_EQ(xfcreatefile_f(innerOf(xmdf), id, true), 0);
    EXPECT_EQ(xfclosefile_f(id), 0);
    EXPECT_TRUE(fs::exists(xmdf)) << "made under another name";
    ASSERT_EQ(xfopenfile_f(innerOf(xmdf), true, id), 0);
    float version = 0.0f;
    EXPECT_EQ(xfgetlibraryversionfile_f(id, version), 0);
    EXPECT_EQ(xfclosefile_f(id), 0);
    EXPECT_LT(xfopenfile_f(innerOf(folder / "missing.xmdf"), true, id), 0);
  }
}

#ifdef _WIN32

// In a run whose names are UTF-8, a name read from inside a file written in the code page (a polyline's
// name that becomes a .csv name) keeps its letters: bytes that are no UTF-8 are read as the code page.
TEST_F(Names, CodePageBytesInAUtf8RunAreReadAsTheCodePage) {
  if (!codePageHolds(L"Br\u00FCcke") || ::GetACP() == CP_UTF8) GTEST_SKIP() << "a code page without \u00FC";
  osSetNameForm(OsNameForm::Utf8);
  const fs::path folder = dir_ / L"\u03C9\u03BB";
  fs::create_directories(folder);
  const std::string name = innerOf(folder) + "\\" + codePageBytes(L"Br\u00FCcke") + " \xCE\xBB.csv";
  UnitFile out;
  ASSERT_TRUE(out.open(name, OpenHow::Replace));
  out.close();
  EXPECT_TRUE(fs::exists(folder / L"Br\u00FCcke \u03BB.csv"));
  EXPECT_EQ(osHdf5Name(name), innerOf(folder) + "\\Br\xC3\xBC" "cke \xCE\xBB.csv");
}

TEST(CommandLineNames, TheCodePageWhenEveryArgumentFitsItElseUtf8) {
  const std::wstring lone(1, static_cast<wchar_t>(0xD800));
  struct Case {
    std::vector<std::wstring> args;
    std::vector<std::string> utf8;  // the arguments after the program's name, in UTF-8
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {{L"kestrum", L"-b", L"-shp", L"mod\u00E8le \u00FC\\plan\u00E9\u00FC_d.dat"},
       {"-b", "-shp", "mod\xC3\xA8le \xC3\xBC\\plan\xC3\xA9\xC3\xBC_d.dat"}, ""},
      {{L"kestrum", L"-shp", L"\u03C9\u03BB\\x_d.dat", L"-out", L"r\u00E9sultat"},
       {"-shp", "\xCF\x89\xCE\xBB\\x_d.dat", "-out", "r\xC3\xA9sultat"}, ""},
      // The program's own name takes no part: nothing is opened by it.
      {{L"C:\\\u03C9\\kestrum.exe", L"-b", L""}, {"-b", ""}, ""},
      {{L"kestrum", L"-b", L"a" + lone + L".dat"}, {"-b", "a\xEF\xBF\xBD.dat"},
       "Argument 2 of the command line holds a UTF-16 code that is no character (a lone surrogate): no file "
       "can be opened by that name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8.back());
    bool fits = true;
    for (std::size_t k = 1; k < c.args.size(); ++k) fits = fits && codePageHolds(c.args[k]);
    const OsCommandLine line = osCommandLineFromWide(c.args);
    EXPECT_EQ(line.refusal, c.refusal);
    EXPECT_EQ(osNameForm(), fits ? OsNameForm::CodePage : OsNameForm::Utf8);
    ASSERT_EQ(line.arguments.size(), c.args.size());
    for (std::size_t k = 1; k < c.args.size(); ++k)
      EXPECT_EQ(line.arguments[k], fits ? codePageBytes(c.args[k]) : c.utf8[k - 1]) << k;
    // Every argument goes back to the system as it came.
    if (c.refusal.empty()) {
      for (std::size_t k = 1; k < c.args.size(); ++k) EXPECT_EQ(osWideName(line.arguments[k]), c.args[k]) << k;
    }
  }
  if (::GetACP() == 1252) {  // Western Windows: é and ü are one byte each, ω is not there
    EXPECT_EQ(osCommandLineFromWide(cases[0].args).arguments[3], "mod\xE8le \xFC\\plan\xE9\xFC_d.dat");
    EXPECT_EQ(osNameForm(), OsNameForm::CodePage);
    EXPECT_EQ(osCommandLineFromWide(cases[1].args).arguments[4], "r\xC3\xA9sultat");
    EXPECT_EQ(osNameForm(), OsNameForm::Utf8);
  }
  osSetNameForm(OsNameForm::CodePage);
}

#endif

// The names Windows keeps for its devices, in any case and folder and with any extension, and names that
// only look like them; on Linux every one is a name as any other.
TEST(DeviceNames, AreTheNamesWindowsKeepsForItsDevices) {
  struct Row {
    std::string name;
    bool device;
  };
  for (const Row& r : std::vector<Row>{{"CON", true},          {"con", true},           {"Con.mif", true},
                                       {"nul.tar.gz", true},   {"AUX", true},           {"prn.", true},
                                       {"COM1", true},         {"com9.asc", true},      {"LPT1", true},
                                       {"lpt9.v2", true},      {"NUL .mif", true},      {"nul:", true},
                                       {"out\\CON.mif", true}, {"a/b/aux", true},       {"C:nul", true},
                                       {"C:\\x\\Com5.shp", true}, {"CONSOLE", false},   {"COM0", false},
                                       {"COM10", false},       {"LPT", false},          {"NULL.mif", false},
                                       {"con_P.shp", false},   {"xcon", false},         {"CON\\x.mif", false},
                                       {".con", false},        {"", false}}) {
    EXPECT_EQ(osDeviceName(r.name), kWindowsBuild && r.device) << r.name;
  }
}

}  // namespace
