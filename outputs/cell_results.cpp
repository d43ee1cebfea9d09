// Writes a cell-centred dataset as regions. Limits: 3- and 4-node cells only (a 9-node cell ends the
// run); dry cells are left out; "Cell_ID" is the cell's number in the mesh.
#include "outputs/cell_results.h"

#include "foundation/format.h"
#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/layer_columns.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"

void cellResultToGis(const Mesh& mesh, const Options& options, const Dataset& dataset,
                     const std::string& baseName) {
  (void)options;
  (void)baseName;
  GisState& g = gisState();
  gisAttributeDefs& at = g.gisAttributes;
  at.clear();
  addNumberColumn("Cell_ID", mesh.nCells, isShapefileName(dataset.outputName));
  if (dataset.isVector) {
    at.add("Magnitude", "Float");
    at.add("Angle", "Float");
  } else {
    at.add("Value", "Float");
  }

  int id = gisOpenLayer(dataset.outputName, "R", "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g.gisO_);
  g.gisO_.region = true;

  for (int k = 1; k <= mesh.nCells; ++k) {
    if (dataset.active[k] == 0) continue;
    const MeshCell& c = mesh.cells[k];
    if (c.nNodes != 3 && c.nNodes != 4) {
      consoleWriteLine();
      consoleWriteLine("ERROR - Should not be here, writing cell centered output.");
      EXITS();
    }
    g.gisNp = c.nNodes + 1;
    for (int s = 1; s <= c.nNodes; ++s) gisPutVertex(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
    gisPutVertex(c.nNodes + 1, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
    const DatasetValue& v = dataset.values[k];
    if (dataset.isVector) {
      const VectorQuantities q = vectorQuantities(v.x, v.y);
      g.gisDataLine = numberField(k, 10) + "," + fmtFWhole(q.m, 10, 3) + "," + fmtFWhole(q.a, 10, 3);
    } else {
      g.gisDataLine = numberField(k, 10) + "," + fmtFWhole(v.x, 10, 3);
    }
    gisWriteObject(id, g.gisO_);
    gisWriteRecord(id, g.gisO_);
  }
  gisCloseLayer(id);
}
