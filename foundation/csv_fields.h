// Values out of comma-separated lines (fields counted from 1) and keyword lines ("keyword = value").
// CSVCOLUMN and CSVVALUE split at every comma. The EXTRACT routines split only at commas outside quotes:
// either quote opens a quoted part and the next quote of either kind closes it; a doubled quote inside
// stands for one quote. Their fields come back with every quote removed, left-adjusted and trimmed.
// Keyword lines are passed twice: line, and lline, the same text lower-cased position for position; the
// keyword is sought in lline and the value cut from line, so it keeps its case.
#pragma once

#include <string>
#include <string_view>

// The number of the first field that is the same word as name (ASAME), or dflt.
int CSVCOLUMN(std::string_view line, std::string_view name, int dflt);
// True when field icol (1 or less: the first) holds a number, which x receives; otherwise x = 0.
bool CSVVALUE(std::string_view line, int icol, float& x);
// The value after the "=" that follows the keyword (up to the next unquoted comma), or, when the keyword
// is not in lline, field icol (blank for icol below 1 or a missing field). A keyword without "=" is fatal
// (ERROR 0203).
std::string EXTRACTSTRING(std::string_view line, std::string_view lline, std::string_view keyword, int icol);
// As EXTRACTSTRING, but running to the end of the line.
std::string EXTRACTSTRINGREM(std::string_view line, std::string_view lline, std::string_view keyword, int icol);
// EXTRACTSTRING read as a number; dflt when blank. A value that is not a number is fatal.
int EXTRACTINTEGER(std::string_view line, std::string_view lline, std::string_view keyword, int icol, int dflt);
float EXTRACTREAL(std::string_view line, std::string_view lline, std::string_view keyword, int icol, float dflt);
// 1-based position of the first comma of t outside quotes; 0 when none.
int CSVFIELDEND(std::string_view t);
// text as one quoted cell of a written CSV line: kept whole (trailing blanks too), every double quote
// doubled, so that the cell ends at its own closing quote.
std::string csvQuotedCell(std::string_view text);
// Splits the first blank-separated word (quotes respected and removed) off s; s keeps the rest,
// left-adjusted.
std::string EXTRACTFIRSTWORD(std::string& s);
