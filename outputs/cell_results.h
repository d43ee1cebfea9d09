// Cell-centred results (one value per mesh cell) as a region layer: one polygon per wet cell through its
// corner nodes, with the cell number and the value (or a vector's magnitude and angle).
#pragma once

#include <string>
#include <vector>

struct Mesh;
struct Options;
struct Dataset;

// With -vx, -vy or -vdir a vector dataset's regions hold that part alone. baseName is accepted for the
// callers' uniform signature and not used.
void cellResultToGis(const Mesh& mesh, const Options& options, const Dataset& dataset,
                     const std::string& baseName);
// The files cellResultToGis makes or removes for the dataset (its outputName; gisOutputLayerFiles).
std::vector<std::string> cellResultLayerFiles(const Dataset& dataset);
