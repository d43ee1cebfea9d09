// The mesh record: nodes, cells and mesh parts of a .2dm mesh, its form flags, extents and the
// geo-reference numbers of its "MESH2D" line. One record per run, owned by the driver; filled by
// meshScan2dm / meshRead2dm (inputs/mesh_2dm.h), then only read (apart from the driver's `hidden` flags).
//
// Numbering: node, cell, mesh-part and cell-slot numbers stay 1-based as in the file. Every array here
// is a std::vector (nodes and cells a BigArray, foundation/big_array.h) whose entry 0 is unused: nodes[1..nNodes], cells[1..nCells], meshParts[1..100],
// cell.node[1..9]. Use meshNodeCount()/meshCellCount() or the counts; never index entry 0.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/big_array.h"
#include "platform/os.h"

inline constexpr int kMaxMeshParts = 100;  // "MESHPART" lines that fit the table, and -rmp names

// A code of at most two characters (point type, cell code) held in place: meshes have millions of
// nodes and cells, and a std::string per entry would triple their size. Longer text is cut to two
// characters; a NUL ends the code. Reads like a short string: compare with texts, append to strings,
// pass where a std::string_view or std::string is taken.
class ShortCode {
 public:
  ShortCode() = default;
  ShortCode(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
  ShortCode(std::string_view s) { assign(s); }
  ShortCode(const std::string& s) { assign(s); }

  std::size_t size() const { return c_[0] == '\0' ? 0 : c_[1] == '\0' ? 1 : 2; }
  bool empty() const { return c_[0] == '\0'; }
  void clear() { c_[0] = c_[1] = '\0'; }
  const char* c_str() const { return c_; }
  const char* data() const { return c_; }
  char operator[](std::size_t i) const { return c_[i]; }
  std::string_view view() const { return std::string_view(c_, size()); }
  std::string str() const { return std::string(c_, size()); }
  std::size_t find(char ch) const { return view().find(ch); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }

  friend bool operator==(const ShortCode& a, const ShortCode& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortCode& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortCode& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const ShortCode& a, const char* b) { return a.view() == std::string_view(b); }
  friend std::string operator+(const std::string& a, const ShortCode& b) { return a + b.str(); }
  friend std::string operator+(const char* a, const ShortCode& b) { return a + b.str(); }
  friend std::string operator+(const ShortCode& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const ShortCode& a, const char* b) { return a.str() + b; }
  friend std::ostream& operator<<(std::ostream& os, const ShortCode& c) { return os << c.view(); }

 private:
  void assign(std::string_view s) {
    c_[0] = s.size() > 0 ? s[0] : '\0';
    c_[1] = s.size() > 1 && c_[0] != '\0' ? s[1] : '\0';
    c_[2] = '\0';
  }
  char c_[3] = {'\0', '\0', '\0'};
};

// A default node and a default cell are all zero bytes: the arrays of a read are fresh zero memory
// (Mesh::allocate) that is never written only to be overwritten.
struct MeshNode {
  double x = 0.0;
  double y = 0.0;
  float z = 0.0f;            // elevation; zDatum already subtracted when zRelative is 1
  ShortCode code;            // point type: "T", "H", "UV", "C", "ZM"; empty when no cell gave one
  std::int8_t zRelative = 0; // current form only: 1 = z in the file is relative to zDatum
  float leftBank1d = 0.0f;   // current form only: 1D left-bank, bed and right-bank levels
  float bed1d = 0.0f;
  float rightBank1d = 0.0f;
  bool hidden = false;       // left out of every output; set by the driver's input stage
  float zSecond = 0.0f;      // a second ground level (read by the dataset difference; never set)
};

struct MeshCell {
  int nNodes = 0;               // 3, 4 or 9; 0 for a cell id that no E3T, E4Q or E9Q line defined
  std::array<int, 10> node{};   // node[1..nNodes] in stored order, node[0] unused; unset slots are 0
  int material = 0;
  int gridI = 0;                // grid reference (pre-2005 and current forms)
  int gridJ = 0;
  std::int8_t lineFlag = 0;     // current form only; nothing reads it
  ShortCode cellCode;           // current-form "E3T" trailing code (its first 2 characters); else empty
  bool removed = false;         // the cell lies in a mesh part named by -rmp
};
// Stored order of the node numbers of a cell line (node1 = first on the line):
//   E3T: node1, node3, node2              (orientation reversed, first node kept)
//   E4Q: node1, node4, node3, node2       (orientation reversed, first node kept)
//   E9Q: node1, node3, node5, node7 (corners), node2, node4, node6, node8 (mid-sides: slot 5 between
//        corners 1 and 2, ...), node9 (centre)   (orientation kept)

struct MeshPart {
  std::string name;   // entry n: the name on the n-th "MESHPART" line (at most 100 characters)
  bool found = false; // entry k: the k-th -rmp name met a "MESHPART" line
};

struct Mesh {
  int nNodes = 0;            // "ND" lines
  // The highest cell id: nTri + nQuad4 + nQuad9 where the ids number those cells alone. Where the ids
  // also count elements of kinds that are not read (an E6T numbered 1, the triangles from 2), their ids
  // stay cells that no line defined (nNodes 0). Between the scan and the read: the most the ids may
  // reach, the cells read and the element cards not read together.
  int nCells = 0;
  int nUndefinedCells = 0;   // ids in 1..nCells that no cell line defined (set by the read)
  int cellsDefined() const { return nCells - nUndefinedCells; }  // the cells read
  bool highRes = false;      // at least one "E9Q" line
  bool noGeoReference = false;  // "MESH2D" line without geo-reference: Zelmar form
  int nTri = 0;
  int nQuad4 = 0;
  int nQuad9 = 0;
  int nMeshParts = 0;        // "MESHPART" lines read
  BigArray<MeshNode> nodes;   // [1..nNodes], entry 0 unused
  BigArray<MeshCell> cells;   // [1..nCells], entry 0 unused; longer where the read lowered nCells
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  float zMin = 0.0f, zMax = 0.0f;
  // Numbers 1..8 of the "MESH2D" line: origin, rotation (degrees), row and column counts, cell sizes.
  double originX = 0.0;
  double originY = 0.0;
  double rotation = 0.0;
  double rowCount = 0.0;
  double columnCount = 0.0;
  double cellSize = 0.0;
  double cellSizeY = 0.0;
  float zDatum = 0.0f;       // current form only
  bool pre2005 = false;
  std::vector<MeshPart> meshParts;  // [1..100], entry 0 unused
  // Set by the driver with the `hidden` flags: the point types of -pts keep no point of the mesh, so no
  // layer of points (or of arrows at them) is written.
  bool ptsKeepsNoPoint = false;

  // Creates the arrays at the scanned sizes (every entry default), as the driver does between the passes.
  // The node and cell arrays are fresh zero memory, first touched by the read that fills them; the old
  // arrays are freed first. Throws std::bad_alloc when the memory is not there or the address space
  // cannot hold the arrays.
  void allocate() {
    if (!osArrayFits(static_cast<std::uint64_t>(nNodes > 0 ? nNodes : 0) + 1, sizeof(MeshNode)) ||
        !osArrayFits(static_cast<std::uint64_t>(nCells > 0 ? nCells : 0) + 1, sizeof(MeshCell)))
      throw std::bad_alloc();
    BigArray<MeshCell>().swap(cells);
    bigArrayFresh(nodes, static_cast<std::size_t>(nNodes > 0 ? nNodes : 0) + 1);
    bigArrayFresh(cells, static_cast<std::size_t>(nCells > 0 ? nCells : 0) + 1);
    meshParts.assign(kMaxMeshParts + 1, MeshPart{});
  }
};
