// The -txt products: the text table of per-cell means (one block per dataset and time, appended to an
// open text unit) and the once-per-run region layer of maximum depth and time wet per cell.
#pragma once

#include <string>
#include <vector>

struct Mesh;
struct Options;
struct Dataset;

// Appends one block: the time line (AREALD(time, 2)), then one line per cell with the mean of its nodes'
// values (x, and y for vectors); a 9-node cell takes its centre node's value. For the Maximums and
// Minimums folders the dataset's time becomes 99999 or -99999 first. With cellCentred the values are
// per cell and each cell's line holds its own value.
void cellAveragesToText(const Mesh& mesh, const Options& options, Dataset& dataset, int unit,
                        bool cellCentred = false);

// One region per cell that is not removed, with the cell means of the per-node maximum and time-wet
// arrays ([1..nNodes]); 9-node cells take the centre node's values. activity is not read.
void maxDepthTimeWetToGis(const Mesh& mesh, const Options& options, const std::vector<float>& maxDepth,
                          const std::vector<float>& activity, const std::vector<float>& timeWet,
                          const std::string& layerName);
// The files maxDepthTimeWetToGis makes or removes for the layer of this name (gisOutputLayerFiles).
std::vector<std::string> maxDepthTimeWetLayerFiles(const std::string& layerName);
