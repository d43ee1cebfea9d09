// Our own XMDF entry points over the HDF5 C library: the calls the .xmdf readers and the result writer
// make. Nothing of any XMDF library is used; the file layout we read and write:
//
//   /File Type     fixed string "Xmdf" (a file without it is refused as not XMDF)
//   /File Version  32-bit float, shape (1)
//   <group>/<folder>/<name>/   a dataset group: Grouptype "DATASET SCALAR" or "DATASET VECTOR"
//                              (or, without Grouptype, a group holding Times, Values, Mins and Maxs)
//       Times  float64 (nT)           (32-bit files are read too)
//       Values float32 (nT, n) scalar, (nT, n, 2) vector: x then y
//       Active uint8   (nT, nCells)   0 = inactive; may be absent (then every cell is active)
//       Mins, Maxs float32 (nT)
//     attributes (each a 1-element array): Grouptype, Data Type, TimeUnits, DatasetUnits,
//     DatasetCompression.
//
// Conventions of every entry point:
// - The result is a status: 0 on success, below 0 on failure (nothing is printed; HDF5's own error
//   printing is off). An out argument is only meaningful after success.
// - Ids are 32-bit handles above 0 that only this layer interprets; a file id, a group id and a dataset
//   id (a created dataset is a group too) are all closed by xfclosefile_f / xfclosegroup_f.
// - Dataset paths are "group/folder/name" joined by "/" without a leading "/". Names taken in are used
//   as given (a leading "/" is accepted); the caller trims trailing blanks.
// - A name of a dataset path that the file marks as UTF-8 (the character set of its link, as h5py writes
//   a name beyond ASCII) is listed as its letters in the form of the run's names (osNameOfText: on
//   Windows the code page's bytes where the code page holds them, else UTF-8; on Linux its bytes), and
//   the path so listed opens its group; any other name is listed as its bytes.
// - Time steps count from 1. One step is read or written at a time (a hyperslab), never a whole array.
// - Counts passed in are checked against the file and against the size of the span handed in: a count
//   that differs from the file, or a span too small, is a failure, never a short or overrun read.
//
// Listing order of dataset paths: a depth-first walk from the root, the children of every group in
// increasing name order (byte-wise, HDF5's name index); a dataset group is listed when met and not
// entered further.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_failure.h"
#include "platform/output_replace.h"

// ---- Files -----------------------------------------------------------------------------------------
// Opens an existing .xmdf file (readOnly true: for reading only). Fails when the file does not exist, is
// not HDF5, is damaged or truncated, or has no "File Type" of "Xmdf".
int xfopenfile_f(std::string_view fileName, bool readOnly, std::int32_t& fileId);
// Creates an .xmdf file with its "File Type" and "File Version". overwrite false: an existing file is
// a failure; true: it is replaced.
int xfcreatefile_f(std::string_view fileName, std::int32_t& fileId, bool overwrite);
// Closes a file and everything still open in it. An id that is not an open file is a failure.
int xfclosefile_f(std::int32_t fileId);
// The "File Version" of the file (the version of the library that wrote it).
int xfgetlibraryversionfile_f(std::int32_t fileId, float& version);

// ---- Dataset catalogue -----------------------------------------------------------------------------
// Number of scalar (vector) datasets in the file and the length of the longest path INCLUDING its NUL
// terminator (0 when there is none): the slot size of the path buffer.
int xfgetscalardatasetsinfo_f(std::int32_t fileId, std::int32_t& nDatasets, std::int32_t& maxPathLength);
int xfgetvectordatasetsinfo_f(std::int32_t fileId, std::int32_t& nDatasets, std::int32_t& maxPathLength);
// Fills paths, a buffer of nDatasets x maxPathLength characters: path k (1-based) at offset
// (k-1) x maxPathLength, ended by a NUL, the rest of its slot NUL too. nDatasets and maxPathLength must
// be those given by the info call (a slot too short for a path is a failure), and the buffer that long.
int xfgetscalardatasetpaths_f(std::int32_t fileId, std::int32_t nDatasets, std::int32_t maxPathLength,
                              std::span<char> paths);
int xfgetvectordatasetpaths_f(std::int32_t fileId, std::int32_t nDatasets, std::int32_t maxPathLength,
                              std::span<char> paths);
// Whether every name of the dataset paths that the file marks as UTF-8 keeps its letters in the form of
// the run's names (osTextFitsNameForm; always on Linux): asked before a run's first console line, so that
// a run whose dataset names the code page cannot hold has names of UTF-8 from the start (Windows).
int xfnamesfitnameform_f(std::int32_t fileId, bool& fits);

// ---- Groups ----------------------------------------------------------------------------------------
// Opens the group at path (a dataset group or a folder).
int xfopengroup_f(std::int32_t fileId, std::string_view path, std::int32_t& groupId);
// Closes a group or dataset id given by xfopengroup_f, xfcreategenericgroup_f or a dataset create.
int xfclosegroup_f(std::int32_t groupId);

// ---- Reading a dataset group -----------------------------------------------------------------------
// Values per step (one per mesh node), activity flags per step (one per cell; 0 when the group has no
// Active), and number of time steps (a failure when Times and Values hold different numbers of steps).
int xfgetdatasetnumvals_f(std::int32_t groupId, std::int32_t& nValues);
int xfgetdatasetnumactive_f(std::int32_t groupId, std::int32_t& nActive);
int xfgetdatasetnumtimes_f(std::int32_t groupId, std::int32_t& nTimes);
// The TimeUnits attribute ("Seconds", "Minutes", "Hours", "Days", "None"), cut at its first NUL.
int xfgetdatasettimeunits_f(std::int32_t groupId, std::string& timeUnits);
// The nTimes times of the dataset (nTimes must equal the dataset's count; times must hold that many).
int xfgetdatasettimes_f(std::int32_t groupId, std::int32_t nTimes, std::span<double> times);
// Values of step (1..nTimes): nValues must equal the dataset's count; values holds at least nValues.
int xfreadscalarvaluestimestep_f(std::int32_t groupId, std::int32_t step, std::int32_t nValues,
                                 std::span<float> values);
// x and y of each value in turn (nComponents must be 2): values holds at least 2 x nValues.
int xfreadvectorvaluestimestep_f(std::int32_t groupId, std::int32_t step, std::int32_t nValues,
                                 std::int32_t nComponents, std::span<float> values);
// Activity of step, one four-byte flag per cell (0 inactive, 1 active). A group without Active gives
// every flag 1 for any step the dataset has (nActive then may be any count the caller sizes for).
int xfreadactivitytimestep_f(std::int32_t groupId, std::int32_t step, std::int32_t nActive,
                             std::span<std::int32_t> flags);

// ---- Writing ---------------------------------------------------------------------------------------
// Creates a folder group at path, with any missing folders above it (each created one gets Grouptype
// "Generic"); a folder that exists already is opened. A leading "/" is accepted.
int xfcreategenericgroup_f(std::int32_t fileId, std::string_view path, std::int32_t& groupId);
// Creates an empty dataset group called name inside the group groupId, with its units, time units
// ("Seconds", "Minutes", "Hours", "Days" or "None") and gzip level (0 or below: none). Its arrays are
// extendible: steps are appended by the write calls below.
int xfcreatescalardataset_f(std::int32_t groupId, std::string_view name, std::string_view units,
                            std::string_view timeUnits, std::int32_t compression, std::int32_t& datasetId);
int xfcreatevectordataset_f(std::int32_t groupId, std::string_view name, std::string_view units,
                            std::string_view timeUnits, std::int32_t compression, std::int32_t& datasetId);
// Appends one step at time: nValues values (the same count at every step), with its minimum and maximum
// (of the vector magnitudes for a vector dataset). Only ids given by the create calls are written to.
int xfwritescalartimestep_f(std::int32_t datasetId, double time, std::int32_t nValues,
                            std::span<const float> values);
// values holds x and y of each value in turn; nComponents must be 2.
int xfwritevectortimestep_f(std::int32_t datasetId, double time, std::int32_t nValues, std::int32_t nComponents,
                            std::span<const float> values);
// The activity of the step last written (one byte per cell, 0 = inactive, other = active). Once per step, after its
// values; the same nActive at every step.
int xfwriteactivitytimestep_f(std::int32_t datasetId, std::int32_t nActive, std::span<const std::int8_t> flags);

// The cause of the last failure, where the layer knows more than its status tells: a link cycle or
// too deep nesting met by the catalogue calls, a dataset's arrays that are missing or disagree ("its
// Times array holds 3 time steps and its Values array 4"). A sentence without its capital and full stop;
// "" when nothing was recorded. Every entry point clears it when called.
std::string xflastfailurecause();

// The system's reason behind the last failure, where the layer met one: a file that could not be made,
// or a write, flush or close of HDF5's file driver that failed (no space left, file too large). Empty
// when none was met. Every entry point clears it when called.
OsFailure xflastsystemfailure();

// The files that the ends of created files have left under names of the layer's own (a temporary file
// that could not be removed, an earlier file that could not be removed or put back: osFinishTogether),
// taken once, for the caller to name. Not cleared by the entry points.
std::vector<OsLeftFile> xftakeleftfiles();

// Closes every id still open (used by tests; ids still open at the end of the program are closed then).
// The count of ids that were open.
int xfcloseall();
