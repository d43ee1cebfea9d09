// Projection of the outputs, copied from a header file kept in the input's folder: for .mif output the
// first line holding "CoordSys" of Header.mif (else Projection.mif); for .shp, .asc and .txt output (the
// last writes a shapefile set beside its table) the first line of Header.prj (else Projection.prj) that is
// not blank, joined with the lines that close its brackets. The texts go to gisCoordSys / gisPrjText.
// Then the checks of -grid (the output kinds it serves, and the spacing, asked for when missing).
#pragma once

#include <string_view>

struct RunState;

// Sets the projection texts for the output kind; the .mif header stays open on run.mifHeaderUnit.
void lookupProjection(RunState& run);

// -grid only with -asc, -shp or -mif; a missing spacing (below 0.001) is asked for on the console.
void checkGridOption(RunState& run);

// Asks for a grid spacing in metres with the prompt: one number read whole, as the -grid value is, of
// 0.001 or more. Any other answer (blank, "2,5", "2 0", "2.5m", 0) is refused naming it and asked for
// again; the end of input ends the run (status 1) with the console-input error and that refusal.
double askGridSpacing(std::string_view prompt);
