// Vector quantities, the arrow figure (scale, head, slant, tail) and the point symbol and records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "driver/options.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"

namespace {

// The baseline options are scale factor 1 and a negative vmax, which gives the fixed symbol size
// 10 in the point test. The precision width and decimals apply only once prec is set.
Options arrowOptions() {
  Options o;
  o.scaleFactor = 1.0f;
  o.vmax = -1.0f;
  o.precWidth = 10;
  o.precDecimals = 4;
  return o;
}

// Routes the console to string streams so printed messages can be compared exactly; consoleReset
// restores it after each test.
class ArrowTest : public ::testing::Test {
 protected:
  void SetUp() override { consoleSetStreams(&in_, &out_); }
  void TearDown() override { consoleReset(); }
  std::istringstream in_;
  std::ostringstream out_;
};

// Degree-based helpers used to compute the expected barb coordinates.
double sind(double deg) { return std::sin(deg * 3.14159265358979323846 / 180.0); }
double cosd(double deg) { return std::cos(deg * 3.14159265358979323846 / 180.0); }

// The angle a runs counter-clockwise from east, and the bearing b equals 90 - a wrapped into 0 to
// 360. For example, (3, 4) gives a = 53.13 and b = 36.87, and (0, -1) gives a = -90 and b = 180. A
// zero vector gives angle 0 and bearing 90.
TEST(VectorQuantities, AngleAndBearingFollowTheCompass) {
  struct Case {
    float vx, vy, m, a, b;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 1.0f, 0.0f, 90.0f},    {0.0f, 2.0f, 2.0f, 90.0f, 0.0f},
      {-1.0f, 0.0f, 1.0f, 180.0f, 270.0f}, {0.0f, -1.0f, 1.0f, -90.0f, 180.0f},
      {3.0f, 4.0f, 5.0f, 53.130102f, 36.869898f}, {0.0f, 0.0f, 0.0f, 0.0f, 90.0f},
      // Squares past the largest real: the magnitude all the same, never infinite.
      {3.0e20f, -4.0e20f, 5.0e20f, -53.130102f, 143.130102f}, {3.0e38f, 0.0f, 3.0e38f, 0.0f, 90.0f},
  };
  for (const Case& c : cases) {
    const VectorQuantities q = vectorQuantities(c.vx, c.vy);
    EXPECT_FLOAT_EQ(q.m, c.m) << c.vx << "," << c.vy;
    EXPECT_NEAR(q.a, c.a, 1e-4) << c.vx << "," << c.vy;
    EXPECT_NEAR(q.b, c.b, 1e-4) << c.vx << "," << c.vy;
  }
}

// An arrow is drawn only when a component exceeds 0.001 in size: exactly 0.001 is not drawn and
// 0.0011 is.
TEST(VectorQuantities, OnlyComponentsAboveOneMillimetreAreDrawn) {
  EXPECT_FALSE(arrowDrawn(0.001f, 0.0f));
  EXPECT_FALSE(arrowDrawn(0.0f, -0.001f));
  EXPECT_TRUE(arrowDrawn(0.0011f, 0.0f));
  EXPECT_TRUE(arrowDrawn(0.0f, -0.0011f));
}

// s is the scale factor times the cell size (0.5 × 4 = 2, 1 × 5 = 5). In these cases a cell size
// of 0 or 0.0005 gives s = 1, whatever the scale factor.
TEST_F(ArrowTest, ScaleFollowsTheMeshCellSize) {
  struct Case {
    float sf;
    double cell;
    float s;
  };
  const Case cases[] = {{1.0f, 5.0, 5.0f}, {1.0f, 0.0, 1.0f}, {1.0f, 0.0005, 1.0f},
                        {0.00005f, 0.0, 1.0f}, {0.5f, 4.0, 2.0f}};
  for (const Case& c : cases) {
    Options o = arrowOptions();
    o.scaleFactor = c.sf;
    const ArrowSettings st = arrowSettings(o, c.cell);
    EXPECT_FLOAT_EQ(st.s, c.s) << c.sf << " " << c.cell;
    EXPECT_FLOAT_EQ(st.sAbs, c.s);
  }
}

// Both cases fit d = 180 / slant: the default slant 12 gives 15 and slant 6 gives 30. Each call
// prints which slant it used.
TEST_F(ArrowTest, SlantLineAndBarbAngle) {
  Options o = arrowOptions();
  ArrowSettings st = arrowSettings(o, 0.0);
  EXPECT_FLOAT_EQ(st.d, 15.0f);
  EXPECT_EQ(out_.str(), "\n\nUsing default arrow head slant of 12.\n");
  out_.str("");
  o.slant = 6.0f;
  st = arrowSettings(o, 0.0);
  EXPECT_FLOAT_EQ(st.d, 30.0f);
  EXPECT_EQ(out_.str(), "\n\nUsing user defined arrow head slant of 6.\n");
}

// Points run tail, tip, upper barb, lower barb, tip, tail. The arrow spans -1.5 to 1.5 about the
// node, and each barb reaches back 1, a third of the length, at 15 degrees.
TEST_F(ArrowTest, EastArrowWithoutTail) {
  Options o = arrowOptions();
  o.scaleFactor = 3.0f;  // magnitude 1 drawn 3 units long
  const ArrowSettings st = arrowSettings(o, 0.0);
  const ArrowFigure f = arrowFigure(st, o, vectorQuantities(1.0f, 0.0f), 0.0, 0.0);
  ASSERT_EQ(f.n, 6);
  const double ex[] = {-1.5, 1.5, 1.5 - cosd(15), 1.5 - cosd(15), 1.5, -1.5};
  const double ey[] = {0.0, 0.0, sind(15), -sind(15), 0.0, 0.0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(f.x[i], ex[i], 1e-6) << i;
    EXPECT_NEAR(f.y[i], ey[i], 1e-6) << i;
  }
}

// Magnitude 2 at scale 1 gives a length of 2 with its middle on the node, so the arrow runs from y
// 199 to y 201.
TEST_F(ArrowTest, NorthArrowIsCentredOnItsNode) {
  Options o = arrowOptions();
  const ArrowSettings st = arrowSettings(o, 0.0);
  const ArrowFigure f = arrowFigure(st, o, vectorQuantities(0.0f, 2.0f), 100.0, 200.0);
  ASSERT_EQ(f.n, 6);
  EXPECT_NEAR(f.x[0], 100.0, 1e-6);  // tail end
  EXPECT_NEAR(f.y[0], 199.0, 1e-6);
  EXPECT_NEAR(f.x[1], 100.0, 1e-6);  // tip
  EXPECT_NEAR(f.y[1], 201.0, 1e-6);
}

// With a fixed length, magnitude 7 is still drawn 2 long. The tail makes the figure an 8-point
// closed outline whose last point repeats the first.
TEST_F(ArrowTest, FixedLengthWithTail) {
  Options o = arrowOptions();
  o.fixedLength = true;
  o.fixedLengthValue = 2.0f;
  o.ttf = 0.01f;
  const ArrowSettings st = arrowSettings(o, 5.0);  // s = 5
  const ArrowFigure f = arrowFigure(st, o, vectorQuantities(7.0f, 0.0f), 0.0, 0.0);
  ASSERT_EQ(f.n, 8);
  // Tail corners at x = -1 (arrow 2 long), 0.1 wide (s x fixed length x ttf = 5 x 2 x 0.01).
  EXPECT_NEAR(f.x[0], -1.0, 1e-6);
  EXPECT_NEAR(f.y[0], 0.05, 1e-6);
  EXPECT_NEAR(f.x[6], -1.0, 1e-6);
  EXPECT_NEAR(f.y[6], -0.05, 1e-6);
  EXPECT_EQ(f.x[7], f.x[0]);
  EXPECT_EQ(f.y[7], f.y[0]);
  // Tip, and the barbs one head length (2/3) back.
  EXPECT_NEAR(f.x[3], 1.0, 1e-6);
  EXPECT_NEAR(f.x[2], 1.0 - 2.0 / 3.0 * cosd(15), 1e-6);
  EXPECT_NEAR(f.y[2], 2.0 / 3.0 * sind(15), 1e-6);
  // Neck where the tail meets the head.
  EXPECT_NEAR(f.x[1], 1.0 / 2.7, 1e-6);
}

// With an absolute tail factor, the tail width equals ttf for both a short and a long arrow.
TEST_F(ArrowTest, AbsoluteTailWidthIgnoresLength) {
  Options o = arrowOptions();
  o.ttf = 0.5f;
  o.ttfAbsolute = true;
  const ArrowSettings st = arrowSettings(o, 0.0);
  for (float m : {0.1f, 3.0f}) {
    const ArrowFigure f = arrowFigure(st, o, vectorQuantities(m, 0.0f), 0.0, 0.0);
    ASSERT_EQ(f.n, 8);
    EXPECT_NEAR(f.y[0] - f.y[6], 0.5, 1e-6) << m;
  }
}

// With vmax 2, magnitude 1 gives size 25, and magnitude 5, past vmax, gives 48. Rotation is the
// angle less 90, rounded: -179.6 gives -269.6, written -270. The field is four characters wide,
// hence the space before -90.
TEST(VectorPoints, SymbolSizeAndRotation) {
  Options o = arrowOptions();
  o.vmax = 2.0f;
  EXPECT_EQ(vectorPointStyle(o, vectorQuantities(1.0f, 0.0f)),
            "    Symbol (100,16711680, 25,\"MapInfo Cartographic\",0, -90)");
  EXPECT_EQ(vectorPointStyle(o, vectorQuantities(5.0f, 0.0f)),
            "    Symbol (100,16711680, 48,\"MapInfo Cartographic\",0, -90)");
  o.vmax = -1.0f;
  VectorQuantities q = vectorQuantities(1.0f, 0.0f);
  q.a = -179.6f;
  EXPECT_EQ(vectorPointStyle(o, q), "    Symbol (100,16711680, 10,\"MapInfo Cartographic\",0,-270)");
}

// The plain record is the magnitude in 12 characters with 3 decimals, then the angle in 6 with 1,
// while arrowRecord gives only the magnitude, in 8. Verbose adds three 12-character fields, here
// vx, vy and 0.000, and both functions then return the same record; prec switches the magnitude to
// 7 wide with 2 decimals.
TEST(VectorPoints, RecordsByOption) {
  Options o = arrowOptions();
  const VectorQuantities q = vectorQuantities(0.0f, 1.5f);
  EXPECT_EQ(vectorPointRecord(o, q, 0.0f, 1.5f), "       1.500,  90.0");
  EXPECT_EQ(arrowRecord(o, q, 0.0f, 1.5f), "   1.500");
  o.verbose = true;
  const std::string verbose = "       1.500,  90.0,       0.000,       1.500,       0.000";
  EXPECT_EQ(vectorPointRecord(o, q, 0.0f, 1.5f), verbose);
  EXPECT_EQ(arrowRecord(o, q, 0.0f, 1.5f), verbose);
  o.prec = true;
  o.precWidth = 7;
  o.precDecimals = 2;
  // -prec with -verbose: the magnitude in the -prec form, and still every value of the verbose record.
  const std::string precVerbose = "   1.50,  90.0,       0.000,       1.500,       0.000";
  EXPECT_EQ(vectorPointRecord(o, q, 0.0f, 1.5f), precVerbose);
  EXPECT_EQ(arrowRecord(o, q, 0.0f, 1.5f), precVerbose);
  o.verbose = false;
  EXPECT_EQ(vectorPointRecord(o, q, 0.0f, 1.5f), "   1.50,  90.0");
  EXPECT_EQ(arrowRecord(o, q, 0.0f, 1.5f), "   1.50");
}

}  // namespace

// The part -vx, -vy or -vdir asks of a vector: the direction counter-clockwise from east, or with
// -compass the bearing from north, and 0 for a vector too small to have one (as an ASCII grid gives).
TEST(VectorParts, ValueOfEachPart) {
  struct Case {
    VectorPart part;
    bool compass;
    float vx, vy, value;
  };
  // A zero vector's direction is 0 here, even with compass, although vectorQuantities gives it
  // bearing 90. Components of 0.00009 are also too small and give 0, while (0, -0.0002) still gets
  // bearing 180.
  const Case cases[] = {
      {VectorPart::X, false, -0.75f, 0.5f, -0.75f},        {VectorPart::Y, false, -0.75f, 0.5f, 0.5f},
      {VectorPart::Direction, false, -1.0f, 0.0f, 180.0f}, {VectorPart::Direction, false, 0.0f, -1.0f, -90.0f},
      {VectorPart::Direction, true, 0.0f, 1.0f, 0.0f},     {VectorPart::Direction, true, -1.0f, 0.0f, 270.0f},
      {VectorPart::Direction, true, 0.0f, -1.0f, 180.0f},  {VectorPart::Direction, true, 1.0f, 0.0f, 90.0f},
      {VectorPart::Direction, false, 0.0f, 0.0f, 0.0f},    {VectorPart::Direction, true, 0.00009f, -0.00009f, 0.0f},
      {VectorPart::Direction, true, 0.0f, -0.0002f, 180.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(vectorPartValue(c.part, c.compass, c.vx, c.vy), c.value, 1e-4)
        << static_cast<int>(c.part) << " compass " << c.compass << " (" << c.vx << ", " << c.vy << ")";
  EXPECT_STREQ(vectorPartColumn(VectorPart::X, false), "X_component");
  EXPECT_STREQ(vectorPartColumn(VectorPart::Y, true), "Y_component");
  EXPECT_STREQ(vectorPartColumn(VectorPart::Direction, false), "Angle");
  EXPECT_STREQ(vectorPartColumn(VectorPart::Direction, true), "Bearing");
}

// Which products write the part asked (and so name it), and which keep the whole vector and say so.
TEST_F(ArrowTest, PartWrittenByEachProduct) {
  // With -vy and -vdir both set, every product that honours a part writes Y, so -vy takes
  // precedence over -vdir.
  struct Case {
    const char* product;
    bool isVector;
    const char* note;  // the console's warning, "" for none
    VectorPart written;
  };
  const Case cases[] = {
      {"mif", true, "", VectorPart::Y},
      {"region", true, "", VectorPart::Y},
      {"grid", true, "", VectorPart::Y},
      {"asc", true, "", VectorPart::Y},
      {"asc vector", true, "", VectorPart::Y},  // a raster has no arrows: -vector leaves it as it is
      {"mif", false, "WARNING - -vy is not used for scalar datasets: they have no components.", VectorPart::Whole},
      {"mif vector", true, "WARNING - -vy is not used with -vector: arrows need both components.", VectorPart::Whole},
      {"grid vector", true, "WARNING - -vy is not used with -vector: arrows need both components.", VectorPart::Whole},
      {"txt", true, "WARNING - -vy is not used with -txt: the table holds both components.", VectorPart::Whole},
      {"lp", true, "WARNING - -vy is not used with -cp or -lp: they take the magnitude of vector results.",
       VectorPart::Whole},
  };
  for (const Case& c : cases) {
    const std::string p = c.product;
    Options o = arrowOptions();
    o.vy = true;
    o.vdir = true;  // -vy comes first, as in a raster
    // The region and grid cases also turn on mif, so those products are tested together with the
    // mif switch.
    o.mif = p.rfind("mif", 0) == 0 || p == "region" || p.rfind("grid", 0) == 0;
    o.region = p == "region";
    o.grid = p.rfind("grid", 0) == 0;
    o.asc = p.rfind("asc", 0) == 0;
    o.txt = p == "txt";
    o.lp = p == "lp";
    o.vector = p.find("vector") != std::string::npos;
    out_.str("");
    EXPECT_EQ(vectorPartWritten(o, c.isVector), c.written) << p;
    noteVectorPartUnused(o, c.isVector);
    // A warning is printed on its own line, with a newline before and after it.
    EXPECT_EQ(out_.str(), *c.note ? "\n" + std::string(c.note) + "\n" : "") << p;
  }
  // No option, no part and no word about it.
  Options o = arrowOptions();
  o.mif = true;
  out_.str("");
  EXPECT_EQ(vectorPartWritten(o, true), VectorPart::Whole);
  noteVectorPartUnused(o, false);
  EXPECT_EQ(out_.str(), "");
}
