// The .2dm reader (layout and limits in mesh_2dm.h).
#include "inputs/mesh_2dm.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/line_blocks.h"
#include "foundation/text.h"
#include "foundation/thread_pool.h"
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

// A line as the console may show it: bytes that are not printable ASCII as \xNN, and at most
// kShownLength characters, so that a binary file named .2dm sends no control bytes to the console.
std::string shownLine(std::string_view line) {
  constexpr std::size_t kShownLength = 80;
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    std::string piece(1, static_cast<char>(c));
    if (c < 0x20 || c > 0x7E) piece = std::string("\\x") + kHex[c >> 4] + kHex[c & 0x0F];
    if (shown.size() + piece.size() > kShownLength) return shown + "...";
    shown += piece;
  }
  return shown;
}

bool startsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// A message line, the offending line echoed between empty lines (followed by why it was refused, when
// given), and the end of the run.
[[noreturn]] void lineStop(std::string_view message, std::string_view line, std::string_view cause = {}) {
  consoleWriteLine();
  consoleWriteLine(message);
  consoleWriteLine();
  consoleWriteLine(withoutTrailingBlanks(line));
  if (!cause.empty()) consoleWriteLine(cause);
  consoleWriteLine();
  EXITS();
}

[[noreturn]] void readStop(std::string_view line, std::string_view cause) {
  lineStop("ERROR - Reading .2dm file from following line in .2dm file", line, cause);
}

// Whether a field that the line must hold was there: a null field keeps the value; a missing or bad
// field is a fault of the line.
bool got(FreeFields::Result r) { return r != FreeFields::Result::End && r != FreeFields::Result::Bad; }

// The cell lines of the kinds read, as the scan counted them.
int cellsToRead(const Mesh& m) { return m.nTri + m.nQuad4 + m.nQuad9; }

Form formOf(const Mesh& m) {
  if (m.noGeoReference) return Form::Zelmar;
  return m.pre2005 ? Form::Pre2005 : Form::Current;
}

std::string plainInt(long long v) {
  std::string s = fmtI(v, 20);
  return s.substr(s.find_first_not_of(' '));
}

// Why a line was refused. The fast reads below only say that a line does not hold what its form needs;
// a refused line is read once more here, field by field, to say which field and why.
enum class FieldKind { Int, Int8, Float, Double, Word };

struct FieldSpec {
  std::string name;
  FieldKind kind;
};

const char* kindText(FieldKind k) {
  switch (k) {
    case FieldKind::Int:
      return "a whole number";
    case FieldKind::Int8:
      return "a whole number from -128 to 127";
    case FieldKind::Float:
    case FieldKind::Double:
      return "a number";
    case FieldKind::Word:
      break;
  }
  return "a word";
}

// The first field of text that does not read as specs say: its number from 1 (0: every field read),
// whether the text ended there, and the field's text otherwise.
struct FieldFault {
  int field = 0;
  bool ended = false;
  std::string text;
};

FieldFault findFieldFault(std::string_view text, const std::vector<FieldSpec>& specs) {
  FreeFields typed(text), words(text);  // the second reader keeps the text of each field
  for (std::size_t k = 0; k < specs.size(); ++k) {
    FreeFields::Result r = FreeFields::Result::Ok;
    int i = 0;
    std::int8_t i8 = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string w;
    switch (specs[k].kind) {
      case FieldKind::Int:
        r = typed.readInt(i);
        break;
      case FieldKind::Int8:
        r = typed.readInt8(i8);
        break;
      case FieldKind::Float:
        r = typed.readFloat(f);
        break;
      case FieldKind::Double:
        r = typed.readDouble(d);
        break;
      case FieldKind::Word:
        r = typed.readWord(w);
        break;
    }
    std::string word;
    words.readWord(word);
    if (r == FreeFields::Result::End) return {static_cast<int>(k) + 1, true, {}};
    if (r == FreeFields::Result::Bad) return {static_cast<int>(k) + 1, false, word};
  }
  return {};
}

std::string fieldNames(const std::vector<FieldSpec>& specs) {
  std::string s;
  for (const FieldSpec& f : specs) s += (s.empty() ? "" : " ") + f.name;
  return s;
}

std::string fieldCount(int n) { return plainInt(n) + (n == 1 ? " field" : " fields"); }

// The fields that a line of the keyword (ND, E3T, E4Q, E9Q) holds in the form, from its fixed column.
std::vector<FieldSpec> lineFields(std::string_view keyword, Form form) {
  std::vector<FieldSpec> s{{"id", FieldKind::Int}};
  if (keyword == "ND") {
    s.insert(s.end(), {{"x", FieldKind::Double}, {"y", FieldKind::Double}, {"z", FieldKind::Float}});
    if (form == Form::Current)
      s.insert(s.end(), {{"zRelative", FieldKind::Int8},
                         {"leftBank1d", FieldKind::Float},
                         {"bed1d", FieldKind::Float},
                         {"rightBank1d", FieldKind::Float}});
    return s;
  }
  const int nodes = keyword == "E9Q" ? 9 : keyword == "E4Q" ? 4 : 3;
  for (int k = 1; k <= nodes; ++k) s.push_back({"node" + plainInt(k), FieldKind::Int});
  s.push_back({"material", FieldKind::Int});
  if (form == Form::Zelmar) return s;
  s.insert(s.end(), {{"gridI", FieldKind::Int}, {"gridJ", FieldKind::Int}});
  if (form == Form::Pre2005) return s;
  s.push_back({"lineFlag", FieldKind::Int8});
  if (keyword == "E3T") s.push_back({"cellCode", FieldKind::Word});
  return s;
}

const char* formName(Form form) {
  switch (form) {
    case Form::Zelmar:
      return "Zelmar form";
    case Form::Pre2005:
      return "pre-2005 form";
    case Form::Current:
      break;
  }
  return "current form";
}

// "the first line, of 48 characters (10 to 82), chose the pre-2005 form"
std::string formChoice(Form form, std::size_t firstLength) {
  const char* range = form == Form::Zelmar ? "9 or less" : form == Form::Pre2005 ? "10 to 82" : "83 or more";
  return "the first line, of " + plainInt(static_cast<long long>(firstLength)) + " characters (" + range +
         "), chose the " + formName(form);
}

// Why an ND or cell line of the form does not read: its number and file, the field at fault and what
// the line's form needs. where: "Line 7 of m.2dm" (or the file alone); choice: how the form was chosen
// (empty when no form applies).
std::string lineFault(const std::string& where, std::string_view keyword, std::string_view fieldText,
                      const std::vector<FieldSpec>& specs, std::string_view formText, std::string_view choice) {
  const FieldFault fault = findFieldFault(fieldText, specs);
  const std::string kind = std::string(keyword) + " line" + (formText.empty() ? "" : " of the ") + std::string(formText);
  std::string s = where + ": ";
  if (fault.field == 0)  // every field reads: the fast read and this one disagree, which they must not
    s += "the line does not hold what an " + kind + " needs, " + fieldCount(static_cast<int>(specs.size())) +
         " (" + fieldNames(specs) + ")";
  else if (fault.ended)
    s += "the line holds " + fieldCount(fault.field - 1) + " where an " + kind + " needs " +
         plainInt(static_cast<long long>(specs.size())) + " (" + fieldNames(specs) + ")";
  else
    s += "field " + plainInt(fault.field) + " (" + specs[static_cast<std::size_t>(fault.field) - 1].name + "), \"" +
         fault.text + "\", does not read as " + kindText(specs[static_cast<std::size_t>(fault.field) - 1].kind) +
         "; an " + kind + " needs " + fieldCount(static_cast<int>(specs.size())) + " (" + fieldNames(specs) + ")";
  if (!choice.empty()) s += "; " + std::string(choice);
  return s + ".";
}

// The fields of an "ND" line.
struct NodeFields {
  int id = 0;
  double x = 0.0, y = 0.0;
  float z = 0.0f, leftBank = 0.0f, bed = 0.0f, rightBank = 0.0f;
  std::int8_t relative = 0;
};

// Reads the fields of an "ND" line; false when one that the form needs is missing or bad. A relative
// elevation comes back less the datum.
bool readNodeFields(std::string_view line, Form form, float zDatum, NodeFields& n) {
  n = NodeFields{};
  FreeFields ff(fromColumn(line, 3));
  if (!got(ff.readInt(n.id)) || !got(ff.readDouble(n.x)) || !got(ff.readDouble(n.y)) || !got(ff.readFloat(n.z)))
    return false;
  if (form == Form::Current && (!got(ff.readInt8(n.relative)) || !got(ff.readFloat(n.leftBank)) ||
                                !got(ff.readFloat(n.bed)) || !got(ff.readFloat(n.rightBank))))
    return false;
  if (n.relative == 1) n.z = n.z - zDatum;
  return true;
}

void storeNode(MeshNode& nd, const NodeFields& n) {
  nd.x = n.x;
  nd.y = n.y;
  nd.z = n.z;
  nd.zRelative = n.relative;
  nd.leftBank1d = n.leftBank;
  nd.bed1d = n.bed;
  nd.rightBank1d = n.rightBank;
}

// The extents of the nodes read so far, taken in file order with these exact comparisons: an equal
// value (0.0 after -0.0) or a NaN never replaces what is held.
struct Extents {
  double xMin = static_cast<double>(9.0e29f), xMax = -static_cast<double>(9.0e29f);
  double yMin = static_cast<double>(9.0e29f), yMax = -static_cast<double>(9.0e29f);
  float zMin = 9.0e29f, zMax = -9.0e29f;

  void take(double x, double y, float z) {
    if (x < xMin) xMin = x;
    if (x > xMax) xMax = x;
    if (y < yMin) yMin = y;
    if (y > yMax) yMax = y;
    if (z < zMin) zMin = z;
    if (z > zMax) zMax = z;
  }
  // The extents of the nodes that follow those held: the same result as taking them one by one.
  void take(const Extents& later) {
    if (later.xMin < xMin) xMin = later.xMin;
    if (later.xMax > xMax) xMax = later.xMax;
    if (later.yMin < yMin) yMin = later.yMin;
    if (later.yMax > yMax) yMax = later.yMax;
    if (later.zMin < zMin) zMin = later.zMin;
    if (later.zMax > zMax) zMax = later.zMax;
  }
  void storeIn(Mesh& m) const {
    m.xMin = xMin;
    m.xMax = xMax;
    m.yMin = yMin;
    m.yMax = yMax;
    m.zMin = zMin;
    m.zMax = zMax;
  }
};

// The kind of an element card that the reader does not take: "E" (either case), one or two digits and
// one letter, not followed by another letter ("E6T", "E8Q", "E2L", or "e3t", whose lower case the reader
// does not take either). Empty for every other line, among them the cards that a mesh file rightly
// holds besides its nodes and cells ("MESHNAME", "NS", "MAT", "BEGPARAMDEF", "ENDPARAMDEF", ...).
// The converted kinds ("E3T", "E4Q", "E9Q" from column 1) are counted before this is asked.
std::string_view skippedCellKind(std::string_view line) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (line.empty() || (line[0] != 'E' && line[0] != 'e')) return {};
  std::size_t i = 1;
  while (i < line.size() && i < 3 && digit(line[i])) ++i;
  if (i == 1 || i >= line.size() || !letter(line[i])) return {};
  ++i;
  if (i < line.size() && letter(line[i])) return {};
  return line.substr(0, i);
}

using SkippedKinds = std::map<std::string, long long, std::less<>>;

void addSkipped(SkippedKinds& kinds, std::string_view kind, long long n) {
  auto it = kinds.find(kind);
  if (it == kinds.end()) it = kinds.emplace(std::string(kind), 0).first;
  it->second += n;
}

// Elements the outputs will not hold, said with their kinds and counts (the first few kinds by name).
void warnSkippedCells(const SkippedKinds& kinds) {
  constexpr std::size_t kKindsNamed = 8;
  long long total = 0;
  std::string named;
  std::size_t k = 0;
  for (const auto& [kind, n] : kinds) {
    total += n;
    if (k++ < kKindsNamed) named += (named.empty() ? "" : ", ") + plainInt(n) + " " + kind;
  }
  if (kinds.size() > kKindsNamed) named += " and " + plainInt(static_cast<long long>(kinds.size() - kKindsNamed)) + " more kinds";
  consoleWriteLine();
  consoleWriteLine("WARNING - The .2dm file holds elements of kinds that are not converted: " + named + ".");
  consoleWriteLine(std::string("   Only E3T, E4Q and E9Q elements are read: ") +
                   (total == 1 ? "this element is" : "these " + plainInt(total) + " elements are") +
                   " left out of every output.");
  PAUSER();
}

// The nodes a cell line holds: 9, 4 or 3 for "E9Q", "E4Q" and "E3T" lines, else 0.
int cellLineNodes(std::string_view line) {
  if (startsWith(line, "E9Q")) return 9;
  if (startsWith(line, "E4Q")) return 4;
  if (startsWith(line, "E3T")) return 3;
  return 0;
}

// The fields of a cell line.
struct CellFields {
  int id = 0;
  int n[10] = {0};
  int material = 0, gridI = 0, gridJ = 0;
  std::int8_t lineFlag = 0;
  std::string code;
};

// Reads the fields of a cell line of nLineNodes node numbers; false when one that the form needs is
// missing or bad.
bool readCellFields(std::string_view line, int nLineNodes, Form form, CellFields& c) {
  c.id = 0;
  for (int& n : c.n) n = 0;
  c.material = c.gridI = c.gridJ = 0;
  c.lineFlag = 0;
  c.code.clear();
  FreeFields ff(fromColumn(line, 4));
  if (!got(ff.readInt(c.id))) return false;
  for (int k = 1; k <= nLineNodes; ++k)
    if (!got(ff.readInt(c.n[k]))) return false;
  if (!got(ff.readInt(c.material))) return false;
  if (form != Form::Zelmar && (!got(ff.readInt(c.gridI)) || !got(ff.readInt(c.gridJ)))) return false;
  if (form == Form::Current) {
    if (!got(ff.readInt8(c.lineFlag))) return false;
    if (nLineNodes == 3 && !got(ff.readWord(c.code))) return false;
  }
  return true;
}

bool cellNodesInRange(const CellFields& c, int nLineNodes, int nNodes) {
  for (int k = 1; k <= nLineNodes; ++k)
    if (c.n[k] < 1 || c.n[k] > nNodes) return false;
  return true;
}

// Everything of a cell but its node count, in the stored order of mesh.h.
void storeCell(MeshCell& c, const CellFields& f, int nLineNodes, bool removed) {
  if (nLineNodes == 3) {
    c.node[1] = f.n[1];
    c.node[2] = f.n[3];
    c.node[3] = f.n[2];
  } else if (nLineNodes == 4) {
    c.node[1] = f.n[1];
    c.node[2] = f.n[4];
    c.node[3] = f.n[3];
    c.node[4] = f.n[2];
  } else {
    static constexpr int order[10] = {0, 1, 3, 5, 7, 2, 4, 6, 8, 9};
    for (int k = 1; k <= 9; ++k) c.node[static_cast<std::size_t>(k)] = f.n[order[k]];
  }
  c.material = f.material;
  c.gridI = f.gridI;
  c.gridJ = f.gridJ;
  c.lineFlag = f.lineFlag;
  c.cellCode = std::string_view(f.code).substr(0, 2);
  c.removed = removed;
}

// Stops the run at a first line (of length characters without trailing blanks, which chose the
// pre-2005 or the current form) whose text after MESH2D is not a number where the form reads one.
[[noreturn]] void firstLineStop(const std::string& file, std::string_view line, std::size_t length) {
  const Form form = length <= 82 ? Form::Pre2005 : Form::Current;
  std::vector<FieldSpec> specs;
  for (const char* name : {"originX", "originY", "rotation", "rowCount", "columnCount", "cellSize", "cellSizeY"})
    specs.push_back({name, FieldKind::Double});
  if (form == Form::Current) specs.push_back({"zDatum", FieldKind::Float});
  const FieldFault fault = findFieldFault(fromColumn(line, 11), specs);
  std::string s = "Line 1 of " + file + ": the text after MESH2D is not a number where the " + formName(form) +
                  " reads one";
  if (fault.field > 0 && !fault.ended)
    s += ": the numbers are read from column 11 on, and number " + plainInt(fault.field) + " (" +
         specs[static_cast<std::size_t>(fault.field) - 1].name + ") is \"" + fault.text + "\"";
  s += "; " + formChoice(form, length) + ", which reads " + plainInt(static_cast<long long>(specs.size())) +
       " numbers there (" + fieldNames(specs) + ").";
  readStop(line, s);
}

// Stops the elevation-only read at an ND, E3T or E4Q line (keyword) without the leading fields it takes.
// That read starts anywhere in the file, so the message names the file and the line's text only.
[[noreturn]] void elevationStop(const std::string& file, std::string_view line, std::string_view keyword) {
  std::vector<FieldSpec> specs = lineFields(keyword, Form::Zelmar);
  specs.resize(keyword == "ND" ? 4 : keyword == "E4Q" ? 5 : 4);  // without the material
  readStop(line, lineFault(file, keyword, fromColumn(line, keyword == "ND" ? 3 : 4), specs, {}, {}));
}

// Where the read in order stands, for the messages of a refused line.
struct InOrderPlace {
  const std::string& file;
  long long lineNumber = 0;
  std::size_t firstLength = 0;  // of the first line, without trailing blanks: it chose the form
  Form form;

  // Stops the run at an ND or cell line (keyword) that does not hold what the form needs.
  [[noreturn]] void refuse(std::string_view line, std::string_view keyword) const {
    const std::size_t column = keyword == "ND" ? 3 : 4;
    readStop(line, lineFault("Line " + plainInt(lineNumber) + " of " + file, keyword, fromColumn(line, column),
                             lineFields(keyword, form), formName(form), formChoice(form, firstLength)));
  }
};

// Reads one cell line into the cell of its id; a bad line stops the run naming it.
void readCell(std::string_view line, int nLineNodes, const InOrderPlace& place, Mesh& m, bool removed,
              CellFields& f, int& highestId) {
  const Form form = place.form;
  if (!readCellFields(line, nLineNodes, form, f)) place.refuse(line, line.substr(0, 3));
  if (f.id < 1 || f.id > m.nCells)
    lineStop("ERROR - Element number outside 1 to " + plainInt(m.nCells) + " in following line in .2dm file",
             line);
  MeshCell& c = m.cells[static_cast<std::size_t>(f.id)];
  if (c.nNodes != 0) lineStop("ERROR - Element number repeated in following line in .2dm file", line);
  if (!cellNodesInRange(f, nLineNodes, m.nNodes))
    lineStop("ERROR - Node number outside 1 to " + plainInt(m.nNodes) + " in following line in .2dm file", line);
  c.nNodes = nLineNodes;
  storeCell(c, f, nLineNodes, removed);
  if (f.id > highestId) highestId = f.id;
}

// The name of a "MESHPART" line (from column 10; none: empty), cut to its longest.
std::string meshPartName(std::string_view line) {
  std::string name;
  FreeFields ff(fromColumn(line, 10));
  ff.readWord(name);
  if (name.size() > kMeshPartNameLength) name.resize(kMeshPartNameLength);
  return name;
}

// The first -rmp name that names this mesh part; -1 when none does.
int removalMatch(const std::vector<std::string>& removeNames, std::string_view name) {
  for (std::size_t k = 0; k < removeNames.size(); ++k)
    if (ASAME(removeNames[k], name)) return static_cast<int>(k);
  return -1;
}

// What the read gathers besides the arrays.
struct ReadTotals {
  int nodeLines = 0;
  int cellLines = 0;
  int highestCellId = 0;
  bool removing = false;       // the cells met now lie in a mesh part to remove
  std::vector<char> nameFound;  // per -rmp name: a "MESHPART" line named it
  Extents extents;
};

// A "MESHPART" line met in file order: the table entry, and the removal state of the cells after it.
// False when the table is full.
bool takeMeshPart(Mesh& m, std::string name, int match, ReadTotals& t) {
  if (m.nMeshParts >= kMaxMeshParts) return false;
  ++m.nMeshParts;
  m.meshParts[static_cast<std::size_t>(m.nMeshParts)].name = std::move(name);
  t.removing = match >= 0;
  if (match >= 0) {
    t.nameFound[static_cast<std::size_t>(match)] = 1;
    if (match + 1 <= kMaxMeshParts) m.meshParts[static_cast<std::size_t>(match) + 1].found = true;
  }
  return true;
}

// The read one line at a time, from where the file stands; the first bad line stops the run naming it.
void readInOrder(UnitFile& f, Mesh& m, const std::vector<std::string>& removeNames, ReadTotals& t) {
  const Form form = formOf(m);
  InOrderPlace place{f.shownName(), 0, 0, form};
  std::vector<char> nodeSeen(static_cast<std::size_t>(m.nNodes) + 1, 0);
  NodeFields n;
  CellFields c;
  std::string line;
  while (f.readLine(line)) {
    if (++place.lineNumber == 1) place.firstLength = withoutTrailingBlanks(line).size();
    if (startsWith(line, "ND")) {
      if (!readNodeFields(line, form, m.zDatum, n)) place.refuse(line, "ND");
      if (n.id < 1 || n.id > m.nNodes)
        lineStop("ERROR - Node number outside 1 to " + plainInt(m.nNodes) + " in following line in .2dm file",
                 line);
      if (nodeSeen[static_cast<std::size_t>(n.id)])
        lineStop("ERROR - Node number repeated in following line in .2dm file", line);
      nodeSeen[static_cast<std::size_t>(n.id)] = 1;
      storeNode(m.nodes[static_cast<std::size_t>(n.id)], n);
      ++t.nodeLines;
      t.extents.take(n.x, n.y, n.z);
      continue;
    }
    if (const int nLineNodes = cellLineNodes(line)) {
      if (nLineNodes == 9 && form != Form::Current) {
        consoleWriteLine();
        consoleWriteLine("ERROR - Unexpected 9 point quad in ZM or pre 2005 mesh.");
        EXITS();
      }
      readCell(line, nLineNodes, place, m, t.removing, c, t.highestCellId);
      ++t.cellLines;
      if (t.cellLines % 10000 == 0) consoleWrite(fmtI(t.cellLines, 8));
      continue;
    }
    if (startsWith(line, "MESHPART")) {
      std::string name = meshPartName(line);
      const int match = removalMatch(removeNames, name);
      if (!takeMeshPart(m, std::move(name), match, t))
        lineStop("ERROR - More than " + plainInt(kMaxMeshParts) +
                     " MESHPART lines, the limit, at following line in .2dm file",
                 line);
    }
  }
}

// What one piece of a block found. Its cells before its first "MESHPART" line take the removal state
// of the file before the piece, which only the ordered merge knows: they are stored as kept and marked
// afterwards when that state is to remove.
struct PieceResult {
  bool problem = false;  // anything the read in order would stop at, or the file changed since the scan
  int nodeLines = 0;
  int cellLines = 0;
  int highestCellId = 0;
  int cellsBeforePart = 0;
  std::size_t firstPart = 0;  // offset of the first "MESHPART" line in the piece (its size: none)
  std::vector<std::pair<std::string, int>> parts;  // each "MESHPART" line: its name and removalMatch
  Extents extents;
};

// Reads the lines of one piece into the arrays. Node and cell numbers are claimed atomically, so a
// number met in two pieces at once is seen as repeated by one of them and stored by the other only.
void readPiece(std::string_view text, Mesh& m, Form form, const std::vector<std::string>& removeNames,
               BigArray<char>& nodeSeen, PieceResult& result) {
  PieceResult r;  // kept here while the piece runs: the results of the pieces lie side by side
  r.firstPart = text.size();
  bool partSeen = false;
  bool removing = false;
  NodeFields n;
  CellFields c;
  forEachLine(text, [&](std::string_view line) {
    if (startsWith(line, "ND")) {
      if (!readNodeFields(line, form, m.zDatum, n) || n.id < 1 || n.id > m.nNodes ||
          std::atomic_ref<char>(nodeSeen[static_cast<std::size_t>(n.id)]).exchange(1, std::memory_order_relaxed))
        return !(r.problem = true);
      storeNode(m.nodes[static_cast<std::size_t>(n.id)], n);
      ++r.nodeLines;
      r.extents.take(n.x, n.y, n.z);
      return true;
    }
    if (const int nLineNodes = cellLineNodes(line)) {
      if ((nLineNodes == 9 && form != Form::Current) || !readCellFields(line, nLineNodes, form, c) || c.id < 1 ||
          c.id > m.nCells || !cellNodesInRange(c, nLineNodes, m.nNodes))
        return !(r.problem = true);
      MeshCell& cell = m.cells[static_cast<std::size_t>(c.id)];
      if (std::atomic_ref<int>(cell.nNodes).exchange(nLineNodes, std::memory_order_relaxed) != 0)
        return !(r.problem = true);
      storeCell(cell, c, nLineNodes, partSeen && removing);
      ++r.cellLines;
      if (c.id > r.highestCellId) r.highestCellId = c.id;
      if (!partSeen) ++r.cellsBeforePart;
      return true;
    }
    if (startsWith(line, "MESHPART")) {
      if (!partSeen) r.firstPart = static_cast<std::size_t>(line.data() - text.data());
      partSeen = true;
      std::string name = meshPartName(line);
      const int match = removalMatch(removeNames, name);
      removing = match >= 0;
      r.parts.emplace_back(std::move(name), match);
    }
    return true;
  });
  result = std::move(r);
}

// The read split over the thread pool: blocks of the file cut into pieces at line starts, each piece
// read straight into the arrays, then merged in file order (counts, extents, the mesh-part table and
// the removal of the cells after a part). False at the first problem of any kind: the arrays are then
// partly filled and the read in order must start again on fresh ones.
bool readInParallel(UnitFile& f, Mesh& m, const std::vector<std::string>& removeNames, ReadTotals& t) {
  const Form form = formOf(m);
  BigArray<char> nodeSeen;
  bigArrayFresh(nodeSeen, static_cast<std::size_t>(m.nNodes) + 1);
  std::vector<PieceResult> results(lineBlockPieces());
  std::vector<std::size_t> toRemove;
  bool ok = true;
  forEachLineBlock(
      f,
      [&](std::size_t k, std::string_view text) { readPiece(text, m, form, removeNames, nodeSeen, results[k]); },
      [&](const std::vector<std::string_view>& pieces) {
        toRemove.clear();
        for (std::size_t k = 0; k < pieces.size(); ++k) {
          PieceResult& r = results[k];
          if (r.problem) return ok = false;
          if (t.removing && r.cellsBeforePart > 0) toRemove.push_back(k);
          for (auto& [name, match] : r.parts)
            if (!takeMeshPart(m, std::move(name), match, t)) return ok = false;
          t.nodeLines += r.nodeLines;
          t.cellLines += r.cellLines;
          t.highestCellId = std::max(t.highestCellId, r.highestCellId);
          t.extents.take(r.extents);
        }
        poolRun(toRemove.size(), [&](std::size_t i) {
          const std::size_t k = toRemove[i];
          forEachLine(pieces[k].substr(0, results[k].firstPart), [&](std::string_view line) {
            if (cellLineNodes(line) != 0) {
              int id = 0;
              FreeFields(fromColumn(line, 4)).readInt(id);
              m.cells[static_cast<std::size_t>(id)].removed = true;
            }
            return true;
          });
        });
        return true;
      });
  return ok && t.nodeLines == m.nNodes && t.cellLines == cellsToRead(m);
}

// Runs part(first, last) over near-equal parts of the numbers 1..count on the pool.
template <class Part>
void overParts(int count, Part&& part) {
  poolRunParts(static_cast<std::size_t>(count), static_cast<std::size_t>(poolThreads()) * 4,
               [&](std::size_t, std::size_t first, std::size_t last) {
                 part(static_cast<int>(first) + 1, static_cast<int>(last) + 1);
               });
}

// The point-type code of each node: the code its slot gives it in the last cell (by number) that holds
// it. A mesh of triangles only, or of 4-node quads only, gives one code to every node a cell holds,
// whatever the order: there (once every cell was read) the nodes held are marked, then coded, on the pool.
void assignPointCodes(Mesh& m, bool everyCellRead) {
  if (m.noGeoReference) {
    overParts(m.nNodes, [&m](int first, int last) {
      for (int i = first; i < last; ++i) m.nodes[static_cast<std::size_t>(i)].code = "ZM";
    });
    return;
  }
  if (everyCellRead && m.nQuad9 == 0 && (m.nTri == 0 || m.nQuad4 == 0)) {
    const int slots = m.nTri > 0 ? 3 : 4;
    const ShortCode code(m.nTri > 0 ? "T" : "H");
    BigArray<char> held;
    bigArrayFresh(held, static_cast<std::size_t>(m.nNodes) + 1);
    overParts(m.nCells, [&](int first, int last) {
      for (int k = first; k < last; ++k) {
        const MeshCell& c = m.cells[static_cast<std::size_t>(k)];
        if (c.nNodes == 0) continue;  // the id of an element of a kind not read
        for (int s = 1; s <= slots; ++s)
          std::atomic_ref<char>(held[static_cast<std::size_t>(c.node[static_cast<std::size_t>(s)])])
              .store(1, std::memory_order_relaxed);
      }
    });
    overParts(m.nNodes, [&](int first, int last) {
      for (int i = first; i < last; ++i)
        if (held[static_cast<std::size_t>(i)]) m.nodes[static_cast<std::size_t>(i)].code = code;
    });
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
    } else if (!everyCellRead) {
      // Only a cell that no line defined (an E9Q line in a form that cannot hold one) gets here; where
      // every cell was read it is the id of an element of a kind not read.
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
    consoleWriteLine("ERROR - Did not find \"MESH2D\" in first 6 characters of first line");
    consoleWriteLine("Found: " + shownLine(withoutTrailingBlanks(line)));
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
      if (r == FreeFields::Result::Bad) firstLineStop(f.shownName(), line, length);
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
      if (!ended && ff.readFloat(m.zDatum) == FreeFields::Result::Bad) firstLineStop(f.shownName(), line, length);
      m.pre2005 = false;
    }
  }
  consoleWriteLine("...scanning .2dm file to determine size");
  struct Counts {
    int nodes = 0, quad9 = 0, quad4 = 0, tri = 0;
    SkippedKinds skipped;  // element cards not converted, by kind
  };
  SkippedKinds skipped;
  long long skippedTotal = 0;
  std::vector<Counts> counts(lineBlockPieces());
  forEachLineBlock(
      f,
      [&](std::size_t k, std::string_view text) {
        Counts c;
        forEachLine(text, [&c](std::string_view line) {
          if (startsWith(line, "ND"))
            ++c.nodes;
          else if (startsWith(line, "E9Q"))
            ++c.quad9;
          else if (startsWith(line, "E4Q"))
            ++c.quad4;
          else if (startsWith(line, "E3T"))
            ++c.tri;
          else if (const std::string_view kind = skippedCellKind(line); !kind.empty())
            addSkipped(c.skipped, kind, 1);
          return true;
        });
        counts[k] = std::move(c);
      },
      [&](const std::vector<std::string_view>& pieces) {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
          nodeCount += counts[k].nodes;
          m.nQuad9 += counts[k].quad9;
          m.nQuad4 += counts[k].quad4;
          m.nTri += counts[k].tri;
          for (const auto& [kind, n] : counts[k].skipped) {
            addSkipped(skipped, kind, n);
            skippedTotal += n;
          }
        }
        return true;
      });
  m.nNodes = nodeCount;
  const int nRead = cellsToRead(m);
  // Mesh writers may number the elements of every kind in one sequence: the ids of the cells read may
  // then reach up to the count of every element card. The read lowers this to the highest id it meets.
  m.nCells = static_cast<int>(std::min<long long>(nRead + skippedTotal, std::numeric_limits<int>::max()));
  m.nUndefinedCells = 0;
  consoleWriteLine();
  consoleWriteLine("Finished Scanning .2dm file");
  consoleWriteLine("Number of nodes:          " + fmtI(m.nNodes, 20));
  consoleWriteLine("Number of triangles:      " + fmtI(m.nTri, 20));
  consoleWriteLine("Number of 4-node quads:   " + fmtI(m.nQuad4, 20));
  consoleWriteLine("Number of 9-node quads:   " + fmtI(m.nQuad9, 20));
  consoleWriteLine("Total number of elements: " + fmtI(nRead, 20));
  if (!skipped.empty()) warnSkippedCells(skipped);
  // A mesh line without nodes or cells would give empty layers and grids without extents.
  if (m.nNodes == 0 || nRead == 0) {
    consoleWriteLine();
    consoleWriteLine(std::string("ERROR - .2dm file has no ") + (m.nNodes == 0 ? "nodes" : "cells") + ": " + f.shownName());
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

  m.nMeshParts = 0;
  ReadTotals t;
  t.nameFound.assign(removeNames.size(), 0);
  if (readInParallel(f, m, removeNames, t)) {
    for (int k = 10000; k <= t.cellLines; k += 10000) consoleWrite(fmtI(k, 8));
  } else {
    // Something is wrong somewhere: read again in order on fresh arrays, so that the run stops at the
    // first problem of the file with the messages and progress of a read in order.
    m.allocate();
    m.nMeshParts = 0;
    t = ReadTotals{};
    t.nameFound.assign(removeNames.size(), 0);
    f.rewind();
    readInOrder(f, m, removeNames, t);
  }
  t.extents.storeIn(m);
  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("Finished Reading .2dm file");

  if (!allMeshParts) {
    for (std::size_t k = 0; k < removeNames.size(); ++k) {
      if (t.nameFound[k]) continue;
      consoleWriteLine();
      consoleWriteLine("WARNING - Meshpart \"" + std::string(withoutTrailingBlanks(removeNames[k])) +
                       "\" was not found in .2dm file and cannot be removed.");
      PAUSER();
    }
  }

  const int nRead = cellsToRead(m);
  const bool everyCellRead = t.cellLines == nRead;
  if (everyCellRead) {
    // Ids above the highest met were only room for the element cards of other kinds.
    m.nCells = t.highestCellId;
    m.nUndefinedCells = m.nCells - nRead;
  }
  assignPointCodes(m, everyCellRead);

  if (!everyCellRead) {
    consoleWriteLine();
    consoleWriteLine("ERROR - Number of cells does not match results file. Expecting number of cells: " +
                     fmtI(nRead, 12));
    EXITS();
  }
  if (t.nodeLines != m.nNodes) {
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
      if (!got(ff.readInt(id)) || !got(ff.readDouble(x)) || !got(ff.readDouble(y)) || !got(ff.readFloat(z)))
        elevationStop(f.shownName(), line, "ND");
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
      if (!got(ff.readInt(id)) || !got(ff.readInt(n1)) || !got(ff.readInt(n2)) || !got(ff.readInt(n3)) ||
          (quad && !got(ff.readInt(n4))))
        elevationStop(f.shownName(), line, line.substr(0, 3));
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
