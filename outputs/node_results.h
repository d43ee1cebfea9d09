// Node results as one GIS layer (MapInfo .mif/.mid or shapefile set, by the layer name's extension):
// points at the wet, visible mesh nodes (vector results as rotated symbols), arrows (-vector), or
// cell regions of a high-resolution mesh (-region). The layer is named by the dataset's outputName.
// With -vx, -vy or -vdir the points and regions of vector results hold that part alone, in one column.
#pragma once

#include <string>
#include <vector>

struct Mesh;
struct Options;
struct Dataset;

// baseName is accepted for the callers' uniform signature and not used. False when no layer was written:
// arrows (-vector) of a scalar dataset, and points or arrows where the point types of -pts keep no point
// of the mesh (Mesh::ptsKeepsNoPoint); a layer of that name is then left as it is.
bool resultToGis(const Mesh& mesh, const Options& options, const Dataset& dataset, const std::string& baseName);
// The files resultToGis makes or removes for the dataset (its outputName and kind; gisOutputLayerFiles):
// none where it writes no layer.
std::vector<std::string> resultLayerFiles(const Mesh& mesh, const Options& options, const Dataset& dataset);
