// Process entry: runs the converter and turns the end of the run into the exit status.
#include <exception>
#include <new>
#include <string>

#include "driver/converter_main.h"
#include "foundation/units.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  int status = kExitNormal;
  try {
    try {
      status = converterMain(argc, argv);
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
  consoleFlush();
  return status;
}
