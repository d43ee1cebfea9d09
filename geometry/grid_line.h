// Cells of a regular grid that a straight segment passes: one cell per row or column centre line that
// the segment crosses, walking along its major direction. Grid origin (0, 0), cells dx wide and dy
// high, rows along y and columns along x from 1; the cell of a point is (INT(y/dy) + 1, INT(x/dx) + 1)
// with truncation toward zero. Cell lists hold entries 1..n at [0..n-1] with room for nmax entries;
// more cells than that end the run with a message.
#pragma once

// Closed crossing tests with every row (or column) centre line between the end cells; a segment shorter
// than 1e-4 in both coordinates gives its start cell alone.
void gridline(float x1, float y1, float x2, float y2, float dx, float dy, int& firstRow, int& lastRow,
              int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax);

// Half-open crossing tests (the start point excluded) along the major direction, plus a test of the end
// cells' other centre line. skip: the start cell alone, n = 1. A segment shorter than 1e-4 in both
// coordinates: n = 0, with the start cell still written as the first entry. The offsets are added to
// the cells found. gridline_v2 tests the whole other centre line and finds the cell of the crossing;
// gridline_5 tests only the piece of it within the current row (column) and takes that cell.
void gridline_v2(float x1, float y1, float x2, float y2, bool skip, float dx, float dy, int& firstRow,
                 int& lastRow, int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax, int rowOffset,
                 int colOffset);
void gridline_5(float x1, float y1, float x2, float y2, bool skip, float dx, float dy, int& firstRow,
                int& lastRow, int& firstCol, int& lastCol, int& n, int* rows, int* cols, int nmax, int rowOffset,
                int colOffset);

// Steps between two cells: non-positive indices are first replaced by their partner (the caller's
// values change); n = m + 1 with m the larger index difference; di, dj the per-step increments.
void gridsteps(int& i1, int& j1, int& i2, int& j2, int& n, float& di, float& dj);
// The same count without replacing indices; s1 = t1/m and s2 = t2/m (0 when the cells are equal).
void gridsteps_real(int i1, int j1, int i2, int j2, int& n, float& s1, float& s2, float t2, float t1);
