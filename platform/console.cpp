#include "platform/console.h"

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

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

#ifndef _WIN32
// The standard output, written with one write() a call. A stream over it would give up at the first write
// refused as one that would wait, on a descriptor set non-blocking (a pipe some job runners hand on), and
// drop the rest of the console; the descriptor's flags are the runner's too, so they stay as they are.
// Once it has failed for good, what follows is dropped, as a failed stream drops it.
void writeStandardOutput(std::string_view text, bool endLine) {
  static bool failed = false;
  if (failed) return;
  std::string line;
  line.reserve(text.size() + 1);
  line.assign(text);
  if (endLine) line += '\n';
  failed = !consoleWriteAll(STDOUT_FILENO, line);
}
#endif

// Every write goes out at once, whole lines and the start of a line alike, as on a terminal: a console
// sent to a log or a pipe then shows what the run is doing while it does it, and a signal that ends the
// run (its handler may not touch the stream) finds nothing held back. A run prints a few lines a step.
void writeOut(std::string_view text, bool endLine) {
#ifndef _WIN32
  if (!console().out) {
    writeStandardOutput(text, endLine);
    return;
  }
#endif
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

#ifndef _WIN32
bool consoleWriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Wait until the reader has made room. A reader that has gone makes the next write fail (SIGPIPE).
      pollfd room{fd, POLLOUT, 0};
      int ready = 0;
      while ((ready = ::poll(&room, 1, -1)) < 0 && errno == EINTR) {
      }
      if (ready < 0) return false;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}
#endif
