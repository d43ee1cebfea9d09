/*
 * Writes the gridded GIS layer of the regular-grid writer. The steps run in order:
 * gridCheckLayerSize counts the features and refuses a shapefile too big to address, gridOpenLayer
 * fills the attribute table and writes the header, and gridWriteLayer emits each covered grid
 * cell. A scalar grid gives points, and a vector grid gives points or, with -vector, arrow
 * regions. Every feature is built in the one shared GisState (object record, 1-based gisX/gisY,
 * gisDataLine) and overwritten by the next.
 */
#include "outputs/grid_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/thread_pool.h"
#include "gis/gis_layers.h"
#include "gis/shapefile.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs/output_grid.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees are turned to radians and the sine taken in double, then narrowed to float.
float sind(float a) { return static_cast<float>(std::sin(static_cast<double>(a) * kPi / 180.0)); }
float cosd(float a) { return static_cast<float>(std::cos(static_cast<double>(a) * kPi / 180.0)); }

// The points of the outline gridArrowFigure draws: a tail of some width (-ttf) takes two more.
int arrowPoints(const Options& options) { return options.ttf > 0.0f ? 8 : 6; }

// The dataset's cleaned attribute name, cut to its first 20 characters.
std::string cleanName(const Dataset& dataset) { return CLEANATTRIBUTENAME(dataset.name).substr(0, 20); }

// The arrow length factor of a gridded layer: mesh cells, else grid spacings, else map units.
float arrowScale(const Mesh& mesh, const Options& options, const OutputGrid& outputGrid) {
  // Example: scaleFactor 2, cellSize 0 and spacingX 50 give s = 100.
  float s;
  if (mesh.cellSize >= static_cast<double>(0.001f))
    s = static_cast<float>(static_cast<double>(options.scaleFactor) * mesh.cellSize);
  else if (outputGrid.spacingX > static_cast<double>(0.001f))
    s = static_cast<float>(static_cast<double>(options.scaleFactor) * outputGrid.spacingX);
  else
    s = options.scaleFactor;
  // A negative or near-zero product falls back to 1, so a shrinking or reversing factor never
  // reaches the arrows.
  if (s < 1e-4f) s = 1.0f;
  return s;
}

// Fills gisNp, gisX, gisY with the arrow whose shaft has its middle at (x0, y0). The offsets from the
// point are formed in single precision and then added to the double-precision point.
void gridArrowFigure(GisState& g, double x0, double y0, const VectorQuantities& q, float sAbs, float barb,
                 const Options& options) {
  // Without -fixedLength the drawn length is the magnitude times sAbs. The head barbs are a third
  // of it, and the shaft runs half of it either side of the sample point.
  float len = options.fixedLength ? options.fixedLengthValue : q.m;
  float drawn = options.fixedLength ? len : sAbs * len;
  float h = drawn / 3.0f;
  float sa = sind(q.a), ca = cosd(q.a);
  float hy = drawn * sa * 0.5f;
  float hx = drawn * ca * 0.5f;
  double tX = x0 + hx, tY = y0 + hy;
  double bX = x0 - hx, bY = y0 - hy;
  // Example: slant 12 gives barb 15. With drawn 30 and angle 0, the tip is x0+15 and the tail
  // x0-15, and barb r lies at the tip minus 10·(cos −15°, sin −15°), about (x0+5.34, y0+2.59).
  float am = q.a - barb, ap = q.a + barb;
  float rdx = h * cosd(am), rdy = h * sind(am);
  float qdx = h * cosd(ap), qdy = h * sind(ap);
  double rX = tX - rdx, rY = tY - rdy;
  double qX = tX - qdx, qY = tY - qdy;
  if (options.ttf > 0.0f) {
    // The tail width is absolute or relative to the drawn length. Its half (tx, ty) is applied
    // along (−sin a, cos a), across the shaft.
    float tw = options.ttfAbsolute ? options.ttf : sAbs * len * options.ttf;
    float tx = tw * sa * 0.5f;
    float ty = tw * ca * 0.5f;
    double nX = x0 + hx / 2.7f, nY = y0 + hy / 2.7f;
    // The closed outline runs tail left, neck left, barb r, tip, barb q, neck right, tail right
    // and tail left again. The neck sits at 1/2.7 of the half shaft from the middle.
    const double xs[8] = {bX - tx, nX - tx, rX, tX, qX, nX + tx, bX + tx, bX - tx};
    const double ys[8] = {bY + ty, nY + ty, rY, tY, qY, nY - ty, bY - ty, bY + ty};
    g.gisNp = 8;
    for (int k = 0; k < 8; ++k) {
      g.gisX[k + 1] = xs[k];
      g.gisY[k + 1] = ys[k];
    }
  } else {
    // Without a tail width the outline is tail, tip, barb r, barb q, tip, tail: the shaft drawn
    // out and back around the head.
    const double xs[6] = {bX, tX, rX, qX, tX, bX};
    const double ys[6] = {bY, tY, rY, qY, tY, bY};
    g.gisNp = 6;
    for (int k = 0; k < 6; ++k) {
      g.gisX[k + 1] = xs[k];
      g.gisY[k + 1] = ys[k];
    }
  }
}

void setPoint(GisState& g, double x, double y) {
  g.gisO_.point = true;
  g.gisO_.region = false;
  g.gisO_.nr = 1;
  // One part, beginning at point 1.
  g.gisO_.ir[1] = 1;
  g.gisNp = 1;
  g.gisX[1] = x;
  g.gisY[1] = y;
}

// Arrows (-vector, of a vector grid) are regions, anything else points.
const char* gridLayerSets(const Options& options, bool isVector) { return options.vector && isVector ? "R" : "P"; }

}  // namespace

// A scalar grid of a vector dataset with a single part written takes that part's column. A scalar
// dataset takes its name. A vector grid takes name and angle, or the five -verbose columns.
void gridLayerColumns(const Options& options, const Dataset& dataset, bool isVector) {
  gisAttributeDefs& at = gisState().gisAttributes;
  at.clear();
  const VectorPart part = vectorPartWritten(options, dataset.isVector);
  if (!isVector && part != VectorPart::Whole) {
    at.add(vectorPartColumn(part, options.compass), "Float", 0);
  } else if (!isVector) {
    at.add(cleanName(dataset), "Float", 0);
  } else if (!options.verbose) {
    at.add(cleanName(dataset), "Float", 0);
    at.add("Angle", "Float", 0);
  } else {
    at.add("Magnitude", "Float", 0);
    at.add("Angle", "Float", 0);
    at.add("X_component", "Float", 0);
    at.add("Y_component", "Float", 0);
    at.add("Bearing", "Float", 0);
  }
  // The record count restarts for the new layer.
  at.nrec = 0;
}

std::int64_t gridLayerFeatureCount(const GridWork& grid, bool isVector) {
  const std::size_t n = grid.inside.size();
  // Example: 1,000,000 cells and 8 threads give min(32, 15) = 15 pieces. Each piece counts into
  // its own slot, and the slots are summed after.
  const std::size_t pieces = std::min<std::size_t>(static_cast<std::size_t>(poolThreads()) * 4,
                                                   std::max<std::size_t>(1, n / 65536));
  std::vector<std::int64_t> part(pieces, 0);
  poolRunParts(n, pieces, [&](std::size_t k, std::size_t first, std::size_t last) {
    std::int64_t count = 0;
    for (std::size_t c = first; c < last; ++c) {
      if (grid.inside[c] == 0) continue;
      // This is the same arrowDrawn test gridWriteLayer applies, so the count matches the features
      // written.
      if (isVector && !arrowDrawn(grid.value[c], grid.valueY[c])) continue;
      ++count;
    }
    part[k] = count;
  });
  std::int64_t all = 0;
  for (std::int64_t c : part) all += c;
  return all;
}

void gridCheckLayerSize(const GridWork& grid, const Options& options, const Dataset& dataset, bool isVector) {
  // Only a shapefile has 32-bit offsets: a MapInfo layer needs no count.
  if (FILEEXT(dataset.outputName) != ".shp") return;
  const bool arrows = options.vector && isVector;
  gisObject feature;
  gisInitialiseObject(feature);
  (arrows ? feature.region : feature.point) = true;
  ShpRecordShape shape;
  // The record size comes from one sample feature: 8 or 6 arrow points, or a single point.
  shpRecordShapeOf(feature, arrows ? arrowPoints(options) : 1, shape);
  shpRefuseOversizedSet(dataset.outputName, gridLayerSets(options, isVector), gridLayerFeatureCount(grid, isVector),
                        shape.content);
}

std::vector<std::string> gridLayerFiles(const Options& options, const Dataset& dataset) {
  return gisOutputLayerFiles(dataset.outputName, gridLayerSets(options, dataset.isVector));
}

int gridOpenLayer(const Options& options, const Dataset& dataset, bool isVector) {
  int id = gisOpenLayer(dataset.outputName, gridLayerSets(options, isVector), "O ", false);
  gridLayerColumns(options, dataset, isVector);
  gisWriteHeader(id);
  gisInitialiseObject(gisState().gisO_);
  return id;
}

void gridWriteLayer(int gisID, const GridWork& grid, const Mesh& mesh, const Options& options,
                    const OutputGrid& outputGrid, bool isVector) {
  GisState& g = gisState();
  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("Writing gridded .mif or .shp files...");

  float s = arrowScale(mesh, options, outputGrid);
  float sAbs = std::fabs(s);
  float slantUsed;
  consoleWriteLine();
  consoleWriteLine();
  if (options.slant > 0.0f) {
    slantUsed = options.slant;
    consoleWriteLine("Using user defined arrow head slant of " + AREAL(slantUsed));
  } else {
    slantUsed = 12.0f;
    consoleWriteLine("Using default arrow head slant of " + AREAL(slantUsed));
  }
  // The angle between the shaft and each barb, in degrees.
  float barb = 180.0f / slantUsed;

  const bool arrows = options.vector && isVector;
  const std::string scalarSymbol = "    Symbol (50,16711680,10,\"MapInfo Symbols\",0,0)";
  MifLayer& mif = g.mifLayer[gisID];

  // The sample point of (i, j) is origin plus (j·spacingX, i·spacingY), and rows run from 1 in the
  // south.
  for (int i = 1; i <= grid.nRows; ++i) {
    double py = outputGrid.originY + i * outputGrid.spacingY;
    for (int j = 1; j <= grid.nCols; ++j) {
      if (!grid.covered(i, j)) continue;
      double px = outputGrid.originX + j * outputGrid.spacingX;
      float vx = grid.at(i, j);
      if (isVector) {
        float vy = grid.atY(i, j);
        // Vectors too small to draw give no feature at all, points included.
        if (!arrowDrawn(vx, vy)) continue;
        VectorQuantities q = vectorQuantities(vx, vy);
        if (arrows) {
          g.gisO_.region = true;
          g.gisO_.point = false;
          g.gisO_.nr = 1;
          g.gisO_.ir[1] = 1;
          gridArrowFigure(g, px, py, q, sAbs, barb, options);
          // The MIF styles are shared by every feature of the layer, so each branch sets both of
          // them.
          mif.style1 = "    Pen (1,2,0)";
          mif.style2 = "    Brush (2,0,16777215)";
          // The layer declares the angle beside the magnitude (a -verbose record holds it already): every
          // record carries every column of the layer.
          g.gisDataLine.clear();
          appendArrowRecord(g.gisDataLine, options, q, vx, vy);
          if (!options.verbose) {
            g.gisDataLine += ',';
            appendFWhole(g.gisDataLine, q.a, 6, 1);
          }
        } else {
          setPoint(g, px, py);
          mif.style1 = vectorPointStyle(options, q);
          mif.style2.clear();
          g.gisDataLine = vectorPointRecord(options, q, vx, vy);
        }
      } else {
        setPoint(g, px, py);
        mif.style1 = scalarSymbol;
        mif.style2.clear();
        // The -prec width and decimals apply if given, otherwise 10 wide with 3 decimals.
        g.gisDataLine = options.prec ? fmtFWhole(vx, options.precWidth, options.precDecimals) : fmtFWhole(vx, 10, 3);
      }
      // The geometry is written before the attribute record of the same feature.
      gisWriteObject(gisID, g.gisO_);
      gisWriteRecord(gisID, g.gisO_);
    }
  }
}
