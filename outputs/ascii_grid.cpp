#include "outputs/ascii_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/thread_pool.h"
#include "gis/projection_texts.h"
#include "outputs/prj_file.h"
#include "platform/console.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

float atan2Degrees(float vy, float vx) {
  return static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / kPi);
}

// Appends v right-aligned in w characters with d decimals. The field is wide enough for every value
// of the grid (ascChooseFormat), so no value is ever cut or starred here.
void appendValue(std::string& row, float v, int w, int d) {
  std::string digits = fixedText(static_cast<double>(v), d);
  if (static_cast<int>(digits.size()) < w) row.append(static_cast<std::size_t>(w) - digits.size(), ' ');
  row += digits;
}

// Rows nRows - first .. nRows - last + 1 (north first), each line ended, into text. Values are placed
// right-aligned in their field from a scratch made once, with no string per value.
void formatAscRows(std::string& text, const GridWork& grid, const AscValueFormat& f, float noData,
                   const std::string& noDataText, int first, int last) {
  const std::size_t w = static_cast<std::size_t>(f.width);
  char stackScratch[400];
  std::string heapScratch;
  char* scratch = stackScratch;
  if (fixedTextRoom(f.decimals) > sizeof stackScratch) {
    heapScratch.resize(fixedTextRoom(f.decimals));
    scratch = heapScratch.data();
  }
  text.clear();
  for (int r = first; r < last; ++r) {
    const int i = grid.nRows - r;
    for (int j = 1; j <= grid.nCols; ++j) {
      const float v = grid.at(i, j);
      if (v == noData || !std::isfinite(v)) {
        text += noDataText;
        continue;
      }
      std::size_t n = 0;
      const char* digits = fixedDigits(scratch, static_cast<double>(v), f.decimals, n);
      const std::size_t pad = n < w ? w - n : 0;
      const std::size_t at = text.size();
      text.resize(at + pad + n);
      char* p = text.data() + at;
      std::memset(p, ' ', pad);
      std::memcpy(p + pad, digits, n);
    }
    text += '\n';
  }
}

// The value rows, north first. Blocks of rows are formatted at once on the pool's threads and written
// in file order, so the file is the same whatever the thread count.
void writeAscRows(UnitFile& out, const GridWork& grid, const AscValueFormat& f, float noData,
                  const std::string& noDataText) {
  // Neighbouring rows share cache lines of the column-ordered grid: a block takes sixteen of them.
  constexpr int kRowsPerBlock = 16;
  const int blocks = (grid.nRows + kRowsPerBlock - 1) / kRowsPerBlock;
  const int batch = std::max(1, poolThreads());
  // The buffers are made here, once, at the size a block takes (every value fits its field), so the
  // threads never allocate.
  std::vector<std::string> text(static_cast<std::size_t>(std::min(blocks, batch)));
  for (std::string& t : text)
    t.reserve(static_cast<std::size_t>(kRowsPerBlock) * (static_cast<std::size_t>(grid.nCols) * f.width + 1));
  for (int b0 = 0; b0 < blocks; b0 += batch) {
    const int nb = std::min(batch, blocks - b0);
    poolRun(static_cast<std::size_t>(nb), [&](std::size_t k) {
      const int first = (b0 + static_cast<int>(k)) * kRowsPerBlock;
      formatAscRows(text[k], grid, f, noData, noDataText, first, std::min(grid.nRows, first + kRowsPerBlock));
    });
    for (int k = 0; k < nb; ++k) out.write(text[static_cast<std::size_t>(k)]);
  }
}

}  // namespace

void ascWriteHeader(UnitFile& out, int nCols, int nRows, double xllCorner, double yllCorner,
                    double cellSize, float noData) {
  out.writeLine("ncols " + fmtI(nCols, 8));
  out.writeLine("nrows " + fmtI(nRows, 8));
  out.writeLine("xllcorner " + fmtFWhole(xllCorner, 16, 3));
  out.writeLine("yllcorner " + fmtFWhole(yllCorner, 16, 3));
  // The cell size must read back as the spacing the grid was computed with, or the grid stretches:
  // three decimals at least, more where the spacing needs them.
  const int d = roundTripDecimals(cellSize, 3, 17);
  out.writeLine("cellsize " + fmtFWhole(cellSize, 12, d >= 0 ? d : 3));
  out.writeLine("NODATA_value " + fmtF(noData, 10, 0));
}

int ascOpen(const std::string& outputName, int nCols, int nRows, double xllCorner, double yllCorner,
            double cellSize, float noData) {
  if (!BLANK(gisPrjText))
    writePrjFile(std::string(contentOf(FILENAMEPATH(outputName))) + ".prj", contentOf(gisPrjText));
  int unit = 0;
  OPENFREE(unit, "O ", outputName);
  ascWriteHeader(unitFile(unit), nCols, nRows, xllCorner, yllCorner, cellSize, noData);
  return unit;
}

void ascPrecisionRule(Options& options, float largest, bool direction) {
  if (options.prec) return;
  consoleWriteLine();
  if (direction) {
    consoleWriteLine("Setting output precision.");
    options.precWidth = 7;
    options.precDecimals = 2;
    options.prec = true;
    return;
  }
  consoleWriteLine("Setting output precision based on maximum value of " + AREAL(largest));
  if (std::fabs(largest) > 99999.0f) {
    options.precWidth = 11;
    options.precDecimals = 3;
    options.prec = true;
  } else if (std::fabs(largest) > 9999.0f) {
    options.precWidth = 10;
    options.precDecimals = 3;
    options.prec = true;
  }
}

AscValueFormat ascChooseFormat(const GridWork& grid, Options& options, float noData) {
  AscValueFormat f;
  if (options.prec) {
    // At least four places before the point; the extra position keeps neighbours apart.
    int d = options.precDecimals < 0 ? 0 : options.precDecimals;
    options.precWidth = std::max(4, options.precWidth - d - 1) + d + 1;
    f.width = options.precWidth + 1;
    f.decimals = d;
  }
  // Widen for this grid alone where its extreme values would not fit with a blank before them.
  float lo = noData, hi = noData;
  for (float v : grid.value) {
    if (!std::isfinite(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  int need = 1 + static_cast<int>(std::max(fixedText(lo, f.decimals).size(), fixedText(hi, f.decimals).size()));
  f.width = std::max(f.width, need);
  return f;
}

void gridWriteAscii(UnitFile& out, GridWork& grid, Options& options, float noData, bool asVector) {
  if (options.va) {
    consoleWriteLine();
    consoleWriteLine("Filtering values >360 for -va option.");
    for (float& v : grid.value)
      if (v > 180.0f && v != noData) v -= 360.0f;
    consoleWriteLine("   Done.");
  }

  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("Determining maximum value for setting precision...");
  float largest = -99999.0f;
  for (float v : grid.value)
    if (v > largest) largest = v;
  consoleWriteLine("   Done.");
  ascPrecisionRule(options, largest, asVector && options.vdir);

  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("Writing ASCII grid file...");

  if (asVector) {
    for (std::size_t k = 0; k < grid.value.size(); ++k) {
      float vx = grid.value[k];
      if (vx == noData) continue;
      float vy = grid.valueY[k];
      float cell = 0.0f;
      if (std::fabs(vx) > 1e-4f || std::fabs(vy) > 1e-4f) {
        float a = atan2Degrees(vy, vx);
        if (options.compass) {
          cell = 90.0f - a;
          if (cell < 0.0f) cell += 360.0f;
        } else {
          cell = a;
        }
      }
      grid.value[k] = cell;
    }
  }

  AscValueFormat f = ascChooseFormat(grid, options, noData);
  std::string noDataText;
  appendValue(noDataText, noData, f.width, f.decimals);
  writeAscRows(out, grid, f, noData, noDataText);
}
