// Shared by the test folders: the console fed with scripted answers (none: a closed input) and
// everything printed captured, and a runner for calls that must end the run.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "foundation/units.h"
#include "platform/console.h"

class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& answers = "") : in_(answers) { consoleSetStreams(&in_, &out_); }
  ~ConsoleCapture() {
    consoleFlush();
    consoleReset();
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string text() {
    consoleFlush();
    return out_.str();
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
};

// Runs f, which must end the run; gives the exit status of the RunEnd it throws (-1 when it returned).
inline int runEndStatus(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunEnd& e) {
    return e.status;
  }
  return -1;
}
