// -out on one output of .xmdf results changes the file's name and nothing else: each product of
// outsame.xmdf and outhires.xmdf (tests/data/e2e/make_out_names_fixtures.py), written once without -out
// and once with it,
// gives the same files byte for byte under the names -out gives. The dataset's name and folder still
// reach the writers: a water level keeps its cut-off depth and its columns, a depth its column name.
#include <algorithm>
#include <map>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {
    "outsame.2dm",          "outsame.xmdf",          "outhires.2dm",         "outhires.xmdf",
    "Header.mif",           "Projection.prj",        "cplp_river_points.mif", "cplp_river_points.mid",
    "cplp_river_lines.mif", "cplp_river_lines.mid"};

struct SameProduct {
  const char* name;
  const char* args;  // the run without -out, its input last
  const char* out;   // the -out name
  // The start of the names of the run without -out that the -out name takes the place of; "" where -out is
  // not used by the product (it is ignored with a warning), so that the names stay as they are.
  const char* replaced;
  std::vector<std::string> console;  // lines both runs print
  const char* layer;                 // a layer of the -out run that GDAL reads, or ""
  std::vector<std::string> gdal;     // pieces of its ogrinfo -al -so
};

void PrintTo(const SameProduct& c, std::ostream* os) { *os << c.args << ", -out " << c.out; }

class OutChangesOnlyTheName : public ScratchFolder, public ::testing::WithParamInterface<SameProduct> {
 protected:
  OutChangesOnlyTheName() : ScratchFolder("e2e_out_only_names", kModels) {}

  // Runs the program and returns every file it wrote (its name and bytes, .dbf dates masked); the files
  // are removed, so that the next run writes afresh.
  std::map<std::string, std::string> writtenBy(const std::string& args, std::string& console) {
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(work_)) before.insert(e.path().filename().string());
    EXPECT_EQ(runHere(args, &console), 0) << args << "\n" << console;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(work_)) {
      const std::string name = e.path().filename().string();
      if (before.count(name)) continue;
      std::string bytes = readFile(e.path());
      if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
      files[name] = bytes;
    }
    return files;
  }
};

TEST_P(OutChangesOnlyTheName, SameBytesUnderTheOutName) {
  const SameProduct& c = GetParam();
  std::string plainConsole, outConsole;
  const std::string args = c.args;
  const std::size_t input = args.rfind(' ');
  const std::map<std::string, std::string> plain = writtenBy(args, plainConsole);
  ASSERT_FALSE(plain.empty()) << plainConsole;
  for (const auto& [name, bytes] : plain) fs::remove(work_ / name);
  const std::map<std::string, std::string> withOut =
      writtenBy(args.substr(0, input) + " -out " + c.out + args.substr(input), outConsole);

  std::map<std::string, std::string> expected;
  const std::string replaced = c.replaced;
  for (const auto& [name, bytes] : plain) {
    const bool renamed = !replaced.empty() && name.compare(0, replaced.size(), replaced) == 0;
    expected[renamed ? c.out + name.substr(replaced.size()) : name] = bytes;
  }
  std::vector<std::string> expectedNames, writtenNames;
  for (const auto& kv : expected) expectedNames.push_back(kv.first);
  for (const auto& kv : withOut) writtenNames.push_back(kv.first);
  ASSERT_EQ(writtenNames, expectedNames) << outConsole;
  for (const auto& [name, bytes] : expected) EXPECT_TRUE(withOut.at(name) == bytes) << name << " differs";
  for (const std::string& line : c.console) {
    EXPECT_NE(plainConsole.find(line), std::string::npos) << line << "\n" << plainConsole;
    EXPECT_NE(outConsole.find(line), std::string::npos) << line << "\n" << outConsole;
  }

  if (!*c.layer) return;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  std::string info;
  ASSERT_EQ(run(std::string("ogrinfo -ro -al -so ") + c.layer, &info), 0) << info;
  for (const std::string& piece : c.gdal) EXPECT_NE(info.find(piece), std::string::npos) << piece << "\n" << info;
}

const char* kCutOff = "Water level output detected - Setting cutoff depth of: 1.";

INSTANTIATE_TEST_SUITE_P(
    Kestrum, OutChangesOnlyTheName,
    ::testing::Values(
        // Points of a water level with a cut-off depth: the depth columns, and only the nodes 1 m deep or
        // more (10 of 12 at the maximum).
        SameProduct{"points_level_mif", "-b -mif -typeh -max -cd1.0 outsame.xmdf", "lev", "outsame_h_Max", {kCutOff},
                    "lev.mif", {"Feature Count: 10", "WaterLevel: Real", "GroundLevel: Real", "Depth: Real"}},
        SameProduct{"points_level_shp", "-b -shp -typeh -max -cd1.0 outsame.xmdf", "lev", "outsame_h_Max", {kCutOff},
                    "lev_P.shp", {"Feature Count: 10", "WaterLevel: Real", "GroundLeve: Real", "Depth: Real"}},
        // A depth at one time: its column is named Depth, and the dry cell at 1.5 leaves its node out.
        SameProduct{"points_depth", "-b -mif -typed -t1.5 outsame.xmdf", "dep", "outsame_d_t1.5000", {}, "dep.mif",
                    {"Feature Count: 11", "Depth: Real"}},
        SameProduct{"region", "-b -shp -region -typeh -t2 outhires.xmdf", "reg", "outhires_h_t2.0000", {},
                    "reg_R.shp", {"Feature Count: 3", "WaterLevel: Real", "Depth: Real"}},
        SameProduct{"vector", "-b -mif -vector -typeV -t1.5 outsame.xmdf", "arrows", "outsame_vvec_t1.5000", {},
                    "arrows.mif", {}},
        SameProduct{"asc", "-b -asc -typeh -max -cd1.0 outsame.xmdf", "grid", "outsame_h_g005_Max", {}, "", {}},
        SameProduct{"grid", "-b -mif -grid5 -typed -max outsame.xmdf", "cells", "outsame_d_g005_Max", {},
                    "cells.mif", {}},
        // Products that take no -out name: it is ignored, and the run is the run without it.
        SameProduct{"txt", "-b -txt -typed -max outsame.xmdf", "table", "", {}, "", {}},
        SameProduct{"cp", "-b -cp cplp_river_points.mif -typeh -t1.5 outsame.xmdf", "points", "", {}, "", {}},
        SameProduct{"lp", "-b -lp cplp_river_lines.mif -typeh -t1.5 outsame.xmdf", "lines", "", {}, "", {}}),
    [](const ::testing::TestParamInfo<SameProduct>& info) { return std::string(info.param.name); });

}  // namespace
