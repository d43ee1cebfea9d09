// The two datasets of the -txt maximum-depth and time-wet layer: step 1 of the Maximums dataset of the
// requested name (depth by default) with its wet flags, and step 1 of the first "Duration Above" dataset
// of the Times folder. Of the Maximums datasets whose path holds the name, the last one named by it
// exactly is taken (Depth, not Depth Difference), else the last one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inputs/xmdf_catalogue.h"

// Fills maxValues and durations [1..nNodes] and activity [1..nCells] from file 1 of the set and returns
// true. With only one of the two datasets it warns that the layer is left out and returns false, reading
// nothing; with neither, and on any failed read, it ends the run. The datasets must fit the mesh counts.
bool xmdf_get_depth_duration(XmdfFileSet& set, const std::string& name, int nCells, int nNodes,
                             std::vector<float>& maxValues, std::vector<float>& activity,
                             std::vector<float>& durations);
