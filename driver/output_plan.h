// The outputs of a run, named before the first is written: every file that a step's writer makes or
// removes, named by the writer's own naming at every time and dataset of the run, is checked against the
// files the run reads, so that a run that would replace one of them is refused with nothing written.
// Names only: nothing of a step's values is read to plan it.
#pragma once

#include <string>
#include <vector>

struct Dataset;
struct Mesh;
struct Options;

// The writer that a converted step goes to, exactly one: calibration points and long profiles (-cp,
// -lp), a regular grid (-asc, -grid), the rows of the text table (-txt), the regions of cell-centred
// results, or the layer of node results.
enum class StepWriter { CalibrationAndProfiles, RegularGrid, TextTable, CellRegions, NodeResults };
StepWriter stepWriter(const Options& options, bool cellCentred);

// The files the writer of a step makes or removes for it (named by its outputName and isVector). None
// for the writers that make no file of their own for a step: the text table's rows go into the one table,
// and calibration points and profiles check their own files with their layers read (processCpLp).
std::vector<std::string> stepOutputFiles(const Mesh& mesh, const Options& options, const Dataset& step,
                                         bool cellCentred);

// Each file in order (refusePlannedOutput): the first whose name holds a folder, a pipe it cannot go into,
// or an input of the run ends the run with its refusal (after a blank line, no file being opened). Then
// the files against each other: two that are one file end the run (refuseOutputsSharingAFile).
void refusePlannedOutputs(const std::vector<std::string>& files);
