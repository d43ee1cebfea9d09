// EnSight Gold export: the geometry in both forms (layout checked line by line and record by record, the
// shift log, the extents left in the mesh), the per-node and per-element variables, and the whole set read
// back by VTK's EnSight Gold readers through a .case file that the test writes.
#include "outputs/ensight.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exporter_support.h"
#include "foundation/byte_order.h"
#include "foundation/format.h"
#include "grid_mesh_fixture.h"

namespace fs = std::filesystem;

namespace {

// Cells 1 and 3 are triangles and cell 2 a quadrilateral, so element ids are cell numbers, not places
// in a block. Cell 4 is dry (flag 2, not 1): node 7 lies only in it. Node 4 is hidden and cell 3
// removed; both are written like the others. The corner lies at (-100.5, 2000.25).
//
//   4 ---- 3 ---- 6
//   |  c2  | c3 / | \  c4 (dry)
//   |      | / c1 |  7
//   1 ---- 2 ---- 5
GridMeshFixture standardMesh(bool isVector) {
  GridMeshFixture f({{-100.5, 2000.25, 1.0f, -1.0f},
                     {-90.5, 2000.25, 2.0f, -2.0f},
                     {-90.5, 2010.25, 3.0f, -3.0f},
                     {-100.5, 2010.25, 4.0f, -4.0f},
                     {-80.5, 2000.25, 5.0f, -5.0f},
                     {-80.5, 2010.25, 6.0f, -6.0f},
                     {-70.5, 2005.25, 7.0f, -7.0f}},
                    {{2, 5, 6}, {1, 2, 3, 4}, {2, 6, 3}, {5, 7, 6}}, isVector);
  const float z[] = {0, 1.5f, 2.0f, -0.5f, 3.0f, 4.0f, 4.5f, 5.0f};
  for (int i = 1; i <= 7; ++i) f.mesh.nodes[static_cast<std::size_t>(i)].z = z[i];
  f.mesh.nodes[4].hidden = true;
  f.mesh.cells[3].removed = true;
  f.dataset.active[4] = 2;
  return f;
}

// A 9-node cell on a 2 x 2 square (corners 1, 3, 5, 7, mid-sides 2, 4, 6, 8, centre 9) and a triangle
// beside it; with a quadrilateral too when withQuad4.
//
//   7 - 6 - 5
//   |       |
//   8   9   4 - 11
//   |       | \ |
//   1 - 2 - 3 - 10
GridMeshFixture highResMesh(bool isVector, bool withQuad4) {
  std::vector<std::vector<int>> cells = {{1, 3, 5, 7, 2, 4, 6, 8, 9}, {3, 10, 4}};
  if (withQuad4) cells = {{1, 3, 5, 7, 2, 4, 6, 8, 9}, {3, 10, 11, 4}, {3, 10, 4}};
  GridMeshFixture f({{0, 0, 1, 10},
                     {1, 0, 2, 20},
                     {2, 0, 3, 30},
                     {2, 1, 4, 40},
                     {2, 2, 5, 50},
                     {1, 2, 6, 60},
                     {0, 2, 7, 70},
                     {0, 1, 8, 80},
                     {1, 1, 9.5f, 95},
                     {3, 0, 10, 100},
                     {3, 1, 11, 110}},
                    {}, isVector);
  f.mesh.nCells = static_cast<int>(cells.size());
  f.mesh.cells.assign(cells.size() + 1, MeshCell{});
  f.dataset.nCells = f.mesh.nCells;
  f.dataset.active.assign(cells.size() + 1, 1);
  for (std::size_t c = 0; c < cells.size(); ++c) {
    MeshCell& cell = f.mesh.cells[c + 1];
    cell.nNodes = static_cast<int>(cells[c].size());
    for (std::size_t k = 0; k < cells[c].size(); ++k) cell.node[k + 1] = cells[c][k];
    (cell.nNodes == 3 ? f.mesh.nTri : cell.nNodes == 4 ? f.mesh.nQuad4 : f.mesh.nQuad9)++;
  }
  f.mesh.highRes = true;
  return f;
}

// The E12.5 lines of a list of values.
std::string lines(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) s += fmtE(v, 12, 5) + "\n";
  return s;
}

// Binary EnSight records as the layout describes them: 80-byte texts, little-endian int32 and float32.
struct Records {
  std::string bytes;
  Records& text(const std::string& t) {
    bytes += t + std::string(80 - t.size(), ' ');
    return *this;
  }
  Records& ints(std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values) {
      unsigned char b[4];
      putLEi32(b, v);
      bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    return *this;
  }
  Records& reals(std::initializer_list<float> values) {
    for (float v : values) {
      unsigned char b[4];
      putLEf32(b, v);
      bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    return *this;
  }
};

// What VTK's EnSight Gold readers made of a case.
struct VtkSet {
  int parts = 0;
  std::vector<std::vector<double>> points;
  std::vector<std::vector<int>> cells;  // VTK cell type, then 0-based point ids
  std::map<std::string, std::vector<std::vector<double>>> pointData, cellData;
};

std::string vtkPython() {
  for (const char* py : {"/usr/bin/python3", "python3"})
    if (runTool(std::string(py) + " -c 'import vtkmodules.vtkIOEnSight'") == 0) return py;
  return "";
}

// Reads the case with the ASCII or the binary reader; false (with the script's output in error) when it
// could not.
bool readWithVtk(const std::string& python, const fs::path& caseFile, bool binary, VtkSet& set, std::string& error) {
  const std::string script = std::string(KESTRUM_SOURCE_DIR) + "/tests/outputs/ensight_readback.py";
  std::string out;
  if (runTool(python + " " + shellQuoted(script) + (binary ? " binary " : " ascii ") + shellQuoted(caseFile), &out) !=
      0) {
    error = out;
    return false;
  }
  std::istringstream in(out);
  in.imbue(std::locale::classic());
  std::string word;
  std::vector<std::vector<double>>* values = nullptr;
  while (in >> word) {
    std::string rest;
    std::getline(in, rest);
    std::istringstream r(rest);
    r.imbue(std::locale::classic());  // the tests also run under a locale with a decimal comma
    if (word == "parts") {
      r >> set.parts;
    } else if (word == "p" || word == "v") {
      std::vector<double> row;
      for (double x; r >> x;) row.push_back(x);
      (word == "p" ? &set.points : values)->push_back(row);
    } else if (word == "c") {
      std::vector<int> row;
      for (int x; r >> x;) row.push_back(x);
      set.cells.push_back(row);
    } else if (word == "pointdata" || word == "celldata") {
      std::string name;
      r >> name;
      values = &(word == "pointdata" ? set.pointData : set.cellData)[name];
    }
  }
  return true;
}

void writeCase(const fs::path& caseFile, const std::string& geometry, const std::string& variables) {
  putFileBytes(caseFile, "FORMAT\ntype: ensight gold\n\nGEOMETRY\nmodel: " + geometry + "\n\nVARIABLE\n" + variables);
}

}  // namespace

class EnsightTest : public ExporterTest {};

TEST_F(EnsightTest, AsciiGeometryShiftsCoordinatesAndNumbersElementsByCell) {
  GridMeshFixture f = standardMesh(false);
  ensightWriteGeometry(f.mesh, path("mesh.geo"));
  EXPECT_EQ(textFile(path("mesh.geo")),
            "Converted from Orvane .2dm file.\n"
            "Standard Resolution Output\n"
            "node id given\n"
            "element id given\n"
            "extents\n"
            " 0.00000E+00 0.30000E+02\n"
            " 0.00000E+00 0.10000E+02\n"
            "-0.50000E+00 0.50000E+01\n"
            "part\n"
            "         1\n"
            "2D Orvane Elements\n"
            "coordinates\n"
            "         7\n"
            "         1\n         2\n         3\n         4\n         5\n         6\n         7\n" +
                lines({0, 10, 10, 0, 20, 20, 30}) + lines({0, 0, 10, 10, 0, 10, 5}) +
                lines({1.5, 2, -0.5, 3, 4, 4.5, 5}) +
                "tria3\n"
                "         3\n"
                "         1\n         3\n         4\n"
                "         2         5         6\n"
                "         2         6         3\n"
                "         5         7         6\n"
                "quad4\n"
                "         1\n"
                "         2\n"
                "         1         2         3         4\n");
  EXPECT_EQ(textFile(path("mesh.geo.log")),
            "Conversion Log File.\n"
            "Shifted x coords by:      -100.50000\n"
            "Shifted y coords by:      2000.25000\n"
            "No Z shift applied.\n");
  // The extents over all nodes, hidden ones included, stay in the mesh.
  EXPECT_EQ(f.mesh.xMin, -100.5);
  EXPECT_EQ(f.mesh.xMax, -70.5);
  EXPECT_EQ(f.mesh.yMin, 2000.25);
  EXPECT_EQ(f.mesh.yMax, 2010.25);
  EXPECT_EQ(f.mesh.zMin, -0.5f);
  EXPECT_EQ(f.mesh.zMax, 5.0f);
}

TEST_F(EnsightTest, NineNodeCellsBecomeEightNodeQuadsWithoutTheirCentre) {
  GridMeshFixture f = highResMesh(false, true);
  ensightWriteGeometry(f.mesh, path("hr.geo"));
  const std::string geo = textFile(path("hr.geo"));
  EXPECT_EQ(geo.find("Standard"), std::string::npos);
  EXPECT_NE(geo.find("Converted from Orvane .2dm file.\nHigh Resolution Output\n"), std::string::npos) << geo;
  // The centre node 9 keeps its coordinates (1, 1) but is no element node.
  EXPECT_NE(geo.find("coordinates\n        11\n"), std::string::npos) << geo;
  EXPECT_NE(geo.find("tria3\n         1\n         3\n         3        10         4\n"
                     "quad4\n         1\n         2\n         3        10        11         4\n"
                     "quad8\n         1\n         1\n"
                     "         1         3         5         7         2         4         6         8\n"),
            std::string::npos)
      << geo;
  EXPECT_EQ(geo.substr(geo.size() - 81),
            "         1         3         5         7         2         4         6         8\n");
}

TEST_F(EnsightTest, BinaryGeometryIsCBinaryRecordsBackToBack) {
  GridMeshFixture f = highResMesh(false, true);
  for (int i = 1; i <= f.mesh.nNodes; ++i) f.mesh.nodes[static_cast<std::size_t>(i)].z = 0.25f * static_cast<float>(i);
  f.mesh.nodes[1].x = -5.0;  // x from -5 to 3: shifted by -5
  ensightWriteGeometryBinary(f.mesh, path("hr.geo"));
  Records want;
  want.text("C Binary")
      .text("Converted from Orvane output")
      .text("High Resolution Output")
      .text("node id given")
      .text("element id given")
      .text("extents")
      .reals({0.0f, 8.0f, 0.0f, 2.0f, 0.25f, 2.75f})
      .text("part")
      .ints({1})
      .text("Orvane")
      .text("coordinates")
      .ints({11})
      .ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
      .reals({0, 6, 7, 7, 7, 6, 5, 5, 6, 8, 8})
      .reals({0, 0, 0, 1, 2, 2, 2, 1, 1, 0, 1})
      .reals({0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f})
      .text("tria3")
      .ints({1})
      .ints({3})
      .ints({3, 10, 4})
      .text("quad4")
      .ints({1})
      .ints({2})
      .ints({3, 10, 11, 4})
      .text("quad8")
      .ints({1})
      .ints({1})
      .ints({1, 3, 5, 7, 2, 4, 6, 8});
  EXPECT_TRUE(fileBytes(path("hr.geo")) == want.bytes);
  EXPECT_EQ(textFile(path("hr.geo.log")),
            "Conversion Log File.\n"
            "Shifted x coords by:        -5.00000\n"
            "Shifted y coords by:         0.00000\n"
            "No Z shift applied.\n");
}

// Each writer's console lines in order; the binary writer announces each block in two steps and leaves
// an empty line after most of its "Done." lines.
TEST_F(EnsightTest, ConsoleReportsEachStepOfBothGeometryWriters) {
  struct Case {
    bool binary;
    std::vector<std::string> inOrder;
  } cases[] = {
      {false,
       {"\nCreating Ensight Gold Geometry File: " + path("c.geo") + "\n", "\nDetermining extents...\nDone.\n",
        "\nOpening Log File.\n", "\nOutputting coordinate shift into log file.\nDone.\n...Closed File Unit:",
        "\nWriting coordinates...\nDone.\n\nWriting triangles (tria3)...\nDone writing triangles\n"
        "\nWriting four node quadrilaterals (quad4)...\nDone writing quad4\n"
        "\nWriting eight node quadrilaterals (quad8)...\nDone writing quad8\n...Closed File Unit:"}},
      {true,
       {"\nCreating Ensight Gold Geometry File (Binary): " + path("c.geo") +
            "\n\nDetermining extents...\nDone.\n"
            "\nOpening Log File.\n",
        "\nOutputting coordinate shift into log file.\nDone.\n\n...Closed File Unit:",
        "\nWriting coordinates...\nDone.\n\n"
        "\nFiltering triangles from mesh...\nDone.\n\n\nWriting triangles (tria3)...\nDone writing triangles.\n\n"
        "\nFiltering four node quads from the mesh...\nDone.\n\n\nWriting quads (quad4)...\nDone writing quads.\n\n"
        "\nFiltering nine node quads from the mesh...\nDone.\n\n\nWriting quads (quad8)...\nDone writing quads.\n\n"}},
  };
  for (const Case& c : cases) {
    freshConsole();
    GridMeshFixture f = highResMesh(false, true);
    c.binary ? ensightWriteGeometryBinary(f.mesh, path("c.geo")) : ensightWriteGeometry(f.mesh, path("c.geo"));
    const std::string text = console();
    std::size_t at = 0;
    for (const std::string& piece : c.inOrder) {
      const std::size_t p = text.find(piece, at);
      EXPECT_NE(p, std::string::npos) << (c.binary ? "binary: " : "ascii: ") << piece << "\n--- console:\n" << text;
      if (p != std::string::npos) at = p + piece.size();
    }
    // The binary writer opens its geometry file itself: only the log goes through the unit manager.
    EXPECT_EQ(text.find("Trying to open file " + path("c.geo") + "..."),
              c.binary ? std::string::npos : text.find("Trying"));
  }
}

// Per-node files: only cells flagged exactly 1 make their corner nodes wet; a vector gives x, y and zeros.
TEST_F(EnsightTest, PerNodeVariablesWriteWetNodesOnly) {
  struct Case {
    bool isVector;
    std::string values;
  } cases[] = {
      // Node 7 lies only in cell 4, whose flag is 2: dry. Nodes 5 and 6 are shared with wet cell 1.
      {false, lines({1, 2, 3, 4, 5, 6, 0})},
      {true, lines({1, 2, 3, 4, 5, 6, 0}) + lines({-1, -2, -3, -4, -5, -6, 0}) + lines({0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    GridMeshFixture f = standardMesh(c.isVector);
    ensightWriteVariable(f.mesh, f.dataset, path("v.var"), "Depth at 2.5 h");
    EXPECT_EQ(textFile(path("v.var")),
              "Depth at 2.5 h" + std::string(66, ' ') + "\npart\n         1\ncoordinates\n" + c.values);
  }
  // A node of a dry cell is dry even when a 4-node cell beside it is wet only through other corners.
  GridMeshFixture f = standardMesh(false);
  f.dataset.active[1] = 0;
  ensightWriteVariable(f.mesh, f.dataset, path("v.var"), "d");
  EXPECT_EQ(textFile(path("v.var")).substr(109), lines({1, 2, 3, 4, 0, 6, 0}));
}

// Per-element files of meshes with 9-node cells: one block per element type of the geometry, in its order;
// a triangle or 4-node cell takes the mean of its corners, a 9-node cell the value of its centre; dry
// elements are 0. The 4-node cell {3, 10, 11, 4} holds 3 + 10 + 11 + 4 = 28 (and 280 in y).
TEST_F(EnsightTest, PerElementVariablesOfHighResolutionMeshes) {
  const std::string head = "Velocity" + std::string(72, ' ') + "\npart\n         1\n";
  struct Case {
    const char* what;
    bool isVector;
    void (*change)(GridMeshFixture&);
    std::string body;
  } cases[] = {
      {"scalar, with a 4-node cell", false, [](GridMeshFixture&) {},
       "tria3\n" + lines({17.0f / 3.0f}) + "quad4\n" + lines({7}) + "quad8\n" + lines({9.5})},
      {"vector", true, [](GridMeshFixture&) {},
       "tria3\n" + lines({17.0f / 3.0f, 170.0f / 3.0f, 0}) + "quad4\n" + lines({7, 70, 0}) + "quad8\n" +
           lines({9.5, 95, 0})},
      {"dry triangle (flag 2) and wet 9-node cell", true, [](GridMeshFixture& f) { f.dataset.active[3] = 2; },
       "tria3\n" + lines({0, 0, 0}) + "quad4\n" + lines({7, 70, 0}) + "quad8\n" + lines({9.5, 95, 0})},
      {"dry 4-node cell (flag 2)", true, [](GridMeshFixture& f) { f.dataset.active[2] = 2; },
       "tria3\n" + lines({17.0f / 3.0f, 170.0f / 3.0f, 0}) + "quad4\n" + lines({0, 0, 0}) + "quad8\n" +
           lines({9.5, 95, 0})},
      {"dry 9-node cell", false, [](GridMeshFixture& f) { f.dataset.active[1] = 0; },
       "tria3\n" + lines({17.0f / 3.0f}) + "quad4\n" + lines({7}) + "quad8\n" + lines({0})},
      {"no triangles", false,
       [](GridMeshFixture& f) {
         f.mesh.cells[3].nNodes = 0;
         f.mesh.nTri = 0;
       },
       "quad4\n" + lines({7}) + "quad8\n" + lines({9.5})},
      {"neither triangles nor 9-node cells", false,
       [](GridMeshFixture& f) {
         f.mesh.cells[1].nNodes = f.mesh.cells[3].nNodes = 0;
         f.mesh.nTri = f.mesh.nQuad9 = 0;
       },
       "quad4\n" + lines({7})},
      {"no cells of the three kinds", false,
       [](GridMeshFixture& f) {
         f.mesh.cells[1].nNodes = f.mesh.cells[2].nNodes = f.mesh.cells[3].nNodes = 0;
         f.mesh.nTri = f.mesh.nQuad4 = f.mesh.nQuad9 = 0;
       },
       ""},
  };
  for (const Case& c : cases) {
    GridMeshFixture f = highResMesh(c.isVector, true);
    c.change(f);
    ensightWriteVariable(f.mesh, f.dataset, path("e.var"), "Velocity");
    EXPECT_EQ(textFile(path("e.var")), head + c.body) << c.what;
  }
}

TEST_F(EnsightTest, BinaryVariablesHoldTheSameValuesAsRecords) {
  GridMeshFixture n = standardMesh(true);
  ensightWriteVariableBinary(n.mesh, n.dataset, path("n.var"), "Velocity");
  Records perNode;
  perNode.text("Velocity")
      .text("part")
      .ints({1})
      .text("coordinates")
      .reals({1, 2, 3, 4, 5, 6, 0})
      .reals({-1, -2, -3, -4, -5, -6, 0})
      .reals({0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(fileBytes(path("n.var")) == perNode.bytes);

  GridMeshFixture e = highResMesh(false, true);
  ensightWriteVariableBinary(e.mesh, e.dataset, path("e.var"), "Level");
  Records perElement;
  perElement.text("Level").text("part").ints({1}).text("tria3").reals({17.0f / 3.0f});
  perElement.text("quad4").reals({7.0f}).text("quad8").reals({9.5f});
  EXPECT_TRUE(fileBytes(path("e.var")) == perElement.bytes);
}

TEST_F(EnsightTest, VariableConsoleNamesTheFileAndEachBlock) {
  GridMeshFixture n = standardMesh(false);
  ensightWriteVariable(n.mesh, n.dataset, path("n.var"), "d");
  EXPECT_EQ(console(), "\nOpening outfile: " + path("n.var") +
                           "\n\nWriting per node dataset...\nDone.\n\nClosing outfile: " + path("n.var") + "\n\n");
  freshConsole();
  GridMeshFixture e = highResMesh(false, true);
  ensightWriteVariableBinary(e.mesh, e.dataset, path("e.var"), "d");
  EXPECT_EQ(console(), "\nOpening outfile: " + path("e.var") +
                           "\n\nWriting triangles (tria3)...\nDone writing triangles.\n"
                           "\n\nWriting quads (quad4)...\nDone writing quads.\n"
                           "\n\nWriting quads (quad8)...\nDone writing quads.\n\nClosing outfile: " +
                           path("e.var") + "\n\n");
}

// What cannot be written ends the run with an error naming the file, never a silent short file.
TEST_F(EnsightTest, FilesThatCannotBeWrittenEndTheRun) {
  struct Case {
    const char* what;
    std::string file;
    void (*write)(GridMeshFixture&, const std::string&);
    std::string message;
  } cases[] = {
      {"ASCII geometry, no folder", path("none/m.geo"),
       [](GridMeshFixture& f, const std::string& n) { ensightWriteGeometry(f.mesh, n); },
       "ERROR - No answer: the console input has ended. Could not open file: " + path("none/m.geo")},
      {"binary geometry, no folder", path("none/m.geo"),
       [](GridMeshFixture& f, const std::string& n) { ensightWriteGeometryBinary(f.mesh, n); },
       "ERROR - Could not open file: " + path("none/m.geo")},
      {"ASCII variable, no folder", path("none/v.var"),
       [](GridMeshFixture& f, const std::string& n) { ensightWriteVariable(f.mesh, f.dataset, n, "d"); },
       "ERROR - Could not open file: " + path("none/v.var")},
      {"binary variable, no folder", path("none/v.var"),
       [](GridMeshFixture& f, const std::string& n) { ensightWriteVariableBinary(f.mesh, f.dataset, n, "d"); },
       "ERROR - Could not open file: " + path("none/v.var")},
      {"binary geometry, full device", "/dev/full",
       [](GridMeshFixture& f, const std::string& n) { ensightWriteGeometryBinary(f.mesh, n); },
       "ERROR - Could not write file: /dev/full"},
      {"ASCII variable, full device", "/dev/full",
       [](GridMeshFixture& f, const std::string& n) { ensightWriteVariable(f.mesh, f.dataset, n, "d"); },
       "ERROR - Could not write file: /dev/full"},
      {"results shorter than the mesh", path("short.var"),
       [](GridMeshFixture& f, const std::string& n) {
         f.dataset.values.resize(4);
         ensightWriteVariable(f.mesh, f.dataset, n, "d");
       },
       "ERROR - Results do not hold a value for every mesh node and a flag for every cell."},
      {"fewer flags than cells", path("short.var"),
       [](GridMeshFixture& f, const std::string& n) {
         f.dataset.active.resize(2);
         ensightWriteVariableBinary(f.mesh, f.dataset, n, "d");
       },
       "ERROR - Results do not hold a value for every mesh node and a flag for every cell."},
  };
  for (const Case& c : cases) {
    if (c.file == "/dev/full" && !fs::exists("/dev/full")) continue;
    freshConsole();
    unitsReset();
    setExitPause(false);
    GridMeshFixture f = standardMesh(false);
    EXPECT_EQ(ended([&] { c.write(f, c.file); }), kExitError) << c.what;
    EXPECT_NE(console().find(c.message), std::string::npos) << c.what << "\n" << console();
  }
  EXPECT_FALSE(fs::exists(path("short.var")));
}

// The whole set read back by VTK: geometry and variables of both forms, through a .case file.
TEST_F(EnsightTest, VtkReadsTheExportedSetsInBothForms) {
  const std::string python = vtkPython();
  if (python.empty()) GTEST_SKIP() << "python3 with VTK (python3-vtk9) is not installed";
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ascii");
    auto geometry = binary ? ensightWriteGeometryBinary : ensightWriteGeometry;
    auto variable = binary ? ensightWriteVariableBinary : ensightWriteVariable;

    // Triangles and a 4-node cell, values per node.
    GridMeshFixture s = standardMesh(false);
    GridMeshFixture sv = standardMesh(true);
    geometry(s.mesh, path("std.geo"));
    variable(s.mesh, s.dataset, path("std.depth"), "Depth");
    variable(sv.mesh, sv.dataset, path("std.vel"), "Velocity");
    writeCase(dir_ / "std.case", "std.geo", "scalar per node: depth std.depth\nvector per node: vel std.vel\n");
    VtkSet set;
    std::string error;
    ASSERT_TRUE(readWithVtk(python, dir_ / "std.case", binary, set, error)) << error;
    EXPECT_EQ(set.parts, 1);
    const std::vector<std::vector<double>> points = {{0, 0, 1.5}, {10, 0, 2},    {10, 10, -0.5}, {0, 10, 3},
                                                     {20, 0, 4},  {20, 10, 4.5}, {30, 5, 5}};
    EXPECT_EQ(set.points, points);
    // VTK numbers points from 0 and cells block by block: triangles 1, 3, 4, then quadrilateral 2.
    const std::vector<std::vector<int>> cells = {{5, 1, 4, 5}, {5, 1, 5, 2}, {5, 4, 6, 5}, {9, 0, 1, 2, 3}};
    EXPECT_EQ(set.cells, cells);
    const std::vector<std::vector<double>> depth = {{1}, {2}, {3}, {4}, {5}, {6}, {0}};
    EXPECT_EQ(set.pointData["depth"], depth);
    const std::vector<std::vector<double>> vel = {{1, -1, 0}, {2, -2, 0}, {3, -3, 0}, {4, -4, 0},
                                                  {5, -5, 0}, {6, -6, 0}, {0, 0, 0}};
    EXPECT_EQ(set.pointData["vel"], vel);

    // Triangles, a 4-node cell and a 9-node cell, values per element: every element gets its written value
    // (none is left to what the reader's memory held).
    GridMeshFixture h = highResMesh(false, true);
    GridMeshFixture hv = highResMesh(true, true);
    geometry(h.mesh, path("hr.geo"));
    variable(h.mesh, h.dataset, path("hr.level"), "Level");
    variable(hv.mesh, hv.dataset, path("hr.vel"), "Velocity");
    writeCase(dir_ / "hr.case", "hr.geo", "scalar per element: level hr.level\nvector per element: vel hr.vel\n");
    VtkSet hr;
    ASSERT_TRUE(readWithVtk(python, dir_ / "hr.case", binary, hr, error)) << error;
    ASSERT_EQ(hr.points.size(), 11u);
    EXPECT_EQ(hr.points[8], (std::vector<double>{1, 1, 0}));  // the centre node
    const std::vector<std::vector<int>> hrCells = {{5, 2, 9, 3}, {9, 2, 9, 10, 3}, {23, 0, 2, 4, 6, 1, 3, 5, 7}};
    EXPECT_EQ(hr.cells, hrCells);
    ASSERT_EQ(hr.cellData["level"].size(), 3u);
    EXPECT_NEAR(hr.cellData["level"][0][0], 17.0 / 3.0, 1e-4);
    EXPECT_EQ(hr.cellData["level"][1], (std::vector<double>{7}));
    EXPECT_EQ(hr.cellData["level"][2], (std::vector<double>{9.5}));
    ASSERT_EQ(hr.cellData["vel"].size(), 3u);
    EXPECT_NEAR(hr.cellData["vel"][0][1], 170.0 / 3.0, 1e-3);
    EXPECT_EQ(hr.cellData["vel"][1], (std::vector<double>{7, 70, 0}));
    EXPECT_EQ(hr.cellData["vel"][2], (std::vector<double>{9.5, 95, 0}));
  }
}
