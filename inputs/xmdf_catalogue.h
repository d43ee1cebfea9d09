// The catalogue of an .xmdf input: the file set, and per file its library id, counts, time units, the
// scalar and vector dataset paths split into group, folder and name, each dataset classified by folder
// and data type (rows of the data-type table), and the tables of the "Times" folder. Filled once per
// run (open, names, data info); the search, time, reading and naming routines work on it afterwards.
//
// Numbering: datasets of each kind count from 1 in the order in which the library lists their paths (a
// depth-first walk of the file, children in name order). Every per-dataset vector here has entry 0
// unused, as do the per-row tables (rows 1..60 of the data-type table) and the "Times" tables.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "driver/data_types.h"
#include "foundation/run_inputs.h"
#include "platform/os.h"

// One dataset path split at its first and last "/".
struct XmdfPath {
  std::string group;   // before the first "/" (empty when there is none)
  std::string folder;  // between the first and the last "/" (empty with fewer than two "/")
  std::string name;    // after the last "/" (the whole path without "/"), at most 40 characters
};

// Output settings of one dataset, filled by the naming (xmdf_names.h) and the selection (xmdf_select.h).
struct XmdfOutput {
  std::string baseName;   // the .xmdf name without extension and a suffix that tells the dataset
  int kind = 0;           // 1 Temporal, 2 Maximums, 3 Minimums, 4 any other folder (0 for Times)
  double timeCode = 0.0;  // 99999, -99999, 100000 + x, 200000 + x, 900001, 900002; 0 when none
  int fileNumber = 0;     // distinct output file number (xmdf_register_outputs)
  bool allTimes = false;  // a time series (Temporal and other folders)
  bool export_ = false;   // selected for conversion
  bool skipped = false;   // an unexpected dataset that is reported and never converted
  int timeDecimals = 4;   // decimals of the time in its output names (more where times lie close)
};

inline constexpr int kXmdfTypeRows = kDataTypeCount;
inline constexpr int kXmdfMaxFirstDepth = 100;
inline constexpr int kXmdfMaxDuration = 100;
inline constexpr int kXmdfMaxPeak = 10;

struct XmdfCatalogue {
  int nDatasets = 0;
  int maxPathLength = 0;  // as the library reports it, the terminating NUL included
  int iMaximums = 0, iMinimums = 0, iTemporal = 0, iTimes = 0;
  bool found = false;
  int iClosestTime = 0;
  int nTimes = 0;
  int iSelected = 0;
  std::vector<double> times;          // [1..nTimes]
  std::string pathBuffer;             // nDatasets slots of maxPathLength characters
  std::vector<std::string> paths;     // [1..nDatasets]
  std::vector<XmdfPath> parsed;       // [1..nDatasets]
  std::vector<XmdfOutput> outputs;    // [1..nDatasets]
};

template <int N>
using XmdfRowTable = std::array<int, N + 1>;

// The three folders whose datasets the per-row tables record.
enum class XmdfRowFolder { Maximums, Temporal, Minimums };

// A dataset that a later dataset of the same row and folder took the place of in the per-row tables (two
// mesh groups that hold the same type, for one): a selection by type converts only the later one.
struct XmdfPassedOver {
  bool vector = false;
  int row = 0;
  XmdfRowFolder folder = XmdfRowFolder::Maximums;
  int dataset = 0;  // the number of the dataset passed over
};

struct XmdfFile {
  std::string name;
  // The name as console lines show it: as it is on disk.
  std::string shownName() const { return inputShownName(name); }
  int fileId = 0;
  float version = 0.0f;
  int nValues = 0;  // values per step of the counting dataset (one per mesh node)
  int nActive = 0;  // activity flags per step of the counting dataset (one per cell)
  std::string timeUnits;
  // The dataset whose counts and time units stand for the file's: scalar dataset 1, or vector dataset 1
  // in a file without scalar datasets.
  std::string countingPath;
  std::array<bool, kXmdfTypeRows + 1> typePresent{};
  std::array<bool, kXmdfTypeRows + 1> typeIsVector{};
  XmdfRowTable<kXmdfTypeRows> scalarMaxIndex{}, scalarMinIndex{}, scalarTemporalIndex{};
  XmdfRowTable<kXmdfTypeRows> vectorMaxIndex{}, vectorMinIndex{}, vectorTemporalIndex{};
  std::vector<XmdfPassedOver> passedOver;  // in the order the datasets were listed
  int nFirstDepth = 0;
  std::array<float, kXmdfMaxFirstDepth + 1> firstDepthCutoff{};
  XmdfRowTable<kXmdfMaxFirstDepth> firstDepthIndex{};
  int nDuration = 0;
  std::array<float, kXmdfMaxDuration + 1> durationCutoff{};
  XmdfRowTable<kXmdfMaxDuration> durationIndex{};
  int nPeak = 0;
  std::array<float, kXmdfMaxPeak + 1> peakCode{};
  XmdfRowTable<kXmdfMaxPeak> peakIndex{};
  XmdfCatalogue scalar;
  XmdfCatalogue vector;

  XmdfCatalogue& catalogue(bool isVector) { return isVector ? vector : scalar; }
  const XmdfCatalogue& catalogue(bool isVector) const { return isVector ? vector : scalar; }
  // The dataset that the per-row table of the kind and folder holds for the row (0 when none).
  int rowIndex(bool isVector, XmdfRowFolder folder, int row) const;
};

struct XmdfFileSet {
  int nFiles = 0;
  std::vector<XmdfFile> files;  // [1..nFiles]
};

// A set of one file named name, every number 0 (the driver's set-up before xmdf_open_files).
XmdfFileSet xmdfNewFileSet(const std::string& name);

// Opens every file read-only and reads its library version and both dataset counts and path lengths.
void xmdf_open_files(XmdfFileSet& set);
// Sizes pathBuffer, paths, parsed and outputs of a catalogue from its counts (a negative one as 0).
void xmdfAllocatePaths(XmdfCatalogue& catalogue);
// Reads and splits every dataset path and classifies each dataset (sizing the path arrays first when
// they were not).
void xmdf_get_dataset_names(XmdfFileSet& set);
// Values, activity flags and time units of every file, from scalar dataset 1 (vector dataset 1 without one).
void xmdf_get_data_info(XmdfFileSet& set);

// Whether the dataset and folder names that an .xmdf file marks as UTF-8 keep their letters in the form of
// the run's names (xfnamesfitnameform_f), for the choice of that form before the run's first line; true
// where the file cannot be read as one (the run then says why itself).
bool xmdfNamesFitNameForm(const std::string& fileName);

// Pieces of the catalogue, callable on their own.
// Path j of a buffer of slots of maxPathLength characters: up to the first NUL, at most
// maxPathLength - 1 characters. Bytes above 127 (a name in UTF-8) are kept: a path cut there would name
// another dataset.
std::string xmdfPathFromBuffer(const std::string& buffer, int j, int maxPathLength);
// The first n bytes of a name, fewer where byte n would split a UTF-8 character.
std::string xmdfCutName(std::string_view text, std::size_t n);
XmdfPath xmdfSplitPath(const std::string& path);
// Records dataset j of a catalogue by its split path (the "Times" rules for scalars, else the table).
void xmdfClassifyScalar(XmdfFile& file, int j);
void xmdfClassifyVector(XmdfFile& file, int j);
// The number in a "Times" name from character `from` (1-based) on: its digits and points (and minus
// signs, with withMinus) joined; false (with value unchanged) unless they read as exactly one number.
bool xmdfNameNumber(const std::string& name, int from, double& value, bool withMinus = false);

// File number `file` of the set; ends the run when there is no such file.
XmdfFile& xmdfFileOf(XmdfFileSet& set, int file);
// Console helpers of the .xmdf readers: an empty line, then the text; a text between double quotes.
void xmdfBlankThen(const std::string& text);
std::string xmdfQuoted(const std::string& text);
// Fatal message for a negative library status: an empty line, then the text; ends the run.
[[noreturn]] void xmdfFail(const std::string& text);
// Fatal message for a failed read of a dataset (path) or of the file itself (path empty): the message as
// it stands, then a line that names the dataset and the file and what is wrong (the cause the library
// gives: the array or attribute, its shape against the one expected, its type, its absence); ends the run.
[[noreturn]] void xmdfFailNaming(const std::string& text, const std::string& path, const std::string& fileName);
// A message of a failed library call followed by the cause the library gives, if any.
std::string xmdfWithCause(const std::string& message);
// A message of a failed count or read of a dataset: the message, the dataset and file (none when
// fileName is empty), and the cause.
std::string xmdfDatasetFailure(const std::string& message, const std::string& path, const std::string& fileName);
// The same for a message that ends with the file's name: the dataset and the cause follow it.
std::string xmdfFileDatasetFailure(const std::string& message, const std::string& path);
// Closes a group (group becomes 0); a failed close ends the run with "ERROR - Closing group [XF_CLOSE_GROUP]".
void xmdfCloseGroup(int& group);
