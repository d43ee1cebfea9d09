// End-to-end cases of outputs at the edges of the system: names near the length limit are written as any
// other, a name past it is refused with the reason; a device without room, a file-size limit, a
// read-only file system and a folder that refuses new files give the system's reason, and an earlier file
// of the output's name stays whole wherever the new one cannot be written whole (a folder that refuses new
// files by its permissions is written in place, as before).
// The device cases mount a small tmpfs and are skipped where mounting is not allowed (not root, a
// container without the right); the permission cases run the program as "nobody" through setpriv.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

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
