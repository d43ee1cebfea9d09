// End-to-end cases of times and values whose fixed-point text does not fit its field (the models of
// tests/data/e2e/make_wide_fixtures.py): a time of 1e30 in output names and as the heading of a -txt
// block, and values near the largest 32-bit real in the -txt table and its layer. Each is written whole,
// as the shortest text that reads back as it, never as asterisks.
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

std::vector<Case> wideNumberCases() {
  return {
      // Output names: the time 1e30 of the .dat and of the .xmdf as "1e+30".
      {"wide_time_in_grid_names", "-b -asc -grid5 -tAll wide_d.dat",
       {"wide_d_t1.5000_g005.asc", "wide_d_t1.5000_g005.prj", "wide_d_t1e+30_g005.asc", "wide_d_t1e+30_g005.prj"},
       {{"wide_d_t1e+30_g005.asc", {"Size is 4, 2", "STATISTICS_MAXIMUM=2.2499996998872e+38"}}}},
      {"wide_time_in_layer_names", "-b -shp -tAll -typed wide.xmdf",
       join({shpSet("wide_d_Max_P"), shpSet("wide_d_t1.0000_P"), shpSet("wide_d_t1e+30_P")}),
       {{"wide_d_t1e+30_P.shp", {"Feature Count: 4"}}}},
      // -txt headings and fields: the heading "1e+30"; cell means of nodes near 3e38, whose sum passes the
      // largest 32-bit real, in full.
      {"wide_time_and_values_in_text_table", "-b -txt -tAll wide_d.dat", {"wide_d.txt"}},
      {"wide_values_in_text_table_and_layer", "-b -txt -tAll wide.xmdf",
       join({{"wide_d.txt"}, shpSet("wide_d.txt_R")}),
       {{"wide_d.txt_R.shp", {"Feature Count: 2", "Max_Depth (Real) = 300000000000000012135895401846682943488.00000",
                              "Max_Depth (Real) = 199999999999999995497619646912068059136.00000"}}},
       0, {"WARNING - For .xmdf conversion to .txt output type not specified, using depths."}},
  };
}

INSTANTIATE_TEST_SUITE_P(WideNumbers, EndToEnd, ::testing::ValuesIn(wideNumberCases()), CaseName());

}  // namespace
