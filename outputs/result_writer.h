// The result dataset writer: result datasets written one time step after another, to a binary .dat file
// (the cards inputs/dat_binary reads), to an XMDF file (platform/xmdf), or to a text file whose lines the
// caller writes to `unit` itself.
//
// .dat layout written (little-endian, no record marks):
//   3000 | 100 3 | 110 4 | 120 1 | 130 (scalar) or 140 (vector) | 170 nValues | 180 nCells | 190 name(40)
//   per step: 200, int8 status 1, float32 time (a negative time as 111111.0), nCells int8 activity,
//             nValues float32 values (x, y pairs for a vector writer)
//   210 at the end.
// The name card is the file name part of datasetName (no folder, no extension), blank-padded to 40, or
// its last 40 characters when longer.
//
// XMDF: the group folder + "/" + groupPath holds one dataset (scalar writer) or a vector dataset and its
// magnitude dataset (vector writer), with the units "m" and the time units "Hours". A vector step turns
// the x components of the caller's Dataset into the magnitudes (the magnitude dataset is written from them).
//
// Order of use: fill the kind flag, isVector, fileName (and folder, groupPath, datasetName); then
// resOpenOutput, resWriteHeader once, resWriteTimestep per step in time order, resCloseOutput. A second
// header, a step before the header, and a step whose value or cell count differs from the header's end
// the run with an error naming the file: they would leave a file that no reader takes back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Dataset;

struct ResultWriter {
  bool isXmdf = false;
  bool isDat = false;
  bool isText = false;
  bool isVector = false;           // two components per value
  int unit = 0;                    // unit of a text or .dat output; XMDF file id of an XMDF output
  std::int32_t groupId = 0;        // XMDF output group
  std::int32_t scalarId = 0;       // XMDF scalar dataset, or the magnitude dataset of a vector writer
  std::int32_t vectorId = 0;       // XMDF vector dataset
  bool fileNameSet = false;        // the caller has set fileName
  bool isOpen = false;
  bool headerWritten = false;      // the .dat header cards or the XMDF datasets exist
  int nValues = 0;                 // counts of the header, which every step must match
  int nCells = 0;
  std::string fileName;
  std::string folder;              // XMDF folder put in front of groupPath
  std::string groupPath;           // XMDF group; folder + "/" + group once the header is written
  std::string datasetName;         // blank: the file name without its folder
  std::string magnitudeName;       // set for a vector XMDF writer
};

void resOpenOutput(ResultWriter& writer);
void resWriteHeader(ResultWriter& writer, const Dataset& dataset);
// Writes the Dataset at its time (a vector XMDF writer leaves the magnitudes in its x components).
void resWriteTimestep(ResultWriter& writer, Dataset& dataset);
void resCloseOutput(ResultWriter& writer);

// The .dat header cards for the name (its last 40 characters when longer).
void datWriteHeader(int unit, std::string_view name, bool isVector, int nValues, int nCells);
// One .dat step of the Dataset.
void datWriteTimestep(int unit, const Dataset& dataset, const ResultWriter& writer);

void xmdfCreateOutputFile(ResultWriter& writer);
void xmdfCreateOutputDatasets(ResultWriter& writer);
void xmdfWriteOutputTimestep(ResultWriter& writer, Dataset& dataset);
// Closes the vector dataset, the scalar dataset and the group, each only when its id is above 0.
void xmdfCloseOutputGroups(const ResultWriter& writer);
