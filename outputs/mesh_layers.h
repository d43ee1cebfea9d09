// The mesh as one GIS layer: every cell not removed as a region and, unless -txt or where -pts keeps no
// point (Mesh::ptsKeepsNoPoint: no point shape set), every visible node as a point, with Grid_Ref,
// SMS_ID, Elevation, MatID and PtType attributes (-txt: Grid_Ref only).
#pragma once

#include <string>
#include <vector>

struct Mesh;
struct Options;

void meshToGis(const Mesh& mesh, const Options& options, const std::string& layerName);
// The files meshToGis makes or removes for the layer of this name (gisOutputLayerFiles).
std::vector<std::string> meshLayerFiles(const Mesh& mesh, const Options& options, const std::string& layerName);
