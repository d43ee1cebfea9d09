// The end-to-end harness: runs the built program on the small models under tests/data/e2e/models in a
// fresh folder, compares every output byte for byte with the hand-checked files under
// tests/data/e2e/expected/<case>/ (the .dbf date bytes 1-3 masked), and reads every GIS output back with
// GDAL (ogrinfo, gdalinfo). Each topic keeps its cases in a file of its own and instantiates `EndToEnd`
// with them under a prefix of its own.
//
// KESTRUM_E2E_BINARY names another program to run (a command: "wine64 kestrum_w64.exe" runs the Windows
// build). KESTRUM_E2E_WINDOWS=1 says the program is a Windows build, whose text outputs end their lines
// with "\r\n": every line end of such an output must be "\r\n", and it is compared as "\n".
//
// KESTRUM_E2E_RECORD=1 copies the outputs into expected/ instead of comparing them: only for a new case,
// whose files must then be checked by hand before they are committed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace e2e {

// What GDAL must see in one output: text pieces of `ogrinfo -al` (vectors) or `gdalinfo -stats` (.asc).
struct GdalCheck {
  std::string file;
  std::vector<std::string> expect;
};

struct Case {
  Case(std::string n, std::string a, std::vector<std::string> o, std::vector<GdalCheck> g = {}, int s = 0,
       std::vector<std::string> c = {})
      : name(std::move(n)), args(std::move(a)), outputs(std::move(o)), gdal(std::move(g)), status(s),
        console(std::move(c)) {}
  std::string name;
  std::string args;
  std::vector<std::string> outputs;  // every file the run must create (and nothing else)
  std::vector<GdalCheck> gdal;
  int status = 0;
  std::vector<std::string> console;  // pieces the console must show
};

void PrintTo(const Case& c, std::ostream* os);

std::filesystem::path modelsDir();
std::filesystem::path expectedDir();
// The program under test: KESTRUM_E2E_BINARY when set, else the one built beside the tests.
std::string binary();
std::string readFile(const std::filesystem::path& p);
// Zeroes the date a .dbf is written on (bytes 1-3): files written on other days then compare equal.
void zeroDbfDate(std::string& bytes);
// The bytes of a file, a .dbf's date zeroed: what two runs on other days must agree on.
std::string comparableBytes(const std::filesystem::path& p);
// Runs a shell command, returns its exit status and (optionally) what it printed.
int run(const std::string& command, std::string* output = nullptr);
// The console with the Windows line ends ("\r\n") made "\n", so pieces written with "\n" are found.
std::string plainLineEnds(const std::string& console);
bool haveTool(const char* tool);
// Runs a shell command with a file-size limit of bytes set in the child before it starts, without
// standard input, and returns its exit status (-1 when killed) and what it printed (through a pipe, which
// the limit does not touch). SIGXFSZ keeps its default action (which kills a program that writes past the
// limit unless the program ignores it itself), or is ignored, so that such a write fails with EFBIG.
int runWithFileSizeLimit(const std::string& command, unsigned long long bytes, std::string& output,
                         bool ignoreSignal = false);
// The values of one field of every feature of a layer, as GDAL reads them ("Id (Real) = " and the rest).
std::vector<std::string> gdalValues(const std::string& layer, const std::string& fieldAndType);
// The values of one text field of every feature of a layer, as GDAL reads them.
std::vector<std::string> gdalTexts(const std::string& layer, const std::string& field);
// The geometries of every point, line or multi-part feature of a layer, as GDAL reads them: "  POINT (1005 2005)".
std::vector<std::string> gdalGeometries(const std::string& layer);
// The fields of a layer as GDAL reads them, each as its name and type: "Label (String)".
std::vector<std::string> gdalFields(const std::string& layer);
// What a layer declares of the encoding of its texts: a .mif its Charset line, a shapefile set the
// language-driver byte of its .dbf and the bytes of its .cpg.
std::string declaredEncoding(const std::string& layer);
// Starts a shell command in a child process ("exec <command>": the program it runs keeps the child's
// process id) without standard input, its output going to the descriptor console or nowhere (-1), with
// the default actions of SIGINT, SIGTERM, SIGHUP and SIGPIPE. The child's process id, for waitpid.
int startCommand(const std::string& command, int console = -1);
// Whether the program under test is a Windows build (KESTRUM_E2E_WINDOWS=1).
bool windowsProgram();


// The names whose entries differ between two snapshots of a folder (name to contents), one line each
// ("  gone: ", "  changed: ", "  new: "), for a failure message.
std::string snapshotDifferences(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after);

std::vector<std::string> shpSet(const std::string& stem);
std::vector<std::string> join(std::vector<std::vector<std::string>> parts);

// A fresh folder kestrum_<name>_<pid> under the temp folder holding copies of the models (every one, or
// those named), made the current folder; leaveScratchFolder goes back and removes it unless it is kept.
std::filesystem::path enterScratchFolder(const std::string& name, const std::vector<std::string>& models,
                                         std::filesystem::path& previous);
void leaveScratchFolder(const std::filesystem::path& work, const std::filesystem::path& previous, bool keep);

// A test that runs the program in a scratch folder of its own, kept when the test failed.
// A MapInfo raster table of a 20 x 10 image (the input of -wld).
inline const std::string kRasterTable =
    "!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"image.jpg\"\n  Type \"RASTER\"\n"
    "  (100,200) (0,0) Label \"Pt 1\",\n  (110,200) (20,0) Label \"Pt 2\",\n  (110,190) (20,10) Label \"Pt 3\"\n"
    "  Units \"m\"\n";

class ScratchFolder : public ::testing::Test {
 protected:
  explicit ScratchFolder(std::string name, std::vector<std::string> models = {})
      : name_(std::move(name)), models_(std::move(models)) {}
  void SetUp() override { work_ = enterScratchFolder(name_, models_, old_); }
  void TearDown() override { leaveScratchFolder(work_, old_, HasFailure()); }
  // The program on args, without standard input; what it printed goes to *console when given.
  int runHere(const std::string& args, std::string* console = nullptr) {
    return run(environment_ + binary() + " " + args + " </dev/null", console);
  }
  // The program on args, which must end normally.
  void runOk(const std::string& args) {
    std::string console;
    ASSERT_EQ(runHere(args, &console), 0) << args << "\n" << console;
  }
  // The program on args, which must end with status; returns the names of the files it made, sorted, and
  // what it printed (with "\n" line ends) in console.
  std::vector<std::string> newFiles(const std::string& args, int status, std::string& console);
  // The files a normal run on args makes, each with its bytes (.dbf dates masked); they are removed again.
  std::map<std::string, std::string> madeBy(const std::string& args, std::string& console);
  std::filesystem::path work_, old_;
  std::string environment_;  // variables set for the program's runs ("LC_ALL=... "), empty for none

 private:
  std::string name_;
  std::vector<std::string> models_;
};

class EndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path work_, old_;
  std::set<std::string> models_;
};

// Names a parameterised case after its `name`.
struct CaseName {
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const { return info.param.name; }
};

}  // namespace e2e
