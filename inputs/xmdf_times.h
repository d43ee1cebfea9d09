// Times of .xmdf datasets: the number of time steps of a dataset, its times, and the step closest to a
// requested output time (within a tolerance); also the older search that picks, per file, the Maximums
// or Minimums dataset for their time codes and otherwise the Temporal dataset at its closest time.
//
// A dataset with no time step, or whose count or times cannot be read, ends the run with a message
// that names the library routine and the dataset: nothing is ever read from an empty list of times. A
// time that is not a finite number ends the run too, naming the dataset, the step and the value.
#pragma once

#include <string>
#include <vector>

#include "inputs/xmdf_catalogue.h"

// nTimes of the catalogue of the kind (single: dataset `dataset` of file `file`; otherwise every file,
// its vector catalogue when found, else its scalar one, at iTemporal).
void xmdf_get_num_times(XmdfFileSet& set, bool single, int file, bool isVector, int dataset);
// times[1..nTimes] of the same catalogue and dataset.
void xmdf_get_times(XmdfFileSet& set, bool single, int file, bool isVector, int dataset);
// iClosestTime of the catalogue of the kind: the first step nearest to time; ends the run when it lies
// beyond the tolerance, naming the dataset and the time asked for (for a maximum, minimum or time of
// peak: what the dataset holds instead).
void xmdf_find_time(XmdfFileSet& set, float time, float tolerance, int file, int dataset, bool isVector);
// Per file: 99999 selects iMaximums, -99999 iMinimums (step 1), else iTemporal at its closest time.
void xmdf_find_time_all(XmdfFileSet& set, float time, float tolerance);

// The first step of times[1..nTimes] nearest to time (a distance that is not a number never wins); 1
// when none is.
int xmdfNearestStep(const std::vector<double>& times, int nTimes, float time);
// "NaN", "+Infinity" or "-Infinity": a value that is not a finite number, as messages name it.
std::string xmdfNonFiniteText(double value);

// Whether the step of times[1..nTimes] nearest to time lies within the tolerance of it (false when
// there is no time), silently.
bool xmdfTimeWithinTolerance(const std::vector<double>& times, int nTimes, float time, float tolerance);
// The closest-time rule on times[1..nTimes]: prints "   Found closest time: " and gives the step, or
// ends the run when that time lies beyond the tolerance (or there is no time at all).
int xmdfClosestTime(const std::vector<double>& times, int nTimes, float time, float tolerance);

// Path of dataset n of the catalogue of the kind; ends the run, naming the routine, when there is no
// such dataset.
const std::string& xmdfDatasetPath(const XmdfFile& file, bool isVector, int n, const char* routine);
// Opens the group of a dataset path; ends the run when it does not open.
int xmdfOpenGroup(const XmdfFile& file, const std::string& path);
