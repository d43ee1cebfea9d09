#include "outputs/ascii_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "platform/os.h"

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

// The field of a value, w bytes ending at fieldEnd and blank on entry: the digits of fixedText(v, d)
// right-aligned in it (the field is wide enough for every value of the grid: ascChooseFormat). The
// digits of a single-precision value are made in place, from its last decimal backwards.
void putValue(char* fieldEnd, float v, int d, char* scratch) {
  std::uint64_t r = 0;
  if (!fixedScaledOfFloat(std::fabs(static_cast<double>(v)), d, r)) {
    std::size_t n = 0;
    const char* digits = fixedDigits(scratch, static_cast<double>(v), d, n);
    std::memcpy(fieldEnd - n, digits, n);
    return;
  }
  const bool negative = std::signbit(v) && r != 0;  // no "-0.0000"
  char* p = fieldEnd;
  for (int k = 0; k < d; ++k) {
    *--p = static_cast<char>('0' + r % 10);
    r /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + r % 10);
    r /= 10;
  } while (r != 0);
  if (negative) *--p = '-';
}

// The bytes of one formatted row: every field and the line end.
std::uint64_t ascRowBytes(int nCols, const AscValueFormat& f) {
  return static_cast<std::uint64_t>(std::max(nCols, 0)) * static_cast<std::uint64_t>(f.width) + osLineEnd().size();
}

// Rows nRows - first .. nRows - last + 1 (north first), each with its line end, into text (room for
// them all); returns the bytes made.
std::size_t formatAscRows(char* text, const GridWork& grid, const AscValueFormat& f, float noData,
                          const std::string& noDataText, int first, int last) {
  const std::size_t w = static_cast<std::size_t>(f.width);
  const std::size_t rowBytes = static_cast<std::size_t>(ascRowBytes(grid.nCols, f));
  const std::string_view lineEnd = osLineEnd();
  // No-data is blank-padded like every value: only its text behind the blanks is copied.
  const std::size_t noDataStart = std::min(noDataText.find_first_not_of(' '), noDataText.size());
  const char* noDataDigits = noDataText.data() + noDataStart;
  const std::size_t noDataLength = noDataText.size() - noDataStart;
  char stackScratch[400];
  std::string heapScratch;
  char* scratch = stackScratch;
  if (fixedTextRoom(f.decimals) > sizeof stackScratch) {
    heapScratch.resize(fixedTextRoom(f.decimals));
    scratch = heapScratch.data();
  }
  char* row = text;
  for (int r = first; r < last; ++r, row += rowBytes) {
    const int i = grid.nRows - r;
    std::memset(row, ' ', rowBytes - lineEnd.size());
    const float* value = grid.value.data() + grid.index(i, 1);
    char* fieldEnd = row + w;
    for (int j = 0; j < grid.nCols; ++j, fieldEnd += w, value += grid.nRows) {
      const float v = *value;
      if (v == noData || !std::isfinite(v)) {
        std::memcpy(fieldEnd - noDataLength, noDataDigits, noDataLength);
        continue;
      }
      putValue(fieldEnd, v, f.decimals, scratch);
    }
    std::memcpy(row + rowBytes - lineEnd.size(), lineEnd.data(), lineEnd.size());
  }
  return static_cast<std::size_t>(row - text);
}

// How the value rows are formatted and written: blocks of rows, a batch of blocks formatted at once on
// the pool's threads into one of two sets of buffers.
struct AscRowBlocks {
  int rowsPerBlock = 1;
  int blocks = 0;
  int batch = 1;
  std::uint64_t blockBytes = 0;
};

AscRowBlocks ascRowBlocks(int nRows, int nCols, const AscValueFormat& f) {
  // Neighbouring rows share cache lines of the column-ordered grid: a block takes eight of them, and the
  // blocks formatted at once take the lines' other rows. A grid of fewer rows has one block of them all.
  constexpr int kRowsPerBlock = 8;
  // What the buffers in flight may hold in all, both sets together.
  constexpr std::uint64_t kBufferBytes = std::uint64_t{1} << 20;
  AscRowBlocks b;
  b.rowsPerBlock = std::clamp(nRows, 1, kRowsPerBlock);
  b.blocks = nRows > 0 ? (nRows + b.rowsPerBlock - 1) / b.rowsPerBlock : 0;
  b.blockBytes = static_cast<std::uint64_t>(b.rowsPerBlock) * ascRowBytes(nCols, f);
  // One block a thread, one thread being the writer.
  const int threads = std::max(1, poolThreads());
  std::uint64_t batch = static_cast<std::uint64_t>(std::max(1, threads - 1));
  batch = std::min(batch, std::max<std::uint64_t>(1, kBufferBytes / (2 * b.blockBytes)));
  b.batch = static_cast<int>(std::min<std::uint64_t>(batch, static_cast<std::uint64_t>(std::max(b.blocks, 1))));
  return b;
}

// The value rows, north first. Blocks of rows are formatted at once on the pool's threads into one of
// two sets of buffers, while one piece of the same pool work writes the set formatted before, in file
// order: the file is the same whatever the thread count, and with one thread the pieces run in order
// (write the set before, then format the next). The buffers are made once, at their full size.
void writeAscRows(UnitFile& out, const GridWork& grid, const AscValueFormat& f, float noData,
                  const std::string& noDataText) {
  if (grid.nRows <= 0) return;
  const AscRowBlocks layout = ascRowBlocks(grid.nRows, grid.nCols, f);
  const int rowsPerBlock = layout.rowsPerBlock;
  const int blocks = layout.blocks;
  const std::size_t blockBytes = static_cast<std::size_t>(layout.blockBytes);
  const int batch = layout.batch;
  struct Set {
    std::vector<std::vector<char>> text;
    std::vector<std::size_t> bytes;
    int count = 0;  // blocks formatted into it and not yet written
  };
  Set sets[2];
  for (Set& s : sets) {
    s.text.assign(static_cast<std::size_t>(batch), std::vector<char>(blockBytes));
    s.bytes.assign(static_cast<std::size_t>(batch), 0);
  }
  bool failed = false;
  auto writeSet = [&](Set& s) {
    for (int k = 0; k < s.count && !failed; ++k)
      failed = !out.writeThrough(s.text[static_cast<std::size_t>(k)].data(), s.bytes[static_cast<std::size_t>(k)]);
    s.count = 0;
  };
  int current = 0;
  for (int b0 = 0; b0 < blocks && !failed; b0 += batch, current ^= 1) {
    Set& fill = sets[current];
    Set& written = sets[current ^ 1];
    fill.count = std::min(batch, blocks - b0);
    // Piece 0 writes the set before; pieces 1.. format this one.
    poolRun(static_cast<std::size_t>(fill.count) + 1, [&](std::size_t k) {
      if (k == 0) return writeSet(written);
      const std::size_t slot = k - 1;
      const int first = (b0 + static_cast<int>(slot)) * rowsPerBlock;
      fill.bytes[slot] = formatAscRows(fill.text[slot].data(), grid, f, noData, noDataText, first,
                                       std::min(grid.nRows, first + rowsPerBlock));
    });
  }
  if (!failed) writeSet(sets[current ^ 1]);
  if (failed) out.writeFailed();
}

// fold(acc, v) over the grid's values in pieces at once on the pool's threads, then join(acc, part) over
// the pieces' results in order. For folds whose result does not depend on the order (minimum, maximum).
template <typename T, typename Fold, typename Join>
T foldValues(const GridWork& grid, T init, Fold fold, Join join) {
  const std::size_t n = grid.value.size();
  const std::size_t pieces = std::min<std::size_t>(static_cast<std::size_t>(poolThreads()) * 4,
                                                   std::max<std::size_t>(1, n / 65536));
  std::vector<T> part(pieces, init);
  poolRunParts(n, pieces, [&](std::size_t k, std::size_t first, std::size_t last) {
    T acc = init;
    for (std::size_t i = first; i < last; ++i) acc = fold(acc, grid.value[i]);
    part[k] = acc;
  });
  T all = init;
  for (const T& p : part) all = join(all, p);
  return all;
}

}  // namespace

namespace {

// A count of the header in I8, or its digits whole where they do not fit: readers take the number after
// the keyword, whatever its width.
std::string headerCount(int n) {
  std::string text = fmtI(n, 8);
  return text[0] == '*' ? fmtI(n, 0) : text;
}

}  // namespace

void ascWriteHeader(UnitFile& out, int nCols, int nRows, double xllCorner, double yllCorner,
                    double cellSize, float noData) {
  out.writeLine("ncols " + headerCount(nCols));
  out.writeLine("nrows " + headerCount(nRows));
  out.writeLine("xllcorner " + fmtFWhole(xllCorner, 16, 3));
  out.writeLine("yllcorner " + fmtFWhole(yllCorner, 16, 3));
  // The cell size must read back as the spacing the grid was computed with, or the grid stretches:
  // three decimals at least, more where the spacing needs them.
  const int d = roundTripDecimals(cellSize, 3, 17);
  out.writeLine("cellsize " + fmtFWhole(cellSize, 12, d >= 0 ? d : 3));
  out.writeLine("NODATA_value " + fmtFWhole(noData, 10, 0));
}

std::vector<std::string> ascGridFiles(const std::string& outputName) {
  if (BLANK(gisPrjText)) return {outputName};
  return {outputNameStem(outputName, ".asc") + ".prj", outputName};
}

int ascOpen(const std::string& outputName, int nCols, int nRows, double xllCorner, double yllCorner,
            double cellSize, float noData) {
  // The .prj, closed first, takes its name with the grid.
  OutputGroupScope together;
  const std::vector<std::string> files = ascGridFiles(outputName);
  if (files.size() > 1) writePrjFile(files.front(), contentOf(gisPrjText));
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

namespace {

// The run's precision with at least four places before the point (precWidth so widened), or F10.4; the
// extra position keeps neighbours apart.
AscValueFormat precisionFormat(const Options& options, int& precWidth) {
  AscValueFormat f;
  precWidth = options.precWidth;
  if (options.prec) {
    int d = options.precDecimals < 0 ? 0 : options.precDecimals;
    precWidth = std::max(4, options.precWidth - d - 1) + d + 1;
    f.width = precWidth + 1;
    f.decimals = d;
  }
  return f;
}

// Widens f so that lo and hi fit with a blank before them.
void widenFor(AscValueFormat& f, float lo, float hi) {
  int need = 1 + static_cast<int>(std::max(fixedText(lo, f.decimals).size(), fixedText(hi, f.decimals).size()));
  f.width = std::max(f.width, need);
}

}  // namespace

AscValueFormat ascBaseFormat(const Options& options, float noData) {
  int precWidth = 0;
  AscValueFormat f = precisionFormat(options, precWidth);
  widenFor(f, noData, noData);
  return f;
}

std::uint64_t ascRowBufferBytes(int nRows, int nCols, const AscValueFormat& f) {
  if (nRows <= 0) return 0;
  const AscRowBlocks b = ascRowBlocks(nRows, nCols, f);
  return 2 * static_cast<std::uint64_t>(b.batch) * b.blockBytes;
}

AscValueFormat ascChooseFormat(const GridWork& grid, Options& options, float noData) {
  int precWidth = 0;
  AscValueFormat f = precisionFormat(options, precWidth);
  options.precWidth = precWidth;  // the widening stays for the rest of the run
  // Widen for this grid alone where its extreme values would not fit with a blank before them.
  struct Range {
    float lo, hi;
  };
  const Range r = foldValues(
      grid, Range{noData, noData},
      [](Range a, float v) { return std::isfinite(v) ? Range{std::min(a.lo, v), std::max(a.hi, v)} : a; },
      [](Range a, Range b) { return Range{std::min(a.lo, b.lo), std::max(a.hi, b.hi)}; });
  widenFor(f, r.lo, r.hi);
  return f;
}

AscValueFormat gridPrepareAscii(GridWork& grid, Options& options, float noData, bool asVector) {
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
  auto larger = [](float a, float v) { return v > a ? v : a; };
  const float largest = foldValues(grid, -99999.0f, larger, larger);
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

  return ascChooseFormat(grid, options, noData);
}

void ascWriteRows(UnitFile& out, const GridWork& grid, const AscValueFormat& f, float noData) {
  std::string noDataText;
  appendValue(noDataText, noData, f.width, f.decimals);
  writeAscRows(out, grid, f, noData, noDataText);
}

void gridWriteAscii(UnitFile& out, GridWork& grid, Options& options, float noData, bool asVector) {
  ascWriteRows(out, grid, gridPrepareAscii(grid, options, noData, asVector), noData);
}
