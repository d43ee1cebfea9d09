// ESRI ASCII grid output of the regular-grid writer: the one-line .prj, the six header lines
// ("ncols", "nrows", "xllcorner", "yllcorner", "cellsize", "NODATA_value") and the value rows, north
// row first, values west to east. The value format is Fw.d: F10.4 by default, or the precision of
// -prec (or the one settled by the rule on the largest value of a grid), widened for each grid as far
// as its smallest and largest values need, so that no value is clamped, none becomes asterisks and
// neighbouring values always stand apart. Values that are not numbers are written as no-data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/grid_work.h"

class UnitFile;
struct Options;

// The number format of the value rows of one grid.
struct AscValueFormat {
  int width = 10;
  int decimals = 4;
};

// The files ascOpen makes for a grid of this name: the .prj beside it (when gisPrjText is not blank) and
// the .asc itself.
std::vector<std::string> ascGridFiles(const std::string& outputName);

// Writes the .prj (gisPrjText, when it is not blank) beside outputName, opens outputName and writes
// the six header lines. Returns the unit of the open .asc.
int ascOpen(const std::string& outputName, int nCols, int nRows, double xllCorner, double yllCorner,
            double cellSize, float noData);

// The six header lines.
void ascWriteHeader(UnitFile& out, int nCols, int nRows, double xllCorner, double yllCorner,
                    double cellSize, float noData);

// The precision rule: with prec false it may settle a precision from the largest value (written into
// options for the rest of the run). Prints its console lines.
void ascPrecisionRule(Options& options, float largest, bool direction);

// The format of the rows of this grid: the run's precision (widened to four places before the point,
// written back into options) or F10.4, widened further when the grid's values need it.
AscValueFormat ascChooseFormat(const GridWork& grid, Options& options, float noData);

// The format of the rows before the grid's values are known: the run's precision (widened as
// ascChooseFormat widens it, options unchanged) or F10.4, wide enough for noData.
AscValueFormat ascBaseFormat(const Options& options, float noData);

// The bytes of the buffers that writing the rows of a grid of nRows x nCols in format f takes.
std::uint64_t ascRowBufferBytes(int nRows, int nCols, const AscValueFormat& f);

// The writing phase up to the rows: -va filter, precision rule, directions of a -vdir grid (asVector);
// returns the format of the rows.
AscValueFormat gridPrepareAscii(GridWork& grid, Options& options, float noData, bool asVector);

// The value rows, north first, in format f.
void ascWriteRows(UnitFile& out, const GridWork& grid, const AscValueFormat& f, float noData);

// The whole writing phase: gridPrepareAscii, then the rows.
void gridWriteAscii(UnitFile& out, GridWork& grid, Options& options, float noData, bool asVector);
