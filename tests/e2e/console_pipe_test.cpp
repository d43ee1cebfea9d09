// End-to-end case of a console on a pipe set non-blocking, as some job runners hand one on, that holds one
// page and is read only once the run has filled it: every byte the run prints arrives, as it does in a
// file, and the run ends normally. Linux's own: a Windows console has no such pipe.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

class NonBlockingConsole : public ScratchFolder {
 protected:
  NonBlockingConsole() : ScratchFolder("e2e_nonblocking_console", {"Header.mif", "piped.2dm", "piped_d.dat"}) {}
};

// The bytes waiting in a pipe.
int waiting(int readEnd) {
  int n = 0;
  return ::ioctl(readEnd, FIONREAD, &n) == 0 ? n : -1;
}

TEST_F(NonBlockingConsole, EveryByteArrivesOnceTheReaderStarts) {
  if (windowsProgram()) GTEST_SKIP() << "a Linux pipe";
  const std::string args = "-b -mif -tAll piped_d.dat";
  // The console of the same run in a file, its outputs then removed so that the next run prints the same.
  std::string inFile;
  for (const std::string& made : newFiles(args, 0, inFile)) fs::remove(made);
  ASSERT_GT(inFile.size(), 2 * 4096u) << "the run prints less than the pipe holds";

  int console[2];
  ASSERT_EQ(::pipe2(console, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(console[1], F_SETPIPE_SZ, 4096), 4096);
  ::fcntl(console[1], F_SETFL, ::fcntl(console[1], F_GETFL) | O_NONBLOCK);
  const pid_t child = startCommand(binary() + " " + args, console[1]);
  ::close(console[1]);
  ASSERT_GT(child, 0);
  // Nothing is read until the run has ended, or has stood still a while with the pipe full.
  int status = 0;
  bool ended = false;
  int still = 0, last = -1;
  for (int waited = 0; waited < 3000 && !ended && still < 30; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ended = ::waitpid(child, &status, WNOHANG) == child;
    const int now = waiting(console[0]);
    still = now == last && now > 0 ? still + 1 : 0;
    last = now;
  }
  std::string piped;
  char buffer[4096];
  for (ssize_t n; (n = ::read(console[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      piped.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(console[0]);
  if (!ended) ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(piped.size(), inFile.size());
  EXPECT_TRUE(piped == inFile) << piped;
}

}  // namespace
