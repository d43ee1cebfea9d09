// The conversion loops: for each input dataset and each selected output time, hand the values to
// exactly one output writer (mesh layers, node or cell results, arrows, tables, grids).
#pragma once

struct RunState;
struct InputState;

// Runs every conversion the options ask for on the loaded inputs. Ends the run through EXITS on an
// error; returns normally when every output has been written.
void runConversions(RunState& run, InputState& in);
