// Writes one node-result dataset as points, arrows or cell regions. Limits: cells of 3, 4 or 9 nodes;
// -region needs a high-resolution mesh (9-node cells) and refuses 4-node cells; a scalar dataset with
// -vector, and points or arrows where -pts keeps no point, are skipped and write no layer. A region's
// depth is never below 0, whatever the cell's kind.
#include "outputs/node_results.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "gis/gis_batch.h"
#include "gis/gis_layers.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"

namespace {

bool isWaterLevel(const Dataset& d) { return ASAME(d.name, "Water Level"); }
bool isDepth(const Dataset& d) { return ASAME(d.name, "Depth"); }

void fillColumns(const Options& options, const Dataset& dataset, VectorPart part) {
  gisAttributeDefs& at = gisState().gisAttributes;
  at.clear();
  const std::string column = CLEANATTRIBUTENAME(dataset.name).substr(0, 32);
  if (part != VectorPart::Whole) {
    at.add(vectorPartColumn(part, options.compass), "Float");
  } else if (options.verbose && dataset.isVector) {
    at.add(column, "Float");
    at.add("Angle", "Float");
    at.add("X_component", "Float");
    at.add("Y_component", "Float");
    at.add("Bearing", "Float");
  } else if (options.vector) {
    at.add("Value", "Float");
  } else if (isWaterLevel(dataset)) {
    at.add("WaterLevel", "Float");
    at.add("GroundLevel", "Float");
    at.add("Depth", "Float");
  } else if (dataset.isVector) {
    at.add(column, "Float");
    at.add("Angle", "Float");
  } else {
    at.add(column, "Float");
  }
}

// 1 for a node of at least one wet cell; one pass over the cells.
std::vector<std::uint8_t> wetNodes(const Mesh& mesh, const Dataset& dataset) {
  std::vector<std::uint8_t> wet(static_cast<std::size_t>(mesh.nNodes) + 1, 0);
  for (int k = 1; k <= mesh.nCells; ++k) {
    if (dataset.active[k] == 0) continue;
    const MeshCell& c = mesh.cells[k];
    const int n = (c.nNodes == 3 || c.nNodes == 4 || c.nNodes == 9) ? c.nNodes : 0;
    for (int s = 1; s <= n; ++s) {
      const int node = c.node[s];
      if (node >= 1 && node <= mesh.nNodes) wet[node] = 1;
    }
  }
  return wet;
}

// Whether a cell refuses the region layer: a wet 4-node cell of a high-resolution mesh.
bool hasRefusedCell(const Mesh& mesh, const Dataset& dataset) {
  for (int k = 1; k <= mesh.nCells; ++k) {
    const MeshCell& c = mesh.cells[k];
    if (!c.removed && dataset.active[k] != 0 && c.nNodes == 4) return true;
  }
  return false;
}

// The caller has refused a mesh with a cell that hasRefusedCell finds.
void writeCellRegions(int id, const Mesh& mesh, const Options& options, const Dataset& dataset, VectorPart part) {
  GisState& g = gisState();
  const bool level = isWaterLevel(dataset);
  gisWriteObjects(id, g.gisO_, static_cast<std::size_t>(std::max(mesh.nCells, 0)), [&](std::size_t item,
                                                                                      GisBatchObject& o) {
    const int k = static_cast<int>(item) + 1;
    const MeshCell& c = mesh.cells[k];
    if (c.removed || dataset.active[k] == 0) return false;
    float vx = 0.0f, vy = 0.0f, ground = 0.0f, depth = 0.0f;
    if (c.nNodes == 3) {
      const DatasetValue& a = dataset.values[c.node[1]];
      const DatasetValue& b = dataset.values[c.node[2]];
      const DatasetValue& d = dataset.values[c.node[3]];
      o.np = 4;
      for (int s = 1; s <= 3; ++s) o.put(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
      o.put(4, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
      vx = (a.x + b.x + d.x) / 3.0f;
      vy = (a.y + b.y + d.y) / 3.0f;
      if (level) {
        ground = (mesh.nodes[c.node[1]].z + mesh.nodes[c.node[2]].z + mesh.nodes[c.node[3]].z) / 3.0f;
        depth = vx - ground;
        if (depth < 0.0f) depth = 0.0f;
      }
    } else if (c.nNodes == 9) {
      o.np = 5;
      for (int s = 1; s <= 4; ++s) o.put(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
      o.put(5, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
      vx = dataset.values[c.node[9]].x;
      vy = dataset.values[c.node[9]].y;
      if (level) {
        ground = mesh.nodes[c.node[9]].z;
        depth = vx - ground;
        if (depth < 0.0f) depth = 0.0f;  // water below ground is dry, as for the triangles
      }
    } else {
      return false;  // a cell number that no cell line defined
    }
    std::string& line = o.dataLine;
    if (part != VectorPart::Whole) {
      // The part of the cell's vector: a direction of the mean components, never a mean of directions.
      appendFWhole(line, vectorPartValue(part, options.compass, vx, vy), 10, 3);
    } else if (dataset.isVector) {
      const VectorQuantities q = vectorQuantities(vx, vy);
      appendFWhole(line, q.m, 10, 3);
      line += ',';
      appendFWhole(line, q.a, 10, 3);
      if (options.verbose) {
        // The three more columns a -verbose layer declares, in the cells' own F10.3.
        for (const float more : {vx, vy, q.b}) {
          line += ',';
          appendFWhole(line, more, 10, 3);
        }
      }
    } else if (level) {
      appendFWhole(line, vx, 10, 3);
      line += ',';
      appendFWhole(line, ground, 10, 3);
      line += ',';
      appendFWhole(line, depth, 10, 3);
    } else {
      appendFWhole(line, vx, 10, 3);
    }
    return true;
  });
}

void writeArrows(int id, const Mesh& mesh, const Options& options, const Dataset& dataset,
                 const std::vector<std::uint8_t>& wet) {
  GisState& g = gisState();
  const ArrowSettings settings = arrowSettings(options, mesh.cellSize);
  g.mifLayer[id].style1 = kArrowPen;
  g.mifLayer[id].style2 = kArrowBrush;
  gisWriteObjects(id, g.gisO_, static_cast<std::size_t>(std::max(mesh.nNodes, 0)),
                  [&](std::size_t item, GisBatchObject& o) {
    const int i = static_cast<int>(item) + 1;
    const MeshNode& node = mesh.nodes[i];
    if (wet[i] != 1 || node.hidden) return false;
    const float vx = dataset.values[i].x, vy = dataset.values[i].y;
    if (!arrowDrawn(vx, vy)) return false;
    const VectorQuantities q = vectorQuantities(vx, vy);
    const ArrowFigure f = arrowFigure(settings, options, q, node.x, node.y);
    o.np = f.n;
    for (int v = 0; v < f.n; ++v) o.put(v + 1, f.x[v], f.y[v]);
    appendArrowRecord(o.dataLine, options, q, vx, vy);
    return true;
  });
}

void writePoints(int id, const Mesh& mesh, const Options& options, const Dataset& dataset,
                 const std::vector<std::uint8_t>& wet, VectorPart part) {
  GisState& g = gisState();
  g.gisNp = 1;
  const bool level = isWaterLevel(dataset);
  const bool depthData = !level && isDepth(dataset);
  if (level || depthData) {
    consoleWriteLine();
    consoleWriteLine(std::string(level ? "Water level output detected - Setting cutoff depth of: "
                                       : "Depth output detected- Setting cutoff depth of: ") +
                     AREAL(options.cutoffDepth));
    consoleWriteLine("  Can be modified with -cd<depth> option.");
  }
  gisWriteObjects(id, g.gisO_, static_cast<std::size_t>(std::max(mesh.nNodes, 0)),
                  [&](std::size_t item, GisBatchObject& o) {
    const int i = static_cast<int>(item) + 1;
    const MeshNode& node = mesh.nodes[i];
    if (node.hidden || wet[i] != 1) return false;
    const float v = dataset.values[i].x;
    std::string& line = o.dataLine;
    if (part != VectorPart::Whole) {
      appendFWhole(line, vectorPartValue(part, options.compass, v, dataset.values[i].y), 12, 3);
    } else if (dataset.isVector) {
      const float vy = dataset.values[i].y;
      const VectorQuantities q = vectorQuantities(v, vy);
      o.ownStyle = true;
      o.style1.clear();
      appendVectorPointStyle(o.style1, options, q);
      appendVectorPointRecord(line, options, q, v, vy);
    } else if (level) {
      const float depth = v - node.z;
      if (depth < options.cutoffDepth) return false;
      appendFWhole(line, v, 12, 3);
      line += ',';
      appendFWhole(line, node.z, 12, 3);
      line += ',';
      appendFWhole(line, depth, 12, 3);
    } else {
      if (depthData && v < options.cutoffDepth) return false;
      appendFWhole(line, v, 12, 3);
    }
    o.np = 1;
    o.put(1, node.x, node.y);
    return true;
  });
}

// The shape set of the layer: regions for cells (-region) and arrows (-vector), else points; "" where no
// layer is written (arrows of a scalar dataset, points or arrows where -pts keeps no point).
std::string resultLayerSets(const Mesh& mesh, const Options& options, bool isVector) {
  if (options.vector && !options.region && !isVector) return {};
  if (!options.region && mesh.ptsKeepsNoPoint) return {};
  return options.region || options.vector ? "R" : "P";
}

}  // namespace

std::vector<std::string> resultLayerFiles(const Mesh& mesh, const Options& options, const Dataset& dataset) {
  const std::string sets = resultLayerSets(mesh, options, dataset.isVector);
  if (sets.empty()) return {};
  return gisOutputLayerFiles(dataset.outputName, sets);
}

bool resultToGis(const Mesh& mesh, const Options& options, const Dataset& dataset, const std::string& baseName) {
  (void)baseName;
  const std::string sets = resultLayerSets(mesh, options, dataset.isVector);
  if (sets.empty()) {
    // Arrows need both components: a scalar dataset has none, and gets no layer at all. Points and
    // arrows where -pts keeps no point get none either (the input stage has said so).
    if (options.vector && !options.region && !dataset.isVector) {
      consoleWriteLine();
      consoleWriteLine("WARNING - Unable to write -vector or -arrow output for scalar dataset.");
      consoleWriteLine("   Skipping...");
    }
    return false;
  }
  const VectorPart part = vectorPartWritten(options, dataset.isVector);
  fillColumns(options, dataset, part);

  if (options.region) {
    if (!mesh.highRes) {
      consoleWriteLine();
      consoleWriteLine("ERROR - region option only valid for high res results.");
      EXITS();
    }
    // Refused before the layer is opened, so that no part of it is left behind.
    if (hasRefusedCell(mesh, dataset)) {
      consoleWriteLine();
      consoleWriteLine("ERROR - Should not be here, e4q in high res.");
      EXITS();
    }
  }
  int id = gisOpenLayer(dataset.outputName, sets, "O ", false);
  gisWriteHeader(id);
  GisState& g = gisState();
  gisInitialiseObject(g.gisO_);
  if (options.region || options.vector) {
    g.gisO_.region = true;
  } else {
    g.gisO_.point = true;
  }

  if (options.region) {
    writeCellRegions(id, mesh, options, dataset, part);
  } else {
    consoleWriteLine();
    consoleWriteLine("Determining wet/dry flag for SMS nodes...");
    const std::vector<std::uint8_t> wet = wetNodes(mesh, dataset);
    if (options.vector) {
      writeArrows(id, mesh, options, dataset, wet);
    } else {
      writePoints(id, mesh, options, dataset, wet, part);
    }
  }
  gisCloseLayer(id);
  return true;
}
