// The message block: level words and numbers, counters, console, log and CSV outputs, located messages.
#include "foundation/messages.h"

#include <gtest/gtest.h>

#include "console_capture.h"
#include "support/test_platform.h"

namespace {

// A text output, with "\n" line ends on every build.
std::string readText(const std::string& name) { return testLinuxText(readFile(name)); }

}  // namespace

TEST(Messages, LevelWordNumberAndCounters) {
  // Only upper-case level words set a severity: ERROR 1, WARNING 2, CHECK 3, UNSTABLE 4, while
  // "Warning" stays 0. The four digits after the word give the number, or 0 when they are missing
  // or not all digits. The three counters are errors, warnings and checks, so UNSTABLE is counted
  // in none of them.
  struct Case { const char* line1; int severity; int number; std::array<int, 3> counts; };
  const Case cases[] = {
      {"ERROR 0201 - Reading", 1, 201, {1, 0, 0}},
      {"Warning 0305 - lower case", 0, 0, {0, 0, 0}},
      {"WARNING 0305 - x", 2, 305, {0, 1, 0}},
      {"UNSTABLE 0001 - x", 4, 1, {0, 0, 0}},
      {"ERROR - no number", 1, 0, {1, 0, 0}},
      {"CHECK 0008 - x", 3, 8, {0, 0, 1}},
      {"ERROR 02x1 - bad", 1, 0, {1, 0, 0}},
      {"ERROR", 1, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    Transcript t;
    DMESSAGES().msgText[0] = c.line1;
    // Argument 0 prints just the text, with no blank line before it.
    DMESSAGE(0);
    EXPECT_EQ(DMESSAGES().msgSeverity, c.severity) << c.line1;
    EXPECT_EQ(DMESSAGES().msgNumber, c.number) << c.line1;
    EXPECT_EQ(DMESSAGES().msgCount, c.counts) << c.line1;
    EXPECT_EQ(t.text(), std::string(c.line1) + "\n");
  }
  Transcript t;
  DMESSAGES().msgText[0] = "ERROR 0001 - a";
  DMESSAGE(0);
  DMESSAGES().msgText[0] = "ERROR 0002 - b";
  DMESSAGE(0);
  EXPECT_EQ(DMESSAGES().msgCount[0], 2);
  DMESSAGERESETCOUNTERS();
  EXPECT_EQ(DMESSAGES().msgCount[0], 0);
}

TEST(Messages, ConsoleLogAndCsvByBlankLines) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int log = 0, csv = 0;
  OPENFREE(log, "O ", dir.file("run.log"));
  OPENFREE(csv, "O ", dir.file("messages.csv"));
  MessageBlock& b = DMESSAGES();
  b.msgLogUnit = log;
  b.msgCsvUnit = csv;
  // Cleared so that only the messages' own console text is compared.
  t.clear();

  b.msgText[0] = "ERROR 0201 - say \"hi\"";
  b.msgText[2] = "hint";
  // A positive argument puts that many blank lines before the texts, on the console and in the
  // log, and the empty msgText[1] prints no line. The CSV record joins all three texts with two
  // blanks each, which is why four blanks stand before "hint".
  DMESSAGE(2);
  EXPECT_EQ(t.text(), "\n\nERROR 0201 - say \"hi\"\nhint\n");
  t.clear();

  b.msgText[0] = "WARNING 0004 - log only";
  // A negative argument keeps the message off the console. The files read back below show that -1
  // still reaches the log and the CSV, and -3 reaches only the CSV.
  DMESSAGE(-1);
  b.msgText[0] = "CHECK 0010 - csv only";
  b.msgAux[1] = "aux \"2\"";
  DMESSAGE(-3);
  b.msgText[0] = "Plain text";  // severity 0: no CSV record
  DMESSAGE(-1);
  EXPECT_EQ(t.text(), "");
  // After each message, msgX is back at -99999 and the aux texts are empty, ready for the next
  // message.
  EXPECT_EQ(b.msgX, -99999.0);
  EXPECT_TRUE(b.msgAux[1].empty());
  CLOSER(log);
  CLOSER(csv);
  EXPECT_EQ(readText(dir.file("run.log")),
            "\n\nERROR 0201 - say \"hi\"\nhint\nWARNING 0004 - log only\nPlain text\n");
  // Each record holds the four-digit number, the severity, msgX and msgY, then the text and three
  // aux fields, quoted with inner quotes doubled.
  EXPECT_EQ(readText(dir.file("messages.csv")),
            " 0201, 1,      -99999.000,      -99999.000, \"ERROR 0201 - say \"\"hi\"\"    hint\", \"\", \"\", \"\"\n"
            " 0004, 2,      -99999.000,      -99999.000, \"WARNING 0004 - log only\", \"\", \"\", \"\"\n"
            " 0010, 3,      -99999.000,      -99999.000, \"CHECK 0010 - csv only\", \"\", \"aux \"\"2\"\"\", \"\"\n");
}

TEST(Messages, PrefixOneLineModeAndAuxLine) {
  Transcript t;
  MessageBlock& b = DMESSAGES();
  b.msgText[0] = "WARNING 0001 - first";
  b.msgText[1] = "second";
  b.msgAux[1] = "b";
  b.msgPrefix = "PRE";
  b.msgOneLine = true;
  DMESSAGE(0);
  // The prefix stands before the text with a blank. One-line mode puts the texts and the aux
  // pieces on a single line. Both settings are cleared after this one message.
  EXPECT_EQ(t.text(), "PRE WARNING 0001 - first  second  ; b\n");
  EXPECT_FALSE(b.msgOneLine);
  EXPECT_TRUE(b.msgPrefix.empty());
  t.clear();
  b.msgText[0] = "ERROR 0001 - x";
  b.msgAux[0] = "  a1  ";  // leading blanks of a piece stay, trailing ones go
  b.msgAux[2] = "a3 ";
  DMESSAGE(1);
  // The aux pieces take their own line; empty pieces are skipped and the rest are joined by "; ".
  EXPECT_EQ(t.text(), "\nERROR 0001 - x\n  a1; a3\n");
}

TEST(Messages, LocatedMessageWritesTextObjectAndRecord) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  int mif = 0, mid = 0, cmif = 0, cmid = 0;
  OPENFREE(mif, "O ", dir.file("msg.mif"));
  OPENFREE(mid, "O ", dir.file("msg.mid"));
  OPENFREE(cmif, "O ", dir.file("chk.mif"));
  OPENFREE(cmid, "O ", dir.file("chk.mid"));
  MessageBlock& b = DMESSAGES();
  b.msgXyMifUnit = mif;
  b.msgXyMidUnit = mid;
  b.msgChkMifUnit = cmif;
  b.msgChkMidUnit = cmid;
  b.msgBoxHeight = 2.0;
  b.msgBoxWidth = 50.0;
  t.clear();
  b.msgText[0] = "ERROR 0001 - a \"q\"";
  b.msgText[1] = "b";
  DMESSAGEXY(1, 100.0, 200.0);
  // Located messages print with "XY: " in front and are counted in both msgCountXY and msgCount.
  EXPECT_EQ(t.text(), "\nXY: ERROR 0001 - a \"q\"\nb\n");
  EXPECT_EQ(b.msgCountXY[0], 1);
  EXPECT_EQ(b.msgCount[0], 1);
  EXPECT_EQ(b.msgX, -99999.0);
  b.msgText[0] = "CHECK 0002 - c";
  b.msgOneLine = true;
  b.msgText[2] = "d";
  DMESSAGEXY(-2, 1.0, 2.0);
  EXPECT_EQ(b.msgCountXY[2], 1);
  CLOSER(mif);
  CLOSER(mid);
  CLOSER(cmif);
  CLOSER(cmid);
  // With height 2 and width 50, the point (100, 200) gets a text box from (102, 198) to (152,
  // 202). Text lines inside the object are joined by a literal \n. The CHECK message goes to the
  // chk pair of files with different font numbers.
  EXPECT_EQ(readText(dir.file("msg.mif")),
            "Text\n"
            "\"ERROR 0001 - a \"\"q\"\"\\nb\"\n"
            "             102.000         198.000         152.000         202.000\n"
            "    Font (\"Arial\",257,0,16711935,0)\n"
            "    Label Line Arrow          100.000         200.000\n");
  EXPECT_EQ(readText(dir.file("msg.mid")), "\"ERROR 0001 - a \"\"q\"\"  b  \"\n");
  EXPECT_EQ(readText(dir.file("chk.mif")),
            "Text\n\"CHECK 0002 - c  d\"\n"
            "               3.000           0.000          53.000           4.000\n"
            "    Font (\"Arial\",257,0,255,16777215)\n"
            "    Label Line Arrow            1.000           2.000\n");
  EXPECT_EQ(readText(dir.file("chk.mid")), "\"CHECK 0002 - c  d  \"\n");
}

TEST(Messages, SeparatorLine) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  DLINE(0);
  // Unit 0 is the console; any other unit gets the same 80 underscores in its file.
  EXPECT_EQ(t.text(), std::string(80, '_') + "\n");
  int u = 0;
  OPENFREE(u, "O ", dir.file("l.txt"));
  DLINE(u);
  CLOSER(u);
  EXPECT_EQ(readText(dir.file("l.txt")), std::string(80, '_') + "\n");
}
