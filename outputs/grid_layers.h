// Gridded GIS layers of the regular-grid writer (-grid with -mif or -shp): one feature at the sample
// point of every grid cell that a cell triangle covered. A scalar grid gives a point layer of the values;
// a vector grid gives points whose MapInfo symbols are sized and turned by the vector, or, with -vector,
// a region layer of arrows. Written through the GIS layer module; closed by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/grid_work.h"

struct Mesh;
struct Options;
struct Dataset;
struct OutputGrid;

// Columns of the layer, by the dataset kind and -verbose, into the module's attribute table.
void gridLayerColumns(const Options& options, const Dataset& dataset, bool isVector);

// The features of the layer: covered grid cells, of a vector grid only those that draw (a component
// beyond 0.001 in size).
std::int64_t gridLayerFeatureCount(const GridWork& grid, bool isVector);

// Ends the run, before the layer is opened, when its features would pass the size that the 32-bit
// offsets of a shapefile can address (a MapInfo layer has no such limit).
void gridCheckLayerSize(const GridWork& grid, const Options& options, const Dataset& dataset, bool isVector);

// The files gridOpenLayer and the layer's close make or remove for the dataset (its outputName and kind;
// gisOutputLayerFiles).
std::vector<std::string> gridLayerFiles(const Options& options, const Dataset& dataset);

// Opens the layer named by the dataset's output name ("R" for arrows, else "P"), writes its header and
// initialises the object record. Returns the gisID.
int gridOpenLayer(const Options& options, const Dataset& dataset, bool isVector);

// Writes the features of the covered grid cells, rows south to north, columns west to east.
void gridWriteLayer(int gisID, const GridWork& grid, const Mesh& mesh, const Options& options,
                    const OutputGrid& outputGrid, bool isVector);
