#include "outputs/raster_grids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "foundation/byte_order.h"
#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "outputs/prj_file.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

constexpr std::size_t kLineBuffer = 1000;  // header and .prj lines are cut here
constexpr int kMaxHeaderLines = 100;

std::string cutLine(const std::string& line) { return line.size() > kLineBuffer ? line.substr(0, kLineBuffer) : line; }

[[noreturn]] void headerError(const std::string& lastLine) {
  consoleWriteLine("ERROR 2334 - Reading Grid file header information.");
  consoleWriteLine("Line = " + TRIMF(lastLine));
  EXITS();
}

[[noreturn]] void dataError() {
  consoleWriteLine("ERROR 2334 - Reading Grid file data.  Check format and file is complete by viewing in GIS.");
  EXITS();
}

// The first "PROJCS" line of the .prj, trimmed; a missing .prj is passed over in silence.
void readProjection(const std::string& prjName, std::string& projection) {
  if (!fileExists(prjName)) return;
  int unit = 0;
  OPENFREE(unit, "I ", prjName);
  consoleWriteLine();
  consoleWriteLine("Using " + unitFile(unit).shownName() + " for setting projection.");
  UnitFile& prj = unitFile(unit);
  std::string line;
  bool found = false;
  while (!found && prj.readLine(line)) {
    line = cutLine(line);
    if (FLAGEXISTS(line, "PROJCS")) {
      projection = TRIMF(line);
      found = true;
    }
  }
  consoleWriteLine();
  if (found)
    consoleWriteLine("shp Projection: " + projection);
  else
    consoleWriteLine("WARNING - Unable to find PROJCS line in " + prj.shownName());
  CLOSER(unit);
}

// The value after a keyword: nothing there keeps the target; something that is not a number of the
// target's type ends the run.
template <typename T>
void readKeywordValue(const std::string& rest, T& target, const std::string& line) {
  if (readFreeReal(rest, target) == FreeRead::Error) headerError(line);
}
template <>
void readKeywordValue<int>(const std::string& rest, int& target, const std::string& line) {
  if (readFreeInt(rest, target) == FreeRead::Error) headerError(line);
}

bool namesBigEndian(const std::string& line) {
  std::string rest, word;
  if (!FLAGEXISTSRET(line, "byteorder", rest)) return false;
  if (readFreeText(rest, word) != FreeRead::Ok) return false;
  word = UPPERCASE(word);
  return word == "MSBFIRST" || word == "M";
}

// Taken from the file system, not from the open stream (flushing a read stream can move its position).
std::uint64_t fileSize(const std::string& name, bool& known) {
  std::uint64_t size = 0;
  known = osFileSizeOf(osPath(name), size);
  return known ? size : 0;
}

std::uint64_t cellCount(int nrows, int ncols) {
  return (nrows > 0 && ncols > 0) ? static_cast<std::uint64_t>(nrows) * static_cast<std::uint64_t>(ncols) : 0;
}

// The row counter of long grids: every 1000th row number, on one console line.
void countRow(int r) {
  if (r % 1000 == 0) consoleWrite(fmtI(r, 8));
}

void readAsciiValues(GridHeader& h, RasterGrid& grid) {
  consoleWriteLine();
  consoleWriteLine("Reading ASCII grid...");
  UnitFile& in = unitFile(h.unit);
  // The values are one stream, as GDAL reads them: a line break may fall anywhere, within a row or
  // within a line holding the end of one row and the start of the next.
  std::string line;
  FreeFields fields(line);
  for (int r = h.nrows; r >= 1; --r) {
    countRow(r);
    float* row = &grid.values[grid.index(r, 1)];
    int j = 0;
    while (j < h.ncols) {
      const FreeFields::Result got = fields.readFloat(row[j]);
      if (got == FreeFields::Result::End) {
        if (!in.readLine(line)) dataError();
        fields = FreeFields(line);
        continue;
      }
      if (got == FreeFields::Result::Bad) dataError();
      ++j;
    }
  }
  consoleWriteLine();
  CLOSER(h.unit);
}

void readFloatValues(const std::string& fileName, GridHeader& h, RasterGrid& grid) {
  CLOSER(h.unit);
  int unit = 0;
  OPENFREE(unit, "BI", fileName);
  UnitFile& in = unitFile(unit);
  const std::uint64_t nval = cellCount(h.nrows, h.ncols);
  bool known = false;
  if (fileSize(in.name(), known) / 4 < nval) dataError();
  gridAllocate(grid, h.nrows, h.ncols, h.noData);
  if (!in.readBytes(grid.values.data(), grid.values.size() * 4)) dataError();
  CLOSER(unit);
  for (float& v : grid.values) {
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    v = h.bigEndian ? getBEf32(b) : getLEf32(b);
  }
  // The file holds the north row first.
  const std::size_t width = static_cast<std::size_t>(h.ncols);
  for (int lo = 1, hi = h.nrows; lo < hi; ++lo, --hi)
    std::swap_ranges(grid.values.begin() + static_cast<std::ptrdiff_t>(grid.index(lo, 1)),
                     grid.values.begin() + static_cast<std::ptrdiff_t>(grid.index(lo, 1) + width),
                     grid.values.begin() + static_cast<std::ptrdiff_t>(grid.index(hi, 1)));
}

// Appends v in Fw.d.
void appendFixed(std::string& row, float v, int w, int d) { row += fmtF(static_cast<double>(v), w, d); }

}  // namespace

void gridAllocate(RasterGrid& grid, int nrows, int ncols, float fill) {
  const std::uint64_t n = cellCount(nrows, ncols);
  try {
    // Every value is written at once, so a grid larger than the machine would fill it.
    if (n > grid.values.max_size() || !osArrayFits(n, sizeof(float)) || !osMemoryFits(n * sizeof(float)))
      throw std::bad_alloc();
    grid.values.assign(static_cast<std::size_t>(n), fill);
  } catch (const std::bad_alloc&) {
    allocCheck(1);
  } catch (const std::length_error&) {
    allocCheck(1);
  }
  grid.nrows = nrows;
  grid.ncols = ncols;
}

void gridReadHeader(const std::string& fileName, GridHeader& h) {
  h.projection.clear();
  const std::string stem = TRIMF(FILEFOLDERPATH(fileName)) + TRIMF(FILENAME(fileName));
  readProjection(stem + ".prj", h.projection);

  std::string headerName = fileName;
  if (FILEEXT(fileName) == ".flt") {
    h.grid_format = kGridFloat;
    headerName = stem + ".hdr";
  } else {
    h.grid_format = kGridAscii;
  }
  OPENFREE(h.unit, "I ", headerName);
  UnitFile& in = unitFile(h.unit);

  h.ncols = h.nrows = 0;
  h.xll = h.yll = -99999.0;
  h.cellSize = h.cellSizeY = -1.0f;
  h.noData = -9999.0f;
  h.bigEndian = false;
  bool xGiven = false, yGiven = false, xCentre = false, yCentre = false;
  int lineCount = 0;
  std::string line, lastLine, rest;
  std::uint64_t valuesStart = 0;
  for (;;) {
    ++lineCount;
    const std::uint64_t lineStart = in.tell();
    if (!in.readLine(line)) headerError(lastLine);
    line = cutLine(line);
    lastLine = line;
    if (FLAGEXISTSRET(line, "ncols", rest)) {
      readKeywordValue(rest, h.ncols, line);
    } else if (FLAGEXISTSRET(line, "nrows", rest)) {
      readKeywordValue(rest, h.nrows, line);
    } else if (FLAGEXISTSRET(line, "xllcorner", rest)) {
      readKeywordValue(rest, h.xll, line);
      xGiven = true;
    } else if (FLAGEXISTSRET(line, "yllcorner", rest)) {
      readKeywordValue(rest, h.yll, line);
      yGiven = true;
    } else if (FLAGEXISTSRET(line, "xllcenter", rest)) {
      readKeywordValue(rest, h.xll, line);
      xGiven = xCentre = true;
    } else if (FLAGEXISTSRET(line, "yllcenter", rest)) {
      readKeywordValue(rest, h.yll, line);
      yGiven = yCentre = true;
    } else if (FLAGEXISTSRET(line, "cellsize", rest)) {
      readKeywordValue(rest, h.cellSize, line);
      h.cellSizeY = h.cellSize;
    } else if (FLAGEXISTSRET(line, "NODATA_value", rest)) {
      readKeywordValue(rest, h.noData, line);
    } else {
      if (lineCount > kMaxHeaderLines) {
        consoleWriteLine(
            "ERROR 2332 - Failed to find header information in external grid file.  Check format of file.");
        EXITS();
      }
      if (h.ncols < 1 || h.nrows < 1 || !xGiven || !yGiven || !(h.cellSize > 0.0f)) {
        consoleWriteLine("ERROR 2333 - Insufficient header information in external grid file.  Check format of file.");
        EXITS();
      }
      if (h.grid_format == kGridFloat) h.bigEndian = namesBigEndian(line);
      in.seek(lineStart);
      valuesStart = lineStart;
      break;
    }
  }
  if (xCentre) h.xll -= h.cellSize / 2;
  if (yCentre) h.yll -= h.cellSize / 2;

  consoleWriteLine();
  consoleWriteLine("External Grid Info: " + AINTEGER(h.nrows) + " rows by " + AINTEGER(h.ncols) + " columns with " +
                   AREAL(h.cellSize) + " cell size.");

  // A header that claims more cells than the value file can hold is refused before memory is taken:
  // an ASCII value needs a character and a separator, a binary one four bytes.
  const std::uint64_t nval = cellCount(h.nrows, h.ncols);
  bool known = false;
  if (h.grid_format == kGridAscii) {
    const std::uint64_t size = fileSize(in.name(), known);
    const std::uint64_t left = size > valuesStart ? size - valuesStart : 0;
    if (known && (left + 1) / 2 < nval) dataError();
  } else {
    // A .flt that is not there yet is asked for when the values are read, and checked then.
    const std::uint64_t size = fileSize(fileName, known);
    if (known && size / 4 < nval) dataError();
  }
}

void gridReadData(const std::string& fileName, GridHeader& header, RasterGrid& grid) {
  if (header.grid_format == kGridAscii) {
    gridAllocate(grid, header.nrows, header.ncols, header.noData);
    readAsciiValues(header, grid);
  } else if (header.grid_format == kGridFloat) {
    readFloatValues(fileName, header, grid);
  }
}

void gridWrite(int grid_format, const std::string& basename, double xll, double yll, double cellSize, float noData,
               const RasterGrid& grid, std::string_view projection) {
  if (grid_format != kGridAscii && grid_format != kGridFloat) {
    consoleWriteLine();
    consoleWriteLine("Should not be here [grid_format]");
    EXITS();
  }
  if (grid.nrows < 0 || grid.ncols < 0 || grid.values.size() != cellCount(grid.nrows, grid.ncols)) {
    consoleWriteLine();
    consoleWriteLine("Should not be here [i.ne.nval]");
    EXITS();
  }
  // Values that are not numbers are written as no-data, so that every field reads back.
  const auto shown = [noData](float v) { return std::isfinite(v) ? v : noData; };
  int w = 0;
  if (grid_format == kGridAscii) {
    float largest = 0.0f, smallest = 0.0f;
    bool any = false;
    for (float raw : grid.values) {
      const float v = shown(raw);
      if (!any || v > largest) largest = v;
      if (!any || v < smallest) smallest = v;
      any = true;
    }
    const float maxMagnitude = std::max(largest, std::fabs(smallest));
    // The widest value keeps its sign and a blank in front of it.
    w = 5 + static_cast<int>(fixedText(maxMagnitude, 0).size());
  }
  // One row is formatted at a time, beside the grid: a row of a wide grid must fit with it.
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(grid.ncols) *
                                 static_cast<std::uint64_t>(grid_format == kGridAscii ? w : 4) + 1;
  const std::uint64_t held = grid.values.size() * sizeof(float);
  if (!osArrayFits(rowBytes, 1) || !osMemoryFits(held + rowBytes, held)) allocCheck(1);

  const std::string base = TRIMF(basename);
  int unit = 0;
  OPENFREE(unit, "O ", base + (grid_format == kGridAscii ? ".asc" : ".hdr"));
  UnitFile& header = unitFile(unit);
  header.writeLine("ncols " + AINTEGER(grid.ncols));
  header.writeLine("nrows " + AINTEGER(grid.nrows));
  header.writeLine("xllcorner " + AREAL8(xll));
  header.writeLine("yllcorner " + AREAL8(yll));
  header.writeLine("cellsize " + AREAL8(cellSize));
  // At its natural width: a no-data value as large as the float range still reads back as a number.
  header.writeLine("NODATA_value " + fixedText(noData, 1));

  if (grid_format == kGridAscii) {
    consoleWriteLine();
    consoleWriteLine("Writing ASC grid...");
    std::string row;
    row.reserve(static_cast<std::size_t>(grid.ncols) * static_cast<std::size_t>(w) + 1);
    for (int r = grid.nrows; r >= 1; --r) {
      countRow(r);
      row.clear();
      for (int j = 1; j <= grid.ncols; ++j) appendFixed(row, shown(grid.at(r, j)), w, 3);
      header.writeLine(row);
    }
    consoleWriteLine();
    consoleWriteLine("Finished writing ASC grid.");
    CLOSER(unit);
  } else {
    header.writeLine("byteorder LSBFIRST");
    CLOSER(unit);
    OPENFREE(unit, "BO", base + ".flt");
    consoleWriteLine();
    consoleWriteLine("Writing FLT grid...");
    UnitFile& out = unitFile(unit);
    std::string row(static_cast<std::size_t>(grid.ncols) * 4, '\0');
    for (int r = grid.nrows; r >= 1; --r) {
      auto* b = reinterpret_cast<unsigned char*>(row.data());
      for (int j = 1; j <= grid.ncols; ++j, b += 4) putLEf32(b, grid.at(r, j));
      out.write(row);
    }
    consoleWriteLine("Finished writing FLT grid.");
    CLOSER(unit);
  }

  std::string text = REMOVETABS(projection);
  if (!BLANK(text)) writePrjFile(base + ".prj", TRIMF(text));
}

void gridCheckSameDims(int rows1, int cols1, double xll1, double yll1, double cellSize1, int rows2, int cols2,
                       double xll2, double yll2, double cellSize2, double tolerance) {
  bool same = true;
  const auto report = [&same](const std::string& message) {
    consoleWriteLine();
    consoleWriteLine(message);
    same = false;
  };
  // A difference that is not a number does not pass.
  const auto within = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
  if (rows1 != rows2)
    report("ERROR - number of rows for input grids do not match. Rows = " + AINTEGER(rows1) + " and " +
           AINTEGER(rows2));
  if (cols1 != cols2)
    report("ERROR - number of columns for input grids do not match. Columns = " + AINTEGER(cols1) + " and " +
           AINTEGER(cols2));
  if (!within(xll1, xll2))
    report("ERROR - x coordinates of input grids do not match. xll = " + AREAL8(xll1) + " and " + AREAL8(xll2));
  if (!within(yll1, yll2))
    report("ERROR - y coordinates of input grids do not match. yll = " + AREAL8(yll1) + " and " + AREAL8(yll2));
  if (!within(cellSize1, cellSize2))
    report("ERROR - cell size of input grids do not match. cell sizes = " + AREAL8(cellSize1) + " and " +
           AREAL8(cellSize2));
  if (same) return;
  consoleWriteLine();
  consoleWriteLine("ERROR - dimensions of grids do not match (see above for details).");
  EXITS();
}
