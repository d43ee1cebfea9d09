// The file-unit manager: every file of the run is opened on a numbered unit handed out here, and the
// run pauses and ends here.
//
// Units: a general table of 1000 units above the base (1001..2000 with the driver's base 1000) and
// eight named slots directly below it (993..1000). unitFile(unit) gives the open file behind a unit.
// Open modes map onto UnitFile: text or byte stream, little- or big-endian, replace / append / keep.
// Each unit has its own file handle, position and buffer, so one file may be open on two units at once
// ("BI" + "BE" to read, "SB" + "SE" to write); two units writing one file must write distinct byte
// ranges, and what each wrote reaches the file when that unit is closed.
//
// Ends of the run: EXITS closes every unit, pauses for "Press Enter to Close" (a closed input answers at
// once) and throws RunEnd with the exit status; main catches it and returns the status. Status 0 after
// a normal end, 1 after an end through an error (the default).
// An end through an error (EXITS with status 1, STOPRUN, and main for any other way) first gives up
// every output not finished (osDiscardUnfinished): its temporary file is removed, and the file of its
// name from an earlier run stays as it was. Outputs closed before stay whole.
//
// Console answers: a pause returns at once when the console input has ended. A question that needs an
// answer (a file name, "close it?", the pause before an output is tried again, ASKYES, ASKLINE, SETFLAGS)
// ends the run with status 1 when the input has ended (noAnswer: the console input ended, and what was
// asked for), so nothing ever waits or loops on a closed input.
#pragma once

#include <string>
#include <string_view>

#include "foundation/unit_file.h"

inline constexpr int kExitNormal = 0;
inline constexpr int kExitError = 1;

// Thrown by EXITS (and by the few stops that end the run at once); caught by main.
struct RunEnd {
  int status;
};

// Support address that messages naming the maker's support contact end with.
inline constexpr const char* kSupportAddress = "support@kestrum.example";

// Sets up both tables for unit numbers around base (below 9 counts as 9), closing anything still open
// (quietly). Slot names are kept.
void INITUNITS(int base);
// Back to the state at program start, slot names and letter flags included (for tests).
void unitsReset();
// Closes the unit if this manager opened it, prints "...Closed File Unit:" with the unit, sets unit to 0.
// A failing close of an output is an error that names the file and ends the run.
void CLOSER(int& unit);
// An empty line, "Press Enter to Continue", waits for Enter (returns at once at the end of input).
void PAUSER();
// Shows a pause text (line left open) and waits for Enter; false, with the line ended, when the console
// input has ended. For pauses that a caller repeats until something changes: at false it must stop.
bool pauseWithText(std::string_view text);
// A question met the end of the console input: two line ends (the prompt's line, an empty line), then
// "ERROR - No answer: the console input has ended." and the detail (what was asked for, and why) on the
// same line, and the end of the run (status 1). Every prompt of the program ends this way.
[[noreturn]] void noAnswer(std::string_view detail);
// While one lives, noAnswer writes its line after the line that ends the run: what the file asked for was
// wanted for, where the question cannot say it (the option that named a layer asked for again). One made
// while another lives stands in for it until it ends.
class NoAnswerNote {
 public:
  explicit NoAnswerNote(std::string line);
  ~NoAnswerNote();
  NoAnswerNote(const NoAnswerNote&) = delete;
  NoAnswerNote& operator=(const NoAnswerNote&) = delete;

 private:
  std::string before_;
};
// Closes every unit, pauses for "Press Enter to Close" when the pause flag is set, ends the run. An output
// that cannot be closed completely turns a normal end into an error end.
[[noreturn]] void EXITS(int status = kExitError);
// Ends the run at once with a stop text (no closing pause), status 1. Open units are closed first.
[[noreturn]] void STOPRUN(std::string_view stopText);
// Announces and closes every open unit of both tables; the in-use marks stay set.
void CLOSEALL();
// 101 ".mif", 102 ".mid", 111 ".12da", else 0: the kind of the file OPENFREE last opened on the unit.
int UNITFILETYPE(int unit);
// Asks "Set flags: " and sets the letter flag of every letter in the answer's first 26 characters.
void SETFLAGS();
// Letter flag 1..26 (A..Z) as set by SETFLAGS.
bool unitFlag(int letter);
bool SAMESIGN(float a, float b);
// Whether the closing pause of EXITS is on (flag 33), and switching it (used by tests and -b).
bool exitPauseOn();
void setExitPause(bool on);

// Open modes: "I " "UI" "BI" "BE" (inputs), "O " "F " "UO" "BO" "BN" "A " "AB" "S " "SB" "SE", "IO".
// A one-character mode counts as that character and a blank. "UI"/"UO" are plain byte streams.
// OPENFREE opens fileName on the first free general unit and returns it in unit; unit is 0 when nothing
// was opened (an unknown mode, an "A " open that failed), and that unit then stays free. n is not used.
void OPENFREE(int& unit, std::string_view mode, std::string_view fileName, int n = 0);
// Opens fileName on the given unit (general or slot). fileName is rewritten cleaned (CLEANPATH), or with
// the name the user typed at a prompt. An input answered for at a prompt before in the run (not there
// then) is opened as that answer, without asking again; any other input is read from the file found for
// its name (inputOsPath). Sets unit to 0 when an "A " open of an existing file fails.
void OPENFILE(int& unit, std::string& fileName, std::string_view mode, std::string_view description);

// The open file on a unit (general or slot). A unit without an open file is a software fault: the run
// ends with "SOFTWARE CHECK - No file open on unit".
UnitFile& unitFile(int unit);
// Whether a unit of this manager has an open file.
bool unitIsOpen(int unit);

// Console helpers of the same module.
// Writes the first n characters of text (blank-padded when n is longer), the line left open.
void PROMPT(std::string_view text, int n);
void PROMPTL(std::string_view text);
// Reads one console line into text; n = its LENSL length.
void ASKLINE(std::string& text, int& n);
// Writes the question and "? ", reads a line: true when it begins with "y" or "Y".
bool ASKYES(std::string_view question);
// One answer to a prompt for a value (a number, a precision): the console line without the blanks and TABs
// around it, as a cell copied from a spreadsheet brings them; inside it both stay as typed. The run ends
// through noAnswer(detail) when the console input has ended.
std::string askValue(std::string_view detail);
// The file name meant by an answer typed at a prompt for one: the answer without the blanks, TABs (a
// spreadsheet cell copied) and carriage returns around it, and where that is one name between a pair of
// double quotes, as Windows' "Copy as path" gives it ("sub\gauges.shp"), and no file has it, the name
// between them, without those around it. For a file to read (input), a file that has the name exactly as
// typed, blanks and all, is the one read for the name given back (inputNameTyped).
std::string fileNameTyped(std::string_view typed, bool input = true);
// Length without trailing blanks and NULs. The std::string& form also writes a NUL after that length when
// the text is longer (for code that reads it as a terminated string).
int LENSL(std::string_view text);
int LENSL(std::string& text);
// Writes a NUL at the first blank or NUL and gives the length before it; the full length when neither.
int CTERMINATE(std::string& text);

// Named slots 1..8: fixed units (base-7 .. base), each with a stored file name.
// Opens the slot's file on its unit (unit receives it). askFlag > 0 allows asking for a missing name;
// otherwise a slot without a name ends the run.
void OPENER(int slot, int& unit, std::string_view mode, std::string_view description, int askFlag);
// Stores fileName (left-adjusted) as the slot's name, then OPENER.
void OPENNAMED(int slot, int& unit, std::string_view fileName, std::string_view mode, std::string_view description,
               int askFlag);
// Gives a slot without a name the name of slot 1 with prefix in front (replacing a "x_" prefix of slot 1's
// name), then OPENER.
void OPENDERIVED(int slot, int& unit, std::string_view mode, std::string_view description, int askFlag,
                 std::string_view prefix);
// Opens prefix + slot 1's name (without its "x_" prefix) + suffix on a general unit (OPENFREE); blanks of
// prefix and suffix are dropped.
void OPENPREFIXED(int& unit, std::string_view mode, std::string_view prefix, std::string_view suffix);
// Opens slot 1 as the input ("I ") and slot 2 as the output ("F "), asking for missing names.
void OPENSTD();
void CLEARNAME(int slot);
bool NAMED(int slot);
// The first 80 characters of the slot's name.
std::string GETNAM(int slot);
