// The outputs of a run, named before the first is written (see output_plan.h).
#include "driver/output_plan.h"

#include "driver/options.h"
#include "foundation/run_inputs.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/cell_results.h"
#include "outputs/node_results.h"
#include "outputs/regular_grid.h"

StepWriter stepWriter(const Options& o, bool cellCentred) {
  if (o.cp || o.lp) return StepWriter::CalibrationAndProfiles;
  if (o.asc || o.grid) return StepWriter::RegularGrid;
  // With -txt a cell-centred .dat file gives the table of its time, never a layer beside it.
  if (o.txt) return StepWriter::TextTable;
  if (cellCentred) return StepWriter::CellRegions;
  return StepWriter::NodeResults;
}

std::vector<std::string> stepOutputFiles(const Mesh& mesh, const Options& o, const Dataset& step, bool cellCentred) {
  switch (stepWriter(o, cellCentred)) {
    case StepWriter::RegularGrid:
      return regularGridFiles(o, step);
    case StepWriter::CellRegions:
      return cellResultLayerFiles(step);
    case StepWriter::NodeResults:
      return resultLayerFiles(mesh, o, step);
    case StepWriter::CalibrationAndProfiles:
    case StepWriter::TextTable:
      break;
  }
  return {};
}

void refusePlannedOutputs(const std::vector<std::string>& files) {
  for (const std::string& file : files) refusePlannedOutput(file);
  refuseOutputsSharingAFile(files);
}
