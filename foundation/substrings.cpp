/*
 * Counts and picks parts of texts by separators, counts the numbers on data lines, and turns
 * yyyymmdd dates into day numbers. Each routine stands alone on the shared text helpers and number
 * readers.
 */
#include "foundation/substrings.h"

#include "foundation/number_read.h"
#include "foundation/text.h"

int NUMBEROFSUBSTRINGS(std::string& s, std::string_view sep) {
  // BLANK also strips the TABs from s, so the searches below run on text without TABs.
  if (BLANK(s)) return 0;
  if (sep.empty()) return 1;
  int count = 1;
  // Each search restarts one past the last match, so overlaps count: "aaa" with "aa" gives 1 + 2 =
  // 3.
  for (std::size_t q = s.find(sep); q != std::string::npos; q = s.find(sep, q + 1)) ++count;
  return count;
}

std::string SUBSTRING(std::string_view s, std::string_view sep, int n) {
  if (n < 1) return std::string();
  if (sep.empty()) return n == 1 ? TRIMF(s) : std::string();
  std::size_t start = 0;
  int i = 1;
  // Steps past n-1 separators. With "a,b,c", "," and n = 2, start ends at 2, end is 3, and the
  // result is "b".
  while (i < n) {
    std::size_t q = s.find(sep, start);
    if (q == std::string_view::npos) break;
    ++i;
    start = q + sep.size();
  }
  if (i < n) return std::string();
  std::string_view c = contentOf(s);
  // The start is counted in s but the part is cut from its content, so a part lying in trailing
  // blanks is "".
  if (start >= c.size()) return std::string();
  std::size_t end = c.find(sep, start);
  return TRIMF(c.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int NUMBEROFNUMBERS(std::string_view s) {
  int count = 0;
  bool inNumber = false;
  bool afterComma = false;
  for (char c : contentOf(s)) {
    if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E') {
      if (!inNumber) {
        ++count;
        inNumber = true;
        afterComma = false;
      }
    } else if (c == '!' || c == '#') {
      break;
    } else if (c == ' ' || c == '\t') {
      inNumber = false;
    } else if (c == ',') {
      // A comma right after a comma counts an empty field: "1,,2" gives 3.
      if (!inNumber && afterComma) ++count;
      inNumber = false;
      afterComma = true;
    } else {
      return -count;
    }
  }
  return count;
}

int NUMBEROFDAYS(std::string_view date) {
  static constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::string d(date.substr(0, 8));
  // Short dates are padded with blanks to eight characters so that each field cut below exists.
  d.resize(8, ' ');
  std::int32_t year = 0, month = 0, day = 0;
  if (!readFieldInteger(std::string_view(d).substr(0, 4), year) ||
      !readFieldInteger(std::string_view(d).substr(4, 2), month) ||
      !readFieldInteger(std::string_view(d).substr(6, 2), day))
    return -1;
  if (month == 2 && day > 28) day = 28;
  int before = (month >= 1 && month <= 12) ? kDaysBefore[month] : 0;
  // "20000301" gives 0 + 59 + 1 = 60, and "20010101" gives 365 + 0 + 1 = 366.
  return (year - 2000) * 365 + before + day;
}

bool READINTEGER(std::string_view s, std::int32_t& i) { return readFreeInt(s, i) == FreeRead::Ok; }
