/*
 * Implements the text routines on blank-padded contents. Most take contentOf first, search with
 * ASCII case folding through findNoCase, and return contents. The command-word tests build flags
 * such as "Read MI kw" and look them up with FLAGEXISTS. The character filters share one drop
 * loop. CHECKLINE splits a line at a separator or a column and then tests the command part with
 * FLAGEXISTS.
 */
#include "foundation/text.h"

#include <algorithm>

namespace {

// Folds only ASCII letters, by the offset of 32; every other byte is left as it is.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Position (0-based) of needle in hay ignoring ASCII case; npos when absent. An empty needle is at 0.
std::size_t findNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > hay.size()) return std::string_view::npos;
  // Tries each start in turn; k counts how many characters match from there.
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && upper(hay[i + k]) == upper(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The comparison form of ASAME: quotes dropped, TABs dropped, outer blanks dropped.
std::string sameForm(std::string_view s, bool foldCase) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // Quotes and TABs are removed wherever they stand, so "'ab'" compares as ab. Inner blanks
    // stay.
    if (c == '"' || c == '\'' || c == '\t') continue;
    out.push_back(foldCase ? upper(c) : c);
  }
  // Only blanks are trimmed, after the removal, so "\t a" becomes "a".
  std::size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = out.find_last_not_of(' ');
  return out.substr(b, e - b + 1);
}

bool commandWords(std::string_view line, std::string_view kw, const char* w1, const char* w2) {
  // The kw loses its trailing blanks and is joined after each prefix: "Read MI " + "grid" gives
  // "Read MI grid".
  std::string k(contentOf(kw));
  bool a = FLAGEXISTS(line, std::string(w1) + k);
  bool b = FLAGEXISTS(line, std::string(w2) + k);
  return a || b;
}

std::string dropping(std::string_view s, bool (*drop)(char)) {
  std::string_view c = contentOf(s);
  std::string out;
  out.reserve(c.size());
  for (char ch : c)
    if (!drop(ch)) out.push_back(ch);
  // Trims again, because a drop can leave blanks at the end: "a \t" less its TAB is "a ".
  return std::string(contentOf(out));
}

}  // namespace

std::string_view contentOf(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

// TABs are removed into a copy and swapped in, so the caller's text changes even when it is not
// blank.
bool BLANK(std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\t') out.push_back(c);
  s.swap(out);
  return contentOf(s).empty();
}

// Treats a TAB as blank without rewriting; this gives the same answer as the std::string& form.
bool BLANK(std::string_view s) {
  for (char c : s)
    if (c != '\t' && c != ' ') return false;
  return true;
}

bool ASAME(std::string_view a, std::string_view b) { return sameForm(a, true) == sameForm(b, true); }

bool ASAMECS(std::string_view a, std::string_view b) { return sameForm(a, false) == sameForm(b, false); }

bool FLAGEXISTS(std::string_view s, std::string_view flag) {
  return findNoCase(contentOf(s), contentOf(flag)) != std::string_view::npos;
}

bool FLAGEXISTSRET(std::string_view s, std::string_view flag, std::string& rest) {
  std::string_view f = contentOf(flag);
  std::size_t p = findNoCase(contentOf(s), f);
  if (p == std::string_view::npos) {
    rest.clear();
    return false;
  }
  // p is counted in the content, which starts where s starts, so rest is cut from s itself,
  // trailing blanks included.
  rest = std::string(s.substr(p + f.size()));
  return true;
}

bool READGIS(std::string_view line, std::string_view kw) { return commandWords(line, kw, "Read MI ", "Read GIS "); }

bool WRITEGIS(std::string_view line, std::string_view kw) {
  return commandWords(line, kw, "Write MI ", "Write GIS ");
}

bool READROWCOL(std::string_view line, std::string_view kw) {
  return commandWords(line, kw, "Read MID ", "Read RowCol ");
}

bool CHECKLINE(std::string_view line, std::string_view flag, std::string_view sep, int icol, std::string& value,
               std::string& command) {
  // Columns outside the line are clamped to it: the split then takes the whole line or nothing.
  auto splitAt = [&](int col) {
    // A negative column makes the whole line the value; a column past the end makes it the
    // command.
    std::size_t c = col < 0 ? 0 : std::min(static_cast<std::size_t>(col), line.size());
    command = std::string(line.substr(0, c));
    value = std::string(line.substr(c));
  };
  bool sepFound = false;
  if (contentOf(sep).empty()) {
    splitAt(icol);
  } else {
    std::size_t p = line.find(sep);
    if (p != std::string_view::npos) {
      sepFound = true;
      command = std::string(line.substr(0, p));
      value = std::string(line.substr(p + sep.size()));
    } else if (icol == 0) {
      value.clear();
      command = std::string(line);
    } else {
      splitAt(icol);
    }
  }
  // A flag whose content is "*" matches any command.
  bool matches = contentOf(flag) == "*" || FLAGEXISTS(command, flag);
  bool hasCommand = !contentOf(command).empty() || (icol == 0 && !sepFound);
  return matches && hasCommand;
}

std::string REMOVETABS(std::string_view s) {
  return dropping(s, [](char c) { return c == '\t'; });
}

std::string REMOVESPACES(std::string_view s) {
  return dropping(s, [](char c) { return c == ' '; });
}

std::string REMOVEQUOTES(std::string_view s) {
  return dropping(s, [](char c) { return c == '"' || c == '\''; });
}

std::string ALPHANUMERICONLY(std::string_view s, char code) {
  std::string out;
  for (char c : contentOf(s)) {
    // "a-b" with code '_' gives "a_b". "--" with NUL gives "X". A blank code gives replacements at
    // the end that the content cut drops.
    if (isLetter(c) || isDigit(c))
      out.push_back(c);
    else if (code != '\0')
      out.push_back(code);
  }
  std::string_view c = contentOf(out);
  return c.empty() ? std::string("X") : std::string(c);
}

std::string CLEANATTRIBUTENAME(std::string_view s) {
  std::string out;
  for (char c : contentOf(s))
    if (isLetter(c) || isDigit(c) || c == '_') out.push_back(c);
  return out.empty() ? std::string("X") : out;
}

std::string DOUBLEQUOTE(std::string_view s) {
  std::string out;
  for (char c : contentOf(s)) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out;
}

std::string UPPERCASE(std::string_view s) {
  std::string out(contentOf(s));
  for (char& c : out) c = upper(c);
  return out;
}

std::string LOWERCASE(std::string_view s) {
  std::string out(contentOf(s));
  for (char& c : out) c = lower(c);
  return out;
}

std::string TRIMF(std::string_view s) {
  std::string_view c = contentOf(s);
  std::size_t b = c.find_first_not_of(' ');
  // Only blanks are trimmed at the front, so a leading TAB stays.
  return b == std::string_view::npos ? std::string() : std::string(c.substr(b));
}

std::string_view withoutBlanksAround(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  // Returns a view into s with no copy, so it must not outlive s.
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string REPLACE(std::string_view s, std::string_view oldText, std::string_view newText) {
  std::string_view o = contentOf(oldText);
  std::string_view n = contentOf(newText);
  // Searches all of s, not only its content; a blank old is found at 0, so new is put in front.
  std::size_t p = findNoCase(s, o);
  if (p == std::string_view::npos) return std::string(contentOf(s));
  std::string out(s.substr(0, p));
  out += n;
  out += s.substr(p + o.size());
  return std::string(contentOf(out));
}

std::string REPLACEALL(std::string_view s, std::string_view oldText, std::string_view newText) {
  std::string_view o = contentOf(oldText);
  std::string_view n = contentOf(newText);
  std::string out(contentOf(s));
  // A blank old, or a new holding old, would be found again after every replacement without end.
  if (o.empty() || findNoCase(n, o) != std::string_view::npos) return out;
  // Each pass searches from the start, so an occurrence formed by a replacement is replaced too:
  // "aab" with old "ab" and new "b" gives "ab", then "b".
  for (;;) {
    std::size_t p = findNoCase(out, o);
    if (p == std::string::npos) break;
    out = out.substr(0, p) + std::string(n) + out.substr(p + o.size());
  }
  return std::string(contentOf(out));
}
