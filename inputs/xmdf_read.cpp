// Reading .xmdf result values (see xmdf_read.h).
#include "inputs/xmdf_read.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/units.h"
#include "geometry/plane.h"
#include "inputs/dataset.h"
#include "inputs/xmdf_times.h"
#include "platform/console.h"
#include "platform/xmdf/xmdf.h"

namespace {

// The reader's state between the calls of one dataset's steps, and scratch storage kept between steps
// so that a run over many steps of a large mesh does not allocate at every step.
struct ReaderState {
  int group = 0;                      // group open from the call with openGroup to the one with closeGroup
  std::vector<float> pairs;           // x and y of each value of a vector step, or the values of a scalar one
  std::vector<std::int32_t> flags;    // the activity flags of a step
  std::vector<float> magnitudes;      // running maximum magnitudes of the temporal maximum
};

ReaderState& state() {
  static ReaderState s;
  return s;
}

// Failure lines of one reader: the value read (vector, scalar); the activity and close lines are common.
struct ReadLines {
  const char* vector;
  const char* scalar;
};
constexpr ReadLines kDataLines = {"ERROR - Reading data [XF_READ_VECTOR_VALUES_TIMESTEP] while reading ",
                                  "ERROR - Reading data [XF_READ_SCALAR_VALUES_TIMESTEP] while reading "};
constexpr ReadLines kMaxLines = {"ERROR - Reading maximums [XF_READ_VECTOR_VALUES_TIMESTEP] while reading ",
                                 "ERROR - Reading maximums [XF_READ_SCALAR_VALUES_TIMESTEP] while reading "};
constexpr ReadLines kMinLines = {"ERROR - Reading minimums [XF_READ_VECTOR_VALUES_TIMESTEP] while reading ",
                                 "ERROR - Reading minimums [XF_READ_SCALAR_VALUES_TIMESTEP] while reading "};
constexpr ReadLines kStepLines = {"ERROR - Reading timestep [XF_READ_VECTOR_VALUES_TIMESTEP] while reading ",
                                  "ERROR - Reading timestep [XF_READ_SCALAR_VALUES_TIMESTEP] while reading "};

// Reads the values of step k into the scratch pairs (x, y of each value; a scalar's values alone).
void readValues(int group, int k, bool isVector, const Dataset& d, const XmdfFile& f, const std::string& path,
                const ReadLines& lines) {
  ReaderState& s = state();
  const std::size_t n = static_cast<std::size_t>(d.nValues);
  s.pairs.resize(isVector ? 2 * n : n);
  const int status = isVector ? xfreadvectorvaluestimestep_f(group, k, d.nValues, 2, std::span<float>(s.pairs))
                              : xfreadscalarvaluestimestep_f(group, k, d.nValues, std::span<float>(s.pairs));
  if (status < 0) xmdfFailNaming((isVector ? lines.vector : lines.scalar) + f.shownName(), path, f.shownName());
}

void readFlags(int group, int k, const Dataset& d, const XmdfFile& f, const std::string& path) {
  ReaderState& s = state();
  s.flags.resize(static_cast<std::size_t>(d.nCells));
  if (xfreadactivitytimestep_f(group, k, d.nCells, std::span<std::int32_t>(s.flags)) < 0)
    xmdfFailNaming("ERROR - Reading cell/wet dry flags [XF_READ_ACTIVITY_TIMESTEP] while reading " + f.shownName(), path, f.shownName());
}

// The scratch step of the readers checked for values that are not finite numbers.
void checkFinite(bool isVector, const Dataset& d, const std::string& path, int k, const std::string& atTime,
                 const XmdfFile& f) {
  const std::size_t n = static_cast<std::size_t>(d.nValues) * (isVector ? 2 : 1);
  xmdfRefuseNonFinite(std::span<const float>(state().pairs.data(), n), isVector, path, k, atTime, f.shownName());
}

// The scratch step into the record: vector pairs into x and y, scalar values into x, flags into active.
void storeStep(bool isVector, Dataset& d) {
  const ReaderState& s = state();
  for (int i = 1; i <= d.nValues; ++i) {
    DatasetValue& v = d.values[static_cast<std::size_t>(i)];
    if (isVector) {
      v.x = s.pairs[2 * static_cast<std::size_t>(i - 1)];
      v.y = s.pairs[2 * static_cast<std::size_t>(i - 1) + 1];
    } else {
      v.x = s.pairs[static_cast<std::size_t>(i - 1)];
    }
  }
  for (int j = 1; j <= d.nCells; ++j)
    d.active[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(s.flags[static_cast<std::size_t>(j - 1)] & 0xFF);
}

// The dataset's counts against the record, whose arrays must hold them.
void checkRecord(int group, const std::string& path, const Dataset& d) {
  xmdfCheckCounts(group, path, d.nValues, d.nCells);
  if (d.values.size() < static_cast<std::size_t>(d.nValues) + 1 ||
      d.active.size() < static_cast<std::size_t>(d.nCells) + 1)
    xmdfFail("SOFTWARE CHECK - Result storage smaller than dataset " + xmdfQuoted(path) + ".");
}

// Opens the group of dataset n of the kind and checks it against the record; the group id.
int openChecked(const XmdfFile& f, bool isVector, int n, const Dataset& d, const char* routine) {
  const std::string& path = xmdfDatasetPath(f, isVector, n, routine);
  const int group = xmdfOpenGroup(f, path);
  checkRecord(group, path, d);
  return group;
}

// The number of steps of an open group; a failed count or none at all ends the run.
int stepCount(int group, const XmdfFile& f, const std::string& path, const char* routine) {
  int n = 0;
  if (xfgetdatasetnumtimes_f(group, n) < 0)
    xmdfFail(xmdfFileDatasetFailure("ERROR - Extracting number of times [XF_GET_DATASET_NUM_TIMES] from xmdf file " + f.shownName(),
                                    path));
  if (n < 1)
    xmdfFail(std::string("ERROR - No output times [") + routine + "] in dataset " + xmdfQuoted(path) +
             " of xmdf file " + f.shownName());
  return n;
}

// Step 1 of dataset n in one call (the maximum, minimum and single readers).
void readWholeStep(XmdfFileSet& set, int file, bool isVector, Dataset& d, int n, const char* routine,
                   const char* opening, const ReadLines& lines, bool single) {
  XmdfFile& f = xmdfFileOf(set, file);
  const std::string& path = xmdfDatasetPath(f, isVector, n, routine);
  if (opening) xmdfBlankThen(opening + f.shownName());
  consoleWriteLine("Getting data from group: " + path);
  int group = openChecked(f, isVector, n, d, routine);
  if (single && stepCount(group, f, path, routine) > 1) {
    xmdfBlankThen("ERROR - Multiple output times exits, expecting 1.");
    consoleWriteLine(std::string("Contact ") + kSupportAddress);
    EXITS();
  }
  readValues(group, 1, isVector, d, f, path, lines);
  readFlags(group, 1, d, f, path);
  checkFinite(isVector, d, path, 1, "", f);
  storeStep(isVector, d);
  if (!single) consoleWriteLine("Closing Group");
  xmdfCloseGroup(group);
  consoleWriteLine(single ? "   Done." : "   Done");
}

}  // namespace

void xmdfRefuseNonFinite(std::span<const float> values, bool isVector, const std::string& path, int step,
                         const std::string& atTime, const std::string& fileName) {
  const std::size_t perValue = isVector ? 2 : 1;
  for (std::size_t at = 0; at < values.size(); ++at) {
    if (std::isfinite(values[at])) continue;
    const std::string which = AINTEGER(static_cast<int>(at / perValue) + 1) +
                              (isVector ? (at % 2 == 0 ? ", x component" : ", y component") : "");
    xmdfFail("ERROR - .xmdf dataset " + xmdfQuoted(path) + " holds a value that is not a finite number (value " + which +
             ": " + xmdfNonFiniteText(values[at]) + ") in time step " + AINTEGER(step) +
             (atTime.empty() ? "" : " at time " + atTime) + ": " + fileName);
  }
}

void xmdfCheckCounts(int group, const std::string& path, int expectValues, int expectCells) {
  int nValues = 0, nActive = 0;
  if (xfgetdatasetnumvals_f(group, nValues) < 0)
    xmdfFail(xmdfDatasetFailure("ERROR - Exracting Number of Values in Dataset [XF_GET_DATASET_NUMVALS].", path, ""));
  if (xfgetdatasetnumactive_f(group, nActive) < 0)
    xmdfFail(xmdfDatasetFailure("ERROR - Exracting Number Active in Dataset [XF_GET_DATASET_NUMACTIVE].", path, ""));
  if (nValues != expectValues)
    xmdfFail("ERROR - Dataset " + xmdfQuoted(path) + " holds " + AINTEGER(nValues) +
             " values per time step, expecting one per mesh node: " + AINTEGER(expectValues) + ".");
  if (nActive != 0 && nActive != expectCells)
    xmdfFail("ERROR - Dataset " + xmdfQuoted(path) + " holds " + AINTEGER(nActive) +
             " wet/dry flags per time step, expecting one per mesh cell: " + AINTEGER(expectCells) + ".");
}

void xmdf_get_data_time(XmdfFileSet& set, int file, bool isVector, Dataset& d, int timeStep, bool openGroup,
                        bool closeGroupAfter) {
  XmdfFile& f = xmdfFileOf(set, file);
  XmdfCatalogue& c = f.catalogue(isVector);
  ReaderState& s = state();
  d.isVector = isVector;
  const int k = timeStep >= 1 ? timeStep : c.iClosestTime;
  if (c.iSelected < 1) {
    if (c.iTemporal >= 1) {
      c.iSelected = c.iTemporal;
    } else {
      consoleWriteLine("ERROR - Unable trying to open group ID = 0 [xmdf_get_data_time] ");
      EXITS();
    }
  }
  const std::string& path = xmdfDatasetPath(f, isVector, c.iSelected, "xmdf_get_data_time");
  // The step's time comes from the times read for this dataset: a step outside them is never read.
  if (k < 1 || k > c.nTimes || c.times.size() <= static_cast<std::size_t>(k))
    xmdfFail("ERROR - No time step " + AINTEGER(k) + " in dataset " + xmdfQuoted(path) + " [xmdf_get_data_time]");
  if (openGroup) {
    xmdfBlankThen("Getting data from: " + f.shownName());
    xmdfBlankThen("Getting data from group: " + path);
    xmdfBlankThen("Opening Group.");
    // A group that an earlier loop left open (its run ended early) is let go before the next opens.
    if (s.group > 0) xfclosegroup_f(s.group);
    s.group = 0;
    s.group = xmdfOpenGroup(f, path);
    consoleWriteLine("   Done.");
    checkRecord(s.group, path, d);
  } else if (s.group <= 0) {
    xmdfFail("ERROR - No open group to read [xmdf_get_data_time]");
  }
  if (isVector) {
    xmdfBlankThen("Reading vector data at timestep " + AINTEGER(k));
  } else {
    consoleWriteLine("Reading scalar data at timestep " + AINTEGER(k));
  }
  readValues(s.group, k, isVector, d, f, path, kDataLines);
  readFlags(s.group, k, d, f, path);
  const float time = static_cast<float>(c.times[static_cast<std::size_t>(k)]);
  checkFinite(isVector, d, path, k, AREALD(time, 3), f);
  storeStep(isVector, d);
  d.time = time;
  if (closeGroupAfter) {
    consoleWriteLine("Processing final timestep... closing group");
    xmdfCloseGroup(s.group);
    consoleWriteLine("   Done");
  }
  consoleWriteLine("Finished getting data");
}

void xmdf_get_max_data(XmdfFileSet& set, int file, bool isVector, Dataset& d) {
  const int n = xmdfFileOf(set, file).catalogue(isVector).iMaximums;
  readWholeStep(set, file, isVector, d, n, "xmdf_get_max_data", "Getting maximum data from: ", kMaxLines, false);
}

void xmdf_get_min_data(XmdfFileSet& set, int file, bool isVector, Dataset& d) {
  const int n = xmdfFileOf(set, file).catalogue(isVector).iMinimums;
  readWholeStep(set, file, isVector, d, n, "xmdf_get_min_data", "Getting minimum data from: ", kMinLines, false);
}

void xmdf_get_single_data(XmdfFileSet& set, int file, bool isVector, Dataset& d, int n) {
  readWholeStep(set, file, isVector, d, n, "xmdf_get_single_data", nullptr, kDataLines, true);
}

void xmdf_get_temporal_max(XmdfFileSet& set, int file, bool isVector, Dataset& d) {
  XmdfFile& f = xmdfFileOf(set, file);
  const XmdfCatalogue& c = f.catalogue(isVector);
  ReaderState& s = state();
  const char* routine = "xmdf_get_temporal_max";
  const std::string& path = xmdfDatasetPath(f, isVector, c.iTemporal, routine);
  xmdfBlankThen("Extracting maximums from /Temporal/ folder in " + f.shownName());
  xmdfBlankThen("Opening data group: " + path);
  int group = openChecked(f, isVector, c.iTemporal, d, routine);
  const int nTimes = stepCount(group, f, path, routine);
  if (c.nTimes != nTimes)
    xmdfFail("ERROR - Dataset " + xmdfQuoted(path) + " holds " + AINTEGER(nTimes) + " time steps, expecting " +
             AINTEGER(c.nTimes) + " [" + routine + "]");
  if (isVector) s.magnitudes.assign(static_cast<std::size_t>(d.nValues), 0.0f);
  for (int k = 1; k <= nTimes; ++k) {
    readValues(group, k, isVector, d, f, path, kStepLines);
    readFlags(group, k, d, f, path);
    for (int i = 1; i <= d.nValues; ++i) {
      const std::size_t at = static_cast<std::size_t>(i - 1);
      DatasetValue& v = d.values[static_cast<std::size_t>(i)];
      if (isVector) {
        const float x = s.pairs[2 * at], y = s.pairs[2 * at + 1];
        const float m = VECTOR_MAGNITUDE(x, y);
        if (m > s.magnitudes[at]) {
          s.magnitudes[at] = m;
          v.x = x;
          v.y = y;
        }
      } else if (s.pairs[at] > v.x) {
        v.x = s.pairs[at];
      }
    }
    for (int j = 1; j <= d.nCells; ++j) {
      std::int8_t& a = d.active[static_cast<std::size_t>(j)];
      const std::int8_t flag = static_cast<std::int8_t>(s.flags[static_cast<std::size_t>(j - 1)] & 0xFF);
      if (flag > a) a = flag;
    }
  }
  xmdfBlankThen("Closing Group");
  xmdfCloseGroup(group);
  consoleWriteLine("   Done");
}
