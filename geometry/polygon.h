// Point in a multi-ring region by the parity of the crossings of a horizontal ray, and the region layout
// that every region routine of the program shares.
//
// Region layout: px[0..n-1], py[0..n-1] hold points 1..n. Each ring is stored as its m distinct vertices
// V1..Vm, a closing point equal to V1 and one extra point equal to V2 (m + 2 points). ringEnds[0..nr-1]
// hold the 1-based position of each ring's closing point; ring k + 1 starts two positions after ring k's
// closing point, so n = ringEnds[nr-1] + 1. A triangle is V1 V2 V3 V1 V2 with ringEnds {4}; a square
// A1..A4 with a hole B1..B4 is A1 A2 A3 A4 A1 A2 B1 B2 B3 B4 B1 B2 with ringEnds {5, 11}. Rings are not
// classified: a point inside an even number of rings is outside.
//
// A ring-end list that runs out while points remain ends the run with a message; ring ends that never
// match a position are not an error: the walk then treats the rest of the points as one ring.
#pragma once

// xmin must not exceed the region's smallest x: the ray starts at (xmin - 10, y). n <= 2 is outside.
bool INSIDE_POLYGON(float x, float y, const float* px, const float* py, int n, float xmin,
                    const int* ringEnds, int nr);
bool INSIDE_POLYGON_8(double x, double y, const double* px, const double* py, int n, double xmin,
                      const int* ringEnds, int nr);
