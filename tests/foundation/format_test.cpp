#include "foundation/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

TEST(Format, IntegerFields) {
  struct Case { long long v; int w; int m; const char* want; };
  const Case cases[] = {
      {0, 4, 0, "   0"},       {-12, 5, 0, "  -12"},   {12345, 4, 0, "****"},
      {7, 5, 3, "  007"},      {-7, 5, 3, " -007"},    {123, 3, 2, "123"},
      {std::numeric_limits<long long>::min(), 20, 0, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    std::string got = c.m > 0 ? fmtIm(c.v, c.w, c.m) : fmtI(c.v, c.w);
    EXPECT_EQ(got, c.want) << c.v << " I" << c.w << "." << c.m;
  }
}

TEST(Format, FixedFields) {
  struct Case { double v; int w; int d; const char* want; };
  const Case cases[] = {
      {20.0, 10, 4, "   20.0000"}, {-0.25, 6, 2, " -0.25"}, {3.0, 4, 0, "  3."},
      {0.5, 4, 3, ".500"},          {-0.5, 5, 3, "-.500"},  {123.456, 5, 2, "*****"},
      {-0.001, 6, 2, "  0.00"},     {2.5, 6, 0, "    3."}, {1e300, 8, 2, "********"},
      {std::numeric_limits<double>::quiet_NaN(), 6, 2, "******"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtF(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
}

TEST(Format, ExponentFields) {
  struct Case { double v; int w; int d; const char* want; };
  const Case cases[] = {
      {1234.5, 12, 4, "  0.1235E+04"}, {-0.000123, 12, 3, "  -0.123E-03"}, {0.0, 10, 4, "0.0000E+00"},
      {1.0, 9, 4, ".1000E+01"},        {1e150, 12, 4, "  0.1000+151"},    {5.0, 5, 4, "*****"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtE(c.v, c.w, c.d), c.want) << c.v << " E" << c.w << "." << c.d;
}

TEST(Format, TextFields) {
  EXPECT_EQ(fmtA("abc", 5), "abc  ");
  EXPECT_EQ(fmtA("abcdef", 3), "abc");
  EXPECT_EQ(fmtA("x", 0), "");
}

namespace {

// Reference: the exact decimal expansion, rounded by hand with ties away from zero.
std::string referenceFixed(double v, int d) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 200);
  std::string s(buf, r.ptr);
  std::size_t point = s.find('.');
  std::string kept = s.substr(0, point + 1 + static_cast<std::size_t>(d));
  bool up = s[point + 1 + static_cast<std::size_t>(d)] >= '5';
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<std::size_t>(i)] == '.') continue;
      if (kept[static_cast<std::size_t>(i)] == '9') {
        kept[static_cast<std::size_t>(i)] = '0';
      } else {
        ++kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(0, 1, '1');
  }
  bool zero = kept.find_first_of("123456789") == std::string::npos;
  if (std::signbit(v) && !zero) kept.insert(0, 1, '-');
  return kept;
}

}  // namespace

TEST(Format, FixedTextOfSingleValuesMatchesTheExactExpansion) {
  // Single-precision values take an integer path; it must agree with the exact expansion everywhere,
  // ties included (0.5, 2.5, 0.125 at two decimals ...).
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  // Up to 1e9 with twelve decimals: past what 64 bits hold as a whole number of the last decimal.
  const float ties[] = {0.5f,   2.5f, 0.125f, 0.375f, -0.625f,  1.5f,   1023.5f,
                        0.0f,   -0.0f, 999999.5f, 1.0e8f, -5.0e8f, 9.99e8f, 3.0e7f};
  for (float f : ties)
    for (int d = 0; d <= 12; ++d) EXPECT_EQ(fixedText(f, d), referenceFixed(f, d)) << f << " d=" << d;
  for (int k = 0; k < 200000; ++k) {
    float mant = static_cast<float>(next() % 2000000u) / 1000.0f;
    float f = mant * static_cast<float>(1 << (next() % 12)) / static_cast<float>(1 << (next() % 20));
    if (next() & 1) f = -f;
    int d = static_cast<int>(next() % 13);
    ASSERT_EQ(fixedText(f, d), referenceFixed(f, d)) << f << " d=" << d;
  }
}

// Hundreds of decimals (a -prec of 1.500) are written exactly, never from an unfilled buffer; the
// exact expansion of a double ends within about 1100 decimals, the rest are zeros.
TEST(Format, FieldsWithManyDecimalsAreExact) {
  const double values[] = {0.1, -1234.5678, 3.4028234663852886e38, 5e-324, 2.5, 1.0 / 3.0};
  for (double v : values) {
    for (int d : {61, 200, 500, 1200}) {
      SCOPED_TRACE(std::to_string(v) + " d=" + std::to_string(d));
      char buf[1600];
      auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
      ASSERT_EQ(r.ec, std::errc());
      const std::string exact(buf, r.ptr);  // no tie at these depths: rounding to nearest is the same
      EXPECT_EQ(fixedText(v, d), exact);
      EXPECT_EQ(fmtF(v, static_cast<int>(exact.size()) + 2, d), "  " + exact);
    }
  }
  const std::string e = fmtE(0.1, 600, 590);
  EXPECT_EQ(e.substr(0, 16), "    0.1000000000");
  EXPECT_EQ(e.substr(e.size() - 4), "E+00");
  EXPECT_EQ(e.size(), 600u);
}

// Values of free-form outputs never become asterisks: a value too wide for its field is written whole,
// as the shortest text that reads back as it.
TEST(Format, WholeFieldsKeepValuesThatDoNotFit) {
  struct Case { double v; int w; int d; const char* want; };
  const Case cases[] = {
      {1.25, 10, 3, "     1.250"},        {-12.5, 10, 3, "   -12.500"},     {999999.0, 10, 3, "999999.000"},
      {1234567.125, 10, 3, "1234567.125"}, {1.0e7, 10, 3, "1e+07"},         {-2.5e6, 10, 2, "-2500000"},
      {123456789.0, 8, 3, "123456789"},     {0.5, 4, 3, ".500"},  {0.5, 3, 3, "0.5"},             {1.0e30, 12, 3, "1e+30"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtFWhole(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
}

// Console lines naming a value: a value too wide for its field keeps its decimals and stands after a
// blank, so that two such fields never run together.
TEST(Format, WideFieldsNameValuesWhole) {
  struct Case { double v; int w; int d; const char* want; };
  const Case cases[] = {
      {1.5, 10, 3, "     1.500"},        {999999.0, 10, 3, "999999.000"}, {1.0e6, 10, 3, " 1000000.000"},
      {1.0e7, 10, 3, " 10000000.000"},    {-2.5e6, 10, 3, " -2500000.000"}, {0.25, 3, 3, " 0.250"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtFWide(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
}

// The appending forms add the field's text after what is there (records are built field by field).
TEST(Format, AppendsKeepTheTextBefore) {
  std::string s = "a,";
  appendI(s, -12, 5);
  s += ',';
  appendF(s, -0.5, 5, 3);
  s += ',';
  appendFWhole(s, 1.0e7, 10, 3);
  s += ',';
  appendF(s, std::numeric_limits<double>::quiet_NaN(), 3, 1);
  appendI(s, 123456, 0);
  EXPECT_EQ(s, "a,  -12,-.500,1e+07,***123456");
}
