// The console: injected streams for tests, line ends, the end of input; the program itself ending
// without waiting when its standard input is closed or holds one empty line; and writes to a descriptor
// that is non-blocking, or fails for good.
#include "platform/console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

TEST(Console, InjectedStreamsCarryLinesAndTheEndOfInput) {
  std::istringstream in("first\r\nsecond\nlast");
  std::ostringstream out;
  consoleSetStreams(&in, &out);
  consoleWrite("Prompt: ");
  std::string line = "stale";
  EXPECT_TRUE(consoleReadLine(line));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(consoleReadLine(line));
  EXPECT_EQ(line, "second");
  EXPECT_TRUE(consoleReadLine(line));  // a last line without its line end still counts
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(consoleReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(consoleReadLine(line));  // and stays ended
  consoleWriteLine("done");
  consoleWriteLine();
  consoleReset();
  EXPECT_EQ(out.str(), "Prompt: done\n\n");
}

// Work done silently prints nothing and meets the end of input, and leaves the streams in use before
// untouched and in use again, also when it ends by an exception (a run's end).
TEST(Console, SilentWorkPrintsNothingAndGivesTheStreamsBack) {
  std::istringstream in("answer\n");
  std::ostringstream out;
  consoleSetStreams(&in, &out);
  consoleSilently([] {
    consoleWriteLine("hidden");
    std::string line;
    EXPECT_FALSE(consoleReadLine(line));
  });
  EXPECT_THROW(consoleSilently([] {
                 consoleWrite("hidden too");
                 throw std::runtime_error("the end of a run");
               }),
               std::runtime_error);
  std::string line;
  EXPECT_TRUE(consoleReadLine(line));
  EXPECT_EQ(line, "answer");
  consoleWriteLine("shown");
  consoleReset();
  EXPECT_EQ(out.str(), "shown\n");
}

namespace {

// A stream buffer that holds what is written, as a file's does, and hands it on only when flushed.
class HeldBack : public std::stringbuf {
 public:
  std::string delivered;

 protected:
  int sync() override {
    delivered += str();
    str("");
    return 0;
  }
};

}  // namespace

// What is printed is handed on at once, whole lines and the open start of a line alike (a progress line
// that later writes complete), so a console that goes to a log or a pipe shows it while the run goes on.
TEST(Console, EveryWriteIsHandedOnWhenPrinted) {
  HeldBack buffer;
  std::ostream out(&buffer);
  std::istringstream in;
  consoleSetStreams(&in, &out);
  struct Step {
    std::function<void()> write;
    std::string delivered;
  };
  const Step steps[] = {
      {[] { consoleWriteLine("Reading .2dm file"); }, "Reading .2dm file\n"},
      {[] { consoleWrite("Element:"); }, "Reading .2dm file\nElement:"},
      {[] { consoleWrite("   10000"); }, "Reading .2dm file\nElement:   10000"},
      {[] { consoleWriteLine(); }, "Reading .2dm file\nElement:   10000\n"},
      {[] { consoleWrite("Trying to open file x.mif..."); }, "Reading .2dm file\nElement:   10000\nTrying to open file x.mif..."},
  };
  for (const Step& s : steps) {
    s.write();
    EXPECT_EQ(buffer.delivered, s.delivered);
  }
  consoleReset();
}

namespace {

// Runs a shell command with a hang guard; gives the exit status, or -1 when the guard had to stop it.
int runGuarded(const std::string& command, std::string& output) {
  std::string full = "timeout 300 " + command + " 2>&1";
  FILE* p = ::popen(full.c_str(), "r");
  if (!p) return -2;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = ::pclose(p);
  if (!WIFEXITED(status)) return -2;
  int code = WEXITSTATUS(status);
  return code == 124 ? -1 : code;
}

}  // namespace

TEST(Console, ProgramEndsWithoutWaitingOnClosedOrEmptyInput) {
  const std::string binary = KESTRUM_BINARY;
  struct Case { std::string command; };
  const Case cases[] = {{"'" + binary + "' </dev/null"},
                        {"sh -c \"echo | '" + binary + "'\""},
                        {"'" + binary + "' -mif </dev/null"}};
  for (const Case& c : cases) {
    std::string output;
    int status = runGuarded(c.command, output);
    EXPECT_NE(status, -1) << c.command << " waited for input:\n" << output;
    EXPECT_GE(status, 0) << c.command << "\n" << output;
  }
}

namespace {

// A pipe of one page whose write end is non-blocking, as some job runners hand one on: a write of more
// than the page meets a full pipe.
struct SmallPipe {
  int ends[2] = {-1, -1};
  SmallPipe() {
    if (::pipe(ends) != 0) return;
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  }
  ~SmallPipe() {
    for (int fd : ends)
      if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// A write that would wait on a non-blocking descriptor waits for the reader and goes on: every byte
// arrives, in order, however late the reader starts and however little the pipe holds.
TEST(Console, WritesToANonBlockingPipeWaitForTheReader) {
  SmallPipe pipe;
  ASSERT_GE(pipe.ends[1], 0);
  std::string sent;
  for (int i = 0; sent.size() < 100000; ++i) sent += "Line " + std::to_string(i) + " of a console that is read late\n";
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char buffer[1000];  // less than a page a read: the writer waits again and again
    for (;;) {
      const ssize_t n = ::read(pipe.ends[0], buffer, sizeof buffer);
      if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) break;
    }
  });
  const bool written = consoleWriteAll(pipe.ends[1], sent);
  EXPECT_NE(::fcntl(pipe.ends[1], F_GETFL) & O_NONBLOCK, 0);  // the flags are the runner's: left as they were
  ::close(pipe.ends[1]);
  pipe.ends[1] = -1;
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

// A console that fails for good is said to fail, not waited for: a pipe whose reader has gone (with
// SIGPIPE ignored, as a parent may leave it) and a full device.
TEST(Console, WritesThatFailForGoodAreSaid) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  {
    SmallPipe pipe;
    ::close(pipe.ends[0]);
    pipe.ends[0] = -1;
    errno = 0;
    EXPECT_FALSE(consoleWriteAll(pipe.ends[1], "no reader\n"));
    EXPECT_EQ(errno, EPIPE);
  }
  ::sigaction(SIGPIPE, &before, nullptr);
  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    errno = 0;
    EXPECT_FALSE(consoleWriteAll(full, "no room\n"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);
  }
}
