// Interpolation phase of the regular-grid writer: walks the mesh cells once and carries the node values
// onto the grid. Every wet, not removed cell is cut into cell triangles (a triangle itself; four per
// quadrilateral around the corner mean; four sub-quadrilaterals of a 9-node cell), each pushed outwards
// by a millionth so that shared edges are covered; every grid cell whose sample point falls inside a
// triangle takes the triangle's linear value there (the later triangle wins on overlaps). With -va,
// 3- and 4-node cells whose corner values change sign take the value of the nearest corner instead.
#pragma once

#include "outputs/grid_work.h"

struct Mesh;
struct Options;
struct Dataset;
struct OutputGrid;

// Fills grid.value (and grid.valueY when isVector), marks grid.inside. Coordinates are taken relative
// to outputGrid's origin; the sample point of (i, j) is (j * spacingX, i * spacingY).
void gridAssignMeshCells(GridWork& grid, const Mesh& mesh, const Options& options, const Dataset& dataset,
                         const OutputGrid& outputGrid, bool isVector);
