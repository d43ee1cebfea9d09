// The driver's input stage (see input_stage.h). Runs once per run, on the console, in one sequence.
#include "driver/input_stage.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "driver/options.h"
#include "driver/projection_lookup.h"
#include "driver/run_state.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "inputs/mesh_2dm.h"
#include "inputs/output_grid.h"
#include "inputs/xmdf_catalogue.h"
#include "inputs/xmdf_select.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

void blankThen(const std::string& text) {
  consoleWriteLine();
  consoleWriteLine(text);
}

// One answer to a prompt for a file name, without the blanks, TABs and quotes around it where no file has
// it as typed (fileNameTyped). A closed input cannot answer: the run ends saying so, with what was asked for
// (the detail), and status 1.
std::string askName(const std::string& prompt, const std::string& onClosedInput) {
  consoleWrite(prompt);
  consoleFlush();
  std::string line;
  if (!consoleReadLine(line)) noAnswer(onClosedInput);
  return fileNameTyped(line);
}

// A name that leads to no file to read (a folder, a pipe, a device), as the lines that refuse it say it.
std::string notAFile(const std::string& name, OsFileKind kind) { return name + " " + inputRefusal(kind); }
std::string folderGiven(const std::string& name) { return notAFile(name, OsFileKind::Folder); }

// Whether the name of an input is asked for (again). A name given that is missing or a folder is; a pipe or
// a device named is refused where it is opened. An answer is refused at its prompt whenever it names no
// regular file, so that the next answer is still the one for this input.
bool askForInput(const std::string& name, bool answered) {
  return answered ? fileKind(name) != OsFileKind::Regular : inputToAskFor(name);
}

// After an answer that names no file to read: the line that says so (missingLine when nothing is there),
// before the prompt comes again.
void sayTryAgain(const std::string& name, const std::string& missingLine) {
  const OsFileKind kind = fileKind(name);
  if (kind == OsFileKind::Missing)
    consoleWriteLine(missingLine);
  else if (kind != OsFileKind::Regular)
    consoleWriteLine(" WARNING - " + notAFile(name, kind) + ", try again");
}

// Step 4: the data type of a .dat file from the last "_" part of its name.
void datDataType(RunState& run, InputState& in) {
  Options& o = run.options;
  in.dataTypeSuffix = datDataTypeSuffix(run.inputName);
  if (in.dataTypeSuffix.size() <= 1) {
    blankThen("WARNING - Could not identify data type of .dat file");
    return;
  }
  blankThen("Data Type identified as: \"" + in.dataTypeSuffix + "\"");
  std::string two = in.dataTypeSuffix.substr(0, 2);
  if (two == "_h" || two == "_y" || two == "_d")
    consoleWriteLine("Cutoff depth of " + AREAL(o.cutoffDepth) + "m or ft is to be used for -mif or -shp output.");
  if (two == "_v" && o.vmaxDefault) o.vmax = 10.0f;
}

// Step 5: ask until the mesh is a file there; a folder of its name is refused as a missing mesh is.
void ensureMeshExists(InputState& in) {
  bool asked = false;
  while (askForInput(in.meshName, asked)) {
    const OsFileKind kind = fileKind(in.meshName);
    if (kind == OsFileKind::Folder && !asked) consoleWriteLine(" WARNING - " + folderGiven(in.meshName));
    asked = true;
    std::string name = askName(" Please enter the SMS .2dm file -> ",
                               "No mesh file (.2dm) given: " +
                                   (kind != OsFileKind::Missing ? notAFile(in.meshName, kind)
                                                                : "can't find file " + in.meshName) +
                                   ".");
    if (FILEEXT(name) != ".2dm") name += ".2dm";
    in.meshName = name;
    sayTryAgain(in.meshName, " WARNING - Can''t find file " + in.meshName + ", try again");
  }
}

// Runs an allocation and ends the run through allocCheck when memory runs out.
template <class Allocate>
void allocateOrStop(Allocate&& allocate) {
  int status = 0;
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    status = 1;
  } catch (const std::length_error&) {
    status = 1;
  }
  allocCheck(status);
}

// Step 10: scan, create the arrays at the scanned sizes, read.
void loadMesh(RunState& run, InputState& in) {
  const std::string mesh = inputShownName(in.meshName);
  blankThen("Scanning " + mesh + "...");
  meshScan2dm(in.meshUnit, in.mesh);
  blankThen("Allocating arrays for processing " + mesh + "...");
  allocateOrStop([&in] { in.mesh.allocate(); });
  consoleWriteLine("   Done.");
  meshRead2dm(in.meshUnit, in.mesh, run.options);
}

// Step 11: a mesh without geo-reference gives no spacing for raster output; ask for one.
void askZelmarSpacing(RunState& run, InputState& in) {
  const Options& o = run.options;
  if (!in.mesh.noGeoReference || !(o.grid || o.asc) || run.grid.spacingX >= 0.001) return;
  run.grid.spacingX = askGridSpacing("No grid spacing specified for Zelmar -asc output.  Enter spacing in metres -> ");
  run.grid.spacingY = run.grid.spacingX;
}

// Step 15: result storage sized for what it holds: node values, or cell values with -cc.
void allocateResults(RunState& run, InputState& in) {
  const Options& o = run.options;
  blankThen("Allocating results storage...");
  int values = in.mesh.nNodes;
  if (o.cc) {
    blankThen("Allocating number of nodes based on cell centered output.");
    values = in.mesh.nCells;
  }
  datAllocateArrays(in.dataset, in.mesh.nCells, values);
  in.dataset.nValues = values;
  in.dataset.nCells = in.mesh.nCells;
  consoleWriteLine("   Done.");
  consoleWriteLine();
  consoleWriteLine(" Cell Size = " + AREAL(in.cellSizeValue));
}

// -sec enters times in seconds for .dat results, whose times are hours. The times of an .xmdf file are
// searched and named as the file holds them, in its own time unit: a time typed in seconds would be
// taken as hours there, so -sec with a time (-t) is refused, saying how to give it. A code (-t99999, the
// maximum) is no time in any unit.
void refuseSecondsForXmdf(const Options& o, const XmdfFile& f) {
  if (!o.sec || !o.tGiven || isRequestTimeCode(o.time)) return;
  const std::string units(contentOf(TRIMF(f.timeUnits)));
  blankThen("ERROR - -sec (times in seconds) is taken for .dat results only: the time of .xmdf results is given in "
            "the unit of their times" + (units.empty() ? std::string() : ", " + units + " in " + f.shownName()) + ".");
  if (ASAME(units, "Hours"))
    consoleWriteLine("   Give -" + std::string(contentOf(o.timeText)) + " in hours without -sec: -t" +
                     shortestRealText(o.time / 3600.0f) + ".");
  else
    consoleWriteLine("   Give the time (-" + std::string(contentOf(o.timeText)) + ") in that unit, without -sec.");
  EXITS(kExitError);
}

// Steps 8 and 9: the .xmdf catalogue, then the -s and -v numbers against its counts.
void openXmdf(RunState& run, InputState& in) {
  const Options& o = run.options;
  blankThen("Allocating array from .xmdf file information...");
  in.xmdf = xmdfNewFileSet(run.inputName);
  consoleWriteLine("   Done.");
  xmdf_open_files(in.xmdf);
  for (int i = 1; i <= in.xmdf.nFiles; ++i) {
    XmdfFile& f = in.xmdf.files[static_cast<std::size_t>(i)];
    blankThen("Allocating arrays for storing path information from .xmdf file: " + f.shownName());
    allocateOrStop([&f] {
      xmdfAllocatePaths(f.scalar);
      xmdfAllocatePaths(f.vector);
    });
    consoleWriteLine("   Done.");
  }
  xmdf_get_dataset_names(in.xmdf);
  xmdf_get_data_info(in.xmdf);

  const XmdfFile& f = in.xmdf.files[1];
  refuseSecondsForXmdf(o, f);
  // An -s or -v that -type passes over is neither checked nor announced: it changes nothing.
  if (!xmdfSelectsById(o)) return;
  if (o.sGiven) {
    if (o.sId > f.scalar.nDatasets) {
      blankThen("ERROR - Specifed scalar dataset does not exist.");
      consoleWriteLine("   Maximum scalar ID = " + AINTEGER(f.scalar.nDatasets));
      EXITS(kExitError);
    }
    blankThen("Using specifed scalar dataset: " + f.scalar.paths[static_cast<std::size_t>(o.sId)]);
  } else if (o.vGiven && o.vId > f.vector.nDatasets) {
    blankThen("ERROR - Specifed vector dataset does not exist.");
    consoleWriteLine("   Maximum vector ID = " + AINTEGER(f.vector.nDatasets));
    EXITS(kExitError);
  }
}

}  // namespace

void ensureInputExists(RunState& run) {
  bool asked = false;
  while (askForInput(run.inputName, asked)) {
    const OsFileKind kind = fileKind(run.inputName);
    // Refused at once, before anything follows from its name: a folder is no file, whatever it is called.
    if (kind == OsFileKind::Folder && !asked) consoleWriteLine(" WARNING - " + folderGiven(run.inputName));
    const std::string missing = kind != OsFileKind::Missing ? notAFile(run.inputName, kind) + "."
                                : !run.inputName.empty()    ? "file " + run.inputName + " does not exist."
                                : asked                     ? std::string("no name was entered.")
                                : !run.noInputNamed.empty() ? run.noInputNamed
                                                            : std::string("none was named on the command line.");
    asked = true;
    run.inputName = askName(" Please enter the SMS .dat, .2dm or .xmdf file -> ",
                            "No input file (.dat, .2dm or .xmdf) given: " + missing);
    run.input2dm = FILEEXT(run.inputName) == ".2dm";
    sayTryAgain(run.inputName, " WARNING - File " + run.inputName + " does not exist, try again");
  }
}

std::string datDataTypeSuffix(const std::string& inputName) { return FILE___EXT(inputName); }

std::string gridSizeText(double s) {
  const double upper = static_cast<double>(999.0f);
  const double lower = static_cast<double>(0.999f);
  const double minFrac = static_cast<double>(0.001f);
  auto nearest = [](double x) { return static_cast<long long>(std::llround(x)); };
  if (s > upper) return "_g" + AINTEGER8PREC0(nearest(s), 5);
  if (s > lower) {
    long long whole = static_cast<long long>(std::trunc(s));
    double frac = s - static_cast<double>(whole);
    if (std::fabs(frac) > minFrac) {
      long long hundredths = nearest(frac * 100.0);
      if (hundredths >= 100) {  // 4.999 reads as 5.00, never as "004.100"
        ++whole;
        hundredths -= 100;
      }
      return "_g" + AINTEGER8PREC0(whole, 3) + "." + AINTEGER8PREC0(hundredths, 2);
    }
    return "_g" + AINTEGER8PREC0(nearest(s), 3);
  }
  return "_g" + AREALD8(s, 2);
}

bool pointFilterApplies(const Options& o, bool input2dm) {
  // A .2dm input drops -grid for its mesh layers; results with -grid go to the grid writer.
  return (o.mif || o.shp) && !(o.grid && !input2dm);
}

void markHiddenNodes(Mesh& mesh, bool allMeshParts, const std::string& pts) {
  mesh.ptsKeepsNoPoint = false;
  if (allMeshParts) {
    for (int n = 1; n <= mesh.nNodes; ++n) mesh.nodes[static_cast<std::size_t>(n)].hidden = false;
  } else {
    blankThen("Filtering out nodes from removed meshparts...");
    consoleWriteLine("Node: ");
    for (int n = 1; n <= mesh.nNodes; ++n) mesh.nodes[static_cast<std::size_t>(n)].hidden = true;
    for (int k = 1; k <= mesh.nCells; ++k) {
      if (k % 10000 == 0) consoleWrite(fmtI(k, 8));
      const MeshCell& c = mesh.cells[static_cast<std::size_t>(k)];
      if (c.removed) continue;
      int last = c.nNodes == 4 ? 4 : c.nNodes == 9 ? 9 : c.nNodes == 3 ? 3 : 0;
      for (int s = 1; s <= last; ++s) mesh.nodes[static_cast<std::size_t>(c.node[static_cast<std::size_t>(s)])].hidden = false;
    }
    consoleWriteLine("   Done...");
  }
  if (!ASAME(pts, "All")) {
    blankThen("Setting filter flags based on Zpt types: " + TRIMF(pts));
    consoleWriteLine("Node: ");
    // Nodes of a point type shown before and after the filter; a node no cell uses has no type.
    long long typedBefore = 0, typedKept = 0;
    for (int n = 1; n <= mesh.nNodes; ++n) {
      if (n % 10000 == 0) consoleWrite(fmtI(n, 8));
      MeshNode& node = mesh.nodes[static_cast<std::size_t>(n)];
      const bool typed = !node.code.empty() && !node.hidden;
      if (!FLAGEXISTS(pts, node.code)) node.hidden = true;
      typedBefore += typed;
      typedKept += typed && !node.hidden;
    }
    consoleWriteLine();
    consoleWriteLine("   Done");
    if (typedBefore > 0 && typedKept == 0) {
      mesh.ptsKeepsNoPoint = true;
      blankThen("WARNING - No point of the mesh has the point types of -pts" + TRIMF(pts) + ": no point is written.");
      // Cell centres and sides are points of 9-node cells only.
      if (!mesh.highRes && (FLAGEXISTS(pts, "C") || FLAGEXISTS(pts, "UV")))
        consoleWriteLine("   These point types need high-resolution results (a mesh of 9-node cells).");
      PAUSER();
    }
  }
}

void loadInputs(RunState& run, InputState& in) {
  Options& o = run.options;

  ensureInputExists(run);

  // Step 2: input kind and base names.
  in.baseName = FILENAMEPATH(run.inputName);
  const std::string ext = FILEEXT(run.inputName);
  const bool xmdf = ext == ".xmdf";
  if (!xmdf && (o.typeGiven || o.typeAll || o.idGiven))
    blankThen("WARNING - Data type specified (-type, -s<scalar_ID> or -v<vector_ID> switch) this is ignored for "
              "non XMDF files");
  if (xmdf) xmdfCheckTypeCode(o);
  if (xmdf && o.typeGiven) blankThen("Using \"" + TRIMF(o.typeName) + "\" data type for xmdf input.");
  in.prefix = xmdf ? in.baseName : FILENAMEPATHNO_(run.inputName);

  // Step 3: branch on the kind. Any extension but these is refused rather than read as a .dat file.
  in.meshName = run.meshArgument;
  if (ext == ".2dm") {
    in.kind = InputKind::Mesh2dm;
    in.meshName = run.inputName;
  } else if (ext == ".txt") {
    blankThen("ERROR - .txt extension not a valid results file.");
    EXITS(kExitError);
  } else if (xmdf) {
    in.kind = InputKind::Xmdf;
    in.dataTypeSuffix.clear();
  } else if (ext == ".dat") {
    in.kind = InputKind::Dat;
    datDataType(run, in);
  } else {
    blankThen("ERROR - \"" + ext + "\" extension not a valid input file, expecting .dat, .2dm or .xmdf.");
    EXITS(kExitError);
  }
  run.input2dm = in.kind == InputKind::Mesh2dm;

  // Step 5: the mesh name.
  if (in.kind != InputKind::Mesh2dm) {
    if (BLANK(in.meshName)) in.meshName = in.prefix + ".2dm";
    ensureMeshExists(in);
  }
  if (!run.meshOptionUnnamed.empty())
    blankThen("WARNING - Option " + run.meshOptionUnnamed + " was given no mesh name and is ignored: the mesh used is " +
              inputShownName(in.meshName) + ".");

  // Step 6.
  blankThen("SMS .2dm Mesh File is " + inputShownName(in.meshName));
  if (in.kind != InputKind::Mesh2dm) blankThen("SMS data file is " + inputShownName(run.inputName));

  // Steps 7 to 9: open the inputs; the .xmdf catalogue is built before the mesh is opened.
  if (in.kind == InputKind::Dat) OPENFREE(in.datUnit, "BI", run.inputName);
  if (in.kind == InputKind::Xmdf) openXmdf(run, in);
  OPENFREE(in.meshUnit, "I ", in.meshName);

  // Step 10.
  loadMesh(run, in);
  in.cellSizeValue = static_cast<float>(in.mesh.cellSize);

  // Steps 11 and 12: output grid spacing.
  askZelmarSpacing(run, in);
  if (in.mesh.highRes) in.gridDivisor = 4.0f;
  if (o.asc) outputGridExtents(in.mesh, run.grid, in.gridDivisor);

  // Step 13.
  o.gridSizeText.clear();
  if ((o.asc || o.grid) && !o.sgs) o.gridSizeText = gridSizeText(run.grid.spacingX);

  // Step 14.
  blankThen("Finished with .2dm file, closing...");
  CLOSER(in.meshUnit);

  // Steps 15 and 16.
  allocateResults(run, in);
  markHiddenNodes(in.mesh, o.allMeshParts, pointFilterApplies(o, run.input2dm) ? o.pts : std::string("ALL"));
}
