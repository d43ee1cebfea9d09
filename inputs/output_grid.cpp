// Output grid extents from the mesh geo-reference; see output_grid.h.
#include "inputs/output_grid.h"

#include <cmath>
#include <numbers>

#include "inputs/mesh.h"
#include "platform/console.h"

namespace {

// A count truncated towards zero. A mesh without geo-reference has no cell size, so the quotient can
// be 0/0 or infinite: those give 0 rather than an undefined conversion.
int truncatedCount(double v) {
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  return static_cast<int>(v);
}

}  // namespace

void outputGridExtents(const Mesh& mesh, OutputGrid& grid, float divisor) {
  consoleWriteLine();
  consoleWriteLine("Determining output grid extents.");

  if (grid.dx < 0.001f) grid.dx = static_cast<float>(mesh.cellSize / static_cast<double>(divisor));
  grid.dy = grid.dx;
  if (grid.spacingX < 0.001) {
    grid.spacingX = grid.dx;
    grid.spacingY = grid.dy;
  }

  const double a = mesh.rotation;
  const double w = mesh.columnCount * mesh.cellSize;  // mesh grid along its own x axis
  const double h = mesh.rowCount * mesh.cellSizeY;    // and along its own y axis
  // Angles outside -90..90 leave the origin, shifts and rotated counts as they were.
  if (!(a >= -90.0 && a <= 90.0)) return;
  const double rad = std::fabs(a) * std::numbers::pi / 180.0;
  const double s = std::sin(rad);
  const double c = std::cos(rad);
  if (a >= 0.0) {
    grid.shiftX = static_cast<float>(-s * h);
    grid.shiftY = 0.0f;
    grid.originX = mesh.originX + static_cast<double>(grid.shiftX);
    grid.originY = mesh.originY;
  } else {
    grid.shiftX = 0.0f;
    grid.shiftY = static_cast<float>(-s * w);  // sin of the negative angle
    grid.originX = mesh.originX;
    grid.originY = mesh.originY + static_cast<double>(grid.shiftY);
  }
  grid.rotRows = truncatedCount((s * w + c * h) / static_cast<double>(grid.dy));
  grid.rotCols = truncatedCount((c * w + s * h) / static_cast<double>(grid.dx));
}
