// Parts of texts, numbers on a line, day numbers and free-form integers.
#include "foundation/substrings.h"

#include <gtest/gtest.h>

TEST(Substrings, CountParts) {
  struct Case { std::string s; std::string sep; int want; std::string after; };
  // Adjacent separators leave an empty part that still counts ("a,,b" is 3), and an all-blank text
  // has none. TABs are removed from the argument in place, so "a\t,b" becomes "a,b" with two
  // parts.
  const Case cases[] = {
      {"a,b,z", ",", 3, "a,b,z"}, {"a,,b", ",", 3, "a,,b"},        {"aaa", "aa", 3, "aaa"},
      {"    ", ",", 0, "    "},   {"a b       ", " ", 9, "a b       "}, {"a\t,b", ",", 2, "a,b"},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(NUMBEROFSUBSTRINGS(s, c.sep), c.want) << c.s;
    EXPECT_EQ(s, c.after);
  }
}

TEST(Substrings, NthPart) {
  struct Case { const char* s; int n; const char* want; };
  // Parts count from 1. Part 0, a part past the last, an empty part and an all-blank part all come
  // back empty, and a part loses its leading blank.
  const Case cases[] = {{"a,b,z", 2, "b"}, {"a,b,z", 3, "z"}, {"a,b,z", 4, ""}, {"a,b,z", 0, ""},
                        {"a,,b", 2, ""},   {"a, b", 2, "b"},  {"a,b,z", 1, "a"}, {"a,b, ", 3, ""}};
  for (const Case& c : cases) EXPECT_EQ(SUBSTRING(c.s, ",", c.n), c.want) << c.s << " " << c.n;
}

TEST(Substrings, NumbersOnALine) {
  struct Case { const char* s; int want; };
  // A word that is not a number makes the count negative: "1 2 x" gives -2, for the two numbers
  // before it. A "!" ends the line, and empty fields between commas count.
  const Case cases[] = {{"1 2 3", 3},      {"1,2,3", 3},   {"1,,3", 3},       {",1", 1},   {"1,", 1},
                        {"1,,", 2},        {"1.5e3 -2", 2}, {"1 2 ! three", 2}, {"1 2 x", -2}, {"x 1", 0},
                        {"1-2", 1},        {"1\t2", 2},    {"", 0},           {"1 , , 2", 3}};
  for (const Case& c : cases) EXPECT_EQ(NUMBEROFNUMBERS(c.s), c.want) << c.s;
}

TEST(Substrings, DayNumbers) {
  struct Case { const char* date; int want; };
  // 1 January 2000 is day 1 and the day before it is 0. A non-digit gives -1, and text after the
  // eight characters is ignored.
  const Case cases[] = {{"20000101", 1},  {"20000131", 31}, {"20000201", 32}, {"20010101", 366},
                        {"20000229", 59}, {"20000228", 59}, {"19991231", 0},  {"2000x101", -1},
                        {"2000 1 1", 1},  {"20001231xyz", 365}};
  for (const Case& c : cases) EXPECT_EQ(NUMBEROFDAYS(c.date), c.want) << c.date;
}

// Only the first integer is read, up to a blank or a comma. A failed read returns false and leaves
// i as it was (9).
TEST(Substrings, ReadInteger) {
  std::int32_t i = -7;
  EXPECT_TRUE(READINTEGER("42", i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(READINTEGER(" 4 2", i));
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(READINTEGER("-3,5", i));
  EXPECT_EQ(i, -3);
  i = 9;
  EXPECT_FALSE(READINTEGER("x", i));
  EXPECT_FALSE(READINTEGER("   ", i));
  EXPECT_FALSE(READINTEGER("1.5", i));
  EXPECT_EQ(i, 9);
}
