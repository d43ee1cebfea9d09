// Comma-separated fields, keyword values and first words.
#include "foundation/csv_fields.h"

#include <gtest/gtest.h>

#include "console_capture.h"
#include "foundation/text.h"

namespace {

// Every call passes the line together with its lowercase copy, so lowercase keywords such as
// "depth" still find "Depth = ..." below.
std::string extract(const std::string& line, const std::string& keyword, int icol) {
  return EXTRACTSTRING(line, LOWERCASE(line), keyword, icol);
}

}  // namespace

TEST(CsvFields, ColumnByName) {
  // Columns count from 1, and the default comes back when nothing matches: "Depth" is column 3 and
  // a blank line gives -1. Quotes and the blanks or tabs around a field are dropped before the
  // case-blind compare. A blank name finds the empty field of "a,,b" at 2, but not the empty end
  // of "a,".
  struct Case { const char* line; const char* name; int dflt; int want; };
  const Case cases[] = {
      {"X,Y,Depth", "depth", -1, 3}, {"X,Y,Depth", "Z", -1, -1}, {"   ", "x", -1, -1},
      {"a,,b", " ", 0, 2},           {"a,", " ", 0, 0},           {"\"ID\",'Name'", "name", 0, 2},
      {"a\t, b ", "B", 0, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CSVCOLUMN(c.line, c.name, c.dflt), c.want) << c.line << "|" << c.name;
}

TEST(CsvFields, ValueOfAColumn) {
  // Column 0 reads like column 1. Blanks inside a field are dropped, so "- 2 . 5" is -2.5, and
  // "1d2" is 100. A quoted, blank or missing field fails, and so does a lone ".".
  struct Case { const char* line; int icol; bool ok; float x; };
  const Case cases[] = {
      {"1.5,2,abc", 2, true, 2.0f}, {"1.5,2,abc", 3, false, 0.0f}, {"1.5,2,abc", 4, false, 0.0f},
      {"1e3,x", 1, true, 1000.0f},  {"1.5,  ,3", 2, false, 0.0f},  {"1.5,2", 0, true, 1.5f},
      {"- 2 . 5", 1, true, -2.5f},  {"\"3\"", 1, false, 0.0f},     {"7.,1", 1, true, 7.0f},
      {"1d2", 1, true, 100.0f},     {".", 1, false, 0.0f},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows that a failed read sets x to 0 rather than leaving it alone.
    float x = 99.0f;
    EXPECT_EQ(CSVVALUE(c.line, c.icol, x), c.ok) << c.line << " " << c.icol;
    EXPECT_EQ(x, c.x) << c.line << " " << c.icol;
  }
}

TEST(CsvFields, FieldEndOutsideQuotes) {
  struct Case { const char* t; int want; };
  // The result is the 1-based place of the first comma outside quotes, or 0 when there is none. A
  // doubled quote stays inside the quotes, so in "a"",b",z the field ends at 8.
  const Case cases[] = {{"ab,z", 3}, {"'a,b',z", 6}, {"\"a\"\",b\",z", 8}, {"abz", 0}, {"'it''s,x',y", 10}};
  for (const Case& c : cases) EXPECT_EQ(CSVFIELDEND(c.t), c.want) << c.t;
}

TEST(CsvFields, ExtractKeywordValueOrColumn) {
  struct Case { const char* line; const char* keyword; int icol; const char* value; const char* rest; };
  // With the keyword present, the value follows the first "=" and icol is unused; "==" leaves "=
  // 5". Without it, icol picks a column with its quotes stripped. Column 0, a column past the end
  // or an empty field gives "". The REM form adds the rest of the line after the field.
  const Case cases[] = {
      {"Depth = 'a,b', x", "depth", 0, "a,b", "a,b, x"},
      {"Cell Size == 5", "cell size", 0, "= 5", "= 5"},
      {"a,'b,z',d", "nothere", 2, "b,z", "b,z,d"},
      {"a,'b,z',d", "nothere", 4, "", ""},
      {"a,b,z", "nothere", 2, "b", "b,z"},
      {"a,,z", "nothere", 2, "", ""},
      {"a,b", "nothere", 0, "", ""},
      {"NAME=Big River,  2", "name", 0, "Big River", "Big River,  2"},
      {"x = ", "x", 3, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extract(c.line, c.keyword, c.icol), c.value) << c.line;
    EXPECT_EQ(EXTRACTSTRINGREM(c.line, LOWERCASE(c.line), c.keyword, c.icol), c.rest) << c.line;
  }
}

TEST(CsvFields, ExtractNumbersAndTheirFailures) {
  const std::string line = "a,12,x1, 2.5e1 ";
  const std::string lline = LOWERCASE(line);
  // Column 9 is past the end, so the default -1 comes back. The field "4 2" below reads as the
  // integer 4.
  EXPECT_EQ(EXTRACTINTEGER(line, lline, "none", 2, -1), 12);
  EXPECT_EQ(EXTRACTINTEGER(line, lline, "none", 9, -1), -1);
  EXPECT_EQ(EXTRACTREAL(line, lline, "none", 4, -1.0f), 25.0f);
  EXPECT_EQ(EXTRACTREAL(line, lline, "none", 2, -1.0f), 12.0f);
  EXPECT_EQ(EXTRACTINTEGER("n = 4 2", "n = 4 2", "n", 0, 0), 4);
  {
    Transcript t;
    // "x1" cannot be converted, so the run ends with kExitError after printing the column number
    // and the field name.
    EXPECT_EQ(runEndStatus([&] { EXTRACTINTEGER(line, lline, "depth", 3, 0); }), kExitError);
    EXPECT_EQ(t.text(),
              " Could not convert \"x1\" in column  3 to an integer value for the depth field.\n"
              "\nPress Enter to Close\n");
  }
  {
    Transcript t;
    EXPECT_EQ(runEndStatus([&] { EXTRACTREAL(line, lline, "depth", 3, 0.0f); }), kExitError);
    EXPECT_NE(t.text().find("in column  3 to a real value for the depth field."), std::string::npos);
  }
  {
    Transcript t;
    // The keyword is found but no "=" follows it, which stops the run with error 0203.
    EXPECT_EQ(runEndStatus([] { EXTRACTSTRING("Depth 5", "depth 5", "depth", 0); }), kExitError);
    EXPECT_EQ(t.text(), "\nERROR 0203 - No \"=\" sign found after keyword \"depth\".\n\nPress Enter to Close\n");
  }
}

TEST(CsvFields, FirstWord) {
  struct Case { const char* s; const char* word; const char* rest; };
  const Case cases[] = {
      {"'my file.dat' rest of it", "my file.dat", "rest of it"},
      {"one", "one", ""},
      {"   ", "", ""},
      {" lead x", "", "lead x"},
      {"a\tb c", "a\tb", "c"},
      {"\"it\"\"s\" x", "its", "x"},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    // The string is cut to what follows the first word. Quotes keep blanks inside the word, tabs
    // do not split it, a doubled quote drops out, and a leading blank gives an empty word.
    EXPECT_EQ(EXTRACTFIRSTWORD(s), c.word) << c.s;
    EXPECT_EQ(s, c.rest) << c.s;
  }
}

// A written cell: the text whole, each double quote doubled; read back, it is one field again.
TEST(CsvFields, QuotedCellsReadBackWhole) {
  struct Case { const char* text; const char* cell; };
  const Case cases[] = {
      {"2D_x_h", "\"2D_x_h\""},
      {"2D_dq\"name_h", "\"2D_dq\"\"name_h\""},
      {"\"", "\"\"\"\""},
      {"a, \"b\"  ", "\"a, \"\"b\"\"  \""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    const std::string cell = csvQuotedCell(c.text);
    EXPECT_EQ(cell, c.cell) << c.text;
    const std::string line = cell + ",next";
    // The field ends at the comma just after the cell, so no doubled quote inside the cell closes
    // it early.
    EXPECT_EQ(CSVFIELDEND(line), static_cast<int>(cell.size()) + 1) << line;
  }
}
