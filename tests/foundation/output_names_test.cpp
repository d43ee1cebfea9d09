// New outputs are written under a temporary name beside them and take their real names only at a clean
// close; given up (discard, an object destroyed before its close, the end of a run through an error) they
// leave nothing, and a file of the same name from before stays as it was.
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/os.h"
#include "support/test_platform.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The names of the folder that are not in `known`.
std::set<std::string> others(const fs::path& dir, const std::set<std::string>& known) {
  std::set<std::string> names;
  for (const std::string& n : entries(dir))
    if (!known.count(n)) names.insert(n);
  return names;
}

}  // namespace

TEST(OutputNames, ANewOutputTakesItsNameOnlyAtACleanClose) {
  ScratchDir dir;
  const std::string out = dir.file("out.txt");
  writeFile(out, "earlier");
  {
    UnitFile f;
    ASSERT_TRUE(f.open(out, OpenHow::Replace));
    f.write("new");
    f.seek(0);  // rewritten in place, as header completions do
    f.write("N");
    EXPECT_EQ(f.name(), out);
    // Written beside it under a name of its own; the real name keeps the earlier file meanwhile.
    const std::set<std::string> temporary = others(dir.path(), {"out.txt"});
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_EQ(temporary.begin()->rfind("out.txt.kestrum-tmp", 0), 0u) << *temporary.begin();
    EXPECT_EQ(readFile(out), "earlier");
    EXPECT_TRUE(f.closeQuietly());
    EXPECT_EQ(readFile(out), "New");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.txt"});
  }
  // Given up three ways: the earlier file stays, nothing else is left.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    {
      UnitFile f;
      ASSERT_TRUE(f.open(out, OpenHow::Replace));
      f.write("lost");
      if (way == 0) f.discard();
      if (way == 1) osDiscardUnfinished();
      // way 2: destroyed before its close
    }
    EXPECT_EQ(readFile(out), "New");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.txt"});
  }
  // A name taken by a folder cannot be written, as before: nothing is made.
  fs::create_directory(dir.file("taken"));
  UnitFile f;
  EXPECT_FALSE(f.open(dir.file("taken"), OpenHow::Replace));
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"out.txt", "taken"}));
}

// The files of one group take their names when the last of them is closed cleanly, or none does.
TEST(OutputNames, AGroupTakesItsNamesTogether) {
  ScratchDir dir;
  for (bool lastGivenUp : {false, true}) {
    SCOPED_TRACE(lastGivenUp);
    UnitFile a, b, c;
    {
      OutputGroupScope together;
      ASSERT_TRUE(a.open(dir.file("a.shp"), OpenHow::Replace));
      ASSERT_TRUE(b.open(dir.file("a.dbf"), OpenHow::Replace));
    }
    {
      OutputGroupScope joining(a);  // a file opened later, with the set
      ASSERT_TRUE(c.open(dir.file("a.cpg"), OpenHow::Replace));
    }
    c.write("UTF-8");
    EXPECT_TRUE(c.closeQuietly());
    EXPECT_TRUE(a.closeQuietly());
    EXPECT_FALSE(fs::exists(dir.file("a.shp")));
    EXPECT_FALSE(fs::exists(dir.file("a.cpg")));
    if (lastGivenUp) {
      b.discard();
      EXPECT_TRUE(entries(dir.path()).empty());
    } else {
      EXPECT_TRUE(b.closeQuietly());
      EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"a.cpg", "a.dbf", "a.shp"}));
      EXPECT_EQ(readFile(dir.file("a.cpg")), "UTF-8");
      for (const char* f : {"a.cpg", "a.dbf", "a.shp"}) fs::remove(dir.file(f));
    }
  }
  // A file closed inside the scope waits for one opened after it, as a grid's .prj for the grid.
  UnitFile prj, grid;
  {
    OutputGroupScope together;
    ASSERT_TRUE(prj.open(dir.file("g.prj"), OpenHow::Replace));
    EXPECT_TRUE(prj.closeQuietly());
    ASSERT_TRUE(grid.open(dir.file("g.asc"), OpenHow::Replace));
  }
  EXPECT_FALSE(fs::exists(dir.file("g.prj")));
  EXPECT_TRUE(grid.closeQuietly());
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"g.asc", "g.prj"}));
}

// The end of a run through an error gives up what was not finished; what was closed before stays, and a
// file opened to add to (kept as it is written) keeps what was added.
TEST(OutputNames, AnEndThroughAnErrorGivesUpOnlyWhatWasNotFinished) {
  ScratchDir dir;
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "STOPRUN" : "EXITS");
    Transcript t;
    INITUNITS(1000);
    setExitPause(false);
    writeFile(dir.file("earlier.txt"), "earlier");
    writeFile(dir.file("log.txt"), "a\n");
    int open = 0, done = 0, added = 0;
    OPENFREE(open, "O ", dir.file("earlier.txt"));
    unitFile(open).write("cut short");
    OPENFREE(done, "O ", dir.file("done.txt"));
    unitFile(done).write("whole");
    CLOSER(done);
    OPENFREE(added, "A ", dir.file("log.txt"));
    unitFile(added).write("b\n");
    EXPECT_EQ(runEndStatus([stop] {
                if (stop) STOPRUN("stopped");
                EXITS();
              }),
              kExitError);
    EXPECT_EQ(readFile(dir.file("earlier.txt")), "earlier");
    EXPECT_EQ(readFile(dir.file("done.txt")), "whole");
    EXPECT_EQ(readFile(dir.file("log.txt")), "a\n" + testNativeText("b\n"));
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"done.txt", "earlier.txt", "log.txt"}));
    fs::remove(dir.file("done.txt"));
  }
  setExitPause(true);
}

// The case-insensitive lookups of names (Linux) know the final name of an output once it is closed, and
// not its temporary name, with the folder's listing already read before it was made.
TEST(OutputNames, LookupsIgnoringCaseFindTheFinalName) {
  if (kWindowsBuild) GTEST_SKIP() << "Windows finds names ignoring case itself";
  ScratchDir dir;
  const std::string folder = dir.path().string() + "/";
  EXPECT_EQ(osPath(folder + "MISSING.TXT"), folder + "MISSING.TXT");  // the listing is read now
  UnitFile f;
  ASSERT_TRUE(f.open(folder + "Made.Txt", OpenHow::Replace));
  const std::string temporary = *others(dir.path(), {}).begin();
  std::string upper = temporary;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(osPath(folder + "made.txt"), folder + "made.txt");
  EXPECT_TRUE(f.closeQuietly());
  EXPECT_EQ(osPath(folder + "MADE.TXT"), folder + "Made.Txt");
  EXPECT_EQ(osPath(folder + upper), folder + upper);
}

// A file to read is found whatever the case of its name where no name matches exactly; an output keeps its
// own name, in the folder found ignoring case, and never lands on a file of another spelling.
TEST(OutputNames, AnOutputKeepsTheCaseOfItsOwnName) {
  if (kWindowsBuild) GTEST_SKIP() << "Windows finds names ignoring case itself";
  ScratchDir dir;
  fs::create_directories(dir.path() / "Out" / "Sub");
  writeFile(dir.file("Out/Res.txt"), "earlier");
  writeFile(dir.file("Out/Sub/Res.txt"), "inner");
  const std::string folder = dir.path().string() + "/";
  struct Row {
    std::string given, input, output;
  };
  const Row rows[] = {
      {"Out/Res.txt", "Out/Res.txt", "Out/Res.txt"},
      {"out/res.txt", "Out/Res.txt", "Out/res.txt"},
      {"out\\RES.TXT", "Out/Res.txt", "Out/RES.TXT"},
      {"OUT/sub/res.txt", "Out/Sub/Res.txt", "Out/Sub/res.txt"},
      {"out/new.txt", "Out/new.txt", "Out/new.txt"},
      {"out/sub", "Out/Sub", "Out/sub"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(osPath(folder + r.given), folder + r.input) << r.given;
    EXPECT_EQ(osOutputPath(folder + r.given), folder + r.output) << r.given;
  }
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "O ", folder + "out/res.txt");
  unitFile(u).writeBytes("new", 3);
  CLOSER(u);
  EXPECT_EQ(entries(dir.path() / "Out"), (std::set<std::string>{"Res.txt", "Sub", "res.txt"}));
  EXPECT_EQ(readFile(dir.file("Out/Res.txt")), "earlier");
  EXPECT_EQ(readFile(dir.file("Out/res.txt")), "new");
  // Read back under another spelling, the file of the exact name comes first.
  OPENFREE(u, "I ", folder + "out/res.txt");
  std::string line;
  EXPECT_TRUE(unitFile(u).readLine(line));
  EXPECT_EQ(line, "new");
  CLOSER(u);
}
