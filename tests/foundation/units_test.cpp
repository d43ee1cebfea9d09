// File-unit tables, opening in every mode, the console dialogue of opening, pauses and the run end.
#include "foundation/units.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "console_capture.h"
#include "support/test_platform.h"
#include "foundation/format.h"
#include "foundation/run_inputs.h"

namespace {

std::string announceOutput(const std::string& name, int unit) {
  return "\nTrying to open file " + name + "...OK.  File Unit:" + std::to_string(unit) + "\n";
}

std::string announceInput(const std::string& name, int unit) {
  return "\nTrying to open file " + name + "...OK.\nOpened File Unit:" + std::to_string(unit) + "\n";
}

}  // namespace

TEST(UnitTables, BaseSetsGeneralAndSlotNumbers) {
  ScratchDir dir;
  struct Case { int base; int firstGeneral; int slot1; int slot8; };
  const Case cases[] = {{1000, 1001, 993, 1000}, {0, 10, 2, 9}, {5, 10, 2, 9}, {9, 10, 2, 9}};
  for (const Case& c : cases) {
    Transcript t;
    INITUNITS(c.base);
    int u = 0;
    OPENFREE(u, "O ", dir.file("g.txt"));
    EXPECT_EQ(u, c.firstGeneral) << c.base;
    int s1 = 0, s8 = 0;
    OPENNAMED(1, s1, dir.file("s1.txt"), "O ", "", 0);
    OPENNAMED(8, s8, dir.file("s8.txt"), "O ", "", 0);
    EXPECT_EQ(s1, c.slot1) << c.base;
    EXPECT_EQ(s8, c.slot8) << c.base;
    EXPECT_TRUE(unitIsOpen(s1) && unitIsOpen(s8) && unitIsOpen(u));
  }
}

TEST(UnitTables, CloserClosesOnceAndZeroesOnlyWhatItClosed) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int zero = 0;
  CLOSER(zero);
  EXPECT_EQ(t.text(), "");

  int u = 0;
  OPENFREE(u, "O ", dir.file("a.txt"));
  int copy = u;
  t.clear();
  CLOSER(u);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(t.text(), "...Closed File Unit:1001\n");
  t.clear();
  CLOSER(u);     // 0 now: nothing
  CLOSER(copy);  // handed out but no longer in use: nothing, value kept
  EXPECT_EQ(t.text(), "");
  EXPECT_EQ(copy, 1001);
  int stranger = 4242;
  CLOSER(stranger);
  EXPECT_EQ(stranger, 4242);
  EXPECT_EQ(t.text(), "");
  // The entry is free again: the next open gets the same unit.
  int again = 0;
  OPENFREE(again, "O ", dir.file("b.txt"));
  EXPECT_EQ(again, 1001);
}

TEST(UnitTables, ExitsClosesWritesPausesAndCarriesStatus) {
  ScratchDir dir;
  {
    Transcript t;
    INITUNITS(1000);
    int u = 0;
    OPENFREE(u, "O ", dir.file("given_up.txt"));
    unitFile(u).writeLine("data");
    t.clear();
    EXPECT_EQ(runEndStatus([] { EXITS(); }), kExitError);
    // Nothing is announced for the closes; the pause at the end of input returns and ends its line.
    EXPECT_EQ(t.text(), "\nPress Enter to Close\n");
    // An end through an error gives up the output it had not finished.
    EXPECT_FALSE(std::filesystem::exists(dir.file("given_up.txt")));
  }
  {
    Transcript t("\n");
    INITUNITS(1000);
    int u = 0;
    OPENFREE(u, "O ", dir.file("kept.txt"));
    unitFile(u).writeLine("data");
    t.clear();
    EXPECT_EQ(runEndStatus([] { EXITS(kExitNormal); }), kExitNormal);
    EXPECT_EQ(t.text(), "\nPress Enter to Close");
    EXPECT_EQ(readFile(dir.file("kept.txt")), testNativeText("data\n"));
  }
  {
    Transcript t;
    INITUNITS(1000);
    setExitPause(false);
    EXPECT_EQ(runEndStatus([] { EXITS(kExitNormal); }), kExitNormal);
    EXPECT_EQ(t.text(), "");
  }
}

TEST(UnitTables, ExitsTurnsANormalEndWithALostOutputIntoAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Transcript t;
  INITUNITS(1000);
  setExitPause(false);
  int u = 0;
  OPENFREE(u, "S ", "/dev/full");
  unitFile(u).write("buffered, fails when flushed");
  EXPECT_EQ(runEndStatus([] { EXITS(kExitNormal); }), kExitError);
  EXPECT_NE(t.text().find("ERROR - Could not write file: /dev/full"), std::string::npos);
}

TEST(UnitTables, PauserWaitsForOneLineAndReturnsAtEndOfInput) {
  Transcript t("first\nsecond\n");
  PAUSER();
  EXPECT_EQ(t.text(), "\nPress Enter to Continue");
  std::string rest;
  int n = 0;
  ASKLINE(rest, n);
  EXPECT_EQ(rest, "second");
  t.clear();
  PAUSER();  // input ended: returns at once
  EXPECT_EQ(t.text(), "\nPress Enter to Continue\n");
}

TEST(UnitTables, CloseAllAnnouncesClosesAndKeepsMarks) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int a = 0, b = 0;
  OPENFREE(a, "O ", dir.file("a.txt"));
  unitFile(a).writeLine("x");
  OPENNAMED(2, b, dir.file("b.txt"), "O ", "", 0);
  t.clear();
  CLOSEALL();
  EXPECT_EQ(t.text(), "\nClosing all file units...\n");
  EXPECT_FALSE(unitIsOpen(a));
  EXPECT_FALSE(unitIsOpen(b));
  EXPECT_EQ(readFile(dir.file("a.txt")), testNativeText("x\n"));
  // Marks stay: a new open takes the next entry, and CLOSER still reports the marked unit.
  int c = 0;
  OPENFREE(c, "O ", dir.file("c.txt"));
  EXPECT_EQ(c, 1002);
  t.clear();
  CLOSER(a);
  EXPECT_EQ(t.text(), "...Closed File Unit:1001\n");
}

TEST(UnitTables, SetFlagsTakesLettersOfTheFirst26Characters) {
  struct Case { const char* answer; std::string letters; };
  const Case cases[] = {
      {"ab z\n", "abz"},
      {"\n", ""},
      {"1-Q?\n", "q"},
      {"abcdefghijklmnopqrstuvwxyZ\n", "abcdefghijklmnopqrstuvwxyz"},
      {"                          z\n", ""},  // the 27th character is not looked at
  };
  for (const Case& c : cases) {
    Transcript t(c.answer);
    SETFLAGS();
    EXPECT_EQ(t.text(), "Set flags: ");
    for (int k = 1; k <= 26; ++k) {
      bool want = c.letters.find(static_cast<char>('a' + k - 1)) != std::string::npos;
      EXPECT_EQ(unitFlag(k), want) << c.answer << " flag " << k;
    }
  }
  Transcript t;
  EXPECT_EQ(runEndStatus([] { SETFLAGS(); }), kExitError);
}

TEST(UnitTables, SameSign) {
  struct Case { float a, b; bool want; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{0, -1, false}, {-1, 0, false}, {0, 0, true},     {-0.5f, -2, true},
                        {3, 7, true},   {-0.0f, 1, true}, {nan, -1, true}, {-1, nan, true}};
  for (const Case& c : cases) EXPECT_EQ(SAMESIGN(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(UnitTables, FileTypeFollowsTheLowerCasedExtension) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  struct Case { const char* name; int type; };
  const Case cases[] = {{"a.MID", 102}, {"b.mif", 101}, {"c.12da", 111}, {"d.txt", 0}};
  for (const Case& c : cases) {
    int u = 0;
    OPENFREE(u, "O ", dir.file(c.name));
    EXPECT_EQ(UNITFILETYPE(u), c.type) << c.name;
    CLOSER(u);
  }
  // The entry last held d.txt: an earlier code does not linger.
  EXPECT_EQ(UNITFILETYPE(1001), 0);
  int s = 0;
  OPENNAMED(1, s, dir.file("e.mid"), "O ", "", 0);
  EXPECT_EQ(UNITFILETYPE(s), 0);
  EXPECT_EQ(UNITFILETYPE(5), 0);
}

TEST(UnitTables, NoFreeUnitStopsTheRun) {
  if (testOpenFileLimit() < 1100) GTEST_SKIP() << "too few file handles";
  ScratchDir dir;
  writeFile(dir.file("in.txt"), "x\n");
  Transcript t;
  INITUNITS(1000);
  for (int k = 0; k < 1000; ++k) {
    int u = 0;
    OPENFREE(u, "I ", dir.file("in.txt"));
    ASSERT_EQ(u, 1001 + k);
  }
  t.clear();
  int u = 0;
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", dir.file("in.txt")); }), kExitError);
  EXPECT_EQ(t.text(), "No free file numbers.\n");
}

// ---- Opening -----------------------------------------------------------------------------------------

TEST(OpenFree, AnnouncesCleanedNameAndOpensInputsAndOutputs) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int out = 0;
  std::string messy = "   " + dir.path().string() + "//sub//..//" + "x.txt";
  std::filesystem::create_directories(dir.path() / "sub");
  OPENFREE(out, "O", messy);  // a one-character mode counts as "O "
  std::string clean = dir.path().string() + "/sub/../x.txt";
  EXPECT_EQ(t.text(), announceOutput(clean, 1001));
  unitFile(out).writeLine("line");
  CLOSER(out);
  t.clear();
  int in = 0;
  OPENFREE(in, "I ", dir.file("x.txt"));
  EXPECT_EQ(t.text(), announceInput(dir.file("x.txt"), 1001));
  std::string line;
  EXPECT_TRUE(unitFile(in).readLine(line));
  EXPECT_EQ(line, "line");
}

TEST(OpenFree, ModesReplaceAppendKeepAndChooseByteOrder) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  const std::string f = dir.file("m.bin");
  struct Case { const char* mode; const char* before; std::string write; bool textLine; std::string after; };
  const Case cases[] = {
      {"O ", "old\n", "new", true, testNativeText("new\n")},
      {"F ", "old\n", "new", true, testNativeText("new\n")},
      {"A ", "a\n", "b", true, "a\n" + testNativeText("b\n")},
      {"A ", nullptr, "b", true, testNativeText("b\n")},
      {"S ", "hello", "J", false, "Jello"},
      {"IO", "hello", "Y", false, "Yello"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(f);
    if (c.before) writeFile(f, c.before);
    int u = 0;
    OPENFREE(u, c.mode, f);
    ASSERT_NE(u, 0) << c.mode;
    if (c.textLine)
      unitFile(u).writeLine(c.write);
    else
      unitFile(u).write(c.write);
    CLOSER(u);
    EXPECT_EQ(readFile(f), c.after) << c.mode;
  }
  // Byte order of the binary modes.
  struct BinCase { const char* mode; std::string bytes; };
  const BinCase bins[] = {{"BO", std::string("\x04\x03\x02\x01", 4)},
                          {"BN", std::string("\x01\x02\x03\x04", 4)},
                          {"UO", std::string("\x04\x03\x02\x01", 4)}};
  for (const BinCase& b : bins) {
    int u = 0;
    OPENFREE(u, b.mode, f);
    unitFile(u).writeI32(0x01020304);
    CLOSER(u);
    EXPECT_EQ(readFile(f), b.bytes) << b.mode;
  }
  int a = 0;
  OPENFREE(a, "AB", f);
  unitFile(a).writeI32(0x05060708);
  CLOSER(a);
  EXPECT_EQ(readFile(f), std::string("\x04\x03\x02\x01\x08\x07\x06\x05", 8));
}

TEST(OpenFree, OneFileOnTwoUnitsInBothByteOrders) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  const std::string f = dir.file("two.shp");
  // Writing: big-endian header numbers on one unit, little-endian record bytes on the other.
  int be = 0, sb = 0;
  OPENFREE(be, "SE", f);
  OPENFREE(sb, "SB", f);
  EXPECT_EQ(t.text().find("already open"), std::string::npos);
  unitFile(be).writeI32(9994);
  unitFile(sb).seek(4);
  unitFile(sb).writeI32(1000);
  CLOSER(be);
  CLOSER(sb);
  EXPECT_EQ(readFile(f), std::string("\x00\x00\x27\x0a\xe8\x03\x00\x00", 8));
  // Reading: one input file on two units, each with its own position and byte order.
  int bi = 0, bei = 0;
  OPENFREE(bi, "BI", f);
  OPENFREE(bei, "BE", f);
  std::int32_t v1 = 0, v2 = 0, v3 = 0;
  EXPECT_TRUE(unitFile(bei).readI32(v1));
  EXPECT_TRUE(unitFile(bi).readI32(v2));
  EXPECT_TRUE(unitFile(bi).readI32(v3));
  EXPECT_EQ(v1, 9994);
  EXPECT_EQ(v2, 0x0a270000);
  EXPECT_EQ(v3, 1000);
  EXPECT_TRUE(unitFile(bi).atEnd());
  EXPECT_FALSE(unitFile(bei).atEnd());
}

TEST(OpenFree, MissingInputPromptsThenOpensAnotherName) {
  ScratchDir dir;
  writeFile(dir.file("there.txt"), "x\n");
  Transcript t("  " + dir.file("there.txt") + "\n");
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "I ", dir.file("gone.txt"));
  EXPECT_EQ(u, 1001);
  EXPECT_EQ(t.text(), "\nTrying to open file " + dir.file("gone.txt") + "...\nCHECK 0008 - \"" + dir.file("gone.txt") +
                          "\" cannot be found\n\nCheck file exists and press enter or enter another file name: " +
                          announceInput(dir.file("there.txt"), 1001));
}

// The answer stands for the missing name for the rest of the run (a layer's table is opened at every
// time step): the next open of that name reads it without asking; a new run asks again.
TEST(OpenFree, AnInputAnsweredOnceIsNotAskedForAgainInTheRun) {
  ScratchDir dir;
  writeFile(dir.file("there.txt"), "x\n");
  Transcript t(dir.file("there.txt") + "\n");
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "I ", dir.file("gone.txt"));
  CLOSER(u);
  const std::size_t before = t.text().size();
  OPENFREE(u, "I ", dir.file("gone.txt"));
  EXPECT_EQ(unitFile(u).name(), dir.file("there.txt"));
  EXPECT_EQ(t.text().substr(before), announceInput(dir.file("there.txt"), 1001));
  CLOSER(u);
  INITUNITS(1000);
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", dir.file("gone.txt")); }), kExitError);
}

TEST(OpenFree, MissingInputAnsweredEmptyIsTriedAgainAndOpensOnceCreated) {
  ScratchDir dir;
  const std::string f = dir.file("later.txt");
  Transcript t;
  ActingInput acting([&] { writeFile(f, "made\n"); }, "\n");
  std::istream in(&acting);
  t.setInput(in);
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "I ", f);
  EXPECT_EQ(u, 1001);
  const std::string out = t.text();
  EXPECT_NE(out.find("\nNo file name entered.  Trying file again...\n" + announceInput(f, 1001)), std::string::npos)
      << out;
}

TEST(OpenFree, MissingInputAtEndOfConsoleInputEndsTheRun) {
  ScratchDir dir;
  Transcript t("\n");  // one blank answer, then nothing
  INITUNITS(1000);
  int u = 0;
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", dir.file("gone.txt")); }), kExitError);
  const std::string out = t.text();
  std::size_t prompts = 0;
  for (std::size_t p = out.find("Check file exists"); p != std::string::npos; p = out.find("Check file exists", p + 1))
    ++prompts;
  EXPECT_EQ(prompts, 2u);
  EXPECT_NE(out.find("ERROR - No answer: the console input has ended."), std::string::npos);
  EXPECT_NE(out.find("Press Enter to Close"), std::string::npos);
}

TEST(OpenFree, FolderInPlaceOfAnInputCountsAsMissing) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", dir.path().string()); }), kExitError);
  EXPECT_NE(t.text().find("CHECK 0008"), std::string::npos);
}

TEST(OpenFree, DeviceInPlaceOfAnInputIsRefusedWithoutAQuestion) {
  // Given on purpose, never by a slip: the run ends naming it and what it is, with no unit in use and no
  // question that a console holding the data would answer with it.
  if (kWindowsBuild) GTEST_SKIP() << "the devices of the Linux file system";
  for (const std::string device : {"/dev/null", "/dev/zero"}) {
    if (!std::filesystem::exists(device)) continue;
    SCOPED_TRACE(device);
    Transcript t("x.txt\n");
    INITUNITS(1000);
    int u = 0;
    EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", device); }), kExitError);
    EXPECT_EQ(t.text().substr(0, t.text().find("\nPress Enter")),
              "\nTrying to open file " + device + "...Can't Open\n\nERROR - Could not open file for reading: \"" +
                  device + "\" is a device, not a regular file.\n");
    EXPECT_FALSE(unitIsOpen(1001));
  }
}

// A pipe or a device answered at the prompt (not named: named, it is refused at once, above) is refused
// there as a folder is, and the prompt comes again: the next answer is still the file asked for. Without
// another answer the run ends saying what the last one was.
TEST(OpenFree, APipeOrDeviceAnsweredIsRefusedAndAskedForAgain) {
#ifdef _WIN32
  GTEST_SKIP() << "the pipes and devices of the Linux file system";
#else
  ScratchDir dir;
  writeFile(dir.file("there.txt"), "x\n");
  const std::string pipe = dir.file("fifo.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case { std::string answered, what; };
  const Case cases[] = {{pipe, "is a pipe, not a regular file"}, {"/dev/null", "is a device, not a regular file"}};
  const std::string ask = "\nCheck file exists and press enter or enter another file name: ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    const std::string refused = "\"" + c.answered + "\" " + c.what;
    {
      Transcript t(c.answered + "\n" + dir.file("there.txt") + "\n");
      INITUNITS(1000);
      int u = 0;
      OPENFREE(u, "I ", dir.file("gone.txt"));
      EXPECT_EQ(unitFile(u).name(), dir.file("there.txt"));
      EXPECT_EQ(t.text(), "\nTrying to open file " + dir.file("gone.txt") + "...\nCHECK 0008 - \"" +
                              dir.file("gone.txt") + "\" cannot be found\n" + ask + "\nTrying to open file " +
                              c.answered + "...\nCHECK 0008 - " + refused + "\n" + ask +
                              announceInput(dir.file("there.txt"), 1001));
      CLOSER(u);
    }
    Transcript t(c.answered + "\n");
    INITUNITS(1000);
    int u = 0;
    EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", dir.file("gone.txt")); }), kExitError);
    EXPECT_NE(t.text().find("\nCHECK 0008 - " + refused + "\n" + ask +
                            "\n\nERROR - No answer: the console input has ended. No other file name given: " +
                            refused + ".\n"),
              std::string::npos)
        << t.text();
  }
#endif
}

TEST(OpenFree, AlreadyOpenOutputAnsweredYesIsClosedThereAndReopened) {
  ScratchDir dir;
  const std::string f = dir.file("busy.txt");
  Transcript t("y\n");
  INITUNITS(1000);
  int first = 0;
  OPENFREE(first, "O ", f);
  unitFile(first).writeLine("first");
  t.clear();
  int second = 0;
  OPENFREE(second, "O ", dir.path().string() + "//busy.txt");
  EXPECT_EQ(second, 1002);
  // The name is announced as given, cleaned of the doubled separator.
  const std::string given = dir.path().string() + "/busy.txt";
  EXPECT_EQ(t.text(), "\nTrying to open file " + given + "...\n" + given + " is already open, close it? OK.  File Unit:1002\n");
  // The first unit was closed directly: its entry stays in use, so its number is not handed to another
  // file while its owner still holds it, and the owner's own CLOSER ends it as usual.
  EXPECT_FALSE(unitIsOpen(1001));
  int third = 0;
  OPENFREE(third, "O ", dir.file("other.txt"));
  EXPECT_EQ(third, 1003);
  t.clear();
  CLOSER(first);
  EXPECT_EQ(t.text(), "...Closed File Unit:1001\n");
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(unitIsOpen(third));
  int fourth = 0;
  OPENFREE(fourth, "O ", dir.file("fourth.txt"));
  EXPECT_EQ(fourth, 1001);
}

TEST(OpenFree, AlreadyOpenOutputAnsweredNoAsksForAnotherName) {
  ScratchDir dir;
  const std::string f = dir.file("busy.txt");
  const std::string g = dir.file("free.txt");
  Transcript t("n\n" + g + "\n");
  INITUNITS(1000);
  int first = 0;
  OPENFREE(first, "O ", f);
  t.clear();
  int second = 0;
  OPENFREE(second, "O ", f);
  EXPECT_EQ(t.text(), "\nTrying to open file " + f + "...\n" + f +
                          " is already open, close it? \nCheck file exists and press enter or enter another file name: " +
                          announceOutput(g, 1002));
  EXPECT_TRUE(unitIsOpen(first));
  // At the end of input the question ends the run.
  Transcript t2;
  INITUNITS(1000);
  int a = 0, b = 0;
  OPENFREE(a, "O ", f);
  EXPECT_EQ(runEndStatus([&] { OPENFREE(b, "O ", f); }), kExitError);
}

TEST(OpenFree, OutputThatCannotOpenIsRetriedAfterThePause) {
  ScratchDir dir;
  const std::string f = dir.file("later/out.txt");
  {
    Transcript t;
    ActingInput acting([&] { std::filesystem::create_directories(dir.path() / "later"); }, "\n");
    std::istream in(&acting);
    t.setInput(in);
    INITUNITS(1000);
    int u = 0;
    OPENFREE(u, "O ", f);
    EXPECT_EQ(u, 1001);
    EXPECT_EQ(t.text(), "\nTrying to open file " + f + "...Can't Open\n\n Can't open: " + f +
                            " (No such file or directory)\n\n Another application or user maybe using it,\n    or the file's folder does not "
                            "exist.\n If so, close the file or create file path.\n\nPress Enter to Continue"
                            "OK.  File Unit:1001\n");
  }
  {
    Transcript t("\n");
    INITUNITS(1000);
    int u = 0;
    EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "O ", dir.file("never/out.txt")); }), kExitError);
    const std::string out = t.text();
    std::size_t tries = 0;
    for (std::size_t p = out.find("Can't open:"); p != std::string::npos; p = out.find("Can't open:", p + 1)) ++tries;
    EXPECT_EQ(tries, 2u);
    EXPECT_NE(out.find("Press Enter to Continue\n\nERROR - No answer: the console input has ended. Could not open "
                       "file: " + dir.file("never/out.txt") + " (No such file or directory)\n"),
              std::string::npos)
        << out;
  }
}

TEST(OpenFree, FailedAppendToAnExistingFileGivesNoUnit) {
  const char* locked = "/sys/kernel/uevent_seqnum";
  if (std::FILE* probe = std::fopen(locked, "ab")) {
    std::fclose(probe);
    GTEST_SKIP() << "no file here refuses appending";
  }
  if (!std::filesystem::exists(locked)) GTEST_SKIP() << "no " << locked;
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "A ", locked);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(t.text(), std::string("\nTrying to open file ") + locked + "...FAILED.  No File Unit allocated.\n");
  ScratchDir dir;
  int next = 0;
  OPENFREE(next, "O ", dir.file("x.txt"));
  EXPECT_EQ(next, 1001);
}

TEST(OpenFree, UnknownModePrintsItsLineAndLeavesNoUnitInUse) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "XQ", dir.file("x.txt"));
  EXPECT_EQ(u, 0);
  EXPECT_EQ(t.text(), "\nTrying to open file " + dir.file("x.txt") + "...  Unrecognised file type XQ file " +
                          fmtA(dir.file("x.txt"), 80) + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.txt")));
  int next = 0;
  OPENFREE(next, "O ", dir.file("y.txt"));
  EXPECT_EQ(next, 1001);
}

TEST(OpenFree, EmptyNameBailsOut) {
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "I ", "    "); }), kExitError);
  EXPECT_EQ(t.text(), std::string("\nEmpty filename specified.  Bailing out.  Please contact ") + kSupportAddress +
                          ".\nPress Enter to Close\n");
}

TEST(OpenFree, WindowsNamesFindFilesIgnoringCase) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "Model");
  writeFile(dir.file("Model/Run_H.dat"), "x");
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "BI", dir.path().string() + "\\model\\RUN_h.DAT");
  EXPECT_EQ(u, 1001);
  std::int8_t c = 0;
  EXPECT_TRUE(unitFile(u).readI8(c));
  EXPECT_EQ(c, 'x');
}

// The folder listings behind the lookups ignoring case are kept between lookups: a file the program
// creates, and one another program adds later, are both found under another spelling.
TEST(OpenFree, FilesMadeAfterTheFolderWasListedAreFoundIgnoringCase) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "Out");
  writeFile(dir.file("Out/First.txt"), "1");
  const std::string folder = dir.path().string() + "\\out\\";
  Transcript t;
  INITUNITS(1000);
  auto firstByte = [&](const std::string& name) {
    int u = 0;
    OPENFREE(u, "BI", folder + name);
    std::int8_t c = 0;
    EXPECT_TRUE(unitFile(u).readI8(c)) << name;
    CLOSER(u);
    return c;
  };
  EXPECT_EQ(firstByte("FIRST.TXT"), '1');  // the folder is listed
  int u = 0;
  OPENFREE(u, "BO", folder + "Made.bin");  // a new file in the folder spelled otherwise
  unitFile(u).writeI8('m');
  CLOSER(u);
  EXPECT_EQ(firstByte("made.BIN"), 'm');
  // Another program's file, and a folder time that moved on with it (Linux: the Windows file system
  // ignores case itself, and Wine does not set a folder's time).
  writeFile(dir.file("Out/Foreign.txt"), "f");
  if (!kWindowsBuild)
    std::filesystem::last_write_time(dir.path() / "Out",
                                     std::filesystem::last_write_time(dir.path() / "Out") + std::chrono::seconds(10));
  EXPECT_EQ(firstByte("FOREIGN.txt"), 'f');
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "Out"),
                          std::filesystem::directory_iterator()),
            3);  // no second spelling of a file was made
}

TEST(OpenFree, UnitWithoutAFileIsASoftwareCheck) {
  Transcript t;
  INITUNITS(1000);
  EXPECT_EQ(runEndStatus([] { unitFile(1500); }), kExitError);
  EXPECT_NE(t.text().find("SOFTWARE CHECK - No file open on unit"), std::string::npos);
}

// ---- Console helpers ---------------------------------------------------------------------------------
// Every question of this module that meets the end of the console input ends the run the same way: the
// prompt's line ended, an empty line, one ERROR line that says the input ended and what was asked for
// (with the file and what is wrong with it), and the closing pause.
TEST(ConsoleHelpers, EveryQuestionEndsAlikeWhenTheConsoleInputEnds) {
  ScratchDir dir;
  const std::string gone = dir.file("gone.txt");
  const std::string busy = dir.file("busy.txt");
  const std::string never = dir.file("never/out.txt");
  struct Case {
    std::string name;
    std::string answers;
    std::function<void()> ask;
    std::string prompt;  // the last text before the end
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"flags", "", [] { SETFLAGS(); }, "Set flags: ", "No flags given."},
      {"line", "", [] { std::string l; int n = 0; ASKLINE(l, n); }, "", "No line given."},
      {"yes or no", "", [] { ASKYES("Go on"); }, "Go on? ", "The question was: Go on?"},
      {"missing input", "", [&] { int u = 0; OPENFREE(u, "I ", gone); },
       "Check file exists and press enter or enter another file name: ",
       "No other file name given: \"" + gone + "\" cannot be found."},
      {"folder for an input", "", [&] { int u = 0; OPENFREE(u, "I ", dir.path().string()); },
       "Check file exists and press enter or enter another file name: ",
       "No other file name given: \"" + dir.path().string() + "\" is a folder, not a file."},
      {"slot without a name", "", [] { int u = 0; OPENER(3, u, "I ", "input", 1); }, "What is the input file name? ",
       "No input file name given."},
      {"already open, close it?", "", [&] { int a = 0, b = 0; OPENFREE(a, "O ", busy); OPENFREE(b, "O ", busy); },
       busy + " is already open, close it? ", busy + " is already open, and was not closed to open it again."},
      {"already open, another name?", "n\n",
       [&] { int a = 0, b = 0; OPENFREE(a, "O ", busy); OPENFREE(b, "O ", busy); },
       "Check file exists and press enter or enter another file name: ",
       "No other file name given: " + busy + " is already open."},
      {"output that cannot open", "", [&] { int u = 0; OPENFREE(u, "O ", never); }, "Press Enter to Continue",
       "Could not open file: " + never + " (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transcript t(c.answers);
    INITUNITS(1000);
    EXPECT_EQ(runEndStatus(c.ask), kExitError);
    const std::string ending =
        c.prompt + "\n\nERROR - No answer: the console input has ended. " + c.detail + "\n\nPress Enter to Close\n";
    const std::string out = t.text();
    ASSERT_GE(out.size(), ending.size()) << out;
    EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
  }
}

// A name typed at a prompt for a file between a pair of double quotes (as Windows' "Copy as path" gives
// it) is the name between them where the name as typed is not there; anything else is taken as typed.
TEST(ConsoleHelpers, AFileNameTypedInQuotesIsTheNameBetweenThem) {
  ScratchDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  writeFile("a.txt", "a\n");
  std::filesystem::create_directories("sub");
  struct Case { std::string typed, want; };
  std::vector<Case> cases = {
      {"\"a.txt\"", "a.txt"},
      {"\"none.txt\"", "none.txt"},  // not there either way: said without its quotes
      {"\"sub\\a.txt\"", "sub\\a.txt"},  // Windows' separator kept, for the path routines
      {"\"sub\"", "sub"},
      {"\" a.txt\"  ", "a.txt"},
      {"a.txt", "a.txt"},
      {"\"a.txt", "\"a.txt"},
      {"a.txt\"", "a.txt\""},
      {"\"a\".txt", "\"a\".txt"},
      {"\"a\"b.txt\"", "\"a\"b.txt\""},  // more than one pair
      {"\"\"", "\"\""},
      {"\"  \"", "\"  \""},
      {"", ""},
  };
  if (!kWindowsBuild) {
    // A Linux name may hold quotes: one that is there is the file meant.
    writeFile("\"q.txt\"", "q\n");
    cases.push_back({"\"q.txt\"", "\"q.txt\""});
  }
  for (const Case& c : cases) EXPECT_EQ(fileNameTyped(c.typed), c.want) << c.typed;
  std::filesystem::current_path(previous);
}

// TABs and carriage returns around a name typed at a prompt (as a spreadsheet cell copied gives them) are
// taken off as blanks are; quotes inside them are then taken off as above. Where a file has the name as
// typed, that file is the one read for the name given back (for a file to read; an output's name is only
// the name without them).
TEST(ConsoleHelpers, AFileNameTypedBetweenTabsIsTheNameWithout) {
  ScratchDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  writeFile("a.txt", "a\n");
  struct Case { std::string typed, want, read; };
  std::vector<Case> cases = {
      {"\ta.txt\t", "a.txt", "a.txt"},
      {"\t a.txt \t ", "a.txt", "a.txt"},
      {"\t\ta.txt\r", "a.txt", "a.txt"},
      {"\tnone.txt\t", "none.txt", "none.txt"},  // not there either way: said without its TABs
      {"\t\"a.txt\"\t", "a.txt", "a.txt"},
      {"\"\ta.txt\t\"", "a.txt", "a.txt"},
      {"a\tb.txt", "a\tb.txt", "a\tb.txt"},  // a TAB inside the name is part of it
      {"\t\t", "", ""},
  };
  if (!kWindowsBuild) {
    // A Linux name may hold TABs and blanks at its ends: one that is there is the file meant, also between
    // quotes, which then keep what they hold.
    for (const char* name : {"\tt.txt", "t.txt", "u.txt ", "u.txt"}) writeFile(name, "t\n");
    cases.push_back({"\tt.txt", "t.txt", "\tt.txt"});
    cases.push_back({"u.txt ", "u.txt", "u.txt "});
    cases.push_back({"\"u.txt \"", "u.txt", "u.txt "});
    cases.push_back({"u.txt\t", "u.txt", "u.txt"});
  }
  for (const Case& c : cases) {
    INITUNITS(1000);  // a new run: nothing found yet
    EXPECT_EQ(fileNameTyped(c.typed), c.want) << c.typed;
    EXPECT_EQ(inputOsPath(c.want), c.read) << c.typed;
  }
  // An output's name is the name without them, whatever file is there.
  if (!kWindowsBuild) {
    INITUNITS(1000);
    EXPECT_EQ(fileNameTyped("\tt.txt", false), "t.txt");
    EXPECT_EQ(inputOsPath("t.txt"), "t.txt");
  }
  std::filesystem::current_path(previous);
}

TEST(ConsoleHelpers, AskYes) {
  struct Case { const char* answer; bool want; };
  const Case cases[] = {{"Y\n", true}, {"y\n", true}, {"yes\n", true}, {"n\n", false}, {"N\n", false}, {"\n", false}};
  for (const Case& c : cases) {
    Transcript t(c.answer);
    EXPECT_EQ(ASKYES("Go on "), c.want) << c.answer;
    EXPECT_EQ(t.text(), "Go on ? ");
  }
  Transcript t;
  EXPECT_EQ(runEndStatus([] { ASKYES("Go on"); }), kExitError);
}

TEST(ConsoleHelpers, PromptWritesExactlyNCharacters) {
  Transcript t;
  PROMPT("abcdef", 3);
  PROMPT("abc", 0);
  PROMPT("ab", 4);
  PROMPTL(std::string("xy  \0\0", 6));
  EXPECT_EQ(t.text(), "abcab  xy");
}

TEST(ConsoleHelpers, LenslAndCterminate) {
  std::string s = "abc  ";
  EXPECT_EQ(LENSL(s), 3);
  EXPECT_EQ(s, std::string("abc\0 ", 5));
  std::string full = "abc";
  EXPECT_EQ(LENSL(full), 3);
  EXPECT_EQ(full, "abc");
  std::string blanks = "   ";
  EXPECT_EQ(LENSL(blanks), 0);
  EXPECT_EQ(blanks, "   ");
  std::string nuls("ab\0\0", 4);
  EXPECT_EQ(LENSL(std::string_view(nuls)), 2);
  EXPECT_EQ(LENSL(std::string_view()), 0);

  std::string words = "ab cd";
  EXPECT_EQ(CTERMINATE(words), 2);
  EXPECT_EQ(words, std::string("ab\0cd", 5));
  std::string solid = "abcd";
  EXPECT_EQ(CTERMINATE(solid), 4);
  EXPECT_EQ(solid, "abcd");
}
