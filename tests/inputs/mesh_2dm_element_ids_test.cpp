// Element ids that also count element cards of kinds that are not read (E6T, E8Q, E2L ...): the cells
// read keep their ids, the ids of the others stay cells that no line defined, and an id beyond every
// element card, or one given twice, is refused as before.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/unit_file.h"
#include "inputs/mesh_2dm.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

const std::string kPre2005 = "MESH2D    1000 2000 0 4 10 5 5\n";
const std::string kNodes = "ND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 4 0 1 1\n";

struct Read {
  Mesh mesh;
  std::string console;
  int status = 0;  // -1: the read went through
};

Read readText(const std::string& text) {
  const std::string path = writeFile(scratchDir() / "m.2dm", text);
  Read r;
  Console console;
  r.status = endStatus([&] {
    UnitFile f;
    ASSERT_TRUE(f.open(path, OpenHow::Read));
    meshScan2dm(f, r.mesh);
    r.mesh.allocate();
    meshRead2dm(f, r.mesh, {}, true);
  });
  r.console = console.text();
  return r;
}

// Node count and stored nodes of every cell id 1..nCells, "-" for an id that no line defined.
std::string cellsOf(const Mesh& m) {
  std::string s;
  for (int k = 1; k <= m.nCells; ++k) {
    const MeshCell& c = m.cells[static_cast<std::size_t>(k)];
    if (!s.empty()) s += ' ';
    if (c.nNodes == 0) {
      s += '-';
      continue;
    }
    for (int n = 1; n <= c.nNodes; ++n) s += std::to_string(c.node[static_cast<std::size_t>(n)]);
  }
  return s;
}

std::string codesOf(const Mesh& m) {
  std::string s;
  for (int n = 1; n <= m.nNodes; ++n) s += m.nodes[static_cast<std::size_t>(n)].code.str() + ".";
  return s;
}

}  // namespace

TEST(Mesh2dmElementIds, IdsCountingElementsNotReadAreKept) {
  struct Case {
    const char* what;
    std::string cells;
    int nCells, undefined;
    std::string stored, codes;
  };
  const Case cases[] = {
      {"an E6T as element 1, as mesh writers number it",
       "E6T 1 1 2 3 4 1 2 1 0 0\nE3T 2 1 2 3 1 0 0\nE4Q 3 1 2 3 4 1 0 0\n", 3, 1, "- 132 1432", "H.H.H.H."},
      {"triangles only (every node coded at once)", "E6T 1 1 2 3 4 1 2 1 0 0\nE3T 2 1 2 3 1 0 0\nE3T 3 1 3 4 1 0 0\n",
       3, 1, "- 132 143", "T.T.T.T."},
      {"an element not read between the cells", "E3T 1 1 2 3 1 0 0\nE8Q 2 1 2 3 4 1 2 3 4 1 0 0\nE4Q 3 1 2 3 4 1 0 0\n",
       3, 1, "132 - 1432", "H.H.H.H."},
      {"two not read, the last id above every cell read",
       "E2L 1 1 2 1\nE3T 2 1 2 3 1 0 0\nE4Q 3 1 2 3 4 1 0 0\nE6T 4 1 2 3 4 1 2 1 0 0\n", 3, 1, "- 132 1432",
       "H.H.H.H."},
      {"ids of the cells read alone: as without those cards",
       "E3T 1 1 2 3 1 0 0\nE4Q 2 1 2 3 4 1 0 0\nE2L 3 1 2 1\nE6T 4 1 2 3 4 1 2 1 0 0\n", 2, 0, "132 1432",
       "H.H.H.H."},
      {"cards not read that repeat ids of cells read", "E2L 1 1 2 1\nE2L 2 2 3 1\nE3T 1 1 2 3 1 0 0\nE4Q 2 1 2 3 4 1 0 0\n",
       2, 0, "132 1432", "H.H.H.H."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = readText(kPre2005 + kNodes + c.cells);
    ASSERT_EQ(r.status, -1) << r.console;
    EXPECT_EQ(r.mesh.nCells, c.nCells);
    EXPECT_EQ(r.mesh.nUndefinedCells, c.undefined);
    EXPECT_EQ(r.mesh.cellsDefined(), 2);
    EXPECT_EQ(cellsOf(r.mesh), c.stored);
    EXPECT_EQ(codesOf(r.mesh), c.codes);
    // The counts are of the cells read; an id with no cell is no fault of the mesh.
    EXPECT_NE(r.console.find("Total number of elements:                    2\n"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("Should not be here"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("ERROR"), std::string::npos) << r.console;
  }
}

TEST(Mesh2dmElementIds, IdsBeyondEveryElementCardOrRepeatedAreRefused) {
  struct Case {
    std::string cells, message;
  };
  const Case cases[] = {
      // Two cells read and one not: ids up to 3.
      {"E6T 1 1 2 3 4 1 2 1 0 0\nE3T 2 1 2 3 1 0 0\nE4Q 4 1 2 3 4 1 0 0\n",
       "\nERROR - Element number outside 1 to 3 in following line in .2dm file\n\nE4Q 4 1 2 3 4 1 0 0\n\n"},
      {"E6T 1 1 2 3 4 1 2 1 0 0\nE3T 2 1 2 3 1 0 0\nE4Q 2 1 2 3 4 1 0 0\n",
       "\nERROR - Element number repeated in following line in .2dm file\n\nE4Q 2 1 2 3 4 1 0 0\n\n"},
      // Without cards of other kinds the ids are those of the cells read, as always.
      {"E3T 2 1 2 3 1 0 0\nE4Q 3 1 2 3 4 1 0 0\n",
       "\nERROR - Element number outside 1 to 2 in following line in .2dm file\n\nE4Q 3 1 2 3 4 1 0 0\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    const Read r = readText(kPre2005 + kNodes + c.cells);
    EXPECT_EQ(r.status, kExitError);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
  }
}
