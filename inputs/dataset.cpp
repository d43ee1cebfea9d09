// Dataset record operations: allocation, running maximum, cap, direction, duration above a threshold,
// difference of two results, time comparison and end-of-series test. Arrays are 1-based (dataset.h).
#include "inputs/dataset.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/units.h"
#include "geometry/plane.h"
#include "inputs/mesh.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// Writes one message and ends the run through EXITS, so a caller needs no return value or cleanup
// after calling it.
[[noreturn]] void outOfMemory() {
  consoleWriteLine();
  consoleWriteLine("ERROR - Could not allocate enough memory (RAM).");
  EXITS();
}

// Slots needed for a 1-based array of count items: slot 0 is unused, so 5 gives 6. A zero or
// negative count still gives 1 slot, so indexing [0] stays in range.
std::size_t entries(int count) { return static_cast<std::size_t>(count > 0 ? count : 0) + 1; }

}  // namespace

// A nonzero allocation status ends the run with the out-of-memory message; zero returns and does
// nothing.
void allocCheck(int status) {
  if (status != 0) outOfMemory();
}

void datAllocateArrays(Dataset& d, int cellCount, int valueCount) {
  // The size is checked before anything is assigned, so an impossible count ends the run with the
  // same message as a failed allocation.
  if (!osArrayFits(entries(valueCount), sizeof(DatasetValue)) || !osArrayFits(entries(cellCount), 1)) outOfMemory();
  try {
    // Replaces any earlier contents: values reset to DatasetValue{}, and every activity flag set
    // to 1 (wet).
    d.values.assign(entries(valueCount), DatasetValue{});
    d.active.assign(entries(cellCount), std::int8_t{1});
  } catch (const std::bad_alloc&) {
    outOfMemory();
  } catch (const std::length_error&) {
    outOfMemory();
  }
}

Dataset datAllocate(int cellCount, int valueCount) {
  Dataset d;
  datAllocateArrays(d, cellCount, valueCount);
  return d;
}

// Raises maximum in place. Activity takes the larger flag. Each value is replaced only when the
// current one is larger, and its tag then records stepIndex, so the tag names the step that set
// that maximum.
void datUpdateMaximum(const Dataset& current, Dataset& maximum, const Mesh& mesh, bool wetNodesOnly,
                      int stepIndex) {
  for (int k = 1; k <= current.nCells; ++k)
    if (current.active[k] > maximum.active[k]) maximum.active[k] = current.active[k];
  // The magnitude branch needs both datasets to be vectors; a vector current with a scalar maximum
  // falls through and compares x alone.
  if (current.isVector && maximum.isVector) {
    for (int i = 1; i <= current.nValues; ++i) {
      const DatasetValue& c = current.values[i];
      DatasetValue& m = maximum.values[i];
      if (VECTOR_MAGNITUDE(c.x, c.y) > VECTOR_MAGNITUDE(m.x, m.y)) {
        m.x = c.x;
        m.y = c.y;
        m.tag = stepIndex;
      }
    }
  } else if (wetNodesOnly) {
    for (int k = 1; k <= current.nCells; ++k) {
      // Only cells flagged exactly 1 contribute. A node shared by several wet cells is compared
      // once per cell, which leaves the same maximum.
      if (current.active[k] != 1) continue;
      const MeshCell& cell = mesh.cells[static_cast<std::size_t>(k)];
      // A positive fourth node makes a quadrilateral; otherwise only nodes 1 to 3 are read. Node
      // numbers outside 1..nValues are skipped.
      int last = cell.node[4] > 0 ? 4 : 3;
      for (int s = 1; s <= last; ++s) {
        int n = cell.node[static_cast<std::size_t>(s)];
        if (n < 1 || n > current.nValues) continue;
        if (current.values[n].x > maximum.values[n].x) {
          maximum.values[n].x = current.values[n].x;
          maximum.values[n].tag = stepIndex;
        }
      }
    }
  } else {
    for (int i = 1; i <= current.nValues; ++i) {
      if (current.values[i].x > maximum.values[i].x) {
        maximum.values[i].x = current.values[i].x;
        maximum.values[i].tag = stepIndex;
      }
    }
  }
}

void datCapValues(Dataset& d, float cap) {
  for (int i = 1; i <= d.nValues; ++i) {
    DatasetValue& v = d.values[i];
    if (d.isVector) {
      float m = VECTOR_MAGNITUDE(v.x, v.y);
      // A zero vector keeps its zero length under any cap (no division by a zero magnitude).
      if (m >= cap && m > 0.0f) {
        v.x = v.x * cap / m;
        v.y = v.y * cap / m;
      }
    } else if (v.x > cap) {
      v.x = cap;
    }
  }
}

void datVelocityAngle(Dataset& d) {
  if (!d.isVector) {
    consoleWriteLine();
    consoleWriteLine("ERROR - Must be vector dataset to process velocity angle.");
    EXITS();
  }
  const float toDegrees = static_cast<float>(180.0 / 3.14159265358979323846);
  for (int i = 1; i <= d.nValues; ++i) {
    DatasetValue& v = d.values[i];
    // atan2(x, y) measures from the y axis toward x: (0,1) gives 0 and (1,0) gives 90 degrees. The
    // angle overwrites x; y is left as it was.
    v.x = std::atan2(v.x, v.y) * toDegrees;
  }
}

// Reads the levels from acc.current, not from d.values, so the caller must fill current first.
// previousTime is stored last, so the next call's interval runs from this call's time.
void datAccumulateDuration(DurationAccumulator& acc, const Dataset& d, Dataset& wetRecord) {
  acc.time = d.time;
  acc.interval = acc.time - acc.previousTime;
  const float t = acc.threshold;
  float sum = 0.0f;
  for (int i = 1; i <= d.nValues; ++i) {
    float n = acc.current[i];
    float p = acc.previous[i];
    float inc = 0.0f;
    // A crossing adds the interpolated share of the interval. With threshold 1, previous 0.5,
    // current 1.5 and interval 2, the share is 2*(0.5)/(1.0)=1. When both levels are below the
    // threshold nothing is added.
    if (n >= t && p >= t)
      inc = acc.interval;
    else if (n >= t)
      inc = acc.interval * (n - t) / (n - p);
    else if (p >= t)
      inc = acc.interval * (p - t) / (p - n);
    acc.previous[i] = n;
    acc.duration[i] += inc;
    sum += inc;
  }
  float mean = d.nValues > 0 ? sum / static_cast<float>(d.nValues) : 0.0f;
  consoleWriteLine("...Duration Increment =" + fmtF(acc.interval, 5, 2) + "   Average duration of all nodes =" +
                   fmtF(mean, 5, 2) + "h");
  for (int k = 1; k <= d.nCells; ++k)
    if (d.active[k] > wetRecord.active[k]) wetRecord.active[k] = d.active[k];
  acc.previousTime = acc.time;
}

void datDifference(Dataset& first, Dataset& second, Dataset& result, const DurationAccumulator& firstLevels,
                   const DurationAccumulator& secondLevels, const Mesh& mesh, bool valuesAreLevels,
                   bool plain) {
  consoleWriteLine();
  consoleWriteLine("Processing difference results.");
  // A time mismatch only warns, and the difference is still computed.
  if (std::fabs(first.time - second.time) > 0.001f) {
    consoleWriteLine();
    consoleWriteLine("Warning - Timesteps do not match.");
  }
  result.isVector = false;
  result.time = first.time;
  if (first.isVector) {
    if (!second.isVector) {
      consoleWriteLine();
      consoleWriteLine("ERROR - Second data for -dif option is not a vector.");
      EXITS();
    }
    // The magnitude overwrites x in both inputs, so the callers' datasets are changed.
    for (int i = 1; i <= first.nValues; ++i)
      first.values[i].x = VECTOR_MAGNITUDE(first.values[i].x, first.values[i].y);
    for (int i = 1; i <= second.nValues; ++i)
      second.values[i].x = VECTOR_MAGNITUDE(second.values[i].x, second.values[i].y);
  }
  if (plain) {
    for (int i = 1; i <= first.nValues; ++i) result.values[i].x = first.values[i].x - second.values[i].x;
    for (int k = 1; k <= first.nCells; ++k)
      result.active[k] = (first.active[k] == 1 && second.active[k] == 1) ? 1 : 0;
    return;
  }
  for (int i = 1; i <= first.nValues; ++i) {
    float a = valuesAreLevels ? first.values[i].x : firstLevels.current[i];
    float b = valuesAreLevels ? second.values[i].x : secondLevels.current[i];
    const MeshNode& node = mesh.nodes[static_cast<std::size_t>(i)];
    // A node counts as wet when its level is more than 0.001 above that run's bed (z or zSecond).
    // 99 and -99 mark a node wet in only the first or only the second run.
    bool firstWet = a > node.z + 0.001f;
    bool secondWet = b > node.zSecond + 0.001f;
    float r;
    if (firstWet && secondWet)
      r = first.values[i].x - second.values[i].x;
    else if (secondWet)
      r = -99.0f;
    else if (firstWet)
      r = 99.0f;
    else
      r = 0.0f;
    result.values[i].x = r;
  }
  for (int k = 1; k <= first.nCells; ++k)
    result.active[k] = (first.active[k] == 1 || second.active[k] == 1) ? 1 : 0;
}

std::string timeStepsHeld(const std::vector<double>& times, int nTimes) {
  // The list is 1-based. Up to 5 times are listed in full ("3 time steps (times a, b and c)");
  // more than 5 show the first two, "...", then the last. A count the vector cannot hold gives "no
  // time step".
  if (nTimes < 1 || times.size() <= static_cast<std::size_t>(nTimes)) return "no time step";
  auto at = [&](int k) { return AREAL(static_cast<float>(times[static_cast<std::size_t>(k)])); };
  std::string text = AINTEGER(nTimes) + (nTimes == 1 ? " time step (time " : " time steps (times ");
  if (nTimes == 1) return text + at(1) + ")";
  if (nTimes > 5) return text + at(1) + ", " + at(2) + ", ... " + at(nTimes) + ")";
  for (int k = 1; k < nTimes; ++k) text += at(k) + (k + 1 < nTimes ? ", " : " and ");
  return text + at(nTimes) + ")";
}

void datCheckTimes(const Dataset& first, const Dataset& second, bool& firstLater, bool& secondLater,
                   bool& sameTime) {
  // Times within 0.00005 count as equal, and then firstLater and secondLater are left as they
  // were.
  if (std::fabs(first.time - second.time) > 0.00005f) {
    consoleWriteLine("WARNING - Inconsistent times were found:" + fmtFWide(first.time, 10, 3) +
                     fmtFWide(second.time, 10, 3));
    firstLater = first.time > second.time;
    secondLater = first.time < second.time;
    sameTime = false;
  } else {
    sameTime = true;
  }
}

void datEitherAtEnd(const Dataset& first, const Dataset& second, int firstCount, int secondCount,
                    int firstIndex, int secondIndex, bool& atEnd) {
  // A positive count means a listed series, which ends when its index reaches the count; otherwise
  // the reader's endOfFile flag decides. atEnd is only ever set, never cleared.
  bool firstEnded = firstCount > 0 ? firstIndex >= firstCount : first.endOfFile;
  bool secondEnded = secondCount > 0 ? secondIndex >= secondCount : second.endOfFile;
  if (firstEnded || secondEnded) atEnd = true;
}
