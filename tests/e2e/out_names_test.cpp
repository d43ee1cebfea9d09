// -out names that hold a dot of their own (outdots.xmdf of tests/data/e2e/make_out_names_fixtures.py, and
// small_d.dat): only the output's own extension leaves the name, for .xmdf results as for .dat results, so
// "-out run.v1" and "-out run.v2" name two outputs and neither run replaces the other's.
#include <algorithm>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {"outdots.2dm", "outdots.xmdf", "small.2dm", "small_d.dat"};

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
  const std::vector<std::string> maximum = gdalValues("run.v1.mif", "X (Real)");
  const std::vector<std::string> atTime = gdalValues("run.v2.mif", "X (Real)");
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
  EXPECT_NE(info.find("Feature Count: 12"), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(
    Kestrum, DottedOutNames,
    ::testing::Values(
        // One output: the name as given, its own extension added unless it ends so.
        DottedName{"xmdf_shp", "-b -shp -typeh -max -out run.v1 outdots.xmdf", shpSet("run.v1_P"), "run.v1_P.shp"},
        DottedName{"xmdf_asc", "-b -asc -typeh -max -out run.v1 outdots.xmdf", {"run.v1.asc"}, ""},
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
        // .dat results, one time and every time.
        DottedName{"dat_one_time", "-b -mif -t0.5 -out run.v4 small_d.dat", mifPair("run.v4"), ""},
        DottedName{"dat_all_times", "-b -mif -tAll -out run.v4 small_d.dat",
                   join({mifPair("run.v4Max"), mifPair("run.v4_t0.5000"), mifPair("run.v4_t1.0000")}), ""}),
    [](const ::testing::TestParamInfo<DottedName>& info) { return std::string(info.param.name); });

}  // namespace
