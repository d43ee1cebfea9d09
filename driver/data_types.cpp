// The constant data-type table and its two lookups.
#include "driver/data_types.h"

#include <array>

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// One entry of the constant table: the code typed after -type and the dataset name it stands for,
// both as string literals.
struct Row {
  const char* code;
  const char* name;
};

// Row k of the table is entry k - 1; the order is the result-type numbering of the XMDF catalogue.
constexpr Row kRows[kDataTypeCount] = {
    {"h", "Water Level"}, {"d", "Depth"},
    {"v", "Velocity"}, {"q", "Unit Flow"},
    {"n", "Manning n"}, {"n2", "Manning n2"},
    {"eVis", "Viscosity Coeff"}, {"R", "Flow Regime"},
    {"E", "Energy"}, {"Fr", "Froude No"},
    {"Haz", "Hazard"}, {"ZH", "Bathymetry"},
    {"S1", "Morphology"}, {"ME%", "Mass Error %"},
    {"SS", "Source Flow"}, {"WI10", "Wind"},
    {"AP", "Atmospheric Pressure"}, {"FLC", "Form Loss Coeff"},
    {"CWF", "Cell Width Factor"}, {"Cr", "Courant No."},
    {"RC", "Route Category"}, {"Time", "Time Outputs"},
    {"BSS", "Bed Shear Stress"}, {"SP", "Stream Power"},
    {"MB1", "MB1"}, {"MB2", "MB2"},
    {"ZUK0", "ZUK0"}, {"ZUK1", "ZUK1"},
    {"029", "029"}, {"030", "030"},
    {"UD1", "UD1"}, {"UD2", "UD2"},
    {"UD3", "UD3"}, {"UD4", "UD4"},
    {"UD5", "UD5"}, {"UD6", "UD6"},
    {"UD7", "UD7"}, {"UD8", "UD8"},
    {"UD9", "UD9"}, {"UD10", "UD10"},
    {"Z0", "Z0"}, {"Z1", "Z1"},
    {"Z2", "Z2"}, {"Z3", "Z3"},
    {"Z4", "Z4"}, {"Z5", "Z5"},
    {"Z6", "Z6"}, {"Z7", "Z7"},
    {"Z8", "Z8"}, {"Z9", "Z9"},
    {"v", "Vector Velocity"}, {"q", "Vector Unit Flow"},
    {"W", "Vector Wind"}, {"n/a", "054"},
    {"n/a", "055"}, {"n/a", "056"},
    {"n/a", "057"}, {"n/a", "058"},
    {"n/a", "059"}, {"n/a", "060"},
};

// Copies every row of kRows into std::string arrays once, so the lookups can return references to
// strings that live for the whole process; index i holds row i + 1.
struct DataTypeTable {
  std::array<std::string, kDataTypeCount> code;
  std::array<std::string, kDataTypeCount> name;
  DataTypeTable() {
    for (int i = 0; i < kDataTypeCount; ++i) {
      code[i].append(kRows[i].code);
      name[i].append(kRows[i].name);
    }
  }
};

// Built on first call as a function-local static, so the copy is made only when a lookup first
// needs it, and its construction is thread-safe under C++11.
const DataTypeTable& table() {
  static const DataTypeTable t;
  return t;
}

// The shared result for rows outside 1..kDataTypeCount; a static, so the returned reference stays
// valid after the call.
const std::string& noText() {
  static const std::string empty;
  return empty;
}

}  // namespace

const std::string& dataTypeCode(int row) {
  if (row < 1 || row > kDataTypeCount) return noText();
  return table().code[row - 1];
}

const std::string& dataTypeName(int row) {
  if (row < 1 || row > kDataTypeCount) return noText();
  return table().name[row - 1];
}

// Walks all 60 rows without stopping, so a later match overwrites an earlier one: "v" matches row
// 3 and then row 51, and ends with row 51's name.
std::string dataTypeNameOfCode(std::string_view code) {
  std::string result;
  for (int row = 1; row <= kDataTypeCount; ++row)
    if (ASAME(code, dataTypeCode(row))) result = dataTypeName(row);
  return result;
}

int dataTypeRowOfName(std::string_view name) {
  for (int row = 1; row <= kDataTypeCount; ++row)
    if (ASAME(name, dataTypeName(row))) return row;
  return 0;
}

std::vector<std::string> dataTypeCodeLines() {
  constexpr int kPerLine = 3;
  std::vector<std::string> lines;
  std::string line;
  int onLine = 0;
  for (int row = 1; row <= kDataTypeCount; ++row) {
    // Rows coded "n/a" are skipped without counting toward the three per line; 60 rows less these
    // 7 leave 53 entries.
    if (dataTypeCode(row) == "n/a") continue;
    // The longest name, "Atmospheric Pressure", takes 20 characters; the last one on a line is not padded.
    line += fmtA(dataTypeCode(row), 5) + (onLine + 1 < kPerLine ? fmtA(dataTypeName(row), 22) : dataTypeName(row));
    if (++onLine == kPerLine) {
      lines.push_back("   " + line);
      line.clear();
      onLine = 0;
    }
  }
  // With 53 entries, 17 full lines leave 2 here; the second of them was padded because it was not
  // third on its line, and the text passes through contentOf before it is stored.
  if (onLine > 0) lines.push_back("   " + std::string(contentOf(line)));
  return lines;
}
