// The regular-grid writer: one node result (or the mesh elevations of a .2dm input) interpolated onto a
// regular grid over the visible mesh nodes and written either as an ESRI ASCII grid with its .prj (-asc)
// or as a gridded point or arrow layer (-grid with -mif or -shp).
#pragma once

#include <string>
#include <vector>

struct Mesh;
struct Options;
struct Dataset;
struct OutputGrid;

// Writes the grid of one dataset and time, named by dataset.outputName. Leaves behind: the mesh extents
// of the visible nodes, the grid's origin and counts (with -asc also spacingY := spacingX), a precision
// that the .asc writer may have settled in options, and with -asc the node values of a vector dataset
// replaced by the component or magnitude written. Every failure ends the run.
void writeRegularGrid(Mesh& mesh, Options& options, Dataset& dataset, OutputGrid& outputGrid);
// The files writeRegularGrid makes or removes for the dataset (its outputName and kind): the .asc and its
// .prj, or the gridded layer.
std::vector<std::string> regularGridFiles(const Options& options, const Dataset& dataset);
