// Placement of layer objects on a regular grid: points into the frame of a rotated grid, and the window
// of grid rows and columns that a set of points covers.
#pragma once

// For each of the n points: the offset from (x0, y0) turned by -angle (radians), formed in double and
// stored in single precision: xo = dx cos + dy sin, yo = dy cos - dx sin. Nothing for n <= 0.
void GEO_SHIFT(const double* x, const double* y, int n, double x0, double y0, float angle, float* xo, float* yo);

// Bounding box of the n points and the window it covers on a grid of square cells of size d (index =
// INT(coordinate/d) + 1): lower bounds raised to 0 when negative, upper bounds lowered to nrow / ncol.
// n <= 0 gives a zero box and an empty window.
void SET_SUB_GRID_AREA(const float* x, const float* y, int n, float d, int nrow, int ncol, int& rowLow,
                       int& colLow, int& rowHigh, int& colHigh, float& xmin, float& ymin, float& xmax,
                       float& ymax);
