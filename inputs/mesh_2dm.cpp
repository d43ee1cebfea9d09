// The .2dm reader (layout and limits in mesh_2dm.h).
#include "inputs/mesh_2dm.h"

#include <string_view>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/free_fields.h"
#include "platform/console.h"

namespace {

enum class Form { Zelmar, Pre2005, Current };

constexpr std::size_t kMeshPartNameLength = 100;

std::string_view withoutTrailingBlanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// The text of the line from 1-based column col on (empty when the line is shorter).
std::string_view fromColumn(std::string_view line, std::size_t col) {
  return line.size() >= col ? line.substr(col - 1) : std::string_view{};
}

bool startsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// A message line, the offending line echoed between empty lines, and the end of the run.
[[noreturn]] void lineStop(std::string_view message, std::string_view line) {
  consoleWriteLine();
  consoleWriteLine(message);
  consoleWriteLine();
  consoleWriteLine(withoutTrailingBlanks(line));
  consoleWriteLine();
  EXITS();
}

[[noreturn]] void readStop(std::string_view line) {
  lineStop("ERROR - Reading .2dm file from following line in .2dm file", line);
}

// A field that the line must hold: a null field keeps the value, a missing or bad field stops the run.
void need(FreeFields::Result r, std::string_view line) {
  if (r == FreeFields::Result::End || r == FreeFields::Result::Bad) readStop(line);
}

Form formOf(const Mesh& m) {
  if (m.noGeoReference) return Form::Zelmar;
  return m.pre2005 ? Form::Pre2005 : Form::Current;
}

std::string plainInt(long long v) {
  std::string s = fmtI(v, 20);
  return s.substr(s.find_first_not_of(' '));
}

// Reads one cell line of nCorner node numbers into the cell of its id (stored order of mesh.h).
void readCell(std::string_view line, std::size_t column, int nLineNodes, Form form, Mesh& m, bool removed) {
  FreeFields ff(fromColumn(line, column));
  int id = 0;
  int n[10] = {0};
  int material = 0, gridI = 0, gridJ = 0;
  std::int8_t lineFlag = 0;
  std::string code;
  need(ff.readInt(id), line);
  for (int k = 1; k <= nLineNodes; ++k) need(ff.readInt(n[k]), line);
  need(ff.readInt(material), line);
  if (form != Form::Zelmar) {
    need(ff.readInt(gridI), line);
    need(ff.readInt(gridJ), line);
  }
  if (form == Form::Current) {
    need(ff.readInt8(lineFlag), line);
    if (nLineNodes == 3) need(ff.readWord(code), line);
  }
  if (id < 1 || id > m.nCells)
    lineStop("ERROR - Element number outside 1 to " + plainInt(m.nCells) + " in following line in .2dm file",
             line);
  MeshCell& c = m.cells[static_cast<std::size_t>(id)];
  if (c.nNodes != 0) lineStop("ERROR - Element number repeated in following line in .2dm file", line);
  for (int k = 1; k <= nLineNodes; ++k)
    if (n[k] < 1 || n[k] > m.nNodes)
      lineStop("ERROR - Node number outside 1 to " + plainInt(m.nNodes) + " in following line in .2dm file",
               line);
  c.nNodes = nLineNodes;
  if (nLineNodes == 3) {
    c.node[1] = n[1];
    c.node[2] = n[3];
    c.node[3] = n[2];
  } else if (nLineNodes == 4) {
    c.node[1] = n[1];
    c.node[2] = n[4];
    c.node[3] = n[3];
    c.node[4] = n[2];
  } else {
    static constexpr int order[10] = {0, 1, 3, 5, 7, 2, 4, 6, 8, 9};
    for (int k = 1; k <= 9; ++k) c.node[static_cast<std::size_t>(k)] = n[order[k]];
  }
  c.material = material;
  c.gridI = gridI;
  c.gridJ = gridJ;
  c.lineFlag = lineFlag;
  c.cellCode = code.substr(0, 2);
  c.removed = removed;
}

void assignPointCodes(Mesh& m) {
  if (m.noGeoReference) {
    for (int i = 1; i <= m.nNodes; ++i) m.nodes[static_cast<std::size_t>(i)].code = "ZM";
    return;
  }
  for (int k = 1; k <= m.nCells; ++k) {
    const MeshCell& c = m.cells[static_cast<std::size_t>(k)];
    auto set = [&](int slot, const char* code) { m.nodes[static_cast<std::size_t>(c.node[slot])].code = code; };
    if (c.nNodes == 3) {
      for (int s = 1; s <= 3; ++s) set(s, "T");
    } else if (c.nNodes == 4) {
      for (int s = 1; s <= 4; ++s) set(s, "H");
    } else if (c.nNodes == 9) {
      for (int s = 1; s <= 4; ++s) set(s, "H");
      for (int s = 5; s <= 8; ++s) set(s, "UV");
      set(9, "C");
    } else {
      // Only a cell that no line defined (an E9Q line in a form that cannot hold one) gets here.
      consoleWriteLine();
      consoleWriteLine(std::string("ERROR - Should not be here, cell is not e3t, e4q or e9q.  Contact ") +
                       kSupportAddress + ".");
    }
  }
}

}  // namespace

void meshScan2dm(UnitFile& f, Mesh& m) {
  m.highRes = false;
  m.noGeoReference = false;
  int nodeCount = 0;
  std::string line;
  bool gotLine = f.readLine(line);
  if (!gotLine || !startsWith(line, "MESH2D")) {
    consoleWriteLine();
    consoleWriteLine("Did not find \"MESH2D\" in first 6 characters of first line");
    consoleWriteLine("Found: " + std::string(withoutTrailingBlanks(line)));
    EXITS();
  }
  std::size_t length = withoutTrailingBlanks(line).size();
  if (length <= 9) {
    consoleWriteLine();
    consoleWriteLine("No Orvane geo-referencing information - assume Zelmar mesh...");
    m.noGeoReference = true;
  } else {
    consoleWriteLine(" Reading geo-referencing information...");
    FreeFields ff(fromColumn(line, 11));
    double* numbers[7] = {&m.originX, &m.originY, &m.rotation, &m.rowCount, &m.columnCount, &m.cellSize,
                          &m.cellSizeY};
    bool ended = false;
    for (double* v : numbers) {
      FreeFields::Result r = ff.readDouble(*v);
      if (r == FreeFields::Result::Bad) readStop(line);
      if (r == FreeFields::Result::End) {
        ended = true;
        break;
      }
    }
    if (length <= 82) {
      m.pre2005 = true;
      consoleWriteLine();
      consoleWriteLine("Detected pre 2005-09-AF .2dm format.");
    } else {
      if (!ended && ff.readFloat(m.zDatum) == FreeFields::Result::Bad) readStop(line);
      m.pre2005 = false;
    }
  }
  consoleWriteLine("...scanning .2dm file to determine size");
  while (f.readLine(line)) {
    if (startsWith(line, "ND"))
      ++nodeCount;
    else if (startsWith(line, "E9Q"))
      ++m.nQuad9;
    else if (startsWith(line, "E4Q"))
      ++m.nQuad4;
    else if (startsWith(line, "E3T"))
      ++m.nTri;
  }
  m.nNodes = nodeCount;
  m.nCells = m.nTri + m.nQuad4 + m.nQuad9;
  consoleWriteLine();
  consoleWriteLine("Finished Scanning .2dm file");
  consoleWriteLine("Number of nodes:          " + fmtI(m.nNodes, 20));
  consoleWriteLine("Number of triangles:      " + fmtI(m.nTri, 20));
  consoleWriteLine("Number of 4-node quads:   " + fmtI(m.nQuad4, 20));
  consoleWriteLine("Number of 9-node quads:   " + fmtI(m.nQuad9, 20));
  consoleWriteLine("Total number of elements: " + fmtI(m.nCells, 20));
  // A mesh line without nodes or cells would give empty layers and grids without extents.
  if (m.nNodes == 0 || m.nCells == 0) {
    consoleWriteLine();
    consoleWriteLine(std::string("ERROR - .2dm file has no ") + (m.nNodes == 0 ? "nodes" : "cells") + ": " + f.name());
    EXITS();
  }
  if (m.nQuad9 >= 1) {
    m.highRes = true;
    consoleWriteLine();
    consoleWriteLine("Detected High Resolution Output");
  } else {
    m.highRes = false;
  }
  if (m.nQuad4 >= 1 && m.nQuad9 >= 1) {
    consoleWriteLine();
    consoleWriteLine("WARNING - Both 4 and 9 node quadrilateral elements detected.  This may cause issues");
    PAUSER();
  }
}

void meshRead2dm(UnitFile& f, Mesh& m, const std::vector<std::string>& removeNames, bool allMeshParts) {
  consoleWriteLine("Rewinding .2dm file...");
  f.rewind();
  consoleWriteLine("   Done.");
  consoleWriteLine();
  consoleWriteLine("...reading .2dm file");
  consoleWriteLine();
  consoleWrite("Element:");

  if (m.nodes.size() != static_cast<std::size_t>(m.nNodes) + 1 ||
      m.cells.size() != static_cast<std::size_t>(m.nCells) + 1 ||
      m.meshParts.size() != static_cast<std::size_t>(kMaxMeshParts) + 1)
    m.allocate();

  const double big = static_cast<double>(9.0e29f);
  m.xMin = big;
  m.yMin = big;
  m.xMax = -big;
  m.yMax = -big;
  m.zMin = 9.0e29f;
  m.zMax = -9.0e29f;
  const Form form = formOf(m);
  std::vector<char> nodeSeen(static_cast<std::size_t>(m.nNodes) + 1, 0);
  std::vector<char> nameFound(removeNames.size(), 0);
  int nodeLines = 0;
  int cellLines = 0;
  bool removing = false;
  m.nMeshParts = 0;

  std::string line;
  while (f.readLine(line)) {
    if (startsWith(line, "ND")) {
      FreeFields ff(fromColumn(line, 3));
      int id = 0;
      double x = 0.0, y = 0.0;
      float z = 0.0f, lb = 0.0f, bed = 0.0f, rb = 0.0f;
      std::int8_t rel = 0;
      need(ff.readInt(id), line);
      need(ff.readDouble(x), line);
      need(ff.readDouble(y), line);
      need(ff.readFloat(z), line);
      if (form == Form::Current) {
        need(ff.readInt8(rel), line);
        need(ff.readFloat(lb), line);
        need(ff.readFloat(bed), line);
        need(ff.readFloat(rb), line);
      }
      if (id < 1 || id > m.nNodes)
        lineStop("ERROR - Node number outside 1 to " + plainInt(m.nNodes) + " in following line in .2dm file",
                 line);
      if (nodeSeen[static_cast<std::size_t>(id)])
        lineStop("ERROR - Node number repeated in following line in .2dm file", line);
      nodeSeen[static_cast<std::size_t>(id)] = 1;
      MeshNode& nd = m.nodes[static_cast<std::size_t>(id)];
      if (rel == 1) z = z - m.zDatum;
      nd.x = x;
      nd.y = y;
      nd.z = z;
      nd.zRelative = rel;
      nd.leftBank1d = lb;
      nd.bed1d = bed;
      nd.rightBank1d = rb;
      ++nodeLines;
      if (x < m.xMin) m.xMin = x;
      if (x > m.xMax) m.xMax = x;
      if (y < m.yMin) m.yMin = y;
      if (y > m.yMax) m.yMax = y;
      if (z < m.zMin) m.zMin = z;
      if (z > m.zMax) m.zMax = z;
      continue;
    }
    bool cell = true;
    if (startsWith(line, "E9Q")) {
      if (form == Form::Current) {
        readCell(line, 4, 9, form, m, removing);
      } else {
        consoleWriteLine();
        consoleWriteLine("ERROR - Unexpected 9 point quad in ZM or pre 2005 mesh.");
        EXITS();
      }
    } else if (startsWith(line, "E4Q")) {
      readCell(line, 4, 4, form, m, removing);
    } else if (startsWith(line, "E3T")) {
      readCell(line, 4, 3, form, m, removing);
    } else {
      cell = false;
    }
    if (cell) {
      ++cellLines;
      if (cellLines % 10000 == 0) consoleWrite(fmtI(cellLines, 8));
      continue;
    }
    if (startsWith(line, "MESHPART")) {
      if (m.nMeshParts >= kMaxMeshParts)
        lineStop("ERROR - More than " + plainInt(kMaxMeshParts) +
                     " MESHPART lines, the limit, at following line in .2dm file",
                 line);
      std::string name;
      FreeFields ff(fromColumn(line, 10));
      ff.readWord(name);  // no name: an empty name
      if (name.size() > kMeshPartNameLength) name.resize(kMeshPartNameLength);
      ++m.nMeshParts;
      m.meshParts[static_cast<std::size_t>(m.nMeshParts)].name = name;
      removing = false;
      for (std::size_t k = 0; k < removeNames.size(); ++k) {
        if (ASAME(removeNames[k], name)) {
          removing = true;
          nameFound[k] = 1;
          if (k + 1 <= static_cast<std::size_t>(kMaxMeshParts)) m.meshParts[k + 1].found = true;
          break;
        }
      }
    }
  }
  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("Finished Reading .2dm file");

  if (!allMeshParts) {
    for (std::size_t k = 0; k < removeNames.size(); ++k) {
      if (nameFound[k]) continue;
      consoleWriteLine();
      consoleWriteLine("WARNING - Meshpart \"" + std::string(withoutTrailingBlanks(removeNames[k])) +
                       "\" was not found in .2dm file and cannot be removed.");
      PAUSER();
    }
  }

  assignPointCodes(m);

  if (cellLines != m.nCells) {
    consoleWriteLine();
    consoleWriteLine("ERROR - Number of cells does not match results file. Expecting number of cells: " +
                     fmtI(m.nCells, 12));
    EXITS();
  }
  if (nodeLines != m.nNodes) {
    consoleWriteLine();
    consoleWriteLine("ERROR - Number of nodes does not match results file. Expecting number of nodes: " +
                     fmtI(m.nNodes, 12));
    EXITS();
  }
}

void meshScan2dm(int unit, Mesh& mesh) { meshScan2dm(unitFile(unit), mesh); }

void meshRead2dm(int unit, Mesh& mesh, const Options& options) {
  std::vector<std::string> names;
  int n = options.allMeshParts ? 0 : options.nRemoveParts;
  for (int k = 0; k < n && k < static_cast<int>(options.removePartNames.size()); ++k)
    names.push_back(options.removePartNames[static_cast<std::size_t>(k)]);
  meshRead2dm(unitFile(unit), mesh, names, options.allMeshParts);
}

void meshReadElevations(int unit, std::vector<float>& elevations, int nNodes, std::vector<int>& corner1,
                        std::vector<int>& corner2, std::vector<int>& corner3, std::vector<int>& corner4,
                        int nCells) {
  UnitFile& f = unitFile(unit);
  consoleWriteLine("...reading .2dm file");
  std::size_t nn = static_cast<std::size_t>(nNodes > 0 ? nNodes : 0) + 1;
  std::size_t nc = static_cast<std::size_t>(nCells > 0 ? nCells : 0) + 1;
  elevations.assign(nn, -99999.0f);
  corner1.assign(nc, 0);
  corner2.assign(nc, 0);
  corner3.assign(nc, 0);
  corner4.assign(nc, 0);
  int read = 0;
  std::string line;
  while (f.readLine(line)) {
    if (startsWith(line, "ND")) {
      FreeFields ff(fromColumn(line, 3));
      int id = 0;
      double x = 0.0, y = 0.0;
      float z = 0.0f;
      need(ff.readInt(id), line);
      need(ff.readDouble(x), line);
      need(ff.readDouble(y), line);
      need(ff.readFloat(z), line);
      if (id < 1 || id > nNodes) {
        consoleWriteLine();
        consoleWriteLine("ERROR - .2dm file is incompatible with .dat file whilst reading node elevations");
        EXITS();
      }
      elevations[static_cast<std::size_t>(id)] = z;
      ++read;
    } else if (startsWith(line, "E4Q") || startsWith(line, "E3T")) {
      bool quad = line[1] == '4';
      FreeFields ff(fromColumn(line, 4));
      int id = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0;
      need(ff.readInt(id), line);
      need(ff.readInt(n1), line);
      need(ff.readInt(n2), line);
      need(ff.readInt(n3), line);
      if (quad) need(ff.readInt(n4), line);
      if (id < 1 || id > nCells) {
        consoleWriteLine();
        consoleWriteLine("ERROR - .2dm file is incompatible with .dat file whilst reading cell corners");
        EXITS();
      }
      std::size_t i = static_cast<std::size_t>(id);
      corner1[i] = n1;
      if (quad) {
        corner4[i] = n2;
        corner3[i] = n3;
        corner2[i] = n4;
      } else {
        corner3[i] = n2;
        corner2[i] = n3;
      }
    }
  }
  if (read != nNodes) {
    consoleWriteLine();
    consoleWriteLine("WARNING - Did not read an elevation for all nodes from .2dm file.");
    PAUSER();
  }
}
