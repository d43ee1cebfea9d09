#include "outputs/regular_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "driver/options.h"
#include "foundation/number_text.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs/output_grid.h"
#include "gis/gis_layers.h"
#include "outputs/ascii_grid.h"
#include "outputs/grid_assign.h"
#include "outputs/grid_layers.h"
#include "outputs/grid_work.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

constexpr double kNoExtent = 9.0e29;

// Turns a vector dataset into the scalar that a raster holds: the x or y component, or the magnitude;
// -vdir keeps both components for the direction. Returns whether the call still treats it as a vector.
bool vectorToRaster(const Mesh& mesh, const Options& options, Dataset& dataset) {
  const int n = std::min(mesh.nNodes, static_cast<int>(dataset.values.size()) - 1);
  if (options.vx) {
    consoleWriteLine("Vector input and raster output, using X direction component.");
    consoleWriteLine("   ... done.");
    return false;
  }
  if (options.vy) {
    consoleWriteLine("Vector input and raster output, using Y direction component.");
    for (int k = 1; k <= n; ++k) dataset.values[k].x = dataset.values[k].y;
    consoleWriteLine("   ... done.");
    return false;
  }
  if (options.vdir) {
    consoleWriteLine("Vector input and raster output, using direction.");
    return true;
  }
  consoleWriteLine();
  consoleWriteLine("Vector input and raster output, converting vectors to scalar...");
  for (int k = 1; k <= n; ++k) {
    float x = dataset.values[k].x, y = dataset.values[k].y;
    dataset.values[k].x = std::sqrt(x * x + y * y);
  }
  consoleWriteLine("   ... done converting vector to scalar.");
  return false;
}

// (cells * perCell) / 1000 without overflow: a spacing far too fine for the mesh gives counts whose
// product is near the int64 limit, and the figure is printed before the allocation fails.
std::int64_t kiloBytes(std::int64_t cells, int perCell) {
  return (cells / 1000) * perCell + (cells % 1000) * perCell / 1000;
}

// A count of grid cells along one axis: the extent over the spacing, truncated, plus extra. A count that
// does not fit the grid arrays is a memory failure.
int axisCount(double extent, double spacing, int extra) {
  double n = std::trunc(extent / spacing) + extra;
  if (!(n >= 0.0) || n > 2.0e9) allocCheck(1);
  return static_cast<int>(n);
}

// The geometry of the assignment is the same for every time step of a run: kept here between calls.
// It pays only from the second grid of a run on, so the first grid is assigned without it: a run that
// writes one grid keeps the time and memory it had.
struct AssignState {
  GridAssignCache cache;
  int gridsAssigned = 0;
};

AssignState& assignState() {
  static AssignState state;
  return state;
}

}  // namespace

void writeRegularGrid(Mesh& mesh, Options& options, Dataset& dataset, OutputGrid& outputGrid) {
  consoleWriteLine("Allocating RAM, for grid interpolation.");

  // Extents of the visible nodes only: hidden nodes never widen the grid.
  mesh.xMin = kNoExtent;
  mesh.yMin = kNoExtent;
  mesh.xMax = -kNoExtent;
  mesh.yMax = -kNoExtent;
  bool anyVisible = false;
  for (int i = 1; i <= mesh.nNodes; ++i) {
    const MeshNode& node = mesh.nodes[i];
    if (node.hidden) continue;
    anyVisible = true;
    mesh.xMin = std::min(mesh.xMin, node.x);
    mesh.yMin = std::min(mesh.yMin, node.y);
    mesh.xMax = std::max(mesh.xMax, node.x);
    mesh.yMax = std::max(mesh.yMax, node.y);
  }
  if (!anyVisible) {
    consoleWriteLine();
    consoleWriteLine("ERROR - No visible mesh nodes to set the grid extents from (every node is hidden).");
    EXITS();
  }
  if (!(outputGrid.spacingX >= 0.001) || (!options.asc && !(outputGrid.spacingY >= 0.001))) {
    consoleWriteLine();
    consoleWriteLine("ERROR - Grid spacing not set: it must be 0.001 or more.");
    EXITS();
  }

  // The assignment indexes the values by node and the wet flags by cell.
  if (static_cast<long long>(dataset.values.size()) <= mesh.nNodes ||
      static_cast<long long>(dataset.active.size()) <= mesh.nCells) {
    consoleWriteLine();
    consoleWriteLine("ERROR - Results do not hold a value for every mesh node and a flag for every cell.");
    EXITS();
  }

  if (options.asc) {
    outputGrid.spacingY = outputGrid.spacingX;
    outputGrid.originX = mesh.xMin - 0.5 * outputGrid.spacingX;
    outputGrid.originY = mesh.yMin - 0.5 * outputGrid.spacingY;
    outputGrid.nCols = axisCount(mesh.xMax - mesh.xMin, outputGrid.spacingX, 0);
    outputGrid.nRows = axisCount(mesh.yMax - mesh.yMin, outputGrid.spacingY, 0);
  } else {
    outputGrid.originX = mesh.xMin - outputGrid.spacingX;
    outputGrid.originY = mesh.yMin - outputGrid.spacingY;
    outputGrid.nCols = axisCount(mesh.xMax - mesh.xMin, outputGrid.spacingX, 1);
    outputGrid.nRows = axisCount(mesh.yMax - mesh.yMin, outputGrid.spacingY, 1);
  }
  const int nRows = outputGrid.nRows, nCols = outputGrid.nCols;
  const std::int64_t cells = static_cast<std::int64_t>(nRows) * nCols;
  const bool vectorOnEntry = dataset.isVector;

  consoleWriteLine();
  consoleWriteLine("Allocating memory for grid interpolation");
  consoleWriteLine();
  consoleWriteLine("Allocating " + AINTEGER8(kiloBytes(cells, 6)) + "Kb memory...");
  GridWork grid;
  try {
    // With -asc every cell starts as no-data, otherwise at 0.
    grid.allocate(nRows, nCols, false, options.asc ? outputGrid.noData : 0.0f);
  } catch (const std::bad_alloc&) {
    allocCheck(1);
  } catch (const std::length_error&) {  // more cells than an array can hold
    allocCheck(1);
  }
  if (vectorOnEntry) {
    consoleWriteLine();
    consoleWriteLine("Allocating " + AINTEGER8(kiloBytes(cells, 4)) + "Kb vector memory...");
    try {
      if (!osArrayFits(static_cast<std::uint64_t>(cells), sizeof(float))) allocCheck(1);
      grid.valueY.assign(static_cast<std::size_t>(cells), 0.0f);
    } catch (const std::bad_alloc&) {
      allocCheck(1);
    } catch (const std::length_error&) {
      allocCheck(1);
    }
  }

  consoleWriteLine();
  consoleWriteLine("Grid Size: " + AREAL8(outputGrid.spacingX));
  consoleWriteLine("Grid Dimensions: " + AINTEGER(nRows) + " high by " + AINTEGER(nCols) + " wide");

  int ascUnit = 0;
  int gisID = 0;
  bool asVector = vectorOnEntry;
  if (options.asc) {
    ascUnit = ascOpen(dataset.outputName, nCols, nRows, mesh.xMin, mesh.yMin, outputGrid.spacingX,
                      outputGrid.noData);
    if (vectorOnEntry) asVector = vectorToRaster(mesh, options, dataset);
  } else {
    gisID = gridOpenLayer(options, dataset, vectorOnEntry);
  }

  if (mesh.highRes && options.va) {
    consoleWriteLine();
    consoleWriteLine("ERROR - \"-va\" not supported for high res results.");
    EXITS();
  }

  AssignState& assign = assignState();
  if (assign.gridsAssigned++ == 0)
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, asVector);
  else
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, asVector, assign.cache);
  consoleWriteLine();
  consoleWriteLine("Finished processing.");

  if (options.asc)
    gridWriteAscii(unitFile(ascUnit), grid, options, outputGrid.noData, asVector);
  else
    gridWriteLayer(gisID, grid, mesh, options, outputGrid, asVector);

  consoleWriteLine();
  if (options.asc)
    CLOSER(ascUnit);
  else
    gisCloseLayer(gisID);
  grid.release();
}
