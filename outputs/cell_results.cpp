// Writes a cell-centred dataset as regions. Limits: 3- and 4-node cells only (a 9-node cell ends the
// run); dry cells, and the ids of elements of kinds not read, are left out; "Cell_ID" is the cell's
// number in the mesh.
#include "outputs/cell_results.h"

#include <algorithm>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/units.h"
#include "gis/gis_batch.h"
#include "gis/gis_layers.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/layer_columns.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"

namespace {

constexpr const char* kCellSets = "R";  // regions only

}  // namespace

std::vector<std::string> cellResultLayerFiles(const Dataset& dataset) {
  return gisOutputLayerFiles(dataset.outputName, kCellSets);
}

void cellResultToGis(const Mesh& mesh, const Options& options, const Dataset& dataset,
                     const std::string& baseName) {
  (void)baseName;
  // A wet cell that is not a triangle or a quadrilateral ends the run before the layer is opened, so
  // that no part of it is left behind.
  for (int k = 1; k <= mesh.nCells; ++k) {
    const int n = mesh.cells[k].nNodes;
    if (dataset.active[k] != 0 && n != 0 && n != 3 && n != 4) {
      consoleWriteLine();
      consoleWriteLine("ERROR - Should not be here, writing cell centered output.");
      EXITS();
    }
  }
  GisState& g = gisState();
  gisAttributeDefs& at = g.gisAttributes;
  at.clear();
  addNumberColumn("Cell_ID", mesh.nCells, isShapefileName(dataset.outputName));
  const VectorPart part = vectorPartWritten(options, dataset.isVector);
  if (part != VectorPart::Whole) {
    at.add(vectorPartColumn(part, options.compass), "Float");
  } else if (dataset.isVector) {
    at.add("Magnitude", "Float");
    at.add("Angle", "Float");
  } else {
    at.add("Value", "Float");
  }

  int id = gisOpenLayer(dataset.outputName, kCellSets, "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g.gisO_);
  g.gisO_.region = true;

  gisWriteObjects(id, g.gisO_, static_cast<std::size_t>(std::max(mesh.nCells, 0)), [&](std::size_t item,
                                                                                      GisBatchObject& o) {
    const int k = static_cast<int>(item) + 1;
    const MeshCell& c = mesh.cells[k];
    if (dataset.active[k] == 0 || c.nNodes == 0) return false;
    o.np = c.nNodes + 1;
    for (int s = 1; s <= c.nNodes; ++s) o.put(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
    o.put(c.nNodes + 1, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
    const DatasetValue& v = dataset.values[k];
    std::string& line = o.dataLine;
    appendNumberField(line, k, 10);
    line += ',';
    if (part != VectorPart::Whole) {
      appendFWhole(line, vectorPartValue(part, options.compass, v.x, v.y), 10, 3);
    } else if (dataset.isVector) {
      const VectorQuantities q = vectorQuantities(v.x, v.y);
      appendFWhole(line, q.m, 10, 3);
      line += ',';
      appendFWhole(line, q.a, 10, 3);
    } else {
      appendFWhole(line, v.x, 10, 3);
    }
    return true;
  });
  gisCloseLayer(id);
}
