// The command line: start of the run (banner, argument count, defaults), the option table, and the
// rules of the options that carry a value (-prec, -sf, -rmp, -type).
//
// Option marks: "-", and the en dash that some editors put in its place (byte 0x96, or its three UTF-8
// bytes); "/" only on Windows builds (on Linux it begins an absolute path). An option word matches by
// prefix, ignoring case; the first word of the table that matches decides; unknown words are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Options;
struct RunState;

// The process arguments after the program's name, each whole.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Length of the option mark that begins arg; 0 when arg is not an option.
std::size_t optionMarkLength(std::string_view arg);

// Reads every argument, in order, into run.options, run.grid, run.inputName / input2dm and
// run.meshArgument. Value errors print "ERROR reading data" and end the run (a numeric value must be one
// number, read whole: "-t3,5" is refused, not read as 3); so does -out without a name (last, or followed
// by a blank argument) or with a folder. Every input named before the last is passed over, with a warning;
// an empty argument (or one of blanks alone) names nothing and is passed over. Blanks, TABs and carriage
// returns around a name or a value are taken off. Where no results are left, run.noInputNamed says why
// when there is more to say than that none was named (results taken as the value of -out).
void parseArguments(RunState& run, const std::vector<std::string>& args);

// The -prec rule: accepts "<u>.<d>" (asking on the console until a text is accepted) and sets
// precWidth = u + d + 1, precDecimals = d, prec.
void applyPrecision(Options& options, std::string text);

// A real number read whole from text, by the rule of the numeric option values: one number and nothing
// after it but blanks. True with value set; else false, value unchanged, and why the line that says why
// (the value written with a decimal point where that makes one number of it, after shownAs: "-grid" gives
// "(-grid2.5)" for "2,5", "" gives "(2.5)"). Nothing but blanks, or a comma or slash alone, is no number.
bool readOneReal(std::string_view text, double& value, std::string_view shownAs, std::string& why);

// An empty line, "ERROR reading data", an empty line, and the end of the run (status 1).
[[noreturn]] void readDataError();
// The same for a value of an option, with a line that names the option and the value (or its absence),
// and why it is refused when a line is given.
[[noreturn]] void readOptionError(std::string_view option, std::string_view value, std::string_view why = {});
