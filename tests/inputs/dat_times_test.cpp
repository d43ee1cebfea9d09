// Moving through .dat time steps: the time search with its tolerance (and -sec), the listing, the
// next-step reads, reads into a ScalarStep and the extraction of maxima.
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/unit_file.h"
#include "inputs/dat_binary.h"
#include "inputs/dat_times.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

// A Dataset sized for the 15-node, 4-cell fixture mesh, with the header of the file read.
struct DatFile {
  UnitFile file;
  Dataset d;
  int card = 0;
  explicit DatFile(const std::string& name) {
    EXPECT_TRUE(file.open(fixture(name), OpenHow::Read));
    datAllocateArrays(d, 4, 15);
    std::string description;
    datReadBinaryHeader(file, d.nValues, d.nCells, card, d.isVector, name, description);
  }
};

// The bytes of a fixture, to be cut or damaged.
std::string fixtureBytes(const std::string& name) {
  std::ifstream in(fixture(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A Dataset of the fixture mesh's counts whose header is not read.
Dataset meshSizedDataset() {
  Dataset d;
  datAllocateArrays(d, 4, 15);
  d.nValues = 15;
  d.nCells = 4;
  return d;
}

}  // namespace

// The step nearest the time asked for among those within the tolerance (times 0, 1.5 and 20.00005), the
// first of equally near ones; the console names the time of the step taken, in the unit asked.
TEST(DatTimes, FindTimeTakesTheNearestStepWithinTheTolerance) {
  struct Case {
    float target, tolerance;
    bool seconds;
    float found;
    const char* reported;
  };
  const Case cases[] = {
      {20.0f, 0.0001f, false, 20.00005f, "    20.000"},  // the last step, within the tolerance
      {1.5f, 0.0001f, false, 1.5f, "     1.500"},
      {1.5f, 0.0f, false, 1.5f, "     1.500"},          // a step at the time asked lies within 0
      {5400.0f, 0.01f, true, 1.5f, "  5400.000"},       // -sec: targets in seconds
      {1.4f, 2.0f, false, 1.5f, "     1.500"},          // 0 is within 2 as well, but 1.5 is nearer
      {0.75f, 2.0f, false, 0.0f, "     0.000"},         // 0 and 1.5 equally near: the first
      {15.0f, 10.0f, false, 20.00005f, "    20.000"},   // the nearest is the last step
      {4000.0f, 3600.0f, true, 1.5f, "  5400.000"},     // -sec: 0 s and 5400 s within 3600 s, 5400 nearer
      {1.0f, 0.5f, false, 1.5f, "     1.500"},          // a step exactly the tolerance away lies within it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + " within " + std::to_string(c.tolerance));
    Console console;
    DatFile f("depth_d.dat");
    datFindTime(f.file, f.d, c.target, c.tolerance, "depth_d.dat", c.seconds);
    EXPECT_EQ(f.d.time, c.found);
    EXPECT_NE(console.text().find(std::string("...Found time ") + c.reported + " in dat file.\n"),
              std::string::npos)
        << console.text();
  }
  Console console;
  DatFile f("depth_d.dat");
  datFindTime(f.file, f.d, 20.0f, 0.0001f, "depth_d.dat");
  EXPECT_EQ(f.d.values[1].x, 2.0f);
  EXPECT_EQ(f.d.active, (std::vector<std::int8_t>{1, 1, 1, 1, 1}));
  // the steps passed over are not read: only the step taken is
  EXPECT_EQ(console.text().find("Reading data for time 0.000"), std::string::npos) << console.text();
  EXPECT_NE(console.text().find("Reading data for time 20.000"), std::string::npos) << console.text();
}

// -max, -min and -t99999 are codes, not times: -sec leaves them as they are. A file without the step
// says which step it lacks, in no unit.
TEST(DatTimes, TimeCodesAreFoundInAnyUnit) {
  for (const float code : {99999.0f, -99999.0f}) {
    for (const bool seconds : {false, true}) {
      Console console;
      DatFile f("velocity_V.dat");
      datFindTime(f.file, f.d, code, 0.0001f, "velocity_V.dat", seconds);
      EXPECT_EQ(f.d.time, code) << seconds;
    }
  }
  for (const auto& [code, what] : std::vector<std::pair<float, std::string>>{{99999.0f, "the maximum (time 99999)"},
                                                                              {-99999.0f, "the minimum (time -99999)"}}) {
    Console console;
    DatFile f("depth_d.dat");
    EXPECT_EQ(endStatus([&] { datFindTime(f.file, f.d, code, 0.0001f, "depth_d.dat", true); }), kExitError);
    EXPECT_NE(console.text().find("\n   No time step of depth_d.dat holds " + what + ".\n"), std::string::npos)
        << console.text();
  }
}

TEST(DatTimes, FindTimeMissingStopsTheRun) {
  Console console;
  DatFile f("depth_d.dat");
  EXPECT_EQ(endStatus([&] { datFindTime(f.file, f.d, 5.0f, 0.0001f, "depth_d.dat"); }), kExitError);
  EXPECT_NE(console.text().find("\nERROR - Could not find specified timestep in .dat file.\n"), std::string::npos);
}

TEST(DatTimes, ListTimes) {
  struct Case {
    std::string file;
    bool seconds;
    int capacity;
    std::vector<float> times;
    bool endOfFile;
    int endLines, warnings;
  };
  const Case cases[] = {
      {"depth_d.dat", false, 100000, {0.0f, 1.5f, 20.00005f}, true, 1, 0},
      {"depth_d.dat", true, 100000, {0.0f, 5400.0f, 20.00005f * 3600.0f}, true, 1, 0},
      {"velocity_V.dat", false, 100000, {0.0f, 1.0f, 99999.0f, -99999.0f}, true, 1, 0},
      {"empty_h.dat", false, 100000, {}, false, 0, 0},
      {"depth_d.dat", false, 2, {0.0f, 1.5f}, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.seconds ? " -sec" : ""));
    Console console;
    DatFile f(c.file);
    TimeList tl;
    tl.capacity = c.capacity;
    datListTimes(f.file, f.d, tl, f.card, c.seconds, c.file);
    ASSERT_EQ(tl.count, static_cast<int>(c.times.size()));
    for (int i = 1; i <= tl.count; ++i) EXPECT_EQ(tl.times[i], c.times[i - 1]);
    EXPECT_EQ(f.d.endOfFile, c.endOfFile);
    std::string out = console.text();
    EXPECT_NE(out.find(" Finding Times and reading data for " + c.file + " (please wait) ...\n"), std::string::npos);
    int ends = 0;
    for (std::size_t p = 0; (p = out.find("End of .dat file.", p)) != std::string::npos; ++p) ++ends;
    EXPECT_EQ(ends, c.endLines);
    EXPECT_EQ(out.find("WARNING - Cannot store anymore output times.  Limit of           2 times.") !=
                  std::string::npos,
              c.warnings == 1);
  }
}

TEST(DatTimes, ListTimesWithSecondsKeepsTheDatasetTimeInHours) {
  Console console;
  DatFile f("depth_d.dat");
  TimeList tl;
  tl.capacity = 2;
  datListTimes(f.file, f.d, tl, f.card, true, "d");
  EXPECT_EQ(tl.times[2], 5400.0f);
  EXPECT_EQ(f.d.time, 1.5f);
}

TEST(DatTimes, NextTimestepStopsAtTheEndAndThenDoesNothing) {
  Console console;
  DatFile f("level_h.dat");
  datReadNextTimestep(f.file, f.d);
  EXPECT_FALSE(f.d.endOfFile);
  datReadNextTimestep(f.file, f.d);
  EXPECT_TRUE(f.d.endOfFile);
  EXPECT_EQ(f.d.time, 1.0f);
  // a file whose steps carry no activity values leaves every cell active
  EXPECT_EQ(f.d.active, (std::vector<std::int8_t>{1, 1, 1, 1, 1}));
  std::string before = console.text();
  datReadNextTimestep(f.file, f.d);
  EXPECT_EQ(console.text(), before);
  EXPECT_EQ(f.d.time, 1.0f);
}

TEST(DatTimes, StepsIntoAScalarStep) {
  Console console;
  DatFile f("velocity_V.dat");
  ScalarStep step;
  step.values.assign(16, 0.0f);
  step.active.assign(5, 1);
  datReadTimestepTo(f.file, f.d, step);
  EXPECT_EQ(step.time, 0.0f);
  EXPECT_EQ(step.values[3], 2.0f);  // the x component
  EXPECT_EQ(step.active, (std::vector<std::int8_t>{1, 0, 0, 1, 1}));
  datFindTimeTo(f.file, f.d, step, -99999.0f, 0.0001f);
  EXPECT_EQ(step.values[1], -1.0f);
  EXPECT_EQ(step.time, 0.0f);  // the found time is not stored
  EXPECT_EQ(f.d.time, 0.0f);   // nor is the Dataset touched
  // times 0, 1, 99999, -99999: 0.4 lies within 1 of both 0 and 1, and 0 is the nearer
  datFindTimeTo(f.file, f.d, step, 0.4f, 1.0f);
  EXPECT_EQ(step.values[3], 2.0f);
  EXPECT_NE(console.text().find("...Found time      0.000 in dat file.\n"), std::string::npos) << console.text();
}

TEST(DatTimes, ExtractMaximums) {
  {
    Console console;
    DatFile f("depth_d.dat");
    for (int i = 1; i <= 15; ++i) f.d.values[i].x = -99999.0f;
    for (int k = 1; k <= 4; ++k) f.d.active[k] = 0;
    datExtractMaximums(f.file, false, f.d);
    EXPECT_EQ(f.d.values[1].x, 2.0f);  // the last step holds the largest values
    EXPECT_EQ(f.d.values[15].x, 9.0f);
    EXPECT_EQ(f.d.active, (std::vector<std::int8_t>{1, 1, 1, 1, 1}));
    EXPECT_NE(console.text().find("\nEnd of .dat file.\n\nFinished processing file.\n"), std::string::npos);
  }
  {
    Console console;
    DatFile f("velocity_V.dat");
    for (int k = 1; k <= 4; ++k) f.d.active[k] = 0;
    datExtractMaximums(f.file, true, f.d);
    // the stored maximum step replaces what was merged before it
    EXPECT_EQ(f.d.values[1].x, 5.0f);
    EXPECT_EQ(f.d.values[1].y, -2.5f);
    EXPECT_EQ(f.d.active, (std::vector<std::int8_t>{1, 1, 1, 1, 1}));
    EXPECT_NE(console.text().find("File has maximums stored (time = 99,999) using these values and ignoring all "
                                  "other timesteps."),
              std::string::npos);
  }
}

// Files cut on a card boundary: in the header, or just after a step card. Neither may pass for a result
// with fewer steps, whether the times are listed or searched.
TEST(DatTimes, FilesCutAtACardStopTheRun) {
  const std::string whole = fixtureBytes("depth_d.dat");
  struct Case {
    std::size_t keep;  // bytes of depth_d.dat kept
    std::string message;
  };
  const Case cases[] = {
      {0, "ERROR - .dat file ends inside its header, before any time step or end card: "},
      {28, "ERROR - .dat file ends inside its header, before any time step or end card: "},  // after card 120
      {96, "ERROR - .dat file ends inside a time step: "},   // the first step card and nothing more
      {169, "ERROR - .dat file ends inside a time step: "},  // one whole step and the next step card
  };
  auto dir = scratchDir();
  for (const Case& c : cases) {
    for (bool search : {false, true}) {
      SCOPED_TRACE(std::to_string(c.keep) + (search ? " search" : " list"));
      const std::string path = writeFile(dir / "cut_d.dat", whole.substr(0, c.keep));
      Console console;
      UnitFile file;
      ASSERT_TRUE(file.open(path, OpenHow::Read));
      Dataset d = meshSizedDataset();
      const int status = endStatus([&] {
        if (search) {
          datFindTime(file, d, 5.0f, 0.0001f, path);
        } else {
          int card = 0;
          std::string description;
          datReadBinaryHeader(file, d.nValues, d.nCells, card, d.isVector, path, description);
          TimeList tl;
          datListTimes(file, d, tl, card, false, path);
        }
      });
      EXPECT_EQ(status, kExitError);
      EXPECT_NE(console.text().find(c.message + path), std::string::npos) << console.text();
      EXPECT_EQ(console.text().find("Could not find specified timestep"), std::string::npos);
    }
  }
}

// The search passes over the steps before the one it takes by their times alone; what a read would
// refuse in them (a card that is not a step or the end, a time that is not a number) is still refused.
TEST(DatTimes, SearchPassingOverADamagedStepStopsTheRun) {
  const std::string whole = fixtureBytes("depth_d.dat");
  struct Case {
    std::size_t offset;  // where 4 bytes of depth_d.dat are replaced
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {165, std::string("\xe7\x03\0\0", 4),  // card 999 after the first step
       "ERROR - .dat file holds card 999 where a time step or the end card should follow the time step at time "
       "0.000: "},
      {170, std::string("\0\0\xc0\x7f", 4),  // the second step's time a NaN
       "ERROR - .dat file holds a time step whose time is not a number: "},
  };
  auto dir = scratchDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string bytes = whole;
    bytes.replace(c.offset, 4, c.bytes);
    const std::string path = writeFile(dir / "damaged_d.dat", bytes);
    Console console;
    UnitFile file;
    ASSERT_TRUE(file.open(path, OpenHow::Read));
    Dataset d = meshSizedDataset();
    EXPECT_EQ(endStatus([&] { datFindTime(file, d, 20.0f, 0.0001f, path); }), kExitError);
    EXPECT_NE(console.text().find(c.message + path), std::string::npos) << console.text();
  }
}
