// End-to-end cases of outputs at the edges of the system: names near the length limit are written as any
// other, a name past it is refused with the reason; a device without room, a file-size limit, a
// read-only file system and a folder that refuses new files give the system's reason, and an earlier file
// of the output's name stays whole wherever the new one cannot be written whole (a folder that refuses new
// files by its permissions is written in place, as before). An output that is a named pipe gives its
// reader the whole file, or the run fails; a run waiting for a reader ends cleanly when interrupted.
// The device cases mount a small tmpfs and are skipped where mounting is not allowed (not root, a
// container without the right); the permission cases run the program as "nobody" through setpriv.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The grid of this run is 14,683 bytes (about 15 KB); no .prj beside it (no Projection.prj in the folder).
const std::string kGridArgs = "-b -asc -grid0.9 -t1";
const std::string kGrid = "plane_h_t1.0000_g0.90.asc";

// Every file below folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).generic_string();
    files[name] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                  : e.is_regular_file() ? readFile(e.path())
                                        : std::string("<folder>");
  }
  return files;
}

bool amRoot() { return ::geteuid() == 0; }

// A tmpfs mounted on a folder while the object lives; mounted() is false where mounting is not allowed.
class Tmpfs {
 public:
  Tmpfs(const fs::path& at, const std::string& options) : at_(at) {
    fs::create_directories(at);
    mounted_ = amRoot() && run("mount -t tmpfs -o " + options + " tmpfs '" + at.string() + "'") == 0;
  }
  ~Tmpfs() {
    if (mounted_) run("umount '" + at_.string() + "'");
  }
  bool mounted() const { return mounted_; }
  bool remountReadOnly() { return run("mount -o remount,ro '" + at_.string() + "'") == 0; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Fills a file system up to `left` bytes of free room with one file.
void fillLeaving(const fs::path& folder, std::uint64_t left) {
  struct statvfs s {};
  ASSERT_EQ(::statvfs(folder.c_str(), &s), 0);
  const std::uint64_t free = static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
  ASSERT_GT(free, left);
  std::ofstream(folder / "filler", std::ios::binary) << std::string(free - left, 'f');
  ASSERT_EQ(::statvfs(folder.c_str(), &s), 0);
  ASSERT_LE(static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize, left);
}

class OutputEdges : public ScratchFolder {
 protected:
  OutputEdges() : ScratchFolder("output_edges", {"plane.2dm", "plane_h.dat"}) {}

  // The program on args, without standard input; its console with "\n" line ends (the Windows console
  // writes "\r\n").
  int runPlain(const std::string& args, std::string& console) {
    const int status = runHere(args, &console);
    if (windowsProgram()) console = linuxLineEnds(console);
    return status;
  }

  // The grid of a good run in a folder of its own: what every run below must write where it can.
  std::string freshGrid() {
    fs::create_directory("fresh");
    fs::copy_file("plane.2dm", "fresh/plane.2dm");
    fs::copy_file("plane_h.dat", "fresh/plane_h.dat");
    std::string console;
    EXPECT_EQ(runPlain(kGridArgs + " fresh/plane_h.dat", console), 0) << console;
    const std::string grid = readFile("fresh/" + kGrid);
    fs::remove_all("fresh");
    return grid;
  }

  // Copies the models into folder (unless it is this one) and makes an earlier grid there, unlike what the
  // run writes.
  void earlierGridIn(const fs::path& folder) {
    if (folder != ".") {
      fs::copy_file("plane.2dm", folder / "plane.2dm");
      fs::copy_file("plane_h.dat", folder / "plane_h.dat");
    }
    std::string console;
    ASSERT_EQ(runPlain(kGridArgs + " " + (folder / "plane_h.dat").string(), console), 0) << console;
    std::ofstream(folder / kGrid, std::ios::binary | std::ios::app) << "earlier";
  }
};

}  // namespace

// -out with a name near the 255-byte limit of a leaf: written as with a short name (the temporary name
// is made shorter); a name whose output passes the limit is refused with the reason at once, not with the
// pause for a missing folder. (On Windows the path limit comes first: the test below.)
TEST_F(OutputEdges, LongNamesAreWrittenAsBeforeAndOnesPastTheLimitRefused) {
  if (windowsProgram()) GTEST_SKIP() << "a leaf near 255 letters passes the Windows path limit in any folder";
  const std::string grid = freshGrid();
  const std::string near(240, 'a');  // <240 letters>.asc: 244 bytes
  std::string console;
  ASSERT_EQ(runPlain(kGridArgs + " -out " + near + " plane_h.dat", console), 0) << console;
  EXPECT_TRUE(readFile(near + ".asc") == grid);
  const std::string past(252, 'b');  // <252 letters>.asc: 256 bytes
  console.clear();
  EXPECT_EQ(runPlain(kGridArgs + " -out " + past + " plane_h.dat", console), 1);
  EXPECT_NE(console.find("Can't Open\n\nERROR - Could not open file: " + past + ".asc (File name too long)\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Press Enter to Continue"), std::string::npos) << console;
  const auto left = snapshot(".");
  EXPECT_EQ(left.size(), 3u) << "the models and " << near << ".asc, nothing else";
}

// Windows keeps the path limit of MAX_PATH (260 with the final NUL): an output whose absolute name is a
// few letters short of it is written (its temporary name made shorter), one past it is refused.
TEST_F(OutputEdges, WindowsNamesNearThePathLimit) {
  if (!windowsProgram()) GTEST_SKIP() << "for a Windows build of the program (KESTRUM_E2E_WINDOWS=1)";
  const std::string grid = freshGrid();
  // Wine shows the Linux root as drive Z:: "Z:" + the folder, "\" for "/".
  const std::size_t here = 2 + fs::current_path().string().size();
  const std::string stem(36, 'w');  // <stem>.asc: 40 letters
  ASSERT_LT(here + 1 + 1 + 40, 257u);
  const std::string sub(257 - here - 1 - 1 - 40, 's');  // <here>\<sub>\<stem>.asc: 257 letters
  fs::create_directory(sub);
  std::string console;
  ASSERT_EQ(runPlain(kGridArgs + " -out " + sub + "/" + stem + " plane_h.dat", console), 0) << console;
  EXPECT_TRUE(readFile(sub + "/" + stem + ".asc") == grid);
  console.clear();
  EXPECT_EQ(runPlain(kGridArgs + " -out " + sub + "/" + stem + "xyz plane_h.dat", console), 1);
  EXPECT_NE(console.find("(File name too long)"), std::string::npos) << console;
  EXPECT_EQ(snapshot(sub).size(), 1u);
}

// A name of letters outside ASCII is counted as the system counts it: 119 letters é and ".asc" are 123
// letters (Windows counts UTF-16 units) and 242 bytes (Linux counts bytes), within both limits of 255,
// and the grid is written; its temporary name, longer in bytes than 255, is made shorter (a Linux folder
// under Wine counts bytes where Windows counts letters). 252 letters é and ".asc" pass both limits and
// are refused with the reason.
TEST_F(OutputEdges, AccentedNamesWithinTheLimitsAreWritten) {
  const std::string grid = freshGrid();
  std::string within, past;
  for (int i = 0; i < 119; ++i) within += "\xC3\xA9";
  for (int i = 0; i < 252; ++i) past += "\xC3\xA9";
  std::string console;
  ASSERT_EQ(runPlain(kGridArgs + " -out " + within + " plane_h.dat", console), 0) << console;
  EXPECT_TRUE(readFile(within + ".asc") == grid);
  console.clear();
  EXPECT_EQ(runPlain(kGridArgs + " -out " + past + " plane_h.dat", console), 1);
  // (A Windows program shows the name in its code page.)
  const std::size_t refusal = console.find("ERROR - Could not open file: ");
  EXPECT_NE(refusal, std::string::npos) << console;
  EXPECT_NE(console.find(".asc (File name too long)\n", refusal), std::string::npos) << console;
  EXPECT_EQ(snapshot(".").size(), 3u) << "the models and the grid of 123 letters, nothing else";
}

// Names within Windows' limits that the file system beneath refuses for their length (a Linux folder
// under Wine holds 255 bytes of UTF-8 a leaf or folder, where Windows counts 255 UTF-16 letters): 50 times
// 日本 (100 letters, 300 bytes), 126 times é (252 bytes) and a folder of 50 times 本日. Each is refused
// with the reason before anything is written, as the Linux program refuses them: no prompt for a file
// "already open" (Wine cuts such a name short to 255 bytes, so the .shp and .shx would be one file, and
// the folder the folder of that short name, made here), no pause for a missing folder. A missing folder
// still says so, after the pause that lets the user make it. The folder's name is not the first name's
// beginning: under Wine the first name's .shp, cut short, would be that folder.
TEST_F(OutputEdges, NamesTooLongForTheFileSystemAreRefusedWithTheReason) {
  std::string nihon, honnichi, accents;
  for (int i = 0; i < 50; ++i) nihon += "日本";
  for (int i = 0; i < 50; ++i) honnichi += "本日";
  for (int i = 0; i < 126; ++i) accents += "\xC3\xA9";
  const std::string cut = honnichi.substr(0, 255);  // 85 letters
  fs::create_directory(fs::path(std::u8string(cut.begin(), cut.end())));
  const std::string sep = windowsProgram() ? "\\" : "/";
  struct Refused {
    std::string out;
    std::string reason;
  };
  const Refused cases[] = {{nihon, "File name too long"},
                           {accents, "File name too long"},
                           {honnichi + sep + "x", "File name too long"},
                           {"missing" + sep + "x", "No such file or directory"}};
  const auto before = snapshot(".");
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.out);
    std::string console;
    EXPECT_EQ(runPlain("-b -shp -t1 -out '" + c.out + "' plane_h.dat", console), 1);
    // (The Windows program shows a name of letters of its code page in that code page.)
    const std::size_t refusal = console.find("ERROR - ");
    EXPECT_NE(refusal, std::string::npos) << console;
    EXPECT_NE(console.find("Could not open file: ", refusal), std::string::npos) << console;
    EXPECT_NE(console.find("_P.shp (" + c.reason + ")\n", refusal), std::string::npos) << console;
    EXPECT_EQ(console.find("already open"), std::string::npos) << console;
    const bool paused = console.find("Press Enter to Continue") != std::string::npos;
    EXPECT_EQ(paused, c.reason != "File name too long") << console;
    EXPECT_TRUE(snapshot(".") == before) << "a file written";
  }
}

// Linux: a write that fails gives the system's reason; the earlier file stays whole and nothing is left.
TEST_F(OutputEdges, AFailedWriteGivesTheReason) {
  if (windowsProgram()) GTEST_SKIP() << "a device link and a process limit of Linux";
  // The output a symbolic link to /dev/full: written where it leads, where no write finds room.
  fs::create_symlink("/dev/full", kGrid);
  std::string console;
  EXPECT_EQ(runPlain(kGridArgs + " plane_h.dat", console), 1);
  EXPECT_NE(console.find("\nERROR - Could not write file: " + kGrid + " (No space left on device)\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(fs::is_symlink(kGrid));
  fs::remove(kGrid);
  // A file-size limit below the grid's size, over an earlier grid.
  earlierGridIn(".");
  const auto before = snapshot(".");
  console.clear();
  EXPECT_EQ(runWithFileSizeLimit(binary() + " " + kGridArgs + " plane_h.dat", 8192, console, true), 1);
  EXPECT_NE(console.find("\nERROR - Could not write file: " + kGrid + " (File too large)\n"), std::string::npos)
      << console;
  EXPECT_TRUE(snapshot(".") == before);
}

// A small device nearly full (a 256 KB tmpfs with 4 KB free) and one with no inode left, each holding an
// earlier grid of about 15 KB: the run is refused with the reason, and the earlier grid stays whole. With
// no inode left the temporary file cannot be made, and the grid is not written over the earlier one in
// its place (the write would run out of room and leave a cut grid).
TEST_F(OutputEdges, AFullDeviceKeepsTheEarlierFile) {
  {
    Tmpfs device("small", "size=256k");
    if (!device.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    earlierGridIn("small");
    fillLeaving("small", 4096);
    const auto before = snapshot("small");
    std::string console;
    EXPECT_EQ(runPlain(kGridArgs + " small/plane_h.dat", console), 1);
    EXPECT_NE(console.find("\nERROR - Could not write file: small/" + kGrid + " (No space left on device)\n"),
              std::string::npos)
        << console;
    EXPECT_TRUE(snapshot("small") == before);
  }
  {
    // The root folder, the two models and the earlier grid take the four inodes.
    Tmpfs device("noinode", "size=256k,nr_inodes=4");
    ASSERT_TRUE(device.mounted());
    earlierGridIn("noinode");
    const auto before = snapshot("noinode");
    std::string console;
    EXPECT_EQ(runPlain(kGridArgs + " noinode/plane_h.dat", console), 1);
    EXPECT_NE(console.find("Can't Open\n\nERROR - Could not open file: noinode/" + kGrid +
                           " (No space left on device)\n"),
              std::string::npos)
        << console;
    EXPECT_TRUE(snapshot("noinode") == before);
  }
}

// An output that cannot be opened where its folder exists: the pause for another try says why. A
// read-only file system, and a folder that refuses new files to the user who runs the program; there a
// file that the user may write is still replaced, in place.
TEST_F(OutputEdges, AFolderThatRefusesNewFilesSaysWhy) {
  const std::string grid = freshGrid();
  const std::string hint =
      "\n\n Another application or user maybe using it,\n    or the file's folder does not exist.\n If so, close "
      "the file or create file path.\n\nPress Enter to Continue\n\nERROR - No answer: the console input has "
      "ended. Could not open file: ";
  {
    Tmpfs device("readonly", "size=256k");
    if (!device.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    earlierGridIn("readonly");
    ASSERT_TRUE(device.remountReadOnly());
    const auto before = snapshot("readonly");
    std::string console;
    EXPECT_EQ(runPlain(kGridArgs + " readonly/plane_h.dat", console), 1);
    const std::string name = "readonly/" + kGrid;
    // Wine reports a read-only file system as access denied.
    const std::string why = windowsProgram() ? " (Permission denied)" : " (Read-only file system)";
    EXPECT_NE(console.find(" Can't open: " + name + why + hint + name + why + "\n"), std::string::npos) << console;
    EXPECT_TRUE(snapshot("readonly") == before);
  }
  if (windowsProgram() || !amRoot() || !haveTool("setpriv")) return;
  const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  fs::create_directory("shared");
  earlierGridIn("shared");
  // The grid rw for everyone; the folder root's, which others may only read.
  fs::permissions("shared/" + kGrid, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions("shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  std::string console;
  EXPECT_EQ(run(nobody + binary() + " " + kGridArgs + " shared/plane_h.dat </dev/null", &console), 0) << console;
  EXPECT_TRUE(readFile("shared/" + kGrid) == grid);
  EXPECT_EQ(snapshot("shared").size(), 3u);
  console.clear();
  EXPECT_EQ(run(nobody + binary() + " -b -asc -grid1 -t1 shared/plane_h.dat </dev/null", &console), 1);
  const std::string name = "shared/plane_h_t1.0000_g001.asc";
  EXPECT_NE(console.find(" Can't open: " + name + " (Permission denied)" + hint + name + " (Permission denied)\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(snapshot("shared").size(), 3u);
}

namespace {

class PipeOutputs : public ScratchFolder {
 protected:
  PipeOutputs() : ScratchFolder("pipe_outputs", {"small.2dm", "small_d.dat", "Projection.prj"}) {}

  // The files a run on small_d.dat writes into plain files, in a folder of its own.
  std::map<std::string, std::string> plainOutputs(const std::string& args) {
    fs::create_directory("plain");
    for (const char* model : {"small.2dm", "small_d.dat", "Projection.prj"}) fs::copy_file(model, fs::path("plain") / model);
    std::string console;
    EXPECT_EQ(run("(cd plain && timeout 120 " + binary() + " -b " + args + " small_d.dat </dev/null)", &console), 0)
        << console;
    auto files = snapshot("plain");
    fs::remove_all("plain");
    for (const char* model : {"small.2dm", "small_d.dat", "Projection.prj"}) files.erase(model);
    return files;
  }
};

// The temporary files in the current folder.
int temporariesHere() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("."))
    n += e.path().filename().string().find(".kestrum-tmp") != std::string::npos;
  return n;
}

// Waits (a minute at most) for a child to end; one that does not is killed. Its status, -1 for a kill.
int waitBounded(pid_t child) {
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

// Waits (a minute at most) until the run waits in the opening of the named pipe (the kernel's name for
// that wait, where it gives one) with that many temporary files there. False, with its status, when it
// ends first: a run that does not wait for a reader.
bool waitsForReader(pid_t child, const std::string& pipe, int temporaries, int& status) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) return false;
    const std::string wchan = readFile("/proc/" + std::to_string(child) + "/wchan");
    const bool named = !wchan.empty() && wchan != "0";
    if (fs::is_fifo(pipe) && temporariesHere() == temporaries &&
        (!named || wchan.find("partner") != std::string::npos || wchan.find("fifo") != std::string::npos))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Reads a named pipe to its end on a thread of the test, as another program would (`cat out.prj > file`).
class PipeReader {
 public:
  explicit PipeReader(const std::string& pipe) : state_(std::make_shared<State>()) {
    state_->pipe = pipe;
    std::thread([state = state_] {
      const int fd = ::open(state->pipe.c_str(), O_RDONLY);
      char block[4096];
      std::string bytes;
      for (ssize_t n = 0; fd >= 0 && (n = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(n));
      if (fd >= 0) ::close(fd);
      std::lock_guard<std::mutex> hold(state->lock);
      state->bytes = std::move(bytes);
      state->done = true;
    }).detach();
  }
  // What the reader got. A reader still waiting for a writer (the run never opened its pipe) is let go:
  // a writing end of the test's own, opened and closed, gives it an empty end of file.
  std::string finish() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      {
        std::lock_guard<std::mutex> hold(state_->lock);
        if (state_->done) return state_->bytes;
      }
      const int fd = ::open(state_->pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the reader of " << state_->pipe << " did not end";
    return std::string();
  }

 private:
  struct State {
    std::mutex lock;
    std::string pipe;
    std::string bytes;
    bool done = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace

// An output name that is a named pipe, with a reader: the run waits for it and gives it the whole file,
// the same bytes as a file of that name gets, and the other outputs are as ever. An output that is
// completed by going back in it (a shapefile's .shp) cannot be written into a pipe: the run is refused
// before its first output, reader or not. Never a status 0 with the bytes gone.
TEST_F(PipeOutputs, AReaderGetsTheWholeFileOrTheRunFails) {
  if (windowsProgram()) GTEST_SKIP() << "named pipes of the Linux file system";
  struct PipeCase {
    std::string args;  // on small_d.dat
    std::string pipe;  // the output made a named pipe
    std::string error; // the run's error, "" where it ends normally
  };
  const PipeCase cases[] = {
      {"-asc -max -out out", "out.prj", ""},
      {"-mif -t0.5 -out out", "out.mid", ""},
      {"-shp -t0.5 -out out", "out_P.shp",
       "ERROR - Output out_P.shp is a pipe, not a regular file: the output is completed by going back in it, which "
       "a pipe cannot take."},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.args + ", " + c.pipe);
    const auto plain = plainOutputs(c.args);
    ASSERT_TRUE(plain.count(c.pipe));
    const auto models = snapshot(".");
    ASSERT_EQ(::mkfifo(c.pipe.c_str(), 0644), 0);
    PipeReader reader(c.pipe);
    std::string console;
    const int status = run("timeout 120 " + binary() + " -b " + c.args + " small_d.dat </dev/null", &console);
    const std::string got = reader.finish();
    ASSERT_TRUE(fs::is_fifo(c.pipe));
    fs::remove(c.pipe);
    auto after = snapshot(".");
    if (c.error.empty()) {
      EXPECT_EQ(status, 0) << console;
      EXPECT_TRUE(got == plain.at(c.pipe)) << "the reader got " << got.size() << " bytes of " << plain.at(c.pipe).size();
      for (const auto& [name, bytes] : plain) {
        if (name == c.pipe) continue;
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
        after.erase(name);
      }
    } else {
      EXPECT_EQ(status, 1) << console;
      EXPECT_NE(console.find("\n" + c.error + "\n"), std::string::npos) << console;
    }
    EXPECT_TRUE(after == models) << "a file left beside the models";
    for (const auto& [name, bytes] : snapshot("."))
      if (!models.count(name)) fs::remove(name);
  }
}

// Several outputs of one layer, of which the .prj is a named pipe that nobody reads yet: the run waits at
// that output, with the temporary files of the .shp and .shx made. A reader that comes then gets the whole
// .prj and the run ends as ever; Ctrl-C (SIGINT) ends the wait as it ends any run: the temporary files are
// removed and the run ends as killed by the signal.
TEST_F(PipeOutputs, ARunWaitsForItsReaderAndAnInterruptionEndsTheWait) {
  if (windowsProgram()) GTEST_SKIP() << "named pipes of the Linux file system";
  const std::string args = "-shp -t0.5 -out out";
  const auto plain = plainOutputs(args);
  ASSERT_EQ(plain.size(), 4u);
  const auto models = snapshot(".");
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "interrupted" : "a reader comes");
    ASSERT_EQ(::mkfifo("out_P.prj", 0644), 0);
    const pid_t child = startCommand(binary() + " -b " + args + " small_d.dat");
    ASSERT_GT(child, 0);
    int status = 0;
    if (!waitsForReader(child, "out_P.prj", 2, status)) {
      fs::remove("out_P.prj");
      FAIL() << "the run ended without a reader of its pipe, status " << status;
    }
    if (interrupted) {
      ::kill(child, SIGINT);
      status = waitBounded(child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    } else {
      PipeReader reader("out_P.prj");
      status = waitBounded(child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_TRUE(reader.finish() == plain.at("out_P.prj"));
    }
    EXPECT_TRUE(fs::is_fifo("out_P.prj"));
    fs::remove("out_P.prj");
    auto after = snapshot(".");
    for (const auto& [name, bytes] : plain) {
      if (interrupted || name == "out_P.prj") continue;
      EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
      after.erase(name);
    }
    EXPECT_TRUE(after == models) << "a file left beside the models";
    for (const auto& [name, bytes] : snapshot("."))
      if (!models.count(name)) fs::remove(name);
  }
}

// A named pipe made at an output's name while the run opens that output, after its first look there
// found nothing (by a library preloaded into the program, at the run's lstat of the name): the run waits
// for a reader as for a pipe there from the start. A reader gets the whole file; SIGINT, SIGTERM and
// SIGHUP each end the wait as they end any run, with no temporary file and nothing of the layer left.
TEST_F(PipeOutputs, APipeMadeWhileTheOutputIsOpenedIsWaitedForWhereSignalsEndIt) {
  if (windowsProgram()) GTEST_SKIP() << "named pipes of the Linux file system";
  const std::string args = "-mif -t0.5 -out out";
  const auto plain = plainOutputs(args);
  ASSERT_EQ(plain.size(), 2u);
  const auto models = snapshot(".");
  for (const int sig : {0, SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig == 0 ? std::string("a reader comes") : std::string("signal ") + std::to_string(sig));
    ASSERT_FALSE(fs::exists("out.mid"));
    const pid_t child = startCommand("env LD_PRELOAD=" KESTRUM_FAIL_CALLS " KESTRUM_SHIM_PIPE_AT_LSTAT=out.mid " +
                                     binary() + " -b " + args + " small_d.dat");
    ASSERT_GT(child, 0);
    int status = 0;
    if (!waitsForReader(child, "out.mid", 1, status)) {
      fs::remove("out.mid");
      FAIL() << "the run ended without a reader of its pipe, status " << status;
    }
    if (sig != 0) {
      ::kill(child, sig);
      status = waitBounded(child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    } else {
      PipeReader reader("out.mid");
      status = waitBounded(child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_TRUE(reader.finish() == plain.at("out.mid"));
    }
    EXPECT_TRUE(fs::is_fifo("out.mid"));
    fs::remove("out.mid");
    auto after = snapshot(".");
    if (sig == 0) {
      EXPECT_TRUE(after.count("out.mif") && after.at("out.mif") == plain.at("out.mif"));
      after.erase("out.mif");
    }
    EXPECT_TRUE(after == models) << "a file left beside the models";
    for (const auto& [name, bytes] : snapshot("."))
      if (!models.count(name)) fs::remove(name);
  }
}
