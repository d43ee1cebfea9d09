// The files of one product take their names together or not at all (platform/output_replace.h), whether
// the earlier files are swapped out in one step or moved aside first; and the list of the run's temporary
// files that an interruption removes follows every file made, renamed and removed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "foundation/unit_file.h"
#include "platform/os.h"
#include "platform/output_replace.h"
#include "support/test_platform.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Every entry of a folder with its bytes.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& e : fs::directory_iterator(folder)) all.emplace_back(e.path().filename().string(), readAll(e.path()));
  std::sort(all.begin(), all.end());
  return all;
}

bool listed(const std::string& name) {
  const std::vector<std::string> names = osListedTemporaries();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A scratch folder of the test's own, removed unless the test failed.
template <typename Base>
class InScratchFolder : public Base {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kestrum_replace_" + std::to_string(testProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!this->HasFailure()) fs::remove_all(folder_);
  }
  std::string at(const std::string& leaf) const { return (folder_ / leaf).string(); }
  fs::path folder_;
};

class OutputReplace : public InScratchFolder<::testing::TestWithParam<bool>> {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    osSimulateNoExchange(GetParam());
  }
  void TearDown() override {
    osSimulateNoExchange(false);
    InScratchFolder::TearDown();
  }
};

using TemporaryFiles = InScratchFolder<::testing::Test>;

// Writes text as a new output of that name through its temporary file; false when the output could not
// be opened or could not take its name.
bool writeOutput(const std::string& name, const std::string& text, std::string* temporaryUsed = nullptr) {
  std::string temporary, final;
  std::FILE* fp = osOpenOutput(name, temporary, final);
  if (!fp) return false;
  if (temporaryUsed) *temporaryUsed = temporary;
  std::fputs(text.c_str(), fp);
  std::fclose(fp);
  std::vector<OsLeftFile> left;
  return osFinishTemporary(temporary, final, true, left) && left.empty();
}

// Three files of a layer, two of them over earlier files. A product that cannot take its last name leaves
// the folder as it was before the new files were made: earlier files whole, no new file, nothing aside.
TEST_P(OutputReplace, AProductTakesItsNamesTogetherOrNotAtAll) {
  for (const bool lastFails : {false, true}) {
    SCOPED_TRACE(lastFails ? "the last file cannot take its name" : "every file takes its name");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeAll(at("lay.shp"), "earlier shp");
    writeAll(at("lay.dbf"), "earlier dbf");
    const auto before = contents(folder_);
    const std::vector<OsReplacement> files = {
        {at("lay.shp.part"), at("lay.shp")}, {at("lay.prj.part"), at("lay.prj")}, {at("lay.dbf.part"), at("lay.dbf")}};
    for (const OsReplacement& f : files)
      if (!(lastFails && &f == &files.back())) writeAll(f.temporary, "new " + fs::path(f.final).extension().string());
    std::size_t failedAt = 99;
    OsFailure why;
    std::vector<OsLeftFile> left;
    const bool named = osFinishTogether(files, true, failedAt, why, left);
    EXPECT_TRUE(left.empty());
    if (lastFails) {
      EXPECT_FALSE(named);
      EXPECT_EQ(failedAt, 2u);
      EXPECT_EQ(osFailureText(why), "No such file or directory");
      EXPECT_EQ(contents(folder_), before);
    } else {
      EXPECT_TRUE(named);
      EXPECT_EQ(failedAt, files.size());
      EXPECT_EQ(contents(folder_), (std::vector<std::pair<std::string, std::string>>{
                                       {"lay.dbf", "new .dbf"}, {"lay.prj", "new .prj"}, {"lay.shp", "new .shp"}}));
    }
  }
}

// A product given up (ok false) changes nothing and leaves no temporary file.
TEST_P(OutputReplace, AProductGivenUpLeavesTheEarlierFiles) {
  writeAll(at("grid.asc"), "earlier");
  writeAll(at("grid.asc.part"), "new");
  writeAll(at("grid.prj.part"), "new");
  std::size_t failedAt = 0;
  OsFailure why;
  std::vector<OsLeftFile> left;
  EXPECT_FALSE(osFinishTogether({{at("grid.asc.part"), at("grid.asc")}, {at("grid.prj.part"), at("grid.prj")}}, false,
                                failedAt, why, left));
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(failedAt, 2u);
  EXPECT_EQ(contents(folder_), (std::vector<std::pair<std::string, std::string>>{{"grid.asc", "earlier"}}));
}

// Files of the names earlier files are moved aside to, there already, are never replaced: the earlier
// file goes to the first name of the run's own not taken. The names of the run so far are fewer than those
// planted here, so that the next ones are taken.
TEST_P(OutputReplace, NamesTakenAreNotMovedOnto) {
  constexpr int kPlanted = 300;
  const std::string prefix = "kestrum-old" + std::to_string(osProcessId()) + "-";
  for (int n = 1; n <= kPlanted; ++n) writeAll(at(prefix + std::to_string(n)), "planted " + std::to_string(n));
  writeAll(at("grid.asc"), "earlier");
  writeAll(at("grid.asc.part"), "new");
  std::size_t failedAt = 0;
  OsFailure why;
  std::vector<OsLeftFile> left;
  EXPECT_TRUE(osFinishTogether({{at("grid.asc.part"), at("grid.asc")}}, true, failedAt, why, left));
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(readAll(at("grid.asc")), "new");
  const auto after = contents(folder_);
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kPlanted + 1));
  for (const auto& [name, bytes] : after) {
    if (name == "grid.asc") continue;
    EXPECT_EQ(bytes, "planted " + name.substr(prefix.size())) << name;
  }
}

// A product whose files lie in two folders, one of them given under several names (and, on Linux, through
// a link to it), takes its names: each folder is locked once, whatever its spelling.
TEST_P(OutputReplace, FilesOfOneFolderUnderSeveralNamesTakeTheirNames) {
  fs::create_directories(folder_ / "sub");
  fs::create_directories(folder_ / "other");
  std::vector<std::string> finals = {at("lay.shp"), at("./lay.dbf"), at("sub/../lay.prj"), at("other/lay.csv")};
#ifndef _WIN32
  fs::create_directory_symlink(folder_, folder_ / "link");
  finals.push_back(at("link/lay.shx"));
#endif
  std::vector<OsReplacement> files;
  for (const std::string& f : finals) {
    writeAll(f, "earlier");
    files.push_back({f + ".part", f});
    writeAll(f + ".part", "new");
  }
  std::size_t failedAt = 0;
  OsFailure why;
  std::vector<OsLeftFile> left;
  EXPECT_TRUE(osFinishTogether(files, true, failedAt, why, left));
  EXPECT_TRUE(left.empty());
  for (const std::string& f : finals) {
    EXPECT_EQ(readAll(f), "new") << f;
    EXPECT_FALSE(fs::exists(f + ".part")) << f;
  }
}

// An earlier file that is read-only (mode 0444 on Linux, which root may write; the read-only attribute on
// Windows) is replaced: the new file is read-only in turn, and nothing else is left in the folder.
TEST_P(OutputReplace, AReadOnlyEarlierFileIsReplacedAndTheNewOneIsReadOnly) {
#ifndef _WIN32
  if (::geteuid() != 0) GTEST_SKIP() << "a user who is not root may not write a 0444 file";
#endif
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  writeAll(at("grid.asc"), "earlier");
  fs::permissions(at("grid.asc"), write, fs::perm_options::remove);
  EXPECT_TRUE(writeOutput(at("grid.asc"), "new"));
  EXPECT_EQ(contents(folder_), (std::vector<std::pair<std::string, std::string>>{{"grid.asc", "new"}}));
  EXPECT_EQ(fs::status(at("grid.asc")).permissions() & write, fs::perms::none);
  fs::permissions(at("grid.asc"), fs::perms::owner_write, fs::perm_options::add);  // for the folder's removal
}

// The list follows a file made, renamed, and given up; a unit file's own open and close alike.
TEST_P(OutputReplace, TheListOfTemporaryFilesFollowsEveryOutput) {
  writeAll(at("kept.asc"), "earlier");
  std::string temporary, final;
  std::FILE* fp = osOpenOutput(at("kept.asc"), temporary, final);
  ASSERT_NE(fp, nullptr);
  ASSERT_FALSE(temporary.empty());
  EXPECT_TRUE(listed(temporary));
  std::fputs("new", fp);
  std::fclose(fp);
  std::vector<OsLeftFile> left;
  EXPECT_TRUE(osFinishTemporary(temporary, final, true, left));
  EXPECT_TRUE(left.empty());
  EXPECT_FALSE(listed(temporary));
  EXPECT_EQ(readAll(at("kept.asc")), "new");

  fp = osOpenOutput(at("dropped.asc"), temporary, final);
  ASSERT_NE(fp, nullptr);
  std::fclose(fp);
  EXPECT_TRUE(listed(temporary));
  EXPECT_TRUE(osRemoveTemporary(temporary).empty());
  EXPECT_FALSE(listed(temporary));
  EXPECT_FALSE(fs::exists(temporary));

  const std::size_t others = osListedTemporaries().size();
  {
    UnitFile u;
    ASSERT_TRUE(u.open(at("unit.txt"), OpenHow::Replace));
    EXPECT_EQ(osListedTemporaries().size(), others + 1);
    u.writeLine("x");
    EXPECT_TRUE(u.closeQuietly());
    EXPECT_EQ(osListedTemporaries().size(), others);
    ASSERT_TRUE(u.open(at("unit2.txt"), OpenHow::Replace));
    EXPECT_EQ(osListedTemporaries().size(), others + 1);
  }  // given up by its end
  EXPECT_EQ(osListedTemporaries().size(), others);
  EXPECT_FALSE(fs::exists(at("unit2.txt")));
}

// Whatever someone else put at the temporary name of an output before the run (a file, a folder; on
// Linux a link to a file outside the folder, or to one not made yet) is passed over, never written
// through nor truncated: the output is made under another name and takes its own.
TEST_F(TemporaryFiles, ANameTakenBeforeIsPassedOver) {
  const std::string process = std::to_string(osProcessId());
  writeAll(at("victim.txt"), "someone's");
  fs::create_directory(at("out"));
  struct Planted {
    std::string output;
    std::string what;
  };
  std::vector<Planted> cases = {{"file.asc", "file"}, {"folder.asc", "folder"}};
#ifndef _WIN32
  cases.push_back({"link.asc", "link"});
  cases.push_back({"dangling.prj", "dangling"});
#endif
  for (const Planted& p : cases) {
    SCOPED_TRACE(p.what);
    const std::string output = at("out/" + p.output);
    const std::string planted = output + ".kestrum-tmp" + process;
    if (p.what == "file") writeAll(planted, "planted");
    if (p.what == "folder") fs::create_directory(planted);
#ifndef _WIN32
    if (p.what == "link") fs::create_symlink("../victim.txt", planted);
    if (p.what == "dangling") fs::create_symlink("../made-through-link.txt", planted);
#endif
    std::string temporary;
    ASSERT_TRUE(writeOutput(output, "new grid", &temporary));
    EXPECT_NE(temporary, planted);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output)));
    EXPECT_EQ(readAll(output), "new grid");
    EXPECT_EQ(readAll(at("victim.txt")), "someone's");
    EXPECT_FALSE(fs::exists(at("made-through-link.txt")));
    if (p.what == "file") {
      EXPECT_EQ(readAll(planted), "planted");
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
  }
}

#ifndef _WIN32
// An output named by a symbolic link is made where the link leads, also when nothing is there yet (a
// relative or an absolute target, a link to a link, a link in another folder), and the link stays. A
// link whose target's folder is missing is refused as a missing folder is; links that go round too.
TEST_F(TemporaryFiles, AnOutputNamedByALinkIsMadeWhereItLeads) {
  fs::create_directories(at("tgt"));
  fs::create_directories(at("sub"));
  writeAll(at("tgt/earlier.asc"), "earlier");
  struct Linked {
    std::string link;
    std::vector<std::pair<std::string, std::string>> links;  // made in this order: name, target
    std::string target;
  };
  const std::vector<Linked> cases = {
      {"relative", {{"o.asc", "tgt/made.asc"}}, "tgt/made.asc"},
      {"absolute", {{"abs.asc", at("tgt/abs.asc")}}, "tgt/abs.asc"},
      {"link to a link", {{"q.asc", "tgt/chain.asc"}, {"p.asc", "q.asc"}}, "tgt/chain.asc"},
      {"from another folder", {{"sub/up.asc", "../tgt/up.asc"}}, "tgt/up.asc"},
      {"to an earlier file", {{"e.asc", "tgt/earlier.asc"}}, "tgt/earlier.asc"},
  };
  for (const Linked& l : cases) {
    SCOPED_TRACE(l.link);
    for (const auto& [name, target] : l.links) fs::create_symlink(target, at(name));
    const std::string named = at(l.links.back().first);
    ASSERT_TRUE(writeOutput(named, "new " + l.link));
    for (const auto& [name, target] : l.links) {
      EXPECT_TRUE(fs::is_symlink(at(name))) << name;
      EXPECT_EQ(fs::read_symlink(at(name)).string(), target);
    }
    EXPECT_EQ(readAll(at(l.target)), "new " + l.link);
  }
  for (const auto& e : fs::directory_iterator(at("tgt")))
    EXPECT_EQ(e.path().filename().string().find(".kestrum-tmp"), std::string::npos) << e.path();

  fs::create_symlink("nofolder/x.asc", at("missing.asc"));
  fs::create_symlink("round.asc", at("round.asc"));
  for (const std::string& name : {std::string("missing.asc"), std::string("round.asc")}) {
    SCOPED_TRACE(name);
    std::string temporary, final;
    EXPECT_EQ(osOpenOutput(at(name), temporary, final), nullptr);
    const OsFailure why = osLastFailure();
    EXPECT_EQ(osFailureText(why), name == "round.asc" ? "Too many levels of symbolic links" : "No such file or directory");
    EXPECT_TRUE(fs::is_symlink(at(name)));
  }
  EXPECT_FALSE(fs::exists(at("nofolder")));
}
#endif

INSTANTIATE_TEST_SUITE_P(Earlier, OutputReplace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "MovedAside" : "SwappedOrMovedAside");
                         });

}  // namespace
