/*
 * Writes EnSight Gold geometry and variable files for the mesh, as text or as binary, with each
 * public call passing a binary flag to one of two writers. Every item goes through EnsightSink,
 * which formats it for the chosen form and hands the buffer to the file at about a mebibyte and at
 * the end. The geometry writer sets the mesh extents, shifts x and y so that they start at the
 * minimum, and logs that shift beside the file. It then writes one element block (tria3, quad4,
 * quad8) for each node count present among the cells. The variable writer follows the same block
 * order with one value per element at high resolution, or else one value per node, 0 where a node
 * is no corner of a wet cell.
 */
#include "outputs/ensight.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// 1 << 20 is 1048576 bytes. The extra 256 bytes reserved leave room for a short item appended just
// below the threshold.
constexpr std::size_t kFlushAt = 1 << 20;

// The items of an EnSight file in either form: a line per item (texts as they are, integers I10, reals
// E12.5) or binary records (80-byte texts, little-endian int32 and float32). Collected in a large
// buffer and handed to the file in big pieces.
class EnsightSink {
 public:
  EnsightSink(UnitFile& file, bool binary) : file_(file), binary_(binary) { buf_.reserve(kFlushAt + 256); }

  void text(std::string_view s) {
    if (binary_) {
      // fmtA fixes each binary text to an 80-character record.
      buf_ += fmtA(s, 80);
    } else {
      buf_ += s;
      buf_ += '\n';
    }
    flushIfFull();
  }
  void integer(int v) {
    if (binary_) {
      putInt(v);
    } else {
      // One integer per line in a 10-wide field; for example, 42 is written as eight spaces and
      // "42".
      buf_ += fmtI(v, 10);
      buf_ += '\n';
    }
    flushIfFull();
  }
  void real(double v) {
    if (binary_) {
      putFloat(static_cast<float>(v));
    } else {
      buf_ += fmtE(v, 12, 5);
      buf_ += '\n';
    }
    flushIfFull();
  }
  // Two reals on one line (2E12.5), or two reals of a record.
  void realPair(double a, double b) {
    if (binary_) {
      putFloat(static_cast<float>(a));
      putFloat(static_cast<float>(b));
    } else {
      buf_ += fmtE(a, 12, 5);
      buf_ += fmtE(b, 12, 5);
      buf_ += '\n';
    }
    flushIfFull();
  }
  // The node numbers of one element: one line of n I10 fields, or n integers.
  void element(const int* nodes, int n) {
    // In text form, all n numbers share one line; in binary form they are n int32 values in a row.
    for (int k = 0; k < n; ++k) {
      if (binary_)
        putInt(nodes[k]);
      else
        buf_ += fmtI(nodes[k], 10);
    }
    if (!binary_) buf_ += '\n';
    flushIfFull();
  }
  // Records go out as they are: only text lines take the platform's line end.
  void finish() {
    // Both flushIfFull and the writers' last step call this, and clearing the buffer lets it be
    // called again.
    if (binary_)
      file_.writeBytes(buf_.data(), buf_.size());
    else
      file_.write(buf_);
    buf_.clear();
  }

 private:
  // Bytes are put in little-endian order whatever the host's byte order.
  void putInt(std::int32_t v) {
    unsigned char b[4];
    putLEi32(b, v);
    buf_.append(reinterpret_cast<const char*>(b), 4);
  }
  void putFloat(float v) {
    unsigned char b[4];
    putLEf32(b, v);
    buf_.append(reinterpret_cast<const char*>(b), 4);
  }
  void flushIfFull() {
    if (buf_.size() >= kFlushAt) finish();
  }

  UnitFile& file_;
  bool binary_;
  std::string buf_;
};

// The files that the writers open themselves, outside the file-unit manager.
void openOwn(UnitFile& file, const std::string& name) {
  // The file is opened to replace any existing one. A failure ends the run with the reason, and
  // the caller closes the file itself with close().
  if (file.open(name, OpenHow::Replace)) {
    file.sayOpenWarnings();
    return;
  }
  consoleWriteLine();
  consoleWriteLine(osWithReason("ERROR - Could not open file: " + file.shownName(), file.failure()));
  EXITS();
}

// Element blocks in file order, with the console lines of both writers around them.
struct Block {
  int cellNodes;  // nodes of the cells that form the block
  const char* type;
  // A 9-node cell is written as quad8 from slots 1..8, so slot 9 is not part of the element;
  // writeElementValues takes that slot's value for the cell.
  int slots;  // element nodes: the cell's slots 1..slots
  const char* asciiBefore;
  const char* asciiAfter;
  const char* filtering;  // binary writer
  const char* binaryBefore;
  const char* binaryAfter;
};
constexpr Block kBlocks[] = {
    {3, "tria3", 3, "Writing triangles (tria3)...", "Done writing triangles", "Filtering triangles from mesh...",
     "Writing triangles (tria3)...", "Done writing triangles."},
    {4, "quad4", 4, "Writing four node quadrilaterals (quad4)...", "Done writing quad4",
     "Filtering four node quads from the mesh...", "Writing quads (quad4)...", "Done writing quads."},
    {9, "quad8", 8, "Writing eight node quadrilaterals (quad8)...", "Done writing quad8",
     "Filtering nine node quads from the mesh...", "Writing quads (quad8)...", "Done writing quads."},
};

// Cells of the given node count, in cell order. The blocks take their counts from the cells
// themselves, so a block's count and its element lists always agree.
std::vector<int> cellsWith(const Mesh& mesh, int cellNodes) {
  std::vector<int> list;
  for (int c = 1; c <= mesh.nCells; ++c)
    if (mesh.cells[static_cast<std::size_t>(c)].nNodes == cellNodes) list.push_back(c);
  return list;
}

int countCellsWith(const Mesh& mesh, int cellNodes) {
  int n = 0;
  for (int c = 1; c <= mesh.nCells; ++c)
    if (mesh.cells[static_cast<std::size_t>(c)].nNodes == cellNodes) ++n;
  return n;
}

void computeExtents(Mesh& mesh) {
  // The starting values are replaced by the first node. With no nodes they remain, and the written
  // extents come from them.
  mesh.xMin = mesh.yMin = 999999999.0;
  mesh.xMax = mesh.yMax = -999999999.0;
  mesh.zMin = 1.0e9f;
  mesh.zMax = -1.0e9f;
  consoleWriteLine();
  consoleWriteLine("Determining extents...");
  for (int i = 1; i <= mesh.nNodes; ++i) {
    const MeshNode& n = mesh.nodes[static_cast<std::size_t>(i)];
    if (n.x < mesh.xMin) mesh.xMin = n.x;
    if (n.x > mesh.xMax) mesh.xMax = n.x;
    if (n.y < mesh.yMin) mesh.yMin = n.y;
    if (n.y > mesh.yMax) mesh.yMax = n.y;
    if (n.z < mesh.zMin) mesh.zMin = n.z;
    if (n.z > mesh.zMax) mesh.zMax = n.z;
  }
  consoleWriteLine("Done.");
}

// The log is named after the geometry file with ".log" added, so "mesh.geo" gives "mesh.geo.log".
// Adding the logged shifts back to the written x and y gives the mesh's coordinates.
void writeShiftLog(const Mesh& mesh, const std::string& geometryName, bool binary) {
  consoleWriteLine();
  consoleWriteLine("Opening Log File.");
  int unit = 0;
  OPENFREE(unit, "O ", geometryName + ".log");
  consoleWriteLine();
  consoleWriteLine("Outputting coordinate shift into log file.");
  UnitFile& log = unitFile(unit);
  log.writeLine("Conversion Log File.");
  log.writeLine("Shifted x coords by: " + fmtF(mesh.xMin, 15, 5));
  log.writeLine("Shifted y coords by: " + fmtF(mesh.yMin, 15, 5));
  log.writeLine("No Z shift applied.");
  consoleWriteLine("Done.");
  if (binary) consoleWriteLine();
  CLOSER(unit);
}

void writeGeometry(Mesh& mesh, const std::string& fileName, bool binary) {
  const std::string name(contentOf(fileName));
  consoleWriteLine();
  consoleWriteLine(
      (binary ? "Creating Ensight Gold Geometry File (Binary): " : "Creating Ensight Gold Geometry File: ") +
      osShownName(name, OsNameRole::Output));
  UnitFile own;
  int unit = 0;
  if (binary)
    openOwn(own, name);
  else
    OPENFREE(unit, "O ", name);
  // A binary file is written through its own UnitFile, and a text file through a unit from
  // OPENFREE; the sink writes to whichever is open.
  EnsightSink out(binary ? own : unitFile(unit), binary);

  // Binary files declare the C form: records follow one another without byte-count framing.
  if (binary) out.text("C Binary");
  out.text(binary ? "Converted from Orvane output" : "Converted from Orvane .2dm file.");
  out.text(mesh.highRes ? "High Resolution Output" : "Standard Resolution Output");
  out.text("node id given");
  out.text("element id given");

  // The extents must be set before the shift log and the extents lines that read them.
  computeExtents(mesh);
  writeShiftLog(mesh, name, binary);

  out.text("extents");
  // x and y run from 0 because every coordinate is written less its minimum; for example, xMin
  // 1000 and xMax 1500 give 0 and 500. z is not shifted.
  out.realPair(0.0, mesh.xMax - mesh.xMin);
  out.realPair(0.0, mesh.yMax - mesh.yMin);
  out.realPair(mesh.zMin, mesh.zMax);
  out.text("part");
  out.integer(1);
  out.text(binary ? "Orvane" : "2D Orvane Elements");

  consoleWriteLine();
  consoleWriteLine("Writing coordinates...");
  out.text("coordinates");
  out.integer(mesh.nNodes);
  const auto node = [&](int i) -> const MeshNode& { return mesh.nodes[static_cast<std::size_t>(i)]; };
  // Node ids are written first, then every x, then every y, then every z: a block per coordinate
  // rather than a line per node.
  for (int i = 1; i <= mesh.nNodes; ++i) out.integer(i);
  for (int i = 1; i <= mesh.nNodes; ++i) out.real(node(i).x - mesh.xMin);
  for (int i = 1; i <= mesh.nNodes; ++i) out.real(node(i).y - mesh.yMin);
  for (int i = 1; i <= mesh.nNodes; ++i) out.real(node(i).z);
  consoleWriteLine("Done.");
  if (binary) consoleWriteLine();

  // Only node counts that occur get a block; a cell with a node count outside 3, 4 and 9 is in no
  // block.
  for (const Block& b : kBlocks) {
    if (countCellsWith(mesh, b.cellNodes) == 0) continue;
    if (binary) {
      consoleWriteLine();
      consoleWriteLine(b.filtering);
    }
    const std::vector<int> cells = cellsWith(mesh, b.cellNodes);
    if (binary) {
      consoleWriteLine("Done.");
      consoleWriteLine();
    }
    consoleWriteLine();
    consoleWriteLine(binary ? b.binaryBefore : b.asciiBefore);
    out.text(b.type);
    out.integer(static_cast<int>(cells.size()));
    // Element ids are the cells' own numbers and are not renumbered within a block; for example,
    // quads 2 and 5 get ids 2 and 5.
    for (int c : cells) out.integer(c);
    // The slots are read one after another from node[1], so a cell's node numbers must be stored
    // in a row from slot 1.
    for (int c : cells) out.element(&mesh.cells[static_cast<std::size_t>(c)].node[1], b.slots);
    consoleWriteLine(binary ? b.binaryAfter : b.asciiAfter);
    if (binary) consoleWriteLine();
  }

  // Writes what is left in the buffer before the file is closed.
  out.finish();
  if (binary)
    own.close();
  else
    CLOSER(unit);
}

// The variable writers index the values by node number and the wet flags by cell number.
void checkDatasetCoversMesh(const Mesh& mesh, const Dataset& dataset) {
  // The values are indexed by node number and the flags by cell number, both 1-based, so the sizes
  // must exceed nNodes and nCells.
  if (static_cast<long long>(dataset.values.size()) > mesh.nNodes &&
      static_cast<long long>(dataset.active.size()) > mesh.nCells)
    return;
  consoleWriteLine();
  consoleWriteLine("ERROR - Results do not hold a value for every mesh node and a flag for every cell.");
  EXITS();
}

// One value per element of the cells of a block, for component 0 (x), 1 (y) or 2 (z, always 0).
void writeElementValues(EnsightSink& out, const Mesh& mesh, const Dataset& d, int cellNodes, int component) {
  // Cells are visited in cell order, which matches the element order that cellsWith gave the
  // geometry block. A cell counts as wet only where its flag is exactly 1; dry cells and the z
  // component get 0.
  for (int c = 1; c <= mesh.nCells; ++c) {
    const MeshCell& cell = mesh.cells[static_cast<std::size_t>(c)];
    if (cell.nNodes != cellNodes) continue;
    float v = 0.0f;
    if (component < 2 && d.active[static_cast<std::size_t>(c)] == 1) {
      const auto value = [&](int slot) {
        const DatasetValue& dv = d.values[static_cast<std::size_t>(cell.node[static_cast<std::size_t>(slot)])];
        return component == 0 ? dv.x : dv.y;
      };
      if (cellNodes == 3) {
        float sum = value(1) + value(2);
        sum = sum + value(3);
        // The corners are summed in float and averaged; for example, 1, 2 and 3 give 2.
        v = sum / 3.0f;
      } else if (cellNodes == 4) {
        float sum = value(1) + value(2);
        sum = sum + value(3);
        sum = sum + value(4);
        v = sum / 4.0f;
      } else {
        // A 9-node cell takes the value of its slot 9 instead of an average.
        v = value(9);
      }
    }
    out.real(v);
  }
}

void writeVariable(const Mesh& mesh, const Dataset& d, const std::string& fileName, std::string_view description,
                   bool binary) {
  const std::string name(contentOf(fileName));
  checkDatasetCoversMesh(mesh, d);
  consoleWriteLine();
  consoleWriteLine("Opening outfile: " + osShownName(name, OsNameRole::Output));
  UnitFile file;
  openOwn(file, name);
  EnsightSink out(file, binary);
  out.text(fmtA(description, 80));
  out.text("part");
  out.integer(1);
  // A vector is written as three components, with z always 0. Each component is written in full
  // for a block before the next one starts.
  const int components = d.isVector ? 3 : 1;

  // At high resolution the values are per element, and otherwise they go in a per-node
  // "coordinates" section.
  if (mesh.highRes) {
    struct ElementBlock {
      int cellNodes;
      const char* type;
      const char* before;
      const char* after;
    };
    // Every element type of the geometry gets its block, or readers are left with values never written.
    static constexpr ElementBlock blocks[] = {
        {3, "tria3", "Writing triangles (tria3)...", "Done writing triangles."},
        {4, "quad4", "Writing quads (quad4)...", "Done writing quads."},
        {9, "quad8", "Writing quads (quad8)...", "Done writing quads."},
    };
    for (const ElementBlock& b : blocks) {
      if (countCellsWith(mesh, b.cellNodes) == 0) continue;
      consoleWriteLine();
      consoleWriteLine(b.before);
      out.text(b.type);
      for (int k = 0; k < components; ++k) writeElementValues(out, mesh, d, b.cellNodes, k);
      consoleWriteLine(b.after);
      consoleWriteLine();
    }
  } else {
    consoleWriteLine();
    consoleWriteLine("Writing per node dataset...");
    out.text("coordinates");
    // A node is wet when it fills slot 1 to 3 of a wet triangle or slot 1 to 4 of any other wet
    // cell. Slots past 4 of a 9-node cell do not mark a node.
    std::vector<char> wet(static_cast<std::size_t>(mesh.nNodes) + 1, 0);
    for (int c = 1; c <= mesh.nCells; ++c) {
      const MeshCell& cell = mesh.cells[static_cast<std::size_t>(c)];
      if (d.active[static_cast<std::size_t>(c)] != 1) continue;
      const int corners = cell.nNodes == 3 ? 3 : 4;
      for (int s = 1; s <= corners; ++s) {
        const int n = cell.node[static_cast<std::size_t>(s)];
        if (n >= 1 && n <= mesh.nNodes) wet[static_cast<std::size_t>(n)] = 1;
      }
    }
    for (int k = 0; k < components; ++k) {
      for (int i = 1; i <= mesh.nNodes; ++i) {
        const DatasetValue& dv = d.values[static_cast<std::size_t>(i)];
        float v = 0.0f;
        if (k < 2 && wet[static_cast<std::size_t>(i)]) v = k == 0 ? dv.x : dv.y;
        out.real(v);
      }
    }
    consoleWriteLine("Done.");
    consoleWriteLine();
  }

  // The buffer goes out in full before the file is closed.
  out.finish();
  consoleWriteLine("Closing outfile: " + file.shownName());
  consoleWriteLine();
  file.close();
}

}  // namespace

// Text and binary geometry differ only in the flag passed on.
void ensightWriteGeometry(Mesh& mesh, const std::string& fileName) { writeGeometry(mesh, fileName, false); }

void ensightWriteGeometryBinary(Mesh& mesh, const std::string& fileName) { writeGeometry(mesh, fileName, true); }

// Text and binary variables differ only in the flag passed on, and both end the run first when the
// dataset does not cover the mesh.
void ensightWriteVariable(const Mesh& mesh, const Dataset& dataset, const std::string& fileName,
                          std::string_view description) {
  writeVariable(mesh, dataset, fileName, description, false);
}

void ensightWriteVariableBinary(const Mesh& mesh, const Dataset& dataset, const std::string& fileName,
                                std::string_view description) {
  writeVariable(mesh, dataset, fileName, description, true);
}
