// Helpers of the driver tests: run a piece of the program with a given console input, capture all it
// prints and how the run ended; temporary folders for header and table fixtures.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "foundation/format.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "support/test_platform.h"

struct Captured {
  bool ended = false;  // the run ended (RunEnd thrown)
  int status = -1;     // its exit status
  std::string out;     // everything written to the console
};

inline Captured capture(const std::function<void()>& body, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  consoleSetStreams(&in, &out);
  Captured c;
  try {
    body();
  } catch (const RunEnd& end) {
    c.ended = true;
    c.status = end.status;
  }
  consoleReset();
  c.out = out.str();
  return c;
}

// The lines every run starts with, for a run with n arguments after the program's name.
inline std::string bannerText(int n) {
  return "\nBuild 2016-06-AC\n\nFound" + fmtI(n + 1, 3) + " arguments\n\nInitialising input structure...\nDone.\n";
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("kestrum_driver_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream f(path_ / name, std::ios::binary);
    f << text;
  }
  // A text output of the program, with "\n" line ends on every build (support/test_platform.h).
  std::string read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return testLinuxText(s.str());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// Runs with the current folder set to path (the projection headers are looked for there when the
// input has no folder part).
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

inline std::string readTextFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
