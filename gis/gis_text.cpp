/*
 * Text helpers for the GIS layer code: trimming of blanks, ASCII-only case folding for comparison
 * and search, integer text and path pieces built on foundation routines, and completion of .mid
 * data lines. midRecordInto clears its buffer and then defers to midRecordAppend, so one string
 * can be reused for record after record.
 */
#include "gis/gis_text.h"

#include "foundation/format.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace gisText {

std::string trimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\0')) --e;
  return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  return trimRight(s.substr(b));
}

bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t') return false;
  return true;
}

namespace {
// Only ASCII a to z change; every other byte passes through as it is.
char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upperChar(c);
  return r;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Both sides are trimmed first, so " ab" and "AB\t" compare equal.
  std::string ta = trim(a), tb = trim(b);
  if (ta.size() != tb.size()) return false;
  for (std::size_t i = 0; i < ta.size(); ++i)
    if (upperChar(ta[i]) != upperChar(tb[i])) return false;
  return true;
}

bool containsIgnoringCase(std::string_view text, std::string_view word) {
  // Both strings are upper-cased whole; an empty word is found in any text.
  return upper(text).find(upper(word)) != std::string::npos;
}

std::string plainInt(long long v) { return trim(fmtI(v, 20)); }

std::string fileExt(std::string_view path) { return FILEEXT(trimRight(path)); }

std::string pathWithoutExt(std::string_view path) { return FILENAMEPATH(trimRight(path)); }

void midRecordInto(std::string_view dataLine, int ncolumns, std::string& out) {
  out.clear();
  midRecordAppend(dataLine, ncolumns, out);
}

void midRecordAppend(std::string_view dataLine, int ncolumns, std::string& out) {
  std::size_t e = dataLine.size();
  while (e > 0 && (dataLine[e - 1] == ' ' || dataLine[e - 1] == '\t' || dataLine[e - 1] == '\0')) --e;
  const std::string_view kept = dataLine.substr(0, e);
  out.append(kept);
  // With ncolumns below one, only the trimmed line is appended.
  if (ncolumns < 1) return;
  // Counting starts at one because n separating commas mean n + 1 values; for 1,"a,b" with
  // ncolumns 4, values is 2 and two commas are appended.
  int values = 1;
  bool quoted = false;
  for (char c : kept) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) ++values;
  }
  if (values < ncolumns) out.append(static_cast<std::size_t>(ncolumns - values), ',');
}

}  // namespace gisText
