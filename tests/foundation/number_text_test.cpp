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
      {std::numeric_limits<float>::quiet_NaN(), "********************"},
  };
  for (const Case& c : cases) EXPECT_EQ(AREAL(c.x), c.want) << c.x;
}

// AREAL's decimals, never fewer than asked: a time above 999 keeps its decimals, small ones keep AREAL's.
TEST(NumberText, RealsWithAtLeastSomeDecimals) {
  struct Case { float x; int nd; const char* want; };
  const Case cases[] = {
      {20.0f, 4, "20."},         {1.5f, 4, "1.5"},          {999.99f, 4, "999.99"},  {1000.6f, 4, "1000.6"},
      {1000.6f, 0, "1001."},     {12.345f, 2, "12.35"},     {0.000125f, 4, "0.000125"},
      {1.00002f, 4, "1."},       {1.00002f, 5, "1.00002"},  {-0.5f, 4, "-0.5"},
      {1.0e20f, 4, "1e+20"},
  };
  for (const Case& c : cases) EXPECT_EQ(arealAtLeast(c.x, c.nd), c.want) << c.x << " " << c.nd;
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

// Values a user typed, named in plain decimals as they read back: never rounded to fewer, nor in the
// exponent form unless plain decimals would run past 20 characters.
TEST(NumberText, PlainRealsForTypedValues) {
  for (const auto& [x, want] : std::vector<std::pair<float, std::string>>{
           {1.50001f, "1.50001"}, {0.0001f, "0.0001"}, {2.0f, "2"}, {1.0e7f, "10000000"}, {0.0f, "0"},
           {-0.25f, "-0.25"}, {3601.0f, "3601"}, {1e-30f, "1e-30"}, {5e20f, "5e+20"}}) {
    EXPECT_EQ(plainRealText(x), want) << want;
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

// A real too wide for the 20-character field is written whole, as the shortest text that reads back as
// it (of the 32-bit real for the float routines): these texts become file names and headings, where
// asterisks would say nothing. One that fits by a character keeps its fixed digits.
TEST(NumberText, RealsTooWideForTheFieldAreWrittenWhole) {
  struct Case { std::string got; const char* want; };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {AREAL(1.0e20f), "1e+20"},
      {AREAL(-3.0e38f), "-3e+38"},
      {AREAL(12345678901234567890.0f), "1.2345679e+19"},
      {AREAL8(1.0e300), "1e+300"},
      {AREAL8(-123456789012345678901.0), "-123456789012345683968"},  // shorter than its exponent form
      {AREALD(1.0e30f, 4), "1e+30"},                  // a .dat time in an output name
      {AREALD(1.0e16f, 3), "1e+16"},                  // 21 characters at 3 decimals
      {AREALD(1.0e15f, 4), "999999986991104.0000"},   // 20: fits
      {AREALD(-1.0e18f, 2), "-1e+18"},
      {AREALD8(1.0e25, 2), "1e+25"},                  // a grid spacing in an output name
      {AREALD(inf, 2), "********************"},
      {AREALD8(-static_cast<double>(inf), 2), "********************"},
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
