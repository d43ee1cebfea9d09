/*
 * Reads control-file lines through the unit layer and classifies them. READLINE strips the TABs
 * and then leaves the comment handling to COMMENTLINE, which left-adjusts the line and cuts its
 * comment. The number tests left-adjust before looking at the first character.
 */
#include "foundation/text_lines.h"

#include "foundation/format.h"
#include "foundation/messages.h"
#include "foundation/text.h"
#include "foundation/units.h"

namespace {

void leftAdjust(std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  // A line of blanks only is erased entirely.
  s.erase(0, b == std::string::npos ? s.size() : b);
}

bool startsLikeNumber(std::string_view s) {
  std::string_view c = contentOf(s);
  // A blank text counts as a number line.
  if (c.empty()) return true;
  char f = c[0];
  return (f >= '0' && f <= '9') || f == '-' || f == '.';
}

bool allDigits(std::string_view s) {
  std::string_view c = contentOf(s);
  if (c.empty()) return false;
  for (char ch : c)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace

bool READLINE(int unit, std::string& line) {
  if (!unitFile(unit).readLine(line)) {
    // The message goes into slot 0 of the message block and is shown by DMESSAGE(1) before the run
    // ends, so a false return never means end of file.
    DMESSAGES().msgText[0] =
        "ERROR 0202 - End-of-file encountered reading text line from file unit number" + fmtI(unit, 5);
    DMESSAGE(1);
    EXITS(kExitError);
  }
  std::string noTabs;
  noTabs.reserve(line.size());
  for (char c : line)
    if (c != '\t') noTabs += c;
  line.swap(noTabs);
  return !COMMENTLINE(line);
}

bool COMMENTLINE(std::string& line) {
  leftAdjust(line);
  // The comment test runs before the cut: "x ! c" is no comment but is cut to "x ".
  bool comment = contentOf(line).empty() || line[0] == '#' || line[0] == '!';
  std::size_t cut = line.find_first_of("#!");
  if (cut != std::string::npos) line.erase(cut);
  return comment;
}

bool NUMBERLINE(std::string& s) {
  leftAdjust(s);
  return startsLikeNumber(s);
}

// Left-adjusts a copy through TRIMF, leaving the argument as it is.
bool NUMBERLINE(std::string_view s) { return startsLikeNumber(TRIMF(s)); }

bool POSITIVEINTEGERNUMBER(std::string& s) {
  leftAdjust(s);
  return allDigits(s);
}

bool POSITIVEINTEGERNUMBER(std::string_view s) { return allDigits(TRIMF(s)); }

std::string SS256(std::string_view s) {
  std::string_view c = contentOf(s);
  return std::string(c.substr(0, 256));
}
