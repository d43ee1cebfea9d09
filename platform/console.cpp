#include "platform/console.h"

#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>

namespace {

struct Console {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::istream& input() { return in ? *in : std::cin; }
  std::ostream& output() { return out ? *out : std::cout; }
};

Console& console() {
  static Console c;
  return c;
}

}  // namespace

void consoleSetStreams(std::istream* in, std::ostream* out) {
  console().in = in;
  console().out = out;
}

void consoleReset() { consoleSetStreams(nullptr, nullptr); }

void consoleSilently(const std::function<void()>& work) {
  struct Restore {
    Console before = console();
    ~Restore() { console() = before; }
  } restore;
  std::istringstream ended;
  std::ostream nowhere(nullptr);  // no buffer: whatever is written is dropped
  consoleSetStreams(&ended, &nowhere);
  work();
}

namespace {

// Every write goes out at once, whole lines and the start of a line alike, as on a terminal: a console
// sent to a log or a pipe then shows what the run is doing while it does it, and a signal that ends the
// run (its handler may not touch the stream) finds nothing held back. A run prints a few lines a step.
void writeOut(std::string_view text, bool endLine) {
  std::ostream& o = console().output();
  o.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (endLine) o.put('\n');
  o.flush();
}

}  // namespace

void consoleWrite(std::string_view text) { writeOut(text, false); }

void consoleWriteLine(std::string_view text) { writeOut(text, true); }

bool consoleReadLine(std::string& line) {
  line.clear();
  consoleFlush();
  std::istream& in = console().input();
  if (!std::getline(in, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void consoleFlush() { console().output().flush(); }
