// Which .xmdf datasets a run converts: -typeAll, -type<code>, -s<id>, -v<id>, -path<text> or
// -folder<name> choose them, and a requested time keeps only the datasets of its folder (Maximums for
// -max, Minimums for -min, Temporal otherwise) unless the datasets were named directly. The time of peak
// (-tmax) keeps the "Time of Peak" datasets of the Times folder: "Time of Peak h" for -typeh, "Time of
// Peak V" for -typeV, either for -typeAll. A type holds one dataset per folder (the last listed): a
// selection by type warns of each dataset of its type passed over for a converted one, naming the -s or
// -v number and the -Folder that reach it. Only the option that decides the selection decides the time
// filter: an -s, -v, -path or -folder passed over for -typeAll or -type changes nothing.
#pragma once

#include "inputs/xmdf_catalogue.h"

struct Options;

// Sets the export flag of every dataset (skipped datasets never); with datasets named directly and no
// time, warns and sets options.allTimes. Ends the run without a selection option, with -type or
// -typeAll and neither a time nor -tAll, or with -tmax where the file holds no time-of-peak dataset to
// convert.
void xmdf_select_datasets(XmdfFileSet& set, Options& options);

// Ends the run when -type was given without a code, naming the codes it takes: said before the mesh and
// the results are read, rather than as a code that the file does not hold.
void xmdfCheckTypeCode(const Options& options);

// True when -s or -v decides the selection: neither -typeAll nor -type comes before it.
bool xmdfSelectsById(const Options& options);
// True when the selection names its datasets directly (-s, -v, -path or -folder decides it): those are
// converted at the time asked for whatever their folder, and without a time at every time.
bool xmdfNamesDatasetsDirectly(const Options& options);
