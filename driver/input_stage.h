// The driver's input stage: make sure the input exists (asking while it is missing), decide the input
// kind from its extension, derive the base names and the data-type suffix of a .dat file, find the mesh
// (asking while it is missing), open the inputs, scan, allocate and read the mesh, settle the output grid
// spacing and the grid-size text of output names, allocate the result storage and mark the hidden nodes.
//
// After loadInputs: for .dat input the .dat unit is open at its start; for .xmdf input the catalogue is
// filled and the file open; the mesh unit is closed; the Mesh, the Dataset storage and the OutputGrid
// spacing are ready.
#pragma once

#include <string>
#include <vector>

#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs/xmdf_catalogue.h"

struct Options;
struct RunState;

enum class InputKind {
  Dat,      // binary .dat results (one dataset, many times)
  Mesh2dm,  // the .2dm mesh alone
  Xmdf,     // .xmdf results (catalogue built by the XMDF reader)
};

struct InputState {
  InputKind kind = InputKind::Dat;
  std::string baseName;        // input name without its extension (folder kept)
  std::string prefix;          // stem of the default mesh name
  std::string dataTypeSuffix;  // .dat: last "_" suffix of the file name, lower case, with its "_"
  std::string meshName;        // the .2dm file read
  int meshUnit = 0;            // 0 once closed
  int datUnit = 0;             // .dat input: open at its start after loadInputs
  float gridDivisor = 2.0f;    // mesh cells per output cell: 4.0 for a high-resolution mesh
  float cellSizeValue = 0.0f;  // copy of mesh.cellSize for the console
  int datCard = 0;             // the driver's card variable for datReadBinaryHeader
  std::string datDescription;  // the 40-byte description of card 190
  Mesh mesh;
  Dataset dataset;
  TimeList timeList;
  XmdfFileSet xmdf;            // .xmdf input: the catalogue; the file stays open to the end of the run
  // -cp/-lp over several steps: every step the loops will convert, named as each will be; handed to the
  // first step and then let go.
  std::vector<Dataset> cpLpSteps;
};

// Runs the whole input stage for run.inputName (and run.meshArgument from -2dm). Ends the run through
// EXITS on a refused input, an unreadable mesh or an out-of-memory allocation.
void loadInputs(RunState& run, InputState& in);

// Pieces of the stage, callable on their own (the stage calls them in this order).
// Step 1: asks until run.inputName names a file that is there; the name answered is the input of the run.
void ensureInputExists(RunState& run);
// The data-type suffix of a .dat name: the last "_" part of the bare file name, in lower case.
std::string datDataTypeSuffix(const std::string& inputName);
// The grid-size text of output names for a spacing ("_g005", "_g002.50", "_g01500", "_g0.50").
std::string gridSizeText(double spacing);
// Whether the point-type filter (-pts) serves the outputs: only point and region layers leave nodes
// out by their type; a grid spans the mesh whatever -pts asks.
bool pointFilterApplies(const Options& options, bool input2dm);
// Sets every node's hidden flag from the removed cells (-rmp) and the point-type filter (-pts); warns
// when the types asked keep no point of the mesh, and then sets mesh.ptsKeepsNoPoint.
void markHiddenNodes(Mesh& mesh, bool allMeshParts, const std::string& pts);
