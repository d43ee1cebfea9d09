// End-to-end cases of runs interrupted while they write (SIGINT, SIGTERM, SIGHUP) over the outputs of an
// earlier run of the same names: the run ends as killed by the signal, no temporary file is left, and
// every output name holds either its earlier file or the whole new one, the files of one layer alike.
// A Windows build under Wine takes SIGINT as Ctrl-C and ends with the status of a Ctrl-C (0xC000013A, of
// which a Linux parent sees the low byte); the other signals are Linux's own.
// The model is made by the test, large enough that a -tAll run is still writing when the signal comes: it
// is sent once a step has taken its names and a temporary file of a later one is in the folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <thread>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kSide = 320;  // nodes along each side of the model's square mesh
constexpr int kSteps = 5;

// big.2dm, a square mesh of quadrilaterals 1 m apart, and big_h.dat, water levels at kSteps times.
void writeBigModel() {
  std::ofstream mesh("big.2dm", std::ios::binary);
  mesh.imbue(std::locale::classic());  // no digit grouping under the German locale of the second run
  mesh << "MESH2D    1000.000000 2000.000000 0.000000 2.000000 3.000000 1.000000 1.000000 0.000000\n";
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      mesh << "ND " << j * kSide + i + 1 << ' ' << 1000 + i << ".000 " << 2000 + j << ".000 " << (i + j) % 7 << ".000 0 0.0 0.0 0.0\n";
  int k = 0;
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      const int n = j * kSide + i + 1;
      mesh << "E4Q " << ++k << ' ' << n << ' ' << n + 1 << ' ' << n + kSide + 1 << ' ' << n + kSide << " 1 " << i + 1
           << ' ' << j + 1 << " 0\n";
    }
  std::ofstream dat("big_h.dat", std::ios::binary);
  auto put = [&](std::int32_t v) { dat.write(reinterpret_cast<const char*>(&v), 4); };
  auto putF = [&](float v) { dat.write(reinterpret_cast<const char*>(&v), 4); };
  put(3000);
  put(100), put(3);
  put(110), put(4);
  put(120), put(1);
  put(130);
  put(170), put(kSide * kSide);
  put(180), put(k);
  put(190);
  dat << std::string("Water Level").append(29, ' ');
  for (int s = 1; s <= kSteps; ++s) {
    put(200);
    dat.put(0);
    putF(static_cast<float>(s));
    for (int n = 0; n < kSide * kSide; ++n) putF(static_cast<float>(n % 11) + 0.25f * static_cast<float>(s));
  }
  put(210);
}

// Every file of the current folder with its bytes (.dbf dates masked).
std::map<std::string, std::string> filesHere() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string bytes = readFile(e.path());
    if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
    files[e.path().filename().string()] = bytes;
  }
  return files;
}

bool temporaryHere(bool anyKind = false) {
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string f = e.path().filename().string();
    if (f.find(".kestrum-tmp") != std::string::npos || (anyKind && f.rfind("kestrum-old", 0) == 0)) return true;
  }
  return false;
}

// The layer (or grid) an output belongs to: its name without the extension.
std::string stemOf(const std::string& name) { return fs::path(name).stem().string(); }

struct Interruption {
  int signal;
  const char* args;  // on big_h.dat
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << ::strsignal(c.signal) << ": " << c.args; }

// The process of the program under test: the child itself, or under Wine the Windows program that the
// child's wine-run.sh started (a process whose parent is the child); -1 when none shows within a minute.
pid_t programProcess(pid_t child) {
  if (!windowsProgram()) return child;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string stat = readFile(e.path() / "stat");
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      char state = 0;
      long parent = 0;
      fields >> state >> parent;
      if (parent == child && readFile(e.path() / "cmdline").find(".exe") != std::string::npos)
        return static_cast<pid_t>(std::stol(e.path().filename().string()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

class Interrupts : public ScratchFolder, public ::testing::WithParamInterface<Interruption> {
 protected:
  Interrupts() : ScratchFolder("e2e_interrupts", {"Projection.prj"}) {}
};

TEST_P(Interrupts, NothingIsLeftAndEveryNameHoldsAWholeFile) {
  const Interruption& c = GetParam();
  if (windowsProgram() && c.signal != SIGINT) GTEST_SKIP() << "a Linux signal";
  writeBigModel();
  const auto models = filesHere();
  const std::string command = binary() + " -b " + c.args + " big_h.dat";

  // What a whole run writes, made in a folder of its own.
  fs::create_directory("whole");
  for (const auto& [name, bytes] : models) fs::copy_file(name, fs::path("whole") / name);
  std::string console;
  ASSERT_EQ(run("cd whole && " + command + " </dev/null", &console), 0) << console;
  std::map<std::string, std::string> whole;
  for (const auto& e : fs::directory_iterator("whole")) {
    const std::string f = e.path().filename().string();
    if (models.count(f)) continue;
    std::string bytes = readFile(e.path());
    if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
    whole[f] = bytes;
  }
  fs::remove_all("whole");
  ASSERT_GE(whole.size(), static_cast<std::size_t>(2 * kSteps));

  // Earlier outputs of every name.
  for (const auto& [name, bytes] : whole) std::ofstream(name, std::ios::binary) << "earlier " << name;
  const auto before = filesHere();

  const pid_t child = startCommand(command);
  ASSERT_GT(child, 0);
  // Once a step has taken its names and a later one is being written.
  bool sent = false;
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) break;
    bool stepDone = false;
    std::error_code ec;
    for (const auto& [name, bytes] : whole) stepDone = stepDone || fs::file_size(name, ec) != before.at(name).size();
    if (stepDone && temporaryHere()) {
      const pid_t program = programProcess(child);
      if (program <= 0) break;
      ::kill(program, c.signal);
      sent = true;
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!sent && ::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(sent) << "the run ended before a later step was being written: the model is too small";
  if (windowsProgram())
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0x3A) << "status " << status;
  else
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;

  EXPECT_FALSE(temporaryHere(true));
  const auto after = filesHere();
  std::map<std::string, int> newInLayer, earlierInLayer;
  for (const auto& [name, bytes] : after) {
    if (models.count(name)) {
      EXPECT_EQ(bytes, models.at(name)) << name;
      continue;
    }
    ASSERT_TRUE(whole.count(name)) << "a file no run writes: " << name;
    if (bytes == whole.at(name)) {
      ++newInLayer[stemOf(name)];
    } else {
      EXPECT_EQ(bytes, before.at(name)) << name << " is neither the earlier file nor the whole new one";
      ++earlierInLayer[stemOf(name)];
    }
  }
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [stem, n] : newInLayer) EXPECT_EQ(earlierInLayer.count(stem), 0u) << stem << ": a layer of mixed files";
  EXPECT_FALSE(newInLayer.empty());
  EXPECT_FALSE(earlierInLayer.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AllTimes, Interrupts,
    ::testing::Values(Interruption{SIGINT, "-shp -tAll"}, Interruption{SIGTERM, "-asc -grid0.5 -tAll"},
                      Interruption{SIGHUP, "-shp -tAll"}, Interruption{SIGINT, "-asc -grid0.5 -tAll"}),
    [](const ::testing::TestParamInfo<Interruption>& info) {
      const std::string kind = std::string(info.param.args).find("-asc") != std::string::npos ? "Asc" : "Shp";
      const char* sig = info.param.signal == SIGINT ? "Int" : info.param.signal == SIGTERM ? "Term" : "Hup";
      return std::string(sig) + kind;
    });

// A console that is a pipe whose reader has gone (`| head`, a pager quit early; here its read end is
// closed before the run starts): the run ends as killed by SIGPIPE at its first console write, which
// comes while a layer is being written, as an interrupted run ends, and leaves no temporary file.
class ClosedConsole : public ScratchFolder {
 protected:
  ClosedConsole() : ScratchFolder("e2e_closed_console", {"Projection.prj"}) {}
};

TEST_F(ClosedConsole, TheRunEndsAsKilledBySigpipeAndLeavesNothing) {
  if (windowsProgram()) GTEST_SKIP() << "a Linux signal";
  writeBigModel();
  for (const char* args : {"-shp -tAll", "-asc -grid0.5 -tAll"}) {
    SCOPED_TRACE(args);
    int console[2];
    ASSERT_EQ(::pipe(console), 0);
    ::close(console[0]);
    const pid_t child = startCommand(binary() + " -b " + args + " big_h.dat", console[1]);
    ::close(console[1]);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    EXPECT_FALSE(temporaryHere(true));
  }
}

}  // namespace
