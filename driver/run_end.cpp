// Run end; see run_end.h.
#include "driver/run_end.h"

#include "driver/run_state.h"
#include "foundation/units.h"
#include "platform/console.h"

void endRun(RunState& run, bool meshBranch) {
  if (meshBranch) {
    if (run.mifHeaderUnit > 0) CLOSER(run.mifHeaderUnit);
    if (run.textUnit > 0) CLOSER(run.textUnit);
    consoleWriteLine(" Finished.");
  }
  // -b takes away only the closing pause; every unit is still closed (and checked) by EXITS.
  if (run.options.batch) setExitPause(false);
  EXITS(kExitNormal);
}
