// The conversion loops: the .2dm branch (the mesh once to the mesh writer or the grid writer), the .dat
// branch (one dataset at one time or at every time) and the .xmdf branch (a scalar pass and a vector
// pass over the selected datasets, each at one time or at every time), with the text-table pre-pass of
// -txt. Every dataset and time goes through one dispatch (writeStep) to exactly one writer.
#include "driver/conversion_loops.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "driver/input_stage.h"
#include "driver/output_plan.h"
#include "driver/run_state.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dat_binary.h"
#include "inputs/dat_names.h"
#include "inputs/dat_times.h"
#include "inputs/xmdf_catalogue.h"
#include "outputs/calibration_points.h"
#include "inputs/xmdf_depth_duration.h"
#include "inputs/xmdf_names.h"
#include "inputs/xmdf_read.h"
#include "inputs/xmdf_select.h"
#include "inputs/xmdf_times.h"
#include "outputs/cell_results.h"
#include "outputs/mesh_layers.h"
#include "outputs/node_results.h"
#include "outputs/regular_grid.h"
#include "outputs/text_table.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

void blankThen(std::string_view line) {
  consoleWriteLine();
  consoleWriteLine(line);
}

// The arrays of the -txt maximum depth and time-wet layer, read from the .xmdf file.
struct DepthDuration {
  std::vector<float> maxDepth;  // [1..nNodes]
  std::vector<float> activity;  // [1..nCells]
  std::vector<float> duration;  // [1..nNodes]
};

// False when the file lacks one of the two datasets (the reader has warned): the layer is left out.
bool readDepthDuration(InputState& in, const std::string& typeName, DepthDuration& dd) {
  const Mesh& mesh = in.mesh;
  int status = 0;
  try {
    dd.maxDepth.assign(static_cast<std::size_t>(std::max(mesh.nNodes, 0)) + 1, 0.0f);
    dd.activity.assign(static_cast<std::size_t>(std::max(mesh.nCells, 0)) + 1, 0.0f);
    dd.duration.assign(static_cast<std::size_t>(std::max(mesh.nNodes, 0)) + 1, 0.0f);
  } catch (const std::bad_alloc&) {
    status = 1;
  }
  allocCheck(status);
  return xmdf_get_depth_duration(in.xmdf, typeName, mesh.nCells, mesh.nNodes, dd.maxDepth, dd.activity,
                                 dd.duration);
}

// The -txt products: the text table (its unit stays open for the loops) and, for .xmdf input, the
// maximum depth and time-wet layer beside it. Settled before the conversion branch, made only when the
// first dataset is handed to a writer: a run that the branch refuses before then leaves no file behind,
// and a mesh alone, which has no dataset, none at all.
struct TextOutputs {
  bool pending = false;
  bool layer = false;     // the layer is made (an .xmdf file that holds both of its datasets)
  std::string name;       // the text table
  std::string layerName;  // the layer
  DepthDuration dd;
};

// The files makeTextOutputs will make or remove.
std::vector<std::string> textOutputFiles(const TextOutputs& text) {
  if (!text.pending) return {};
  std::vector<std::string> files = {text.name};
  if (text.layer) {
    const std::vector<std::string> layer = maxDepthTimeWetLayerFiles(text.layerName);
    files.insert(files.end(), layer.begin(), layer.end());
  }
  return files;
}

// -txt: reads the values of the layer and settles the table's name and the data type the run takes.
void textPrePass(RunState& run, InputState& in, TextOutputs& text) {
  Options& o = run.options;
  const bool xmdf = in.kind == InputKind::Xmdf;
  // A dataset named by -s, -v, -path or -folder keeps the selection it names; otherwise the table and
  // the layer take the depths unless -type names another quantity.
  const bool namedDirectly = o.idGiven || o.pathGiven || o.folderGiven;
  text.layer = xmdf && readDepthDuration(in, o.typeGiven ? o.typeName : std::string("Depth"), text.dd);
  std::string name;
  if (o.out) {
    name = outputNameWithExtension(o.outName, ".txt");
  } else if (xmdf && !o.typeGiven && !namedDirectly) {
    blankThen("WARNING - For .xmdf conversion to .txt output type not specified, using depths.");
    o.typeGiven = true;
    o.typeText = "d";
    name = in.baseName + "_" + o.typeText + ".txt";
  } else if (xmdf && o.typeGiven) {
    name = in.baseName + "_" + o.typeText + ".txt";
  } else {
    name = in.baseName + ".txt";
  }
  in.dataset.outputName = name;
  text.name = name;
  text.layerName = name + ".shp";
  if (in.kind == InputKind::Mesh2dm) {
    // A mesh alone gives the table no values: the file is never opened, so one of that name stays as
    // it is.
    blankThen("WARNING - No text table for a mesh alone: -txt needs .dat or .xmdf results.");
    consoleWriteLine("   " + osShownName(name, OsNameRole::Output) + " is not written.");
    return;
  }
  text.pending = true;
  if (xmdf) return;
  // The maximum depth and time-wet layer is made from the Maximums and "Duration Above" datasets of an
  // .xmdf file; a .dat input has neither, so only the table is written.
  blankThen("WARNING - No maximum depth and time wet layer for this input: it needs .xmdf results.");
}

// Opens the text table and writes the layer, once.
void makeTextOutputs(RunState& run, InputState& in, TextOutputs& text) {
  if (!text.pending) return;
  text.pending = false;
  // The table and its layer appear together: the layer takes its name when the table is closed.
  OutputGroupScope together;
  OPENFREE(run.textUnit, "O ", text.name);
  if (text.layer)
    maxDepthTimeWetToGis(in.mesh, run.options, text.dd.maxDepth, text.dd.activity, text.dd.duration,
                         text.layerName);
  text.dd = DepthDuration{};
}

// .2dm input: the mesh itself, once.
void runMeshBranch(RunState& run, InputState& in) {
  Options& o = run.options;
  if (o.shp || o.mif) {
    if (o.grid) {
      blankThen("WARNING - Grid option not supported when converting .2dm to .mif or .shp");
      consoleWriteLine("Use -asc output to convert elevations to a regular raster grid.");
      PAUSER();
      o.grid = false;
    }
    const char* ext = o.mif ? ".mif" : ".shp";
    const std::string layerName = o.out ? outputNameWithExtension(o.outName, ext) : in.baseName + ".2dm" + ext;
    refusePlannedOutputs(meshLayerFiles(in.mesh, o, layerName));
    meshToGis(in.mesh, o, layerName);
    return;
  }
  if (o.asc) {
    Dataset& ds = in.dataset;
    if (o.out) {
      ds.outputName = outputNameWithExtension(o.outName, ".asc");
    } else if (o.sgs) {
      ds.outputName = in.baseName + ".2dm.asc";
    } else {
      ds.outputName = in.baseName + ".2dm" + o.gridSizeText + ".asc";
    }
    ds.isVector = false;  // the elevations
    refusePlannedOutputs(regularGridFiles(o, ds));
    // With -cc the storage was sized for the cells; the elevations need one entry per node.
    const std::size_t nodeEntries = static_cast<std::size_t>(in.mesh.nNodes) + 1;
    if (ds.values.size() < nodeEntries) ds.values.resize(nodeEntries);
    if (ds.active.size() < static_cast<std::size_t>(in.mesh.nCells) + 1) ds.active.resize(in.mesh.nCells + 1);
    ds.nValues = in.mesh.nNodes;
    for (int n = 1; n <= in.mesh.nNodes; ++n) ds.values[n].x = in.mesh.nodes[n].z;
    for (int k = 1; k <= in.mesh.nCells; ++k) ds.active[k] = 1;
    writeRegularGrid(in.mesh, o, ds, run.grid);
  }
}

// Hands the dataset just read and named to exactly one writer, in the same order at one time as at every
// time: with -txt a cell-centred .dat file gives the table of its time, never a layer beside it.
// cpHighResWarning: the .xmdf loops that warn before each calibration-point or profile step on a
// high-resolution mesh. False when the writer wrote nothing for the dataset (node results without a
// layer, resultToGis).
bool writeStep(RunState& run, InputState& in, TextOutputs& text, bool cellCentred, bool cpHighResWarning = false) {
  Options& o = run.options;
  Dataset& ds = in.dataset;
  makeTextOutputs(run, in, text);
  switch (stepWriter(o, cellCentred)) {
    case StepWriter::CalibrationAndProfiles:
      if (cpHighResWarning && in.mesh.highRes) {
        blankThen("WARNING - High Res Results not fully tested with long profiles. Please check results.");
        PAUSER();
      }
      processCpLp(in.mesh, ds, o, in.cpLpSteps);
      in.cpLpSteps.clear();
      return true;
    case StepWriter::RegularGrid:
      writeRegularGrid(in.mesh, o, ds, run.grid);
      return true;
    case StepWriter::TextTable:
      cellAveragesToText(in.mesh, o, ds, run.textUnit, cellCentred);
      return true;
    case StepWriter::CellRegions:
      cellResultToGis(in.mesh, o, ds, in.baseName);
      return true;
    case StepWriter::NodeResults:
      break;
  }
  return resultToGis(in.mesh, o, ds, in.baseName);
}

// The files the run's writer makes or removes at each of these steps.
std::vector<std::string> stepsOutputFiles(const InputState& in, const Options& o, const std::vector<Dataset>& steps,
                                          bool cellCentred) {
  std::vector<std::string> files;
  for (const Dataset& step : steps) {
    const std::vector<std::string> more = stepOutputFiles(in.mesh, o, step, cellCentred);
    files.insert(files.end(), more.begin(), more.end());
  }
  return files;
}

// Before the first output of a run that is not -cp or -lp (whose steps processCpLp checks with its layers
// read): the text table and its layer, and the files of every step the run will convert, against the
// inputs of the run.
void refuseRunOutputsOverInputs(const TextOutputs& text, const std::vector<std::string>& stepFiles) {
  std::vector<std::string> files = textOutputFiles(text);
  files.insert(files.end(), stepFiles.begin(), stepFiles.end());
  refusePlannedOutputs(files);
}

// The end of a run whose datasets were all converted to nothing: no file was written, and the run says
// why and ends as a failure. onlyScalarArrows: -vector met only scalar datasets, each skipped.
[[noreturn]] void noDataProcessed(const InputState& in, const Options& o, bool onlyScalarArrows = false) {
  if (onlyScalarArrows) {
    blankThen("ERROR - No data processed - -vector draws the vector datasets and the run selected none: no layer "
              "is written.");
    const XmdfFile& f = in.xmdf.files[1];
    if (f.vector.nDatasets > 0)
      consoleWriteLine("   Select a vector dataset of " + f.shownName() +
                       " (as -typev or -v<id>), or leave -vector out to write the scalar datasets.");
    else
      consoleWriteLine("   " + f.shownName() + " holds no vector dataset: leave -vector out to write the scalar datasets.");
  } else if (in.mesh.ptsKeepsNoPoint && !o.region) {
    blankThen("ERROR - No data processed - no point of the mesh has the point types of -pts" + TRIMF(o.pts) +
              ": no layer is written.");
    consoleWriteLine("   Give -pts the point types of this mesh, or leave -pts out to write every point.");
  } else {
    blankThen("ERROR - No data processed - check that dataset and timestep exist in file.");
    consoleWriteLine("   E.g. if specifying a maximum (-max or -t99999) check that maximums are written.");
  }
  EXITS();
}

// naming: a line that names the files and where the count was taken (empty for none); more: a line
// after it (empty for none).
void countMismatch(std::string_view file, std::string_view what, int inFile, int inMesh,
                   const std::string& naming = {}, const std::string& more = {}) {
  const std::string w(what), f(file);
  blankThen("ERROR - Number of " + w + " in " + f + " file is different to .2dm file.");
  consoleWriteLine("        Check that they are from same Orvane run/model.");
  if (!naming.empty()) consoleWriteLine(naming);
  if (!more.empty()) consoleWriteLine(more);
  blankThen("Number of " + w + " in " + f + " file =   " + fmtI(inFile, 8));
  blankThen("Number of " + w + " in .2dm file =   " + fmtI(inMesh, 8));
  EXITS();
}

// Where the cell ids of the mesh also count elements of kinds that are not read, its count of cells is
// its highest id, not the count of cells read: a line that says so (empty for other meshes).
std::string meshCellIdsNote(const Mesh& mesh) {
  const int n = mesh.nUndefinedCells;
  if (n <= 0) return {};
  return "   The .2dm file numbers its cells up to " + AINTEGER(mesh.nCells) + ", with " + AINTEGER(n) +
         (n == 1 ? " number for an element of a kind" : " numbers for elements of kinds") + " that " +
         (n == 1 ? "is" : "are") + " not read.";
}

// The line that names where an .xmdf file's count of nodes (its Values array) or cells (its Active
// array) was taken: the dataset that gave the file's counts.
std::string xmdfCountNaming(const InputState& in, const char* array, const char* per, int inFile, int inMesh,
                            const char* meshWhat) {
  const XmdfFile& f = in.xmdf.files[1];
  return "   Dataset " + xmdfQuoted(f.countingPath) + " of " + f.shownName() + ": its " + array + " array holds " + AINTEGER(inFile) + " " + per +
         " per time step; the mesh " + in.meshName + " has " + AINTEGER(inMesh) + " " + meshWhat + ".";
}

// The .xmdf file's counts against the mesh, before anything of it is read; the Dataset storage then
// holds one value per node and one flag per cell (also with -cc, which sized it for the cells).
void fitXmdfToMesh(InputState& in) {
  const XmdfFile& f = in.xmdf.files[1];
  Dataset& ds = in.dataset;
  if (f.nValues != in.mesh.nNodes)
    countMismatch(".xmdf", "nodes", f.nValues, in.mesh.nNodes,
                  xmdfCountNaming(in, "Values", "values", f.nValues, in.mesh.nNodes, "nodes"));
  // A file without wet/dry flags (none counted) has every cell wet.
  if (f.nActive != 0 && f.nActive != in.mesh.nCells)
    countMismatch(".xmdf", "cells", f.nActive, in.mesh.nCells,
                  xmdfCountNaming(in, "Active", "cell flags", f.nActive, in.mesh.nCells, "cells"),
                  meshCellIdsNote(in.mesh));
  const std::size_t valueEntries = static_cast<std::size_t>(in.mesh.nNodes) + 1;
  if (ds.values.size() < valueEntries) ds.values.resize(valueEntries);
  if (ds.active.size() < static_cast<std::size_t>(in.mesh.nCells) + 1) ds.active.resize(in.mesh.nCells + 1, 1);
  ds.nValues = in.mesh.nNodes;
  ds.nCells = in.mesh.nCells;
}

// One pass over the selected datasets of one kind; true when something was written.
bool xmdfPass(RunState& run, InputState& in, TextOutputs& text, bool vectorPass, float tolerance) {
  Options& o = run.options;
  Dataset& ds = in.dataset;
  XmdfCatalogue& c = in.xmdf.files[1].catalogue(vectorPass);
  constexpr int kFile = 1;
  bool written = false;
  for (int d = 1; d <= c.nDatasets; ++d) {
    if (!c.outputs[static_cast<std::size_t>(d)].export_) continue;
    c.iSelected = d;
    xmdf_get_num_times(in.xmdf, true, kFile, vectorPass, d);
    xmdf_get_times(in.xmdf, true, kFile, vectorPass, d);
    if (o.timeGiven) {
      int step = 1;
      if (c.nTimes != 1) {
        xmdf_find_time(in.xmdf, o.time, tolerance, kFile, d, vectorPass);
        step = c.iClosestTime;
      }
      xmdf_get_data_time(in.xmdf, kFile, vectorPass, ds, step, true, true);
      xmdf_output_filename(ds, in.xmdf, o, kFile, 0, vectorPass);
      written = writeStep(run, in, text, false, vectorPass) || written;
    } else {
      for (int t = 1; t <= c.nTimes; ++t) {
        xmdf_get_data_time(in.xmdf, kFile, vectorPass, ds, t, t == 1, t == c.nTimes);
        xmdf_output_filename(ds, in.xmdf, o, kFile, t, vectorPass);
        written = writeStep(run, in, text, false, !vectorPass) || written;
      }
    }
    c.times.clear();
  }
  return written;
}

// With one time asked for, every selected dataset of several times must hold it within the tolerance:
// looked at for all of them before anything is written, so that one without it does not end the run
// after the outputs of those before it. The search that refuses prints what it prints in the passes.
void checkXmdfTimes(InputState& in, const Options& o, float tolerance) {
  if (!o.timeGiven) return;
  constexpr int kFile = 1;
  for (bool vectorPass : {false, true}) {
    XmdfCatalogue& c = in.xmdf.files[kFile].catalogue(vectorPass);
    const int selected = c.iSelected;
    for (int d = 1; d <= c.nDatasets; ++d) {
      if (!c.outputs[static_cast<std::size_t>(d)].export_) continue;
      c.iSelected = d;
      xmdf_get_num_times(in.xmdf, true, kFile, vectorPass, d);
      xmdf_get_times(in.xmdf, true, kFile, vectorPass, d);
      if (c.nTimes != 1 && !xmdfTimeWithinTolerance(c.times, c.nTimes, o.time, tolerance))
        xmdf_find_time(in.xmdf, o.time, tolerance, kFile, d, vectorPass);
    }
    c.iSelected = selected;
    c.nTimes = 0;
    c.times.clear();
  }
}

// The value and flag counts of every selected dataset against the mesh, looked at before anything is
// written (as the times are), so that one that does not fit does not end the run after the outputs of
// those before it. The refusal is the one the passes give.
void checkXmdfCounts(InputState& in) {
  XmdfFile& f = in.xmdf.files[1];
  for (bool vectorPass : {false, true}) {
    const XmdfCatalogue& c = f.catalogue(vectorPass);
    for (int d = 1; d <= c.nDatasets; ++d) {
      if (!c.outputs[static_cast<std::size_t>(d)].export_) continue;
      const std::string& path = c.paths[static_cast<std::size_t>(d)];
      int group = xmdfOpenGroup(f, path);
      xmdfCheckCounts(group, path, in.mesh.nNodes, in.mesh.nCells);
      xmdfCloseGroup(group);
    }
  }
}

// Arrows, at the mesh nodes or at the points of a grid, need a vector dataset: a selected scalar dataset
// is left out before anything of it is read or named, so that it leaves no layer; a run left with
// nothing ends saying so. True when a dataset was skipped.
bool skipScalarArrows(InputState& in, const Options& o) {
  if (!o.vector || !(o.mif || o.shp)) return false;
  bool skipped = false;
  XmdfCatalogue& c = in.xmdf.files[1].scalar;
  for (int d = 1; d <= c.nDatasets; ++d) {
    XmdfOutput& out = c.outputs[static_cast<std::size_t>(d)];
    if (!out.export_) continue;
    out.export_ = false;
    skipped = true;
    blankThen("WARNING - Unable to write -vector or -arrow output for scalar dataset.");
    consoleWriteLine("   Skipping " + xmdfQuoted(c.paths[static_cast<std::size_t>(d)]) + ": no layer is written for it.");
  }
  return skipped;
}

// Whether a catalogue has a dataset selected for conversion.
bool anySelected(const XmdfCatalogue& c) {
  for (int d = 1; d <= c.nDatasets; ++d)
    if (c.outputs[static_cast<std::size_t>(d)].export_) return true;
  return false;
}

void runXmdfBranch(RunState& run, InputState& in, TextOutputs& text) {
  Options& o = run.options;
  const float tolerance = o.dttolGiven ? o.dttol : 0.0001f;
  blankThen("Determing possible outputs in each .xmdf file.");
  xmdf_set_output_names(in.xmdf);
  blankThen("Determine xmdf paths to be outputted...");
  xmdf_select_datasets(in.xmdf, o);
  const bool vectorSelected = anySelected(in.xmdf.files[1].vector);
  const bool onlyScalarArrows = skipScalarArrows(in, o) && !vectorSelected;
  if (o.vector && vectorSelected) noteDefaultTail(o);
  for (bool isVector : {false, true})
    if (anySelected(in.xmdf.files[1].catalogue(isVector))) noteVectorPartUnused(o, isVector);
  xmdfDistinctOutputNames(in.xmdf, o);
  checkXmdfTimes(in, o, tolerance);
  checkXmdfCounts(in);
  if (o.cp || o.lp)
    in.cpLpSteps = xmdfPlannedSteps(in.xmdf, o);
  else  // the rows of a text table name no file: its steps need not be named
    refuseRunOutputsOverInputs(text, o.txt ? std::vector<std::string>()
                                           : stepsOutputFiles(in, o, xmdfPlannedSteps(in.xmdf, o), false));
  blankThen("   Done.");

  blankThen("Processing Scalar Datasets...");
  bool written = xmdfPass(run, in, text, false, tolerance);
  blankThen("Processing Vector Datasets...");
  written = xmdfPass(run, in, text, true, tolerance) || written;

  blankThen("   Done.");
  consoleWriteLine(" Finished processing xmdf file.");
  if (!written) noDataProcessed(in, o, onlyScalarArrows);
}

// A .dat file carries no dataset name; its data type names the two kinds whose points follow the
// cut-off depth that the input stage announces.
std::string datDatasetName(const std::string& suffix) {
  const std::string head = suffix.substr(0, 2);
  if (head == "_h") return "Water Level";
  if (head == "_d") return "Depth";
  return {};
}

// What cannot be made of cell-centred .dat results, and why, with what can.
[[noreturn]] void refuseCellCentred(const std::string& what, const std::string& interpolated,
                                    const std::string& instead) {
  blankThen("ERROR - " + what + " are not made from cell-centred .dat results: " + interpolated +
            " interpolated from values at the nodes, and these values belong to the cells.");
  consoleWriteLine("   " + instead);
  EXITS();
}

void runDatBranch(RunState& run, InputState& in, TextOutputs& text) {
  Options& o = run.options;
  Dataset& ds = in.dataset;
  Mesh& mesh = in.mesh;

  blankThen("Reading .dat file...");
  datReadBinaryHeader(in.datUnit, ds.nValues, ds.nCells, in.datCard, ds.isVector, run.inputName,
                      in.datDescription);
  // Nothing to convert at any time: said as such, not as a time not found or a run that wrote nothing.
  if (in.datCard != kCardTimeStep) datNoTimeStep(inputShownName(run.inputName));
  ds.outputName = FILENAME(run.inputName);
  ds.name = datDatasetName(in.dataTypeSuffix);

  // One value per cell means cell-centred results, unless the mesh has as many nodes as cells: then the
  // counts cannot tell, and -cc decides.
  const bool countsTell = ds.nValues != mesh.nNodes || mesh.nNodes != mesh.nCells;
  if (ds.nValues == ds.nCells && !countsTell && !o.cc) {
    blankThen("NOTE - The mesh has as many nodes as cells (" + AINTEGER(mesh.nNodes) +
              "): the values are taken for its nodes.");
    consoleWriteLine("   Use input flag \"-cc\" if they are cell centred.");
  }
  bool cellCentred = false;
  if (ds.nValues == ds.nCells && (countsTell || o.cc)) {
    cellCentred = true;
    blankThen("Number of cells matches number of nodes... assume cell centered Zelmar output");
    if (!o.cc) {
      blankThen("WARNING - Cell Centered flag not specified: use input flag \"-cc\".");
      PAUSER();
    }
    // Grids, calibration points and profiles interpolate values at the nodes; these values belong to the
    // cells. -mif and -shp without -grid write the cells themselves, -txt their table.
    if (o.asc)
      refuseCellCentred("ASCII grids (-asc)", "a grid is",
                        "-mif or -shp write the cells as regions of their values, -txt as a table.");
    if (o.grid)
      refuseCellCentred("Regular grids (-grid)", "a grid is",
                        "Leave out -grid: -mif and -shp then write the cells as regions of their values.");
    if (o.cp || o.lp)
      refuseCellCentred("Calibration points (-cp) and long profiles (-lp)", "their results are",
                        "-mif or -shp write the cells as regions of their values, -txt as a table.");
  }
  // -cc cannot make node values those of cells: said, so that no one takes the outputs for cell regions.
  if (o.cc && !cellCentred && ds.nValues == mesh.nNodes) {
    blankThen("WARNING - Cell-centred flag (-cc) passed over: " + inputShownName(run.inputName) +
              " holds one value per node (" + AINTEGER(mesh.nNodes) + " nodes), not one per cell (" +
              AINTEGER(mesh.nCells) + " cells).");
    consoleWriteLine("   Its values are converted as those of the nodes.");
  }
  if (o.vector && !ds.isVector) {
    blankThen("ERROR - .dat file needs to be a Vector data set to output arrows");
    EXITS();
  }
  if (o.vector && cellCentred) {
    blankThen("WARNING - Arrows (-vector or -arrow) are not drawn for cell-centred results.");
    consoleWriteLine("   The cells are written as regions with the magnitude and angle of their vectors.");
  } else if (o.vector) {
    noteDefaultTail(o);
  }
  noteVectorPartUnused(o, ds.isVector);
  if (cellCentred) {
    if (mesh.nCells != ds.nValues) blankThen("ERROR - Number of cells in .dat file is different to .2dm file.");
  } else if (mesh.nNodes != ds.nValues) {
    countMismatch(".dat", "nodes", ds.nValues, mesh.nNodes);
  }
  if (mesh.nCells != ds.nCells) countMismatch(".dat", "cells", ds.nCells, mesh.nCells, {}, meshCellIdsNote(mesh));
  // The storage was sized before the file was looked at (nodes, or cells with -cc); make it hold what
  // this file carries, so that no step is read past its end.
  const std::size_t valueEntries = static_cast<std::size_t>(std::max(ds.nValues, mesh.nNodes)) + 1;
  if (ds.values.size() < valueEntries) ds.values.resize(valueEntries);
  if (ds.active.size() < static_cast<std::size_t>(ds.nCells) + 1) ds.active.resize(ds.nCells + 1, 1);

  blankThen("Allocating time arrays for .dat file...");
  in.timeList.capacity = kTimeListCapacity;
  in.timeList.count = 0;
  in.timeList.times.assign(static_cast<std::size_t>(kTimeListCapacity) + 1, 0.0f);

  // The time decimals of output names follow the data type also with -dttol, so that names carry the
  // time's decimals rather than a bare point.
  const int decimals = in.dataTypeSuffix == "_times" ? 2 : 4;
  o.timeDecimals = decimals;
  const float tolerance = o.dttolGiven ? o.dttol : (decimals == 2 ? 0.01f : 0.0001f);
  blankThen("Time search tolerance = " + AREAL(tolerance));

  bool written = false;
  if (o.timeGiven) {
    datFindTime(in.datUnit, ds, o.time, tolerance, run.inputName, o.sec);
    datOutputFileName(ds, o, run.inputName);
    if (!o.cp && !o.lp) refuseRunOutputsOverInputs(text, stepOutputFiles(mesh, o, ds, cellCentred));
    written = writeStep(run, in, text, cellCentred);
  } else {
    // The listing pass leaves the last step's wet flags; each step must start from what it meets when
    // converted alone.
    const std::vector<std::int8_t> activeAtStart = ds.active;
    datListTimes(in.datUnit, ds, in.timeList, in.datCard, o, run.inputName);
    ds.active = activeAtStart;
    // One output file per time: times that would share a name get more decimals.
    if (o.mif || o.shp || o.asc) o.timeDecimals = datDistinctTimeDecimals(in.timeList.stepTimes, o, run.inputName);
    if (o.cp || o.lp) o.timeDecimals = datDistinctTimeDecimals(in.timeList.stepTimes, o, run.inputName, cpLpTimeTagOf);
    // Every step the loop below converts, named as it will be.
    std::vector<Dataset> steps;
    for (float time : in.timeList.stepTimes) {
      Dataset step;
      step.time = time;
      step.isVector = ds.isVector;
      datOutputFileName(step, o, run.inputName, in.timeList.count == 1, true);
      steps.push_back(std::move(step));
    }
    blankThen("Found " + AINTEGER(in.timeList.count) + " timesteps in .dat file.");
    if (o.cp || o.lp)
      in.cpLpSteps = std::move(steps);
    else
      refuseRunOutputsOverInputs(text, stepsOutputFiles(in, o, steps, cellCentred));
    unitFile(in.datUnit).rewind();
    ds.endOfFile = false;
    blankThen("Rewinding .dat file...");
    consoleWriteLine("Processing all output times.");
    // A listing stopped at the capacity leaves the card at 200, which would keep the header from being
    // read again.
    in.datCard = 0;
    datReadBinaryHeader(in.datUnit, ds.nValues, ds.nCells, in.datCard, ds.isVector, run.inputName,
                        in.datDescription);
    // While a step is converted, the system reads the next one from the disk: its status, time, wet
    // flags, values and the card after it.
    const std::uint64_t stepBytes = 5 + static_cast<std::uint64_t>(std::max(ds.nCells, 0)) +
                                    static_cast<std::uint64_t>(std::max(ds.nValues, 0)) * (ds.isVector ? 8 : 4) + 4;
    for (int t = 1; t <= in.timeList.count; ++t) {
      datReadNextTimestep(in.datUnit, ds);
      if (t < in.timeList.count) unitFile(in.datUnit).readAhead(stepBytes);
      datOutputFileName(ds, o, run.inputName, in.timeList.count == 1);
      written = writeStep(run, in, text, cellCentred) || written;
    }
  }
  blankThen("   Done.");
  consoleWriteLine(" Finished processing .dat file.");
  if (!written) noDataProcessed(in, o);
}

}  // namespace

void runConversions(RunState& run, InputState& in) {
  if (in.kind == InputKind::Xmdf) fitXmdfToMesh(in);
  TextOutputs text;
  if (run.options.txt) textPrePass(run, in, text);
  switch (in.kind) {
    case InputKind::Mesh2dm:
      runMeshBranch(run, in);
      return;
    case InputKind::Xmdf:
      runXmdfBranch(run, in, text);
      return;
    case InputKind::Dat:
      runDatBranch(run, in, text);
      return;
  }
}
