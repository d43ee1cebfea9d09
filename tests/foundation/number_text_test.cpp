// Numbers as short texts: integers, zero-filled integers, reals with chosen or fixed decimals, time labels.
#include "foundation/number_text.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(NumberText, Integers) {
  struct Case { std::string got; const char* want; };
  const Case cases[] = {
      {AINTEGER(0), "0"},
      {AINTEGER(-12), "-12"},
      {AINTEGER(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {AINTEGER8(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {AINTEGERPREC0(5, 3), "005"},
      {AINTEGERPREC0(123, 2), "123"},
      {AINTEGERPREC0(0, 4), "0000"},
      {AINTEGERPREC0(7, 20), "00000000000000000007"},
      {AINTEGERPREC0(7, 25), "00000000000000000007"},
      {AINTEGERPREC0(7, 1), "7"},
      {AINTEGERPREC0(7, 0), "7"},
      {AINTEGERPREC0(-5, 3), "-5"},
      {AINTEGER8PREC0(42, 4), "0042"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NumberText, RealsWithDecimalsByMagnitude) {
  struct Case { float x; const char* want; };
  const Case cases[] = {
      {20.0f, "20."},       {0.0f, "0."},          {-0.5f, "-0.5"},     {0.001f, "0.001"},
      {12.345f, "12.35"},   {999.99f, "1000."},    {1234.56f, "1235."}, {0.1f, "0.1"},
      {0.01f, "0.01"},      {1.5f, "1.5"},         {9.9999f, "10."},    {-1234567.0f, "-1234567."},
      {1.0e20f, "********************"},
      {std::numeric_limits<float>::quiet_NaN(), "********************"},
  };
  for (const Case& c : cases) EXPECT_EQ(AREAL(c.x), c.want) << c.x;
}

TEST(NumberText, DoubleRealsWithDecimalsByMagnitude) {
  struct Case { double x; const char* want; };
  const Case cases[] = {
      {0.5, "0.5"},     {123456789.123, "123456789.1"}, {2.5, "2.5"},
      {0.0, "0."},      {1.0e9, "1000000000."},          {-0.125, "-0.125"},
      {12345.678901234, "12345.6789"},
  };
  for (const Case& c : cases) EXPECT_EQ(AREAL8(c.x), c.want) << c.x;
}

TEST(NumberText, ShortestRealsForMessages) {
  for (const auto& [x, want] : std::vector<std::pair<float, std::string>>{
           {100.0f, "100"}, {0.5f, "0.5"}, {1e-30f, "1e-30"}, {5e9f, "5e+09"}, {-2.25f, "-2.25"},
           {1.52587890625e-05f, "1.5258789e-05"}, {std::numeric_limits<float>::infinity(), "inf"}}) {
    EXPECT_EQ(shortestRealText(x), want) << want;
  }
}

TEST(NumberText, RealsWithFixedDecimals) {
  struct Case { std::string got; const char* want; };
  const Case cases[] = {
      {AREALD(20.0f, 4), "20.0000"}, {AREALD(-0.25f, 2), "-0.25"}, {AREALD(3.0f, 0), "3."},
      {AREALD8(0.5, 2), "0.50"},    {AREALD(9999.0f, 0), "9999."}, {AREALD(20.0f, 2), "20.00"},
      {AREALD(1.0f, -3), "1."},     {AREALD(0.5f, 3), "0.500"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NumberText, TimeLabels) {
  struct Case { float x; const char* want; };
  const Case cases[] = {
      {5.0f, "___5.00"},     {12.5f, "__12.50"},   {123.456f, "_123.46"},    {1234.5f, "1234.50"},
      {12345.6f, "12345.6"}, {123456.0f, "123456."}, {0.0f, "___0.00"},      {9.996f, "__10.00"},
      {-0.5f, "__-0.50"},    {-5.0f, "__-5.00"},   {-50.0f, "_-50.00"},      {-500.0f, "-500.00"},
      {-1000.0f, "____.00"}, {1234567.0f, "  1234567."},
  };
  for (const Case& c : cases) EXPECT_EQ(ATIMELABEL(c.x), c.want) << c.x;
}
