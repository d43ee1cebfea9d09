#include "outputs/regular_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/thread_pool.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs/output_grid.h"
#include "gis/gis_layers.h"
#include "outputs/ascii_grid.h"
#include "outputs/grid_assign.h"
#include "outputs/grid_layers.h"
#include "outputs/grid_work.h"
#include "outputs/vector_arrows.h"
#include "platform/os.h"
#include "platform/console.h"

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
    dataset.values[k].x = vectorMagnitude(x, y);
  }
  consoleWriteLine("   ... done converting vector to scalar.");
  return false;
}

// (cells * perCell) / 1000 without overflow: a spacing far too fine for the mesh gives counts whose
// product is near the int64 limit, and the figure is printed before the allocation fails.
std::int64_t kiloBytes(std::int64_t cells, int perCell) {
  return (cells / 1000) * perCell + (cells % 1000) * perCell / 1000;
}

// A count of grid cells along one axis: the extent over the spacing, truncated, plus extra.
double axisCount(double extent, double spacing, int extra) { return std::trunc(extent / spacing) + extra; }

// A count of rows, columns or bytes as a whole number.
std::string countText(double n) {
  if (!std::isfinite(n)) return "too many";
  std::string t = fixedText(std::trunc(n), 0);
  t.pop_back();  // the point of a value without decimals
  return t;
}

// The spacing and the mesh extents that set a grid's size, for the messages that refuse it.
std::string gridCause(const Mesh& mesh, const OutputGrid& grid) {
  return "grid spacing " + AREAL8(grid.spacingX) + " over mesh extents x " + AREAL8(mesh.xMin) + " to " +
         AREAL8(mesh.xMax) + ", y " + AREAL8(mesh.yMin) + " to " + AREAL8(mesh.yMax);
}

// A grid the memory cannot hold ends the run before anything is written, naming what sized it.
[[noreturn]] void gridTooLarge(const Mesh& mesh, const OutputGrid& grid, double rows, double cols) {
  consoleWriteLine();
  consoleWriteLine("ERROR - Could not allocate enough memory (RAM) for a grid of " + countText(rows) + " rows x " +
                   countText(cols) + " columns:");
  consoleWriteLine("        " + gridCause(mesh, grid));
  EXITS();
}

// The bytes of the arrays a grid holds now.
std::uint64_t gridArrayBytes(const GridWork& grid) {
  return static_cast<std::uint64_t>(grid.value.size() + grid.valueY.size()) * sizeof(float) +
         static_cast<std::uint64_t>(grid.inside.size() + grid.cross.size());
}

// The most a grid step of outputGrid's counts holds at once: the values (and the second component of a
// vector dataset) and the coverage flags throughout, the crossing counts while the values are assigned,
// and then, with -asc, the row buffers of the writer (at the width of the run's format; a grid whose
// values need wider fields is looked at again before it is written).
std::uint64_t gridStepBytes(const Options& options, const OutputGrid& outputGrid, bool vectorOnEntry) {
  const std::uint64_t cells = static_cast<std::uint64_t>(outputGrid.nRows) * static_cast<std::uint64_t>(outputGrid.nCols);
  const std::uint64_t throughout = cells * (sizeof(float) + 1 + (vectorOnEntry ? sizeof(float) : 0));
  const std::uint64_t buffers =
      options.asc ? ascRowBufferBytes(outputGrid.nRows, outputGrid.nCols, ascBaseFormat(options, outputGrid.noData)) : 0;
  return throughout + std::max(cells, buffers);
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

std::vector<std::string> regularGridFiles(const Options& options, const Dataset& dataset) {
  return options.asc ? ascGridFiles(dataset.outputName) : gridLayerFiles(options, dataset);
}

void writeRegularGrid(Mesh& mesh, Options& options, Dataset& dataset, OutputGrid& outputGrid) {
  consoleWriteLine("Allocating RAM, for grid interpolation.");

  // Extents of the visible nodes only: hidden nodes never widen the grid. Found in pieces at once on the
  // pool's threads, the pieces joined in node order (an equal value keeps the first, as one walk would).
  struct Extents {
    double xMin = kNoExtent, yMin = kNoExtent, xMax = -kNoExtent, yMax = -kNoExtent;
    bool any = false;
    void take(double x0, double y0, double x1, double y1) {
      xMin = std::min(xMin, x0);
      yMin = std::min(yMin, y0);
      xMax = std::max(xMax, x1);
      yMax = std::max(yMax, y1);
      any = true;
    }
  };
  const std::size_t nodes = static_cast<std::size_t>(std::max(mesh.nNodes, 0));
  const std::size_t pieces = std::min<std::size_t>(static_cast<std::size_t>(poolThreads()) * 4,
                                                   std::max<std::size_t>(1, nodes / 65536));
  std::vector<Extents> part(pieces);
  poolRunParts(nodes, pieces, [&](std::size_t k, std::size_t first, std::size_t last) {
    Extents e;
    for (std::size_t i = first + 1; i <= last; ++i) {
      const MeshNode& node = mesh.nodes[i];
      if (!node.hidden) e.take(node.x, node.y, node.x, node.y);
    }
    part[k] = e;
  });
  Extents all;
  for (const Extents& e : part)
    if (e.any) all.take(e.xMin, e.yMin, e.xMax, e.yMax);
  mesh.xMin = all.xMin;
  mesh.yMin = all.yMin;
  mesh.xMax = all.xMax;
  mesh.yMax = all.yMax;
  const bool anyVisible = all.any;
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

  double cols = 0.0, rows = 0.0;
  if (options.asc) {
    outputGrid.spacingY = outputGrid.spacingX;
    outputGrid.originX = mesh.xMin - 0.5 * outputGrid.spacingX;
    outputGrid.originY = mesh.yMin - 0.5 * outputGrid.spacingY;
    cols = axisCount(mesh.xMax - mesh.xMin, outputGrid.spacingX, 0);
    rows = axisCount(mesh.yMax - mesh.yMin, outputGrid.spacingY, 0);
    // An ASCII grid without rows or columns is a file no reader takes.
    if (rows < 1.0 || cols < 1.0) {
      consoleWriteLine();
      consoleWriteLine("ERROR - The grid would have " + countText(rows) + " rows x " + countText(cols) +
                       " columns: " + gridCause(mesh, outputGrid));
      consoleWriteLine("        Use a spacing smaller than the extents of the mesh.");
      EXITS();
    }
  } else {
    outputGrid.originX = mesh.xMin - outputGrid.spacingX;
    outputGrid.originY = mesh.yMin - outputGrid.spacingY;
    cols = axisCount(mesh.xMax - mesh.xMin, outputGrid.spacingX, 1);
    rows = axisCount(mesh.yMax - mesh.yMin, outputGrid.spacingY, 1);
  }
  const bool vectorOnEntry = dataset.isVector;
  // The size is told before anything is allocated, so that a grid blown up by a stray node shows why.
  const double bytes = rows * cols * (vectorOnEntry ? 10.0 : 6.0);
  consoleWriteLine();
  consoleWriteLine("Planned grid: " + countText(rows) + " rows x " + countText(cols) + " columns, " + countText(bytes) +
                   " bytes.");
  if (!(rows <= 2.0e9) || !(cols <= 2.0e9) || !(rows * cols <= static_cast<double>(PTRDIFF_MAX) / 8.0))
    gridTooLarge(mesh, outputGrid, rows, cols);
  // Refused before anything is allocated or written, so that the product of a run that cannot finish
  // is never begun.
  if (mesh.highRes && options.va) {
    consoleWriteLine();
    consoleWriteLine("ERROR - \"-va\" not supported for high res results.");
    EXITS();
  }
  outputGrid.nCols = static_cast<int>(cols);
  outputGrid.nRows = static_cast<int>(rows);
  const int nRows = outputGrid.nRows, nCols = outputGrid.nCols;
  const std::int64_t cells = static_cast<std::int64_t>(nRows) * nCols;

  // Everything the step holds at once must fit the machine together: Linux lends memory lazily, so
  // arrays that passed one by one would fill the machine later. The kept geometry of the assignment
  // only speeds later grids up: it gives way where it would not fit beside them. It is held already, so
  // an address-space limit, which counts what the process has mapped, gets its bytes back in the room.
  const std::uint64_t need = gridStepBytes(options, outputGrid, vectorOnEntry);
  AssignState& assign = assignState();
  const std::uint64_t room = osMemoryByteLimit(assign.cache.bytes());
  if (need > room) gridTooLarge(mesh, outputGrid, rows, cols);
  assign.cache.byteBudget = room - need;
  if (!assign.cache.placedAs(outputGrid) || assign.cache.bytes() > assign.cache.byteBudget) assign.cache.clear();

  consoleWriteLine();
  consoleWriteLine("Allocating memory for grid interpolation");
  consoleWriteLine();
  consoleWriteLine("Allocating " + AINTEGER8(kiloBytes(cells, 6)) + "Kb memory...");
  GridWork grid;
  osReturnFreeMemory();
  try {
    // With -asc every cell starts as no-data, otherwise at 0.
    grid.allocate(nRows, nCols, false, options.asc ? outputGrid.noData : 0.0f);
  } catch (const std::bad_alloc&) {
    gridTooLarge(mesh, outputGrid, rows, cols);
  } catch (const std::length_error&) {  // more cells than an array can hold
    gridTooLarge(mesh, outputGrid, rows, cols);
  }
  if (vectorOnEntry) {
    consoleWriteLine();
    consoleWriteLine("Allocating " + AINTEGER8(kiloBytes(cells, 4)) + "Kb vector memory...");
    try {
      if (!osArrayFits(static_cast<std::uint64_t>(cells), sizeof(float))) allocCheck(1);
      bigArrayFresh(grid.valueY, static_cast<std::size_t>(cells));
    } catch (const std::bad_alloc&) {
      gridTooLarge(mesh, outputGrid, rows, cols);
    } catch (const std::length_error&) {
      gridTooLarge(mesh, outputGrid, rows, cols);
    }
  }

  consoleWriteLine();
  consoleWriteLine("Grid Size: " + AREAL8(outputGrid.spacingX));
  consoleWriteLine("Grid Dimensions: " + AINTEGER(nRows) + " high by " + AINTEGER(nCols) + " wide");

  bool asVector = vectorOnEntry;
  // A gridded point layer writes the part asked as the raster does; gridded arrows keep both components.
  const VectorPart vectorPart = vectorPartWritten(options, vectorOnEntry);
  if (vectorOnEntry && (options.asc || vectorPart != VectorPart::Whole)) asVector = vectorToRaster(mesh, options, dataset);

  if (assign.gridsAssigned++ == 0)
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, asVector);
  else
    gridAssignMeshCells(grid, mesh, options, dataset, outputGrid, asVector, assign.cache);
  // The crossing counts are the coverage routine's scratch only: their pages go back before the writing.
  bigArrayFresh(grid.cross, 0);
  consoleWriteLine();
  consoleWriteLine("Finished processing.");

  // The product is opened only now, once everything that could refuse it has been looked at: a refused
  // grid leaves no file behind.
  if (options.asc) {
    const AscValueFormat format = gridPrepareAscii(grid, options, outputGrid.noData, asVector);
    // Values wider than the run's format widen the rows, and their buffers with them.
    const std::uint64_t held = gridArrayBytes(grid);
    const std::uint64_t rowsNeed = held + ascRowBufferBytes(nRows, nCols, format);
    if (!osMemoryFits(rowsNeed, held)) gridTooLarge(mesh, outputGrid, rows, cols);
    if (!osMemoryFits(rowsNeed + assign.cache.bytes(), held + assign.cache.bytes())) assign.cache.clear();
    int ascUnit = ascOpen(dataset.outputName, nCols, nRows, mesh.xMin, mesh.yMin, outputGrid.spacingX,
                          outputGrid.noData);
    ascWriteRows(unitFile(ascUnit), grid, format, outputGrid.noData);
    consoleWriteLine();
    CLOSER(ascUnit);
  } else {
    // The direction of a gridded point is that of the components interpolated to it.
    if (asVector && vectorPart == VectorPart::Direction) {
      for (std::size_t c = 0; c < grid.value.size(); ++c)
        grid.value[c] = vectorPartValue(vectorPart, options.compass, grid.value[c], grid.valueY[c]);
      asVector = false;
    }
    gridCheckLayerSize(grid, options, dataset, asVector);
    int gisID = gridOpenLayer(options, dataset, asVector);
    gridWriteLayer(gisID, grid, mesh, options, outputGrid, asVector);
    consoleWriteLine();
    gisCloseLayer(gisID);
  }
  grid.release();
}
