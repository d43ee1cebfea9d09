// What the tests need of the system where Linux and Windows differ: the process id that names scratch
// folders, pointing the temporary folder elsewhere, file times and the open-file limit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os.h"

#ifdef _WIN32
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/utime.h>
#else
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#endif

inline int testProcessId() {
#ifdef _WIN32
  return ::_getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

// std::filesystem::temp_directory_path reads TMPDIR on Linux and TMP on Windows.
inline void testSetTempFolder(const std::string& folder) {
#ifdef _WIN32
  ::_putenv_s("TMP", folder.c_str());
  ::_putenv_s("TEMP", folder.c_str());
#else
  ::setenv("TMPDIR", folder.c_str(), 1);
#endif
}

// Sets the access and modification times of a file (seconds since 1970); false on failure.
inline bool testSetFileTime(const std::string& name, long long seconds) {
#ifdef _WIN32
  __utimbuf64 times{seconds, seconds};
  return ::_utime64(name.c_str(), &times) == 0;
#else
  timeval tv[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  return ::utimes(name.c_str(), tv) == 0;
#endif
}

// A machine of the given memory simulated while the object lives, for tests that must not take the
// machine's own memory for real.
class SimulatedMemory {
 public:
  explicit SimulatedMemory(std::uint64_t bytes) { osSimulateMemoryByteLimit(bytes); }
  ~SimulatedMemory() { osSimulateMemoryByteLimit(0); }
  SimulatedMemory(const SimulatedMemory&) = delete;
  SimulatedMemory& operator=(const SimulatedMemory&) = delete;
};

// How many files the process may hold open at once (C streams on Windows).
inline long testOpenFileLimit() {
#ifdef _WIN32
  return ::_getmaxstdio();
#else
  rlimit lim{};
  return ::getrlimit(RLIMIT_NOFILE, &lim) == 0 ? static_cast<long>(lim.rlim_cur) : 0;
#endif
}

// A text output of a Windows build with its "\r\n" line ends made "\n"; a bare "\n" (a line end the
// Windows build must not write) is marked so that it differs from any expected text.
inline std::string linuxLineEnds(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) out += "<bare LF>";
    out += raw[i];
  }
  return out;
}

// A text output read back, with the line ends the Linux build writes (linuxLineEnds on Windows).
inline std::string testLinuxText(const std::string& raw) { return kWindowsBuild ? linuxLineEnds(raw) : raw; }

// An expected text output written with "\n", in the line ends of this build ("\r\n" on Windows).
inline std::string testNativeText(const std::string& linuxText) {
#ifdef _WIN32
  std::string out;
  for (char c : linuxText) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return linuxText;
#endif
}

// For a test that needs the Linux build's outside tools (GDAL, python3 with h5py): a Windows build of
// the tests cannot start them, and the end-to-end tests read the Windows program's outputs back on Linux.
#define KESTRUM_SKIP_WITHOUT_LINUX_TOOLS()                                                  \
  do {                                                                                      \
    if (kWindowsBuild) GTEST_SKIP() << "needs the Linux tools (GDAL, python3): not in a Windows build"; \
  } while (0)
