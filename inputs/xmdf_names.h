// Output names of .xmdf datasets: the base name of every dataset (from the .xmdf name and the dataset's
// data type, or its folder and name), the list of distinct output files, and the file name of each
// dataset and time written (base name, grid-size text, folder or time, vector component, extension).
//
// Text from inside the file (folder and dataset names) reaches a file name only through safeNamePart.
// Each "Times"-folder dataset gets a base name of its own (its name follows "_times"), so that two of
// them never write one file; a "Times" dataset that cannot be named is reported and skipped.
#pragma once

#include <string>
#include <vector>

#include "inputs/xmdf_catalogue.h"

struct Dataset;
struct Options;

// Sets baseName, kind, timeCode and allTimes of every dataset of every file and reports each.
void xmdf_set_output_names(XmdfFileSet& set);

// The distinct base names in the order met, at most 100.
struct XmdfOutputFileList {
  int count = 0;
  std::vector<std::string> names;
};
inline constexpr int kXmdfMaxOutputFiles = 100;
// Numbers the distinct output files of the datasets (fileNumber), reporting each new one.
void xmdf_register_outputs(XmdfFileSet& set, XmdfOutputFileList& list);

// Sets d.outputName (and name and folder, with -out as without it) for the selected dataset of the pass at
// the time just read.
// timeStep is not used: the time part comes from d.time.
void xmdf_output_filename(Dataset& d, const XmdfFileSet& set, const Options& options, int file, int timeStep,
                          bool vectorPass);

// Before anything is written: reads the times of every selected dataset and makes the output names of
// the run distinct (ignoring case, osNameApartKey). Times of one dataset that share a name at 4 decimals
// get more (a time held twice, or too wide for a name, ends the run). A dataset whose names another
// dataset, earlier in the order of writing, takes has the part of its path that differs (its group, else
// its folder), or else a number, added to its base name, with a warning naming both datasets. Nothing
// is done for a text table, whose rows are no file names.
void xmdfDistinctOutputNames(XmdfFileSet& set, const Options& options);

// Every step the run will write, in the order of writing, as the passes name it (a Dataset holding only
// its outputName, name, folder, time and isVector): for a check of all the run's outputs before the first. After
// xmdfDistinctOutputNames; the times are read again, nothing is printed.
std::vector<Dataset> xmdfPlannedSteps(XmdfFileSet& set, const Options& options);

// A dataset or folder name of the file as a part of a file name: each run of blanks and of the
// characters that no Windows file name may hold becomes one "_", then safeNamePart.
std::string xmdfNamePart(const std::string& text);
