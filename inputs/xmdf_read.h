// Reading .xmdf result values into the Dataset record: one time step of the selected dataset (its
// values per node and wet flags per cell, and its time), and the one-call readers of the Maximums,
// Minimums or a single-step dataset and of the maximum over all steps of the Temporal dataset.
//
// Each step is read as one hyperslab of the dataset; nothing else of it is loaded. Before the first
// read of a dataset its own value and flag counts are compared with the Dataset record (the mesh's
// node and cell counts): a dataset that does not fit is refused with its path named. Every failed
// library call ends the run with a message naming the routine.
#pragma once

#include <span>
#include <string>

#include "inputs/xmdf_catalogue.h"

struct Dataset;

// Reads step timeStep (below 1: the catalogue's iClosestTime) of dataset iSelected (iTemporal when none
// is selected) of the kind. The group opens on the call with openGroup and closes on the call with
// closeGroup; between them every call must name the same file, kind and dataset.
void xmdf_get_data_time(XmdfFileSet& set, int file, bool isVector, Dataset& d, int timeStep, bool openGroup,
                        bool closeGroup);

// Step 1 of the kind's iMaximums / iMinimums dataset, or of dataset n, which must hold one step.
void xmdf_get_max_data(XmdfFileSet& set, int file, bool isVector, Dataset& d);
void xmdf_get_min_data(XmdfFileSet& set, int file, bool isVector, Dataset& d);
void xmdf_get_single_data(XmdfFileSet& set, int file, bool isVector, Dataset& d, int n);
// The maximum over the catalogue's nTimes steps of iTemporal, merged into what d holds on entry (values
// above it, vectors of larger magnitude, cells once wet).
void xmdf_get_temporal_max(XmdfFileSet& set, int file, bool isVector, Dataset& d);

// Ends the run at the first of the values of one step (x and y of each value in turn when isVector) that
// is not a finite number, naming the dataset, the value, the step and (unless atTime is "") its time: it
// would reach the outputs as asterisks, which GIS packages read as 0, or as NaN.
void xmdfRefuseNonFinite(std::span<const float> values, bool isVector, const std::string& path, int step,
                         const std::string& atTime, const std::string& fileName);

// Ends the run unless the dataset open as group holds nValues values and nCells wet/dry flags per step
// (or no flags at all: every cell wet).
void xmdfCheckCounts(int group, const std::string& path, int nValues, int nCells);
