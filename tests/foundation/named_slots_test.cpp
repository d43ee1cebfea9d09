// Named file slots: names stored, derived and queried, slots opened and closed.
#include <filesystem>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "support/test_platform.h"
#include "foundation/units.h"

namespace {

// A text output, with "\n" line ends on every build.
std::string readText(const std::string& name) { return testLinuxText(readFile(name)); }

// Slot names are relative: run each test inside its scratch folder.
class InScratch {
 public:
  // dir is built before the body runs. The destructor body restores the old working folder before
  // dir is destroyed, so the scratch folder is removed only once it is no longer the working
  // folder.
  InScratch() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir.path()); }
  ~InScratch() { std::filesystem::current_path(old_); }
  ScratchDir dir;

 private:
  std::filesystem::path old_;
};

}  // namespace

TEST(NamedSlots, OpenerAsksForAMissingNameOnlyWhenAllowed) {
  InScratch s;
  writeFile("given.txt", "x\n");
  {
    Transcript t("given.txt\n");
    INITUNITS(1000);
    int u = 0;
    // Slot 3 has no name, and the last argument 1 lets OPENER ask for one on the console. After
    // INITUNITS(1000), slot 3 is unit 995.
    OPENER(3, u, "I ", "input", 1);
    EXPECT_EQ(u, 995);
    EXPECT_EQ(t.text(), "What is the input file name? \nTrying to open file given.txt...OK.\nOpened File Unit: 995\n");
    EXPECT_TRUE(NAMED(3));
    EXPECT_EQ(GETNAM(3), "given.txt");
  }
  {
    Transcript t;
    INITUNITS(1000);
    int u = 0;
    // With 0 it may not ask, so the missing name ends the run.
    EXPECT_EQ(runEndStatus([&] { OPENER(3, u, "I ", "input", 0); }), kExitError);
    EXPECT_EQ(t.text(), "\nPress Enter to Close\n");
  }
}

TEST(NamedSlots, SlotOpensOnceUntilClosed) {
  InScratch s;
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  OPENNAMED(2, u, "  out.txt", "O ", "", 0);
  EXPECT_EQ(u, 994);
  int again = 0;
  // Slot 2 is already open, so a second OPENER on it stops the run.
  EXPECT_EQ(runEndStatus([&] { OPENER(2, again, "O ", "", 0); }), kExitError);
  EXPECT_NE(t.text().find("File already opened - OPENER\n"), std::string::npos);
  // A stop closes the files; the table still shows the slot open until CLOSER.
  Transcript t2;
  // A fresh Transcript and INITUNITS give clean tables, so slot 2 can be opened again.
  INITUNITS(1000);
  OPENNAMED(2, u, "out.txt", "O ", "", 0);
  unitFile(u).writeLine("one");
  CLOSER(u);
  EXPECT_EQ(u, 0);
  // CLOSER has set u to 0. OPENER reopens slot 2 under its kept name in mode "A ", so "two"
  // follows "one".
  OPENER(2, u, "A ", "", 0);
  unitFile(u).writeLine("two");
  CLOSER(u);
  EXPECT_EQ(readText("out.txt"), "one\ntwo\n");
}

TEST(NamedSlots, DerivedAndPrefixedNamesComeFromSlotOne) {
  InScratch s;
  Transcript t;
  INITUNITS(1000);
  struct Case { const char* slot1; const char* prefix; const char* derived; };
  const Case cases[] = {{"a_model.txt", "b_", "b_model.txt"}, {"model.txt", "b_", "b_model.txt"}};
  for (const Case& c : cases) {
    writeFile(c.slot1, "x\n");
    int u1 = 0, u4 = 0;
    OPENNAMED(1, u1, c.slot1, "I ", "", 0);
    // CLEARNAME empties slot 4 so that it is derived again. The prefix replaces slot 1's text up
    // to its "_", or goes in front when there is no "_".
    CLEARNAME(4);
    OPENDERIVED(4, u4, "O ", "", 0, c.prefix);
    EXPECT_EQ(GETNAM(4), c.derived) << c.slot1;
    CLOSER(u1);
    CLOSER(u4);
    EXPECT_TRUE(std::filesystem::exists(c.derived));
  }
  // A slot with a name keeps it.
  int u4 = 0;
  OPENNAMED(4, u4, "own.txt", "O ", "", 0);
  CLOSER(u4);
  OPENDERIVED(4, u4, "O ", "", 0, "z_");
  EXPECT_EQ(GETNAM(4), "own.txt");
  CLOSER(u4);
  // A long slot-1 name is not cut: the derived file is the one asked for.
  const std::string longName(79, 'm');
  writeFile(longName, "x\n");
  int u1 = 0;
  OPENNAMED(1, u1, longName, "I ", "", 0);
  CLOSER(u1);
  CLEARNAME(5);
  int u5 = 0;
  OPENDERIVED(5, u5, "O ", "", 0, "p_");
  // The stored name is cut to 80 characters, yet the file that was made carries all 81.
  EXPECT_EQ(GETNAM(5), ("p_" + longName).substr(0, 80));
  CLOSER(u5);
  EXPECT_TRUE(std::filesystem::exists("p_" + longName));
  // OPENPREFIXED: on a general unit, blanks of prefix and suffix dropped.
  OPENNAMED(1, u1, "r_run.txt", "O ", "", 0);
  int g = 0;
  // The prefix "x " drops its blank and replaces the "r_" of slot 1's name. The suffix " .log"
  // drops its blank and is appended, and the file takes general unit 1001.
  OPENPREFIXED(g, "O ", "x ", " .log");
  EXPECT_EQ(g, 1001);
  EXPECT_EQ(unitFile(g).name(), "xrun.txt.log");
}

TEST(NamedSlots, NamesQueriedClearedAndCut) {
  Transcript t;
  INITUNITS(1000);
  EXPECT_FALSE(NAMED(6));
  const std::string longName = std::string(100, 'n') + ".txt";
  int u = 0;
  InScratch s;
  OPENNAMED(6, u, longName, "O ", "", 0);
  EXPECT_TRUE(NAMED(6));
  // The cut keeps the first 80 characters, so ".txt" is lost.
  EXPECT_EQ(GETNAM(6), std::string(80, 'n'));
  CLEARNAME(6);
  EXPECT_FALSE(NAMED(6));
  // CLEARNAME of slots 0 and 9 passes quietly, while NAMED and GETNAM on those slots stop the run.
  CLEARNAME(0);
  CLEARNAME(9);
  struct Stop { std::function<void()> call; const char* text; };
  const Stop stops[] = {
      {[] { NAMED(9); }, "Invalid file number - NAMED\n"},
      {[] { NAMED(0); }, "Invalid file number - NAMED\n"},
      {[] { GETNAM(9); }, "Invalid file number - GETNAM\n"},
      {[] { int v = 0; OPENER(9, v, "I ", "", 1); }, "Incorrect file number - OPENER\n"},
      {[] { int v = 0; OPENNAMED(9, v, "x", "I ", "", 1); }, "Incorrect file number - OPENER\n"},
  };
  for (const Stop& st : stops) {
    t.clear();
    EXPECT_EQ(runEndStatus(st.call), kExitError) << st.text;
    EXPECT_EQ(t.text(), st.text);
  }
}

TEST(NamedSlots, StandardInputAndOutputSlots) {
  InScratch s;
  writeFile("in.txt", "x\n");
  Transcript t("in.txt\nout.txt\n");
  INITUNITS(1000);
  // OPENSTD asks for the input file name, then the output file name, and opens units 993 and 994.
  // The output name is kept in slot 2.
  OPENSTD();
  EXPECT_TRUE(unitIsOpen(993));
  EXPECT_TRUE(unitIsOpen(994));
  const std::string out = t.text();
  EXPECT_NE(out.find("What is the input file name? "), std::string::npos);
  EXPECT_NE(out.find("What is the output file name? "), std::string::npos);
  EXPECT_EQ(GETNAM(2), "out.txt");
}
