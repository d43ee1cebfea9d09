// End-to-end cases of a layer one of whose files cannot be written or cannot take its name, rerun over an
// earlier layer of the same names: the run ends with the error naming that file, and no file of the
// earlier layer changes (no new .mif beside an earlier .mid, no new .dbf beside an earlier .shp), while the
// layers finished before it are whole and new. Nothing of the run is left behind.
// Linux: a file of the layer is a link to /dev/full, a device written in place whose writes fail.
// Windows (KESTRUM_E2E_WINDOWS=1, with KESTRUM_E2E_HOLDER naming the holding program of the tests'
// Windows build, tests/support/hold_file_main.cpp): a file of the earlier layer is held open by another
// program with leave to read and write it but not to delete it, so it cannot be replaced.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::string holder() {
  const char* h = std::getenv("KESTRUM_E2E_HOLDER");
  return h && *h ? h : "";
}

// Every file of the current folder with its bytes (.dbf dates masked); a link as where it leads.
std::map<std::string, std::string> filesHere() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string bytes = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : readFile(e.path());
    if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
    files[e.path().filename().string()] = bytes;
  }
  return files;
}

// The holding program (KESTRUM_E2E_HOLDER) keeps a file open while it lives: it makes <file>.held once it
// holds the file and lets go when <file>.release appears.
class Held {
 public:
  explicit Held(const std::string& file) : file_(file) {
    child_ = ::fork();
    if (child_ == 0) {
      const int none = ::open("/dev/null", O_RDWR);
      ::dup2(none, 0);
      ::dup2(none, 1);
      ::dup2(none, 2);
      ::execl("/bin/sh", "sh", "-c", ("exec " + holder() + " " + file).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file_ + ".held") && std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    held_ = fs::exists(file_ + ".held");
  }
  ~Held() {
    { std::ofstream(file_ + ".release"); }
    if (child_ > 0) {
      int status = 0;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (::waitpid(child_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (::waitpid(child_, &status, WNOHANG) == 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status, 0);
      }
    }
    fs::remove(file_ + ".held");
    fs::remove(file_ + ".release");
  }
  bool held() const { return held_; }

 private:
  std::string file_;
  pid_t child_ = -1;
  bool held_ = false;
};

struct Together {
  std::string label;
  std::string earlier;   // the run that makes the earlier layers
  std::string rerun;     // the run over them
  std::string blocked;   // the file that cannot be written (Linux) or replaced (Windows)
  std::vector<std::string> unchanged;  // the earlier layer, left as it was
  std::vector<std::string> renewed;    // finished before it: the files of the rerun
  std::string gdalLayer;               // read back whole afterwards (Windows), with the earlier feature count
};

void PrintTo(const Together& t, std::ostream* os) { *os << t.label; }

class LayerTogether : public ScratchFolder, public ::testing::WithParamInterface<Together> {
 protected:
  LayerTogether()
      : ScratchFolder("e2e_layer_together",
                      {"small.2dm", "small_d.dat", "small_h.dat", "plane.2dm", "plane_h.dat", "Projection.prj", "Header.mif"}) {}
};

TEST_P(LayerTogether, NoFileOfTheEarlierLayerChanges) {
  const Together& t = GetParam();
  if (windowsProgram() && holder().empty()) GTEST_SKIP() << "KESTRUM_E2E_HOLDER names no holding program";
  std::string console;
  // The files of the rerun in a clean folder, for the layers it finishes.
  fs::create_directory("fresh");
  for (const auto& e : fs::directory_iterator("."))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("fresh") / e.path().filename());
  ASSERT_EQ(run("cd fresh && " + binary() + " " + t.rerun + " </dev/null", &console), 0) << console;
  ASSERT_EQ(runHere(t.earlier, &console), 0) << console;
  // An earlier .prj of other bytes than the rerun's, so that one replaced shows.
  for (const std::string& f : t.unchanged)
    if (fs::path(f).extension() == ".prj") std::ofstream(f, std::ios::binary | std::ios::app) << "\n";

  std::string earlierFeatures;
  if (windowsProgram() && haveTool("ogrinfo")) {
    run("ogrinfo -ro -so -al " + t.gdalLayer, &earlierFeatures);
    earlierFeatures = earlierFeatures.substr(earlierFeatures.find("Feature Count: "));
    earlierFeatures = earlierFeatures.substr(0, earlierFeatures.find('\n'));
  }
  std::unique_ptr<Held> held;
  if (windowsProgram()) {
    held = std::make_unique<Held>(t.blocked);
    ASSERT_TRUE(held->held()) << "the holding program did not hold " << t.blocked;
  } else {
    fs::remove(t.blocked);
    fs::create_symlink("/dev/full", t.blocked);
  }
  auto before = filesHere();
  before.erase(t.blocked + ".held");
  const int status = runHere(t.rerun, &console);
  held.reset();
  const auto after = filesHere();

  EXPECT_EQ(status, 1) << console;
  const std::string message = "ERROR - Could not write file: " + t.blocked;
  EXPECT_NE(console.find(message), std::string::npos) << message << "\n" << console;
  if (windowsProgram()) {
    EXPECT_NE(console.find(message + " (The file is in use by another program)"), std::string::npos) << console;
  }
  for (const std::string& f : t.unchanged) EXPECT_EQ(after.at(f), before.at(f)) << f << " changed";
  for (const std::string& f : t.renewed) {
    std::string fresh = readFile(fs::path("fresh") / f);
    if (fs::path(f).extension() == ".dbf") zeroDbfDate(fresh);
    EXPECT_TRUE(after.at(f) == fresh) << f << " is not the file of the rerun";
  }
  std::set<std::string> names, expected;
  for (const auto& [name, bytes] : after) names.insert(name);
  for (const auto& [name, bytes] : before) expected.insert(name);
  EXPECT_EQ(names, expected) << "files made or lost";

  if (!earlierFeatures.empty()) {
    std::string text;
    EXPECT_EQ(run("ogrinfo -ro -al " + t.gdalLayer, &text), 0) << text;
    EXPECT_NE(text.find(earlierFeatures), std::string::npos) << earlierFeatures << "\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerTogether,
    ::testing::Values(
        Together{"Shp", "-b -shp -out lay -t1 plane_h.dat", "-b -shp -out lay -t0.5 small_d.dat", "lay_P.shp",
                 {"lay_P.shp", "lay_P.shx", "lay_P.dbf", "lay_P.prj"}, {}, "lay_P.shp"},
        Together{"Dbf", "-b -shp -out lay -t1 plane_h.dat", "-b -shp -out lay -t0.5 small_d.dat", "lay_P.dbf",
                 {"lay_P.shp", "lay_P.shx", "lay_P.dbf", "lay_P.prj"}, {}, "lay_P.shp"},
        Together{"MifAllTimes", "-b -mif -tAll -out lay small_h.dat", "-b -mif -tAll -out lay small_d.dat",
                 "lay_t1.0000.mid", {"lay_t1.0000.mif", "lay_t1.0000.mid", "layMax.mif", "layMax.mid"},
                 {"lay_t0.5000.mif", "lay_t0.5000.mid"}, "lay_t1.0000.mif"}),
    [](const ::testing::TestParamInfo<Together>& info) { return info.param.label; });

// ---- Another spelling of the layer's names (Windows) --------------------------------------------------
// Windows names ignore case: a rerun of a model named in another case replaces the earlier layer when it
// succeeds, and one that fails leaves every earlier file as it was, its name's spelling included.

class LayerOtherSpelling : public ScratchFolder {
 protected:
  LayerOtherSpelling() : ScratchFolder("e2e_layer_spelling", {"small.2dm", "small_d.dat", "small_h.dat", "Projection.prj"}) {}
};

TEST_F(LayerOtherSpelling, AFailedRunKeepsTheEarlierNames) {
  if (!windowsProgram()) GTEST_SKIP() << "Linux keeps both spellings apart (name_case_test.cpp)";
  if (holder().empty()) GTEST_SKIP() << "KESTRUM_E2E_HOLDER names no holding program";
  fs::rename("small.2dm", "m.2dm");
  fs::rename("small_d.dat", "m_d.dat");
  std::string console;
  ASSERT_EQ(runHere("-b -shp -t1 m_d.dat", &console), 0) << console;
  const std::vector<std::string> earlier = {"m_d_t1.0000_P.shp", "m_d_t1.0000_P.shx", "m_d_t1.0000_P.dbf",
                                            "m_d_t1.0000_P.prj"};
  // Other bytes under the model's name: whatever the rerun replaced shows.
  fs::remove("m_d.dat");
  fs::copy_file("small_h.dat", "m_d.dat");
  for (const std::string& f : earlier) ASSERT_TRUE(fs::is_regular_file(f)) << f << "\n" << console;
  const auto before = filesHere();
  int status = 0;
  {
    Held held("m_d_t1.0000_P.dbf");
    ASSERT_TRUE(held.held()) << "the holding program did not hold m_d_t1.0000_P.dbf";
    status = runHere("-b -shp -t1 M_D.dat", &console);
  }
  EXPECT_EQ(status, 1) << console;
  const auto kept = filesHere();
  std::string names;  // what is not as it was, by name (the bytes would bury it)
  for (const auto& [name, bytes] : kept)
    if (!before.count(name) || before.at(name) != bytes) names += " " + name;
  for (const auto& [name, bytes] : before)
    if (!kept.count(name)) names += " gone:" + name;
  EXPECT_EQ(names, "") << console;

  // Let go, the same run replaces the layer, under the spelling it gives.
  ASSERT_EQ(runHere("-b -shp -t1 M_D.dat", &console), 0) << console;
  const auto after = filesHere();
  for (const std::string& f : earlier) {
    const std::string renamed = "M_D" + f.substr(3);
    EXPECT_FALSE(after.count(f)) << f << " is still there";
    ASSERT_TRUE(after.count(renamed)) << renamed << "\n" << console;
    if (fs::path(f).extension() == ".dbf") {
      EXPECT_FALSE(after.at(renamed) == before.at(f)) << renamed << " was not replaced";
    }
  }
}

// ---- A file system that fails part-way ----------------------------------------------------------------
// A rerun over an earlier layer with a library preloaded into the program (tests/support/fail_calls_shim.cpp)
// that fails chosen renames and removals: nothing that holds an earlier file is ever removed, and every
// file left under a name of the run's own is named on the console (Linux).

// The lines of a console text.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a line "<start><name><end>" holds between start and end; empty when it is not such a line.
std::string between(const std::string& line, const std::string& start, const std::string& end) {
  if (line.rfind(start, 0) != 0 || line.size() < start.size() + end.size() ||
      line.compare(line.size() - end.size(), end.size(), end) != 0)
    return "";
  return line.substr(start.size(), line.size() - start.size() - end.size());
}

class LayerFaults : public ScratchFolder {
 protected:
  LayerFaults() : ScratchFolder("e2e_layer_faults", {"small.2dm", "small_d.dat", "plane.2dm", "plane_h.dat", "Projection.prj"}) {}
  void SetUp() override {
    ScratchFolder::SetUp();
    if (windowsProgram()) GTEST_SKIP() << "a library preloaded into the Linux program";
    models_ = filesHere();
    fs::create_directory("fresh");
    for (const auto& [name, bytes] : models_) fs::copy_file(name, fs::path("fresh") / name);
    std::string console;
    ASSERT_EQ(run("cd fresh && " + binary() + " " + kRerun + " </dev/null", &console), 0) << console;
    for (const std::string& f : kLayer) {
      fresh_[f] = readFile(fs::path("fresh") / f);
      if (fs::path(f).extension() == ".dbf") zeroDbfDate(fresh_[f]);
    }
    fs::remove_all("fresh");
    // Bytes 1-3 zero, as filesHere masks them in a .dbf, whatever name the file has then.
    for (const std::string& f : kLayer) std::ofstream(f, std::ios::binary) << std::string("E\0\0\0", 4) << "earlier " << f;
    earlier_ = filesHere();
  }
  // The rerun with the library preloaded and its settings; before runs first in the same shell, whose
  // process becomes the program's (its $$ is the program's process id).
  int rerun(const std::string& settings, std::string& console, const std::string& before = "") {
    return run("sh -c '" + before + "exec env LD_PRELOAD=" KESTRUM_FAIL_CALLS " " + settings + " " + binary() + " " +
                   kRerun + " </dev/null'",
               &console);
  }
  // Every earlier file of the layer is somewhere in the folder, under its name or another, unless its
  // name holds the file of the rerun: replaced, as the layer took its names.
  void expectNoEarlierFileLost(const std::map<std::string, std::string>& after) {
    for (const std::string& f : kLayer) {
      bool found = after.count(f) && isRerunFile(f, after.at(f));
      for (const auto& [name, bytes] : after) found = found || bytes == earlier_.at(f);
      EXPECT_TRUE(found) << "the earlier " << f << " is lost";
    }
  }
  bool isRerunFile(const std::string& f, std::string bytes) const {
    if (fs::path(f).extension() == ".dbf") zeroDbfDate(bytes);
    return bytes == fresh_.at(f);
  }
  static constexpr const char* kRerun = "-b -shp -out lay -t0.5 small_d.dat";
  const std::vector<std::string> kLayer = {"lay_P.shp", "lay_P.shx", "lay_P.dbf", "lay_P.prj"};
  std::map<std::string, std::string> models_, fresh_, earlier_;
};

struct Fault {
  std::string label;
  std::string settings;  // of the preloaded library
  int status;
  std::size_t kept;        // "   The earlier <x> is kept as <y>." lines
  std::size_t notRemoved;  // "WARNING - Could not remove file: <y> (<reason>)" lines
  std::string reason = "Permission denied";  // in those lines
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

class LayerFaultCases : public LayerFaults, public ::testing::WithParamInterface<Fault> {};

// The layer takes its names, or keeps its earlier files; either way each file left under another name is
// named, an earlier one with where it is, and no earlier file is lost.
TEST_P(LayerFaultCases, EveryFileLeftIsNamedAndNoEarlierFileIsLost) {
  const Fault& c = GetParam();
  std::string console;
  const int status = rerun(c.settings, console);
  const auto after = filesHere();
  EXPECT_EQ(status, c.status) << console;
  expectNoEarlierFileLost(after);

  const std::vector<std::string> lines = linesOf(console);
  std::set<std::string> named;
  std::size_t kept = 0, notRemoved = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string keptLine = between(lines[i], "   The earlier ", ".");
    if (!keptLine.empty()) {
      const std::size_t as = keptLine.find(" is kept as ");
      ASSERT_NE(as, std::string::npos) << lines[i];
      const std::string of = keptLine.substr(0, as), where = keptLine.substr(as + 12);
      ASSERT_TRUE(after.count(where)) << lines[i];
      EXPECT_EQ(after.at(where), earlier_.at(of)) << lines[i];
      // Right under the error, or under another such line.
      EXPECT_TRUE(lines[i - 1].rfind("ERROR - Could not write file: ", 0) == 0 ||
                  lines[i - 1].rfind("   The earlier ", 0) == 0)
          << console;
      named.insert(where);
      ++kept;
    }
    const std::string notRemovedLine = between(lines[i], "WARNING - Could not remove file: ", " (" + c.reason + ")");
    if (!notRemovedLine.empty()) {
      ASSERT_TRUE(after.count(notRemovedLine)) << lines[i];
      const std::string holds = i + 1 < lines.size() ? between(lines[i + 1], "   It holds the earlier ", ".") : "";
      if (!holds.empty()) {
        EXPECT_EQ(after.at(notRemovedLine), earlier_.at(holds)) << lines[i];
      } else {
        EXPECT_NE(notRemovedLine.find(".kestrum-tmp"), std::string::npos) << "a new file of the run: " << lines[i];
        EXPECT_FALSE(earlier_.count(notRemovedLine)) << lines[i];
      }
      named.insert(notRemovedLine);
      ++notRemoved;
    }
  }
  EXPECT_EQ(kept, c.kept) << console;
  EXPECT_EQ(notRemoved, c.notRemoved) << console;
  for (const auto& [name, bytes] : after)
    EXPECT_TRUE(models_.count(name) || earlier_.count(name) || named.count(name)) << name << " left without a word";
  if (c.status == 0) {
    for (const std::string& f : kLayer) EXPECT_TRUE(isRerunFile(f, after.at(f))) << f << " is not the file of the rerun";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerFaultCases,
    ::testing::Values(
        // The third file cannot take its name, and the second cannot be swapped back.
        Fault{"SwapBackFails", "KESTRUM_SHIM_FAIL_RENAMES=3,4", 1, 1, 0},
        // The third earlier file cannot be moved aside, and the second cannot be put back.
        Fault{"PutBackFails", "KESTRUM_SHIM_NO_EXCHANGE=1 KESTRUM_SHIM_FAIL_RENAMES=5,6", 1, 1, 0},
        // The layer has its names; the earlier files, swapped out or moved aside, cannot be removed.
        Fault{"SwappedOutEarlierStays", "KESTRUM_SHIM_FAIL_REMOVE=.kestrum-tmp", 0, 0, 4},
        Fault{"MovedAsideEarlierStays", "KESTRUM_SHIM_NO_EXCHANGE=1 KESTRUM_SHIM_FAIL_REMOVE=kestrum-old", 0, 0, 4},
        // Moved aside by a second link and the removal of the first, where names cannot be moved without
        // replacing: the layer has its names.
        Fault{"MovedAsideByLinks", "KESTRUM_SHIM_NO_EXCHANGE=1 KESTRUM_SHIM_NO_NOREPLACE=1", 0, 0, 0},
        // There, the first name of the first file (.prj) or of the last (.shx, after three moved aside)
        // cannot be removed, nor the second link just made: it is named, the earlier files stay.
        Fault{"SecondLinkOfTheFirstStays", "KESTRUM_SHIM_NO_EXCHANGE=1 KESTRUM_SHIM_NO_NOREPLACE=1 KESTRUM_SHIM_FAIL_UNLINKS=1,2",
              1, 0, 1, "Input/output error"},
        Fault{"SecondLinkOfTheLastStays", "KESTRUM_SHIM_NO_EXCHANGE=1 KESTRUM_SHIM_NO_NOREPLACE=1 KESTRUM_SHIM_FAIL_UNLINKS=4,5",
              1, 0, 1, "Input/output error"},
        // The first file cannot take its name; the temporary files cannot be removed.
        Fault{"TemporariesAfterAFailure", "KESTRUM_SHIM_FAIL_RENAMES=1 KESTRUM_SHIM_FAIL_REMOVE=.kestrum-tmp", 1, 0, 4}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.label; });

// Files of the names the earlier files are moved aside to, there before the run, are never replaced.
TEST_F(LayerFaults, NamesTakenAreNotMovedOnto) {
  std::string console;
  const std::string plant = "for n in 1 2 3 4 5 6 7 8; do echo planted $n > kestrum-old$$-$n; done; ";
  ASSERT_EQ(rerun("KESTRUM_SHIM_NO_EXCHANGE=1", console, plant), 0) << console;
  const auto after = filesHere();
  int planted = 0;
  for (const auto& [name, bytes] : after) {
    if (name.rfind("kestrum-old", 0) != 0) continue;
    EXPECT_EQ(bytes, "planted " + name.substr(name.rfind('-') + 1) + "\n") << name;
    ++planted;
  }
  EXPECT_EQ(planted, 8);
  for (const std::string& f : kLayer) EXPECT_TRUE(isRerunFile(f, after.at(f))) << f << " is not the file of the rerun";
  EXPECT_EQ(after.size(), models_.size() + kLayer.size() + 8) << console;
}

// SIGTERM while the swap of the first file has been made but has not returned (a rename stalled on a
// network file system past the handler's wait, where the handler runs on a thread of the pool): the
// temporary name then holds the earlier file, which the handler must not remove. (With no other thread
// the signal waits for the end of the step, and the layer has its names.)
TEST_F(LayerFaults, AnInterruptionDuringAStalledRenameKeepsTheEarlierFile) {
  const pid_t child = startCommand("env LD_PRELOAD=" KESTRUM_FAIL_CALLS
                                   " KESTRUM_SHIM_LOG=shim.log KESTRUM_SHIM_STALL_RENAME=1:12 " +
                                   binary() + " " + kRerun);
  ASSERT_GT(child, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (readFile("shim.log").find("exchange") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  fs::remove("shim.log");
  expectNoEarlierFileLost(filesHere());
}

}  // namespace

// ---- Runs that write one layer at once ----------------------------------------------------------------
// Runs of one layer, each with a cut-off depth of its own (other points, so other bytes in the .shp, .shx
// and .dbf), over an earlier layer whose .prj differs too (Linux).

namespace {

const std::vector<std::string> kDepths = {"0.8", "0.9", "1", "1.5"};
const std::vector<std::string> kMaxLayer = {"small_dMax_P.shp", "small_dMax_P.shx", "small_dMax_P.dbf",
                                            "small_dMax_P.prj"};
const std::vector<std::string> kMaxModels = {"small.2dm", "small_d.dat", "Projection.prj"};
constexpr const char* kMaxRun = " -b -shp -max -cd";

std::map<std::string, std::string> layerFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& f : kMaxLayer) {
    if (!fs::exists(folder / f)) continue;
    files[f] = readFile(folder / f);
    if (fs::path(f).extension() == ".dbf") zeroDbfDate(files[f]);
  }
  return files;
}

int waitForExit(pid_t child) {
  int raw = 0;
  ::waitpid(child, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Whether a process waits for a flock (a line "n: -> FLOCK ... <pid> ..." of /proc/locks).
bool waitsForLock(pid_t pid) {
  std::istringstream locks(readFile("/proc/locks"));
  for (std::string line; std::getline(locks, line);)
    if (line.find("-> FLOCK") != std::string::npos && line.find(" " + std::to_string(pid) + " ") != std::string::npos)
      return true;
  return false;
}

bool temporariesHere() {
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().find(".kestrum-tmp") != std::string::npos) return true;
  return false;
}

}  // namespace

class RunsOfOneLayer : public ScratchFolder {
 protected:
  RunsOfOneLayer() : ScratchFolder("e2e_runs_of_one_layer", kMaxModels) {}
  void SetUp() override {
    ScratchFolder::SetUp();
    if (windowsProgram()) GTEST_SKIP() << "a library preloaded into the Linux program, and a Linux lock";
    // What each run writes alone, and the earlier layer.
    std::map<std::string, pid_t> runs;
    for (const std::string& d : kDepths) {
      fs::create_directory("alone" + d);
      for (const std::string& m : kMaxModels) fs::copy_file(m, "alone" + d + "/" + m);
    }
    for (const std::string& d : kDepths)
      runs[d] = startCommand("sh -c 'cd alone" + d + " && exec " + binary() + kMaxRun + d + " small_d.dat'");
    std::string console;
    ASSERT_EQ(runHere(std::string(kMaxRun) + "2 small_d.dat", &console), 0) << console;
    std::ofstream(kMaxLayer[3], std::ios::binary | std::ios::app) << "\n";
    earlier_ = layerFiles(".");
    for (const auto& [d, child] : runs) {
      ASSERT_EQ(waitForExit(child), 0) << "-cd" << d;
      alone_[d] = layerFiles("alone" + d);
      ASSERT_EQ(alone_[d].size(), kMaxLayer.size());
      fs::remove_all("alone" + d);
    }
  }
  void writeEarlier() {
    for (const auto& [name, bytes] : earlier_) std::ofstream(name, std::ios::binary) << bytes;
  }
  // After runs over one layer: its files are those one run writes alone, and nothing else is left.
  void expectTheLayerOfOneRunAndNothingLeft() {
    const auto after = layerFiles(".");
    bool fromOneRun = false;
    for (const std::string& d : kDepths) fromOneRun = fromOneRun || after == alone_[d];
    EXPECT_TRUE(fromOneRun) << "the layer is not the files of one run";
    for (const auto& e : fs::directory_iterator(".")) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "consoles" || std::count(kMaxModels.begin(), kMaxModels.end(), name) ||
                  std::count(kMaxLayer.begin(), kMaxLayer.end(), name))
          << name << " left";
    }
  }
  std::map<std::string, std::map<std::string, std::string>> alone_;
  std::map<std::string, std::string> earlier_;
};

class RunsTogether : public RunsOfOneLayer, public ::testing::WithParamInterface<std::string> {};

// The four runs started together, renames slowed by the preloaded library as on a network share, with
// names swapped and with earlier files moved aside: each trial the layer ends whole, every file of it as
// one run writes it alone, every run ends 0, and nothing of the runs is left.
TEST_P(RunsTogether, TheLayerEndsWholeFromOneRun) {
  fs::create_directory("consoles");
  for (int trial = 0; trial < 3 && !HasFailure(); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    writeEarlier();
    std::map<std::string, pid_t> runs;
    for (const std::string& d : kDepths) {
      const int out = ::open(("consoles/" + d).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ASSERT_GE(out, 0);
      runs[d] = startCommand("env LD_PRELOAD=" KESTRUM_FAIL_CALLS " KESTRUM_SHIM_SLOW_RENAMES=20 "
                             "KESTRUM_SHIM_GATE=consoles/gate " + GetParam() + " " + binary() + kMaxRun + d + " small_d.dat",
                             out);
      ::close(out);
      ASSERT_GT(runs[d], 0);
    }
    // Each run at its first rename (or at the lock before it): all go on at once.
    auto waiting = [] {
      std::size_t n = 0;
      for (const auto& e : fs::directory_iterator("consoles")) n += e.path().filename().string().rfind("gate.", 0) == 0;
      return n;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waiting() < kDepths.size() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ofstream("consoles/gate") << "";
    for (const auto& [d, child] : runs) {
      const int status = waitForExit(child);
      EXPECT_EQ(status, 0) << "-cd" << d << "\n" << readFile("consoles/" + d);
    }
    for (const auto& e : fs::directory_iterator("consoles"))
      if (e.path().filename().string().rfind("gate", 0) == 0) fs::remove(e.path());
    expectTheLayerOfOneRunAndNothingLeft();
  }
  // GDAL reads as many points as the .shx and the .dbf hold records.
  const std::string shx = readFile(kMaxLayer[1]), dbf = readFile(kMaxLayer[2]);
  ASSERT_GE(dbf.size(), 8u);
  const unsigned records = static_cast<unsigned char>(dbf[4]) | static_cast<unsigned char>(dbf[5]) << 8 |
                           static_cast<unsigned char>(dbf[6]) << 16 | static_cast<unsigned>(static_cast<unsigned char>(dbf[7])) << 24;
  EXPECT_EQ((shx.size() - 100) / 8, records);
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -so -al " + kMaxLayer[0], &text), 0) << text;
  EXPECT_NE(text.find("Feature Count: " + std::to_string(records) + "\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Layers, RunsTogether, ::testing::Values("", "KESTRUM_SHIM_NO_EXCHANGE=1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("NamesSwapped") : std::string("EarlierMovedAside");
                         });

// Runs started together over an earlier layer, on a file system that cannot swap names (renames slowed):
// one run has looked at the earlier .prj and is about to open it to see that it may be written when
// another run moves it aside to put its own in place (the first file of the layer to take its name). The
// preloaded library makes that meeting at those very calls: the one run opens the .prj only once it is
// gone, the other holds it aside until then. A
// file gone then is no file there: every run ends 0, the layer is whole from one run, nothing is left.
TEST_F(RunsOfOneLayer, AnEarlierFileMovedAsideBeforeItIsOpenedCountsAsNone) {
  fs::create_directory("consoles");
  writeEarlier();
  const std::string looker = kDepths.back();
  std::map<std::string, pid_t> runs;
  for (const std::string& d : kDepths) {
    const int out = ::open(("consoles/" + d).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    const std::string role = d == looker ? "KESTRUM_SHIM_PROBE_WHEN_GONE=" + kMaxLayer[3] + ":consoles/probed"
                                         : "KESTRUM_SHIM_GATE=consoles/gate KESTRUM_SHIM_HOLD_ASIDE=consoles/probed";
    runs[d] = startCommand("env LD_PRELOAD=" KESTRUM_FAIL_CALLS " KESTRUM_SHIM_SLOW_RENAMES=20 KESTRUM_SHIM_NO_EXCHANGE=1 " +
                               role + " " + binary() + kMaxRun + d + " small_d.dat",
                           out);
    ::close(out);
    ASSERT_GT(runs[d], 0);
  }
  // The others at their first rename (or the lock before it), the one at its look at the .prj: go.
  auto ready = [] {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator("consoles")) n += e.path().filename().string().rfind("gate.", 0) == 0;
    return n == kDepths.size() - 1 && fs::exists("consoles/probed.waiting");
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(ready()) << "the runs did not all come to their meeting";
  std::ofstream("consoles/gate") << "";
  for (const auto& [d, child] : runs) EXPECT_EQ(waitForExit(child), 0) << "-cd" << d << "\n" << readFile("consoles/" + d);
  EXPECT_TRUE(fs::exists("consoles/probed")) << "the earlier .prj was never gone when it was opened";
  expectTheLayerOfOneRunAndNothingLeft();
}

// While another holds the lock of the folder, a run waits with its files under their temporary names and
// the earlier layer as it was: an interruption then ends it at once and removes them; once the lock is
// let go, the layer takes its names.
TEST_F(RunsOfOneLayer, WaitsForTheFolderAndAnInterruptionEndsTheWait) {
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  writeEarlier();
  for (const bool interrupt : {true, false}) {
    SCOPED_TRACE(interrupt ? "interrupted" : "lock let go");
    const pid_t child = startCommand(binary() + kMaxRun + "1 small_d.dat");
    ASSERT_GT(child, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!waitsForLock(child) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(waitsForLock(child)) << "the run does not wait for the folder";
    EXPECT_TRUE(temporariesHere());
    EXPECT_EQ(layerFiles("."), earlier_);
    if (interrupt)
      ::kill(child, SIGINT);
    else
      ::flock(folder, LOCK_UN);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the run did not end";
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (interrupt) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
      EXPECT_EQ(layerFiles("."), earlier_);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_EQ(layerFiles("."), alone_["1"]);
    }
    EXPECT_FALSE(temporariesHere());
  }
  ::close(folder);
}
