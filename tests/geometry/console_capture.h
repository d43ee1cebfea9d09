// Captures everything printed on the console during a test, with an empty input (a closed console).
#pragma once

#include <sstream>
#include <string>

#include "platform/console.h"

class ConsoleCapture {
 public:
  ConsoleCapture() { consoleSetStreams(&in_, &out_); }
  ~ConsoleCapture() {
    consoleFlush();
    consoleReset();
  }
  std::string text() {
    consoleFlush();
    return out_.str();
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
};
