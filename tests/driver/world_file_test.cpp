// World-file mode on small MapInfo raster tables: the .wld compared byte for byte, the transcript, and
// every refused table (nothing written, an error naming the table).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/world_file.h"
#include "driver_support.h"

namespace {

const std::string kFixtures = std::string(KESTRUM_TEST_DATA) + "/driver/world_file/";

// Copies fixture to dir as name and runs the mode on it.
Captured runWorldFile(const TempFolder& dir, const std::string& fixture, const std::string& name) {
  std::filesystem::copy_file(kFixtures + fixture, dir.file(name));
  INITUNITS(1000);
  return capture([&] { worldFileMode(dir.file(name)); });
}

TEST(WorldFile, WritesTheWorldFileBesideTheTable) {
  // "offset" holds the georeference of "small" in control points away from pixel (0,0).
  for (const char* stem : {"small", "aerial", "offset"}) {
    SCOPED_TRACE(stem);
    TempFolder dir("wld");
    const std::string tab = dir.file(std::string(stem) + ".tab");
    const std::string wld = dir.file(std::string(stem) + ".wld");
    Captured c = runWorldFile(dir, std::string(stem) + ".tab", std::string(stem) + ".tab");
    EXPECT_TRUE(c.ended);
    EXPECT_EQ(c.status, kExitNormal);
    EXPECT_EQ(c.out, "\nTrying to open file " + tab + "...OK.\nOpened File Unit:1001\n" +
                         "...Closed File Unit:1001\n" +
                         "\nTrying to open file " + wld + "...OK.  File Unit:1001\n" +
                         "...Closed File Unit:1001\n" +
                         "\nCreated .wld file from .tab file\n\nPress Enter to Close\n");
    EXPECT_EQ(dir.read(std::string(stem) + ".wld"), readTextFile(kFixtures + stem + ".wld"));
  }
}

TEST(WorldFile, RefusedTablesWriteNothingAndNameTheTable) {
  const std::string problems =
      "Problems creating .wld file - check that .tab file is for a MI georeferenced image.";
  struct Refusal {
    const char* fixture;
    std::string message;
    bool closedFirst;   // the control points were read: the table is closed before the check
    std::string cause;  // the line after the table's name, where the message has one
  };
  for (const Refusal& r :
       {Refusal{"vector.tab", "Could not create .wld file from .tab file", false,
                "   The .tab file holds no Type \"RASTER\" line, so it is not a raster table.\n"},
        Refusal{"two_points.tab", problems, false, ""}, Refusal{"zero_pixel.tab", problems, true, ""},
        Refusal{"bad_number.tab", problems, false, ""}, Refusal{"overflow.tab", problems, true, ""},
        Refusal{"one_column.tab", problems, true, ""}}) {
    SCOPED_TRACE(r.fixture);
    TempFolder dir("wldbad");
    const std::string tab = dir.file("x.tab");
    Captured c = runWorldFile(dir, r.fixture, "x.tab");
    EXPECT_EQ(c.status, kExitError);
    EXPECT_EQ(c.out, "\nTrying to open file " + tab + "...OK.\nOpened File Unit:1001\n" +
                         (r.closedFirst ? "...Closed File Unit:1001\n" : "") + "\n" + r.message +
                         "\n   .tab file: " + tab + "\n" + r.cause + "\nPress Enter to Close\n");
    EXPECT_FALSE(dir.exists("x.wld"));
  }
}

// The table answered at the prompt is the table of the run: the world file is named after it, never
// after the name of a table that is not there.
TEST(WorldFile, TableTypedAtThePromptNamesTheWorldFile) {
  TempFolder dir("wldprompt");
  std::filesystem::copy_file(kFixtures + "small.tab", dir.file("other.tab"));
  INITUNITS(1000);
  Captured c = capture([&] { worldFileMode(dir.file("missing.tab")); }, dir.file("other.tab") + "\n");
  EXPECT_EQ(c.status, kExitNormal) << c.out;
  EXPECT_EQ(dir.read("other.wld"), readTextFile(kFixtures + "small.wld"));
  EXPECT_FALSE(dir.exists("missing.wld"));
}

// The world file takes the table's name as it is, a blank before its extension and all.
TEST(WorldFile, BlankBeforeTheExtensionStaysInTheWorldFileName) {
  TempFolder dir("wldblank");
  Captured c = runWorldFile(dir, "small.tab", "B .tab");
  EXPECT_EQ(c.status, kExitNormal) << c.out;
  EXPECT_EQ(dir.read("B .wld"), readTextFile(kFixtures + "small.wld"));
  EXPECT_FALSE(dir.exists("B.wld"));
}

TEST(WorldFile, NumbersKeepEveryDigitAndOneDecimalAtLeast) {
  EXPECT_EQ(worldFileNumber(0.5), " 0.5");
  EXPECT_EQ(worldFileNumber(-1.0), " -1.0");
  EXPECT_EQ(worldFileNumber(6251000.0), " 6251000.0");
  EXPECT_EQ(worldFileNumber(0.1), " 0.1");
  EXPECT_EQ(worldFileNumber(100.0 / 3.0), " 33.333333333333336");
}

}  // namespace
