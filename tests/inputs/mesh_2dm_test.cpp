// The .2dm reader over the three header forms, the removal of mesh parts, point-type codes, progress
// lines, and every line that must stop the run.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/unit_file.h"
#include "inputs/mesh_2dm.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

Mesh readMesh(const std::string& path, const std::vector<std::string>& remove = {}) {
  UnitFile f;
  EXPECT_TRUE(f.open(path, OpenHow::Read));
  Mesh m;
  meshScan2dm(f, m);
  m.allocate();
  meshRead2dm(f, m, remove, remove.empty());
  return m;
}

// Reads the mesh at path, which must end the run with an error; returns what the console showed.
std::string refusedRead(const std::string& path) {
  Console console;
  EXPECT_EQ(endStatus([&] { readMesh(path); }), kExitError);
  return console.text();
}

std::vector<int> slots(const MeshCell& c) {
  return std::vector<int>(c.node.begin() + 1, c.node.begin() + 1 + c.nNodes);
}

}  // namespace

// The mesh arrays are fresh zero memory whose entries are never constructed: a default node and cell
// must be all zero bytes, member by member.
template <class T>
bool defaultIsZeroBytes() {
  alignas(T) unsigned char bytes[sizeof(T)] = {};
  ::new (static_cast<void*>(bytes)) T();  // writes every member's default; padding stays zero
  static const unsigned char zero[sizeof(T)] = {};
  return std::memcmp(bytes, zero, sizeof(T)) == 0;
}

TEST(Mesh2dm, DefaultNodeAndCellAreZeroBytes) {
  EXPECT_TRUE(defaultIsZeroBytes<MeshNode>());
  EXPECT_TRUE(defaultIsZeroBytes<MeshCell>());
  Mesh m;
  m.nNodes = 2;
  m.nCells = 3;
  m.allocate();
  EXPECT_EQ(m.cells[3].nNodes, 0);
  EXPECT_TRUE(m.nodes[2].code.empty());
}

TEST(Mesh2dm, CurrentFormFieldsOrderAndCodes) {
  Console console;
  Mesh m = readMesh(fixture("current.2dm"), {"ROADS"});
  EXPECT_FALSE(m.noGeoReference);
  EXPECT_FALSE(m.pre2005);
  EXPECT_TRUE(m.highRes);
  EXPECT_EQ(m.nNodes, 15);
  EXPECT_EQ(m.nTri, 2);
  EXPECT_EQ(m.nQuad4, 1);
  EXPECT_EQ(m.nQuad9, 1);
  EXPECT_EQ(m.nCells, 4);
  EXPECT_EQ(m.nMeshParts, 2);
  EXPECT_EQ(m.meshParts[1].name, "Roads");
  EXPECT_EQ(m.meshParts[2].name, "Other Part");
  EXPECT_TRUE(m.meshParts[1].found);
  // geo-reference, the eighth number the datum
  EXPECT_EQ(m.originX, 1000.0);
  EXPECT_EQ(m.originY, 2000.0);
  EXPECT_EQ(m.rowCount, 4.0);
  EXPECT_EQ(m.columnCount, 10.0);
  EXPECT_EQ(m.cellSize, 5.0);
  EXPECT_EQ(m.cellSizeY, 5.0);
  EXPECT_EQ(m.zDatum, 10.0f);
  // a relative elevation less the datum, and the extents taking it
  EXPECT_EQ(m.nodes[5].z, -7.5f);
  EXPECT_EQ(m.nodes[5].zRelative, 1);
  EXPECT_EQ(m.zMin, -7.5f);
  EXPECT_EQ(m.zMax, 9.0f);
  EXPECT_EQ(m.xMin, 0.0);
  EXPECT_EQ(m.xMax, 50.0);
  EXPECT_EQ(m.yMax, 20.0);
  EXPECT_EQ(m.nodes[1].leftBank1d, 0.5f);
  EXPECT_EQ(m.nodes[1].bed1d, 0.25f);
  EXPECT_EQ(m.nodes[1].rightBank1d, 0.75f);
  // node 15's fields begin after column 200
  EXPECT_EQ(m.nodes[15].x, 10.0);
  EXPECT_EQ(m.nodes[15].y, 20.0);

  EXPECT_EQ(slots(m.cells[1]), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(slots(m.cells[2]), (std::vector<int>{2, 3, 5, 4}));
  EXPECT_EQ(slots(m.cells[3]), (std::vector<int>{6, 8, 10, 12, 7, 9, 11, 13, 14}));
  EXPECT_EQ(slots(m.cells[4]), (std::vector<int>{3, 15, 5}));
  EXPECT_EQ(m.cells[1].material, 1);
  EXPECT_EQ(m.cells[1].gridI, 5);
  EXPECT_EQ(m.cells[1].gridJ, 6);
  EXPECT_EQ(m.cells[3].gridJ, 10);
  EXPECT_EQ(m.cells[1].cellCode, "B");
  EXPECT_EQ(m.cells[2].cellCode, "");
  EXPECT_EQ(m.cells[4].cellCode, "CR");
  // only the cells after "MESHPART Roads" and before the next part
  EXPECT_FALSE(m.cells[1].removed);
  EXPECT_FALSE(m.cells[2].removed);
  EXPECT_TRUE(m.cells[3].removed);
  EXPECT_FALSE(m.cells[4].removed);

  // the code of the cell with the highest id wins
  const char* codes[16] = {"", "T", "H", "T", "H", "T", "H", "UV", "H", "UV", "H", "UV", "H", "UV", "C", "T"};
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(m.nodes[n].code, codes[n]) << "node " << n;
}

TEST(Mesh2dm, ScanAndReadTranscript) {
  Console console;
  readMesh(fixture("current.2dm"));
  EXPECT_EQ(console.text(),
            " Reading geo-referencing information...\n"
            "...scanning .2dm file to determine size\n"
            "\n"
            "Finished Scanning .2dm file\n"
            "Number of nodes:                            15\n"
            "Number of triangles:                         2\n"
            "Number of 4-node quads:                      1\n"
            "Number of 9-node quads:                      1\n"
            "Total number of elements:                    4\n"
            "\n"
            "Detected High Resolution Output\n"
            "\n"
            "WARNING - Both 4 and 9 node quadrilateral elements detected.  This may cause issues\n"
            "\n"
            "Press Enter to Continue\n"
            "Rewinding .2dm file...\n"
            "   Done.\n"
            "\n"
            "...reading .2dm file\n"
            "\n"
            "Element:\n"
            "\n"
            "\n"
            "Finished Reading .2dm file\n");
}

TEST(Mesh2dm, Pre2005Form) {
  Console console;
  Mesh m = readMesh(fixture("pre2005.2dm"));
  EXPECT_TRUE(m.pre2005);
  EXPECT_FALSE(m.highRes);
  EXPECT_EQ(m.rotation, 30.0);
  EXPECT_EQ(m.cellSize, 2.0);
  EXPECT_EQ(slots(m.cells[1]), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(slots(m.cells[2]), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(m.cells[2].gridI, 3);
  EXPECT_EQ(m.cells[2].gridJ, 4);
  EXPECT_EQ(m.nodes[1].code, "H");
  EXPECT_EQ(m.nodes[2].code, "T");  // quad 1, then triangle 2
  EXPECT_EQ(m.nodes[4].code, "H");
  EXPECT_NE(console.text().find("\nDetected pre 2005-09-AF .2dm format.\n"), std::string::npos);
}

TEST(Mesh2dm, ZelmarForm) {
  Console console;
  Mesh m = readMesh(fixture("zelmar_plain.2dm"));
  EXPECT_TRUE(m.noGeoReference);
  EXPECT_FALSE(m.highRes);
  EXPECT_EQ(m.nCells, 2);
  EXPECT_EQ(m.originX, 0.0);
  EXPECT_EQ(m.cellSize, 0.0);
  EXPECT_EQ(slots(m.cells[2]), (std::vector<int>{1, 2, 4, 3}));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(m.nodes[n].code, "ZM");
  std::string out = console.text();
  EXPECT_NE(out.find("No Orvane geo-referencing information - assume Zelmar mesh..."), std::string::npos);
  EXPECT_NE(out.find("Finished Reading .2dm file"), std::string::npos);
}

// A printed ERROR ends the run: the 9-node line this form cannot hold stops the read there.
TEST(Mesh2dm, ZelmarFormWithUnexpectedNineNodeLineEndsTheRun) {
  const std::string out = refusedRead(fixture("zelmar.2dm"));
  EXPECT_NE(out.find("\nERROR - Unexpected 9 point quad in ZM or pre 2005 mesh.\n"), std::string::npos);
  EXPECT_EQ(out.find("Finished Reading .2dm file"), std::string::npos);
}

TEST(Mesh2dm, RemovalNamesNotFoundAreWarnedOncePerName) {
  Console console;
  Mesh m = readMesh(fixture("current.2dm"), {"roads", "Roads", "Missing"});
  EXPECT_TRUE(m.meshParts[1].found);
  EXPECT_FALSE(m.meshParts[2].found);
  EXPECT_FALSE(m.meshParts[3].found);
  std::string out = console.text();
  EXPECT_NE(out.find("\nWARNING - Meshpart \"Roads\" was not found in .2dm file and cannot be removed.\n\n"
                     "Press Enter to Continue"),
            std::string::npos);
  EXPECT_NE(out.find("WARNING - Meshpart \"Missing\" was not found"), std::string::npos);
  EXPECT_EQ(out.find("Meshpart \"roads\""), std::string::npos);
}

TEST(Mesh2dm, FirstLineForms) {
  struct Case {
    std::string first;
    bool zelmar, pre2005;
    double originX, rowCount;
    float zDatum;
  };
  const std::string pad82 = std::string(82 - 27, ' ');
  const Case cases[] = {
      {"MESH2D", true, false, 0, 0, 0},
      {"MESH2D    1.0 2.0 3.0", false, true, 1.0, 0.0, 0},  // fewer numbers: the rest stay zero
      {"MESH2D    1.0" + pad82 + "   2 3 4 5 6 7", false, true, 1.0, 4.0, 0},    // 82 characters
      {"MESH2D    1.0" + pad82 + "  2 3 4 5 6 7 8", false, false, 1.0, 4.0, 8.0},  // 83 and more
      {"MESH2D 12345.0 2.0", false, true, 45.0, 0.0, 0},  // columns 7 to 10 are not read
  };
  ASSERT_EQ(cases[2].first.size(), 82u);
  ASSERT_EQ(cases[3].first.size(), 83u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    auto dir = scratchDir();
    std::string path = writeFile(dir / "m.2dm", c.first + "\nND 1 0 0 0 0 0 0 0\nE3T 1 1 1 1 1\n");
    Console console;
    UnitFile f;
    ASSERT_TRUE(f.open(path, OpenHow::Read));
    Mesh m;
    meshScan2dm(f, m);
    EXPECT_EQ(m.noGeoReference, c.zelmar);
    EXPECT_EQ(m.pre2005, c.pre2005);
    EXPECT_EQ(m.originX, c.originX);
    EXPECT_EQ(m.rowCount, c.rowCount);
    EXPECT_EQ(m.zDatum, c.zDatum);
    EXPECT_EQ(m.nNodes, 1);
  }
}

TEST(Mesh2dm, CellCodeKeepsItsFirstTwoCharacters) {
  auto dir = scratchDir();
  const std::string current = "MESH2D    1.0" + std::string(70, ' ') + " 2 3 4 5 6 7 8\n";
  std::string path = writeFile(dir / "c.2dm", current +
                                                  "ND 1 0 0 0 0 0 0 0\nND 2 1 0 0 0 0 0 0\nND 3 0 1 0 0 0 0 0\n"
                                                  "E3T 1 1 2 3 1 0 0 0 BRX\n");
  Console console;
  Mesh m = readMesh(path);
  EXPECT_EQ(m.cells[1].cellCode, "BR");
  EXPECT_NE(m.cells[1].cellCode.find('R'), std::string::npos);
  EXPECT_EQ("<" + m.cells[1].cellCode + ">" + m.nodes[1].code, "<BR>T");
}

TEST(Mesh2dm, ElementCounterEveryTenThousandCells) {
  auto dir = scratchDir();
  std::string text = "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\n";
  for (int i = 1; i <= 25000; ++i) text += "E3T " + std::to_string(i) + " 1 2 3 1\n";
  std::string path = writeFile(dir / "big.2dm", text);
  Console console;
  Mesh m = readMesh(path);
  EXPECT_EQ(m.nCells, 25000);
  EXPECT_NE(console.text().find("Element:   10000   20000\n"), std::string::npos);
}

TEST(Mesh2dm, BadLinesStopTheRunNamingTheLine) {
  const std::string current = "MESH2D    1.0" + std::string(70, ' ') + " 2 3 4 5 6 7 8\n";
  const std::string nodes3 = "ND 1 0 0 0 0 0 0 0\nND 2 1 0 0 0 0 0 0\nND 3 0 1 0 0 0 0 0\n";
  struct Case {
    std::string text, message, echoed;
  };
  const std::string cell1 = "E3T 1 1 1 1 1 0 0 0 B\n";
  std::string parts;
  for (int i = 1; i <= 101; ++i) parts += "MESHPART P" + std::to_string(i) + "\n";
  const Case cases[] = {
      {"MESH3D 1 2\n", "ERROR - Did not find \"MESH2D\" in first 6 characters of first line", "Found: MESH3D 1 2"},
      {"", "ERROR - Did not find \"MESH2D\" in first 6 characters of first line", "Found: "},
      {"MESH2D    1.0 abc\n", "ERROR - Reading .2dm file from following line in .2dm file", "MESH2D    1.0 abc"},
      {current + "ND 1 0 0 0\n" + cell1, "ERROR - Reading .2dm file from following line in .2dm file", "ND 1 0 0 0"},
      {current + nodes3 + "E3T 1 1 2 3 1 0 0 0\n", "ERROR - Reading .2dm file from following line",
       "E3T 1 1 2 3 1 0 0 0"},
      {current + nodes3 + "E3T 1 1 2 3 1 0 0 300 B\n", "ERROR - Reading .2dm file from following line",
       "E3T 1 1 2 3 1 0 0 300 B"},
      {current + "ND 2 0 0 0 0 0 0 0\n" + cell1, "ERROR - Node number outside 1 to 1 in following line",
       "ND 2 0 0 0 0 0 0 0"},
      {current + "ND 1 0 0 0 0 0 0 0\nND 1 0 0 0 0 0 0 0\n" + cell1, "ERROR - Node number repeated",
       "ND 1 0 0 0 0 0 0 0"},
      {current + nodes3 + "E3T 1 1 2 7 1 0 0 0 B\n", "ERROR - Node number outside 1 to 3", "E3T 1 1 2 7 1 0 0 0 B"},
      {current + nodes3 + "E3T 2 1 2 3 1 0 0 0 B\n", "ERROR - Element number outside 1 to 1",
       "E3T 2 1 2 3 1 0 0 0 B"},
      {current + nodes3 + "E3T 1 1 2 3 1 0 0 0 B\nE3T 1 1 3 2 1 0 0 0 B\n", "ERROR - Element number repeated",
       "E3T 1 1 3 2 1 0 0 0 B"},
      {"MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\n" + parts + "E3T 1 1 2 3 1\n",
       "ERROR - More than 100 MESHPART lines", "MESHPART P101"},
      // A mesh line with no nodes or no cells would give empty layers.
      {"MESH2D\n", "ERROR - .2dm file has no nodes: ", "bad.2dm"},
      {current + "E3T 1 1 2 3 1 0 0 0 B\n", "ERROR - .2dm file has no nodes: ", "bad.2dm"},
      {current + nodes3, "ERROR - .2dm file has no cells: ", "bad.2dm"},
      // A cell this form cannot hold ends the run instead of leaving a cell undefined.
      {"MESH2D\nND 1 0 0 1\nND 2 10 0 2\nND 3 10 10 3\nND 4 0 10 4\nE9Q 1 1 2 3 4 1 2 3 4 1 1\n",
       "ERROR - Unexpected 9 point quad in ZM or pre 2005 mesh.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto dir = scratchDir();
    std::string path = writeFile(dir / "bad.2dm", c.text);
    const std::string out = refusedRead(path);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find(c.echoed + "\n"), std::string::npos) << out;
  }
}

// A first line without MESH2D is shown as text: a binary file given a mesh's name (a .dat file) sends
// no control bytes to the console, and a long line is cut.
TEST(Mesh2dm, FirstLineWithoutMesh2dIsShownAsText) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"mesh2d    1.0 2.0\n", "mesh2d    1.0 2.0"},
      {"MESH2\r\nND 1 0 0 0\n", "MESH2"},
      {std::string("\xB8\x0B\0\0" "d\tx\x7F\xC3\xA9 \n", 12), "\\xB8\\x0B\\x00\\x00d\\x09x\\x7F\\xC3\\xA9"},
      {std::string(100, 'A') + "\n", std::string(80, 'A') + "..."},
      {std::string(30, '\0') + "\n", [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "\\x00";
         return s + "...";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    auto dir = scratchDir();
    std::string path = writeFile(dir / "bad.2dm", c.text);
    const std::string out = refusedRead(path);
    EXPECT_NE(out.find("\nERROR - Did not find \"MESH2D\" in first 6 characters of first line\nFound: " + c.shown + "\n"),
              std::string::npos)
        << out;
    for (char ch : out) {
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F)) << "byte " << int(b) << " reached the console";
    }
  }
}

// A line refused for what it holds keeps the message and the echo, and says on the next line where it
// stands, which field is at fault and what the line's form needs, and how the first line chose the form.
TEST(Mesh2dm, RefusedLinesSayWhyAfterTheEchoedLine) {
  const std::string pre2005 = "MESH2D    1000 2000 0 4 10 5 5\n";  // 30 characters: pre-2005
  const std::string current = "MESH2D    1.0" + std::string(70, ' ') + " 2 3 4 5 6 7 8\n";  // 97: current
  const std::string nodes5 = "ND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 4 0 1 1\nND 5 2 0 1\n";
  const std::string nodes3 = "ND 1 0 0 0 0 0 0 0\nND 2 1 0 0 0 0 0 0\nND 3 0 1 0 0 0 0 0\n";
  struct Case {
    std::string text, echoed, cause;  // cause: after "<path>"
  };
  const Case cases[] = {
      // cell lines that end after the material, as the pre-2005 form's first line does not allow
      {pre2005 + nodes5 + "E4Q 1 1 2 4 5 1\n", "E4Q 1 1 2 4 5 1",
       "Line 7 of <path>: the line holds 6 fields where an E4Q line of the pre-2005 form needs 8 (id node1 node2 "
       "node3 node4 material gridI gridJ); the first line, of 30 characters (10 to 82), chose the pre-2005 form."},
      {pre2005 + nodes5 + "E3T 1 1 2 3 1\n", "E3T 1 1 2 3 1",
       "Line 7 of <path>: the line holds 5 fields where an E3T line of the pre-2005 form needs 7 (id node1 node2 "
       "node3 material gridI gridJ); the first line, of 30 characters (10 to 82), chose the pre-2005 form."},
      // a comment after MESH2D: the text from column 11 is read as the first number
      {"MESH2D   #created automatically via meshModel tool\n" + nodes5 + "E3T 1 1 2 3 1\n",
       "MESH2D   #created automatically via meshModel tool",
       "Line 1 of <path>: the text after MESH2D is not a number where the pre-2005 form reads one: the numbers are "
       "read from column 11 on, and number 1 (originX) is \"created\"; the first line, of 50 characters (10 to "
       "82), chose the pre-2005 form, which reads 7 numbers there (originX originY rotation rowCount columnCount "
       "cellSize cellSizeY)."},
      {"MESH2D    1.0" + std::string(70, ' ') + " 2 3 4 5 6 7 #datum\n" + nodes3 + "E3T 1 1 2 3 1 0 0 0 B\n",
       "MESH2D    1.0" + std::string(70, ' ') + " 2 3 4 5 6 7 #datum",
       "Line 1 of <path>: the text after MESH2D is not a number where the current form reads one: the numbers are "
       "read from column 11 on, and number 8 (zDatum) is \"#datum\"; the first line, of 102 characters (83 or "
       "more), chose the current form, which reads 8 numbers there (originX originY rotation rowCount "
       "columnCount cellSize cellSizeY zDatum)."},
      // a field that is there but does not read as its type
      {pre2005 + nodes5 + "E4Q 1 1 2 x 5 1 0 0\n", "E4Q 1 1 2 x 5 1 0 0",
       "Line 7 of <path>: field 4 (node3), \"x\", does not read as a whole number; an E4Q line of the pre-2005 "
       "form needs 8 fields (id node1 node2 node3 node4 material gridI gridJ); the first line, of 30 characters "
       "(10 to 82), chose the pre-2005 form."},
      {current + nodes3 + "E3T 1 1 2 3 1 0 0 300 B\n", "E3T 1 1 2 3 1 0 0 300 B",
       "Line 5 of <path>: field 8 (lineFlag), \"300\", does not read as a whole number from -128 to 127; an E3T "
       "line of the current form needs 9 fields (id node1 node2 node3 material gridI gridJ lineFlag cellCode); "
       "the first line, of 97 characters (83 or more), chose the current form."},
      {current + "ND 1 0 0 0\nE3T 1 1 1 1 1 0 0 0 B\n", "ND 1 0 0 0",
       "Line 2 of <path>: the line holds 4 fields where an ND line of the current form needs 8 (id x y z "
       "zRelative leftBank1d bed1d rightBank1d); the first line, of 97 characters (83 or more), chose the current "
       "form."},
      {"MESH2D\nND 1 0 0\nE3T 1 1 1 1 1\n", "ND 1 0 0",
       "Line 2 of <path>: the line holds 3 fields where an ND line of the Zelmar form needs 4 (id x y z); the first "
       "line, of 6 characters (9 or less), chose the Zelmar form."},
      {current + nodes3 + "E9Q 1 1 2 3 1 2 3 1 2 3 1 0 0\n", "E9Q 1 1 2 3 1 2 3 1 2 3 1 0 0",
       "Line 5 of <path>: the line holds 13 fields where an E9Q line of the current form needs 14 (id node1 node2 "
       "node3 node4 node5 node6 node7 node8 node9 material gridI gridJ lineFlag); the first line, of 97 characters "
       "(83 or more), chose the current form."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.echoed);
    auto dir = scratchDir();
    std::string path = writeFile(dir / "m.2dm", c.text);
    std::string cause = c.cause;
    cause.replace(cause.find("<path>"), 6, path);
    const std::string out = refusedRead(path);
    EXPECT_NE(out.find("\nERROR - Reading .2dm file from following line in .2dm file\n\n" + c.echoed + "\n" + cause +
                       "\n\n"),
              std::string::npos)
        << out;
  }
}

// Nodes numbered with a gap, and meshes of cell kinds that are not read (6- and 8-node cells, line
// elements), are refused with a message that names the cause.
TEST(Mesh2dm, NodeGapsAndCellKindsNotReadNameTheirCause) {
  const std::string pre2005 = "MESH2D    1000 2000 0 4 10 5 5\n";
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {pre2005 + "ND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 5 0 1 1\nND 6 2 0 1\nE3T 1 1 2 3 1 0 0\n",
       "\nERROR - Node number outside 1 to 5 in following line in .2dm file\n\nND 6 2 0 1\n\n"},
      {pre2005 + "ND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nE6T 1 1 2 3 1 2 3 1\nE8Q 2 1 2 3 1 2 3 1 2 1\n"
                 "E2L 3 1 2 1\nE3L 4 1 2 3 1\n",
       "\nERROR - .2dm file has no cells: <path>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto dir = scratchDir();
    std::string path = writeFile(dir / "m.2dm", c.text);
    std::string message = c.message;
    if (message.find("<path>") != std::string::npos) message.replace(message.find("<path>"), 6, path);
    const std::string out = refusedRead(path);
    EXPECT_NE(out.find(message), std::string::npos) << out;
  }
}

// Element cards of kinds the reader does not convert are counted by kind and said after the counts, with
// a pause; every other card a mesh file holds (and a line that only looks like a card) is passed over
// without a word, as before. The mesh is read as without them.
TEST(Mesh2dm, CellCardsNotConvertedAreSaidByKindAndCount) {
  const std::string pre2005 = "MESH2D    1000 2000 0 4 10 5 5\nND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 4 0 1 1\n";
  const std::string cells = "E3T 1 1 2 3 1 0 0\nE4Q 2 1 2 3 4 1 0 0\n";
  const std::string warning = "\nWARNING - The .2dm file holds elements of kinds that are not converted: ";
  const std::string onlyRead = "   Only E3T, E4Q and E9Q elements are read: ";
  struct Case {
    std::string lines;  // put between the nodes and the cells
    std::string said;   // after "Total number of elements" up to the scan's next line; empty for nothing
  };
  const Case cases[] = {
      {"E6T 3 1 2 3 4 1 2 1 0 0\nE8Q 4 1 2 3 4 1 2 3 4 1 0 0\nE6T 5 1 2 3 4 1 2 1 0 0\n",
       warning + "2 E6T, 1 E8Q.\n" + onlyRead + "these 3 elements are left out of every output.\n"},
      // Line elements, a kind glued to its number, and a card of a converted kind in lower case (which
      // the reader does not take): each by the name it has in the file.
      {"E2L 6 1 2 1\nE3L 7 1 2 3 1\nE6T8 1 2 3 4 1 2 1\ne3t 9 1 2 3 1 0 0\n",
       warning + "1 E2L, 1 E3L, 1 E6T, 1 e3t.\n" + onlyRead + "these 4 elements are left out of every output.\n"},
      {"E10Q 3 1 2 3 4 1 2 3 4 1 2 1 0 0\n", warning + "1 E10Q.\n" + onlyRead + "this element is left out of every output.\n"},
      // More kinds than are named: the first eight by name, the rest counted.
      {"E1A 3\nE1B 3\nE1C 3\nE1D 3\nE1E 3\nE1F 3\nE1G 3\nE1H 3\nE1I 3\nE1J 3\nE1J 4\n",
       warning + "1 E1A, 1 E1B, 1 E1C, 1 E1D, 1 E1E, 1 E1F, 1 E1G, 1 E1H and 2 more kinds.\n" + onlyRead +
           "these 11 elements are left out of every output.\n"},
      // Cards that are no cells, and lines that only begin like one.
      {"MESHNAME \"m\"\nNUM_MATERIALS_PER_ELEM 1\nNS 1 2 -3\nMAT 1 \"grass\"\nBEGPARAMDEF\nGM \"Mesh\"\n"
       "ENDPARAMDEF\nBEG2DMBC\nEND2DMBC\nE\nE3\nE123T 5 1 2 3\nE3LINE 5\nELEM 5\n E6T 5 1 2 3 4 1 2 1\n\tE8Q 6\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string path = writeFile(scratchDir() / "m.2dm", pre2005 + c.lines + cells);
    Console console;
    Mesh m = readMesh(path);
    EXPECT_EQ(m.nCells, 2);
    EXPECT_EQ(slots(m.cells[2]), (std::vector<int>{1, 4, 3, 2}));
    const std::string out = console.text();
    const std::string total = "Total number of elements:                    2\n";
    const std::size_t from = out.find(total);
    ASSERT_NE(from, std::string::npos) << out;
    const std::string after = out.substr(from + total.size());
    EXPECT_EQ(after.substr(0, after.find("Rewinding .2dm file")),
              c.said.empty() ? std::string() : c.said + "\nPress Enter to Continue\n")
        << out;
  }
}

TEST(Mesh2dm, ElevationsAndCornersOnly) {
  unitsReset();
  INITUNITS(1000);
  Console console;
  int unit = 0;
  OPENFREE(unit, "I ", fixture("pre2005.2dm"));
  std::vector<float> z;
  std::vector<int> c1, c2, c3, c4;
  meshReadElevations(unit, z, 6, c1, c2, c3, c4, 2);
  EXPECT_EQ(z, (std::vector<float>{-99999.0f, 1, 2, 3, 4, 5, -99999.0f}));
  EXPECT_EQ((std::vector<int>{c1[1], c2[1], c3[1], c4[1]}), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ((std::vector<int>{c1[2], c2[2], c3[2], c4[2]}), (std::vector<int>{2, 3, 5, 0}));
  // one node short of the count given: a warning and a pause
  EXPECT_NE(console.text().find("\nWARNING - Did not read an elevation for all nodes from .2dm file.\n"),
            std::string::npos);
  CLOSER(unit);
  OPENFREE(unit, "I ", fixture("pre2005.2dm"));
  EXPECT_EQ(endStatus([&] { meshReadElevations(unit, z, 4, c1, c2, c3, c4, 2); }), kExitError);
  EXPECT_NE(console.text().find("ERROR - .2dm file is incompatible with .dat file whilst reading node elevations"),
            std::string::npos);
  CLOSER(unit);
  // a line without the leading fields this read takes: the file and what the line needs
  auto dir = scratchDir();
  const std::string path = writeFile(dir / "short.2dm", "MESH2D\nND 1 0 0 1\nE4Q 1 1 2 3\n");
  OPENFREE(unit, "I ", path);
  EXPECT_EQ(endStatus([&] { meshReadElevations(unit, z, 1, c1, c2, c3, c4, 1); }), kExitError);
  EXPECT_NE(console.text().find("\nE4Q 1 1 2 3\n" + path +
                                ": the line holds 4 fields where an E4Q line needs 5 (id node1 node2 node3 node4).\n\n"),
            std::string::npos)
      << console.text();
  unitsReset();
}
