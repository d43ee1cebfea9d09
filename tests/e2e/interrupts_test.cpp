// End-to-end cases of runs interrupted while they write (SIGINT, SIGTERM, SIGHUP) over the outputs of an
// earlier run of the same names: the run ends as killed by the signal, no temporary file is left, and
// every output name holds either its earlier file or the whole new one, the files of one layer alike.
// A Windows build under Wine takes SIGINT as Ctrl-C and ends with the status of a Ctrl-C (0xC000013A, of
// which a Linux parent sees the low byte); the other signals are Linux's own.
// The model is made by the test, large enough that a -tAll run is still writing when the signal comes: it
// is sent once a step has taken its names and a temporary file of a later one is in the folder. By then
// the console, a pipe, already shows the line that opened that file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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

// The outputs whose temporary files are in the current folder, by the names they are to take.
std::vector<std::string> temporariesHere() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string f = e.path().filename().string();
    const std::size_t mark = f.find(".kestrum-tmp");
    if (mark != std::string::npos) names.push_back(f.substr(0, mark));
  }
  return names;
}

// Appends what a console pipe holds now (its read end does not block) to console.
void drain(int pipeEnd, std::string& console) {
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeEnd, buffer, sizeof buffer)) > 0) console.append(buffer, static_cast<std::size_t>(n));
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

  // The console goes to a pipe, read as the run goes.
  int consolePipe[2];
  ASSERT_EQ(::pipe2(consolePipe, O_CLOEXEC), 0);
  ::fcntl(consolePipe[0], F_SETFL, O_NONBLOCK);
  const pid_t child = startCommand(command, consolePipe[1]);
  ::close(consolePipe[1]);
  ASSERT_GT(child, 0);
  // Once a step has taken its names and a later one is being written.
  bool sent = false;
  int status = 0;
  std::string shown, atSignal, opening;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) break;
    bool stepDone = false;
    std::error_code ec;
    for (const auto& [name, bytes] : whole) stepDone = stepDone || fs::file_size(name, ec) != before.at(name).size();
    const std::vector<std::string> written = temporariesHere();
    if (stepDone && !written.empty()) {
      const pid_t program = programProcess(child);
      if (program <= 0) break;
      // The line that opened the file being written came before its temporary file.
      drain(consolePipe[0], shown);
      atSignal = shown;
      opening = "Trying to open file " + written.front() + "...";
      ::kill(program, c.signal);
      sent = true;
      ::waitpid(child, &status, 0);
      break;
    }
    drain(consolePipe[0], shown);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!sent && ::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ::fcntl(consolePipe[0], F_SETFL, 0);
  drain(consolePipe[0], shown);
  ::close(consolePipe[0]);
  ASSERT_TRUE(sent) << "the run ended before a later step was being written: the model is too small";
  // Under Wine the runner script hands the console on only once the program has ended: there the lines
  // printed before the signal must all be in what it hands on.
  const std::string& seen = windowsProgram() ? shown : atSignal;
  EXPECT_NE(plainLineEnds(seen).find(opening), std::string::npos)
      << opening << " not shown while the run went on:\n" << seen;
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
// closed while a layer is being written): the run ends as killed by SIGPIPE at its next console write, as
// an interrupted run ends, and leaves no temporary file.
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
    ASSERT_EQ(::pipe2(console, O_CLOEXEC), 0);  // no read end in the program, which would keep it open
    ::fcntl(console[0], F_SETFL, O_NONBLOCK);
    const pid_t child = startCommand(binary() + " -b " + args + " big_h.dat", console[1]);
    ::close(console[1]);
    ASSERT_GT(child, 0);
    std::string shown;
    int status = 0;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && temporariesHere().empty() && std::chrono::steady_clock::now() < until) {
      drain(console[0], shown);
      ended = ::waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::close(console[0]);
    if (!ended) ::waitpid(child, &status, 0);
    EXPECT_FALSE(ended) << "the run ended before a layer was being written";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    EXPECT_FALSE(temporaryHere(true));
  }
}

// A run that waits, here at an output that is a named pipe nobody reads: its console, a file or a pipe,
// holds every line printed before the wait and the open line that says what it is opening, while the run
// waits; and keeps them, with nothing more, once a signal has ended it.
struct Waiting {
  int signal;
  bool pipe;  // the console is a pipe, else a file
};

void PrintTo(const Waiting& c, std::ostream* os) { *os << ::strsignal(c.signal) << (c.pipe ? ", pipe" : ", file"); }

class WaitingRun : public ScratchFolder, public ::testing::WithParamInterface<Waiting> {
 protected:
  WaitingRun() : ScratchFolder("e2e_waiting_run", {"small.2dm", "small_d.dat"}) {}
};

TEST_P(WaitingRun, ItsConsoleShowsWhatItPrintedAndKeepsIt) {
  const Waiting& c = GetParam();
  if (windowsProgram()) GTEST_SKIP() << "a Linux named pipe";
  const std::string args = "-b -mif -t0.5 small_d.dat";
  const std::string output = "small_d_t0.5000.mif";
  std::string whole;
  ASSERT_EQ(runHere(args, &whole), 0) << whole;
  const std::string waitsAt = "Trying to open file " + output + "...";
  const std::size_t at = whole.find(waitsAt);
  ASSERT_NE(at, std::string::npos) << whole;
  const std::string printed = whole.substr(0, at + waitsAt.size());
  for (const char* made : {"small_d_t0.5000.mif", "small_d_t0.5000.mid"}) fs::remove(made);
  ASSERT_EQ(::mkfifo(output.c_str(), 0644), 0);

  int console[2] = {-1, -1};
  if (c.pipe) {
    ASSERT_EQ(::pipe2(console, O_CLOEXEC), 0);
    ::fcntl(console[0], F_SETFL, O_NONBLOCK);
  } else {
    console[1] = ::open("console.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(console[1], 0);
  }
  const pid_t child = startCommand(binary() + " " + args, console[1]);
  ::close(console[1]);
  ASSERT_GT(child, 0);
  std::string seen;
  auto look = [&] {
    if (c.pipe)
      drain(console[0], seen);
    else
      seen = readFile("console.log");
  };
  // The run never goes past the wait, so this only bounds a run that never gets there.
  int status = 0;
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.size() < printed.size() && std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    look();
  }
  EXPECT_FALSE(ended) << "the run did not wait at " << output;
  EXPECT_EQ(seen, printed) << "while the run waits";

  if (!ended) {
    ::kill(child, c.signal);
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
  }
  if (c.pipe) ::fcntl(console[0], F_SETFL, 0);
  look();
  if (c.pipe) ::close(console[0]);
  EXPECT_EQ(seen, printed) << "once the run has ended";
}

INSTANTIATE_TEST_SUITE_P(Signals, WaitingRun,
                         ::testing::Values(Waiting{SIGTERM, false}, Waiting{SIGINT, true}, Waiting{SIGHUP, false}),
                         [](const ::testing::TestParamInfo<Waiting>& info) {
                           const int sig = info.param.signal;
                           return std::string(sig == SIGINT ? "Int" : sig == SIGTERM ? "Term" : "Hup") +
                                  (info.param.pipe ? "ToPipe" : "ToFile");
                         });

}  // namespace
