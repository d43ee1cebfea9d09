// End-to-end cases of the .xmdf conversions (the harness is in e2e_harness.*): the usage text's .xmdf
// examples, selection by number, path and folder, the -txt products, and the refusals.
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

std::vector<Case> xmdfCases() {
  return {
      // ---- refusals ----
      {"xmdf_not_xmdf", "-b -asc -typeh -max notxmdf.xmdf", {}, {}, 1,
       {"ERROR - Could not open XMDF file \"notxmdf.xmdf\"."}},
  };
}

INSTANTIATE_TEST_SUITE_P(Xmdf, EndToEnd, ::testing::ValuesIn(xmdfCases()), CaseName());

}  // namespace
