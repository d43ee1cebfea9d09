// Times of .xmdf datasets (see xmdf_times.h).
#include "inputs/xmdf_times.h"

#include <cmath>
#include <limits>
#include <span>

#include "foundation/number_text.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "platform/console.h"
#include "platform/xmdf/xmdf.h"

namespace {

// The file, kind and dataset a call works on: the given ones, or per file the Temporal dataset of the
// kind that the path search found.
struct Target {
  XmdfFile* file;
  bool isVector;
  int dataset;
};

// With single, one target is built from the given file, kind and dataset. Otherwise there is one
// target per file, for files 1 to nFiles: the vector catalogue when the vector search found one,
// else the scalar one, at its iTemporal index. An iTemporal below 1 makes xmdfDatasetPath end the
// run.
std::vector<Target> targets(XmdfFileSet& set, bool single, int file, bool isVector, int dataset) {
  std::vector<Target> list;
  if (single) {
    list.push_back({&xmdfFileOf(set, file), isVector, dataset});
    return list;
  }
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    xmdfBlankThen("Extracting number of outputs for temporal data in " + xmdfQuoted(f.shownName()) + ".");
    const bool v = f.vector.found;
    // xmdf_find_time_all picks the catalogue by the same vector.found test, so the times read here
    // are the ones that search uses.
    list.push_back({&f, v, f.catalogue(v).iTemporal});
  }
  return list;
}

}  // namespace

const std::string& xmdfDatasetPath(const XmdfFile& f, bool isVector, int n, const char* routine) {
  const XmdfCatalogue& c = f.catalogue(isVector);
  // Paths are numbered from 1 and slot 0 is unused. With nDatasets 3, paths must hold 4 entries,
  // and n = 4 or n = 0 ends the run naming the routine.
  if (n < 1 || n > c.nDatasets || static_cast<std::size_t>(n) >= c.paths.size())
    xmdfFail("ERROR - Unable trying to open group ID = " + AINTEGER(n) + " [" + routine + "] ");
  // The reference points into the catalogue and stays valid only while its paths vector is left
  // unchanged.
  return c.paths[static_cast<std::size_t>(n)];
}

int xmdfOpenGroup(const XmdfFile& f, const std::string& path) {
  int group = 0;
  // A negative return means the group did not open. The group id is written into group only by the
  // library call.
  if (xfopengroup_f(f.fileId, path, group) < 0)
    xmdfFail("ERROR - Unable to open group [XF_OPEN_GROUP] " + xmdfQuoted(path) + " in " + f.shownName());
  return group;
}

void xmdf_get_num_times(XmdfFileSet& set, bool single, int file, bool isVector, int dataset) {
  for (const Target& t : targets(set, single, file, isVector, dataset)) {
    XmdfCatalogue& c = t.file->catalogue(t.isVector);
    const std::string& path = xmdfDatasetPath(*t.file, t.isVector, t.dataset, "xmdf_get_num_times");
    int group = xmdfOpenGroup(*t.file, path);
    int n = 0;
    if (xfgetdatasetnumtimes_f(group, n) < 0)
      xmdfFail(xmdfFileDatasetFailure(
          "ERROR - Extracting number of times [XF_GET_DATASET_NUM_TIMES] from xmdf file " + t.file->name, path));
    // A dataset is refused here when it holds no step, so xmdf_get_times never sizes or reads an
    // empty list of times.
    if (n < 1)
      xmdfFail("ERROR - No output times [XF_GET_DATASET_NUM_TIMES] in dataset " + xmdfQuoted(path) + " of xmdf file " +
               t.file->name);
    c.nTimes = n;
    xmdfCloseGroup(group);
  }
}

void xmdf_get_times(XmdfFileSet& set, bool single, int file, bool isVector, int dataset) {
  for (const Target& t : targets(set, single, file, isVector, dataset)) {
    XmdfCatalogue& c = t.file->catalogue(t.isVector);
    const std::string& path = xmdfDatasetPath(*t.file, t.isVector, t.dataset, "xmdf_get_times");
    int group = xmdfOpenGroup(*t.file, path);
    // Slot 0 stays 0 so that steps are indexed 1..nTimes. With nTimes 3 the vector holds 4 values
    // and the span covers slots 1 to 3. A negative count still leaves one slot.
    c.times.assign(static_cast<std::size_t>(c.nTimes < 0 ? 0 : c.nTimes) + 1, 0.0);
    // With nTimes below 1 the test stops before the library call, so the call never gets an empty
    // span.
    if (c.nTimes < 1 || xfgetdatasettimes_f(group, c.nTimes, std::span<double>(c.times.data() + 1, static_cast<std::size_t>(c.nTimes))) < 0)
      xmdfFail(xmdfFileDatasetFailure("ERROR - Extracting times [XF_GET_DATASET_TIMES] from xmdf file " + t.file->shownName(), path));
    // A time that is not a finite number (also once held in 32 bits, as outputs hold it) would reach
    // output names as asterisks and could never be searched, so the dataset is refused where the first
    // one stands.
    for (int k = 1; k <= c.nTimes; ++k) {
      // The time is checked as a float because outputs hold it that way. A double such as 1e39 is
      // finite, yet it becomes +Infinity here and is refused.
      const float time = static_cast<float>(c.times[static_cast<std::size_t>(k)]);
      if (!std::isfinite(time))
        xmdfFail("ERROR - .xmdf dataset " + xmdfQuoted(path) + " holds a time step whose time is not a finite number (time step " +
                 AINTEGER(k) + ": " + xmdfNonFiniteText(time) + "): " + t.file->name);
    }
    xmdfCloseGroup(group);
  }
}

// The comparison is strict, so the first of equally near steps wins. A NaN distance never passes
// the test, and 1 is returned when no step does. Example: with times 0, 10 and 20 and a time of
// 15, the distances are 15, 5 and 5, so step 2 is returned.
int xmdfNearestStep(const std::vector<double>& times, int nTimes, float time) {
  int best = 1;
  double bestDistance = std::numeric_limits<double>::infinity();
  // The size check keeps the loop inside the vector even when nTimes is larger than the times
  // read.
  for (int i = 1; i <= nTimes && static_cast<std::size_t>(i) < times.size(); ++i) {
    const double d = std::fabs(times[static_cast<std::size_t>(i)] - static_cast<double>(time));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

std::string xmdfNonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  // Only called for non-finite values, so anything that is not NaN and not positive is taken as
  // -Infinity.
  return value > 0 ? "+Infinity" : "-Infinity";
}

namespace {

// Whether a step's time t is the time asked for, within the tolerance (never for a NaN).
bool withinTolerance(float t, float time, float tolerance) {
  const float beyond = std::fabs(t - time) - tolerance;
  // The tolerance includes its edge: with t 10, time 10.5 and tolerance 0.5, beyond is 0 and the
  // step is taken. A NaN in t or time gives a NaN beyond, which is rejected.
  return !(beyond > 0.0f || std::isnan(beyond));
}

}  // namespace

bool xmdfTimeWithinTolerance(const std::vector<double>& times, int nTimes, float time, float tolerance) {
  // Times must be sized nTimes + 1 for indexing from 1, as xmdf_get_times leaves them.
  if (nTimes < 1 || times.size() < static_cast<std::size_t>(nTimes) + 1) return false;
  return withinTolerance(static_cast<float>(times[static_cast<std::size_t>(xmdfNearestStep(times, nTimes, time))]),
                         time, tolerance);
}

int xmdfClosestTime(const std::vector<double>& times, int nTimes, float time, float tolerance) {
  if (nTimes < 1 || times.size() < static_cast<std::size_t>(nTimes) + 1)
    xmdfFail("ERROR - No output times to search [xmdf_find_time].");
  const int best = xmdfNearestStep(times, nTimes, time);
  const float t = static_cast<float>(times[static_cast<std::size_t>(best)]);
  if (!withinTolerance(t, time, tolerance)) {
    consoleWriteLine("ERROR - Closest time " + xmdfQuoted(AREAL(t)) + " is not within time search tolerance");
    EXITS();
  }
  consoleWriteLine("   Found closest time: " + AREAL(t));
  return best;
}

namespace {

// Why no step of the dataset is taken: for a time, the closest one and the dataset that lacks the time
// asked for; for a maximum, minimum or time of peak (no time asked for), what the dataset holds.
[[noreturn]] void noStepWithin(const XmdfFile& f, const XmdfCatalogue& c, int dataset, float time,
                               float tolerance) {
  // An out-of-range dataset number leaves the path blank in the message rather than indexing past
  // paths.
  const std::string path = dataset >= 1 && static_cast<std::size_t>(dataset) < c.paths.size()
                               ? c.paths[static_cast<std::size_t>(dataset)]
                               : std::string();
  const std::string which = "Dataset " + xmdfQuoted(path) + " of " + f.shownName();
  const std::string steps = timeStepsHeld(c.times, c.nTimes);
  if (isRequestTimeCode(time)) {
    const char* what = isTimeCode(time, kTimeMaximum)   ? "maximum"
                       : isTimeCode(time, kTimeMinimum) ? "minimum"
                                                        : "time of peak";
    consoleWriteLine("ERROR - " + which + " holds " + steps + ", none of which is the " + what + " asked for.");
    consoleWriteLine(std::string("   A dataset of one step is taken as the ") + what +
                     "; of several steps, only a step at time " + shortestRealText(time) + " is.");
  } else {
    // Messages about a requested time show the same step that xmdfClosestTime would have taken.
    const float closest = static_cast<float>(c.times[static_cast<std::size_t>(xmdfNearestStep(c.times, c.nTimes, time))]);
    consoleWriteLine("ERROR - Closest time " + xmdfQuoted(AREAL(closest)) + " is not within time search tolerance");
    consoleWriteLine("   " + which + " holds no time step within " + plainRealText(tolerance) +
                     " of the time asked for, " + plainRealText(time) + ": it holds " + steps + ".");
  }
  EXITS();
}

}  // namespace

void xmdf_find_time(XmdfFileSet& set, float time, float tolerance, int file, int dataset, bool isVector) {
  const XmdfFile& f = xmdfFileOf(set, file);
  XmdfCatalogue& c = xmdfFileOf(set, file).catalogue(isVector);
  xmdfBlankThen("Searching XMDF dataset for specified output time: " + AREAL(time));
  // The detailed message is given only when there are times to describe. Without times,
  // xmdfClosestTime ends the run with its own message.
  if (c.nTimes >= 1 && c.times.size() > static_cast<std::size_t>(c.nTimes) &&
      !xmdfTimeWithinTolerance(c.times, c.nTimes, time, tolerance))
    noStepWithin(f, c, dataset, time, tolerance);
  // Reached only when the nearest step lies within the tolerance, so this prints the found time
  // and stores the step.
  c.iClosestTime = xmdfClosestTime(c.times, c.nTimes, time, tolerance);
}

void xmdf_find_time_all(XmdfFileSet& set, float time, float tolerance) {
  xmdfBlankThen("Searching XMDF files for specified output time: " + AREAL(time));
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    xmdfBlankThen("Searching xmdf file: " + xmdfQuoted(f.shownName()) + ".");
    XmdfCatalogue& c = f.catalogue(f.vector.found);
    // Exact float codes pick the selection: 99999 takes the Maximums dataset, -99999 the Minimums
    // one, and about 99999.1 is the time-of-peak code.
    if (time == 99999.0f) {
      consoleWriteLine("Looking for data in /Maximums/ folder.");
      // A file without a Maximums dataset keeps its earlier iSelected and iClosestTime.
      if (c.iMaximums >= 1) {
        c.iSelected = c.iMaximums;
        // A maximum or minimum dataset is read at its first step.
        c.iClosestTime = 1;
        consoleWriteLine("Found " + c.paths[static_cast<std::size_t>(c.iSelected)]);
      }
    } else if (time == -99999.0f) {
      if (c.iMinimums >= 1) {
        c.iSelected = c.iMinimums;
        c.iClosestTime = 1;
        consoleWriteLine("Found " + c.paths[static_cast<std::size_t>(c.iSelected)]);
      }
    } else if (std::fabs(time - 99999.1f) < 0.001f) {
      // For the time-of-peak code this search prints the line and changes neither iSelected nor
      // iClosestTime.
      consoleWriteLine("ERROR - Should not be here (extract vector for /times/) ");
    } else {
      // Needs c.times already read by xmdf_get_times for this same catalogue. A time beyond the
      // tolerance ends the run here.
      c.iClosestTime = xmdfClosestTime(c.times, c.nTimes, time, tolerance);
      c.iSelected = c.iTemporal;
    }
  }
}
