#include "foundation/format.h"

#include <limits>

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
