// The main program of the converter: command line, world-file mode, projection, inputs, conversion
// loops, run end. Each stretch is one function so that later stages plug in behind the front.
#pragma once

#include <string>
#include <vector>

struct RunState;

// Runs the whole conversion for the process arguments. Every end of the run leaves by RunEnd (from
// EXITS), which carries the exit status.
int converterMain(int argc, char** argv);

// The same for an argument list without the program's name (tests pass their own).
int runConverter(const std::vector<std::string>& args);

// Stretches of the run, in order.
// Windows: the one encoding of the run's names and console lines, chosen before the first line: UTF-8
// (the arguments rewritten) where a letter of the -cp or -lp layer's text that the run will show or make
// names of is not in the code page, else the form the command line chose. The options are read and the
// layers looked at with the console silent; the run then reads them as ever. Linux: nothing.
void chooseNameForm(std::vector<std::string>& args);
// Start: units, banner, argument count, defaults, parsing, checks; the usage text (ending the run)
// when there is no argument or no single output format.
void startRun(RunState& run, const std::vector<std::string>& args);
// Asks for results that are not there (not with -wld); the name answered is the input of the run.
void askForMissingInput(RunState& run);
// -wld: writes the world file and ends the run; returns at once without -wld.
void worldFileStage(RunState& run);
// Projection texts and the -grid checks.
void projectionStage(RunState& run);
// After these come the input stage (loadInputs), the conversion loops (runConversions) and the run
// end (endRun).
