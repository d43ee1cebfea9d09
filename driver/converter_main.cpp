// The main program: one function per stretch of the run.
#include "driver/converter_main.h"

#include "driver/conversion_loops.h"
#include "driver/input_stage.h"
#include "driver/option_checks.h"
#include "driver/option_parser.h"
#include "driver/options.h"
#include "driver/projection_lookup.h"
#include "driver/run_end.h"
#include "driver/run_state.h"
#include "driver/usage_text.h"
#include "driver/world_file.h"
#include "foundation/format.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "inputs/xmdf_catalogue.h"
#include "outputs/calibration_points.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {
constexpr const char* kBuildLabel = "Build 2016-06-AC";
}

void startRun(RunState& run, const std::vector<std::string>& args) {
  INITUNITS(1000);
  consoleWriteLine();
  consoleWriteLine(kBuildLabel);

  run.input2dm = false;
  run.grid.noData = -999.0f;
  run.meshArgument.clear();

  // The count includes the program's own name.
  const int count = static_cast<int>(args.size()) + 1;
  consoleWriteLine();
  consoleWriteLine("Found" + fmtI(count, 3) + " arguments");

  consoleWriteLine();
  consoleWriteLine("Initialising input structure...");
  optionsDefaults(run.options, kMaxRemoveParts);
  consoleWriteLine("Done.");

  Options& o = run.options;
  bool noArgument = count < 2;
  if (noArgument) {
    o.showUsage = true;
  } else {
    o.showUsage = false;
    parseArguments(run, args);
    checkInputFlags(o);
    if (!o.showUsage) {
      checkInputKind(o, run.input2dm);
      refuseCpLpNamesOfNoLayer(o);
    }
  }
  if (o.showUsage) {
    printUsage();
    // Without any argument the usage text is the answer asked for; after a refused combination the
    // checks have printed an error.
    EXITS(noArgument ? kExitNormal : kExitError);
  }
}

void askForMissingInput(RunState& run) {
  // Before anything follows from the name (the projection header beside it): the name answered stands
  // for the name given, and is checked as that would be. A -wld table is asked for by its reader.
  if (run.options.wld) return;
  const bool was2dm = run.input2dm;
  ensureInputExists(run);
  if (run.input2dm != was2dm) checkInputKind(run.options, run.input2dm);
}

void worldFileStage(RunState& run) {
  if (run.options.wld) worldFileMode(run.inputName);
}

void projectionStage(RunState& run) {
  lookupProjection(run);
  checkGridOption(run);
}

void chooseNameForm(std::vector<std::string>& args) {
  if (!kWindowsBuild || osNameForm() == OsNameForm::Utf8) return;
  bool fits = true;
  consoleSilently([&] {
    try {
      RunState probe;
      INITUNITS(1000);
      optionsDefaults(probe.options, kMaxRemoveParts);
      parseArguments(probe, args);
      if (probe.options.cp) fits = cpLpLayerTextFitsNames(probe.options.cpFile);
      if (fits && probe.options.lp) fits = cpLpLayerTextFitsNames(probe.options.lpFile);
      // Dataset names of an .xmdf file reach console lines and output names as layer text does.
      if (fits && FILEEXT(probe.inputName) == ".xmdf") fits = xmdfNamesFitNameForm(probe.inputName);
    } catch (const RunEnd&) {
      // The run itself meets the same fault and says so.
    }
  });
  gisResetState();
  // The probe fixes no file for the run: the run finds its inputs itself, in the form of names it then has.
  forgetRunInputs();
  if (!fits) osMakeNamesUtf8(args);
}

int runConverter(const std::vector<std::string>& givenArgs) {
  std::vector<std::string> args = givenArgs;
  chooseNameForm(args);
  RunState run;
  startRun(run, args);
  askForMissingInput(run);
  worldFileStage(run);
  projectionStage(run);
  InputState in;
  loadInputs(run, in);
  runConversions(run, in);
  endRun(run, in.kind == InputKind::Mesh2dm);
}

int converterMain(int argc, char** argv) { return runConverter(commandLineArguments(argc, argv)); }
