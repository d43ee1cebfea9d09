// The .2dm read split into blocks and pieces on the thread pool gives the record, console text and end of
// a read on one thread, with block and piece edges forced everywhere in small meshes: lines across
// edges, mesh parts and the removal of their cells across pieces, extents of equal values, and every
// line that stops the run met at a piece edge or in another piece than the line it clashes with.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/line_blocks.h"
#include "foundation/thread_pool.h"
#include "foundation/unit_file.h"
#include "inputs/mesh_2dm.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

template <class T>
std::string bits(T v) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  std::ostringstream s;
  s << std::hex;
  for (unsigned char c : b) s << static_cast<int>(c) << '.';
  return s.str();
}

// Everything the read leaves in the record, reals by their bits (so -0.0 and 0.0 differ).
std::string describe(const Mesh& m) {
  std::ostringstream s;
  s << m.nNodes << ' ' << m.nCells << ' ' << m.nUndefinedCells << ' ' << m.nTri << ' ' << m.nQuad4 << ' ' << m.nQuad9 << ' ' << m.highRes
    << m.noGeoReference << m.pre2005 << ' ' << m.nMeshParts << " ext " << bits(m.xMin) << bits(m.xMax)
    << bits(m.yMin) << bits(m.yMax) << bits(m.zMin) << bits(m.zMax) << " zDatum " << bits(m.zDatum) << '\n';
  for (std::size_t i = 1; i < m.nodes.size(); ++i) {
    const MeshNode& n = m.nodes[i];
    s << "N" << i << ' ' << bits(n.x) << bits(n.y) << bits(n.z) << ' ' << n.code << ' ' << int{n.zRelative}
      << ' ' << bits(n.leftBank1d) << bits(n.bed1d) << bits(n.rightBank1d) << n.hidden << bits(n.zSecond) << '\n';
  }
  for (std::size_t i = 1; i < m.cells.size(); ++i) {
    const MeshCell& c = m.cells[i];
    s << "C" << i << ' ' << c.nNodes << ':';
    for (int v : c.node) s << ' ' << v;
    s << " m" << c.material << " g" << c.gridI << ',' << c.gridJ << " f" << int{c.lineFlag} << " [" << c.cellCode
      << "] removed " << c.removed << '\n';
  }
  for (std::size_t k = 1; k < m.meshParts.size(); ++k)
    if (!m.meshParts[k].name.empty() || m.meshParts[k].found)
      s << "P" << k << " [" << m.meshParts[k].name << "] " << m.meshParts[k].found << '\n';
  return s.str();
}

struct Outcome {
  std::string mesh, console;
  int status = 0;
};

Outcome readWith(const std::string& path, const std::vector<std::string>& remove) {
  Outcome o;
  Console console;
  Mesh m;
  o.status = endStatus([&] {
    UnitFile f;
    ASSERT_TRUE(f.open(path, OpenHow::Read));
    meshScan2dm(f, m);
    m.allocate();
    meshRead2dm(f, m, remove, remove.empty());
  });
  o.console = console.text();
  if (o.status == -1) o.mesh = describe(m);
  return o;
}

struct Sizes {
  int threads;
  std::size_t blockBytes, pieces;
};
// Block sizes from a byte (every line longer than a block) to a few lines; pieces up to one a line.
const Sizes kSizes[] = {{2, 0, 0}, {8, 0, 0}, {1, 1, 1}, {2, 1, 4}, {8, 9, 3},
                        {2, 40, 2}, {8, 40, 16}, {8, 100, 5}, {1, 256, 7}};

class Mesh2dmPieces : public ::testing::Test {
 protected:
  void TearDown() override {
    lineBlocksForceSizes(0, 0);
    poolForceThreads(0);
  }

  // The outcome on one thread with the usual sizes, then the same at every size and thread count.
  Outcome expectSameEverywhere(const std::string& text, const std::vector<std::string>& remove = {}) {
    const std::string path = writeFile(scratchDir() / "m.2dm", text);
    poolForceThreads(1);
    lineBlocksForceSizes(0, 0);
    const Outcome one = readWith(path, remove);
    for (const Sizes& s : kSizes) {
      SCOPED_TRACE(testing::Message() << "threads " << s.threads << ", block " << s.blockBytes << ", pieces "
                                      << s.pieces);
      poolForceThreads(s.threads);
      lineBlocksForceSizes(s.blockBytes, s.pieces);
      const Outcome o = readWith(path, remove);
      EXPECT_EQ(o.status, one.status);
      EXPECT_EQ(o.console, one.console);
      EXPECT_EQ(o.mesh, one.mesh);
    }
    poolForceThreads(0);
    lineBlocksForceSizes(0, 0);
    return one;
  }
};

const std::string kCurrent = "MESH2D    1.0" + std::string(70, ' ') + " 2 3 4 5 6 7 2.5\n";

// A current-form strip of nodes 1..2n+2 and triangles 1..2n, optionally with CRLF line ends.
std::string strip(int n, const char* end = "\n") {
  std::string t;
  for (int k = 0; k <= n; ++k) {
    t += "ND " + std::to_string(2 * k + 1) + " " + std::to_string(k) + ".5 0 " + std::to_string(k % 7) +
         ".25 " + (k % 2 ? "1" : "0") + " 0.5 0.25 0.75" + end;
    t += "ND " + std::to_string(2 * k + 2) + " " + std::to_string(k) + ".5 10 -" + std::to_string(k % 5) +
         " 0 0 0 0" + end;
  }
  for (int k = 0; k < n; ++k) {
    const int a = 2 * k + 1;
    t += "E3T " + std::to_string(2 * k + 1) + " " + std::to_string(a) + " " + std::to_string(a + 2) + " " +
         std::to_string(a + 1) + " 1 " + std::to_string(k) + " 2 0 C" + std::to_string(k % 3) + end;
    t += "E3T " + std::to_string(2 * k + 2) + " " + std::to_string(a + 1) + " " + std::to_string(a + 2) + " " +
         std::to_string(a + 3) + " 2 0 0 1 D" + end;
  }
  return t;
}

TEST_F(Mesh2dmPieces, LinesAcrossEdgesLineEndsAndOtherLines) {
  // LF and CRLF, lines that are not read (blank, other keywords, a NUL byte), and no last line end.
  std::string text = kCurrent + strip(12) + "\n" + std::string("NS 1 2\0 3\n", 10) + "BEGPARAMDEF\n";
  text += "E4Q 25 1 2 4 3 5 0 0 0";
  Outcome o = expectSameEverywhere(kCurrent + strip(12, "\r\n") + "E4Q 25 1 2 4 3 5 0 0 0\r\n");
  EXPECT_EQ(o.status, -1);
  Outcome lf = expectSameEverywhere(text);
  EXPECT_EQ(lf.mesh, o.mesh);
  EXPECT_NE(o.mesh.find("C25 4: 0 1 3 4 2"), std::string::npos) << o.mesh;
}

// Cards of cells that are not converted, between every other line and at the ends, are counted once
// each whatever the pieces: the same warning everywhere.
TEST_F(Mesh2dmPieces, CellCardsNotConvertedAcrossPieces) {
  const std::string read = strip(6);
  std::string text = kCurrent;
  int k = 0;
  for (std::size_t p = 0; p < read.size();) {
    const std::size_t nl = read.find('\n', p);
    text += (k++ % 2 ? "E6T 0 1 2 3 4 5 6 1 0 0 0\n" : "E8Q 0 1 2 3 4 5 6 7 8 1 0 0 0\n") + read.substr(p, nl + 1 - p);
    p = nl + 1;
  }
  text += "E2L 0 1 2 1";  // no last line end
  const Outcome o = expectSameEverywhere(text);
  EXPECT_EQ(o.status, -1);
  EXPECT_NE(o.console.find("\nWARNING - The .2dm file holds elements of kinds that are not converted: 1 E2L, 13 E6T, "
                           "13 E8Q.\n   Only E3T, E4Q and E9Q elements are read: these 27 elements are left out of every "
                           "output.\n"),
            std::string::npos)
      << o.console;
}

// Ids that count the cards not read too (an E6T before each triangle, an E2L last): the cells keep
// their ids and the highest id read is the count of cell ids, whatever the pieces; an id beyond every
// element card stops the run the same everywhere.
TEST_F(Mesh2dmPieces, IdsCountingCardsNotReadAcrossPieces) {
  const std::string read = strip(6);
  std::string text = kCurrent;
  for (std::size_t p = 0; p < read.size();) {
    const std::size_t nl = read.find('\n', p);
    const std::string line = read.substr(p, nl + 1 - p);
    p = nl + 1;
    if (line.rfind("E3T ", 0) != 0) {
      text += line;
      continue;
    }
    const std::size_t idEnd = line.find(' ', 4);
    const int id = std::stoi(line.substr(4, idEnd - 4));
    text += "E6T " + std::to_string(2 * id - 1) + " 1 2 3 4 5 6 1 0 0 0\n";
    text += "E3T " + std::to_string(2 * id) + line.substr(idEnd);
  }
  const Outcome o = expectSameEverywhere(text + "MESHPART Roads\nE2L 25 1 2 1");
  EXPECT_EQ(o.status, -1) << o.console;
  EXPECT_EQ(o.mesh.substr(0, o.mesh.find(' ', o.mesh.find(' ', o.mesh.find(' ') + 1) + 1)), "14 24 12") << o.mesh;
  EXPECT_NE(o.mesh.find("C1 0: 0 0 0 0 0 0 0 0 0 0 m0"), std::string::npos) << o.mesh;
  EXPECT_NE(o.mesh.find("C24 3: 0 12 14 13 0"), std::string::npos) << o.mesh;
  EXPECT_NE(o.console.find("Total number of elements:                   12\n"), std::string::npos) << o.console;

  const Outcome beyond = expectSameEverywhere(text + "E3T 26 1 2 3 1 0 0 0 B\n");
  EXPECT_EQ(beyond.status, kExitError);
  EXPECT_NE(beyond.console.find("\nERROR - Element number outside 1 to 25 in following line in .2dm file\n\n"
                                "E3T 26 1 2 3 1 0 0 0 B\n"),
            std::string::npos)
      << beyond.console;
}

TEST_F(Mesh2dmPieces, MeshPartsAndTheRemovalOfTheirCellsAcrossPieces) {
  // Cells before any part, in a removed part, in a kept part, in a removed part again; a part with no
  // cells; the part names as -rmp matches them (case, quotes).
  std::string text = kCurrent + strip(10);
  const std::size_t firstCell = text.find("E3T ");
  std::string cells = text.substr(firstCell);
  text.resize(firstCell);
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < cells.size();) {
    std::size_t nl = cells.find('\n', p);
    lines.push_back(cells.substr(p, nl + 1 - p));
    p = nl + 1;
  }
  const char* parts[] = {"MESHPART Roads\n", "MESHPART Kept\n", "MESHPART \"ROADS\"\n", "MESHPART Empty\n"};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == 3) text += parts[0];
    if (k == 8) text += parts[1];
    if (k == 13) text += std::string(parts[2]) + parts[3] + parts[0];
    text += lines[k];
  }
  Outcome o = expectSameEverywhere(text, {"roads", "Missing"});
  EXPECT_EQ(o.status, -1);
  for (int c = 1; c <= 20; ++c) {
    const bool removed = (c >= 4 && c <= 8) || c >= 14;
    EXPECT_NE(o.mesh.find("C" + std::to_string(c) + " 3:"), std::string::npos);
    const std::size_t at = o.mesh.find("C" + std::to_string(c) + " 3:");
    EXPECT_EQ(o.mesh.substr(o.mesh.find('\n', at) - 1, 1), removed ? "1" : "0") << "cell " << c;
  }
  EXPECT_NE(o.mesh.find("P1 [Roads] 1\nP2 [Kept] 0\nP3 [ROADS] 0\nP4 [Empty] 0\nP5 [Roads] 0\n"),
            std::string::npos)
      << o.mesh;
  EXPECT_NE(o.console.find("WARNING - Meshpart \"Missing\" was not found"), std::string::npos);
}

TEST_F(Mesh2dmPieces, ExtentsOfEqualValuesKeepTheFirstInFileOrder) {
  // -0.0 before 0.0 on x and the other way on y: the first of equal values stays.
  std::string text = "MESH2D\n";
  const char* xy[] = {"5 0.0", "-0.0 5", "0.0 -0.0", "7 0.0", "-0.0 -0.0", "0 7"};
  for (int k = 0; k < 6; ++k) text += "ND " + std::to_string(k + 1) + " " + xy[k] + " " + (k % 2 ? "-0" : "0") + "\n";
  text += "E3T 1 1 2 3 1\nE3T 2 4 5 6 1\n";
  Outcome o = expectSameEverywhere(text);
  EXPECT_EQ(o.status, -1);
  EXPECT_NE(o.mesh.find(" ext " + bits(-0.0) + bits(7.0) + bits(0.0) + bits(7.0) + bits(0.0f) + bits(0.0f)),
            std::string::npos)
      << o.mesh;
}

TEST_F(Mesh2dmPieces, PointCodesOfEachKindOfMesh) {
  // The code of the last cell (by number) holding a node; a node no cell holds has none.
  const std::string nodes = "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nND 5 9 9 9\n";
  struct Case {
    std::string cells, codes;  // codes of nodes 1..5, "-" for none
  };
  const Case cases[] = {
      {"E3T 2 1 2 3 1 0 0\nE3T 1 1 3 4 1 0 0\n", "T T T T -"},
      {"E4Q 1 1 2 3 4 1 0 0\n", "H H H H -"},
      {"E4Q 2 1 2 3 4 1 0 0\nE3T 1 1 2 5 1 0 0\n", "H H H H T"},
      {"E3T 2 1 2 5 1 0 0\nE4Q 1 1 2 3 4 1 0 0\n", "T T H H T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    Outcome o = expectSameEverywhere("MESH2D    1 2 3 4 5 6 7\n" + nodes + c.cells);
    ASSERT_EQ(o.status, -1) << o.console;
    std::string codes;
    for (int n = 1; n <= 5; ++n) {
      const std::size_t at = o.mesh.find("N" + std::to_string(n) + " ");
      std::istringstream line(o.mesh.substr(at, o.mesh.find('\n', at) - at));
      std::string name, reals, code;
      line >> name >> reals >> code;
      codes += (n > 1 ? " " : "") + (code == "0" ? std::string("-") : code);
    }
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(Mesh2dmPieces, EveryStopAtAPieceEdgeGivesTheFirstProblemOfTheFile) {
  const std::string body = strip(8);  // nodes 1..18, cells 1..16
  const std::size_t firstCell = body.find("E3T ");
  const std::string nodes = body.substr(0, firstCell), cells = body.substr(firstCell);
  std::string parts;
  for (int i = 1; i <= 101; ++i) parts += "MESHPART P" + std::to_string(i) + "\n";
  struct Case {
    std::string name, text, stop;  // stop: the line echoed, or the message without one
    std::string cause = {};        // the line after the echoed one, the file's path written <path>
  };
  const std::string currentForm = "the first line, of 99 characters (83 or more), chose the current form.";
  const std::string pre2005 = "MESH2D    1000 2000 0 4 10 5 5\n" + std::string("ND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\n");
  std::string pre2005Cells;
  for (int i = 1; i <= 20; ++i) pre2005Cells += "E3T " + std::to_string(i) + " 1 2 3 1 0 0\n";
  const Case cases[] = {
      {"bad node field", kCurrent + nodes + "ND 19 1 x 0 0 0 0 0\n" + cells, "ND 19 1 x 0 0 0 0 0",
       "Line 20 of <path>: field 3 (y), \"x\", does not read as a number; an ND line of the current form needs 8 "
       "fields (id x y z zRelative leftBank1d bed1d rightBank1d); " + currentForm},
      {"bad cell field", kCurrent + nodes + cells + "E3T 17 1 2 3 1 0 0 0\n", "E3T 17 1 2 3 1 0 0 0",
       "Line 36 of <path>: the line holds 8 fields where an E3T line of the current form needs 9 (id node1 node2 "
       "node3 material gridI gridJ lineFlag cellCode); " + currentForm},
      {"pre-2005 cell line ending after its material", pre2005 + pre2005Cells + "E4Q 21 1 2 3 1 1\n" + pre2005Cells,
       "E4Q 21 1 2 3 1 1",
       "Line 25 of <path>: the line holds 6 fields where an E4Q line of the pre-2005 form needs 8 (id node1 node2 "
       "node3 node4 material gridI gridJ); the first line, of 30 characters (10 to 82), chose the pre-2005 form."},
      {"node number outside", kCurrent + nodes + "ND 40 0 0 0 0 0 0 0\n" + cells, "ND 40 0 0 0 0 0 0 0"},
      // the same node and cell numbers far apart: the message names the later line
      {"node repeated", kCurrent + nodes + cells + "ND 1 9 9 9 0 0 0 0\n", "ND 1 9 9 9 0 0 0 0"},
      {"cell repeated", kCurrent + nodes + cells + "E3T 1 1 2 3 1 0 0 0 X\n", "E3T 1 1 2 3 1 0 0 0 X"},
      {"cell number outside", kCurrent + nodes + "E3T 99 1 2 3 1 0 0 0 B\n" + cells, "E3T 99 1 2 3 1 0 0 0 B"},
      {"cell node outside", kCurrent + nodes + cells + "E3T 17 1 2 19 1 0 0 0 B\n", "E3T 17 1 2 19 1 0 0 0 B"},
      {"two problems: the first in the file", kCurrent + nodes + "ND 1 0 0 0 0 0 0 0\n" + cells + "ND 2 x\n",
       "ND 1 0 0 0 0 0 0 0"},
      {"nine-node cell in the pre-2005 form",
       "MESH2D    1 2 3 4 5 6 7\n" + std::string("ND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\n") +
           "E3T 1 1 2 3 1 0 0\nE9Q 2 1 2 3 1 2 3 1 2 3 1 0 0 0\nE3T 3 1 2 3 1 0 0\n",
       "Element:\nERROR - Unexpected 9 point quad in ZM or pre 2005 mesh.\n"},
      {"more than 100 mesh parts", "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\nE3T 1 1 2 3 1\n" + parts,
       "MESHPART P101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = expectSameEverywhere(c.text);
    EXPECT_EQ(o.status, kExitError);
    if (c.cause.empty()) {
      const std::string stop = c.stop.rfind("Element:", 0) == 0 ? c.stop : "\n\n" + c.stop + "\n\n";
      EXPECT_NE(o.console.find(stop), std::string::npos) << o.console;
    } else {
      const std::size_t path = c.cause.find("<path>");
      EXPECT_NE(o.console.find("\n\n" + c.stop + "\n" + c.cause.substr(0, path)), std::string::npos) << o.console;
      EXPECT_NE(o.console.find("m.2dm" + c.cause.substr(path + 6) + "\n\n"), std::string::npos) << o.console;
    }
    EXPECT_EQ(o.console.find("Finished Reading"), std::string::npos);
  }
}

}  // namespace
