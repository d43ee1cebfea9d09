/*
 * Reads values out of comma-separated and keyword lines. The EXTRACT routines share locate, which
 * looks for the keyword in lline first and only otherwise walks the fields with CSVFIELDEND; they
 * then cut the value with fieldText. Positions are 1-based throughout, and a field end mark f from
 * CSVFIELDEND puts the field's comma at a + f - 1. Bad input ends the program through EXITS: a
 * keyword without "=" and a value that does not read as a number.
 */
#include "foundation/csv_fields.h"

#include "foundation/format.h"
#include "foundation/messages.h"
#include "foundation/number_read.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

// 1-based [a, b] of s as a cleaned field; "" when b < a.
std::string fieldText(std::string_view s, std::size_t a, std::size_t b) {
  // The end is clamped to the text, so a range that runs past it still yields the tail, while a
  // start of 0 or past the end yields blank.
  if (b < a || a < 1 || a > s.size()) return std::string();
  if (b > s.size()) b = s.size();
  return TRIMF(REMOVEQUOTES(s.substr(a - 1, b - a + 1)));
}

// A start of 0 wraps a1 - 1 to the largest size_t, so it too yields an empty view.
std::string_view from(std::string_view s, std::size_t a1) { return a1 - 1 < s.size() ? s.substr(a1 - 1) : std::string_view(); }

[[noreturn]] void noEqualsSign(std::string_view keyword) {
  DMESSAGES().msgText[0] = "ERROR 0203 - No \"=\" sign found after keyword \"" + std::string(contentOf(keyword)) + "\".";
  DMESSAGE(1);
  EXITS(kExitError);
}

// The shared search of the EXTRACT routines. Keyword form: r is the text after the keyword, e the
// 1-based "=" in it. Column form: a is the start of field icol in line (0 when absent), f its end mark.
struct Found {
  bool keyword = false;
  std::string_view r;
  std::size_t e = 0;
  std::size_t a = 0;
  int f = 0;
};

Found locate(std::string_view line, std::string_view lline, std::string_view keyword, int icol) {
  Found out;
  std::string k = LOWERCASE(keyword);
  std::size_t p = k.empty() ? 0 : lline.find(k);
  if (p != std::string_view::npos) {
    out.keyword = true;
    // The value is cut from line, not lline, so it keeps its case.
    std::size_t start = p + contentOf(keyword).size();
    out.r = start < line.size() ? line.substr(start) : std::string_view();
    std::size_t e = out.r.find('=');
    if (e == std::string_view::npos) noEqualsSign(keyword);
    out.e = e + 1;
    return out;
  }
  // Column form: field starts are found by stepping past each unquoted comma. For "x,yy,z" and
  // icol 3, the start goes 1, then 3 (f = 2), then 6 (f = 3), where f = 0 marks the last field.
  if (icol < 1) return out;
  std::size_t a = 1;
  int f = CSVFIELDEND(from(line, a));
  int i = 1;
  while (i < icol && f != 0) {
    ++i;
    a += static_cast<std::size_t>(f);
    f = CSVFIELDEND(from(line, a));
  }
  // A line with fewer fields stops with i below icol, which leaves a = 0 for "missing".
  if (i == icol) {
    out.a = a;
    out.f = f;
  }
  return out;
}

[[noreturn]] void notANumber(const std::string& v, int icol, std::string_view keyword, const char* kind) {
  consoleWriteLine(" Could not convert \"" + std::string(contentOf(v)) + "\" in column" + fmtI(icol, 3) + " to " + kind +
                   " value for the " + std::string(contentOf(keyword)) + " field.");
  EXITS(kExitError);
}

}  // namespace

int CSVCOLUMN(std::string_view line, std::string_view name, int dflt) {
  std::string w(line);
  int k = 0;
  for (;;) {
    // A remainder that is only blanks ends the search, as does the end of the line.
    if (BLANK(w)) return dflt;
    ++k;
    std::size_t q = w.find(',');
    std::string_view field = q == std::string::npos ? contentOf(w) : std::string_view(w).substr(0, q);
    if (ASAME(field, name)) return k;
    w = q == std::string::npos ? std::string() : w.substr(q + 1);
  }
}

bool CSVVALUE(std::string_view line, int icol, float& x) {
  x = 0.0f;
  std::string_view w = line;
  for (int k = 1; k < icol; ++k) {
    std::size_t q = w.find(',');
    if (q == std::string_view::npos) return false;
    w = w.substr(q + 1);
  }
  std::size_t q = w.find(',');
  if (q != std::string_view::npos) w = w.substr(0, q);
  if (contentOf(w).empty()) return false;
  return readFieldReal(w, x);
}

int CSVFIELDEND(std::string_view t) {
  std::size_t n = contentOf(t).size();
  bool quoted = false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = t[i];
    // Only a quote repeated by the same character while inside quotes counts as doubled; any other
    // quote toggles the quoted state.
    if (quoted && i + 1 < t.size() && isQuote(c) && t[i + 1] == c) {
      ++i;  // a doubled quote stands for one
    } else if (isQuote(c)) {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

std::string EXTRACTSTRING(std::string_view line, std::string_view lline, std::string_view keyword, int icol) {
  Found f = locate(line, lline, keyword, icol);
  if (f.keyword) {
    // The value starts just after "=". For r = " = 'a,b', x", e = 2, a = 3, the comma after the
    // closing quote gives end = 7 and b = 8, so the field is " 'a,b'" and the result is a,b.
    std::size_t a = f.e + 1;
    int end = CSVFIELDEND(from(f.r, a));
    std::size_t b = end > 0 ? a + static_cast<std::size_t>(end) - 2 : contentOf(f.r).size();
    return fieldText(f.r, a, b);
  }
  if (f.a == 0) return std::string();
  std::size_t b = f.f > 0 ? f.a + static_cast<std::size_t>(f.f) - 2 : contentOf(line).size();
  return fieldText(line, f.a, b);
}

std::string EXTRACTSTRINGREM(std::string_view line, std::string_view lline, std::string_view keyword, int icol) {
  Found f = locate(line, lline, keyword, icol);
  if (f.keyword) return TRIMF(REMOVEQUOTES(from(f.r, f.e + 1)));
  if (f.a == 0) return std::string();
  std::size_t b = f.f > 0 ? f.a + static_cast<std::size_t>(f.f) - 2 : contentOf(line).size();
  // An end mark of 1 means the comma is directly at the field start (an empty field), so b = a - 1
  // and the result is blank rather than the rest of the line.
  if (b < f.a) return std::string();
  return TRIMF(REMOVEQUOTES(from(line, f.a)));
}

int EXTRACTINTEGER(std::string_view line, std::string_view lline, std::string_view keyword, int icol, int dflt) {
  std::string v = EXTRACTSTRING(line, lline, keyword, icol);
  if (contentOf(v).empty()) return dflt;
  int i = 0;
  // Only FreeRead::Ok is accepted; any other result is fatal.
  if (readFreeInt(v, i) != FreeRead::Ok) notANumber(v, icol, keyword, "an integer");
  return i;
}

float EXTRACTREAL(std::string_view line, std::string_view lline, std::string_view keyword, int icol, float dflt) {
  std::string v = EXTRACTSTRING(line, lline, keyword, icol);
  if (contentOf(v).empty()) return dflt;
  float x = 0.0f;
  if (readFreeReal(v, x) != FreeRead::Ok) notANumber(v, icol, keyword, "a real");
  return x;
}

std::string csvQuotedCell(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += c;
  }
  out += '"';
  return out;
}

std::string EXTRACTFIRSTWORD(std::string& s) {
  std::size_t n = contentOf(s).size();
  if (n == 0) {
    s.clear();
    return std::string();
  }
  bool quoted = false;
  std::size_t i = 0;  // 1-based position where the word ends
  for (std::size_t k = 0; k < n; ++k) {
    char c = s[k];
    i = k + 1;
    // A doubled quote moves the end past both characters without leaving the quoted part.
    if (quoted && k + 1 < n && isQuote(c) && s[k + 1] == c) {
      ++k;
      i = k + 1;
    } else if (isQuote(c)) {
      quoted = !quoted;
    } else if (!quoted && c == ' ') {
      break;
    }
  }
  // When the loop stops on a blank, i includes that blank; cleaning the text drops it again.
  std::string word = TRIMF(REMOVEQUOTES(contentOf(std::string_view(s).substr(0, i))));
  s = i < n ? TRIMF(std::string_view(s).substr(i)) : std::string();
  return word;
}
