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

void consoleWrite(std::string_view text) { console().output().write(text.data(), static_cast<std::streamsize>(text.size())); }

void consoleWriteLine(std::string_view text) {
  std::ostream& o = console().output();
  o.write(text.data(), static_cast<std::streamsize>(text.size()));
  o.put('\n');
}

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
