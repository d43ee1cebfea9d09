// -out names that hold a dot of their own (outdots.xmdf and outlevels_d.dat of
// tests/data/e2e/make_out_names_fixtures.py, small_d.dat and small_h.dat): only the output's own extension
// leaves the name, for .xmdf results as for .dat results and for one output as for several, so "-out run.v1"
// and "-out run.v2" name two outputs and neither run replaces the other's; a leaf that begins with its only
// dot is a name; and every output of a run, the .prj beside a grid and the level outputs of .dat results
// included, goes where -out says.
#include <algorithm>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {"outdots.2dm",  "outdots.xmdf",  "small.2dm",     "small_d.dat",
                                          "small_h.dat",  "outlevels.2dm", "outlevels_d.dat", "Projection.prj"};

std::vector<std::string> mifPair(const std::string& stem) { return {stem + ".mif", stem + ".mid"}; }

class OutNamesWithDots : public ScratchFolder {
 protected:
  OutNamesWithDots() : ScratchFolder("e2e_out_dots", kModels) {}
};

// The maximum, then the time 1.5 of one .xmdf file: two outputs, each holding its own values.
TEST_F(OutNamesWithDots, TwoXmdfRunsKeepBothOutputs) {
  runOk("-b -mif -typeh -max -out run.v1 outdots.xmdf");
  ASSERT_TRUE(fs::exists(work_ / "run.v1.mif"));
  const std::string maxMif = readFile(work_ / "run.v1.mif"), maxMid = readFile(work_ / "run.v1.mid");
  runOk("-b -mif -typeh -t1.5 -out run.v2 outdots.xmdf");
  EXPECT_EQ(readFile(work_ / "run.v1.mif"), maxMif);
  EXPECT_EQ(readFile(work_ / "run.v1.mid"), maxMid);
  ASSERT_TRUE(fs::exists(work_ / "run.v2.mif"));
  EXPECT_FALSE(fs::exists(work_ / "run.mif"));
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  // A water level under an -out name keeps its columns (WaterLevel, GroundLevel, Depth).
  const std::vector<std::string> maximum = gdalValues("run.v1.mif", "WaterLevel (Real)");
  const std::vector<std::string> atTime = gdalValues("run.v2.mif", "WaterLevel (Real)");
  ASSERT_EQ(maximum.size(), 12u);
  ASSERT_EQ(atTime.size(), 12u);
  EXPECT_EQ(maximum.front(), "20.5");
  EXPECT_EQ(maximum.back(), "26");
  EXPECT_EQ(atTime.front(), "10.25");
  EXPECT_EQ(atTime.back(), "13");
}

struct DottedName {
  const char* name;
  const char* args;
  std::vector<std::string> files;  // every file the run writes
  const char* layer;               // one of them that GDAL must read, or "" for none
  const char* features = "12";     // its feature count
};

void PrintTo(const DottedName& c, std::ostream* os) { *os << c.args; }

class DottedOutNames : public ScratchFolder, public ::testing::WithParamInterface<DottedName> {
 protected:
  DottedOutNames() : ScratchFolder("e2e_out_dotted", kModels) {}
};

TEST_P(DottedOutNames, OnlyTheOutputsOwnExtensionLeavesTheName) {
  const DottedName& c = GetParam();
  std::set<fs::path> before;
  for (const auto& e : fs::directory_iterator(work_)) before.insert(e.path().filename());
  runOk(c.args);
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(work_))
    if (!before.count(e.path().filename())) written.push_back(e.path().filename().string());
  std::vector<std::string> expected = c.files;
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  if (!*c.layer) return;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  std::string info;
  EXPECT_EQ(run(std::string("ogrinfo -ro -al -so '") + c.layer + "'", &info), 0) << info;
  EXPECT_NE(info.find(std::string("Feature Count: ") + c.features), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(
    Kestrum, DottedOutNames,
    ::testing::Values(
        // One output: the name as given, its own extension added unless it ends so.
        DottedName{"xmdf_shp", "-b -shp -typeh -max -out run.v1 outdots.xmdf", shpSet("run.v1_P"), "run.v1_P.shp"},
        DottedName{"xmdf_asc", "-b -asc -typeh -max -out run.v1 outdots.xmdf", {"run.v1.asc", "run.v1.prj"}, ""},
        DottedName{"xmdf_own_extension", "-b -mif -typeh -max -out x.mif outdots.xmdf", mifPair("x"), "x.mif"},
        DottedName{"xmdf_other_extension", "-b -mif -typeh -max -out x.shp outdots.xmdf", mifPair("x.shp"),
                   "x.shp.mif"},
        // Several outputs: the -out name in place of the .xmdf name, its own extension dropped.
        DottedName{"xmdf_all_times", "-b -mif -typeh -tAll -out run.v3 outdots.xmdf",
                   join({mifPair("run.v3_h_Max"), mifPair("run.v3_h_t0.0000"), mifPair("run.v3_h_t1.5000"),
                         mifPair("run.v3_h_t3.0000")}),
                   "run.v3_h_t1.5000.mif"},
        DottedName{"xmdf_all_times_own_extension", "-b -mif -typeh -tAll -out run.v3.mif outdots.xmdf",
                   join({mifPair("run.v3_h_Max"), mifPair("run.v3_h_t0.0000"), mifPair("run.v3_h_t1.5000"),
                         mifPair("run.v3_h_t3.0000")}),
                   ""},
        DottedName{"xmdf_leaf_dot", "-b -mif -typeh -max -out .mif outdots.xmdf", mifPair(".mif"), ".mif.mif"},
        // .dat results, one time and every time.
        DottedName{"dat_one_time", "-b -mif -t0.5 -out run.v4 small_d.dat", mifPair("run.v4"), ""},
        // An extension that begins as the output's own is part of the name.
        // (small_h.dat at 1.0: a water level whose node 4 is dry, its only cell dry.)
        DottedName{"dat_mif_extension_alike", "-b -mif -t1.0 -out x.mif2 small_h.dat", mifPair("x.mif2"),
                   "x.mif2.mif", "11"},
        DottedName{"dat_shp_extension_alike", "-b -shp -t1.0 -out x.shpx small_h.dat", shpSet("x.shpx_P"),
                   "x.shpx_P.shp", "11"},
        DottedName{"dat_asc_extension_alike", "-b -asc -t1.0 -out g.ascii small_h.dat",
                   {"g.ascii.asc", "g.ascii.prj"}, ""},
        DottedName{"dat_leaf_dot", "-b -mif -t1.0 -out .mif small_h.dat", mifPair(".mif"), ".mif.mif", "11"},
        DottedName{"dat_all_times", "-b -mif -tAll -out run.v4 small_d.dat",
                   join({mifPair("run.v4Max"), mifPair("run.v4_t0.5000"), mifPair("run.v4_t1.0000")}), ""}),
    [](const ::testing::TestParamInfo<DottedName>& info) { return std::string(info.param.name); });

// A leaf that begins with its only dot is read alike after a folder: "sub/.mif" names sub/.mif.mif, never
// sub/.mif and sub/.mid; the .prj of a grid takes the grid's name.
TEST_F(OutNamesWithDots, ALeafThatBeginsWithADotAfterAFolder) {
  fs::create_directory(work_ / "sub");
  struct Run {
    const char* args;
    std::vector<std::string> files;  // in sub/
  };
  const Run runs[] = {
      {"-b -mif -t1.0 -out sub/.mif small_h.dat", {".mif.mif", ".mif.mid"}},
      {"-b -mif -typeh -max -out sub/.mif outdots.xmdf", {".mif.mif", ".mif.mid"}},
      {"-b -asc -t1.0 -out sub/.asc small_h.dat", {".asc.asc", ".asc.prj"}},
      {"-b -asc -typeh -max -out sub/.asc outdots.xmdf", {".asc.asc", ".asc.prj"}},
      {"-b -mif -tAll -out sub/.mif small_h.dat",
       {".mifMax.mif", ".mifMax.mid", ".mif_t0.5000.mif", ".mif_t0.5000.mid", ".mif_t1.0000.mif",
        ".mif_t1.0000.mid"}},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.args);
    fs::remove_all(work_ / "sub");
    fs::create_directory(work_ / "sub");
    runOk(r.args);
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(work_ / "sub")) written.push_back(e.path().filename().string());
    std::vector<std::string> expected = r.files;
    std::sort(written.begin(), written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
  }
  if (!haveTool("gdalinfo")) GTEST_SKIP() << "GDAL tools not installed";
  // outdots.xmdf's maximum water level (20.5 .. 26 at the nodes, sampled at the centres of 5 m cells),
  // with the projection of its .prj.
  runOk("-b -asc -typeh -max -out sub/.asc outdots.xmdf");
  std::string info;
  ASSERT_EQ(run("gdalinfo -stats sub/.asc.asc", &info), 0) << info;
  EXPECT_NE(info.find("GDA94"), std::string::npos) << info;
  EXPECT_NE(info.find("STATISTICS_MAXIMUM=25.375"), std::string::npos) << info;
}

// The level outputs of .dat results (time first exceeded, duration above) follow the -out name with
// -tAll as the others do: two runs to two folders keep every one of their outputs.
TEST_F(OutNamesWithDots, LevelOutputsFollowTheOutName) {
  const std::vector<std::string> parts = {"_t0.5000", "time_exceed_0.30", "durn_above_1.50"};
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(work_)) before.insert(e.path().filename().string());
  for (const char* folder : {"a", "b"}) {
    fs::create_directory(work_ / folder);
    runOk(std::string("-b -mif -tAll -out ") + folder + "/res outlevels_d.dat");
    std::vector<std::string> written, expected;
    for (const auto& e : fs::directory_iterator(work_ / folder)) written.push_back(e.path().filename().string());
    for (const std::string& p : parts) expected = join({expected, mifPair("res" + p)});
    std::sort(written.begin(), written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected) << folder;
  }
  std::set<std::string> after;
  for (const auto& e : fs::directory_iterator(work_)) after.insert(e.path().filename().string());
  after.erase("a");
  after.erase("b");
  EXPECT_EQ(after, before);  // nothing beside the input
  for (const std::string& p : parts)
    EXPECT_EQ(readFile(work_ / "a" / ("res" + p + ".mid")), readFile(work_ / "b" / ("res" + p + ".mid"))) << p;
  // Without -out they keep the input's name less its data type, beside it.
  runOk("-b -mif -tAll outlevels_d.dat");
  for (const char* name : {"outlevelstime_exceed_0.30.mif", "outlevelsdurn_above_1.50.mif", "outlevels_d_t0.5000.mif"})
    EXPECT_TRUE(fs::exists(work_ / name)) << name;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  const std::vector<std::string> exceed = gdalValues("a/restime_exceed_0.30.mif", "Depth (Real)");
  ASSERT_EQ(exceed.size(), 12u);
  EXPECT_EQ(exceed.front(), "0.125");
  EXPECT_EQ(exceed.back(), "1.5");
}

// A .dat run without a time converts every step: under one -out name each step's output would replace
// the one before, so the names take the time part, as with -tAll, and hold what the run without -out writes.
TEST_F(OutNamesWithDots, EveryStepOfADatRunWithoutATimeKeepsItsOutput) {
  std::string console;
  ASSERT_EQ(runHere("-b -mif -out res small_d.dat", &console), 0) << console;
  EXPECT_NE(console.find("WARNING - Output filename specified for more than one output, adding output time to "
                         "filename."),
            std::string::npos)
      << console;
  EXPECT_FALSE(fs::exists(work_ / "res.mif"));
  runOk("-b -mif small_d.dat");
  for (const char* part : {"_t0.5000", "_t1.0000", "Max"}) {
    ASSERT_TRUE(fs::exists(work_ / ("res" + std::string(part) + ".mid"))) << part;
    EXPECT_EQ(readFile(work_ / ("res" + std::string(part) + ".mid")),
              readFile(work_ / ("small_d" + std::string(part) + ".mid")))
        << part;
  }
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  EXPECT_EQ(gdalValues("res_t0.5000.mif", "Depth (Real)"), gdalValues("small_d_t0.5000.mif", "Depth (Real)"));
  EXPECT_NE(gdalValues("res_t0.5000.mif", "Depth (Real)"), gdalValues("resMax.mif", "Depth (Real)"));
}

}  // namespace
