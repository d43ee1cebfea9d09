// End-to-end cases of runs that are refused once their inputs are read: the refusal comes before any
// output is opened, so a refused run leaves no file behind (no text table or maximum depth layer of
// -txt, no output of a dataset converted before another one that is refused, no grid whose writer
// cannot finish it).
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

std::vector<Case> refusalCases() {
  return {
      // -txt: the text table and the maximum depth layer are made only when a dataset is converted.
      {"refused_txt_time_of_peak", "-b -txt -tmax river.xmdf", {}, {}, 1,
       {"WARNING - For .xmdf conversion to .txt output type not specified, using depths.",
        "ERROR - No time of peak dataset of type d in the Times folder of river.xmdf: nothing to convert at the "
        "time of peak (-tmax)."}},
      {"refused_txt_without_time", "-b -txt -typed river.xmdf", {}, {}, 1,
       {"ERROR - Expecting an output time flag (-t, -max or -min)"}},
      {"refused_txt_nothing_selected", "-b -txt -typezz -t0.5 river.xmdf", {}, {}, 1,
       {"ERROR - Specified zz not found.", "ERROR - No data processed - check that dataset and timestep exist in file."}},
      {"refused_txt_dat_time", "-b -txt -t7 small_d.dat", {}, {}, 1,
       {"ERROR - Could not find specified timestep in .dat file."}},
      // Every selected dataset must hold the time asked for: Depth holds 2, Velocity's nearest is 0.
      {"refused_time_of_a_later_dataset", "-b -mif -typeAll -t2 closetimes.xmdf", {}, {}, 1,
       {"Searching XMDF dataset for specified output time: 2.\n"
        "ERROR - Closest time \"0.\" is not within time search tolerance"}},
      // A grid step refused before its product is opened.
      {"refused_va_high_res_asc", "-b -asc -va -t2 hires_h.dat", {}, {}, 1,
       {"ERROR - \"-va\" not supported for high res results."}},
      {"refused_va_high_res_grid_layer", "-b -mif -grid1 -va -t2 hires_h.dat", {}, {}, 1,
       {"ERROR - \"-va\" not supported for high res results."}},
  };
}

INSTANTIATE_TEST_SUITE_P(Refusals, EndToEnd, ::testing::ValuesIn(refusalCases()), CaseName());

}  // namespace
