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

// Asks for a grid spacing in metres with the prompt; an answer that is blank, no number, or below 0.001
// ends the run with an error that names it (the end of input, with the console-input error).
double askGridSpacing(std::string_view prompt);
