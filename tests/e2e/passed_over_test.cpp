// End-to-end cases of an .xmdf file with two mesh groups that hold the same type in the same folder: a
// selection by type converts the later one and names the one passed over, with the options that reach
// it; those options convert it.
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

std::vector<Case> passedOverCases() {
  return {
      {"passed_over_typed_max", "-b -mif -typed -max passedover.xmdf", {"passedover_d_Max.mif", "passedover_d_Max.mid"},
       {{"passedover_d_Max.mif", {"Feature Count: 12", "Depth (Real) = 6.25"}}}, 0,
       {"\nWARNING - Dataset \"RunA/Maximums/Depth\" is passed over: -typed converts one scalar Depth dataset of the "
        "Maximums folder, the last listed, \"RunB/Maximums/Depth\".\n   To convert \"RunA/Maximums/Depth\", run again "
        "with -s1 in place of -typed, or with -Folder\"Maximums\" for every dataset of that folder.\n"}},
      // The hint's -s1 reaches the dataset passed over.
      {"passed_over_by_number", "-b -mif -s1 -max passedover.xmdf", {"passedover_d_Max.mif", "passedover_d_Max.mid"},
       {{"passedover_d_Max.mif", {"Feature Count: 12", "Depth (Real) = 1.25"}}}, 0,
       {"Using specifed scalar dataset: RunA/Maximums/Depth"}},
      {"passed_over_vector_max", "-b -mif -vector -typeV -max passedover.xmdf",
       {"passedover_vvec_Max.mif", "passedover_vvec_Max.mid"}, {{"passedover_vvec_Max.mif", {"Feature Count: 12", "Value (Real) = 1.068"}}}, 0,
       {"\nWARNING - Dataset \"RunA/Maximums/Vector Velocity\" is passed over: -typeV converts one vector Velocity "
        "dataset of the Maximums folder, the last listed, \"RunB/Maximums/Vector Velocity\".\n   To convert "
        "\"RunA/Maximums/Vector Velocity\", run again with -v1 in place of -typeV, or with -Folder\"Maximums\" for "
        "every dataset of that folder.\n"}},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(PassedOver, EndToEnd, ::testing::ValuesIn(passedOverCases()), CaseName());
