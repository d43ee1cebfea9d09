// The older stand-alone MapInfo routines: object lines, coordinate reading, header routines, object
// writing, the layer open with its projection, workspace and save-date checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gis/mapinfo_older.h"
#include "gis_fixture.h"
#include "support/test_platform.h"

namespace {

// Fixture for the MapInfo routines. Its helpers write files under path(), open them on units that
// the tests pass to the routines, and walk a file object by object. The x and y vectors are reused
// by every read in a test, so a later read can leave older values in positions it does not reach.
class MapinfoOlderTest : public GisTest {
 protected:
  // Binary mode keeps each "\n" as written, so the routines see exactly the line endings given in
  // a test.
  void writeText(const std::string& name, const std::string& text) {
    std::ofstream f(path(name), std::ios::binary);
    f << text;
  }
  // u starts at 0 and OPENFREE fills it with the unit it opened for input; that unit is what every
  // routine here takes.
  int openIn(const std::string& name) {
    int u = 0;
    OPENFREE(u, "I ", path(name));
    return u;
  }
  int openOut(const std::string& name) {
    int u = 0;
    OPENFREE(u, "O ", path(name));
    return u;
  }
  // Reads lines until miObjectType finds an object; false at the end of the file.
  bool nextObject(int unit, std::string& rest, miObject& obj) {
    std::string line;
    while (unitFile(unit).readLine(line)) {
      // Lines miObjectType rejects, such as Pen, Brush or Center lines, are skipped here, so the
      // search resumes wherever miReadObject left the unit.
      if (miObjectType(line, rest, obj)) return true;
    }
    return false;
  }
  // 101 slots because the readers store points from index 1. The tests read x[1] to x[12], and a
  // limit of 100 nodes fits behind the unused slot 0.
  std::vector<double> x = std::vector<double>(101, 0.0);
  std::vector<double> y = std::vector<double>(101, 0.0);
};

// Builds a space-terminated list of the set kind flags in a fixed order, so one string comparison
// checks every flag at once. It is empty when no flag is set.
std::string flagsOf(const miObject& o) {
  std::string s;
  if (o.none) s += "none ";
  if (o.point) s += "point ";
  if (o.line) s += "line ";
  if (o.pline) s += "pline ";
  if (o.plineMultiple) s += "plineMultiple ";
  if (o.region) s += "region ";
  if (o.ellipse) s += "ellipse ";
  if (o.rect) s += "rect ";
  if (o.roundRect) s += "roundRect ";
  if (o.arc) s += "arc ";
  if (o.center) s += "center ";
  if (o.text) s += "text ";
  if (o.multiPoint) s += "multiPoint ";
  return s;
}

// Keywords match in any case after leading spaces or tabs, and typeName is the upper-case keyword.
// rest is the text after the keyword with its leading blank. "PLINE  MULTIPLE" with two spaces
// stays a plain PLINE. Center sets its flag and name, yet the call returns false. A rejected line
// still clears the flags and resets nparts to 1 and nr to 0, and rest is the line without its
// indent.
TEST_F(MapinfoOlderTest, ObjectLinesAreRecognisedByTheirKeyword) {
  struct Case {
    std::string line;
    bool isObject;
    std::string flags;
    std::string typeName;
    int nparts;
    int nr;
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"Point 1 2", true, "point ", "POINT", 1, 0, " 1 2"},
      {"  pline multiple 2", true, "plineMultiple ", "PLINE MULTIPLE", 2, 0, " 2"},
      {"\tPLINE 3", true, "pline ", "PLINE", 1, 0, " 3"},
      {"PLINE  MULTIPLE", true, "pline ", "PLINE", 1, 0, "  MULTIPLE"},
      {"Region 10000", true, "region ", "REGION", 1, 10000, " 10000"},
      {"MultiPoint 4", true, "multiPoint ", "MULTIPOINT", 4, 0, " 4"},
      {"Line 0 0 1 1", true, "line ", "LINE", 1, 0, " 0 0 1 1"},
      {"RoundRect 0 0 1 1 0.5", true, "roundRect ", "ROUNDRECT", 1, 0, " 0 0 1 1 0.5"},
      {"Ellipse 0 0 1 1", true, "ellipse ", "ELLIPSE", 1, 0, " 0 0 1 1"},
      {"none", true, "none ", "NONE", 1, 0, ""},
      {"    Center 5 5", false, "center ", "CENTER", 1, 0, " 5 5"},
      {"    Pen (1,2,0)", false, "", "before", 1, 0, "Pen (1,2,0)"},
      {"", false, "", "before", 1, 0, ""},
  };
  for (const Case& c : cases) {
    miObject obj;
    // These preset values must be overwritten or reset by the call, so each row shows which fields
    // the call assigns even when it rejects the line.
    obj.typeName = "before";
    obj.point = true;  // every kind flag is assigned by its own test
    obj.nparts = 9;
    obj.nr = 9;
    std::string rest;
    EXPECT_EQ(miObjectType(c.line, rest, obj), c.isObject) << c.line;
    EXPECT_EQ(flagsOf(obj), c.flags) << c.line;
    EXPECT_EQ(obj.typeName, c.typeName) << c.line;
    EXPECT_EQ(obj.nparts, c.nparts) << c.line;
    EXPECT_EQ(obj.nr, c.nr) << c.line;
    EXPECT_EQ(rest, c.rest) << c.line;
  }
}

// expectRunEnd returns the output of a call that ends the run. Region 10000 is accepted above, so
// 10001 is the first count over the limit.
TEST_F(MapinfoOlderTest, ObjectLinesThatEndTheRun) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Collection 2", "ERROR 0303 - MIF \"Collection\" objects not supported."},
      {"Region 10001", "ERROR 0304 - Exceeded maximum number of polygons in region below of 10000\nRegion 10001\n"},
      {"Region x", "ERROR 0308 - Reading .mif file.  Erroneous line is:\n x\n"},
  };
  for (const Case& c : cases) {
    miObject obj;
    std::string rest;
    std::string out = expectRunEnd([&] { miObjectType(c.line, rest, obj); });
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

// One file holds every kind in turn. Each nextObject call finds the next keyword, and each
// miReadObject call reads that object's coordinates from the same unit.
TEST_F(MapinfoOlderTest, ReadsEveryKindOfObjectOnePairPerLine) {
  writeText("objects.mif",
            "Point 1 2\n"
            "Point\n"
            "3 4\n"
            "Line 0 0 3 4\n"
            "Pline 3\n0 0\n10 0\n10 10\n"
            "Region 2\n 5\n0 0\n4 0\n4 4\n0 4\n0 0\n 5\n1 1\n2 1\n2 2\n1 2\n1 1\n"
            "    Pen (1,2,0)\n    Center 5 5\n"
            "Pline Multiple 2\n 2\n0 0\n1 1\n 3\n5 5\n6 6\n7 5\n"
            "Ellipse 0 0 1 1\n"
            "Region 1\n 3\n0 0\n1 0\n1 1\n    Brush (2,1,0)\n"
            "Point 9 9\n");
  int u = openIn("objects.mif");
  miObject obj;
  std::string rest;
  int n = 0;
  double xr = 0, yr = 0;
  float angle = 1, length = 1;

  ASSERT_TRUE(nextObject(u, rest, obj));
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 2, n, xr, yr, angle, length));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x[2], 1.0);  // copied into position 2
  EXPECT_EQ(yr, 2.0);

  ASSERT_TRUE(nextObject(u, rest, obj));
  // With the pair on the line after the keyword, the point lands in x[1] and y[1].
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 2, n, xr, yr, angle, length));
  EXPECT_EQ(x[1], 3.0);
  EXPECT_EQ(y[1], 4.0);

  ASSERT_TRUE(nextObject(u, rest, obj));
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 2, n, xr, yr, angle, length));
  EXPECT_EQ(n, 2);
  EXPECT_DOUBLE_EQ(xr, 1.5);
  EXPECT_DOUBLE_EQ(yr, 2.0);
  EXPECT_NEAR(angle, 53.13f, 0.01f);
  EXPECT_FLOAT_EQ(length, 5.0f);

  // Pline through (0,0), (10,0) and (10,10) is 20 long. Half of that, 10, is reached at (10,0) on
  // the first segment, whose angle is 0.
  ASSERT_TRUE(nextObject(u, rest, obj));
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_EQ(n, 3);
  EXPECT_FLOAT_EQ(length, 20.0f);
  EXPECT_EQ(xr, 10.0);
  EXPECT_EQ(yr, 0.0);
  EXPECT_EQ(angle, 0.0f);

  // Two rings of 5 give n = 12, because each ring is followed by a copy of its second point. ir
  // holds each ring's last listed point: 5, then 11. The Pen line is skipped on the way to Center.
  ASSERT_TRUE(nextObject(u, rest, obj));
  ASSERT_TRUE(obj.region);
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_EQ(n, 12);
  EXPECT_EQ(obj.ir[1], 5);
  EXPECT_EQ(obj.ir[2], 11);
  EXPECT_EQ(x[6], 4.0);   // extra point: the ring's second point
  EXPECT_EQ(x[12], 2.0);
  EXPECT_EQ(xr, 5.0);     // from the CENTER line
  EXPECT_EQ(yr, 5.0);

  // Pline Multiple: each call reads the next section.
  ASSERT_TRUE(nextObject(u, rest, obj));
  ASSERT_TRUE(obj.plineMultiple);
  EXPECT_EQ(obj.nparts, 2);
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(x[3], 7.0);

  // An ellipse carries no coordinates to read: the call returns false and resets n from 7 to 0.
  ASSERT_TRUE(nextObject(u, rest, obj));
  ASSERT_TRUE(obj.ellipse);
  n = 7;
  EXPECT_FALSE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_EQ(n, 0);

  // A one-ring region of three points: a warning, false, and the next search starts at its last point.
  ASSERT_TRUE(nextObject(u, rest, obj));
  clearConsole();
  EXPECT_FALSE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_NE(console().find("WARNING 0318 - Insufficient points for Region object in mif file.  Region ignored."),
            std::string::npos);
  std::string line;
  ASSERT_TRUE(unitFile(u).readLine(line));
  EXPECT_EQ(line, "1 1");

  // The unit ends after the last point, so the next search fails.
  ASSERT_TRUE(nextObject(u, rest, obj));
  EXPECT_TRUE(obj.point);
  EXPECT_FALSE(nextObject(u, rest, obj));
}

// A region without rings reads no line: stepping back must not return to an earlier place, or a caller's
// object loop would meet the same region again and again.
TEST_F(MapinfoOlderTest, RegionWithoutRingsIsPassedOver) {
  writeText("r0.mif", "Point 1 1\nRegion 0\nPoint 2 2\n");
  int u = openIn("r0.mif");
  miObject obj;
  std::string rest;
  int n = 0;
  double xr, yr;
  float angle, length;
  std::vector<std::string> seen;
  // The guard stops the loop after ten objects, so a reader that keeps finding the same region
  // fails the comparison instead of hanging the test.
  for (int guard = 0; guard < 10 && nextObject(u, rest, obj); ++guard) {
    seen.push_back(obj.typeName);
    miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"POINT", "REGION", "POINT"}));
}

// Without a Center line, the expected (2, 1) is both the mean of the four distinct corners and the
// centre of their bounds. The reader meets the Point line while looking for Center and must step
// back, or the next search would miss that point.
TEST_F(MapinfoOlderTest, RegionWithoutCentreTakesTheMeanAndStepsBackOverTheNextObject) {
  writeText("r.mif", "Region 1\n 5\n0 0\n4 0\n4 2\n0 2\n0 0\n    Pen (1,2,0)\nPoint 7 7\n");
  int u = openIn("r.mif");
  miObject obj;
  std::string rest;
  int n = 0;
  double xr = 0, yr = 0;
  float angle, length;
  ASSERT_TRUE(nextObject(u, rest, obj));
  EXPECT_TRUE(miReadObject(rest, u, obj, x, y, 100, n, xr, yr, angle, length));
  EXPECT_EQ(xr, 2.0);
  EXPECT_EQ(yr, 1.0);
  ASSERT_TRUE(nextObject(u, rest, obj));
  EXPECT_TRUE(obj.point);
}

// Coordinate pairs must sit on one line; a pair split across lines counts as the file ending
// early. Every message must also name the file being read.
TEST_F(MapinfoOlderTest, DamagedObjectsEndTheRunNamingTheFile) {
  struct Case {
    std::string file;
    int maxNodes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Pline 2\n0\n0 1 1\n", 100, "ERROR 0309 - Unexpected end of .mif file encountered."},  // split pair
      {"Pline 2\n0 0\n", 100, "ERROR 0309 - Unexpected end of .mif file encountered."},
      {"Pline 3\n0 0\n1 1\n2 2\n", 2, "ERROR 0310 - Exceeded number of allowable nodes in a single polyline or region.\n"
                                     "             Requested       3        Limit       2"},
      {"Pline 3\n0 0\nx 1\n2 2\n", 100, "ERROR 0308 - Reading .mif file.  Erroneous line is:\nx 1\n"},
      {"Line 0 0\n", 100, "ERROR 0309"},
      {"PLINE  MULTIPLE\n0 0\n", 100, "ERROR 0308 - Reading .mif file.  Erroneous line is:\n  MULTIPLE\n"},
      {"Region 1\n 2000000000\n0 0\n", 100, "ERROR 0310"},
      {"Region 1\n -3\n", 100, "ERROR 0308"},
  };
  for (const Case& c : cases) {
    writeText("bad.mif", c.file);
    int u = openIn("bad.mif");
    miObject obj;
    std::string rest;
    ASSERT_TRUE(nextObject(u, rest, obj)) << c.file;
    int n = 0;
    double xr, yr;
    float a, l;
    std::string out = expectRunEnd([&] { miReadObject(rest, u, obj, x, y, c.maxNodes, n, xr, yr, a, l); });
    EXPECT_NE(out.find(c.message), std::string::npos) << c.file << "\n" << out;
    EXPECT_NE(out.find("Where: File " + path("bad.mif")), std::string::npos) << out;
    // Each case ends the run with its unit still open. Closing and resetting all units, then
    // calling INITUNITS(1000), lets the next case open bad.mif afresh.
    CLOSEALL();
    unitsReset();
    INITUNITS(1000);
  }
}

TEST_F(MapinfoOlderTest, ArraysSmallerThanTheLimitBoundWhatIsStored) {
  writeText("p.mif", "Pline 5\n0 0\n1 1\n2 2\n3 3\n4 4\n");
  int u = openIn("p.mif");
  miObject obj;
  std::string rest;
  ASSERT_TRUE(nextObject(u, rest, obj));
  std::vector<double> sx(4), sy(4);  // room for 3 points although the caller claims 100
  int n;
  double xr, yr;
  float a, l;
  // The limit used is the smaller of the stated 100 and what the vectors hold past slot 0, here 4
  // - 1 = 3. Five points then exceed it.
  std::string out = expectRunEnd([&] { miReadObject(rest, u, obj, sx, sy, 100, n, xr, yr, a, l); });
  EXPECT_NE(out.find("Requested       5        Limit       3"), std::string::npos) << out;
}

TEST_F(MapinfoOlderTest, ReadsALayerWrittenByGdal) {
  std::filesystem::copy_file(std::string(KESTRUM_TEST_DATA) + "/gis/gdal_objects.mif", path("g.mif"));
  int u = openIn("g.mif");
  // Moving to the data first passes over the header, so the object search starts at the first
  // object.
  ASSERT_TRUE(miGotoBeginningOfData(u));
  miObject obj;
  std::string rest;
  int n = 0;
  double xr = 0, yr = 0;
  float a, l;
  std::vector<std::string> seen;
  while (nextObject(u, rest, obj)) {
    // A Pline Multiple needs one call per section, nparts in all, and every other kind needs one
    // call. That is why the multiple object appears twice in the list.
    for (int part = 1; part <= (obj.plineMultiple ? obj.nparts : 1); ++part) {
      miReadObject(rest, u, obj, x, y, 100, n, xr, yr, a, l);
      seen.push_back(obj.typeName + ":" + std::to_string(n));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"POINT:1", "PLINE:3", "REGION:12", "PLINE MULTIPLE:2",
                                            "PLINE MULTIPLE:2"}));
  EXPECT_EQ(x[2], 3.0);  // last section read: (2 2) (3 3)
}

// Vertices are written from index 1, so wx[0] and wy[0] are never output. Each coordinate uses a
// 16-wide field with 6 decimals. A point or line keeps its coordinates on the keyword line, while
// a polyline gives one pair per line after its count. The region adds its first vertex again to
// close, so 4 vertices give a count of 5. Style strings are copied verbatim, trailing blanks
// included, and an empty one adds no line.
TEST_F(MapinfoOlderTest, WritesPointsLinesPolylinesAndClosedRegions) {
  int u = openOut("w.mif");
  miObject obj;
  std::vector<double> wx = {0, 1, 2, 2, 1}, wy = {0, 1, 1, 2, 2};
  obj.point = true;
  miWriteObject(u, obj, wx, wy, 1, "    Symbol (35,0,12)", "");
  obj.point = false;
  obj.line = true;
  miWriteObject(u, obj, wx, wy, 2, "", "");
  obj.line = false;
  obj.pline = true;
  miWriteObject(u, obj, wx, wy, 3, "    Pen (1,2,0)  ", "");
  obj.pline = false;
  obj.region = true;
  miWriteObject(u, obj, wx, wy, 4, "", "    Brush (2,1,0)");
  CLOSER(u);
  const std::string f = "        1.000000        1.000000";
  EXPECT_EQ(readText("w.mif"),
            "Point " + f + "\n    Symbol (35,0,12)\n"
            "Line " + f + "        2.000000        1.000000\n"
            "Pline 3\n" + f + "\n        2.000000        1.000000\n        2.000000        2.000000\n"
            "    Pen (1,2,0)  \n"
            "Region 1\n 5\n" + f + "\n        2.000000        1.000000\n        2.000000        2.000000\n"
            "        1.000000        2.000000\n" + f + "\n    Brush (2,1,0)\n");
}

TEST_F(MapinfoOlderTest, GdalReadsTheObjectsWritten) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  // miCopyHeader stops before the Columns line and does not copy it, so the column block and Data
  // line are written here.
  writeText("head.mif", "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\" Bounds (0, 0) (10, 10)\n"
                        "Columns 1\n  A Float\nData\n");
  int in = openIn("head.mif");
  int u = openOut("g.mif");
  miCopyHeader(in, u);
  unitFile(u).write("Columns 1\n  A Float\nData\n\n");
  std::vector<double> wx = {0, 1, 2, 2, 1}, wy = {0, 1, 1, 2, 2};
  // Each pass sets one kind flag through a member pointer on a fresh object, so exactly one kind
  // is set per write. The point uses only the first vertex, the line the first two, and the
  // polyline and region all four.
  for (bool miObject::*kind : {&miObject::point, &miObject::line, &miObject::pline, &miObject::region}) {
    miObject obj;
    obj.*kind = true;
    miWriteObject(u, obj, wx, wy, 4, "    Pen (1,2,0)", "");
  }
  CLOSER(u);
  // One attribute value per object. "A (Real) = 4" shows that the fourth record was matched to the
  // region.
  writeText("g.mid", "1\n2\n3\n4\n");
  const std::string info = commandOutput("ogrinfo -ro -al " + path("g.mif"));
  for (const char* piece : {"Feature Count: 4", "POINT (1 1)", "LINESTRING (1 1,2 1)", "LINESTRING (1 1,2 1,2 2,1 2)",
                            "POLYGON ((1 1,2 1,2 2,1 2,1 1))", "A (Real) = 4"})
    EXPECT_NE(info.find(piece), std::string::npos) << piece << "\n" << info;
}

// A Pline Multiple can be read but not written; writing one ends the run.
TEST_F(MapinfoOlderTest, WritingAnUnsupportedKindEndsTheRun) {
  int u = openOut("w.mif");
  miObject obj;
  obj.plineMultiple = true;
  std::vector<double> wx(3), wy(3);
  std::string out = expectRunEnd([&] { miWriteObject(u, obj, wx, wy, 2, "", ""); });
  EXPECT_NE(out.find("ERROR 0350 - Trying to write a MIF object that is not yet supported.  Contact "),
            std::string::npos);
}

// Copying stops at a Columns line matched in any case, which is consumed but not written, so the
// next read gives the first column definition. Copied lines lose their trailing blanks. Without a
// Columns line, everything up to the end is copied, data included, and nothing is left to read.
TEST_F(MapinfoOlderTest, CopiesTheHeaderUpToColumns) {
  struct Case {
    std::string in;
    std::string copied;
    std::string nextLine;
  };
  const std::vector<Case> cases = {
      {"Version 300\nCoordSys NonEarth   \ncolumns 2\n  A Float\n", "Version 300\nCoordSys NonEarth\n", "  A Float"},
      {"Version 300\nData\nPoint 1 1\n", "Version 300\nData\nPoint 1 1\n", ""},
  };
  for (const Case& c : cases) {
    writeText("h.mif", c.in);
    int in = openIn("h.mif");
    int out = openOut("copy.mif");
    miCopyHeader(in, out);
    std::string line;
    bool more = unitFile(in).readLine(line);
    EXPECT_EQ(more, !c.nextLine.empty());
    EXPECT_EQ(line, c.nextLine);
    CLOSER(out);
    CLOSER(in);
    EXPECT_EQ(readText("copy.mif"), c.copied);
  }
  // The progress line names the input and output units of the first case.
  EXPECT_NE(console().find("Copying header info from file unit 1001 to 1002..."), std::string::npos);
}

TEST_F(MapinfoOlderTest, PositionsAtDataAndColumns) {
  writeText("d.mif", "Version 300\nColumns 2\n  MyData Float\n  B Char(5)\nData\nPoint 1 1\n");
  int u = openIn("d.mif");
  std::string line;
  // After the data search, the next read gives the second definition.
  EXPECT_TRUE(miGotoBeginningOfData(u));  // stops inside the columns, at MyData
  ASSERT_TRUE(unitFile(u).readLine(line));
  EXPECT_EQ(line, "  B Char(5)");
  int count = 0;
  // Positioning at the attributes works from wherever the unit is: the count comes from the
  // Columns line, and the next definition read is MyData again.
  EXPECT_TRUE(miGotoBeginningOfAttributes(u, count));
  EXPECT_EQ(count, 2);
  std::string name, type;
  EXPECT_TRUE(miReadAttributeDefinition(u, name, type));
  EXPECT_EQ(name, "MyData");
  EXPECT_EQ(type, "Float");

  writeText("nodata.mif", "Version 300\nColumns 1\n");
  int v = openIn("nodata.mif");
  // Without a Data line, the search still reports success and leaves the unit at the end.
  EXPECT_TRUE(miGotoBeginningOfData(v));
  EXPECT_TRUE(unitFile(v).atEnd());

  writeText("indent.mif", "Version 300\n  Columns 2\n");
  int w = openIn("indent.mif");
  clearConsole();
  // An indented Columns line is not recognised, so the count cannot be read.
  EXPECT_FALSE(miGotoBeginningOfAttributes(w, count));
  EXPECT_NE(console().find("WARNING 0314 - Problems reading number of attributes in .mif file"), std::string::npos);
}

// The name is the first word after the indent. The type is what follows the single separating
// blank, keeping any further leading blanks and dropping trailing ones. A lone word gives an empty
// type, and an empty file gives false with a warning.
TEST_F(MapinfoOlderTest, SplitsColumnDefinitions) {
  struct Case {
    std::string line;
    std::string name;
    std::string type;
  };
  const std::vector<Case> cases = {
      {"  Name Char(20)", "Name", "Char(20)"},
      {"Alone", "Alone", ""},
      {"A   Decimal(10, 2)  ", "A", "  Decimal(10, 2)"},
  };
  for (const Case& c : cases) {
    writeText("c.mif", c.line + "\n");
    int u = openIn("c.mif");
    std::string name = "x", type = "x";
    EXPECT_TRUE(miReadAttributeDefinition(u, name, type));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(type, c.type);
    CLOSER(u);
  }
  writeText("e.mif", "");
  int u = openIn("e.mif");
  std::string name, type;
  EXPECT_FALSE(miReadAttributeDefinition(u, name, type));
  EXPECT_NE(console().find("WARNING 0316 - Problems reading attribute definition in .mif file\n"), std::string::npos);
}

// Only stems are compared and written, case-sensitively: a.mid matches the stored a and writes
// nothing, while A is new. Once count reaches the limit of 3 it stays there, yet each later stem
// is still written, the second c included, and the last slot ends as c.
TEST_F(MapinfoOlderTest, WorkspaceListNeverGrowsPastItsTable) {
  int wor = openOut("w.wor");
  std::vector<std::string> names(4);
  int count = 0;
  for (const char* layer : {"a.mif", "a.mid", "A.mif", "b", "c.mif", "d.mif", "c.mif"})
    miWorkspaceAddTable(0, layer, wor, names, count, 3);
  CLOSER(wor);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names[3], "c");
  EXPECT_EQ(readText("w.wor"),
            "Open Table \"a\"\nOpen Table \"A\"\nOpen Table \"b\"\nOpen Table \"c\"\nOpen Table \"d\"\n"
            "Open Table \"c\"\n");
  // A limit the table cannot hold is cut to it; a count beyond it is cut too.
  int wor2 = openOut("w2.wor");
  std::vector<std::string> small(3);
  int big = 50;
  // The three-slot vector holds names at indices 1 and 2 only, so both the limit of 10 and the
  // count of 50 drop to 2.
  miWorkspaceAddTable(0, "x.mif", wor2, small, big, 10);
  EXPECT_EQ(big, 2);
  EXPECT_EQ(small[2], "x");
  // No workspace unit: nothing.
  int none = 0;
  // Unit 0 means no workspace is open, so nothing is written or stored.
  miWorkspaceAddTable(0, "y.mif", 0, small, none, 2);
  EXPECT_EQ(none, 0);
}

TEST_F(MapinfoOlderTest, OpensPairsAndSingleFiles) {
  // Each stem gets a .mif and a .mid, and Reach.txt itself is created below, so every case finds
  // its files.
  for (const char* stem : {"Reach", "Reach.tab", "Reach.txt"}) {
    writeText(std::string(stem) + ".mif", "Version 300\n");
    writeText(std::string(stem) + ".mid", "");
  }
  writeText("Reach.txt", "");
  struct Case {
    std::string name;
    int mifUnit;
    std::string mifOpened;
    std::string midOpened;
  };
  // A .MIF name gives lower-case .mif and .mid, and a name without an extension gets both added.
  // .tab stays part of the stem even though ".tab" is passed to the call. With mif preset to -1,
  // no .mif unit is opened, and the named file itself becomes the attribute unit.
  const std::vector<Case> cases = {
      {"Reach.MIF", 0, "Reach.mif", "Reach.mid"},
      {"Reach", 0, "Reach.mif", "Reach.mid"},
      {"Reach.tab", 0, "Reach.tab.mif", "Reach.tab.mid"},
      {"Reach.mid", -1, "", "Reach.mid"},
      {"Reach.txt", -1, "", "Reach.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names(5);
    int count = 0;
    int mif = c.mifUnit, mid = 0;
    std::string projection;
    miOpenInputLayer(path(c.name), mif, mid, "I ", -1, false, ".tab", true, -1, names, count, 4, projection, true);
    if (c.mifOpened.empty()) {
      EXPECT_EQ(mif, -1) << c.name;
    } else {
      EXPECT_EQ(unitFile(mif).name(), path(c.mifOpened)) << c.name;
      CLOSER(mif);
    }
    EXPECT_EQ(unitFile(mid).name(), path(c.midOpened)) << c.name;
    CLOSER(mid);
  }
}

// The CoordSys line is compared after removing blanks and quotes and upper-casing, so the file's
// line becomes "COORDSYSEARTHPROJECTION8,33,M". The given projection has its TABs removed before
// the compare. After the check the .mif is back at its first line.
TEST_F(MapinfoOlderTest, ComparesTheProjectionAndRewinds) {
  writeText("p.mif", "Version 300\nCoordSys Earth Projection 8, 33, \"m\"\nColumns 1\n");
  writeText("p.mid", "");
  std::vector<std::string> names(3);
  int count = 0;
  std::string same = "COORDSYSEARTHPROJECTION8,33,M\t";
  int mif = 0, mid = 0;
  miOpenInputLayer(path("p.mif"), mif, mid, "I ", -1, false, ".tab", false, -1, names, count, 2, same, true);
  EXPECT_EQ(same, "COORDSYSEARTHPROJECTION8,33,M");  // TABs removed in place
  std::string line;
  ASSERT_TRUE(unitFile(mif).readLine(line));
  EXPECT_EQ(line, "Version 300");
  CLOSER(mif);
  CLOSER(mid);

  std::string other = "COORDSYSNONEARTH";
  clearConsole();
  // With the last argument false a mismatch only warns; with it true, below, it ends the run.
  miOpenInputLayer(path("p.mif"), mif, mid, "I ", -1, false, ".tab", false, -1, names, count, 2, other, false);
  EXPECT_NE(console().find("WARNING 0305 - Projection of .mif file is different"), std::string::npos);
  CLOSER(mif);
  CLOSER(mid);
  std::string out = expectRunEnd([&] {
    miOpenInputLayer(path("p.mif"), mif, mid, "I ", -1, false, ".tab", false, -1, names, count, 2, other, true);
  });
  EXPECT_NE(out.find("ERROR 0305 - Projection of .mif file is different to that specified by the MI Projection == "
                     "command.\nUse \"MI Projection Check == WARNING\" to change message to a WARNING."),
            std::string::npos);
}

TEST_F(MapinfoOlderTest, NewerTableWithClosedInputEndsInsteadOfReopeningForever) {
  writeText("L.mif", "Version 300\n");
  writeText("L.mid", "");
  writeText("L.tab", "");
  // Setting L.mid an hour older than L.tab makes the table look saved after the pair. The sixth
  // argument turns that save-date check on.
  auto old = std::filesystem::last_write_time(path("L.tab")) - std::chrono::hours(1);
  std::filesystem::last_write_time(path("L.mid"), old);
  std::vector<std::string> names(3);
  int count = 0, mif = 0, mid = 0;
  std::string projection;
  std::string out = expectRunEnd([&] {
    miOpenInputLayer(path("L.mif"), mif, mid, "I ", -1, true, ".tab", true, -1, names, count, 2, projection, false);
  });
  EXPECT_NE(out.find("ERROR 0004"), std::string::npos) << out;
  EXPECT_EQ(mif, 0);  // closed by the check
  EXPECT_EQ(mid, 0);
}

}  // namespace
