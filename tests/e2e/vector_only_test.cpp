// End-to-end cases of an .xmdf file that holds vector datasets only (vonly.xmdf: the two velocity datasets
// of river.xmdf and no scalar one). Each product of those datasets must be the same bytes as when the file
// also holds scalar datasets; options that need a scalar dataset end naming what is missing.
#include <algorithm>
#include <map>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace fs = std::filesystem;

namespace {

struct SameAsBeside {
  std::string name;
  std::string args;  // "%" stands for the model's stem
  std::vector<std::string> outputs;  // what the run on vonly.xmdf makes, named after "vonly"
};

void PrintTo(const SameAsBeside& c, std::ostream* os) { *os << c.name; }

std::vector<SameAsBeside> sameAsBesideCases() {
  return {
      {"points_mif_by_number", "-b -mif -v2 -t1.5 %.xmdf", {"vonly_vvec_t1.5000.mid", "vonly_vvec_t1.5000.mif"}},
      // A dataset of one step converts that step whatever the time asked for.
      {"points_mif_one_step", "-b -mif -v1 -t1.5 %.xmdf", {"vonly_vvec_Max.mid", "vonly_vvec_Max.mif"}},
      {"points_shp_by_type", "-b -shp -typeV -t0.5 %.xmdf", shpSet("vonly_vvec_t0.5000_P")},
      {"arrows_shp", "-b -shp -vector -typeV -t1.5 %.xmdf", shpSet("vonly_vvec_t1.5000_R")},
      {"arrows_mif_verbose", "-b -mif -vector -verbose -typeV -max %.xmdf",
       {"vonly_vvec_Max.mid", "vonly_vvec_Max.mif"}},
      {"grid_arrows_shp", "-b -shp -vector -grid5 -typeV -t1 %.xmdf", shpSet("vonly_vvec_g005_t1.0000_R")},
      {"asc_max", "-b -asc -typeV -max %.xmdf", {"vonly_vvec_g005_Max.asc", "vonly_vvec_g005_Max.prj"}},
      {"asc_direction_out", "-b -asc -vdir -typeV -t1 -out %_dir.asc %.xmdf", {"vonly_dir.asc", "vonly_dir.prj"}},
      {"x_component_shp", "-b -shp -vx -v1 -max %.xmdf", shpSet("vonly_vvec_Max_Vx_P")},
      {"every_dataset_every_time", "-b -shp -typeAll -tAll %.xmdf",
       join({shpSet("vonly_vvec_Max_P"), shpSet("vonly_vvec_t0.0000_P"), shpSet("vonly_vvec_t0.5000_P"),
             shpSet("vonly_vvec_t1.0000_P"), shpSet("vonly_vvec_t1.5000_P")})},
      {"folder_by_path", "-b -mif -pathTemporal/Vector -t1 %.xmdf", {"vonly_vvec_t1.0000.mid", "vonly_vvec_t1.0000.mif"}},
      {"calibration_points_mif", "-b -cp cplp_river_points.mif -typeV -t1 %.xmdf",
       {"cplp_river_points_vonly_vvec_t1.0000.mid", "cplp_river_points_vonly_vvec_t1.0000.mif"}},
      {"long_profiles_shp", "-b -lp cplp_river_lines.shp -typeV -max %.xmdf",
       join({shpSet("cplp_river_lines_vonly_vvec_Max_L"), shpSet("cplp_river_lines_vonly_vvec_Max_P"),
             {"cplp_river_lines_vonly_vvec_Max_Outfall_North.csv", "cplp_river_lines_vonly_vvec_Max_Reach.csv",
              "cplp_river_lines_vonly_vvec_Max_Reach_2.csv"}})},
      {"folder_maximums_asc", "-b -asc -Folder\"Maximums\" -tAll %.xmdf",
       {"vonly_vvec_g005_Max.asc", "vonly_vvec_g005_Max.prj"}},
  };
}

class XmdfVectorOnly : public ScratchFolder, public ::testing::WithParamInterface<SameAsBeside> {
 protected:
  XmdfVectorOnly()
      : ScratchFolder("xmdf_vector_only",
                      {"river.xmdf", "river.2dm", "vonly.xmdf", "vonly.2dm", "Projection.prj", "cplp_river_points.mif",
                       "cplp_river_points.mid", "cplp_river_lines.shp", "cplp_river_lines.shx", "cplp_river_lines.dbf",
                       "cplp_river_lines.prj"}) {}
};

// Every "%" (in arguments) or "vonly" (in names and contents: column names, profile headers) made `stem`:
// the two stems are of one length, so a field name or a record keeps its size.
std::string withStem(std::string text, const std::string& from, const std::string& stem) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + stem.size()))
    text.replace(at, from.size(), stem);
  return text;
}

TEST_P(XmdfVectorOnly, SameBytesAsBesideScalarDatasets) {
  const SameAsBeside& c = GetParam();
  std::string beside, alone;
  const std::vector<std::string> fromBoth = newFiles(withStem(c.args, "%", "river"), 0, beside);
  const std::vector<std::string> fromOnly = newFiles(withStem(c.args, "%", "vonly"), 0, alone);
  std::vector<std::string> want = c.outputs;
  std::sort(want.begin(), want.end());
  ASSERT_EQ(fromOnly, want) << alone;
  for (const std::string& name : fromOnly) {
    const std::string twin = withStem(name, "vonly", "river");
    ASSERT_TRUE(std::find(fromBoth.begin(), fromBoth.end(), twin) != fromBoth.end()) << twin << "\n" << beside;
    EXPECT_EQ(withStem(comparableBytes(name), "vonly", "river"), comparableBytes(twin)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Xmdf, XmdfVectorOnly, ::testing::ValuesIn(sameAsBesideCases()),
                         [](const ::testing::TestParamInfo<SameAsBeside>& info) { return info.param.name; });

class XmdfVectorOnlyRead : public ScratchFolder {
 protected:
  XmdfVectorOnlyRead() : ScratchFolder("xmdf_vector_only_read", {"vonly.xmdf", "vonly.2dm", "Projection.prj"}) {}
};

TEST_F(XmdfVectorOnlyRead, GdalReadsTheArrows) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  std::string console;
  std::vector<std::string> want = shpSet("vonly_vvec_t1.5000_R");
  std::sort(want.begin(), want.end());
  ASSERT_EQ(newFiles("-b -shp -vector -typeV -t1.5 vonly.xmdf", 0, console), want) << console;
  EXPECT_NE(console.find("   Number of nodes:    12\n   Number of cells:    8\n   Time Units:         Hours\n"),
            std::string::npos)
      << console;
  const std::vector<std::string> magnitudes = gdalValues("vonly_vvec_t1.5000_R.shp", "Value (Real)");
  ASSERT_EQ(magnitudes.size(), 10u);
  EXPECT_EQ(magnitudes[0], "0.53400");
}

}  // namespace
