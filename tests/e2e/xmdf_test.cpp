// End-to-end cases of the .xmdf conversions (the harness is in e2e_harness.*): the usage text's .xmdf
// examples, selection by number, path and folder, the -txt products, a file without wet/dry flags, and
// the refusals; and a result whose values are a plane, which must reach grids and points exactly.
#include <cmath>
#include <locale>
#include <fstream>
#include <sstream>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace fs = std::filesystem;

namespace {

const char* kDone = "Finished processing xmdf file.";

std::vector<std::string> ascSet(const std::vector<std::string>& stems) {
  std::vector<std::string> files;
  for (const std::string& s : stems) {
    files.push_back(s + ".asc");
    files.push_back(s + ".prj");
  }
  return files;
}

std::vector<std::string> mifSet(const std::vector<std::string>& stems) {
  std::vector<std::string> files;
  for (const std::string& s : stems) {
    files.push_back(s + ".mif");
    files.push_back(s + ".mid");
  }
  return files;
}

std::vector<Case> xmdfCases() {
  return {
      // ---- the usage text's examples ----
      {"xmdf_asc_typeh_max", "-b -asc -typeh -max river.xmdf", ascSet({"river_h_g005_Max"}),
       {{"river_h_g005_Max.asc", {"Size is 6, 4", "STATISTICS_MINIMUM=13.375", "STATISTICS_MAXIMUM=29.625"}}},
       0, {"Processing scalar type data for Water Level", kDone}},
      {"xmdf_mif_vector_typeV_t1", "-b -mif -vector -typeV -t1 river.xmdf",
       {"river_vvec_t1.0000.mif", "river_vvec_t1.0000.mid"},
       {{"river_vvec_t1.0000.mif", {"Feature Count: 12", "Value: Real", "Value (Real) = 0.515"}}},
       0, {"Processing vector type data for Velocity", "Found closest time: 1.", kDone}},
      {"xmdf_asc_folder_maximums_tall", "-b -asc -Folder\"Maximums\" -tAll river.xmdf",
       ascSet({"river_d_g005_Max", "river_h_g005_Max", "river_vvec_g005_Max"}),
       {{"river_d_g005_Max.asc", {"Size is 6, 4"}}, {"river_vvec_g005_Max.asc", {"Size is 6, 4"}}}},
      {"xmdf_asc_typeH_tall", "-b -asc -TypeH -tAll river.xmdf",
       ascSet({"river_h_g005_Max", "river_h_g005_Min", "river_h_g005_t0.0000", "river_h_g005_t0.5000",
               "river_h_g005_t1.0000", "river_h_g005_t1.5000"}),
       {{"river_h_g005_Min.asc", {"STATISTICS_MINIMUM=11.875"}},
        {"river_h_g005_t1.5000.asc", {"STATISTICS_MINIMUM=13.375"}}}},
      // ---- selection by number, path and folder ----
      {"xmdf_select_scalar_id", "-b -mif -s4 -t0.5 river.xmdf", {"river_d_t0.5000.mif", "river_d_t0.5000.mid"},
       {{"river_d_t0.5000.mif", {"Feature Count: 12", "Depth: Real"}}},
       0, {"Using specifed scalar dataset: River/Temporal/Depth"}},
      {"xmdf_select_vector_id", "-b -shp -v2 -t1.5 river.xmdf", shpSet("river_vvec_t1.5000_P"),
       {{"river_vvec_t1.5000_P.shp", {"Geometry: Point", "Feature Count: 10"}}}},
      {"xmdf_select_path_all_times", "-b -mif -path\"Time of Peak\" river.xmdf",
       {"river_times_Time_of_Peak_h_Tim.mif", "river_times_Time_of_Peak_h_Tim.mid"},
       {{"river_times_Time_of_Peak_h_Tim.mif", {"Feature Count: 12"}}},
       0, {"Warning - No time input specified, outputting all times.", "Found: \"River/Times/Time of Peak h\"."}},
      // Each Times dataset writes a file of its own.
      {"xmdf_folder_times", "-b -mif -Folder\"Times\" river.xmdf",
       {"river_times_Duration_Above_0.1m_Tim.mif", "river_times_Duration_Above_0.1m_Tim.mid",
        "river_times_Time_of_First_Depth_0.1m_Tim.mif", "river_times_Time_of_First_Depth_0.1m_Tim.mid",
        "river_times_Time_of_Peak_h_Tim.mif", "river_times_Time_of_Peak_h_Tim.mid"},
       {{"river_times_Duration_Above_0.1m_Tim.mif", {"Feature Count: 12", "DurationAbove01m: Real"}}}},
      {"xmdf_no_active_all_times", "-b -mif -typed -tAll noactive.xmdf",
       {"noactive_d_Max.mif", "noactive_d_Max.mid", "noactive_d_t0.0000.mif", "noactive_d_t0.0000.mid",
        "noactive_d_t0.5000.mif", "noactive_d_t0.5000.mid", "noactive_d_t1.0000.mif", "noactive_d_t1.0000.mid",
        "noactive_d_t1.5000.mif", "noactive_d_t1.5000.mid"},
       {{"noactive_d_t0.0000.mif", {"Feature Count: 11"}}, {"noactive_d_t1.5000.mif", {"Feature Count: 12"}}}},
      {"xmdf_out_name", "-b -asc -typeh -max -out flood.asc river.xmdf", ascSet({"flood"}),
       {{"flood.asc", {"Size is 6, 4", "STATISTICS_MAXIMUM=29.625"}}}},
      // With several outputs the -out name stands in for the .xmdf name: no output overwrites another.
      {"xmdf_out_name_all_times", "-b -asc -typeh -tAll -out flood.asc river.xmdf",
       ascSet({"flood_h_g005_Max", "flood_h_g005_Min", "flood_h_g005_t0.0000", "flood_h_g005_t0.5000",
               "flood_h_g005_t1.0000", "flood_h_g005_t1.5000"}),
       {{"flood_h_g005_t0.5000.asc", {"Size is 6, 4"}}},
       0, {"WARNING - Output filename specified for more than one output, adding dataset and time to filename."}},
      // ---- text tables and the maximum depth and time-wet layer ----
      {"xmdf_txt_max", "-b -txt -typed -max river.xmdf", join({{"river_d.txt"}, shpSet("river_d.txt_R")}),
       {{"river_d.txt_R.shp", {"Feature Count: 8", "Max_Depth (Real) = 1.33000", "Time_Wet (Real) = 1.46000"}}}},
      {"xmdf_txt_default_depth", "-b -txt -t0.5 river.xmdf", join({{"river_d.txt"}, shpSet("river_d.txt_R")}),
       {{"river_d.txt_R.shp", {"Feature Count: 8"}}},
       0, {"WARNING - For .xmdf conversion to .txt output type not specified, using depths."}},
      // A dataset named by number keeps its selection: the table is named after the input alone.
      {"xmdf_txt_scalar_id", "-b -txt -s4 -t0.5 river.xmdf", join({{"river.txt"}, shpSet("river.txt_R")}),
       {{"river.txt_R.shp", {"Feature Count: 8"}}}},
      // Without a "Duration Above" dataset the layer is left out; the table is still written.
      {"xmdf_txt_without_duration", "-b -txt -typed -max noactive.xmdf", {"noactive_d.txt"}, {}, 0,
       {"Warning - No duration dataset found for file: noactive.xmdf",
        "WARNING - The maximum depth and time wet layer (-txt) is left out", kDone}},
      // ---- refusals ----
      {"xmdf_scalar_id_too_large", "-b -mif -s9 -t0.5 river.xmdf", {}, {}, 1,
       {"ERROR - Specifed scalar dataset does not exist.", "   Maximum scalar ID = 8"}},
      {"xmdf_vector_id_too_large", "-b -mif -v3 -t0.5 river.xmdf", {}, {}, 1,
       {"ERROR - Specifed vector dataset does not exist.", "   Maximum vector ID = 2"}},
      {"xmdf_not_xmdf", "-b -asc -typeh -max notxmdf.xmdf", {}, {}, 1,
       {"ERROR - Could not open XMDF file \"notxmdf.xmdf\"."}},
      {"xmdf_mesh_mismatch", "-b -asc -typeh -max -2dm hires.2dm river.xmdf", {}, {}, 1,
       {"ERROR - Number of nodes in .xmdf file is different to .2dm file."}},
      {"xmdf_nothing_selected", "-b -asc -typeq -max river.xmdf", {}, {}, 1,
       {"ERROR - Specified q not found.", kDone,
        "ERROR - No data processed - check that dataset and timestep exist in file."}},
      {"xmdf_time_beyond_tolerance", "-b -mif -typed -t0.7 river.xmdf", {}, {}, 1,
       {"ERROR - Closest time \"0.5\" is not within time search tolerance"}},
      // ---- names and values from inside the file ----
      // Two datasets whose output names would be one: each written apart, the second told where it went
      // (Beta's depths are Alpha's plus 5; names alike but for case count as one).
      {"xmdf_names_apart_asc_max", "-b -asc -typeAll -max collide.xmdf",
       ascSet({"collide_d_g005_Max", "collide_d_Beta_g005_Max", "collideMaximumsBed_Level_g005_Max",
               "collideMaximumsbed_level_2_g005_Max"}),
       {{"collide_d_g005_Max.asc", {"STATISTICS_MAXIMUM=2.4375"}},
        {"collide_d_Beta_g005_Max.asc", {"STATISTICS_MAXIMUM=7.4375"}},
        {"collideMaximumsBed_Level_g005_Max.asc", {"STATISTICS_MAXIMUM=1"}},
        {"collideMaximumsbed_level_2_g005_Max.asc", {"STATISTICS_MAXIMUM=2"}}},
       0,
       {"WARNING - Datasets \"Alpha/Maximums/Depth\" and \"Beta/Maximums/Depth\" would both write "
        "collide_d_g005_Max.asc.\n   \"Beta/Maximums/Depth\" is written to collide_d_Beta_g005_Max.asc instead.",
        "\"Model/Maximums/bed level\" is written to collideMaximumsbed_level_2_g005_Max.asc instead."}},
      // Model/Other/Depth beside Model/Temporal/Depth; Sub/Maximums beside Sub/Minimums ("_Sub" both).
      {"xmdf_names_apart_mif_all_times", "-b -mif -typeAll -tAll collide.xmdf",
       mifSet({"collide_d_Max", "collide_d_Beta_Max", "collideMaximumsBed_Level_Max", "collideMaximumsbed_level_2_Max",
               "collide_d_t0.0000", "collide_d_t0.5000", "collide_d_t1.0000", "collide_d_t1.5000", "collide_d_Sub",
               "collide_d_Sub_Minimums_Sub", "collide_d_Temporal_t0.0000", "collide_d_Temporal_t0.5000",
               "collide_d_Temporal_t1.0000", "collide_d_Temporal_t1.5000"}),
       {{"collide_d_t1.5000.mif", {"Feature Count: 10", "Depth (Real) = 21.25"}},
        {"collide_d_Temporal_t1.5000.mif", {"Feature Count: 10", "Depth (Real) = 1.25"}},
        {"collide_d_Sub.mif", {"Depth (Real) = 31.25"}},
        {"collide_d_Sub_Minimums_Sub.mif", {"Depth (Real) = 40.5"}}},
       0,
       {"\"Model/Temporal/Depth\" is written to collide_d_Temporal_t0.0000.mif (and its other times alike) instead.",
        "\"Model/Sub/Minimums/Depth\" is written to collide_d_Sub_Minimums_Sub.mif instead."}},
      // Times alike at 4 decimals are named with as many as tell them apart.
      {"xmdf_close_times", "-b -mif -typed -tAll closetimes.xmdf",
       mifSet({"closetimes_d_t1.00001", "closetimes_d_t1.00002", "closetimes_d_t2.00000"}),
       {{"closetimes_d_t1.00002.mif", {"Feature Count: 12", "Depth (Real) = 0.75"}}}},
      // A dataset name in UTF-8 reads its own dataset (Depth\u00e9 holds Depth's values plus 10).
      {"xmdf_non_ascii_name", "-b -mif -s2 -t0.5 -out nonascii_2.mif nonascii.xmdf", mifSet({"nonascii_2"}),
       {{"nonascii_2.mif", {"Feature Count: 12", "Depth (Real) = 10.75"}}},
       0, {"Using specifed scalar dataset: River/Temporal/Depth\xC3\xA9"}},
      // The time of peak: the Times folder's "Time of Peak h", or a plain refusal where there is none.
      {"xmdf_tmax_typeh", "-b -mif -tmax -typeh river.xmdf", mifSet({"river_times_Time_of_Peak_h_Tim"}),
       {{"river_times_Time_of_Peak_h_Tim.mif", {"Feature Count: 12", "TimeofPeakh (Real) = 0.75"}}},
       0, {"Processing scalar type data for Time of Peak h"}},
      {"xmdf_tmax_without_peak", "-b -mif -tmax -typeV river.xmdf", {}, {}, 1,
       {"ERROR - No \"Time of Peak V\" dataset in the Times folder of river.xmdf: nothing to convert at the time of "
        "peak (-tmax)."}},
      // ---- the option that decides the selection, and the dataset a name names ----
      // select.xmdf: Maximums/Depth, then Maximums/Depth Difference (100 + 0.5 n), Temporal/Depth, and Times
      // datasets (Time of First Depth > 0.1m: 50 + 0.25 n). -typeAll or -type decides before -s: the -s
      // passed over neither lifts the time filter nor is checked against the file.
      {"xmdf_ignored_id_all_at_time", "-b -mif -typeAll -s1 -t1.5 select.xmdf", mifSet({"select_d_t1.5000"}),
       {{"select_d_t1.5000.mif", {"Feature Count: 10", "Depth (Real) = 1.25"}}},
       0, {"   Exporting all dataset and ignoring -s or -v flag.", kDone}},
      {"xmdf_ignored_id_all_max", "-b -mif -typeAll -s1 -max select.xmdf",
       mifSet({"select_d_Max", "selectMaximumsDepth_Difference_Max"}),
       {{"select_d_Max.mif", {"Feature Count: 12", "Depth (Real) = 1.25"}},
        {"selectMaximumsDepth_Difference_Max.mif", {"Feature Count: 12", "DepthDifference (Real) = 100.5"}}},
       0, {kDone}},
      {"xmdf_type_ignores_id", "-b -mif -typed -s9 -max select.xmdf", mifSet({"select_d_Max"}),
       {{"select_d_Max.mif", {"Feature Count: 12", "Depth (Real) = 1.25"}}},
       0, {"Processing scalar type data for Depth", kDone}},
      // The layer's maximum depth is Maximums/Depth, not Depth Difference listed after it: the same bytes as
      // river.xmdf's, whose depths these are.
      {"xmdf_txt_max_of_the_name", "-b -txt -typed -max select.xmdf",
       join({{"select_d.txt"}, shpSet("select_d.txt_R")}),
       {{"select_d.txt_R.shp", {"Feature Count: 8", "Max_Depth (Real) = 1.33000", "Time_Wet (Real) = 1.46000"}}},
       0, {"   Found: \"River/Maximums/Depth Difference\".", "Getting data from group: River/Maximums/Depth\n"}},
      // -pathDepth converts Temporal/Depth at 1.5, the last dataset named Depth, though a Times dataset that
      // holds the word is listed after it; a text that names none takes the last match.
      {"xmdf_path_names_dataset", "-b -shp -pathDepth -t1.5 select.xmdf", shpSet("select_d_t1.5000_P"),
       {{"select_d_t1.5000_P.shp", {"Feature Count: 10", "Depth (Real) = 1.25000"}}},
       0, {"   Found: \"River/Times/Time of First Depth > 0.1m\".", "Found closest time: 1.5", kDone}},
      {"xmdf_path_names_none", "-b -mif -pathepth select.xmdf", mifSet({"select_times_Time_of_First_Depth_0.1m_Tim"}),
       {{"select_times_Time_of_First_Depth_0.1m_Tim.mif", {"Feature Count: 12", "TimeofFirstDepth01m (Real) = 50.25"}}},
       0, {"Warning - No time input specified, outputting all times."}},
      // ---- refusals of what no output may hold ----
      {"xmdf_time_held_twice", "-b -mif -typeh -tAll closetimes.xmdf", {}, {}, 1,
       {"ERROR - Output time 0.5 appears more than once in dataset \"River/Temporal/Water Level\" of closetimes.xmdf: "
        "its outputs would replace each other."}},
      {"xmdf_time_not_a_number", "-b -mif -typed -t0 nonfinite.xmdf", {}, {}, 1,
       {"ERROR - .xmdf dataset \"River/Temporal/Depth\" holds a time step whose time is not a finite number (time "
        "step 2: NaN): nonfinite.xmdf"}},
      {"xmdf_value_infinite", "-b -shp -typeh -t1 nonfinite.xmdf", {}, {}, 1,
       {"ERROR - .xmdf dataset \"River/Temporal/Water Level\" holds a value that is not a finite number (value 5: "
        "+Infinity) in time step 3 at time 1.000: nonfinite.xmdf"}},
      {"xmdf_link_cycle", "-b -asc -typed -max cycle.xmdf", {}, {}, 1,
       {"ERROR - Getting scalar data set information. The group \"River/Temporal/Up\" is a link back to \"River\", "
        "a group that holds it: a link cycle."}},
      // ---- a file of vector datasets only (vonly.xmdf: river.xmdf's velocities), whose products
      // vector_only_test.cpp compares with river.xmdf's ----
      // What needs a scalar dataset ends naming what the file lacks.
      {"xmdf_vector_only_scalar_type", "-b -mif -typed -max vonly.xmdf", {}, {}, 1,
       {"ERROR - Specified d not found.", "ERROR - No data processed"}},
      {"xmdf_vector_only_scalar_id", "-b -mif -s1 -t1 vonly.xmdf", {}, {}, 1,
       {"ERROR - Specifed scalar dataset does not exist.\n   Maximum scalar ID = 0"}},
      // The counts the mesh is held to are those of the vector dataset that gave them.
      {"xmdf_vector_only_mesh_mismatch", "-b -asc -typeV -max -2dm hires.2dm vonly.xmdf", {}, {}, 1,
       {"ERROR - Number of nodes in .xmdf file is different to .2dm file.",
        "   Dataset \"River/Maximums/Vector Velocity\" of vonly.xmdf: its Values array holds 12 values per time step; "
        "the mesh hires.2dm has 16 nodes."}},
      {"xmdf_vector_only_txt", "-b -txt -typeV -t1 vonly.xmdf", {}, {}, 1,
       {"Warning - No maximum depth dataset found for file: vonly.xmdf\nWarning - No duration dataset found for file: "
        "vonly.xmdf\nERROR - Required water level data could not be found in vonly.xmdf"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Xmdf, EndToEnd, ::testing::ValuesIn(xmdfCases()), CaseName());

// The water levels of river.xmdf are the plane 0.5 x + 0.25 y + c (c = -988.5 for the Maximums, -990 for
// the Minimums); every value on the way is exact in 32-bit floats, so grids and points hold it exactly.
double plane(double x, double y, double c) { return 0.5 * x + 0.25 * y + c; }

class XmdfPlane : public ScratchFolder {
 protected:
  XmdfPlane() : ScratchFolder("xmdf_plane", {"river.xmdf", "river.2dm", "Projection.prj"}) {}
};

TEST_F(XmdfPlane, GridHoldsThePlane) {
  ASSERT_EQ(runHere("-b -asc -typeh -max river.xmdf"), 0);
  std::istringstream in(readFile(work_ / "river_h_g005_Max.asc"));
  in.imbue(std::locale::classic());
  std::string key;
  int cols = 0, rows = 0;
  double x0 = 0, y0 = 0, size = 0, noData = 0;
  in >> key >> cols >> key >> rows >> key >> x0 >> key >> y0 >> key >> size >> key >> noData;
  ASSERT_EQ(cols, 6);
  ASSERT_EQ(rows, 4);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      double v = 0;
      ASSERT_TRUE(in >> v);
      const double x = x0 + (c + 0.5) * size, y = y0 + (rows - r - 0.5) * size;
      EXPECT_EQ(v, plane(x, y, -988.5)) << "row " << r << " column " << c;
    }
  }
}

TEST_F(XmdfPlane, PointsHoldThePlane) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  ASSERT_EQ(runHere("-b -shp -typeh -min river.xmdf"), 0);
  std::string text;
  ASSERT_EQ(run("ogrinfo -al -q '" + (work_ / "river_h_Min_P.shp").string() + "'", &text), 0);
  std::istringstream in(text);
  std::string line;
  double level = NAN;
  int points = 0;
  // Numbers as GDAL prints them, whatever the locale of the test.
  auto number = [](const std::string& s) {
    std::istringstream n(s);
    n.imbue(std::locale::classic());
    double v = NAN;
    n >> v;
    return v;
  };
  while (std::getline(in, line)) {
    const auto at = line.find("WaterLevel (Real) = ");
    if (at != std::string::npos) level = number(line.substr(at + 20));
    const auto point = line.find("POINT (");
    if (point != std::string::npos) {
      const std::string coords = line.substr(point + 7);
      const double x = number(coords), y = number(coords.substr(coords.find(' ') + 1));
      EXPECT_EQ(level, plane(x, y, -990.0)) << line;
      ++points;
    }
  }
  EXPECT_EQ(points, 12);
}

}  // namespace
