// Process entry: runs the converter and turns the end of the run into the exit status.
#include <cstdio>

#include "driver/converter_main.h"
#include "foundation/units.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  int status = kExitNormal;
  try {
    status = converterMain(argc, argv);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  consoleFlush();
  return status;
}
