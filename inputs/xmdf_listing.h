// Readers of .xmdf files beside the conversion loops: a text listing of every dataset with its number of
// time steps and its times ("<file>_xmdf_info.txt"), and the water-level datasets of the Maximums and
// Temporal folders read at one step for a difference of two results.
#pragma once

#include <cstdint>
#include <vector>

#include "inputs/xmdf_catalogue.h"

struct ResultWriter;

inline constexpr int kXmdfListingMaxTimes = 1000;  // times listed per dataset

// Writes the listing of every file of the set through the text writer (named after the file unless its
// fileNameSet), then closes the XMDF file. The listing stays open on the writer's unit.
void xmdf_write_info(XmdfFileSet& set, ResultWriter& writer);

struct WaterLevelData {
  int iMaxWaterLevel = 0;        // scalar dataset holding the water level in "Maximums", 0 when none
  int iTemporalWaterLevel = 0;   // the same for "Temporal"
  std::vector<float> values;     // [1..nValues]
  std::vector<std::int32_t> active;  // [1..nActive]
};

// Finds the water-level datasets of file `file` (both numbers 0 on entry); ends the run when neither
// folder holds one.
void xmdf_find_water_level(XmdfFileSet& set, WaterLevelData& wl, int file);
// Reads step `step` of dataset `dataset` (both 1 or more), else the maximum (time 99999) or the Temporal
// step closest to time (the scalar catalogue's times must be those of the Temporal water level).
// Minimums and the "Times" data are refused.
void xmdf_get_water_level(XmdfFileSet& set, WaterLevelData& wl, int file, float time, float tolerance, int dataset,
                          int step);
