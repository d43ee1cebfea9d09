// Free-form fields: separators, null fields, quoted words and the number forms of model files.
#include <gtest/gtest.h>

#include "inputs/free_fields.h"

TEST(FreeFields, SeparatorsNullsAndWords) {
  // Commas, blanks and tabs separate fields, and the empty field between two commas reads as Null
  // and leaves d at 7. Quotes of either kind keep inner blanks, and a doubled quote inside a word
  // stands for one.
  FreeFields ff(" 1,  2\t3 , ,'a b' \"it\"\"s\" x");
  int a = 0, b = 0, c = 0, d = 7;
  std::string w1, w2, w3, w4;
  EXPECT_EQ(ff.readInt(a), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readInt(b), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readInt(c), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readInt(d), FreeFields::Result::Null);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(ff.readWord(w1), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readWord(w2), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readWord(w3), FreeFields::Result::Ok);
  EXPECT_EQ(ff.readWord(w4), FreeFields::Result::End);
  EXPECT_EQ(a + b + c, 6);
  EXPECT_EQ(w1, "a b");
  EXPECT_EQ(w2, "it\"s");
  EXPECT_EQ(w3, "x");
}

TEST(FreeFields, NumberForms) {
  struct Case {
    const char* text;
    FreeFields::Result result;
    double value;
  };
  // Reals may lack a digit on either side of the point, may use a D exponent, or an exponent with
  // no letter, as in 2.5-1 for 0.25; an exponent letter with no digits is Bad and empty text is
  // End.
  const Case reals[] = {
      {"5.", FreeFields::Result::Ok, 5.0},       {".5", FreeFields::Result::Ok, 0.5},
      {"+1.0E+02", FreeFields::Result::Ok, 100}, {"1.0D2", FreeFields::Result::Ok, 100},
      {"2.5-1", FreeFields::Result::Ok, 0.25},   {"-3", FreeFields::Result::Ok, -3},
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
  FreeFields("0.1").readFloat(f);
  EXPECT_EQ(f, 0.1f);
  int i = 0;
  // Integer reads refuse a fraction and a value too large for int, and the 8-bit read refuses 128.
  EXPECT_EQ(FreeFields("1.5").readInt(i), FreeFields::Result::Bad);
  EXPECT_EQ(FreeFields("3000000000").readInt(i), FreeFields::Result::Bad);
  std::int8_t b = 0;
  EXPECT_EQ(FreeFields("-128").readInt8(b), FreeFields::Result::Ok);
  EXPECT_EQ(b, -128);
  EXPECT_EQ(FreeFields("128").readInt8(b), FreeFields::Result::Bad);
}
