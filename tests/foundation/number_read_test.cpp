// Free-form and fixed-field number reading: the forms and ends of a value, separators, null fields,
// quoted words, what counts as no value or an error, and rounding against the standard conversion.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/number_read.h"

namespace {

TEST(FreeRead, RealsAndIntegers) {
  struct RealCase {
    const char* text;
    FreeRead result;
    double value;
  };
  // Trace of the less usual forms: "2.5-1" is a signed exponent with no letter, 2.5 × 10^-1 =
  // 0.25, and "5D-1" takes D as the exponent letter, giving 0.5. A comma or slash after a value
  // ends it, so "0.5,7" gives 0.5. A leading comma or a lone slash gives NoValue, and blank text
  // gives EndOfData. "1e999" overflows a double and is an Error, while "1e-999" underflows to 0.0
  // and is Ok.
  for (const RealCase& c : {RealCase{"5", FreeRead::Ok, 5.0}, RealCase{"0.5", FreeRead::Ok, 0.5},
                            RealCase{".5", FreeRead::Ok, 0.5}, RealCase{"5.", FreeRead::Ok, 5.0},
                            RealCase{"5e-1", FreeRead::Ok, 0.5}, RealCase{"5D-1", FreeRead::Ok, 0.5},
                            RealCase{"1.0D2", FreeRead::Ok, 100.0}, RealCase{"2.5-1", FreeRead::Ok, 0.25},
                            RealCase{"+2", FreeRead::Ok, 2.0}, RealCase{"  -2.5 x", FreeRead::Ok, -2.5},
                            RealCase{"\t7", FreeRead::Ok, 7.0}, RealCase{"0.5,7", FreeRead::Ok, 0.5},
                            RealCase{"0.5/7", FreeRead::Ok, 0.5}, RealCase{",5", FreeRead::NoValue, 9.0},
                            RealCase{"/", FreeRead::NoValue, 9.0}, RealCase{"", FreeRead::EndOfData, 9.0},
                            RealCase{"   ", FreeRead::EndOfData, 9.0}, RealCase{"0.5x", FreeRead::Error, 9.0},
                            RealCase{"ime5", FreeRead::Error, 9.0}, RealCase{".", FreeRead::Error, 9.0},
                            RealCase{"-", FreeRead::Error, 9.0}, RealCase{"1e", FreeRead::Error, 9.0},
                            RealCase{"1e+", FreeRead::Error, 9.0}, RealCase{"1.2.3", FreeRead::Error, 9.0},
                            RealCase{"'5'", FreeRead::Error, 9.0}, RealCase{"1e999", FreeRead::Error, 9.0},
                            RealCase{"1e-999", FreeRead::Ok, 0.0}, RealCase{"0e999", FreeRead::Ok, 0.0}}) {
    // The sentinel 9.0 is never an Ok value in the table, so a case expecting 9.0 checks that a
    // NoValue, EndOfData or Error read leaves the target as it was.
    double v = 9.0;
    EXPECT_EQ(readFreeReal(c.text, v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // An underflow keeps its sign. Comparing with 0.0 cannot tell -0.0 from +0.0, so signbit is
  // checked as well.
  double negZero = 1.0;
  EXPECT_EQ(readFreeReal("-1e-999", negZero), FreeRead::Ok);
  EXPECT_TRUE(negZero == 0.0 && std::signbit(negZero));

  float f = 0.0f;
  EXPECT_EQ(readFreeReal("0.1", f), FreeRead::Ok);
  EXPECT_EQ(f, 0.1f);  // rounded once, to single precision
  EXPECT_EQ(readFreeReal("1e39", f), FreeRead::Error);  // beyond single precision
  // The failed single-precision read leaves the 0.1f from the read before it.
  EXPECT_EQ(f, 0.1f);

  int i = 4;
  EXPECT_EQ(readFreeInt("12", i), FreeRead::Ok);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(readFreeInt("-3,", i), FreeRead::Ok);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(readFreeInt("\t+42 x", i), FreeRead::Ok);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(readFreeInt("007", i), FreeRead::Ok);
  EXPECT_EQ(i, 7);
  // The expected value is INT32_MIN, written as -2147483647 - 1 because the literal 2147483648
  // does not fit an int before it is negated.
  EXPECT_EQ(readFreeInt("-2147483648", i), FreeRead::Ok);
  EXPECT_EQ(i, -2147483647 - 1);
  // These fail for different reasons: a fraction, one past INT32_MAX, magnitudes beyond 64 bits of
  // either sign, an exponent form, a lone sign, a sign inside the digits, and a letter.
  for (const char* bad : {"1.5", "2147483648", "9999999999999999999", "-99999999999999999999999", "5e1", "+", "1-2", "x"})
    EXPECT_EQ(readFreeInt(bad, i), FreeRead::Error) << bad;
  // A lone comma is NoValue, and i keeps INT32_MIN from the last Ok read.
  EXPECT_EQ(readFreeInt(",", i), FreeRead::NoValue);
  EXPECT_EQ(i, -2147483647 - 1);
}

TEST(FreeRead, TextsAndPairs) {
  std::string t = "keep";
  EXPECT_EQ(readFreeText("CH x", t), FreeRead::Ok);
  EXPECT_EQ(t, "CH");
  EXPECT_EQ(readFreeText("'C, H' x", t), FreeRead::Ok);
  EXPECT_EQ(t, "C, H");
  // Inside quotes, a doubled quote stands for one quote character: "it""s" reads as it"s.
  EXPECT_EQ(readFreeText("\"it\"\"s\"", t), FreeRead::Ok);
  EXPECT_EQ(t, "it\"s");
  EXPECT_EQ(readFreeText("a/b", t), FreeRead::Ok);  // a slash ends an unquoted value here
  EXPECT_EQ(t, "a");
  EXPECT_EQ(readFreeText("'a/b'", t), FreeRead::Ok);
  EXPECT_EQ(t, "a/b");
  // Neither NoValue nor EndOfData writes t, so it still holds "a/b" from the last Ok read.
  EXPECT_EQ(readFreeText(",CH", t), FreeRead::NoValue);
  EXPECT_EQ(readFreeText("", t), FreeRead::EndOfData);
  EXPECT_EQ(t, "a/b");

  // readFreeReals is true only when the requested count of values is read. One value, a leading or
  // doubled comma, a slash before the second value, or a non-number such as "1l0" each make it
  // false.
  std::vector<double> v;
  EXPECT_TRUE(readFreeReals("100,200", 2, v));
  EXPECT_EQ(v, (std::vector<double>{100.0, 200.0}));
  EXPECT_TRUE(readFreeReals(" 1.5 , -2 ", 2, v));
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.0}));
  EXPECT_TRUE(readFreeReals("1 2", 2, v));
  EXPECT_FALSE(readFreeReals("100", 2, v));
  EXPECT_FALSE(readFreeReals("", 2, v));
  EXPECT_FALSE(readFreeReals(",200", 2, v));
  EXPECT_FALSE(readFreeReals("1,,2", 2, v));
  EXPECT_FALSE(readFreeReals("1/2", 2, v));
  EXPECT_FALSE(readFreeReals("1l0,200", 2, v));
}

TEST(FreeFields, SeparatorsNullsAndWords) {
  // The fields, in order, are 1, 2 and 3, then the empty field between two commas (Null), then 'a
  // b', then "it""s", then x/y. A tab and runs of blanks separate fields just as a comma does.
  FreeFields ff(" 1,  2\t3 , ,'a b' \"it\"\"s\" x/y");
  int a = 0, b = 0, c = 0, d = 7;
  std::string w1, w2, w3, w4;
  EXPECT_EQ(ff.readInt(a), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readInt(b), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readInt(c), FreeFields::Result::Ok);
  // A Null read does not write its target, so d keeps 7.
  EXPECT_EQ(ff.readInt(d), FreeFields::Result::Null);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(ff.readWord(w1), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readWord(w2), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readWord(w3), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readWord(w4), FreeFields::Result::End);
  EXPECT_EQ(a + b + c, 6);
  EXPECT_EQ(w1, "a b");
  EXPECT_EQ(w2, "it\"s");
  EXPECT_EQ(w3, "x/y");  // model files keep a slash inside a word

  // With the slash rule, a slash ends the values: every later read is null and keeps its target.
  FreeFields slashed("4 5/ 6", true);
  // z starts at 9 so that the check below shows the Null reads after the slash never wrote it.
  int x = 0, y = 0, z = 9;
  EXPECT_EQ(slashed.readInt(x), FreeFields::Result::Ok);
  EXPECT_EQ(slashed.readInt(y), FreeFields::Result::Ok);
  // Once the slash is passed, every later read returns Null again, with no advance to 6.
  EXPECT_EQ(slashed.readInt(z), FreeFields::Result::Null);
  EXPECT_EQ(slashed.readInt(z), FreeFields::Result::Null);
  EXPECT_EQ(x * 10 + y, 45);
  EXPECT_EQ(z, 9);

  // Whole numbers of every length and ending, read one after the other on one line.
  struct IntCase {
    const char* text;
    bool slashEnds;
    std::vector<FreeFields::Result> results;
    std::vector<int> values;
  };
  using R = FreeFields::Result;
  // Each case reads results.size() fields from a fresh line. Without the slash rule, "7/8" is one
  // Bad field, followed by 9 and then End. With the rule, 7 is read and everything after it is
  // Null. A carriage return counts as a blank, and ",," makes one Null field.
  const IntCase ints[] = {
      {"123456789 1234567890 2147483647", false, {R::Ok, R::Ok, R::Ok, R::End}, {123456789, 1234567890, 2147483647, 0}},
      {"5 \r, 6\t,,7", false, {R::Ok, R::Ok, R::Null, R::Ok}, {5, 6, 0, 7}},
      {"-5 +6 007", false, {R::Ok, R::Ok, R::Ok, R::End}, {-5, 6, 7, 0}},
      {"7/8 9", false, {R::Bad, R::Ok, R::End, R::End}, {0, 9, 0, 0}},
      {"7/8 9", true, {R::Ok, R::Null, R::Null, R::Null}, {7, 0, 0, 0}},
      {"12x 3", false, {R::Bad, R::Ok, R::End, R::End}, {0, 3, 0, 0}},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.text);
    FreeFields line(c.text, c.slashEnds);
    for (std::size_t k = 0; k < c.results.size(); ++k) {
      // v is reset before every read, so an expected 0 beside Bad, Null or End means the read left
      // the target unwritten.
      int v = 0;
      EXPECT_EQ(line.readInt(v), c.results[k]) << k;
      EXPECT_EQ(v, c.values[k]) << k;
    }
  }

  // A bad field is passed over like any other: the next read takes the field after it.
  FreeFields bad("1 x 3");
  int p = 0, q = 0, r = 0;
  EXPECT_EQ(bad.readInt(p), FreeFields::Result::Ok);
  EXPECT_EQ(bad.readInt(q), FreeFields::Result::Bad);
  EXPECT_EQ(bad.readInt(r), FreeFields::Result::Ok);
  // The Bad field leaves q at 0 but still advances, so r gets 3.
  EXPECT_EQ(q, 0);
  EXPECT_EQ(r, 3);
}

TEST(FreeFields, NumberForms) {
  struct Case {
    const char* text;
    FreeFields::Result result;
    double value;
  };
  // "2.5-1" gives 0.25 here too, and "1.0E" with no exponent digits is Bad. EXPECT_EQ treats -0.0
  // and 0.0 as equal, so the "-0.000" case does not check the sign.
  const Case reals[] = {
      {"5.", FreeFields::Result::Ok, 5.0},       {".5", FreeFields::Result::Ok, 0.5},
      {"+1.0E+02", FreeFields::Result::Ok, 100}, {"1.0D2", FreeFields::Result::Ok, 100},
      {"2.5-1", FreeFields::Result::Ok, 0.25},   {"-3", FreeFields::Result::Ok, -3},
      {"0012.50", FreeFields::Result::Ok, 12.5}, {"-0.000", FreeFields::Result::Ok, -0.0},
      {"1.0E", FreeFields::Result::Bad, 0},      {"abc", FreeFields::Result::Bad, 0},
      {"1.2.3x", FreeFields::Result::Bad, 0},    {"", FreeFields::Result::End, 0},
  };
  for (const Case& c : reals) {
    SCOPED_TRACE(c.text);
    double v = 0;
    FreeFields ff(c.text);
    EXPECT_EQ(ff.readDouble(v), c.result);
    if (c.result == FreeFields::Result::Ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  // a real field read as single precision is rounded once, from the text
  float f = 0;
  // Only the value is checked here, not the Result.
  FreeFields("0.1").readFloat(f);
  EXPECT_EQ(f, 0.1f);
  int i = 0;
  // A fraction, a value past INT32_MAX and a quoted digit are all Bad for readInt.
  EXPECT_EQ(FreeFields("1.5").readInt(i), FreeFields::Result::Bad);
  EXPECT_EQ(FreeFields("3000000000").readInt(i), FreeFields::Result::Bad);
  EXPECT_EQ(FreeFields("'3'").readInt(i), FreeFields::Result::Bad);
  std::int8_t b = 0;
  EXPECT_EQ(FreeFields("-128").readInt8(b), FreeFields::Result::Ok);
  EXPECT_EQ(b, -128);
  EXPECT_EQ(FreeFields("128").readInt8(b), FreeFields::Result::Bad);
  // A field out of range is passed over like any other.
  FreeFields bytes("127 128 -128 0005 1000");
  const FreeFields::Result want[] = {FreeFields::Result::Ok, FreeFields::Result::Bad, FreeFields::Result::Ok,
                                     FreeFields::Result::Ok, FreeFields::Result::Bad, FreeFields::Result::End};
  // After a Bad or End read, b keeps the last Ok value: 127 survives "128", and 5 from "0005"
  // survives both "1000" and the End.
  const int values[] = {127, 127, -128, 5, 5, 5};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(bytes.readInt8(b), want[k]) << k;
    EXPECT_EQ(b, values[k]) << k;
  }
}

// Both precisions must give exactly the value that a correctly rounding conversion of the same text
// gives, whichever way the reader takes: exact halfway cases of single precision, long mantissas,
// exponents, and a large sample of decimals in the forms model files hold.
TEST(FreeFields, RoundsLikeTheStandardConversion) {
  // The reference text is adjusted for std::from_chars, which takes neither a leading plus nor a D
  // exponent. The plus is dropped and D becomes e, and both precisions are then compared with the
  // reader's results.
  auto expectSame = [](const std::string& text) {
    std::string std = text;
    if (!std.empty() && std[0] == '+') std.erase(0, 1);
    for (char& c : std)
      if (c == 'd' || c == 'D') c = 'e';
    double dRef = 0.0;
    float fRef = 0.0f;
    std::from_chars(std.data(), std.data() + std.size(), dRef);
    std::from_chars(std.data(), std.data() + std.size(), fRef);
    // The targets start at -1, a value no reference here equals, so a read that wrote nothing
    // fails the comparison.
    double d = -1.0;
    float f = -1.0f;
    ASSERT_EQ(FreeFields(text).readDouble(d), FreeFields::Result::Ok) << text;
    ASSERT_EQ(FreeFields(text).readFloat(f), FreeFields::Result::Ok) << text;
    EXPECT_EQ(d, dRef) << text;
    EXPECT_EQ(f, fRef) << text;
  };
  // For example, 16777217 is 2^24 + 1, exactly halfway between the adjacent floats 16777216 and
  // 16777218. Ties-to-even must therefore give 16777216.
  for (const char* t : {"16777217", "16777219", "-16777217.0", "33554434", "8388608.5", "0.1", "1e22", "1e23",
                        "9007199254740993", "9007199254740992.5", "123456789012345678901234567890",
                        "0.000000000000000000000000000000000000000000001", "3.4028235e38", "1.17549435e-38",
                        "2.2250738585072014e-308", "4.9e-324", "12345.678901234567", "1D-5"})
    expectSame(t);

  // The fixed seed makes the sample the same on every run, so a failure can be repeated.
  std::mt19937_64 rng(20261212);
  for (int k = 0; k < 100000; ++k) {
    // Each mantissa is the leading 1 to 19 digits of a random 64-bit value.
    std::string s = std::to_string(rng()).substr(0, 1 + rng() % 19);
    int digits = static_cast<int>(s.size());
    // The point may fall anywhere from before the first digit to after the last, giving forms such
    // as ".5" and "5.".
    int point = static_cast<int>(rng() % static_cast<std::uint64_t>(digits + 1));
    s.insert(static_cast<std::size_t>(point), ".");
    if (rng() % 4 == 0) s = "-" + s;
    // About one case in five gets an exponent between -25 and 19.
    if (rng() % 5 == 0) s += "e" + std::to_string(static_cast<int>(rng() % 45) - 25);
    if (s == "." || s == "-.") continue;
    expectSame(s);
  }
}

TEST(FieldNumbers, BlanksInsideAreIgnored) {
  std::int32_t i = 5;
  // A field of blanks reads as integer 0 and succeeds.
  EXPECT_TRUE(readFieldInteger("  ", i));
  EXPECT_EQ(i, 0);
  // Blanks inside the field are dropped, so " 1 2" reads as 12.
  EXPECT_TRUE(readFieldInteger(" 1 2", i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(readFieldInteger("-07", i));
  EXPECT_EQ(i, -7);
  // A failed integer read leaves i at -7.
  EXPECT_FALSE(readFieldInteger("1x", i));
  EXPECT_EQ(i, -7);

  double d = 9.0;
  // With the blanks dropped, the text is 1.5e3 = 1500.
  EXPECT_TRUE(readFieldReal(" 1 . 5e 3", d));
  EXPECT_EQ(d, 1500.0);
  // Unlike the integer reader, the real reader fails on an all-blank field. A comma as the decimal
  // mark also fails, and d keeps 1500.
  EXPECT_FALSE(readFieldReal("   ", d));
  EXPECT_FALSE(readFieldReal("1,5", d));
  EXPECT_EQ(d, 1500.0);
  float f = 0.0f;
  EXPECT_TRUE(readFieldReal("0.3", f));
  EXPECT_EQ(f, 0.3f);
}

}  // namespace
