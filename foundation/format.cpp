#include "foundation/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

std::string rightAlign(const std::string& s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(w - s.size(), ' ') + s;
}

// Correctly rounded digits of a non-negative value, ties rounded away from zero (as the fixed-layout
// writers of engineering programs do: 2.5 in F6.0 is "3."). to_chars alone would round ties to even.
std::string roundedDigits(double a, std::chars_format fmt, int precision) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, a, fmt, precision);
  std::string s(buf, r.ptr);
  // Fast path: a fixed-point value whose scaled fraction is far from one half cannot be a tie.
  if (fmt == std::chars_format::fixed && precision <= 15) {
    double y = a * kPow10[precision];
    if (y < 1e15) {
      double f = y - std::floor(y);
      if (std::fabs(f - 0.5) > 1e-6) return s;
    }
  }
  // A tie shows in the exact expansion as a "5" right after the kept digits and nothing else behind it.
  // Sixty more digits reach past the last significant binary digit of every value met here.
  char longBuf[700];
  int extra = precision + 60;
  auto lr = std::to_chars(longBuf, longBuf + sizeof longBuf, a, fmt, extra);
  if (lr.ec != std::errc()) return s;
  std::string l(longBuf, lr.ptr);
  std::size_t mantEnd = (fmt == std::chars_format::scientific) ? l.find('e') : l.size();
  std::size_t point = l.find('.');
  if (point == std::string::npos || point >= mantEnd) return s;
  std::size_t tiePos = point + 1 + static_cast<std::size_t>(precision);
  if (tiePos >= mantEnd || l[tiePos] != '5') return s;
  for (std::size_t i = tiePos + 1; i < mantEnd; ++i)
    if (l[i] != '0') return s;
  // Exact tie: round the truncated digits up by hand.
  std::string kept = l.substr(0, tiePos);
  std::string tail = (fmt == std::chars_format::scientific) ? l.substr(mantEnd) : std::string();
  int i = static_cast<int>(kept.size()) - 1;
  for (; i >= 0; --i) {
    if (kept[i] == '.') continue;
    if (kept[i] == '9') {
      kept[i] = '0';
    } else {
      ++kept[i];
      break;
    }
  }
  if (i < 0) {
    kept.insert(0, 1, '1');
    if (fmt == std::chars_format::scientific) {
      // 9.99e+02 -> 10.00e+02 -> 1.000e+03: move the point and raise the exponent.
      std::size_t pt = kept.find('.');
      kept.erase(pt, 1);
      kept.insert(1, 1, '.');
      kept.pop_back();
      int e = std::stoi(tail.substr(1));
      char eb[16];
      std::snprintf(eb, sizeof eb, "e%+03d", e + 1);
      tail = eb;
    }
  }
  if (!kept.empty() && kept.back() == '.') kept.pop_back();
  return kept + tail;
}

bool allZeroDigits(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

}  // namespace

std::string fmtI(long long v, int w) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return rightAlign(std::string(buf, r.ptr), w);
}

std::string fmtIm(long long v, int w, int m) {
  char buf[32];
  unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  auto r = std::to_chars(buf, buf + sizeof buf, mag);
  std::string digits(buf, r.ptr);
  if (static_cast<int>(digits.size()) < m) digits.insert(0, m - digits.size(), '0');
  if (v < 0) digits.insert(0, 1, '-');
  return rightAlign(digits, w);
}

std::string fixedText(double v, int d) {
  if (!std::isfinite(v)) return std::string();
  if (d < 0) d = 0;
  std::string s = roundedDigits(std::fabs(v), std::chars_format::fixed, d);
  if (d == 0) s += '.';
  if (std::signbit(v) && !allZeroDigits(s)) s.insert(0, 1, '-');
  return s;
}

std::string fmtF(double v, int w, int d) {
  if (!std::isfinite(v)) return stars(w);
  std::string s = fixedText(v, d);
  if (static_cast<int>(s.size()) > w) {
    // "0.25" -> ".25", "-0.25" -> "-.25" when only the leading zero is in the way.
    std::size_t zero = (s[0] == '-') ? 1 : 0;
    if (s.size() > zero + 1 && s[zero] == '0' && s[zero + 1] == '.') s.erase(zero, 1);
  }
  return rightAlign(s, w);
}

std::string fmtE(double v, int w, int d) {
  if (!std::isfinite(v) || d < 1) return stars(w);
  // Mantissa in [0.1, 1): the digits of v in scientific form with d significant digits.
  int exponent = 0;
  std::string digits;
  if (v == 0.0) {
    digits.assign(d, '0');
  } else {
    std::string sci = roundedDigits(std::fabs(v), std::chars_format::scientific, d - 1);  // d.dddde+xx
    std::size_t e = sci.find('e');
    for (std::size_t i = 0; i < e; ++i)
      if (sci[i] != '.') digits += sci[i];
    int e10 = 0;
    std::from_chars(sci.data() + e + 2, sci.data() + sci.size(), e10);
    if (sci[e + 1] == '-') e10 = -e10;
    exponent = e10 + 1;
  }
  std::string s;
  if (std::signbit(v) && !allZeroDigits(digits)) s += '-';
  s += "0.";
  s += digits;
  int a = exponent < 0 ? -exponent : exponent;
  char ebuf[16];
  if (a <= 99) {
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', a);
  } else if (a <= 999) {
    std::snprintf(ebuf, sizeof ebuf, "%c%03d", exponent < 0 ? '-' : '+', a);
  } else {
    return stars(w);
  }
  s += ebuf;
  if (static_cast<int>(s.size()) > w) {
    std::size_t zero = (s[0] == '-') ? 1 : 0;
    s.erase(zero, 1);  // drop the optional leading zero
  }
  return rightAlign(s, w);
}

std::string fmtA(std::string_view s, int w) {
  if (w <= 0) return std::string();
  std::string out(s.substr(0, static_cast<std::size_t>(w)));
  out.resize(static_cast<std::size_t>(w), ' ');
  return out;
}
