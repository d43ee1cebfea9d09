// Moving through the time steps of a binary .dat file: find one output time (within a tolerance), list
// the times of all steps, read the steps one after another, read a step apart from the Dataset, and
// extract the maxima over all steps. Every step is read with the Dataset's nValues and nCells.
#pragma once

#include <string>

#include "inputs/dataset.h"

struct Options;
class UnitFile;

// Rewinds, reads the header and takes the step nearest target among those within tolerance of it (the
// first of equally near ones), naming its time; with timesInSeconds the step times (hours) are compared
// as seconds. Stops the run when no step is within the tolerance, naming the time as asked for and the
// times the file holds.
void datFindTime(int unit, Dataset& d, float target, float tolerance, const std::string& datFile,
                 bool timesInSeconds = false);
void datFindTime(UnitFile& file, Dataset& d, float target, float tolerance, const std::string& datFile,
                 bool timesInSeconds = false);
// Reads the next step into the Dataset unless its endOfFile is set.
void datReadNextTimestep(int unit, Dataset& d);
void datReadNextTimestep(UnitFile& file, Dataset& d);
// Reads every remaining step into the Dataset and lists its time (seconds with -sec); card is the
// caller's card variable.
void datListTimes(int unit, Dataset& d, TimeList& times, int& card, const Options& options,
                  const std::string& datFile);
void datListTimes(UnitFile& file, Dataset& d, TimeList& times, int& card, bool seconds,
                  const std::string& datFile);
// The next step's x values and activity flags into step (unless its endOfFile is set).
void datReadTimestepTo(UnitFile& file, const Dataset& d, ScalarStep& step);
// As datFindTime, into step.
void datFindTimeTo(UnitFile& file, const Dataset& d, ScalarStep& step, float target, float tolerance,
                   bool timesInSeconds = false);
// From the first step on: the running maximum of every step, or a stored maximum step (time 99999).
void datExtractMaximums(UnitFile& file, bool isVector, Dataset& d);
