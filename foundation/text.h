// Text routines used everywhere: emptiness, word comparison, keyword search, control lines, character
// filters and case.
//
// Texts are std::string contents. Where a routine looks at "the content" of a text it ignores trailing
// blanks; only the blank (code 32) counts as a blank, a NUL or a TAB is content. Case folding is ASCII only.
// Results are contents (no trailing blanks) unless a routine says it keeps the text as cut.
//
// Routines that rewrite an argument take it as std::string& (callers rely on the rewrite); each has a
// std::string_view twin for constant texts, which computes the same result without a rewrite.
#pragma once

#include <string>
#include <string_view>

// The text less its trailing blanks (the "content" of a blank-padded text).
std::string_view contentOf(std::string_view s);

// True when s, without its TABs, is blank. Rewrites s with its TABs removed.
bool BLANK(std::string& s);
bool BLANK(std::string_view s);

// Same word: quotes (" and ') and TABs removed, outer blanks dropped, case ignored. "a b" is not "ab".
bool ASAME(std::string_view a, std::string_view b);
// As ASAME, but case counts.
bool ASAMECS(std::string_view a, std::string_view b);
// The flag (less trailing blanks, leading blanks kept) occurs in s, ignoring case. An empty flag is always
// found.
bool FLAGEXISTS(std::string_view s, std::string_view flag);
// As FLAGEXISTS; rest receives the text of s after the first occurrence of the flag (as it stands in s,
// leading blanks kept), or "" when the flag is absent.
bool FLAGEXISTSRET(std::string_view s, std::string_view flag, std::string& rest);

// Control-line commands: "Read MI <kw>" or "Read GIS <kw>" (WRITEGIS: "Write MI"/"Write GIS";
// READROWCOL: "Read MID"/"Read RowCol") anywhere in the line, ignoring case.
bool READGIS(std::string_view line, std::string_view kw);
bool WRITEGIS(std::string_view line, std::string_view kw);
bool READROWCOL(std::string_view line, std::string_view kw);

// Splits a control line into command and value at the separator sep (taken as given, blanks included)
// or, when sep is blank or absent, at column icol. True when the command matches flag ("*" matches any)
// and the command is not blank (or icol is 0 and no separator was found). value and command are the
// line's own pieces, neither trimmed nor left-adjusted.
bool CHECKLINE(std::string_view line, std::string_view flag, std::string_view sep, int icol, std::string& value,
               std::string& command);

// Character filters: each returns a copy of the content of s.
std::string REMOVETABS(std::string_view s);
std::string REMOVESPACES(std::string_view s);
std::string REMOVEQUOTES(std::string_view s);
// Letters and digits kept; every other character replaced by code, or dropped when code is NUL.
// "X" when the result is blank.
std::string ALPHANUMERICONLY(std::string_view s, char code);
// Letters, digits and "_" kept, everything else dropped; "X" when nothing is left.
std::string CLEANATTRIBUTENAME(std::string_view s);
// Every double quote doubled (for a quoted CSV cell).
std::string DOUBLEQUOTE(std::string_view s);
std::string UPPERCASE(std::string_view s);
std::string LOWERCASE(std::string_view s);
// Without leading blanks (a leading TAB stays) and without trailing blanks.
std::string TRIMF(std::string_view s);
// Without the blanks, TABs and carriage returns around it: a name as typed, at a prompt or on the command
// line (a TAB comes with a spreadsheet cell copied, a carriage return with a script saved with CRLF ends).
std::string_view withoutBlanksAround(std::string_view s);
// The first occurrence of old (content, case ignored) replaced by the content of new. A blank old puts new
// in front of s.
std::string REPLACE(std::string_view s, std::string_view oldText, std::string_view newText);
// Replaces old by new, searching again from the start after each replacement, until none is left. Stops
// (returning what it has) when a replacement cannot make progress: a blank old, or a new that contains old.
std::string REPLACEALL(std::string_view s, std::string_view oldText, std::string_view newText);
