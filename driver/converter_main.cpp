#include "driver/converter_main.h"

#include "foundation/units.h"
#include "platform/console.h"

int converterMain(int argc, char** argv) {
  (void)argv;
  INITUNITS(1000);
  consoleWriteLine("Kestrum");
  consoleWriteLine("Number of arguments: " + std::to_string(argc - 1));
  EXITS(kExitNormal);
}
