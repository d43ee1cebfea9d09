#include "foundation/number_read.h"

#include <charconv>
#include <string>

namespace {

// An optional sign and digits, nothing else.
bool parseInteger(std::string t, std::int32_t& v) {
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t == "-") return false;
  std::int32_t x = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), x);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  v = x;
  return true;
}

// [sign] digits [. digits] [(E|D) [sign] digits], with at least one mantissa digit.
bool parseReal(std::string t, double& v) {
  std::size_t i = 0;
  std::string clean;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') clean += '-';
    ++i;
  }
  int digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') clean += t[i++], ++digits;
  if (i < t.size() && t[i] == '.') {
    clean += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') clean += t[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    clean += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) clean += t[i++];
    int expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') clean += t[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double x = 0.0;
  auto r = std::from_chars(clean.data(), clean.data() + clean.size(), x);
  if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return false;
  if (r.ptr != clean.data() + clean.size()) return false;
  v = x;
  return true;
}

std::string firstToken(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::string();
  std::size_t e = s.find_first_of(" ,/", b);
  return std::string(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
}

std::string withoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

bool readFreeInteger(std::string_view s, std::int32_t& v) { return parseInteger(firstToken(s), v); }

bool readFreeReal(std::string_view s, double& v) { return parseReal(firstToken(s), v); }

bool readFreeReal(std::string_view s, float& v) {
  double d = 0.0;
  if (!readFreeReal(s, d)) return false;
  v = static_cast<float>(d);
  return true;
}

bool readFieldInteger(std::string_view field, std::int32_t& v) {
  std::string t = withoutBlanks(field);
  if (t.empty()) {
    v = 0;
    return true;
  }
  return parseInteger(t, v);
}

bool readFieldReal(std::string_view field, double& v) { return parseReal(withoutBlanks(field), v); }
