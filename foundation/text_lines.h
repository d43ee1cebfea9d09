// Reading one line of a text input and telling what kind of line it is. Comments start with "!" or "#"
// (quotes do not protect them). The routines that rewrite their argument take std::string&: the line
// comes back left-adjusted (leading blanks removed, TABs kept) and, for READLINE and COMMENTLINE, cut before
// its comment; the text before the comment is kept as it stands ("x = 1 ! c" leaves "x = 1 ").
#pragma once

#include <string>
#include <string_view>

// Reads the next line of the text unit, removes its TABs and cuts its comment. True when something is
// left to interpret. The end of the file (ERROR 0202) is fatal: reported through the message block, then
// EXITS.
bool READLINE(int unit, std::string& line);
// True when the line is blank or starts with "!" or "#"; rewrites it left-adjusted and cut before the
// first "!" or "#".
bool COMMENTLINE(std::string& line);
// True when s is blank or starts with a digit, "-" or "."; rewrites s left-adjusted.
bool NUMBERLINE(std::string& s);
bool NUMBERLINE(std::string_view s);
// True when s is a non-empty run of digits after its leading blanks; rewrites s left-adjusted.
bool POSITIVEINTEGERNUMBER(std::string& s);
bool POSITIVEINTEGERNUMBER(std::string_view s);
// The content of s cut to 256 characters.
std::string SS256(std::string_view s);
