// The console: injected streams for tests, line ends, the end of input; and the program itself ending
// without waiting when its standard input is closed or holds one empty line.
#include "platform/console.h"

#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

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
