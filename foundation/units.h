// The file-unit manager: every file of the run is opened on a numbered unit handed out here, and the
// run pauses and ends here.
//
// Units: a general table of 1000 units above the base (1001..2000 with the driver's base 1000) and
// eight named slots directly below it. unitFile(unit) gives the open file behind a unit.
//
// Ends of the run: EXITS closes every unit, pauses for "Press Enter to Close" (a closed input answers at
// once) and throws RunEnd with the exit status; main catches it and returns the status. Status 0 after
// a normal end, 1 after an end through an error (the default).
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

void INITUNITS(int base);
// Closes the unit if this manager opened it, prints "...Closed File Unit:" with the unit, sets unit to 0.
void CLOSER(int& unit);
// An empty line, "Press Enter to Continue", waits for Enter (returns at once at the end of input).
void PAUSER();
// Closes every unit, pauses for "Press Enter to Close" when the pause flag is set, ends the run.
[[noreturn]] void EXITS(int status = kExitError);
// Ends the run at once with a stop text (no closing pause), status 1.
[[noreturn]] void STOPRUN(std::string_view stopText);
void CLOSEALL();
int UNITFILETYPE(int unit);
void SETFLAGS();
bool SAMESIGN(float a, float b);
// Whether the closing pause of EXITS is on (flag 33), and switching it (used by tests and -b).
bool exitPauseOn();
void setExitPause(bool on);

// Open modes: "I " "UI" "BI" "BE" (inputs), "O " "F " "UO" "BO" "BN" "A " "AB" "S " "SB" "SE", "IO".
// OPENFREE opens fileName on the first free general unit and returns it in unit (0 when nothing opened).
void OPENFREE(int& unit, std::string_view mode, std::string_view fileName, int n = 0);
void OPENFILE(int& unit, std::string& fileName, std::string_view mode, std::string_view description);

// The open file on a unit (general or slot). A unit without an open file is a software fault: the run
// ends with "SOFTWARE CHECK - No file open on unit".
UnitFile& unitFile(int unit);
// Whether a unit of this manager has an open file.
bool unitIsOpen(int unit);

// Console helpers of the same module.
void PROMPT(std::string_view text, int n);
void PROMPTL(std::string_view text);
void ASKLINE(std::string& text, int& n);
bool ASKYES(std::string_view question);
int LENSL(std::string_view text);
