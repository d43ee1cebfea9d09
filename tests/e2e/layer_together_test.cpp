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
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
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

}  // namespace
