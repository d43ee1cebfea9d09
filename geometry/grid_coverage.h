// Rasterising a region onto a regular grid: marks the cells whose sample point lies inside the region,
// counts them and optionally writes a value into each (a fixed integer, a fixed real, or the value
// interpolated inside a triangle).
//
// Grid frame: ny rows of height dy and nx columns of width dx, numbered from 1; per-cell arrays are
// stored column by column, cell (i, j) at [(j - 1) * ny + (i - 1)]. The region is given in the grid's
// frame (origin already subtracted), in the ring layout of geometry/polygon.h. Row line i is y = i*dy,
// the sample point of cell (i, j) is (j*dx, i*dy), and a coordinate maps to an index by truncation
// toward zero (row = INT(y/dy) + 1). Only the window of the region's bounding box is touched: the
// cost grows with the window and the row-line crossings, not with the grid.
//
// Modes when apply is set, first that holds: intMode writes the nearest integer to value (halves away
// from zero) into igrid; realMode writes value into rgrid; otherwise, for a 5-point triangle ring, the
// value interpolated at the sample point from pz[0..2] goes into rgrid. addMode adds instead of
// replacing. Arrays of a mode that is not used may be null. A ring list that runs out while points
// remain ends the run with a message. With colFirst and colLast, only the cells of those columns are read
// or written (the cross scratch included) and they come out exactly as in the whole call: callers that
// split a grid into column blocks can fill the blocks at once.
#pragma once

#include <climits>

#include <cstddef>
#include <cstdint>
#include <vector>

void grid_inside_polygon_8(std::int8_t* inside, std::int8_t* cross, int* igrid, float* rgrid, int ny, int nx,
                           double dx, double dy, int marginY, int marginX, bool reset, bool apply,
                           bool intMode, bool realMode, float value, bool addMode, int& jy1, int& jx1,
                           int& jy2, int& jx2, int& ncount, const double* px, const double* py,
                           const float* pz, int n, const int* ringEnds, int nr, int colFirst = 1,
                           int colLast = INT_MAX);

void grid_inside_polygon(std::int8_t* inside, std::int8_t* cross, int* igrid, float* rgrid, int ny, int nx,
                         float dx, float dy, int marginY, int marginX, bool reset, bool apply, bool intMode,
                         bool realMode, float value, bool addMode, int& jy1, int& jx1, int& jy2, int& jx2,
                         int& ncount, const float* px, const float* py, const float* pz, int n,
                         const int* ringEnds, int nr);

// A cell whose sample point lies inside a region: its array position c and its row and column.
struct GridCoveredCell {
  std::size_t c;
  int i;
  int j;
};

// The cells that grid_inside_polygon_8 would mark for the region (no margins, no reset), in no set order,
// without touching any per-cell array but the cross scratch. Lets a caller keep the coverage of a region
// that it rasterises again and again, or give its cells values of its own. colFirst and colLast limit it
// to those columns, as they do grid_inside_polygon_8.
void gridCoveredCells8(std::int8_t* cross, int ny, int nx, double dx, double dy, const double* px,
                       const double* py, int n, const int* ringEnds, int nr, std::vector<GridCoveredCell>& cells,
                       int colFirst = 1, int colLast = INT_MAX);

// INT(q) + 1 of a grid index, truncating toward zero; far-off or undefined quotients are clamped so that
// they can never overflow (they only ever fall outside a grid).
int gridIndexOf(double q);
// The nearest integer to v, halves away from zero, clamped to the int range.
int nearestInteger(float v);
