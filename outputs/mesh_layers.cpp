// Writes a .2dm mesh as GIS layers: MapInfo regions then points in one .mif/.mid pair, or the shape sets
// "_R" (cells) and "_P" (nodes). Limits: cells of 3, 4 or 9 nodes (a 9-node cell is drawn through its
// four corners and takes its centre's elevation); node and cell numbers are written whole.
#include "outputs/mesh_layers.h"

#include <algorithm>

#include "driver/options.h"
#include "foundation/format.h"
#include "gis/gis_batch.h"
#include "gis/gis_layers.h"
#include "inputs/mesh.h"
#include "outputs/layer_columns.h"

namespace {

// Where the point types of -pts keep no point there is no point set: a shapefile set of that name is
// left as it is.
bool meshLayerPoints(const Mesh& mesh, const Options& options) { return !options.txt && !mesh.ptsKeepsNoPoint; }

const char* meshLayerSets(const Mesh& mesh, const Options& options) {
  return meshLayerPoints(mesh, options) ? "PR" : "R";
}

}  // namespace

std::vector<std::string> meshLayerFiles(const Mesh& mesh, const Options& options, const std::string& layerName) {
  return gisOutputLayerFiles(layerName, meshLayerSets(mesh, options));
}

void meshToGis(const Mesh& mesh, const Options& options, const std::string& layerName) {
  GisState& g = gisState();
  gisAttributeDefs& at = g.gisAttributes;
  at.clear();
  at.add("Grid_Ref", "Char", 13);
  if (!options.txt) {
    addNumberColumn("SMS_ID", std::max(mesh.nNodes, mesh.nCells), isShapefileName(layerName));
    at.add("Elevation", "Float");
    at.add("MatID", "Integer");
    at.add("PtType", "Char", 2);
  }

  const bool points = meshLayerPoints(mesh, options);
  int id = gisOpenLayer(layerName, meshLayerSets(mesh, options), "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g.gisO_);
  g.gisO_.region = true;
  g.mifLayer[id].style1 = "    Pen (1,2,16711935)";
  g.mifLayer[id].style2 = "    Brush (1,0,16777215)";
  g.gisNp = 5;
  g.gisO_.nr = 1;
  g.gisO_.ir[1] = 1;

  gisWriteObjects(id, g.gisO_, static_cast<std::size_t>(std::max(mesh.nCells, 0)),
                  [&](std::size_t k, GisBatchObject& o) {
    const int i = static_cast<int>(k) + 1;
    const MeshCell& c = mesh.cells[i];
    if (c.removed) return false;
    float elevation = 0.0f;
    int corners = 0;
    if (c.nNodes == 3) {
      corners = 3;
      elevation = (mesh.nodes[c.node[1]].z + mesh.nodes[c.node[2]].z + mesh.nodes[c.node[3]].z) / 3.0f;
    } else if (c.nNodes == 4) {
      corners = 4;
      elevation = (mesh.nodes[c.node[1]].z + mesh.nodes[c.node[2]].z + mesh.nodes[c.node[3]].z +
                   mesh.nodes[c.node[4]].z) *
                  0.25f;
    } else if (c.nNodes == 9) {
      corners = 4;
      elevation = mesh.nodes[c.node[9]].z;
    } else {
      return false;  // a cell number that no cell line defined
    }
    o.np = corners + 1;
    for (int s = 1; s <= corners; ++s) o.put(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
    o.put(corners + 1, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
    std::string& line = o.dataLine;
    line += '"';
    if (options.txt) {
      appendNumberField(line, i, 10);
      line += '"';
      return true;
    }
    // The grid reference "I6,I6" with its blanks closed up ("12,345").
    appendI(line, c.gridI, 0);
    line += ',';
    appendI(line, c.gridJ, 0);
    line += "\",";
    appendNumberField(line, i, c.nNodes == 4 ? 10 : 6);
    line += ',';
    appendFWhole(line, elevation, 10, 3);
    line += ',';
    appendNumberField(line, c.material, 5);
    line += ",\"NA\"";
    return true;
  });

  g.gisO_.region = false;
  g.gisO_.point = true;
  g.mifLayer[id].style1 = "    Symbol (36,0,6,\"MapInfo Symbols\",256,0)";
  g.mifLayer[id].style2.clear();
  g.gisNp = 1;
  g.gisO_.nr = 1;
  g.gisO_.ir[1] = 1;
  if (points) {
    gisWriteObjects(id, g.gisO_, static_cast<std::size_t>(std::max(mesh.nNodes, 0)),
                    [&](std::size_t k, GisBatchObject& o) {
      const int i = static_cast<int>(k) + 1;
      const MeshNode& node = mesh.nodes[i];
      if (node.hidden) return false;
      o.np = 1;
      o.put(1, node.x, node.y);
      std::string& line = o.dataLine;
      line += "\"ND\",";
      appendNumberField(line, i, 6);
      line += ',';
      if (options.prec) {
        appendFWhole(line, node.z, options.precWidth, options.precDecimals);
      } else {
        appendFWhole(line, node.z, 10, 3);
      }
      line += ",   -1,\"";
      line += node.code.view();
      line += '"';
      return true;
    });
  }
  gisCloseLayer(id);
}
