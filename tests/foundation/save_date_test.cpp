// The save-date check of a MapInfo interchange file against its table.
#include "foundation/save_date.h"

#include <gtest/gtest.h>

#include "console_capture.h"
#include "support/test_platform.h"

namespace {

// ASSERT_TRUE in a void helper returns only from this helper on failure, so the failure is
// recorded but the caller goes on with a file whose time was not set.
void setTime(const std::string& name, long seconds) {
  ASSERT_TRUE(testSetFileTime(name, seconds));
}

// Members are built in declaration order, so dir exists before both paths are taken from it, and
// the two files share one folder and the base name x.
struct Pair {
  ScratchDir dir;
  std::string mif = dir.file("x.mif");
  std::string tab = dir.file("x.tab");
  // Without a table only the .mif is written and tabTime goes unused; the missing-table test is
  // set up this way.
  Pair(long mifTime, long tabTime, bool withTable = true) {
    writeFile(mif, "Version 300\n");
    setTime(mif, mifTime);
    if (withTable) {
      writeFile(tab, "!table\n");
      setTime(tab, tabTime);
    }
  }
};

}  // namespace

TEST(SaveDate, EqualTimesPass) {
  Pair p(1000000, 1000000);
  Transcript t;
  int a = 7, b = 0;
  // Equal times count as OK: the result is true and the unit numbers passed in are left as they
  // were (a stays 7).
  EXPECT_TRUE(CHECKSAVEDATE(p.mif, p.tab, a, b, true, 0));
  EXPECT_EQ(t.text(), "Checking save date is later than that of " + p.tab + "...OK\n\n");
  EXPECT_EQ(a, 7);
}

TEST(SaveDate, NewerTableWarnsAndGoesOn) {
  Pair p(1000000, 1000001);
  Transcript t;
  INITUNITS(1000);
  int log = 0;
  OPENFREE(log, "O ", p.dir.file("run.log"));
  t.clear();
  int a = 0, b = 0;
  // With the error flag false, a newer table is only a warning: the result is true, and the same
  // line goes to the console and to the log unit.
  EXPECT_TRUE(CHECKSAVEDATE(p.mif, p.tab, a, b, false, log));
  const std::string report =
      "WARNING 0004 - Save date of \"" + p.tab + "\" file is later than that of \"" + p.mif + "\"";
  EXPECT_EQ(t.text(), "Checking save date is later than that of " + p.tab + "...NOT OK\n\n" + report + "\n");
  CLOSER(log);
  EXPECT_EQ(readFile(p.dir.file("run.log")), testNativeText(report + "\n"));
}

TEST(SaveDate, NewerTableInErrorModeClosesTheLayerAndWaits) {
  Pair p(1000000, 1000001);
  // The "\n" given to the transcript is the one answer that the first check's Enter prompt takes,
  // so the second call below finds no input left.
  Transcript t("\n");
  INITUNITS(1000);
  int mif = 0, mid = 0;
  OPENFREE(mif, "I ", p.mif);
  t.clear();
  // In error mode the check returns false, closes the open unit (numbered 1001 after
  // INITUNITS(1000)) and zeroes both unit numbers before it asks for a re-export.
  EXPECT_FALSE(CHECKSAVEDATE(p.mif, p.tab, mif, mid, true, 0));
  EXPECT_EQ(mif, 0);
  EXPECT_EQ(mid, 0);
  EXPECT_EQ(t.text(), "Checking save date is later than that of " + p.tab + "...NOT OK\n\n...Closed File Unit:1001\n" +
                          "ERROR 0004 - Save date of \"" + p.tab + "\" file is later than that of \"" + p.mif +
                          "\"\nRe-export mif file and press Enter, or close window.");
  // Nobody left to re-export it: the check would repeat forever, so the run ends, saying why.
  t.clear();
  // runEndStatus gives the status the run ended with, so the test survives a call that ends the
  // program.
  EXPECT_EQ(runEndStatus([&] { CHECKSAVEDATE(p.mif, p.tab, mif, mid, true, 0); }), kExitError);
  const std::string out = t.text();
  EXPECT_NE(out.find("\"\nRe-export mif file and press Enter, or close window.\n\nERROR - No answer: the console "
                     "input has ended. \"" + p.tab + "\" is newer than \"" + p.mif +
                     "\", which was not re-exported.\n"),
            std::string::npos)
      << out;
}

TEST(SaveDate, MissingTableIsReportedAndEndsTheRunOnlyInErrorMode) {
  Pair p(1000000, 0, false);
  const std::string access =
      "Could not access save date of \"" + p.mif + "\" to check with \"" + p.tab + "\"";
  {
    Transcript t;
    int a = 0, b = 0;
    EXPECT_TRUE(CHECKSAVEDATE(p.mif, p.tab, a, b, false, 0));
    EXPECT_EQ(t.text(), "Checking save date is later than that of " + p.tab + "...NOT OK\n\nWARNING 0004 - " +
                            access + "\n");
  }
  {
    Transcript t;
    int a = 0, b = 0;
    // A missing table ends the run only here, and the error text is followed by a NOTE.
    EXPECT_EQ(runEndStatus([&] { CHECKSAVEDATE(p.mif, p.tab, a, b, true, 0); }), kExitError);
    EXPECT_NE(t.text().find("ERROR 0004 - " + access + "\n\nNOTE - "), std::string::npos);
  }
}
