// The binary .dat result reader: the header cards and one time step at a time.
//
// Layout read: a stream of cards, each a little-endian 32-bit card number and its payload, no record
// markers. 3000 (none), 100/150/160 (one int32, skipped), 110 and 120 (one int32: the widths of reals
// and of status values, which must be 4 and 1), 130 scalar, 140 vector, 170 int32
// values per step, 180 int32 cells (activity values per step), 190 40-byte description, 200 a time step,
// 210 end; in the header any other number is a card without payload. A step: int8 status, float32 time,
// numCells int8 activity values when the status is 1, then numData float32 values (x,y pairs for a vector
// file).
// The physical end of the file where a card should be reads as 210.
// Limits: counts are checked against the file's size and against the caller's arrays before anything
// is read into them (a header of counts too large that no step follows is refused as holding no step); a file that ends inside a card or a step stops the run with a message naming the
// file (and the step's time when it was read), so no step is ever used half-read. A step whose time or
// one of whose values is not a finite number (NaN, infinity), or that is followed by a card other than
// 200 or 210, stops the run the same way. A text .dat (it begins with a SCALAR, VECTOR or DATASET line)
// and other widths of reals or status values are refused, naming the file, before the first step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inputs/dataset.h"

class UnitFile;

inline constexpr int kCardTimeStep = 200;
inline constexpr int kCardEnd = 210;

// Reads header cards until card is 200 or the file ends (a card of 200 on entry reads nothing).
// name receives the 40-byte description.
void datReadBinaryHeader(int unit, int& numData, int& numCells, int& card, bool& isVector,
                         const std::string& fileName, std::string& name);
void datReadBinaryHeader(UnitFile& file, int& numData, int& numCells, int& card, bool& isVector,
                         const std::string& fileName, std::string& name);

// Reads one step (after its card 200) into values[1..numData] (x, and y for a vector file) and, when the
// step carries them, active[1..numCells]; time and the card that follows are set.
void datReadBinaryTimestep(int unit, bool isVector, int numData, int numCells, std::vector<std::int8_t>& active,
                           std::vector<DatasetValue>& values, float& time, int& card);
void datReadBinaryTimestep(UnitFile& file, bool isVector, int numData, int numCells,
                           std::vector<std::int8_t>& active, std::vector<DatasetValue>& values, float& time,
                           int& card);
// The same into plain arrays: vx[1..numData] the scalar or x values, vy[1..numData] the y values (nullptr:
// the y values are dropped).
void datReadBinaryTimestep(UnitFile& file, bool isVector, int numData, int numCells,
                           std::vector<std::int8_t>& active, std::vector<float>& vx, std::vector<float>* vy,
                           float& time, int& card);
// Moves past one step (after its card 200) without reading its values, checking what a read checks of
// its time, its size and the card that follows; time, whether the step carries activity values, and that
// card are set.
void datSkipBinaryTimestep(UnitFile& file, bool isVector, int numData, int numCells, float& time, bool& hasActivity,
                           int& card);

// Stops the run: the .dat file holds its header and no time step.
[[noreturn]] void datNoTimeStep(const std::string& fileName);
