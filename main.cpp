// Process entry: takes the command line in the inner form of names, runs the converter and turns the end
// of the run into the exit status.
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "driver/converter_main.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/output_replace.h"

namespace {

// An allocation, or a thread or lock the system refused, that failed for want of memory (as under a
// memory limit of the process).
bool forWantOfMemory(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return true;
  const auto* system = dynamic_cast<const std::system_error*>(&e);
  if (!system) return false;
  const std::error_condition why = system->code().default_error_condition();
  return why == std::errc::not_enough_memory || why == std::errc::resource_unavailable_try_again;
}

// An interruption removes the temporary files of outputs not finished before the run ends. The handlers
// come before the program's static objects are made, which takes a while under Wine: a Ctrl-C meanwhile
// met Wine's own handler, which ends a run with status 0 as if it had finished.
__attribute__((constructor(101))) void catchInterruptsFirst() { osCatchInterrupts(); }

}  // namespace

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
    } catch (const std::exception& e) {
      // Allocation sizes are checked where counts are read; this is the last guard, not a normal path.
      consoleWriteLine();
      if (forWantOfMemory(e))
        consoleWriteLine("ERROR - Could not allocate enough memory (RAM).");
      else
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
