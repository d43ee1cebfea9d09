// The end of a normal run: closes what the driver still holds and ends, with the closing pause unless
// -b was given. Status 0.
#pragma once

struct RunState;

// meshBranch: the run converted a .2dm input (closes the .mif header and the text file, then
// "Finished."); the .dat and .xmdf branches have printed their own last line.
[[noreturn]] void endRun(RunState& run, bool meshBranch);
