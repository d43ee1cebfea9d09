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
  Console console;
  EXPECT_EQ(endStatus([&] { readMesh(fixture("zelmar.2dm")); }), kExitError);
  std::string out = console.text();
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
      {"MESH3D 1 2\n", "Did not find \"MESH2D\" in first 6 characters of first line", "Found: MESH3D 1 2"},
      {"", "Did not find \"MESH2D\" in first 6 characters of first line", "Found: "},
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
    Console console;
    EXPECT_EQ(endStatus([&] { readMesh(path); }), kExitError);
    std::string out = console.text();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find(c.echoed + "\n"), std::string::npos) << out;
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
  unitsReset();
}
