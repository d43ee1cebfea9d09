#include "foundation/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

constexpr double kPow10Int[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// Room for the digits of any double in fixed form (309 integer digits) with the usual decimals; longer
// texts are built in a buffer sized for them.
constexpr std::size_t kBuf = 420;

// Bytes that the fixed or scientific text of a double with d decimals can take, sign and point included.
std::size_t fixedRoom(int d) { return 320 + static_cast<std::size_t>(d > 0 ? d : 0); }

// A character buffer of at least n bytes: on the stack for the usual fields, else on the heap.
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t n) {
    if (n > sizeof stack_) heap_.resize(n);
  }
  char* data() { return heap_.empty() ? stack_ : heap_.data(); }
  std::size_t size() const { return heap_.empty() ? sizeof stack_ : heap_.size(); }

 private:
  char stack_[kBuf + 8];
  std::string heap_;
};

std::string stars(int w) { return std::string(w > 0 ? static_cast<std::size_t>(w) : 0, '*'); }

// The text s[0..n) right-aligned in w characters, or w asterisks when it does not fit.
std::string rightAlign(const char* s, std::size_t n, int w) {
  if (w <= 0) return std::string(s, n);
  std::size_t width = static_cast<std::size_t>(w);
  if (n > width) return stars(w);
  std::string out(width, ' ');
  std::memcpy(out.data() + (width - n), s, n);
  return out;
}

bool allZeroDigits(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= '1' && s[i] <= '9') return false;
  return true;
}

// Correctly rounded digits of a non-negative value into buf, ties rounded away from zero (as the
// fixed-layout writers of engineering programs do: 2.5 in F6.0 is "3."). to_chars alone would round
// ties to even. Returns the length.
std::size_t roundedDigits(char* buf, std::size_t cap, double a, std::chars_format fmt, int precision) {
  auto r = std::to_chars(buf, buf + cap, a, fmt, precision);
  // The callers size buf for every double; a text that still does not fit is a fault, never garbage.
  if (r.ec != std::errc()) throw std::length_error("number text longer than its buffer");
  std::size_t n = static_cast<std::size_t>(r.ptr - buf);
  // Fast path: a fixed-point value whose scaled fraction is far from one half cannot be a tie.
  if (fmt == std::chars_format::fixed && precision <= 15) {
    double y = a * kPow10[precision];
    if (y < 1e15) {
      double f = y - std::floor(y);
      if (std::fabs(f - 0.5) > 1e-6) return n;
    }
  }
  // A tie shows in the exact expansion as a "5" right after the kept digits and nothing else behind it.
  // Sixty more digits reach past the last significant binary digit of every value met here.
  TextBuffer longer(fixedRoom(precision + 60));
  char* l = longer.data();
  auto lr = std::to_chars(l, l + longer.size(), a, fmt, precision + 60);
  if (lr.ec != std::errc()) return n;
  std::size_t ln = static_cast<std::size_t>(lr.ptr - l);
  std::size_t mantEnd = ln;
  if (fmt == std::chars_format::scientific) {
    const char* e = static_cast<const char*>(std::memchr(l, 'e', ln));
    mantEnd = e ? static_cast<std::size_t>(e - l) : ln;
  }
  const char* pointPtr = static_cast<const char*>(std::memchr(l, '.', mantEnd));
  if (!pointPtr) return n;
  std::size_t tiePos = static_cast<std::size_t>(pointPtr - l) + 1 + static_cast<std::size_t>(precision);
  if (tiePos >= mantEnd || l[tiePos] != '5') return n;
  for (std::size_t i = tiePos + 1; i < mantEnd; ++i)
    if (l[i] != '0') return n;
  // Exact tie: round the truncated digits up by hand.
  std::string kept(l, tiePos);
  std::string tail = (fmt == std::chars_format::scientific) ? std::string(l + mantEnd, ln - mantEnd) : std::string();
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
  std::string all = kept + tail;
  std::memcpy(buf, all.data(), all.size());
  return all.size();
}

// Fast exact path for values that a 32-bit real holds (every result value of the program): with at most
// 24 significant bits, a * 10^d is exact in double precision for d <= 12, so the rounded digits follow
// from integer arithmetic, ties away from zero as in roundedDigits. Returns 0 when it does not apply.
std::size_t fixedCharsOfFloat(char* buf, double a, int d) {
  std::uint64_t r = 0;
  if (!fixedScaledOfFloat(a, d, r)) return 0;
  std::uint64_t scale = static_cast<std::uint64_t>(kPow10Int[d]);
  std::uint64_t intPart = r / scale, fracPart = r % scale;
  auto ir = std::to_chars(buf, buf + 32, intPart);
  char* p = ir.ptr;
  *p++ = '.';
  for (int k = d - 1; k >= 0; --k) {
    p[k] = static_cast<char>('0' + fracPart % 10);
    fracPart /= 10;
  }
  p += d;
  if (d == 0) --p;  // the caller adds the point of a value without decimals
  return static_cast<std::size_t>(p - buf);
}

// Fixed-point text of v with d decimals in buf of fixedRoom(d) bytes (sign, digits, point), left where
// the digits were made: returns its start (buf or buf + 1) and sets n to its length.
char* fixedCharsInPlace(char* buf, double v, int d, std::size_t& n) {
  if (d < 0) d = 0;
  char* p = buf + 1;  // room for a sign in front
  n = fixedCharsOfFloat(p, std::fabs(v), d);
  if (n == 0) n = roundedDigits(p, fixedRoom(d) - 2, std::fabs(v), std::chars_format::fixed, d);
  if (d == 0) p[n++] = '.';
  if (std::signbit(v) && !allZeroDigits(p, n)) {
    buf[0] = '-';
    ++n;
    return buf;
  }
  return p;
}

// The same text moved to the start of buf; returns the length.
std::size_t fixedChars(char* buf, double v, int d) {
  std::size_t n = 0;
  const char* start = fixedCharsInPlace(buf, v, d, n);
  if (start != buf) std::memmove(buf, start, n);
  return n;
}

// The text s[0..n) right-aligned in w characters appended to out, or w asterisks when it does not fit.
void appendAligned(std::string& out, const char* s, std::size_t n, int w) {
  if (w <= 0) {
    out.append(s, n);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(w);
  if (n > width) {
    out.append(width, '*');
    return;
  }
  out.append(width - n, ' ');
  out.append(s, n);
}

// Fw.d appended to out; whole: a value too wide for w is written as its shortest round-trip text instead
// of asterisks.
void appendFixedField(std::string& out, double v, int w, int d, bool whole) {
  if (!std::isfinite(v)) {
    out.append(static_cast<std::size_t>(w > 0 ? w : 0), '*');
    return;
  }
  TextBuffer b(fixedRoom(d));
  std::size_t n = 0;
  char* p = fixedCharsInPlace(b.data(), v, d, n);
  if (w > 0 && n > static_cast<std::size_t>(w)) {
    // "0.25" -> ".25", "-0.25" -> "-.25" when only the leading zero is in the way.
    std::size_t zero = (p[0] == '-') ? 1 : 0;
    if (n > zero + 1 && p[zero] == '0' && p[zero + 1] == '.') {
      if (zero == 1) p[1] = '-';
      ++p;
      --n;
    }
    if (n > static_cast<std::size_t>(w) && whole) {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      out.append(buf, static_cast<std::size_t>(r.ptr - buf));
      return;
    }
  }
  appendAligned(out, p, n, w);
}

}  // namespace

std::string fmtI(long long v, int w) {
  std::string out;
  appendI(out, v, w);
  return out;
}

void appendI(std::string& out, long long v, int w) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  appendAligned(out, buf, static_cast<std::size_t>(r.ptr - buf), w);
}

std::string fmtIm(long long v, int w, int m) {
  char buf[64];
  unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char digits[32];
  auto r = std::to_chars(digits, digits + sizeof digits, mag);
  std::size_t nd = static_cast<std::size_t>(r.ptr - digits);
  std::size_t n = 0;
  if (v < 0) buf[n++] = '-';
  if (m > 40) m = 40;
  for (std::size_t k = nd; k < static_cast<std::size_t>(m > 0 ? m : 0); ++k) buf[n++] = '0';
  std::memcpy(buf + n, digits, nd);
  n += nd;
  return rightAlign(buf, n, w);
}

bool fixedScaledOfFloat(double a, int d, std::uint64_t& r) {
  if (d < 0 || d > 12 || !(a < 1e9) || static_cast<double>(static_cast<float>(a)) != a) return false;
  const double y = a * kPow10Int[d];
  // 1e8 with 12 decimals is past what 64 bits hold: the exact expansion takes those.
  if (!(y < 1.8e19)) return false;
  const double whole = std::trunc(y);
  r = static_cast<std::uint64_t>(whole);
  if (y - whole >= 0.5) ++r;
  return true;
}

std::size_t fixedTextRoom(int d) { return fixedRoom(d); }

const char* fixedDigits(char* scratch, double v, int d, std::size_t& n) {
  n = 0;
  if (!std::isfinite(v)) return scratch;
  return fixedCharsInPlace(scratch, v, d, n);
}

std::string fixedText(double v, int d) {
  if (!std::isfinite(v)) return std::string();
  TextBuffer b(fixedRoom(d));
  return std::string(b.data(), fixedChars(b.data(), v, d));
}

std::string fmtF(double v, int w, int d) {
  std::string out;
  appendF(out, v, w, d);
  return out;
}

std::string fmtFWhole(double v, int w, int d) {
  std::string out;
  appendFWhole(out, v, w, d);
  return out;
}

std::string fmtFWide(double v, int w, int d) {
  std::string out = fmtF(v, w, d);
  if (std::isfinite(v) && out.find('*') != std::string::npos) out = " " + fixedText(v, d);
  return out;
}

void appendF(std::string& out, double v, int w, int d) { appendFixedField(out, v, w, d, false); }

void appendFWhole(std::string& out, double v, int w, int d) { appendFixedField(out, v, w, d, true); }

int roundTripDecimals(double v, int from, int to) {
  if (!std::isfinite(v)) return -1;
  for (int d = std::max(from, 0); d <= to; ++d) {
    std::string t = fixedText(v, d);
    double back = 0.0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), back);
    if (r.ec == std::errc() && back == v) return d;
  }
  return -1;
}

std::string fmtE(double v, int w, int d) {
  if (!std::isfinite(v) || d < 1) return stars(w);
  // Mantissa in [0.1, 1): the digits of v in scientific form with d significant digits.
  int exponent = 0;
  std::string digits;
  if (v == 0.0) {
    digits.assign(static_cast<std::size_t>(d), '0');
  } else {
    TextBuffer b(fixedRoom(d));
    char* sci = b.data();
    std::size_t n = roundedDigits(sci, b.size(), std::fabs(v), std::chars_format::scientific, d - 1);  // d.dddde+xx
    std::size_t e = static_cast<std::size_t>(static_cast<const char*>(std::memchr(sci, 'e', n)) - sci);
    for (std::size_t i = 0; i < e; ++i)
      if (sci[i] != '.') digits += sci[i];
    int e10 = 0;
    std::from_chars(sci + e + 2, sci + n, e10);
    if (sci[e + 1] == '-') e10 = -e10;
    exponent = e10 + 1;
  }
  std::string s;
  if (std::signbit(v) && !allZeroDigits(digits.data(), digits.size())) s += '-';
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
  if (w > 0 && s.size() > static_cast<std::size_t>(w)) {
    std::size_t zero = (s[0] == '-') ? 1 : 0;
    s.erase(zero, 1);  // drop the optional leading zero
  }
  return rightAlign(s.data(), s.size(), w);
}

std::string fmtA(std::string_view s, int w) {
  if (w <= 0) return std::string();
  std::string out(s.substr(0, static_cast<std::size_t>(w)));
  out.resize(static_cast<std::size_t>(w), ' ');
  return out;
}
