// The data-type table: 60 constant rows, each a short code as typed after -type ("h", "d", "v", ...)
// beside the XMDF dataset name it stands for ("Water Level", "Depth", ...). Rows count from 1; the row
// number is also the result-type number of the XMDF catalogue, so the order never changes. Codes
// repeat ("v", "q" and "n/a"); names do not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kDataTypeCount = 60;

// Code and name of row (1..60); an empty text for a row outside the table.
const std::string& dataTypeCode(int row);
const std::string& dataTypeName(int row);

// Code to name as -type does it: every row whose code equals the text under ASAME sets the result,
// so the last matching row wins ("v" gives "Vector Velocity"). Empty when no row matches.
std::string dataTypeNameOfCode(std::string_view code);

// Name to row as the XMDF catalogue does it: the first row whose name equals the text under ASAME;
// 0 when none does.
int dataTypeRowOfName(std::string_view name);

// The codes -type takes, each beside the name it stands for, in table order and three to a line, for
// the console ("   h    Water Level          d    Depth ..."); the spare rows ("n/a") are left out.
std::vector<std::string> dataTypeCodeLines();
