// Values of a node result at arbitrary points (calibration points, long-profile vertices), taken as the
// largest value interpolated in any mesh cell that contains the point, separately for triangular cells
// (the 1D outputs) and for 4- and 9-node cells (the 2D outputs). On request the node elevations and the
// 1D bank and bed levels are interpolated at the same points.
//
// Per-point arrays hold points 1..nPoints at [0..nPoints-1]; each call starts them afresh: the six value
// arrays at kGeomNoValue, cellOf at 0 (else the highest-numbered cell that gave the point a value).
//
// Containment: a triangle contains a point when the point lies within the cell's bounding box (widened
// by a relative 1e-9 and the zero-length tolerance) and the points-inside test places it in the triangle
// V1 V2 V3. A 4-node cell is split into four triangles around the mean of its corners; a 9-node cell into
// four sub-quadrilaterals (1 5 9 8, 5 2 6 9, 9 6 3 7, 8 9 7 4), each split likewise. For each family
// that this gives the point no value (on the mesh's boundary where it faces west or south, on an edge
// whose owning cell is dry, or on an edge or corner that a triangle shares with a 4- or 9-node cell, which
// the half-open test gives to one of them), the point is looked at again in that family's cells with each
// triangle's edges and corners included (within the tolerance): a point on a cell with a value never goes
// without one, and a point on a cell of each family gets the outputs of both. A point on a corner takes the
// corner's value, the centre of a 4-node cell the mean of its corners.
//
// Speed: a uniform bucket grid over the cells' bounding boxes, kept for the run, lets each point visit
// only the cells near it, in increasing cell number, so the results equal those of visiting every cell.
// The grid is rebuilt when another mesh is passed; meshSamplerReset() drops it.
#pragma once

#include <cstdint>

struct Dataset;
struct Mesh;
struct Options;

// Wet cells only (dataset.active non-zero), removed cells skipped. No message, no failure.
void cpInterpolate(const double* x, const double* y, float* value2d, float* value1d, float* bed2d,
                   float* leftBank1dLevel, float* bed1dLevel, float* rightBank1dLevel, int* cellOf,
                   const Dataset& dataset, const Options& options, const Mesh& mesh, int nPoints,
                   bool withLevels);

// Every cell that is not removed; in a dry cell the result counts as kGeomNoValue at every node, so it
// gives levels and cellOf but no value. Prints "ERROR - Long Profile line object extends outside mesh."
// once for each point that no cell contains; the run goes on.
void lpInterpolate(const double* x, const double* y, float* value2d, float* value1d, float* bed2d,
                   float* leftBank1dLevel, float* bed1dLevel, float* rightBank1dLevel, int* cellOf,
                   const Dataset& dataset, const Options& options, const Mesh& mesh, int nPoints,
                   bool withLevels);

// Whether a cell that is not removed, wet or dry, holds the point (as lpInterpolate finds it). No message.
bool meshHoldsPoint(double x, double y, const Dataset& dataset, const Mesh& mesh);

// The same sampling over plain arrays (wet cells only, no 9-node cells): per-cell arrays are indexed by
// cell number 1..nCells and per-node arrays by node number 1..nNodes (entry 0 unused). A cell whose
// corner4 is positive is a quadrilateral, any other a triangle. cellClass is not read. Visits every cell.
void cpInterpolateMif(const double* x, const double* y, float* value2d, float* value1d, float* bed2d,
                      float* leftBank1dLevel, float* bed1dLevel, float* rightBank1dLevel, int* cell, int nPoints,
                      bool withLevels, const int* corner1, const int* corner2, const int* corner3,
                      const int* corner4, const std::int8_t* cellActive, const std::int8_t* cellClass,
                      const std::int8_t* cellRemoved, int nCells, const double* nodeX, const double* nodeY,
                      const float* nodeZ, const float* nodeLeftBank1d, const float* nodeBed1d,
                      const float* nodeRightBank1d, const float* valueX, const float* valueY, int nNodes,
                      bool isVector);

// Drops the bucket grid kept for the run (tests).
void meshSamplerReset();
// Whether cpInterpolate and lpInterpolate use the bucket grid (default) or visit every cell; the results
// are the same either way (tests and benchmarks compare the two).
void meshSamplerUseIndex(bool on);
