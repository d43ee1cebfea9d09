// Output names of .dat datasets: every special time code, -out with and without -tAll, the vector and
// grid-size parts, the extensions, and the decimals kept with -dttol.
#include <string>

#include <gtest/gtest.h>

#include "driver/options.h"
#include "inputs/dat_names.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

enum Kind { kMif, kShp, kAsc, kCp, kTxt, kLp, kNone };

Options optionsFor(Kind kind) {
  Options o;
  o.timeDecimals = 4;
  o.mif = kind == kMif;
  o.shp = kind == kShp;
  o.asc = kind == kAsc;
  o.cp = kind == kCp;
  o.txt = kind == kTxt;
  o.lp = kind == kLp;
  return o;
}

std::string nameOf(float time, const Options& o, const std::string& inFile, bool isVector = false,
                   bool oneOutput = true) {
  Dataset d;
  d.time = time;
  d.isVector = isVector;
  d.outputName = "kept";
  datOutputFileName(d, o, inFile, oneOutput);
  return d.outputName;
}

}  // namespace

TEST(DatNames, TimeCodes) {
  struct Case {
    float time;
    std::string name;
  };
  const Case cases[] = {
      {20.0f, "D:\\run\\M01_h_t20.0000.mif"},
      {99999.0f, "D:\\run\\M01_hMax.mif"},
      {-99999.0f, "D:\\run\\M01_hMin.mif"},
      {900001.0f, "D:\\run\\M01_h_time_hMax.mif"},
      {900002.0f, "D:\\run\\M01_h_time_VMax.mif"},
      {111111.0f, "D:\\run\\M01_h_MaxValue.mif"},
      {222222.0f, "D:\\run\\M01_h_MaxSource.mif"},
      {100000.3f, "D:\\run\\M01time_exceed_0.30.mif"},
      {200001.5f, "D:\\run\\M01durn_above_1.50.mif"},
      {99999.0078125f, "D:\\run\\M01_h_t99999.0078.mif"},  // the next float above 99999 is a time
      {99999.1f, "D:\\run\\M01_h_t99999.1016.mif"},        // -tmax is not the maximum
  };
  Options o = optionsFor(kMif);
  for (const Case& c : cases) EXPECT_EQ(nameOf(c.time, o, "D:\\run\\M01_h.dat"), c.name) << c.time;
}

TEST(DatNames, PartsAndExtensions) {
  struct Case {
    Kind kind;
    bool vx, sgs;
    std::string name;
  };
  const Case cases[] = {
      {kAsc, true, false, "x_V_t20.0000_Vx_g005.asc"},
      {kAsc, true, true, "x_V_t20.0000_Vx.asc"},
      {kShp, true, false, "x_V_t20.0000_Vx.shp"},
      {kShp, false, false, "x_V_t20.0000.shp"},
      {kCp, false, false, "x_V"},  // the calibration and profile writers take the bare input name
      {kTxt, false, false, "x_V"},
  };
  for (const Case& c : cases) {
    Options o = optionsFor(c.kind);
    o.vx = c.vx;
    o.sgs = c.sgs;
    o.gridSizeText = "_g005";
    EXPECT_EQ(nameOf(20.0f, o, "x_V.dat", true), c.name);
  }
  Options o = optionsFor(kMif);
  o.vdir = true;
  EXPECT_EQ(nameOf(1.0f, o, "x_V.dat", true), "x_V_t1.0000_Vdir.mif");
}

// A name says _Vx, _Vy or _Vdir only where the output holds that part of a vector dataset: not for a
// scalar dataset, nor for arrows, which need both components.
TEST(DatNames, ComponentPartOnlyWhereTheOutputHoldsIt) {
  struct Case {
    const char* what;
    Kind kind;
    bool isVector, arrows, grid;
    std::string name;
  };
  const Case cases[] = {
      {"vector points", kMif, true, false, false, "x_V_t1.0000_Vy.mif"},
      {"vector gridded points", kMif, true, false, true, "x_V_t1.0000_Vy_g005.mif"},
      {"scalar points", kMif, false, false, false, "x_V_t1.0000.mif"},
      {"scalar grid", kAsc, false, false, false, "x_V_t1.0000_g005.asc"},
      {"arrows", kMif, true, true, false, "x_V_t1.0000.mif"},
      {"gridded arrows", kShp, true, true, true, "x_V_t1.0000_g005.shp"},
      {"grid with -vector", kAsc, true, true, false, "x_V_t1.0000_Vy_g005.asc"},
  };
  for (const Case& c : cases) {
    Options o = optionsFor(c.kind);
    o.vy = true;
    o.vector = c.arrows;
    o.grid = c.grid;
    o.gridSizeText = "_g005";
    EXPECT_EQ(nameOf(1.0f, o, "x_V.dat", c.isVector), c.name) << c.what;
  }
}

TEST(DatNames, OutName) {
  struct Case {
    Kind kind;
    std::string out, name;
  };
  const Case cases[] = {
      {kShp, "result", "result.shp"},       {kShp, "result.SHP", "result.SHP"},
      {kShp, "result.txt", "result.txt.shp"},
      // Only the output's own extension is one: a longer one that begins alike is part of the name.
      {kShp, "result.shpx", "result.shpx.shp"}, {kMif, "x.mif2", "x.mif2.mif"},
      {kAsc, "g.ascii", "g.ascii.asc"},
      // A leaf that begins with its only dot is a name, with or without a folder.
      {kMif, ".mif", ".mif.mif"},            {kMif, "sub/.mif", "sub/.mif.mif"},
      {kLp, "prof", "prof.csv"},            {kTxt, "table.txt", "table.txt"},
  };
  for (const Case& c : cases) {
    Options o = optionsFor(c.kind);
    o.out = true;
    o.outName = c.out;
    EXPECT_EQ(nameOf(20.0f, o, "x_h.dat"), c.name);
  }
  // -out with -tAll: the time goes into the name, with a warning
  Console console;
  Options o = optionsFor(kMif);
  o.out = true;
  o.allTimes = true;
  o.outName = "D:\\a\\b.mif";
  o.timeDecimals = 2;
  EXPECT_EQ(nameOf(2.5f, o, "x_h.dat"), "D:\\a\\b_t2.50.mif");
  EXPECT_EQ(console.text(), "\nWARNING - Output filename specified with -tAll, adding output time to filename.\n");
  // The level outputs follow the -out name too, whole: never the input's name beside the input.
  EXPECT_EQ(nameOf(100000.3f, o, "D:\\run\\M01_h.dat"), "D:\\a\\btime_exceed_0.30.mif");
  EXPECT_EQ(nameOf(200001.5f, o, "D:\\run\\M01_h.dat"), "D:\\a\\bdurn_above_1.50.mif");
  o.outName = "out/my_run";
  EXPECT_EQ(nameOf(100000.3f, o, "M01_h.dat"), "out/my_runtime_exceed_0.30.mif");
  EXPECT_EQ(nameOf(99999.0f, o, "M01_h.dat"), "out/my_runMax.mif");
  o.outName = "sub/.mif";
  EXPECT_EQ(nameOf(2.5f, o, "x_h.dat"), "sub/.mif_t2.50.mif");
}

// Every step of a file converted without -tAll (no time asked for): one -out name would take each step's
// output in turn and keep only the last, so the time goes into the name as with -tAll.
TEST(DatNames, OutNameOfEveryStep) {
  Console console;
  Options o = optionsFor(kShp);
  o.out = true;
  o.outName = "res.shp";
  o.timeDecimals = 4;
  EXPECT_EQ(nameOf(2.5f, o, "x_h.dat", false, false), "res_t2.5000.shp");
  EXPECT_EQ(nameOf(99999.0f, o, "x_h.dat", false, false), "resMax.shp");
  const std::string warning =
      "\nWARNING - Output filename specified for more than one output, adding output time to filename.\n";
  EXPECT_EQ(console.text(), warning + warning);
  // A file of one step writes one output: the -out name as given, without a word.
  EXPECT_EQ(nameOf(2.5f, o, "x_h.dat", false, true), "res.shp");
  EXPECT_EQ(console.text(), warning + warning);
}

TEST(DatNames, DttolKeepsDecimalsThatSeparateTimes) {
  Options o = optionsFor(kMif);
  o.timeDecimals = 0;  // the decimals are not derived when -dttol is given
  o.dttolGiven = true;
  o.dttol = 1.0f;
  EXPECT_NE(nameOf(0.5f, o, "x_h.dat"), nameOf(1.0f, o, "x_h.dat"));
  EXPECT_EQ(nameOf(0.5f, o, "x_h.dat"), "x_h_t0.5000.mif");
  EXPECT_EQ(nameOf(0.5f, o, "x_times.dat"), "x_times_t0.50.mif");
}

TEST(DatNames, NoOutputKindIsAnInternalError) {
  Console console;
  Options o = optionsFor(kNone);
  EXPECT_EQ(endStatus([&] { nameOf(1.0f, o, "x_h.dat"); }), kExitError);
  EXPECT_NE(console.text().find("ERROR - Should not be here [adding extension type], contact "), std::string::npos);
}
