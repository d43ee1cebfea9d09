// End-to-end cases of what a new output made over a name keeps and what it never touches (Linux): a
// symbolic link of that name leads the output to its target, made there when it is not there yet; a
// replaced file keeps its owner, group and permissions, and a run that cannot set them says so and goes
// on; names that someone put where the run makes its temporary files are passed over, never written
// through.
// The owner cases need root (to give the earlier file to "nobody"); the calls that fail are made to fail
// by a small library preloaded into the program (tests/support/fail_calls_shim.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The grid of this run with its .prj (Projection.prj is in the folder): o.asc and o.prj.
const std::string kGridArgs = "-b -asc -grid0.9 -t1 -out o plane_h.dat";
constexpr unsigned kNobody = 65534;

class ReplacedFiles : public ScratchFolder {
 protected:
  ReplacedFiles() : ScratchFolder("replaced_files", {"plane.2dm", "plane_h.dat", "Projection.prj"}) {}
  void SetUp() override {
    ScratchFolder::SetUp();
    if (windowsProgram()) GTEST_SKIP() << "links, owners and permission bits of Linux";
  }

  // The grid and .prj of a run in a folder of their own, and an earlier o.asc and o.prj here that differ.
  void freshAndEarlier() {
    fs::create_directory("fresh");
    for (const char* m : {"plane.2dm", "plane_h.dat", "Projection.prj"}) fs::copy_file(m, fs::path("fresh") / m);
    std::string console;
    ASSERT_EQ(run("(cd fresh && " + binary() + " " + kGridArgs + " </dev/null)", &console), 0) << console;
    grid_ = readFile("fresh/o.asc");
    prj_ = readFile("fresh/o.prj");
    fs::remove_all("fresh");
    std::ofstream("o.asc", std::ios::binary) << "earlier grid";
    std::ofstream("o.prj", std::ios::binary) << "earlier prj";
  }

  // freshAndEarlier, the earlier files given to nobody:nogroup with these permissions.
  void earlierOfNobody(mode_t mode) {
    ASSERT_NO_FATAL_FAILURE(freshAndEarlier());
    for (const char* f : {"o.asc", "o.prj"}) {
      ASSERT_EQ(::chown(f, kNobody, kNobody), 0);
      ASSERT_EQ(::chmod(f, mode), 0);
    }
  }

  std::string grid_, prj_;
};

struct stat statOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st;
}

bool amRoot() { return ::geteuid() == 0; }

}  // namespace

// -out naming a link to a grid not made yet: the grid is made where the link leads and the link stays.
// A link whose target's folder is missing is asked about as a missing folder is, before the first output.
TEST_F(ReplacedFiles, AnOutputNamedByALinkIsMadeWhereItLeads) {
  freshAndEarlier();
  fs::remove("o.asc");
  fs::create_directory("tgt");
  fs::create_symlink("tgt/made.asc", "o.asc");
  std::string console;
  ASSERT_EQ(runHere(kGridArgs, &console), 0) << console;
  EXPECT_TRUE(fs::is_symlink("o.asc"));
  EXPECT_EQ(fs::read_symlink("o.asc").string(), "tgt/made.asc");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("tgt/made.asc")));
  EXPECT_TRUE(readFile("tgt/made.asc") == grid_);
  if (haveTool("gdalinfo")) {
    std::string info;
    EXPECT_EQ(run("gdalinfo o.asc", &info), 0) << info;
    EXPECT_NE(info.find("Driver: AAIGrid"), std::string::npos) << info;
  }

  fs::remove("o.asc");
  fs::create_symlink("nofolder/made.asc", "o.asc");
  console.clear();
  EXPECT_EQ(runHere(kGridArgs, &console), 1);
  EXPECT_NE(console.find(" Output o.asc is a symbolic link into a folder that is not there: nofolder\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(fs::is_symlink("o.asc"));
  EXPECT_FALSE(fs::exists("nofolder"));
}

// Links to a file outside the folder put at the temporary names of a rerun's outputs before it starts
// (the names carry the process number, which a shell keeps when it becomes the program): the run makes
// its files under other names, the file the links lead to stays as it was, and the outputs are files.
TEST_F(ReplacedFiles, LinksPutAtTheTemporaryNamesAreNotFollowed) {
  freshAndEarlier();
  fs::create_directory("run");
  for (const char* f : {"plane.2dm", "plane_h.dat", "Projection.prj", "o.asc", "o.prj"})
    fs::rename(f, fs::path("run") / f);
  std::ofstream("victim.txt", std::ios::binary) << "another user's file";
  std::string console;
  const int status = run("(cd run && sh -c 'ln -s ../victim.txt o.asc.kestrum-tmp$$ && ln -s ../victim.txt "
                         "o.prj.kestrum-tmp$$ && exec " + binary() + " " + kGridArgs + "' </dev/null)",
                         &console);
  EXPECT_EQ(status, 0) << console;
  EXPECT_EQ(readFile("victim.txt"), "another user's file");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("run/o.asc")));
  EXPECT_TRUE(readFile("run/o.asc") == grid_);
  EXPECT_EQ(readFile("run/o.prj"), prj_);
  int links = 0, others = 0;
  for (const auto& e : fs::directory_iterator("run")) {
    if (e.is_symlink()) ++links;
    else if (e.path().filename().string().find(".kestrum-tmp") != std::string::npos) ++others;
  }
  EXPECT_EQ(links, 2) << "the links put there stay theirs";
  EXPECT_EQ(others, 0) << "no temporary file of the run is left";
}

// Run as root over an earlier grid and .prj of nobody:nogroup, 0664: the new files are nobody's, of
// the same group and permissions, and nothing is said. Run as "nobody" over a grid of root's that
// everyone may write, in a folder everyone may write: the grid is replaced and the run says that it
// could not keep the owner (only root may give a file away), with status 0.
TEST_F(ReplacedFiles, AReplacedFileKeepsItsOwnerWhereTheRunMaySetIt) {
  if (!amRoot()) GTEST_SKIP() << "giving the earlier files to nobody needs root";
  ASSERT_NO_FATAL_FAILURE(earlierOfNobody(0664));
  std::string console;
  ASSERT_EQ(run("umask 022 && " + binary() + " " + kGridArgs + " </dev/null", &console), 0) << console;
  EXPECT_EQ(console.find("WARNING - Could not set"), std::string::npos) << console;
  for (const char* f : {"o.asc", "o.prj"}) {
    const struct stat st = statOf(f);
    EXPECT_EQ(st.st_uid, kNobody) << f;
    EXPECT_EQ(st.st_gid, kNobody) << f;
    EXPECT_EQ(st.st_mode & 07777, 0664u) << f;
  }
  EXPECT_TRUE(readFile("o.asc") == grid_);

  if (!haveTool("setpriv")) return;
  fs::create_directory("shared");
  for (const char* m : {"plane.2dm", "plane_h.dat", "Projection.prj"}) fs::copy_file(m, fs::path("shared") / m);
  std::ofstream("shared/o.asc", std::ios::binary) << "earlier grid";
  ASSERT_EQ(::chmod("shared/o.asc", 0666), 0);
  ASSERT_EQ(::chmod("shared", 0777), 0);
  console.clear();
  ASSERT_EQ(run("(cd shared && umask 022 && setpriv --reuid=65534 --regid=65534 --clear-groups " + binary() + " " +
                    kGridArgs + " </dev/null)",
                &console),
            0)
      << console;
  EXPECT_NE(console.find("\n\nWARNING - Could not set the owner of file: o.asc (Operation not permitted)\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(readFile("shared/o.asc") == grid_);
  EXPECT_EQ(statOf("shared/o.asc").st_mode & 07777, 0666u);
}

// The owner and the permissions of replaced files that the system refuses to set (the calls made to
// fail): each file is named with the reason, the files are written, and the run ends well.
TEST_F(ReplacedFiles, OwnerAndPermissionsThatCannotBeSetAreSaid) {
  if (!amRoot()) GTEST_SKIP() << "giving the earlier files to nobody needs root";
  ASSERT_NO_FATAL_FAILURE(earlierOfNobody(0640));
  std::string console;
  ASSERT_EQ(run(std::string("umask 022 && LD_PRELOAD=") + KESTRUM_FAIL_CALLS +
                    " KESTRUM_SHIM_FAIL_OWNER=1 KESTRUM_SHIM_FAIL_MODE=1 " + binary() + " " + kGridArgs + " </dev/null",
                &console),
            0)
      << console;
  for (const char* f : {"o.asc", "o.prj"}) {
    for (const char* what : {"owner", "permissions"}) {
      const std::string line =
          std::string("\n\nWARNING - Could not set the ") + what + " of file: " + f + " (Operation not permitted)\n";
      EXPECT_NE(console.find(line), std::string::npos) << line << console;
    }
    EXPECT_EQ(statOf(f).st_uid, 0u) << f;
  }
  EXPECT_TRUE(readFile("o.asc") == grid_);
  EXPECT_EQ(readFile("o.prj"), prj_);
}
