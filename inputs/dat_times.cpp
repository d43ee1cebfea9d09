// Time steps of a binary .dat file (see dat_times.h).
#include "inputs/dat_times.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/run_inputs.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "geometry/plane.h"
#include "inputs/dat_binary.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

void endOfDat() {
  consoleWriteLine();
  consoleWriteLine("End of .dat file.");
}

// times[1..]: the times of the file's steps in the unit asked, listed as the .xmdf refusal lists them.
[[noreturn]] void notFound(float target, float tolerance, bool seconds, const std::string& datFile,
                           const std::vector<double>& times) {
  consoleWriteLine();
  consoleWriteLine("ERROR - Could not find specified timestep in .dat file.");
  const std::string shown = inputShownName(datFile);
  const std::string file = datFile.empty() ? std::string() : " of " + shown;
  const int count = static_cast<int>(times.size()) - 1;
  const std::string held = (datFile.empty() ? std::string("the file") : shown) + " holds " +
                           timeStepsHeld(times, count) + (seconds && count > 0 ? " in seconds." : ".");
  if (isRequestTimeCode(target)) {
    const char* what = isTimeCode(target, kTimeMaximum)   ? "the maximum"
                       : isTimeCode(target, kTimeMinimum) ? "the minimum"
                                                          : "the time of peak";
    consoleWriteLine("   No time step" + file + " holds " + what + " (time " + shortestRealText(target) + ").");
  } else {
    // The time as it was asked for: rounded to a few decimals it could read as a time the file holds.
    consoleWriteLine("   No time step" + file + " lies within " + plainRealText(tolerance) +
                     " of the time asked for, " + plainRealText(target) + (seconds ? " seconds." : " hours."));
  }
  consoleWriteLine("   " + held);
  EXITS();
}

// A step's time (hours) in the unit of the time asked for; a code (-max, -t99999) is matched as it stands.
float inAskedUnit(float stepTime, float target, bool seconds) {
  return seconds && !isRequestTimeCode(target) ? stepTime * 3600.0f : stepTime;
}

// The step nearest the time asked for among those within the tolerance (a step equal to it lies within
// any tolerance), the first of equally near ones: its offset, after its card 200, and its time in the
// unit asked. The steps are passed over by their times alone, so the file's values are read only for
// the step taken. A step without activity values keeps those of the last step before it that had them,
// as when the steps are read one after another: that step is named too. Stops the run when no step is
// within the tolerance.
struct Nearest {
  std::uint64_t offset;
  float time;
  bool isVector;                               // as the header says
  std::optional<std::uint64_t> activityFrom;  // the step whose activity values the step keeps
};

Nearest nearestStep(UnitFile& f, const Dataset& d, float target, float tolerance, bool seconds,
                    const std::string& datFile) {
  f.rewind();
  int numData = d.nValues, numCells = d.nCells, card = 0;
  bool isVector = d.isVector;
  std::string name;
  datReadBinaryHeader(f, numData, numCells, card, isVector, datFile, name);
  std::optional<Nearest> best;
  std::optional<std::uint64_t> lastActivity;
  double bestDistance = 0.0;
  std::vector<double> times(1, 0.0);  // [1..]: every step's time, for a refusal
  // A step card is always followed by its step: the step reader stops the run when the file ends there.
  while (card == kCardTimeStep) {
    const std::uint64_t at = f.tell();
    float stepTime = 0.0f;
    bool hasActivity = false;
    datSkipBinaryTimestep(f, isVector, d.nValues, d.nCells, stepTime, hasActivity, card);
    const std::optional<std::uint64_t> activityFrom = hasActivity ? std::nullopt : lastActivity;
    if (hasActivity) lastActivity = at;
    const float t = inAskedUnit(stepTime, target, seconds);
    times.push_back(t);
    if (!(std::fabs(t - target) <= tolerance)) continue;
    const double distance = std::fabs(static_cast<double>(t) - static_cast<double>(target));
    if (!best || distance < bestDistance) {
      best = Nearest{at, t, isVector, activityFrom};
      bestDistance = distance;
      if (distance == 0.0) break;  // none can be nearer, and the first of equals is kept
    }
  }
  if (!best) notFound(target, tolerance, seconds, datFile, times);
  return *best;
}

// A time too wide for the field is named whole (-t1e7), never as asterisks.
void sayFound(float time) { consoleWriteLine("...Found time " + fmtFWide(time, 10, 3) + " in dat file."); }

}  // namespace

void datFindTime(UnitFile& f, Dataset& d, float target, float tolerance, const std::string& datFile,
                 bool timesInSeconds) {
  const Nearest n = nearestStep(f, d, target, tolerance, timesInSeconds, datFile);
  int card = 0;
  for (const std::optional<std::uint64_t>& at : {n.activityFrom, std::optional<std::uint64_t>(n.offset)}) {
    if (!at) continue;
    f.seek(*at);
    datReadBinaryTimestep(f, n.isVector, d.nValues, d.nCells, d.active, d.values, d.time, card);
  }
  sayFound(n.time);
}

void datFindTime(int unit, Dataset& d, float target, float tolerance, const std::string& datFile,
                 bool timesInSeconds) {
  datFindTime(unitFile(unit), d, target, tolerance, datFile, timesInSeconds);
}

void datReadNextTimestep(UnitFile& f, Dataset& d) {
  if (d.endOfFile) return;
  int card = 0;
  datReadBinaryTimestep(f, d.isVector, d.nValues, d.nCells, d.active, d.values, d.time, card);
  if (card != kCardTimeStep) {
    endOfDat();
    d.endOfFile = true;
  }
}

void datReadNextTimestep(int unit, Dataset& d) { datReadNextTimestep(unitFile(unit), d); }

void datListTimes(UnitFile& f, Dataset& d, TimeList& tl, int& card, bool seconds, const std::string& datFile) {
  consoleWriteLine(" Finding Times and reading data for " + inputShownName(datFile) + " (please wait) ...");
  if (tl.capacity <= 0) tl.capacity = kTimeListCapacity;
  if (tl.times.size() < static_cast<std::size_t>(tl.capacity) + 1)
    tl.times.assign(static_cast<std::size_t>(tl.capacity) + 1, 0.0f);
  int count = 0;
  tl.stepTimes.clear();
  // A card other than 200 on entry means the header was followed by no step.
  // A step card at the very end is a cut file: the step reader reports it rather than the list ending there.
  while (card == kCardTimeStep && !d.endOfFile && count < tl.capacity) {
    datReadBinaryTimestep(f, d.isVector, d.nValues, d.nCells, d.active, d.values, d.time, card);
    if (card != kCardTimeStep) {
      endOfDat();
      d.endOfFile = true;
    }
    ++count;
    tl.times[static_cast<std::size_t>(count)] = seconds ? d.time * 3600.0f : d.time;
    tl.stepTimes.push_back(d.time);
  }
  tl.count = count;
  if (count >= tl.capacity && !d.endOfFile && !f.atEnd()) {
    consoleWriteLine();
    consoleWriteLine("WARNING - Cannot store anymore output times.  Limit of" + fmtI(tl.capacity, 12) + " times.");
    PAUSER();
  }
}

void datListTimes(int unit, Dataset& d, TimeList& times, int& card, const Options& options,
                  const std::string& datFile) {
  datListTimes(unitFile(unit), d, times, card, options.sec, datFile);
}

void datReadTimestepTo(UnitFile& f, const Dataset& d, ScalarStep& step) {
  if (step.endOfFile) return;
  int card = 0;
  datReadBinaryTimestep(f, d.isVector, d.nValues, d.nCells, step.active, step.values, nullptr, step.time, card);
  if (card != kCardTimeStep) {
    endOfDat();
    step.endOfFile = true;
  }
}

void datFindTimeTo(UnitFile& f, const Dataset& d, ScalarStep& step, float target, float tolerance,
                   bool timesInSeconds) {
  const Nearest n = nearestStep(f, d, target, tolerance, timesInSeconds, std::string());
  std::vector<float> y(step.values.size(), 0.0f);
  float time = 0.0f;
  int card = 0;
  for (const std::optional<std::uint64_t>& at : {n.activityFrom, std::optional<std::uint64_t>(n.offset)}) {
    if (!at) continue;
    f.seek(*at);
    datReadBinaryTimestep(f, n.isVector, d.nValues, d.nCells, step.active, step.values, &y, time, card);
  }
  sayFound(n.time);
}

void datExtractMaximums(UnitFile& f, bool isVector, Dataset& d) {
  consoleWriteLine();
  consoleWriteLine("Extracting maximums from all timesteps in .dat file");
  const std::size_t nv = static_cast<std::size_t>(d.nValues > 0 ? d.nValues : 0) + 1;
  const std::size_t nc = static_cast<std::size_t>(d.nCells > 0 ? d.nCells : 0) + 1;
  std::vector<float> x(nv, 0.0f), y(nv, 0.0f);
  // A step without activity values counts as all wet, as does a new Dataset.
  std::vector<std::int8_t> active(nc, 1);
  for (bool first = true;; first = false) {
    if (first && f.atEnd()) {
      endOfDat();
      break;
    }
    float time = 0.0f;
    int card = 0;
    datReadBinaryTimestep(f, isVector, d.nValues, d.nCells, active, x, &y, time, card);
    if (std::fabs(time - kTimeMaximum) < 0.01f) {
      consoleWriteLine();
      consoleWriteLine("File has maximums stored (time = 99,999) using these values and ignoring all other timesteps.");
      for (int i = 1; i <= d.nValues; ++i) {
        d.values[i].x = x[i];
        if (isVector) d.values[i].y = y[i];
      }
      for (int k = 1; k <= d.nCells; ++k) d.active[k] = active[k];
      break;
    }
    for (int i = 1; i <= d.nValues; ++i) {
      DatasetValue& v = d.values[i];
      if (isVector) {
        if (VECTOR_MAGNITUDE(v.x, v.y) < VECTOR_MAGNITUDE(x[i], y[i])) {
          v.x = x[i];
          v.y = y[i];
        }
      } else if (x[i] > v.x) {
        v.x = x[i];
      }
    }
    for (int k = 1; k <= d.nCells; ++k)
      if (active[k] > d.active[k]) d.active[k] = active[k];
    // A step card at the end of the file makes the next read stop the run: the file was cut there.
    if (card != kCardTimeStep) {
      endOfDat();
      break;
    }
  }
  consoleWriteLine();
  consoleWriteLine("Finished processing file.");
}
