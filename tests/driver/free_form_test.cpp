// Free-form value reading: the forms and ends of a value, and what counts as no value or an error.
#include <gtest/gtest.h>

#include <vector>

#include "driver/free_form.h"

namespace {

// Each real is read into v preset to 9.0, so a case expecting 9.0 shows that NoValue, EndOfData
// and Error all leave the target as it was.
TEST(FreeForm, RealsAndIntegers) {
  struct RealCase {
    const char* text;
    FreeRead result;
    double value;
  };
  // A value ends at a blank, a comma or a slash ("  -2.5 x" and "0.5/7" give their number), but a
  // letter right after it is an Error ("0.5x"). A lone "." or "1e" is an Error too, and so is
  // "1e999", a value too large for a double. A D exponent reads as an e ("5D-1" is 0.5).
  for (const RealCase& c : {RealCase{"5", FreeRead::Ok, 5.0}, RealCase{"0.5", FreeRead::Ok, 0.5},
                            RealCase{".5", FreeRead::Ok, 0.5}, RealCase{"5.", FreeRead::Ok, 5.0},
                            RealCase{"5e-1", FreeRead::Ok, 0.5}, RealCase{"5D-1", FreeRead::Ok, 0.5},
                            RealCase{"+2", FreeRead::Ok, 2.0}, RealCase{"  -2.5 x", FreeRead::Ok, -2.5},
                            RealCase{"0.5,7", FreeRead::Ok, 0.5}, RealCase{"0.5/7", FreeRead::Ok, 0.5},
                            RealCase{",5", FreeRead::NoValue, 9.0}, RealCase{"/", FreeRead::NoValue, 9.0},
                            RealCase{"", FreeRead::EndOfData, 9.0}, RealCase{"   ", FreeRead::EndOfData, 9.0},
                            RealCase{"0.5x", FreeRead::Error, 9.0}, RealCase{"ime5", FreeRead::Error, 9.0},
                            RealCase{".", FreeRead::Error, 9.0}, RealCase{"1e", FreeRead::Error, 9.0},
                            RealCase{"1e999", FreeRead::Error, 9.0}}) {
    double v = 9.0;
    EXPECT_EQ(readFreeReal(c.text, v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  float f = 0.0f;
  EXPECT_EQ(readFreeReal("0.1", f), FreeRead::Ok);
  // The float overload gives exactly 0.1f, the nearest single-precision value, not 0.1 rounded
  // first to double.
  EXPECT_EQ(f, 0.1f);  // rounded once, to single precision

  int i = 4;
  EXPECT_EQ(readFreeInt("12", i), FreeRead::Ok);
  EXPECT_EQ(i, 12);
  // A trailing comma only ends the value.
  EXPECT_EQ(readFreeInt("-3,", i), FreeRead::Ok);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(readFreeInt("1.5", i), FreeRead::Error);
  // 2147483648 is one past the largest 32-bit int, so it is refused rather than wrapped.
  EXPECT_EQ(readFreeInt("2147483648", i), FreeRead::Error);
  EXPECT_EQ(readFreeInt(",", i), FreeRead::NoValue);
  // The NoValue read before left i at the -3 of the earlier read.
  EXPECT_EQ(i, -3);
}

TEST(FreeForm, TextsAndPairs) {
  std::string t = "keep";
  // Unquoted text ends at the first blank.
  EXPECT_EQ(readFreeText("CH x", t), FreeRead::Ok);
  EXPECT_EQ(t, "CH");
  // Quotes, single or double, keep a comma and a blank inside the text; a doubled quote inside
  // gives one quote.
  EXPECT_EQ(readFreeText("'C, H' x", t), FreeRead::Ok);
  EXPECT_EQ(t, "C, H");
  EXPECT_EQ(readFreeText("\"it\"\"s\"", t), FreeRead::Ok);
  EXPECT_EQ(t, "it\"s");
  EXPECT_EQ(readFreeText(",CH", t), FreeRead::NoValue);
  EXPECT_EQ(readFreeText("", t), FreeRead::EndOfData);

  std::vector<double> v;
  // readFreeReals needs exactly the count asked for, apart by a comma or blanks, and answers only
  // whether it got them.
  EXPECT_TRUE(readFreeReals("100,200", 2, v));
  EXPECT_EQ(v, (std::vector<double>{100.0, 200.0}));
  EXPECT_TRUE(readFreeReals(" 1.5 , -2 ", 2, v));
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.0}));
  EXPECT_TRUE(readFreeReals("1 2", 2, v));
  EXPECT_FALSE(readFreeReals("100", 2, v));
  EXPECT_FALSE(readFreeReals("", 2, v));
  // An empty first field gives no value, so the pair fails; "1l0" fails as malformed.
  EXPECT_FALSE(readFreeReals(",200", 2, v));
  EXPECT_FALSE(readFreeReals("1l0,200", 2, v));
}

}  // namespace
