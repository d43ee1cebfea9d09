// The conversion loops: for each input dataset and each selected output time, hand the values to
// exactly one output writer (mesh layers, node or cell results, arrows, tables, grids).
#pragma once

struct RunState;
struct InputState;

// Runs every conversion the options ask for on the loaded inputs (after loadInputs): with -txt first the
// text-table pre-pass (the table stays open on run.textUnit), then the branch of the input kind. Ends the
// run through EXITS on an error; returns normally when every output has been written and the branch has
// printed its last line, and the caller then ends the run (endRun, as the mesh branch for .2dm input).
void runConversions(RunState& run, InputState& in);
