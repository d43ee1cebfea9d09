// External raster grids: grids that GDAL wrote (.asc, and .flt values with their float-grid .hdr) read value
// for value, the header rules and the errors of damaged headers and short files, grids written here read
// back by GDAL and by the reader, and the comparison of two grids' dimensions.
#include "outputs/raster_grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "exporter_support.h"
#include "foundation/byte_order.h"
#include "platform/os.h"
#include "support/test_platform.h"

namespace fs = std::filesystem;

namespace {

// 4 columns by 3 rows, rows north to south as the files hold them; one no-data cell.
const std::vector<std::vector<float>> kRowsNorthFirst = {
    {1.5f, 2.25f, 3.0f, 4.0f}, {5.0f, -6.5f, 7.0f, 8.0f}, {9.0f, 10.0f, 11.0f, -9999.0f}};

// A header written in capitals, with centres and without a NODATA_value line.
const char* kCentreHeader = "NCOLS 4\nNROWS 3\nXLLCENTER 100.0\nYLLCENTER 200.0\nCELLSIZE 10\n";

// The value lines of kRowsNorthFirst, north row first, with no header; placed after a header, they
// make a whole .asc text.
std::string valueRows() { return "1.5 2.25 3 4\n5 -6.5 7 8\n9 10 11 -9999\n"; }

// Checks a read grid against rows listed north first. Cell (i, j) counts rows from the south, so
// with 3 rows at(1, 1) must equal rowsNorthFirst[2][0], which is 9.0.
void expectRows(const RasterGrid& g, const std::vector<std::vector<float>>& rowsNorthFirst) {
  // These ASSERTs end only this helper, but when the sizes differ they stop the loop from indexing
  // past the expected rows.
  ASSERT_EQ(g.nrows, static_cast<int>(rowsNorthFirst.size()));
  ASSERT_EQ(g.values.size(), rowsNorthFirst.size() * rowsNorthFirst[0].size());
  for (int i = 1; i <= g.nrows; ++i)
    for (int j = 1; j <= g.ncols; ++j)
      EXPECT_EQ(g.at(i, j), rowsNorthFirst[static_cast<std::size_t>(g.nrows - i)][static_cast<std::size_t>(j - 1)])
          << "row " << i << " column " << j;
}

// Encodes each value as 4 bytes in the chosen byte order, rows in the order given, so 4 by 3
// values give the 48 bytes that a .flt file holds.
std::string floatBytes(const std::vector<std::vector<float>>& rowsNorthFirst, bool bigEndian) {
  std::string bytes;
  for (const auto& row : rowsNorthFirst)
    for (float v : row) {
      unsigned char b[4];
      bigEndian ? putBEf32(b, v) : putLEf32(b, v);
      bytes.append(reinterpret_cast<const char*>(b), 4);
    }
  return bytes;
}

// The cells that `gdal_translate -of XYZ` lists: x, y (cell centres) and value, north row first.
std::vector<std::vector<double>> gdalCells(const fs::path& grid) {
  std::string out;
  std::vector<std::vector<double>> cells;
  // A failed tool run yields no cells, and the callers' size checks then report it.
  if (runTool("gdal_translate -q -of XYZ " + shellQuoted(grid) + " /vsistdout/", &out) != 0) return cells;
  std::istringstream in(out);
  // The classic locale keeps '.' as the decimal point, whatever the process's global locale is.
  in.imbue(std::locale::classic());
  // Reads x, y, value triples until extraction fails; an incomplete triple at the end is dropped.
  for (double x, y, v; in >> x >> y >> v;) cells.push_back({x, y, v});
  return cells;
}

// The GDAL checks need both tools; without them, tests skip or leave those checks out.
bool haveGdal() { return haveTool("gdal_translate") && haveTool("gdalinfo"); }

}  // namespace

class RasterGridTest : public ExporterTest {
 protected:
  // Reads a grid through both calls; false when the run ended (the console holds why).
  bool read(const std::string& file) {
    // Both are reset first, so a read that ends early leaves no values from an earlier read; the
    // refused-before-values cases rely on this.
    header_ = GridHeader{};
    grid_ = RasterGrid{};
    // The data read takes its size, format and byte order from header_, so the header must be read
    // first. ended() gives -1 when the lambda returns normally.
    return ended([&] {
             gridReadHeader(file, header_);
             gridReadData(file, header_, grid_);
           }) == -1;
  }
  GridHeader header_;
  RasterGrid grid_;
};

TEST_F(RasterGridTest, CentreHeaderInCapitalsWithoutNoDataIsAccepted) {
  putFileBytes(path("centre.asc"), kCentreHeader + valueRows());
  ASSERT_TRUE(read(path("centre.asc"))) << console();
  EXPECT_EQ(header_.grid_format, kGridAscii);
  EXPECT_EQ(header_.ncols, 4);
  EXPECT_EQ(header_.nrows, 3);
  // XLLCENTER 100 with cell size 10 becomes the corner 100 - 10 / 2 = 95, and YLLCENTER 200 gives
  // 195 the same way.
  EXPECT_EQ(header_.xll, 95.0);
  EXPECT_EQ(header_.yll, 195.0);
  EXPECT_EQ(header_.cellSize, 10.0f);
  // With a single CELLSIZE line, the y cell size takes the same value.
  EXPECT_EQ(header_.cellSizeY, 10.0f);
  // Without a NODATA_value line, the no-data value is -9999.
  EXPECT_EQ(header_.noData, -9999.0f);
  EXPECT_EQ(header_.projection, "");
  expectRows(grid_, kRowsNorthFirst);
  EXPECT_NE(console().find("\nExternal Grid Info: 3 rows by 4 columns with 10. cell size.\n"), std::string::npos)
      << console();
  EXPECT_NE(console().find("\nReading ASCII grid...\n\n...Closed File Unit:"), std::string::npos) << console();
  // No .prj: nothing said about one.
  EXPECT_EQ(console().find(".prj"), std::string::npos);
  // The reader closes the file unit it opened once the values are read.
  EXPECT_FALSE(unitIsOpen(header_.unit));
}

// Grids that GDAL wrote: its ESRI ASCII grid, and its float values under the float-grid header in either
// byte order.
TEST_F(RasterGridTest, GridsWrittenByGdalReadValueForValue) {
  if (!haveGdal()) GTEST_SKIP() << "GDAL command-line tools (gdal-bin) are not installed";
  // The source adds a NODATA_value line so that GDAL's copies carry -9999 as no-data.
  putFileBytes(path("src.asc"), kCentreHeader + std::string("NODATA_value -9999\n") + valueRows());
  std::string out;
  // AAIGrid with a spatial reference writes g.asc and a g.prj beside it.
  ASSERT_EQ(runTool("gdal_translate -q -of AAIGrid -a_srs EPSG:32755 " + shellQuoted(path("src.asc")) + " " +
                        shellQuoted(path("g.asc")),
                    &out),
            0)
      << out;
  // EHdr with Float32 writes the values to g.flt and their description to g.hdr.
  ASSERT_EQ(runTool("gdal_translate -q -of EHdr -ot Float32 " + shellQuoted(path("src.asc")) + " " +
                        shellQuoted(path("g.flt")),
                    &out),
            0)
      << out;

  ASSERT_TRUE(read(path("g.asc"))) << console();
  // GDAL writes corners, so the centre header's 100 and 200 come back as 95 and 195.
  EXPECT_EQ(header_.xll, 95.0);
  EXPECT_EQ(header_.yll, 195.0);
  EXPECT_EQ(header_.noData, -9999.0f);
  // GDAL's .prj is one line without a line end.
  EXPECT_EQ(header_.projection.rfind("PROJCS[\"WGS_1984_UTM_Zone_55S\"", 0), 0u) << header_.projection;
  // Because the .prj is a single line, the projection read equals the whole file.
  EXPECT_EQ(header_.projection, fileBytes(path("g.prj")));
  // Written again with that projection, GDAL knows the grid's place.
  gridWrite(kGridFloat, path("copy"), header_.xll, header_.yll, header_.cellSize, header_.noData, grid_,
            header_.projection);
  std::string info;
  ASSERT_EQ(runTool("gdalinfo " + shellQuoted(path("copy.flt")), &info), 0) << info;
  EXPECT_NE(info.find("UTM zone 55S"), std::string::npos) << info;
  // gdalinfo's origin is the north-west corner: y = 195 + 3 rows * 10 = 225.
  EXPECT_NE(info.find("Origin = (95.000000000000000,225.000000000000000)"), std::string::npos) << info;
  expectRows(grid_, kRowsNorthFirst);

  const std::string gdalFloats = fileBytes(path("g.flt"));
  // GDAL's float file matches the little-endian encoding, so swapping each 4-byte group below
  // gives the big-endian one.
  ASSERT_EQ(gdalFloats, floatBytes(kRowsNorthFirst, false));
  // This header replaces GDAL's, so the two passes differ only in their byteorder line.
  const std::string header = "ncols 4\nnrows 3\nxllcorner 95\nyllcorner 195\ncellsize 10\nNODATA_value -9999\n";
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MSBFIRST" : "LSBFIRST");
    std::string bytes = gdalFloats;
    // Reverses each group of 4 bytes: byte 0 swaps with 3, and byte 1 with 2.
    if (big)
      for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4)
        std::swap(bytes[k], bytes[k + 3]), std::swap(bytes[k + 1], bytes[k + 2]);
    // Both files are overwritten on each pass, so the second read sees only the big-endian pair.
    putFileBytes(path("g.flt"), bytes);
    putFileBytes(path("g.hdr"), header + (big ? "byteorder MSBFIRST\n" : "byteorder LSBFIRST\n"));
    ASSERT_TRUE(read(path("g.flt"))) << console();
    EXPECT_EQ(header_.grid_format, kGridFloat);
    EXPECT_EQ(header_.bigEndian, big);
    EXPECT_EQ(header_.xll, 95.0);
    expectRows(grid_, kRowsNorthFirst);
  }
}

// The ASCII values are one stream, whatever the line breaks (GDAL reads these layouts as the same
// grid); what follows the last row is not read, nor extra bytes after the .flt values; an upper-case
// FLT is a float grid with its .hdr beside it.
TEST_F(RasterGridTest, LayoutsThatReadTheSame) {
  // The comma case separates values by a comma as well as spaces. One .flt adds 12 bytes past the
  // 48 needed; the other has an .hdr with no byteorder line and still reads as little-endian.
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::string hdr;            // written beside a .flt
    bool gdalSame = false;      // GDAL reads the same values from it (checked where GDAL is installed)
  } cases[] = {
      {"one row per line", "a.asc", kCentreHeader + valueRows(), "", true},
      {"rows split over lines", "b.asc", kCentreHeader + std::string("1.5\n2.25 3\n4\n5,-6.5 7 8\n9 10 11\n-9999\n"), ""},
      {"lines that end within a row", "f.asc", kCentreHeader + std::string("1.5 2.25 3\n4 5 -6.5\n7 8 9\n10 11 -9999\n"),
       "", true},
      {"all values on one line, more after them", "g.asc",
       kCentreHeader + std::string("1.5 2.25 3 4 5 -6.5 7 8 9 10 11 -9999 99 98\n\n12\n"), "", true},
      {"blank lines and tabs between values", "h.asc",
       kCentreHeader + std::string("\n1.5\t2.25 3 4 5\n\n  -6.5 7\r\n8 9 10\t11 -9999"), "", true},
      {"values with an exponent and a comma", "c.asc",
       kCentreHeader + std::string("15e-1, 2.25, 3, 4\n5 -65E-1 7 8\n9 10 11 -9999\n"), ""},
      {"longer .flt", "d.flt", floatBytes(kRowsNorthFirst, false) + std::string(12, '\x7f'),
       std::string(kCentreHeader) + "byteorder LSBFIRST\n"},
      {"upper-case extension", "E.FLT", floatBytes(kRowsNorthFirst, false), std::string(kCentreHeader) + "nothing\n"},
  };
  for (const Case& c : cases) {
    putFileBytes(path(c.file), c.content);
    // The .hdr takes the stem of the value file, so E.FLT gets E.hdr beside it.
    if (!c.hdr.empty()) putFileBytes(path(fs::path(c.file).stem().string() + ".hdr"), c.hdr);
    ASSERT_TRUE(read(path(c.file))) << c.what << "\n" << console();
    EXPECT_EQ(header_.xll, 95.0) << c.what;
    expectRows(grid_, kRowsNorthFirst);
    // Only cases marked gdalSame are compared with GDAL, and only where its tools are installed.
    if (!c.gdalSame || !haveGdal()) continue;
    const std::vector<std::vector<double>> cells = gdalCells(path(c.file));
    ASSERT_EQ(cells.size(), 12u) << c.what;
    // gdal_translate lists 4 cells per row, north row first, so cell k is row k / 4, column k % 4;
    // for example, k = 5 gives -6.5.
    for (std::size_t k = 0; k < cells.size(); ++k)
      EXPECT_EQ(cells[k][2], kRowsNorthFirst[k / 4][k % 4]) << c.what << ", value " << k;
  }
}

TEST_F(RasterGridTest, ProjectionComesFromTheFirstProjcsLineOfThePrj) {
  putFileBytes(path("p.asc"), kCentreHeader + valueRows());
  // The GEOGCS line is skipped and the first PROJCS line is taken with its surrounding spaces
  // trimmed; the second PROJCS line is ignored.
  putFileBytes(path("p.prj"), "GEOGCS only\n  PROJCS[\"first\"]  \nPROJCS[\"second\"]\n");
  ASSERT_TRUE(read(path("p.asc"))) << console();
  EXPECT_EQ(header_.projection, "PROJCS[\"first\"]");
  EXPECT_NE(console().find("\nUsing " + path("p.prj") + " for setting projection.\n"), std::string::npos) << console();
  EXPECT_NE(console().find("\nshp Projection: PROJCS[\"first\"]\n"), std::string::npos) << console();

  // The second read starts from an empty console, so the warning check sees only its own output.
  freshConsole();
  // A .prj without any PROJCS line leaves the projection empty and gives a warning, but the read
  // still succeeds.
  putFileBytes(path("p.prj"), "GEOGCS[\"WGS 84\"]\n");
  ASSERT_TRUE(read(path("p.asc"))) << console();
  EXPECT_EQ(header_.projection, "");
  EXPECT_NE(console().find("\nWARNING - Unable to find PROJCS line in " + path("p.prj") + "\n"), std::string::npos)
      << console();
}

// Headers that cannot describe a grid, and value files that end early, end the run with their message.
TEST_F(RasterGridTest, DamagedHeadersAndShortFilesEndTheRun) {
  const std::string e2333 =
      "ERROR 2333 - Insufficient header information in external grid file.  Check format of file.";
  const std::string e2334Header = "ERROR 2334 - Reading Grid file header information.\nLine = ";
  const std::string e2334Data =
      "ERROR 2334 - Reading Grid file data.  Check format and file is complete by viewing in GIS.";
  // A complete five-keyword header for a 2 by 2 grid, used at the start of the cases that test
  // value data.
  const std::string full = "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
  std::string hundredKeywordLines;
  // With 100 repeated ncols lines before nrows, the reader stops with ERROR 2332.
  for (int k = 0; k < 100; ++k) hundredKeywordLines += "ncols 2\n";
  // A cell size of 0 fails like a missing one. 1e39 is past the largest float, about 3.4e38. The
  // short .flt holds 15 of the 16 bytes that 2 by 2 floats need.
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::string hdr;
    std::string message;
    bool refusedBeforeValues = false;  // no memory taken for the values
  } cases[] = {
      {"keyword without value", "a.asc", "ncols\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1.0 2.0\n3.0 4.0\n", "",
       e2333},
      {"no cell size", "a.asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\n1 2\n3 4\n", "", e2333},
      {"cell size 0", "a.asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 0\n1 2\n3 4\n", "", e2333},
      {"no y corner", "a.asc", "ncols 2\nnrows 2\nxllcorner 0\ncellsize 1\n1 2\n3 4\n", "", e2333},
      {"first line without keyword", "a.asc", "1 2\n3 4\n", "", e2333},
      {"BIL header of another tool", "b.flt", std::string(16, '\0'),
       "BYTEORDER      I\nLAYOUT         BIL\nNROWS          2\nNCOLS          2\nULXMAP         0.5\n", e2333},
      {"no keyword within 100 lines", "a.asc", hundredKeywordLines + "nrows 2\n1 2\n", "",
       "ERROR 2332 - Failed to find header information in external grid file.  Check format of file."},
      {"unreadable value", "a.asc", "ncols two\nnrows 2\n", "", e2334Header + "ncols two"},
      {".hdr ending on a keyword line", "c.flt", std::string(16, '\0'), full, e2334Header + "cellsize 1"},
      {"empty .hdr", "c.flt", std::string(16, '\0'), "\n\n", e2333},
      {"row missing a value", "a.asc", full + "1.0 2.0\n3.0\n", "", e2334Data},
      {"value that is no number", "a.asc", full + "1.0 2.0\n3.0 x.y\n", "", e2334Data},
      {"value too large for a float", "a.asc", full + "1.0 2.0\n3.0 1e39\n", "", e2334Data},
      {"short .flt", "c.flt", std::string(15, '\0'), full + "byteorder LSBFIRST\n", e2334Data},
      // 10^10 cells from a few bytes: refused before any memory is taken.
      {"ASCII header claiming more cells than the file holds", "a.asc",
       "ncols 100000\nnrows 100000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4 5 6 7 8 9\n", "", e2334Data, true},
      {".flt header claiming more cells than the file holds", "c.flt", std::string(16, '\0'),
       "ncols 2000000000\nnrows 2000000000\nxllcorner 0\nyllcorner 0\ncellsize 1\nbyteorder LSBFIRST\n", e2334Data,
       true},
  };
  // Each case gets an empty console and reset file units, so nothing that an earlier ended run
  // printed or left open reaches the next.
  for (const Case& c : cases) {
    freshConsole();
    unitsReset();
    setExitPause(false);
    putFileBytes(path(c.file), c.content);
    if (!c.hdr.empty()) putFileBytes(path(fs::path(c.file).stem().string() + ".hdr"), c.hdr);
    EXPECT_FALSE(read(path(c.file))) << c.what;
    EXPECT_NE(console().find(c.message), std::string::npos) << c.what << "\n" << console();
    // values is checked only for the early refusals. read() cleared grid_ first, so an empty
    // vector means no memory was taken for the 10^10 or 4 * 10^18 cells claimed.
    if (c.refusedBeforeValues) {
      EXPECT_EQ(grid_.values.size(), 0u) << c.what;
    }
  }
}

// The example of the value format: values from -3.2 to 12.7 and no-data -9999 give F10.3.
TEST_F(RasterGridTest, WrittenAsciiGridFitsItsWidestValue) {
  RasterGrid g;
  // 2 rows of 3 cells, all -9999; row 1 is the southern row, so it is written last.
  gridAllocate(g, 2, 3, -9999.0f);
  g.at(1, 1) = -3.2f;
  g.at(1, 2) = 12.7f;
  g.at(2, 3) = 0.5f;
  // In the .prj, the projection loses its leading spaces and its trailing tab and space.
  gridWrite(kGridAscii, path("w"), 1000.25, -20.0, 2.5, -9999.0f, g, "  PROJCS[\"Test\"]\t ");
  // Each value fills 10 characters with 3 decimals; the widest, -9999.000, takes 9 of them. The
  // south row holding -3.2 and 12.7 is the last line.
  EXPECT_EQ(textFile(path("w.asc")),
            "ncols 3\nnrows 2\nxllcorner 1000.25\nyllcorner -20.\ncellsize 2.5\nNODATA_value -9999.0\n"
            " -9999.000 -9999.000     0.500\n"
            "    -3.200    12.700 -9999.000\n");
  EXPECT_EQ(textFile(path("w.prj")), "PROJCS[\"Test\"]\n");
  EXPECT_NE(console().find("\nWriting ASC grid...\n\nFinished writing ASC grid.\n"), std::string::npos) << console();

  // Read back: the same description and the values to three decimals.
  ASSERT_TRUE(read(path("w.asc"))) << console();
  EXPECT_EQ(header_.ncols, 3);
  EXPECT_EQ(header_.nrows, 2);
  EXPECT_EQ(header_.xll, 1000.25);
  EXPECT_EQ(header_.yll, -20.0);
  EXPECT_EQ(header_.cellSize, 2.5f);
  EXPECT_EQ(header_.projection, "PROJCS[\"Test\"]");
  // Values with at most three decimals read back as the very same floats.
  EXPECT_EQ(grid_.values, g.values);
}

TEST_F(RasterGridTest, WrittenFloatGridIsLittleEndianNorthFirstAndReadsBackExactly) {
  RasterGrid g;
  gridAllocate(g, 3, 4, 0.0f);
  // Filling row i from kRowsNorthFirst[3 - i] puts the north row at i = 3, matching how expectRows
  // reads it.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      g.at(i, j) = kRowsNorthFirst[static_cast<std::size_t>(3 - i)][static_cast<std::size_t>(j - 1)];
  g.at(2, 2) = 1.0f / 3.0f;  // exact only in binary
  gridWrite(kGridFloat, path("f"), 95.0, 195.0, 10.0, -9999.0f, g, "\t \t");
  EXPECT_EQ(
      textFile(path("f.hdr")),
      "ncols 4\nnrows 3\nxllcorner 95.\nyllcorner 195.\ncellsize 10.\nNODATA_value -9999.0\nbyteorder LSBFIRST\n");
  std::vector<std::vector<float>> rows = kRowsNorthFirst;
  rows[1][1] = 1.0f / 3.0f;
  // Only the second listed row's second value changes, to 1/3, so the bytes match kRowsNorthFirst
  // with that one value replaced.
  EXPECT_EQ(fileBytes(path("f.flt")), floatBytes(rows, false));
  EXPECT_FALSE(fs::exists(path("f.prj")));  // a blank or TAB-only projection gives none
  EXPECT_NE(console().find("\nWriting FLT grid...\nFinished writing FLT grid.\n"), std::string::npos) << console();
  ASSERT_TRUE(read(path("f.flt"))) << console();
  // The binary form keeps 1/3 exactly, which three decimals of text could not.
  EXPECT_EQ(grid_.values, g.values);
}

// GDAL reads both written forms: size, geotransform, no-data and every value.
TEST_F(RasterGridTest, GdalReadsWrittenGrids) {
  if (!haveGdal()) GTEST_SKIP() << "GDAL command-line tools (gdal-bin) are not installed";
  RasterGrid g;
  gridAllocate(g, 3, 4, 0.0f);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      g.at(i, j) = kRowsNorthFirst[static_cast<std::size_t>(3 - i)][static_cast<std::size_t>(j - 1)];
  gridWrite(kGridAscii, path("w"), 95.0, 195.0, 10.0, -9999.0f, g, "");
  gridWrite(kGridFloat, path("f"), 95.0, 195.0, 10.0, -9999.0f, g, "");
  for (const char* file : {"w.asc", "f.flt"}) {
    SCOPED_TRACE(file);
    std::string info;
    ASSERT_EQ(runTool("gdalinfo -stats " + shellQuoted(path(file)), &info), 0) << info;
    EXPECT_NE(info.find("Size is 4, 3"), std::string::npos) << info;
    // Origin y is the north edge: 195 + 3 * 10 = 225.
    EXPECT_NE(info.find("Origin = (95.000000000000000,225.000000000000000)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pixel Size = (10.000000000000000,-10.000000000000000)"), std::string::npos) << info;
    EXPECT_NE(info.find("NoData Value=-9999"), std::string::npos) << info;
    // The minimum is -6.5 and not -9999, so GDAL takes the written no-data value.
    EXPECT_NE(info.find("Minimum=-6.500, Maximum=11.000"), std::string::npos) << info;
    const auto cells = gdalCells(dir_ / file);
    ASSERT_EQ(cells.size(), 12u);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const std::size_t r = k / 4, c = k % 4;
      // Cell centres are x = 95 + 10 / 2 + 10c = 100 + 10c and y = 225 - 5 - 10r = 220 - 10r; for
      // example, k = 5 gives (110, 210, -6.5).
      EXPECT_EQ(cells[k][0], 100.0 + 10.0 * static_cast<double>(c));
      EXPECT_EQ(cells[k][1], 220.0 - 10.0 * static_cast<double>(r));
      EXPECT_EQ(cells[k][2], kRowsNorthFirst[r][c]);
    }
  }
}

// A no-data value at the end of the float range, and cells that are not numbers, still give a grid
// whose every field reads back as a number.
TEST_F(RasterGridTest, ExtremeNoDataAndMissingNumbersStayReadable) {
  const float lowest = std::numeric_limits<float>::lowest();
  RasterGrid g;
  gridAllocate(g, 1, 3, lowest);
  // A NaN cell in a grid whose no-data value is the lowest float.
  g.at(1, 2) = std::numeric_limits<float>::quiet_NaN();
  g.at(1, 3) = 2.5f;
  gridWrite(kGridAscii, path("x"), 0.0, 0.0, 1.0, lowest, g, "");
  ASSERT_TRUE(read(path("x.asc"))) << console() << fileBytes(path("x.asc"));
  EXPECT_EQ(header_.noData, lowest);
  // The NaN cell comes back as the no-data value, so every field read is a number.
  EXPECT_EQ(grid_.values, (std::vector<float>{lowest, lowest, 2.5f}));
  if (!haveGdal()) GTEST_SKIP() << "GDAL command-line tools (gdal-bin) are not installed";
  std::string info;
  ASSERT_EQ(runTool("gdalinfo -stats " + shellQuoted(path("x.asc")), &info), 0) << info;
  // With both other cells no-data, GDAL's statistics see only 2.5.
  EXPECT_NE(info.find("Minimum=2.500, Maximum=2.500"), std::string::npos) << info;
}

TEST_F(RasterGridTest, WritingAnUnknownFormatEndsTheRun) {
  RasterGrid g;
  gridAllocate(g, 1, 1, 0.0f);
  // 3 is not a known format: the run ends with kExitError before any file is created.
  EXPECT_EQ(ended([&] { gridWrite(3, path("u"), 0, 0, 1, -9999.0f, g, ""); }), kExitError);
  EXPECT_EQ(console(), "\nShould not be here [grid_format]\n");
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A grid held whole must fit the machine's memory (simulated here), and so must a row written beside
// it: one row of 100,000 cells holds 400 kB, its text 800 kB and its binary form 400 kB.
TEST_F(RasterGridTest, GridsAndRowsBeyondTheMachineEndTheRunBeforeAnythingIsWritten) {
  // The checks below expect this line at the very start of the console.
  const std::string refused = "\nERROR - Could not allocate enough memory (RAM).\n";
  {
    // A limit of 4,000,000 bytes: 1000 by 1001 floats need 4,004,000 bytes and are refused, while
    // 1000 by 1000 need exactly 4,000,000 and fit.
    SimulatedMemory machine(4000000);
    RasterGrid g;
    EXPECT_EQ(ended([&] { gridAllocate(g, 1000, 1001, 0.0f); }), kExitError);
    // A refused allocation leaves the grid empty.
    EXPECT_TRUE(g.values.empty());
    EXPECT_EQ(console().find(refused), 0u) << console();
    freshConsole();
    gridAllocate(g, 1000, 1000, 0.0f);
    EXPECT_EQ(g.values.size(), 1000000u);
  }
  RasterGrid row;
  // The row is allocated outside any simulated limit and holds 100,000 floats, 400 kB.
  gridAllocate(row, 1, 100000, 12.5f);
  // ASCII runs first: its refused write leaves the directory empty, which the check below needs
  // before the float write adds row.flt.
  for (int format : {kGridAscii, kGridFloat}) {
    freshConsole();
    {
      // Within 1,000,000 bytes, 400 kB of grid plus 800 kB of text is refused, while 400 kB plus
      // 400 kB fits.
      SimulatedMemory machine(1000000);
      const int status = ended([&] { gridWrite(format, path("row"), 0, 0, 1, -9999.0f, row, ""); });
      // The binary row takes 400 kB: it fits beside the grid.
      EXPECT_EQ(status, format == kGridAscii ? kExitError : -1) << console();
    }
    if (format == kGridAscii) {
      EXPECT_EQ(console().find(refused), 0u) << console();
      EXPECT_TRUE(fs::is_empty(dir_));
    }
  }
}

TEST_F(RasterGridTest, SameDimensionsPassAndDifferencesStop) {
  // 0.0009765625 is 2^-10 and exact in binary, so 2 + 2^-10 differs from 2 by exactly the
  // tolerance, and that case passes. A NaN cell size is reported as a mismatch.
  struct Case {
    const char* what;
    int rows1, rows2, cols2;
    double xll2, yll2, cell2, tolerance;
    std::vector<std::string> messages;  // empty: passes
  } cases[] = {
      {"corners 0.0005 apart", 10, 10, 5, 100.0005, 200.0, 2.0, 0.001, {}},
      {"difference equal to the tolerance", 10, 10, 5, 100.0, 200.0, 2.0 + 0.0009765625, 0.0009765625, {}},
      {"rows 10 and 11",
       10,
       11,
       5,
       100.0,
       200.0,
       2.0,
       0.001,
       {"\nERROR - number of rows for input grids do not match. Rows = 10 and 11\n"}},
      {"everything differs",
       10,
       12,
       6,
       101.5,
       199.0,
       2.5,
       0.001,
       {"\nERROR - number of rows for input grids do not match. Rows = 10 and 12\n",
        "\nERROR - number of columns for input grids do not match. Columns = 5 and 6\n",
        "\nERROR - x coordinates of input grids do not match. xll = 100. and 101.5\n",
        "\nERROR - y coordinates of input grids do not match. yll = 200. and 199.\n",
        "\nERROR - cell size of input grids do not match. cell sizes = 2. and 2.5\n"}},
      {"cell size that is not a number",
       10,
       10,
       5,
       100.0,
       200.0,
       std::nan(""),
       0.001,
       {"\nERROR - cell size of input grids do not match. cell sizes = 2. and "}},
  };
  for (const Case& c : cases) {
    freshConsole();
    const int status = ended([&] {
      // The first grid is fixed at 5 columns, corner (100, 200) and cell size 2.0; each case
      // varies only the second grid and the tolerance.
      gridCheckSameDims(c.rows1, 5, 100.0, 200.0, 2.0, c.rows2, c.cols2, c.xll2, c.yll2, c.cell2, c.tolerance);
    });
    if (c.messages.empty()) {
      EXPECT_EQ(status, -1) << c.what << "\n" << console();
      // A passing check prints nothing.
      EXPECT_EQ(console(), "") << c.what;
      continue;
    }
    EXPECT_EQ(status, kExitError) << c.what;
    std::string want;
    // Every mismatch is reported at the start of the console, in the order rows, columns, x, y,
    // cell size, before the closing summary line.
    for (const std::string& m : c.messages) want += m;
    EXPECT_EQ(console().find(want), 0u) << c.what << "\n" << console();
    EXPECT_NE(console().find("\n\nERROR - dimensions of grids do not match (see above for details).\n"),
              std::string::npos)
        << c.what;
  }
}
