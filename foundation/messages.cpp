#include "foundation/messages.h"

#include <vector>

#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

// Cut length for quoted text, applied after its quotes are doubled.
constexpr std::size_t kCsvTextLimit = 1000;

struct Level {
  const char* word;
  int severity;
  int counter;  // index into msgCount, -1 for none
};

// UNSTABLE has severity 4 but no counter slot, so msgCount never counts it.
constexpr Level kLevels[] = {{"ERROR", 1, 0}, {"WARNING", 2, 1}, {"CHECK", 3, 2}, {"UNSTABLE", 4, -1}};

const Level* levelOf(const std::string& line1) {
  for (const Level& l : kLevels)
    if (line1.compare(0, std::char_traits<char>::length(l.word), l.word) == 0) return &l;
  return nullptr;
}

// The six characters after the level word read as one free-form integer; 0 when they hold none.
int messageNumber(const std::string& line1, std::size_t from) {
  // For "ERROR 0201 - x" with from 5, the field is " 0201 " and gives 201. A bare "WARNING" has
  // from equal to the size, so the field is empty and the result is 0.
  std::string_view field = from < line1.size() ? std::string_view(line1).substr(from, 6) : std::string_view();
  int v = 0;
  if (readFreeInt(field, v) != FreeRead::Ok) return 0;
  return v;
}

// A line as it goes into a quoted output: quotes doubled, cut to the output's limit, trailing blanks off.
std::string quotedForm(const std::string& s) {
  std::string q = DOUBLEQUOTE(s);
  if (q.size() > kCsvTextLimit) q.resize(kCsvTextLimit);
  return std::string(contentOf(q));
}

// Example: aux {"a ", "", "c"} gives "a; c", and a blank aux[0] with aux[1] "b" gives "; b".
// Whatever the caller put in msgText[3] is overwritten.
void buildLine4(MessageBlock& b) {
  // Each piece less its trailing blanks only: leading blanks of a column stay.
  std::string l4(contentOf(b.msgAux[0]));
  for (int k = 1; k < 3; ++k)
    if (!contentOf(b.msgAux[k]).empty()) l4 = std::string(contentOf(l4)) + "; " + std::string(contentOf(b.msgAux[k]));
  b.msgText[3] = l4;
}

bool blankText(const std::string& s) { return contentOf(s).empty(); }

// The lines of the message as the console and the log receive them.
std::vector<std::string> outputLines(const MessageBlock& b) {
  std::vector<std::string> lines;
  std::string first = std::string(contentOf(b.msgText[0]));
  if (!blankText(b.msgPrefix)) first = std::string(contentOf(b.msgPrefix)) + " " + first;
  lines.push_back(first);
  for (int k = 1; k < 4; ++k) {
    if (blankText(b.msgText[k])) continue;
    if (b.msgOneLine)
      lines.back() += "  " + std::string(contentOf(b.msgText[k]));
    else
      lines.push_back(std::string(contentOf(b.msgText[k])));
  }
  return lines;
}

}  // namespace

MessageBlock& DMESSAGES() {
  static MessageBlock block;
  return block;
}

void messagesReset() { DMESSAGES() = MessageBlock(); }

void DMESSAGE(int nblank) {
  MessageBlock& b = DMESSAGES();
  // Reset first, so a line without a level word reports number 0 and severity 0.
  b.msgNumber = 0;
  b.msgSeverity = 0;
  if (const Level* l = levelOf(b.msgText[0])) {
    b.msgSeverity = l->severity;
    if (l->counter >= 0) ++b.msgCount[l->counter];
    b.msgNumber = messageNumber(b.msgText[0], std::char_traits<char>::length(l->word));
  }
  // Written even when nblank is -2 or less; x and y are -99999 unless DMESSAGEXY set them.
  if (b.msgCsvUnit > 0 && b.msgSeverity != 0) {
    std::string joined = std::string(contentOf(b.msgText[0])) + "  " + std::string(contentOf(b.msgText[1])) + "  " +
                         std::string(contentOf(b.msgText[2]));
    std::string rec = fmtIm(b.msgNumber, 5, 4) + "," + fmtI(b.msgSeverity, 2) + "," + fmtF(b.msgX, 16, 3) + "," +
                      fmtF(b.msgY, 16, 3);
    auto column = [&rec](const std::string& t) {
      rec += ", \"";
      rec += quotedForm(t);
      rec += '"';
    };
    column(joined);
    for (int k = 0; k < 3; ++k) column(b.msgAux[k]);
    unitFile(b.msgCsvUnit).writeLine(rec);
  }
  buildLine4(b);
  std::vector<std::string> lines = outputLines(b);
  // nblank -1 skips the console and writes no blank lines to the log, since the loops run zero
  // times.
  if (nblank >= 0) {
    for (int k = 0; k < nblank; ++k) consoleWriteLine();
    for (const auto& l : lines) consoleWriteLine(l);
  }
  if (nblank >= -1 && b.msgLogUnit > 0) {
    UnitFile& log = unitFile(b.msgLogUnit);
    for (int k = 0; k < nblank; ++k) log.writeLine("");
    for (const auto& l : lines) log.writeLine(l);
  }
  // Counters, units and box sizes survive for the next message.
  DMESSAGECLEAR();
}

void DMESSAGEXY(int nblank, double x, double y) {
  MessageBlock& b = DMESSAGES();
  b.msgPrefix = "XY:";
  const std::string& l1 = b.msgText[0];
  std::string font;
  bool checkLayer = false;
  auto starts = [&](const char* w) { return l1.compare(0, std::char_traits<char>::length(w), w) == 0; };
  if (starts("ERROR")) {
    ++b.msgCountXY[0];
    font = "Font (\"Arial\",257,0,16711935,0)";
  } else if (starts("WARNING")) {
    ++b.msgCountXY[1];
    font = "Font (\"Arial\",257,0,16776960,0)";
  } else if (starts("UNSTABLE")) {
    font = "Font (\"Arial\",257,0,16711935,0)";
  } else if (starts("CHECK")) {
    ++b.msgCountXY[2];
    font = "Font (\"Arial\",257,0,255,16777215)";
    checkLayer = true;
  } else {
    font = "Font (\"Arial\",257,0,53248,16777215)";
    checkLayer = true;
  }
  int mifUnit = checkLayer ? b.msgChkMifUnit : b.msgXyMifUnit;
  int midUnit = checkLayer ? b.msgChkMidUnit : b.msgXyMidUnit;
  buildLine4(b);

  std::string text(1, '"');
  text += quotedForm(b.msgText[0]);
  // n counts the nonblank lines and sets the box height.
  int n = 1;
  for (int k = 1; k < 4; ++k) {
    if (blankText(b.msgText[k])) continue;
    ++n;
    text += (b.msgOneLine ? "  " : "\\n") + quotedForm(b.msgText[k]);
  }
  text += "\"";
  double h = b.msgBoxHeight;
  double w = b.msgBoxWidth;
  UnitFile& mif = unitFile(mifUnit);
  mif.writeLine("Text");
  mif.writeLine(text);
  // The box starts one line height right of the point and is centred on y. Example: h 2, n 3, x
  // 10, y 0 gives (12, -3) to (12 + w, 3).
  mif.writeLine("    " + fmtF(x + h, 16, 3) + fmtF(y - h * 0.5 * n, 16, 3) + fmtF(x + h + w, 16, 3) +
                fmtF(y + h * 0.5 * n, 16, 3));
  mif.writeLine("    " + std::string(contentOf(font)));
  mif.writeLine("    Label Line Arrow " + fmtF(x, 16, 3) + fmtF(y, 16, 3));

  std::string record = "\"";
  // Each nonblank line is followed by two blanks inside one quoted field.
  for (int k = 0; k < 4; ++k)
    if (!blankText(b.msgText[k])) record += quotedForm(b.msgText[k]) + "  ";
  record += "\"";
  unitFile(midUnit).writeLine(record);

  // Stored so that the CSV record written by DMESSAGE carries the location.
  b.msgX = x;
  b.msgY = y;
  DMESSAGE(nblank);
}

void DMESSAGECLEAR() {
  MessageBlock& b = DMESSAGES();
  for (auto& t : b.msgText) t.clear();
  for (auto& a : b.msgAux) a.clear();
  b.msgPrefix.clear();
  b.msgX = -99999.0;
  b.msgY = -99999.0;
  b.msgOneLine = false;
}

void DMESSAGERESETCOUNTERS() {
  MessageBlock& b = DMESSAGES();
  b.msgCount.fill(0);
  b.msgCountXY.fill(0);
}

void DLINE(int unit) {
  std::string line(80, '_');
  consoleWriteLine(line);
  if (unit > 0) unitFile(unit).writeLine(line);
}
