// Reading text lines and telling comment, number and integer lines.
#include "foundation/text_lines.h"

#include <gtest/gtest.h>

#include "console_capture.h"

TEST(TextLines, ReadLineCutsCommentsAndTabsThenFailsAtTheEnd) {
  ScratchDir dir;
  writeFile(dir.file("in.txt"), "  x = 1 ! note\n! comment\n# x\n\n\ta\na # b ! z\r\n'!'\n");
  Transcript t;
  INITUNITS(1000);
  int u = 0;
  OPENFREE(u, "I ", dir.file("in.txt"));
  struct Want { bool interpret; const char* line; };
  // Each entry gives whether the line has anything to interpret and the text left. "!" and "#"
  // both cut the rest, TABs and the CR go, and quotes do not shield a "!".
  const Want wants[] = {{true, "x = 1 "}, {false, ""}, {false, ""}, {false, ""},
                        {true, "a"},      {true, "a "}, {true, "'"}};
  for (const Want& w : wants) {
    // Starting from "stale" shows that the line is overwritten on every read, with "" for lines
    // that carry nothing.
    std::string line = "stale";
    EXPECT_EQ(READLINE(u, line), w.interpret) << w.line;
    EXPECT_EQ(line, w.line);
  }
  t.clear();
  std::string line;
  // A read past the last line ends the run with error 0202, naming the unit, and counts one
  // message in msgCount[0].
  EXPECT_EQ(runEndStatus([&] { READLINE(u, line); }), kExitError);
  EXPECT_EQ(t.text(),
            "\nERROR 0202 - End-of-file encountered reading text line from file unit number 1001\n"
            "\nPress Enter to Close\n");
  EXPECT_EQ(DMESSAGES().msgCount[0], 1);
}

TEST(TextLines, CommentNumberAndIntegerLines) {
  struct Case { const char* s; bool comment; const char* afterComment; bool number; bool integer; const char* adjusted; };
  // COMMENTLINE trims leading blanks but not TABs, and an all-blank line counts as a comment.
  // NUMBERLINE turns down "+", a leading "e" and a leading TAB, and does not cut at "#".
  // POSITIVEINTEGERNUMBER takes digits only, so "-1" fails and "0" passes.
  const Case cases[] = {
      {"  -1.5 2", false, "-1.5 2", true, false, "-1.5 2"},
      {"+1", false, "+1", false, false, "+1"},
      {"e5", false, "e5", false, false, "e5"},
      {"   ", true, "", true, false, ""},
      {" 12", false, "12", true, true, "12"},
      {"0", false, "0", true, true, "0"},
      {"12a", false, "12a", true, false, "12a"},
      {"1 2", false, "1 2", true, false, "1 2"},
      {"-1", false, "-1", true, false, "-1"},
      {"\t12", false, "\t12", false, false, "\t12"},
      {".5 # c", false, ".5 ", true, false, ".5 # c"},
      {"'!'", false, "'", false, false, "'!'"},
  };
  for (const Case& c : cases) {
    std::string a = c.s, b = c.s, d = c.s;
    EXPECT_EQ(COMMENTLINE(a), c.comment) << c.s;
    EXPECT_EQ(a, c.afterComment) << c.s;
    EXPECT_EQ(NUMBERLINE(b), c.number) << c.s;
    EXPECT_EQ(b, c.adjusted) << c.s;
    EXPECT_EQ(POSITIVEINTEGERNUMBER(d), c.integer) << c.s;
    EXPECT_EQ(d, c.adjusted) << c.s;
    // The string_view overloads must give the same answers as the string ones, which also trim
    // their argument in place.
    EXPECT_EQ(NUMBERLINE(std::string_view(c.s)), c.number) << c.s;
    EXPECT_EQ(POSITIVEINTEGERNUMBER(std::string_view(c.s)), c.integer) << c.s;
  }
}

TEST(TextLines, Ss256CutsTo256) {
  // SS256 drops trailing blanks and keeps at most 256 characters.
  EXPECT_EQ(SS256("ab   "), "ab");
  EXPECT_EQ(SS256(std::string(300, 'x')), std::string(256, 'x'));
}
