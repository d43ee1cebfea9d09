// Which of a list of points lie inside a region (ring layout of geometry/polygon.h), by the even-odd
// rule along a horizontal ray toward smaller x, and a companion that writes a value at flagged points.
//
// Per-point arrays hold points 1..m at [0..m-1]. The edges are walked as by the grid coverage: an edge
// counts for a point when one end lies below the point's horizontal line and the other on or above it,
// and its crossing lies strictly left of the point. So a point on a left or bottom boundary is outside,
// one on a right or top boundary inside. A ring list that runs out while points remain ends the run.
#pragma once

void points_inside_polygon_8(int* flag, const double* x, const double* y, int m, int& count, const double* px,
                             const double* py, int n, const int* ringEnds, int nr);
void points_inside_polygon(int* flag, const float* x, const float* y, int m, int& count, const float* px,
                           const float* py, int n, const int* ringEnds, int nr);

// For every point whose flag is exactly 1: intMode writes the nearest integer to value (halves away from
// zero) into ival, realMode writes value into rval, otherwise with n = 5 the value interpolated in the
// triangle px/py/pz[0..2] (left unchanged where there is none); addMode adds instead of replacing.
void set_points_value_8(const int* flag, const double* x, const double* y, int* ival, float* rval, int m,
                        bool intMode, bool realMode, float value, bool addMode, const double* px,
                        const double* py, const float* pz, int n);
