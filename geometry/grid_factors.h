// Mesh-to-grid interpolation factors: for every grid cell whose centre lies in a mesh triangle, the
// triangle's number and the two fractions of the two-step triangle rule, so that a node result can be
// put on the grid later without searching the mesh: value = z3 + (zA - z3) * factor2 with
// zA = z1 + (z2 - z1) * factor1.
//
// Grid: ny rows, nx columns of cells dx by dy, lower-left corner (x0, y0); per-cell arrays column by
// column, cell (i, j) at [(j - 1) * ny + (i - 1)]. triangleNodes holds V1 V2 V3 of triangle e at
// [3 * (e - 1) .. 3 * (e - 1) + 2]; nodeX, nodeY are indexed by node number (entry 0 unused).
// Each triangle is pushed out by a millionth so that a centre on a shared edge falls in both; the later
// triangle wins. Prints its progress on the console.
#pragma once

void gridInterpFactors(double x0, double y0, double dx, double dy, int* cross, int* elem, float* factor1,
                       float* factor2, int ny, int nx, const int* triangleNodes, int triangleCount,
                       const double* nodeX, const double* nodeY, int nodeCount);
