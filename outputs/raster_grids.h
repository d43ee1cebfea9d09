// Rasters made elsewhere: reading, writing and comparing grids in the ESRI ASCII form (.asc: header and
// values in one text file) and in the binary float form (.flt: float32 values, rows north to south, with
// a .hdr text header of the same keywords), each with the .prj of the same stem.
//
// Header keywords, matched anywhere in a line ignoring case, the first match deciding: "ncols", "nrows",
// "xllcorner", "yllcorner", "xllcenter", "yllcenter", "cellsize", "NODATA_value"; the first line without
// one ends the header (an ASCII grid's first value line; a .hdr's "byteorder" line, whose MSBFIRST or M
// makes the .flt big-endian; LSBFIRST or anything else, little-endian). The BIL-style headers of other
// tools (BYTEORDER, LAYOUT, ULXMAP, ...) are not read. Centres are moved to corners by half a cell.
// The values of an ASCII grid are read as one stream, whatever its line breaks, as GDAL reads them;
// anything after the last row's values is not read.
//
// Counts, cell size and the size of the value file are checked before any memory is taken for the
// values. Every fatal condition prints its message and ends the run (EXITS).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kGridAscii = 1;  // .asc
inline constexpr int kGridFloat = 2;  // .flt + .hdr

// What gridReadHeader finds, and the open header file that gridReadData goes on with.
struct GridHeader {
  int grid_format = 0;
  int ncols = 0;
  int nrows = 0;
  double xll = 0.0;  // lower-left corner
  double yll = 0.0;
  float cellSize = 0.0f;
  float cellSizeY = 0.0f;  // the same "cellsize" value
  float noData = 0.0f;
  bool bigEndian = false;  // .flt byte order named by the .hdr
  int unit = 0;            // the header file, still open (an ASCII grid positioned at its first value line)
  std::string projection;  // the "PROJCS" line of the .prj, trimmed; empty when none
};

// Grid values: cell (i, j) is row i counted from the south (1..nrows) and column j from the west
// (1..ncols). Held row by row from the south.
struct RasterGrid {
  int nrows = 0;
  int ncols = 0;
  std::vector<float> values;

  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ncols) + static_cast<std::size_t>(j - 1);
  }
  float& at(int i, int j) { return values[index(i, j)]; }
  float at(int i, int j) const { return values[index(i, j)]; }
};

// Sizes grid for nrows x ncols cells, each fill; exhausted memory ends the run.
void gridAllocate(RasterGrid& grid, int nrows, int ncols, float fill);

// Reads the projection beside fileName and the header of the grid (fileName itself, or the .hdr of a
// .flt), leaving the header file open on header.unit.
void gridReadHeader(const std::string& fileName, GridHeader& header);
// Reads the values of the grid whose header gridReadHeader read into grid (sized here, cells that a
// null value leaves unset hold the no-data value) and closes the file.
void gridReadData(const std::string& fileName, GridHeader& header, RasterGrid& grid);

// Writes basename + ".asc" (grid_format 1) or basename + ".hdr" and ".flt" (2), and basename + ".prj"
// unless the projection is blank.
void gridWrite(int grid_format, const std::string& basename, double xll, double yll, double cellSize, float noData,
               const RasterGrid& grid, std::string_view projection);

// Returns when both grids have the same rows and columns and their corners and cell sizes differ by no
// more than tolerance; otherwise prints every difference and ends the run.
void gridCheckSameDims(int rows1, int cols1, double xll1, double yll1, double cellSize1, int rows2, int cols2,
                       double xll2, double yll2, double cellSize2, double tolerance);
