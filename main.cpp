// Process entry: takes the command line in the inner form of names, runs the converter and turns the end
// of the run into the exit status.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "driver/converter_main.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"

int main(int argc, char** argv) {
  int status = kExitNormal;
  try {
    try {
      // On Windows the arguments come from the wide command line, so that names outside the code page
      // arrive whole (see platform/os.h).
      OsCommandLine line = osCommandLine(argc, argv);
      if (!line.refusal.empty()) {
        consoleWriteLine();
        consoleWriteLine("ERROR - " + line.refusal);
        EXITS(kExitError);
      }
      std::vector<char*> args;
      for (std::string& a : line.arguments) args.push_back(a.data());
      args.push_back(nullptr);
      status = converterMain(static_cast<int>(line.arguments.size()), args.data());
    } catch (const std::bad_alloc&) {
      // Allocation sizes are checked where counts are read; this is the last guard, not a normal path.
      consoleWriteLine();
      consoleWriteLine("ERROR - Could not allocate enough memory (RAM).");
      EXITS(kExitError);
    } catch (const std::exception& e) {
      consoleWriteLine();
      consoleWriteLine(std::string("SOFTWARE CHECK - Unexpected failure: ") + e.what());
      EXITS(kExitError);
    }
  } catch (const RunEnd& end) {
    status = end.status;
  }
  // However the run ended with an error, no output it had not finished takes its name.
  if (status != kExitNormal) osDiscardUnfinished();
  consoleFlush();
  return status;
}
