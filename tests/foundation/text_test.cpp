// Emptiness, word comparison, keyword search, control lines, character filters and case.
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(Text, BlankRemovesTabsInPlace) {
  struct Case { std::string s; bool blank; std::string after; };
  // BLANK removes TABs from its argument in place. It is true for an empty text or one of blanks
  // only, and NUL and CR do not count as blank.
  const Case cases[] = {
      {"\t \t  ", true, "   "},
      {"a\tb", false, "ab"},
      {std::string("\0\0", 2), false, std::string("\0\0", 2)},
      {"", true, ""},
      {"\r", false, "\r"},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(BLANK(s), c.blank) << c.s;
    EXPECT_EQ(s, c.after);
    EXPECT_EQ(BLANK(std::string_view(c.s)), c.blank);
  }
}

TEST(Text, SameWord) {
  struct Case { const char* a; const char* b; bool same; bool sameCase; };
  // ASAME ignores case, the blanks and TABs around a word, and one pair of quotes, but not blanks
  // inside it ("a b" differs from "ab"). ASAMECS does the same but keeps case.
  const Case cases[] = {
      {"\"Depth\"", "depth", true, false},
      {"  x", "X", true, false},
      {"a b", "ab", false, false},
      {"", "   ", true, true},
      {"''", " ", true, true},
      {"abc", "ABC", true, false},
      {"\tWater Level  ", "'Water Level'", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ASAME(c.a, c.b), c.same) << c.a << "|" << c.b;
    EXPECT_EQ(ASAMECS(c.a, c.b), c.sameCase) << c.a << "|" << c.b;
  }
  // A text of NULs is not blank, so it matches no word.
  EXPECT_FALSE(ASAME("Maximums", std::string("\0\0\0", 3)));
}

TEST(Text, FlagExists) {
  struct Case { const char* s; const char* flag; bool found; };
  // The search ignores case and finds an empty flag in any text. Blanks in the flag are matched as
  // they stand, so " -b" is not found at the start of "-b".
  const Case cases[] = {
      {"-MAX", "-max", true}, {"", "", true},        {"", "x", false},      {"x -b", " -b", true},
      {"-b", " -b", false},   {"abc   ", "c  ", true}, {"Read MID", "Read MI", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FLAGEXISTS(c.s, c.flag), c.found) << c.s << "|" << c.flag;
}

TEST(Text, FlagExistsRetGivesTheRestInItsOwnCase) {
  std::string rest = "stale";
  // The rest is the text after the match, in the line's own case. A miss clears it, and an empty
  // flag gives the whole line.
  EXPECT_TRUE(FLAGEXISTSRET("Read GIS Z == A.mif", "==", rest));
  EXPECT_EQ(rest, " A.mif");
  EXPECT_FALSE(FLAGEXISTSRET("Read GIS Z == a.mif", "zz", rest));
  EXPECT_EQ(rest, "");
  EXPECT_TRUE(FLAGEXISTSRET("abc", "", rest));
  EXPECT_EQ(rest, "abc");
  EXPECT_TRUE(FLAGEXISTSRET("x KEY=v", "key", rest));
  EXPECT_EQ(rest, "=v");
}

TEST(Text, ControlLineCommands) {
  struct Case { const char* line; const char* kw; bool read, write, rowcol; };
  const Case cases[] = {
      {"read gis z line == x.mif", "Z Line", true, false, false},
      {"Write MI Points == p.mif", "points", false, true, false},
      {"Read RowCol Grid == g.csv", "grid", false, false, true},
      {"Read MID x", "", true, false, true},  // an empty keyword searches "Read MI" without its blank
  };
  // Keywords match without regard to case, and one line can pass more than one of the three
  // checks.
  for (const Case& c : cases) {
    EXPECT_EQ(READGIS(c.line, c.kw), c.read) << c.line;
    EXPECT_EQ(WRITEGIS(c.line, c.kw), c.write) << c.line;
    EXPECT_EQ(READROWCOL(c.line, c.kw), c.rowcol) << c.line;
  }
}

TEST(Text, CheckLineSplitsCommandAndValue) {
  struct Case {
    const char* line; const char* flag; const char* sep; int icol;
    bool result; const char* command; const char* value;
  };
  // An empty flag or "*" accepts any line. When the separator is found, the command ends before it
  // and the value starts after it; with no separator, the whole line is the command. A column
  // above 0 splits at that column even when the separator is absent.
  const Case cases[] = {
      {"Read GIS Z == a.mif", "read gis", "==", 0, true, "Read GIS Z ", " a.mif"},
      {"Read GIS Z a.mif", "read gis", "==", 0, true, "Read GIS Z a.mif", ""},
      {"Other line", "read gis", "==", 0, false, "Other line", ""},
      {"Read GIS Z a.mif", "", " ", 0, true, "", "Read GIS Z a.mif"},
      {"Read GIS Z a.mif", "*", " ", 0, true, "", "Read GIS Z a.mif"},
      {"Read GIS Z a.mif", "read", " ", 0, false, "", "Read GIS Z a.mif"},
      {"abcdefg", "*", "", 4, true, "abcd", "efg"},
      {"abcdefg", "*", "==", 4, true, "abcd", "efg"},
      {"== x", "*", "==", 0, false, "", " x"},
      {"a = 1", "A", "= ", 0, true, "a ", "1"},  // the separator is taken with its blank
  };
  for (const Case& c : cases) {
    // Both outputs start as "stale" to show that they are set on every call, including calls that
    // return false.
    std::string value = "stale", command = "stale";
    EXPECT_EQ(CHECKLINE(c.line, c.flag, c.sep, c.icol, value, command), c.result) << c.line << "|" << c.sep;
    EXPECT_EQ(command, c.command) << c.line << "|" << c.sep;
    EXPECT_EQ(value, c.value) << c.line << "|" << c.sep;
  }
}

// DOUBLEQUOTE doubles each double quote and leaves single quotes, UPPERCASE changes only ASCII
// letters, and TRIMF trims blanks but not TABs.
TEST(Text, Filters) {
  struct Case { std::string got; std::string want; };
  // ALPHANUMERICONLY puts the fill character in place of each other character, or drops it when
  // the fill is NUL. A result that is empty or all blanks becomes "X". CLEANATTRIBUTENAME keeps
  // letters, digits and underscores and drops trailing NULs.
  const Case cases[] = {
      {REMOVETABS("a\tb\t"), "ab"},
      {REMOVESPACES(" a b "), "ab"},
      {REMOVEQUOTES("'a' \"b\""), "a b"},
      {ALPHANUMERICONLY("a-b z", '_'), "a_b_z"},
      {ALPHANUMERICONLY("a-b z", '\0'), "abz"},
      {ALPHANUMERICONLY("--", '\0'), "X"},
      {ALPHANUMERICONLY("--", '_'), "__"},
      {ALPHANUMERICONLY("--", ' '), "X"},
      {CLEANATTRIBUTENAME("Max Depth (m)"), "MaxDepthm"},
      {CLEANATTRIBUTENAME("_v1"), "_v1"},
      {CLEANATTRIBUTENAME("%%"), "X"},
      {CLEANATTRIBUTENAME("   "), "X"},
      {CLEANATTRIBUTENAME(std::string("ab\0\0", 4)), "ab"},
      {DOUBLEQUOTE("\"\"\""), "\"\"\"\"\"\""},
      {DOUBLEQUOTE("''"), "''"},
      {UPPERCASE("Abc-1"), "ABC-1"},
      {UPPERCASE("\xe9x"), "\xe9X"},
      {LOWERCASE("X.DAT"), "x.dat"},
      {TRIMF("   x  "), "x"},
      {TRIMF("\tx"), "\tx"},
      {TRIMF("    "), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A name or value as typed loses the blanks, TABs and carriage returns around it (a spreadsheet cell copied,
// the last argument of a script saved with CRLF line ends); inside it they stay, and so does any other
// control character.
TEST(Text, WithoutBlanksAround) {
  // Only blanks, TABs and CRs are stripped, so the LF of "\r\nrun" stays, and so does a vertical
  // TAB.
  for (const auto& [typed, want] : std::vector<std::pair<std::string, std::string>>{
           {"run", "run"},
           {"run\r", "run"},
           {" \trun 1\t\r ", "run 1"},
           {"\r\nrun", "\nrun"},
           {"a\rb\tc", "a\rb\tc"},
           {"run\r\r", "run"},
           {" \t\r", ""},
           {"", ""},
           {"x\v", "x\v"}}) {
    // PrintToString escapes control characters, so a CR or TAB in a failing input shows in the
    // message.
    EXPECT_EQ(withoutBlanksAround(typed), want) << ::testing::PrintToString(typed);
  }
}

TEST(Text, Replace) {
  struct Case { std::string got; std::string want; };
  // REPLACE changes only the first match, found without regard to case ("abab" becomes "acab"),
  // while REPLACEALL changes every match.
  const Case cases[] = {
      {REPLACE("Water_Depth", "depth", "Level"), "Water_Level"},
      {REPLACE("abc", "x", "y"), "abc"},
      {REPLACE("abc", " ", "x"), "xabc"},
      {REPLACE("a.b", "b", " "), "a."},
      {REPLACE("abab", "B", "c"), "acab"},
      {REPLACEALL("aXbXz", "x", "-"), "a-b-z"},
      {REPLACEALL("aabb", "ab", " "), ""},
      // Arguments for which repeating could never end come back after no replacement at all.
      {REPLACEALL("ab", "a", "xa"), "ab"},
      {REPLACEALL("ab", " ", "x"), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}
