// Small text helpers of the GIS layer module: trimming, case-free comparison, extensions and stems of
// file names (both "\" and "/" separate folders), plain integers, and the completion of .mid records.
#pragma once

#include <string>
#include <string_view>

namespace gisText {

std::string trimRight(std::string_view s);
std::string trim(std::string_view s);
bool isBlank(std::string_view s);
std::string upper(std::string_view s);
bool sameIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view text, std::string_view word);
// The integer as decimal text without blanks.
std::string plainInt(long long v);
// Extension of the last part of a path, lower case with its dot; empty when it has none.
std::string fileExt(std::string_view path);
// The path without the extension of its last part.
std::string pathWithoutExt(std::string_view path);
// A .mid record into out (replacing its contents; one buffer serves every record): the data line without
// trailing blanks, with one empty value appended for each column that the line does not reach (commas
// inside double quotes do not separate values).
void midRecordInto(std::string_view dataLine, int ncolumns, std::string& out);
// The same record appended to out.
void midRecordAppend(std::string_view dataLine, int ncolumns, std::string& out);

}  // namespace gisText
