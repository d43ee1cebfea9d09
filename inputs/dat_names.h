// Output file names of .dat datasets: the -out name, or the input's name with a time part that spells
// out the special time codes (dataset.h), a vector-component part, the grid-size text and the extension
// of the output format.
#pragma once

#include <string>

#include "inputs/dataset.h"

struct Options;

// Sets d.outputName for the step just read from inFile. Ends the run when no output kind is set.
// oneOutput: the run writes this step alone (a time asked for, or a file of one step); an -out name then
// stands as given, else it takes the time part that keeps the steps' files apart, with a warning unless
// quiet (a step named ahead of its conversion).
void datOutputFileName(Dataset& d, const Options& options, const std::string& inFile, bool oneOutput = true,
                       bool quiet = false);
// The vector-component part of a name: "_Vx", "_Vy", "_Vdir" by -vx, -vy, -vdir where the output holds
// that part of a vector dataset; nothing for a scalar dataset or a product that writes the whole vector.
std::string vectorComponentPart(const Options& options, bool isVector);
// The time part of a name (without the stem): "Max", "Min", "_time_hMax", ..., "_t20.0000"; the two
// level families ("time_exceed_0.30", "durn_above_1.50") set levelFamily: their stem is the input name
// without its last "_" part, or the -out name whole.
std::string datTimeNamePart(float time, int decimals, bool& levelFamily);
#include <vector>

// The decimals of the times in the names of a run over every time of inFile: the run's own, or more where
// two of the times would otherwise share one output name. A time that the file holds twice, or times that
// no number of decimals tells apart, end the run with a message. timePart gives the time's part of a name
// (datTimeNamePart when null).
using TimeNamePart = std::string (*)(float time, int decimals);
int datDistinctTimeDecimals(const std::vector<float>& times, const Options& options, const std::string& inFile,
                            TimeNamePart timePart = nullptr);
