// Placeholder of the file-unit manager: enough for the program to start and end. The full manager
// replaces this file.
#include "foundation/units.h"

#include <array>
#include <memory>

#include "platform/console.h"

namespace {

struct UnitTables {
  int base = 1000;
  bool exitPause = true;
  std::array<std::unique_ptr<UnitFile>, 1000> files;
};

UnitTables& tables() {
  static UnitTables t;
  return t;
}

}  // namespace

void INITUNITS(int base) {
  tables().base = base < 9 ? 9 : base;
  tables().exitPause = true;
}

bool exitPauseOn() { return tables().exitPause; }
void setExitPause(bool on) { tables().exitPause = on; }

void PAUSER() {
  consoleWriteLine();
  consoleWrite("Press Enter to Continue");
  std::string line;
  consoleReadLine(line);
}

void EXITS(int status) {
  for (auto& f : tables().files)
    if (f) f->closeQuietly();
  if (tables().exitPause) {
    consoleWriteLine();
    consoleWrite("Press Enter to Close");
    std::string line;
    consoleReadLine(line);
  }
  consoleFlush();
  throw RunEnd{status};
}

void STOPRUN(std::string_view stopText) {
  consoleWriteLine(stopText);
  consoleFlush();
  throw RunEnd{kExitError};
}
