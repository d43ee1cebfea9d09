// The .asc writer alone: header layout, value formats (default, -prec, the precision rule and the
// per-grid widening that keeps every value whole and separated), directions and the -va filter.
#include <gtest/gtest.h>

#include <charconv>
#include <string_view>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"
#include "foundation/units.h"
#include "foundation/format.h"
#include "foundation/thread_pool.h"
#include "foundation/unit_file.h"
#include "outputs/ascii_grid.h"
#include "outputs/grid_work.h"
#include "platform/console.h"
#include "support/test_platform.h"

namespace {

class AsciiGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    consoleSetStreams(&in_, &out_);
    path_ = (std::filesystem::temp_directory_path() /
             ("kestrum_grid_ascii_" + std::to_string(::getpid()) + ".asc")).string();
    options_.precWidth = 10;
    options_.precDecimals = 4;
  }
  void TearDown() override {
    consoleReset();
    std::filesystem::remove(path_);
  }

  // Rows given north first, as they appear in the file.
  GridWork grid(const std::vector<std::vector<float>>& rowsNorthFirst) {
    GridWork g;
    int nRows = static_cast<int>(rowsNorthFirst.size());
    int nCols = nRows ? static_cast<int>(rowsNorthFirst[0].size()) : 0;
    g.allocate(nRows, nCols, false);
    for (int r = 0; r < nRows; ++r)
      for (int j = 1; j <= nCols; ++j) g.at(nRows - r, j) = rowsNorthFirst[r][j - 1];
    return g;
  }

  std::string writeRows(GridWork& g, bool asVector = false) {
    UnitFile f;
    EXPECT_TRUE(f.open(path_, OpenHow::Replace));
    gridWriteAscii(f, g, options_, -999.0f, asVector);
    f.close();
    return slurp();
  }

  std::string slurp() {
    std::ifstream s(path_, std::ios::binary);
    std::stringstream b;
    b << s.rdbuf();
    return testLinuxText(b.str());
  }

  std::istringstream in_;
  std::ostringstream out_;
  std::string path_;
  Options options_;
};

TEST_F(AsciiGridTest, HeaderLinesHaveTheirFixedLayout) {
  UnitFile f;
  ASSERT_TRUE(f.open(path_, OpenHow::Replace));
  ascWriteHeader(f, 3, 2, 500.25, 10.0, 2.5, -999.0f);
  f.close();
  EXPECT_EQ(slurp(),
            "ncols        3\n"
            "nrows        2\n"
            "xllcorner          500.250\n"
            "yllcorner           10.000\n"
            "cellsize        2.500\n"
            "NODATA_value      -999.\n");
}

// Counts and corners too wide for their fields are written whole after the keyword, never as asterisks:
// a single row of 123,456,789 columns is a grid the machine may hold.
TEST_F(AsciiGridTest, HeaderNumbersTooWideForTheirFieldsAreWrittenWhole) {
  UnitFile f;
  ASSERT_TRUE(f.open(path_, OpenHow::Replace));
  ascWriteHeader(f, 123456789, 1, -1.0e20, 5.0e15, 0.001, -999.0f);
  f.close();
  EXPECT_EQ(slurp(),
            "ncols 123456789\n"
            "nrows        1\n"
            "xllcorner -1e+20\n"
            "yllcorner 5e+15\n"
            "cellsize        0.001\n"
            "NODATA_value      -999.\n");
}

// The cell size reads back as the spacing the grid was computed with: a rounded one stretches the grid,
// and asterisks make the header unreadable.
TEST_F(AsciiGridTest, CellSizeReadsBackAsTheSpacing) {
  struct Case {
    double spacing;
    const char* line;
  } cases[] = {
      {2.5, "cellsize        2.500"},
      {0.0625, "cellsize       0.0625"},
      {0.001, "cellsize        0.001"},
      {1.0 / 3.0, "cellsize 0.3333333333333333"},
      {1.0e8, "cellsize 1e+08"},
      {123456789.5, "cellsize 123456789.5"},
  };
  for (const Case& c : cases) {
    UnitFile f;
    ASSERT_TRUE(f.open(path_, OpenHow::Replace));
    ascWriteHeader(f, 3, 2, 0.0, 0.0, c.spacing, -999.0f);
    f.close();
    std::string text = slurp();
    std::size_t at = text.find("cellsize");
    ASSERT_NE(at, std::string::npos);
    std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line, c.line) << c.spacing;
    double back = 0.0;
    std::string_view number = std::string_view(line).substr(line.find_first_not_of(' ', 8));
    std::from_chars(number.data(), number.data() + number.size(), back);
    EXPECT_EQ(back, c.spacing) << line;
  }
}

TEST_F(AsciiGridTest, DefaultFormatIsF10_4NorthRowFirst) {
  GridWork g = grid({{-5.0f, 12.5f, -999.0f}, {0.25f, 3.0f, 7.125f}});
  EXPECT_EQ(writeRows(g),
            "   -5.0000   12.5000 -999.0000\n"
            "    0.2500    3.0000    7.1250\n");
  EXPECT_FALSE(options_.prec);
  EXPECT_NE(out_.str().find("Setting output precision based on maximum value of 12.5"), std::string::npos);
}

// Values outside what F10.4 holds with a blank before it are neither clamped nor glued to their
// neighbour: the field widens for this grid alone.
TEST_F(AsciiGridTest, DefaultFormatWidensInsteadOfClampingOrGluing) {
  struct Case {
    std::vector<float> row;
    std::string expected;
  } cases[] = {
      {{-2000.0f, 50.0f}, " -2000.0000    50.0000\n"},
      {{-1000.0f, 1.0f}, " -1000.0000     1.0000\n"},
      {{-999.0f, 9999.0f}, " -999.0000 9999.0000\n"},
  };
  for (const Case& c : cases) {
    GridWork g = grid({c.row});
    Options fresh = options_;
    std::swap(fresh, options_);
    EXPECT_EQ(writeRows(g), c.expected);
    std::swap(fresh, options_);
  }
}

TEST_F(AsciiGridTest, PrecisionRuleFollowsTheLargestValueAndIsKeptForLaterGrids) {
  // |largest| above 9999: 10.3, written as F11.3.
  GridWork a = grid({{-20000.0f, -25000.0f}});
  EXPECT_EQ(writeRows(a), " -20000.000 -25000.000\n");
  EXPECT_TRUE(options_.prec);
  EXPECT_EQ(options_.precWidth, 10);
  EXPECT_EQ(options_.precDecimals, 3);

  // A later grid with small values keeps the settled format.
  GridWork b = grid({{1.5f, 2.0f}});
  EXPECT_EQ(writeRows(b), "      1.500      2.000\n");

  // A later grid that the settled format cannot hold is widened for itself only.
  GridWork c = grid({{123456789.0f, 1.0f}});
  EXPECT_EQ(writeRows(c), " 123456792.000         1.000\n");
  EXPECT_EQ(options_.precWidth, 10);
  GridWork d = grid({{4.0f}});
  EXPECT_EQ(writeRows(d), "      4.000\n");
}

TEST_F(AsciiGridTest, LargestAbove99999Gives11_3) {
  GridWork g = grid({{100000.0f, 0.0f}});
  EXPECT_EQ(writeRows(g), "  100000.000       0.000\n");
  EXPECT_EQ(options_.precWidth, 11);
  EXPECT_EQ(options_.precDecimals, 3);
}

TEST_F(AsciiGridTest, UserPrecisionIsWidenedToFourPlacesBeforeThePoint) {
  struct Case {
    int width, decimals, widened;
    std::string expected;
  } cases[] = {
      {6, 3, 8, "    1.250 -999.000\n"},
      {9, 2, 9, "      1.25   -999.00\n"},
  };
  for (const Case& c : cases) {
    options_.prec = true;
    options_.precWidth = c.width;
    options_.precDecimals = c.decimals;
    GridWork g = grid({{1.25f, -999.0f}});
    EXPECT_EQ(writeRows(g), c.expected) << c.width << "." << c.decimals;
    EXPECT_EQ(options_.precWidth, c.widened);
  }
}

TEST_F(AsciiGridTest, DirectionsOfAVectorGrid) {
  // North, east, south, west, and a vector within 1e-4 of zero; one no-data cell.
  auto vectorGrid = [] {
    GridWork g;
    g.allocate(1, 6, true);
    const float vx[6] = {0.0f, 1.0f, 0.0f, -1.0f, 0.00005f, -999.0f};
    const float vy[6] = {2.0f, 0.0f, -3.0f, 0.0f, -0.00005f, 0.0f};
    for (int j = 1; j <= 6; ++j) {
      g.at(1, j) = vx[j - 1];
      g.atY(1, j) = vy[j - 1];
    }
    return g;
  };
  options_.vdir = true;
  options_.compass = true;
  GridWork a = vectorGrid();
  EXPECT_EQ(writeRows(a, true), "    0.00   90.00  180.00  270.00    0.00 -999.00\n");
  EXPECT_EQ(options_.precWidth, 7);
  EXPECT_EQ(options_.precDecimals, 2);

  options_ = Options{};
  options_.vdir = true;
  GridWork b = vectorGrid();
  EXPECT_EQ(writeRows(b, true), "   90.00    0.00  -90.00  180.00    0.00 -999.00\n");
  EXPECT_NE(out_.str().find("Setting output precision."), std::string::npos);
}

TEST_F(AsciiGridTest, VaFoldsAnglesAbove180) {
  options_.va = true;
  GridWork g = grid({{190.0f, 180.0f, -999.0f}});
  EXPECT_EQ(writeRows(g), " -170.0000  180.0000 -999.0000\n");
}

TEST_F(AsciiGridTest, NotANumberIsWrittenAsNoData) {
  GridWork g = grid({{std::numeric_limits<float>::quiet_NaN(), 1.0f}});
  EXPECT_EQ(writeRows(g), " -999.0000    1.0000\n");
}

TEST_F(AsciiGridTest, ZeroColumnsGiveEmptyRows) {
  GridWork g;
  g.allocate(2, 0, false);
  EXPECT_EQ(writeRows(g), "\n\n");
}

}  // namespace

namespace {

// The rows the writer must give, made value by value with the shared formatter.
std::string referenceRows(const GridWork& g, const AscValueFormat& f, float noData) {
  std::string text;
  for (int i = g.nRows; i >= 1; --i) {
    for (int j = 1; j <= g.nCols; ++j) {
      const float v = g.at(i, j);
      const std::string digits = fixedText(v == noData || !std::isfinite(v) ? noData : v, f.decimals);
      text += std::string(static_cast<std::size_t>(f.width) - digits.size(), ' ') + digits;
    }
    text += '\n';
  }
  return text;
}

// A grid of rows enough for several batches of row blocks and a last block cut short, with values of
// every kind: signs, values that round to zero, halves, no-data, not-a-number, large and tiny ones.
GridWork mixedGrid(int nRows, int nCols) {
  const float kinds[] = {0.0f, -0.0f, -0.00004f, 0.00005f, 2.5f, -1.25f, 3.14159f, -999.0f,
                         std::numeric_limits<float>::quiet_NaN(), 1234.567f, -8765.43f, 1e-7f, 7.0f};
  GridWork g;
  g.allocate(nRows, nCols, false);
  std::size_t k = 0;
  for (int i = 1; i <= nRows; ++i)
    for (int j = 1; j <= nCols; ++j) g.at(i, j) = kinds[(k++ * 7 + static_cast<std::size_t>(i)) % std::size(kinds)];
  return g;
}

}  // namespace

// Row blocks are formatted at once and written in file order by one piece of the same work: the file
// is the one of the plain value-by-value rows on any thread count, whatever the block edges.
TEST_F(AsciiGridTest, RowsAreTheSameOnAnyThreadCountAcrossBlockEdges) {
  for (int rows : {1, 15, 16, 17, 161, 333}) {
    const GridWork reference = mixedGrid(rows, 5);
    Options o = options_;
    const std::string expected = referenceRows(reference, ascChooseFormat(reference, o, -999.0f), -999.0f);
    for (int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(threads) + " threads");
      poolForceThreads(threads);
      GridWork g = mixedGrid(rows, 5);
      Options fresh = options_;
      std::swap(fresh, options_);
      EXPECT_EQ(writeRows(g), expected);
      std::swap(fresh, options_);
      poolForceThreads(0);
    }
  }
}

// Many decimals and values up to 1e9 keep their exact digits in place, as the shared formatter has them.
TEST_F(AsciiGridTest, ManyDecimalsKeepTheirExactDigits) {
  GridWork g = grid({{1.0e8f, -5.0e8f, 0.1f}, {3.0e-5f, 2.5f, -999.0f}});
  options_.prec = true;
  options_.precWidth = 24;
  options_.precDecimals = 12;
  Options o = options_;
  const std::string expected = referenceRows(g, ascChooseFormat(g, o, -999.0f), -999.0f);
  EXPECT_NE(expected.find(" 100000000.000000000000 "), std::string::npos);
  EXPECT_EQ(writeRows(g), expected);
}

// A file that takes no more bytes ends the run with the error naming it, on one thread or many.
TEST_F(AsciiGridTest, AWriteFailureEndsTheRunNamingTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (int threads : {1, 8}) {
    poolForceThreads(threads);
    GridWork g = mixedGrid(400, 30);
    UnitFile f;
    ASSERT_TRUE(f.open("/dev/full", OpenHow::Append));
    out_.str("");
    EXPECT_THROW(gridWriteAscii(f, g, options_, -999.0f, false), RunEnd);
    EXPECT_NE(out_.str().find("ERROR - Could not write file: /dev/full"), std::string::npos) << threads;
    poolForceThreads(0);
  }
}
