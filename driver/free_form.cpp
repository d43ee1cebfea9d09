// Free-form value reading; see free_form.h.
#include "driver/free_form.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// An item runs until a blank, a comma or a slash.
bool endsValue(char c) { return isBlank(c) || c == ',' || c == '/'; }

// Position of the first non-blank character.
std::size_t skipBlanks(std::string_view t, std::size_t i = 0) {
  while (i < t.size() && isBlank(t[i])) ++i;
  return i;
}

// The first item of the text, or the outcome that leaves none.
FreeRead firstItem(std::string_view text, std::string_view& item) {
  std::size_t i = skipBlanks(text);
  if (i == text.size()) return FreeRead::EndOfData;
  // A comma or slash before any item means the first value is empty: NoValue, not Error, so
  // callers can tell a skipped value from a bad one.
  if (text[i] == ',' || text[i] == '/') return FreeRead::NoValue;
  std::size_t j = i;
  while (j < text.size() && !endsValue(text[j])) ++j;
  item = text.substr(i, j - i);
  return FreeRead::Ok;
}

// A real in Fortran forms: [sign] digits [. digits] [e|d [sign] digits], at least one digit.
template <typename T>
bool parseReal(std::string_view s, T& value) {
  // t gets a normalised copy for std::from_chars: a leading '+' is dropped and a 'd' or 'D'
  // exponent marker becomes 'e', so "+1.5D3" is parsed as "1.5e3".
  std::string t;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') t += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    t += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], ++mantissaDigits;
  }
  // Digits on either side of the point count, so "5." and ".5" pass while "." or "-" alone give
  // false.
  if (mantissaDigits == 0) return false;
  // Anything left must be an exponent with at least one digit, ending the item: "1.5e" and "2x"
  // give false.
  if (i < s.size()) {
    char e = s[i];
    if (e != 'e' && e != 'E' && e != 'd' && e != 'D') return false;
    t += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
    int expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], ++expDigits;
    if (expDigits == 0 || i != s.size()) return false;
  }
  T v{};
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // A value too large for T, such as "1e39" for a float, gives false instead of infinity.
  if (r.ec == std::errc::result_out_of_range) return false;
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value = v;
  return true;
}

template <typename T>
FreeRead readReal(std::string_view text, T& value) {
  std::string_view item;
  FreeRead r = firstItem(text, item);
  if (r != FreeRead::Ok) return r;
  return parseReal(item, value) ? FreeRead::Ok : FreeRead::Error;
}

}  // namespace

FreeRead readFreeReal(std::string_view text, float& value) { return readReal(text, value); }
FreeRead readFreeReal(std::string_view text, double& value) { return readReal(text, value); }

FreeRead readFreeInt(std::string_view text, int& value) {
  std::string_view item;
  FreeRead r = firstItem(text, item);
  if (r != FreeRead::Ok) return r;
  std::string_view s = item;
  // from_chars takes a '-' but no '+', so the '+' is stripped here; a bare sign is Error.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s == "-") return FreeRead::Error;
  // Parsed as a 32-bit int: "3000000000" is out of range and "12.5" stops at the point, and both
  // are Error.
  std::int32_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return FreeRead::Error;
  value = v;
  return FreeRead::Ok;
}

FreeRead readFreeText(std::string_view text, std::string& value) {
  std::size_t i = skipBlanks(text);
  if (i == text.size()) return FreeRead::EndOfData;
  char q = text[i];
  // A doubled quote inside stands for one quote ('it''s' gives it's); text after the closing quote
  // is ignored, and with no closing quote the rest of the text is taken.
  if (q == '"' || q == '\'') {
    std::string v;
    for (std::size_t j = i + 1; j < text.size(); ++j) {
      if (text[j] == q) {
        if (j + 1 < text.size() && text[j + 1] == q) {
          v += q;
          ++j;
          continue;
        }
        break;
      }
      v += text[j];
    }
    value = v;
    return FreeRead::Ok;
  }
  std::string_view item;
  FreeRead r = firstItem(text, item);
  if (r != FreeRead::Ok) return r;
  value = std::string(item);
  return FreeRead::Ok;
}

// Returns false at an empty item, a slash, the end of the text or a bad number before count values
// are read, leaving in values those read so far; "1, 2 3" with count 3 gives 1, 2, 3.
bool readFreeReals(std::string_view text, int count, std::vector<double>& values) {
  values.clear();
  std::size_t i = 0;
  while (static_cast<int>(values.size()) < count) {
    i = skipBlanks(text, i);
    if (i >= text.size() || text[i] == ',' || text[i] == '/') return false;
    std::size_t j = i;
    while (j < text.size() && !endsValue(text[j])) ++j;
    double v = 0.0;
    if (!parseReal(text.substr(i, j - i), v)) return false;
    values.push_back(v);
    // One separator (a comma, possibly surrounded by blanks) ends the item.
    i = skipBlanks(text, j);
    if (i < text.size() && text[i] == ',') ++i;
  }
  return true;
}
