// Fixed-layout numbers and texts, independent of the locale. Every console line and every text file
// writer of the program formats its numbers here.
//   fmtI(v, w)      Iw    integer right-aligned in w characters
//   fmtIm(v, w, m)  Iw.m  the same with at least m digits, zero-filled
//   fmtF(v, w, d)   Fw.d  fixed point, d decimals; the "0" before the point of a value below 1 is
//                         dropped when that is what makes the number fit
//   fmtE(v, w, d)   Ew.d  exponent form 0.ddddE+xx
//   fmtA(s, w)      Aw    the text in w characters: cut on the right, or padded with blanks on the right
// A number that does not fit its width is written as w asterisks. A negative value that rounds to zero
// is written without its minus sign. Not-a-number and infinities fill the field with asterisks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string fmtI(long long v, int w);
std::string fmtIm(long long v, int w, int m);
std::string fmtF(double v, int w, int d);
std::string fmtE(double v, int w, int d);
std::string fmtA(std::string_view s, int w);

// Fw.d for the values of free-form outputs (attribute lines, text tables): a value too wide for its
// field is written whole, as the shortest text that reads back as the value, never as asterisks.
std::string fmtFWhole(double v, int w, int d);

// Fw.d for console lines that name a value, such as a step's time: one too wide for its field is written
// whole, after a blank, with its d decimals ("1000000.000" for F10.3), never as asterisks.
std::string fmtFWide(double v, int w, int d);

// fmtI, fmtF and fmtFWhole appended to out, without a string of their own: the same text, for writers of
// millions of records.
void appendI(std::string& out, long long v, int w);
void appendF(std::string& out, double v, int w, int d);
void appendFWhole(std::string& out, double v, int w, int d);

// The fewest decimals from `from` to `to` whose fixed-point text reads back as exactly v; -1 when none.
int roundTripDecimals(double v, int from, int to);

// The fixed-point digits of v with d decimals, at their natural width ("-12.50", "0.25", "3."):
// the building block of fmtF for writers that choose their own widths.
std::string fixedText(double v, int d);

// fixedText without building a string, for writers of millions of values: the text is made in scratch
// (at least fixedTextRoom(d) bytes), starting at the returned pointer, n bytes long (0 for a value that
// is not a number).
std::size_t fixedTextRoom(int d);
const char* fixedDigits(char* scratch, double v, int d, std::size_t& n);

// The digits of fixedText(a, d) as one whole number r (a * 10^d rounded, halves away from zero) for a
// non-negative a that a 32-bit real holds: exact by integer arithmetic there (a 24-bit mantissa times
// 10^d fits a double for d <= 12). False where that does not apply; fixedDigits then gives the text.
bool fixedScaledOfFloat(double a, int d, std::uint64_t& r);
