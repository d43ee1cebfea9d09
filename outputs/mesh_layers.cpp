// Writes a .2dm mesh as GIS layers: MapInfo regions then points in one .mif/.mid pair, or the shape sets
// "_R" (cells) and "_P" (nodes). Limits: cells of 3, 4 or 9 nodes (a 9-node cell is drawn through its
// four corners and takes its centre's elevation); node and cell numbers are written whole.
#include "outputs/mesh_layers.h"

#include <algorithm>

#include "driver/options.h"
#include "foundation/format.h"
#include "gis/gis_layers.h"
#include "inputs/mesh.h"
#include "outputs/layer_columns.h"

namespace {

// "I6,I6" of the grid reference with its blanks closed up ("12,345").
std::string gridRefText(const MeshCell& c) {
  std::string text = numberField(c.gridI, 6) + "," + numberField(c.gridJ, 6);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

}  // namespace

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

  int id = gisOpenLayer(layerName, options.txt ? "R" : "PR", "O ", false);
  gisWriteHeader(id);
  gisInitialiseObject(g.gisO_);
  g.gisO_.region = true;
  g.mifLayer[id].style1 = "    Pen (1,2,16711935)";
  g.mifLayer[id].style2 = "    Brush (1,0,16777215)";
  g.gisNp = 5;
  g.gisO_.nr = 1;
  g.gisO_.ir[1] = 1;

  for (int i = 1; i <= mesh.nCells; ++i) {
    const MeshCell& c = mesh.cells[i];
    if (c.removed) continue;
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
      continue;  // a cell number that no cell line defined
    }
    g.gisNp = corners + 1;
    for (int s = 1; s <= corners; ++s) gisPutVertex(s, mesh.nodes[c.node[s]].x, mesh.nodes[c.node[s]].y);
    gisPutVertex(corners + 1, mesh.nodes[c.node[1]].x, mesh.nodes[c.node[1]].y);
    if (options.txt) {
      g.gisDataLine = "\"" + numberField(i, 10) + "\"";
    } else {
      g.gisDataLine = "\"" + gridRefText(c) + "\"," + numberField(i, c.nNodes == 4 ? 10 : 6) + "," +
                      fmtFWhole(elevation, 10, 3) + "," + numberField(c.material, 5) + ",\"NA\"";
    }
    gisWriteObject(id, g.gisO_);
    gisWriteRecord(id, g.gisO_);
  }

  g.gisO_.region = false;
  g.gisO_.point = true;
  g.mifLayer[id].style1 = "    Symbol (36,0,6,\"MapInfo Symbols\",256,0)";
  g.mifLayer[id].style2.clear();
  g.gisNp = 1;
  g.gisO_.nr = 1;
  g.gisO_.ir[1] = 1;
  if (!options.txt) {
    for (int i = 1; i <= mesh.nNodes; ++i) {
      const MeshNode& node = mesh.nodes[i];
      if (node.hidden) continue;
      gisPutVertex(1, node.x, node.y);
      const std::string z = options.prec ? fmtFWhole(node.z, options.precWidth, options.precDecimals)
                                         : fmtFWhole(node.z, 10, 3);
      g.gisDataLine = "\"ND\"," + numberField(i, 6) + "," + z + "," + fmtI(-1, 5) + ",\"" + node.code + "\"";
      gisWriteObject(id, g.gisO_);
      gisWriteRecord(id, g.gisO_);
    }
  }
  gisCloseLayer(id);
}
