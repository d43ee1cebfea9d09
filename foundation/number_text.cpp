/*
 * Turns integers and reals into short left-adjusted texts: each routine formats into a
 * 20-character field through fmtI or fmtF and trims the result. For reals, decimalsFor or
 * decimalsFor8 pick the decimal count from the magnitude, cutTrailingZeros drops zeros behind the
 * point, and inField replaces a field of asterisks with the shortest round-trip text when the
 * value is finite. ATIMELABEL instead lays a fixed-width number over a "____.00" background.
 */
#include "foundation/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

constexpr int kField = 20;

// Cuts the zeros behind the last significant decimal; the point stays ("20.000" -> "20.").
std::string cutTrailingZeros(std::string s) {
  // Without a point every zero is significant ("200" stays "200").
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

int decimalsFor(float x) {
  float m = std::fabs(x);
  if (std::isnan(m)) return 0;
  // For example, 12.345 is not below 10 but is below 100, so it gets 2 decimals.
  if (m < 0.01f) return 6;
  if (m < 0.1f) return 5;
  if (m < 1.0f) return 4;
  if (m < 10.0f) return 3;
  if (m < 100.0f) return 2;
  if (m < 1000.0f) return 1;
  return 0;
}

int decimalsFor8(double x) {
  double m = std::fabs(x);
  if (std::isnan(m)) return 0;
  double bound = 1.0;
  // The bound grows tenfold each step: 0.5 gives 10 decimals, 5.0 gives 9, and anything from 1e9
  // on falls through to 0.
  for (int d = 10; d > 0; --d) {
    if (m < bound) return d;
    bound *= 10.0;
  }
  return 0;
}

// The shortest text that reads back as x, of the type x has.
template <typename Real>
std::string shortestText(Real x) {
  char buf[32];
  // Without a format argument, to_chars writes the shortest round-trip form; r.ptr marks its end.
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, static_cast<std::size_t>(r.ptr - buf));
}

// A 20-character field of text made left-adjusted; a finite number too wide for it is written whole
// instead of as asterisks (as a 32-bit real where it is one).
template <typename Real>
std::string inField(const std::string& field, Real x) {
  // A leading asterisk marks a field the number overflowed; NaN and infinities keep the asterisks.
  if (field.empty() || field[0] != '*' || !std::isfinite(x)) return TRIMF(field);
  return shortestText(x);
}

void overwrite(std::string& label, std::size_t from, const std::string& text) {
  // Text that runs past the label's end widens it with blanks first, so replace never writes past
  // the end.
  if (label.size() < from + text.size()) label.resize(from + text.size(), ' ');
  label.replace(from, text.size(), text);
}

}  // namespace

std::string AINTEGER(std::int32_t i) { return TRIMF(fmtI(i, kField)); }

std::string AINTEGER8(std::int64_t i) { return TRIMF(fmtI(i, kField)); }

std::string AINTEGERPREC0(std::int32_t i, int n) { return AINTEGER8PREC0(i, n); }

std::string AINTEGER8PREC0(std::int64_t i, int n) {
  // Negative values and n of 0 or 1 take the plain form; larger n is capped at the field width.
  if (i < 0 || n <= 1) return AINTEGER8(i);
  return TRIMF(fmtIm(i, kField, n > kField ? kField : n));
}

std::string shortestRealText(float x) { return shortestText(x); }

std::string plainRealText(float x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  const std::size_t n = static_cast<std::size_t>(r.ptr - buf);
  // Fixed notation of 1e-30 needs more than 20 characters, so it falls back to the shortest form.
  if (r.ec != std::errc() || n > static_cast<std::size_t>(kField)) return shortestText(x);
  return std::string(buf, n);
}

std::string AREAL(float x) { return inField(cutTrailingZeros(fmtF(x, kField, decimalsFor(x))), x); }

std::string arealAtLeast(float x, int minDecimals) {
  return inField(cutTrailingZeros(fmtF(x, kField, std::max(decimalsFor(x), minDecimals))), x);
}

std::string AREAL8(double x) { return inField(cutTrailingZeros(fmtF(x, kField, decimalsFor8(x))), x); }

std::string AREALD(float x, int nd) { return inField(fmtF(x, kField, nd < 0 ? 0 : nd), x); }

std::string AREALD8(double x, int nd) { return inField(fmtF(x, kField, nd < 0 ? 0 : nd), x); }

std::string ATIMELABEL(float x) {
  std::string label = "____.00";
  // Each threshold sits half a unit of the shown precision below the next decade, so rounding
  // never adds a digit: 9.996 shows as 10.00 in the width-5 branch.
  if (x > 999999.5f) {
    overwrite(label, 0, fmtF(x, 10, 0));
  } else if (x > 99999.5f) {
    overwrite(label, 0, fmtF(x, 7, 0));
  } else if (x > 9999.95f) {
    overwrite(label, 0, fmtF(x, 7, 1));
  } else if (x > 999.995f) {
    overwrite(label, 0, fmtF(x, 7, 2));
  } else if (x > 99.995f) {
    overwrite(label, 1, fmtF(x, 6, 2));
  } else if (x > 9.995f) {
    overwrite(label, 2, fmtF(x, 5, 2));
  } else if (x >= 0.0f) {
    overwrite(label, 3, fmtF(x, 4, 2));
  } else if ((x > -1.0f && x < 0.0f) || std::isnan(x)) {
    overwrite(label, 0, "__-");
    overwrite(label, 3, fmtF(std::fabs(x), 4, 2));
  } else if (x > -9.995f) {
    overwrite(label, 2, fmtF(x, 5, 2));
  } else if (x > -99.995f) {
    overwrite(label, 1, fmtF(x, 6, 2));
  } else if (x > -999.995f) {
    overwrite(label, 0, fmtF(x, 7, 2));
  }
  return label;
}
