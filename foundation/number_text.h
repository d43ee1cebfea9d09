// Numbers as short texts for messages, file names, attribute values and headers. Every routine builds its
// number in a 20-character field through the fixed-layout formatter (format.h) and returns it
// left-adjusted, without trailing blanks. A real too wide for the field is written whole, as the shortest
// text that reads back as it ("1e+30", of the 32-bit real for the float routines), so that a name or a
// heading never holds asterisks; not-a-number and infinities are 20 asterisks.
#pragma once

#include <cstdint>
#include <string>

// The integer in I20, left-adjusted.
std::string AINTEGER(std::int32_t i);
std::string AINTEGER8(std::int64_t i);
// A non-negative integer with at least n digits, zero-filled (n above 20 counts as 20); a negative one as
// AINTEGER gives it.
std::string AINTEGERPREC0(std::int32_t i, int n);
std::string AINTEGER8PREC0(std::int64_t i, int n);
// A real with as many decimals as its magnitude deserves (6 below 0.01 down to none from 1000 on; NaN:
// none), trailing zeros cut, the point kept ("20.", "0.5", "12.35").
std::string AREAL(float x);
// AREAL with at least minDecimals decimals (the larger of the two counts), trailing zeros cut as AREAL
// cuts them: (1000.6, 4) gives "1000.6", (20, 4) "20.", (1.2345, 4) "1.2345".
std::string arealAtLeast(float x, int minDecimals);
// The same for a 64-bit real: 10 decimals below 1, one fewer per decade, none from 1e9 on.
std::string AREAL8(double x);
// The shortest text that reads back as x ("100", "0.5", "1e-30", "5e+09"), for messages that must show a
// value of any size as it was given.
std::string shortestRealText(float x);
// The same in plain decimals, for a value that a user typed, such as a time or a tolerance ("1.50001",
// "0.0001", "2", "10000000"); one that would take more than 20 characters so (1e-30) as shortestRealText.
std::string plainRealText(float x);
// A real in F20.nd, left-adjusted, every decimal kept ("20.0000", "3."). nd below 0 counts as 0.
std::string AREALD(float x, int nd);
std::string AREALD8(double x, int nd);
// A time as a label of at least 7 characters: the number right-aligned in 7 characters on a "____.00"
// background (two decimals up to 9999.95, one up to 99999.5, none above; values above 999999.5 take 10
// characters). Values at or below -999.995 leave the background alone.
std::string ATIMELABEL(float x);
