// The result dataset record (one quantity at one output time), its operations, the list of output times
// of a .dat file and the special time codes that stand in a time field in place of an output time.
//
// Numbering: values[1..nValues] by node number (cell number for cell-centred results) and
// active[1..nCells] by cell number; entry 0 of both vectors is unused. Same for TimeList::times and the
// arrays of ScalarStep and DurationAccumulator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mesh;

// ---- Special time codes ----------------------------------------------------------------------------
inline constexpr float kTimeMaximum = 99999.0f;        // maximum over all times ("Max")
inline constexpr float kTimeMinimum = -99999.0f;       // minimum over all times ("Min")
inline constexpr float kTimeOfPeakRequest = 99999.1f;  // -tmax request; no name part of its own
inline constexpr float kTimePeakLevel = 900001.0f;     // "_time_hMax"
inline constexpr float kTimePeakVelocity = 900002.0f;  // "_time_VMax"
inline constexpr float kTimeMaxValue = 111111.0f;      // "_MaxValue"
inline constexpr float kTimeMaxSource = 222222.0f;     // "_MaxSource"
inline constexpr float kTimeExceedBase = 100000.0f;    // 100000 + x: time level x first exceeded
inline constexpr float kTimeDurationBase = 200000.0f;  // 200000 + x: duration above level x
inline constexpr float kTimeCodeTolerance = 0.001f;    // a time equals a code within this
// Whether time t stands for the code (they differ by less than kTimeCodeTolerance).
inline bool isTimeCode(float t, float code) {
  float d = t - code;
  return (d < 0 ? -d : d) < kTimeCodeTolerance;
}
// Whether a requested time is the code of -max, -min or -tmax (-t99999 is the maximum too): a code stands
// for no time in any unit, so -sec leaves it as it is.
inline bool isRequestTimeCode(float t) {
  return isTimeCode(t, kTimeMaximum) || isTimeCode(t, kTimeMinimum) || isTimeCode(t, kTimeOfPeakRequest);
}

// ---- Dataset -----------------------------------------------------------------------------------------
struct DatasetValue {
  float x = 0.0f;   // scalar value, or vector x component
  float y = 0.0f;   // vector y component
  int tag = 0;      // step index recorded by datUpdateMaximum
};

struct Dataset {
  int nValues = 0;           // entries of values used: mesh nodes, or cells for cell-centred results
  int nCells = 0;            // entries of active used: mesh cells
  bool isVector = false;
  float time = 0.0f;         // output time (hours) or a special time code
  bool endOfFile = false;    // .dat: the card after the last step read was not 200
  std::string outputName;    // output file or layer name for this dataset and time
  std::string folder;        // XMDF folder (empty for .dat input)
  std::string name;          // XMDF dataset name (empty for .dat input)
  std::vector<DatasetValue> values;   // [1..], entry 0 unused
  std::vector<std::int8_t> active;    // [1..], entry 0 unused; 1 = wet, 0 = dry
};

// A running sum, per value, of the time a level spends at or above a threshold.
struct DurationAccumulator {
  float time = 0.0f;
  float previousTime = 0.0f;
  float interval = 0.0f;
  float threshold = 0.0f;
  std::vector<float> current;   // [1..nValues]
  std::vector<float> previous;  // [1..nValues]
  std::vector<float> duration;  // [1..nValues], hours
};

// One step's x values and activity flags, read apart from the Dataset.
struct ScalarStep {
  bool endOfFile = false;
  float time = 0.0f;
  std::vector<float> values;          // [1..nValues]
  std::vector<std::int8_t> active;    // [1..nCells]
};

// Times of the steps of a .dat file in file order (hours, or seconds with -sec).
inline constexpr int kTimeListCapacity = 100000;
struct TimeList {
  int capacity = 0;
  int count = 0;
  std::vector<float> times;  // [1..capacity], entry 0 unused
  std::vector<float> stepTimes;  // the times as the file holds them, in file order (hours even with -sec)
};

// What a refusal of a time says of the steps a dataset holds, times[1..nTimes]: "3 time steps (times 0.,
// 1.5 and 3.)", all of a few, else the first two and the last ("8 time steps (times 0., 0.5, ... 3.5)");
// "no time step" for none.
std::string timeStepsHeld(const std::vector<double>& times, int nTimes);

// ---- Operations (inputs/dataset.cpp) ------------------------------------------------------------------
// Stops the run with "ERROR - Could not allocate enough memory (RAM)." when status is not 0.
void allocCheck(int status);
// A new record in its initial state with values[1..valueCount] and active[1..cellCount] (all flags 1);
// nValues and nCells stay 0 for the caller to set. A count below 1 gives no entries.
Dataset datAllocate(int cellCount, int valueCount);
// Sizes the arrays of an existing record like datAllocate (flags 1), ending the run on exhausted memory.
void datAllocateArrays(Dataset& d, int cellCount, int valueCount);
void datUpdateMaximum(const Dataset& current, Dataset& maximum, const Mesh& mesh, bool wetNodesOnly,
                      int stepIndex);
void datCapValues(Dataset& d, float cap);
void datVelocityAngle(Dataset& d);
void datAccumulateDuration(DurationAccumulator& acc, const Dataset& d, Dataset& wetRecord);
void datDifference(Dataset& first, Dataset& second, Dataset& result, const DurationAccumulator& firstLevels,
                   const DurationAccumulator& secondLevels, const Mesh& mesh, bool valuesAreLevels,
                   bool plain);
void datCheckTimes(const Dataset& first, const Dataset& second, bool& firstLater, bool& secondLater,
                   bool& sameTime);
void datEitherAtEnd(const Dataset& first, const Dataset& second, int firstCount, int secondCount,
                    int firstIndex, int secondIndex, bool& atEnd);
