// The output raster grid of -asc and -grid: no-data value, cell size, origin, spacing, counts; and
// outputGridExtents, which derives cell size and a rotated extent from the mesh geo-reference
// (the numbers of the "MESH2D" line). Rotations outside -90..90 degrees leave the extent unset.
#pragma once

struct Mesh;

struct OutputGrid {
  float noData = 0.0f;     // written for cells without a result (-999.0 from the driver)
  float dx = 0.0f;         // cell size along x; below 0.001 counts as not set
  float dy = 0.0f;         // cell size along y; equal to dx
  float shiftX = 0.0f;     // shift of the origin along x caused by the mesh rotation
  float shiftY = 0.0f;     // shift of the origin along y
  int nRows = 0;           // rows of the grid written (grid writer)
  int nCols = 0;           // columns of the grid written (grid writer)
  int rotRows = 0;         // rows covering the rotated mesh grid
  int rotCols = 0;         // columns covering the rotated mesh grid
  double originX = 0.0;    // lower-left corner
  double originY = 0.0;
  double spacingX = 0.0;   // grid spacing; below 0.001 counts as not given
  double spacingY = 0.0;   // a copy of spacingX
};

// Sets dx/dy from the mesh cell size / divisor (when dx is unset), the spacing when none was given,
// and the rotated origin, shifts and counts. divisor: 2.0, or 4.0 for a high-resolution mesh.
void outputGridExtents(const Mesh& mesh, OutputGrid& grid, float divisor);
