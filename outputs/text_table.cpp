// Text table of cell means and the maximum-depth / time-wet layer. Limits: cells of 3, 4 or 9 nodes
// (any other ends the run with the table written so far kept).
#include "outputs/text_table.h"

#include <cmath>

#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/layer_columns.h"
#include "platform/console.h"

namespace {

// The mean of a 3- or 4-node cell's corner values, summed in single precision as it always was; where
// values near the largest real overflow that sum, the mean is taken in double precision instead, so that
// a cell of finite values never gets an infinite mean.
template <class Value>
float cornerMean(const MeshCell& c, Value value) {
  float sum = 0.0f;
  for (int s = 1; s <= c.nNodes; ++s) sum += value(c.node[s]);
  const float mean = sum / static_cast<float>(c.nNodes);
  if (!std::isinf(mean)) return mean;
  double wide = 0.0;
  for (int s = 1; s <= c.nNodes; ++s) wide += value(c.node[s]);
  return static_cast<float>(wide / c.nNodes);
}

}  // namespace

void cellAveragesToText(const Mesh& mesh, const Options& options, Dataset& dataset, int unit, bool cellCentred) {
  (void)options;
  if (ASAME(dataset.folder, "Maximums")) {
    dataset.time = 99999.0f;
  } else if (ASAME(dataset.folder, "Minimums")) {
    dataset.time = -99999.0f;
  }
  UnitFile& out = unitFile(unit);
  out.writeLine(AREALD(dataset.time, 2));
  std::string line;
  for (int k = 1; k <= mesh.nCells; ++k) {
    const MeshCell& c = mesh.cells[k];
    if (c.nNodes == 0) continue;  // the id of an element of a kind not read: no cell, no line
    float x = 0.0f, y = 0.0f;
    if (cellCentred) {
      x = dataset.values[k].x;
      y = dataset.values[k].y;
    } else if (c.nNodes == 3 || c.nNodes == 4) {
      x = cornerMean(c, [&](int n) { return dataset.values[n].x; });
      y = cornerMean(c, [&](int n) { return dataset.values[n].y; });
    } else if (c.nNodes == 9) {
      x = dataset.values[c.node[9]].x;
      y = dataset.values[c.node[9]].y;
    } else {
      consoleWriteLine();
      consoleWriteLine("ERROR - Should not be here, writing cell centered output.");
      EXITS();
    }
    line = numberField(k, 10) + "," + fmtFWhole(x, 10, 2);
    if (dataset.isVector) {
      line += ',';
      line += fmtFWhole(y, 10, 2);
    }
    out.writeLine(line);
  }
}

namespace {

constexpr const char* kMaxDepthTimeWetSets = "R";  // the cells as regions

}  // namespace

std::vector<std::string> maxDepthTimeWetLayerFiles(const std::string& layerName) {
  return gisOutputLayerFiles(layerName, kMaxDepthTimeWetSets);
}

void maxDepthTimeWetToGis(const Mesh& mesh, const Options& options, const std::vector<float>& maxDepth,
                          const std::vector<float>& activity, const std::vector<float>& timeWet,
                          const std::string& layerName) {
  (void)options;
  (void)activity;
  GisState& g = gisState();
  gisAttributeDefs& at = g.gisAttributes;
  at.clear();
  addNumberColumn("Grid_Ref", mesh.nCells, isShapefileName(layerName));
  at.add("Max_Depth", "Float");
  at.add("Time_Wet", "Float");

  int id = gisOpenLayer(layerName, kMaxDepthTimeWetSets, "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g.gisO_);
  g.gisO_.region = true;
  g.mifLayer[id].style1 = "    Pen (1,2,16711935)";
  g.mifLayer[id].style2 = "    Brush (1,0,16777215)";

  for (int k = 1; k <= mesh.nCells; ++k) {
    const MeshCell& c = mesh.cells[k];
    if (c.removed) continue;
    float depth = 0.0f, wet = 0.0f;
    if (c.nNodes == 3 || c.nNodes == 4) {
      depth = cornerMean(c, [&](int n) { return maxDepth[n]; });
      wet = cornerMean(c, [&](int n) { return timeWet[n]; });
    } else if (c.nNodes == 9) {
      depth = maxDepth[c.node[9]];
      wet = timeWet[c.node[9]];
    } else {
      continue;  // a cell number that no cell line defined
    }
    const int corners = c.nNodes == 3 ? 3 : 4;
    g.gisNp = corners + 1;
    for (int s = 1; s <= corners; ++s) gisPutVertex(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
    gisPutVertex(corners + 1, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
    g.gisDataLine = numberField(k, 10) + "," + fmtFWhole(depth, 10, 2) + "," + fmtFWhole(wet, 10, 2);
    gisWriteObject(id, g.gisO_);
    gisWriteRecord(id, g.gisO_);
  }
  gisCloseLayer(id);
}
