// Shared by the exporter tests: a fresh unit table and captured console per test, a scratch folder, and
// the outside tools (GDAL, python3 with VTK) that read the exported files back.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/units.h"
#include "support/console_capture.h"
#include "support/test_platform.h"

// Runs a shell command with no standard input; gives its exit status (-1 when it did not exit) and what
// it printed on both outputs.
// The tools are Linux programs: a Windows build of the tests has none of them, and its read-back tests
// skip (the end-to-end tests read the Windows program's outputs back on Linux).
inline int runTool(const std::string& command, std::string* output = nullptr) {
#ifdef _WIN32
  (void)command;
  if (output) output->clear();
  return -1;
#else
  std::string text;
  FILE* pipe = ::popen((command + " </dev/null 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  const int raw = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

inline bool haveTool(const std::string& tool) { return runTool("command -v " + tool + " >/dev/null") == 0; }

inline std::string shellQuoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

inline std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A text output as the Linux build writes it (a Windows build ends its lines with "\r\n").
inline std::string textFile(const std::filesystem::path& p) { return testLinuxText(fileBytes(p)); }

inline void putFileBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

class ExporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unitsReset();
    setExitPause(false);
    console_ = std::make_unique<ConsoleCapture>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / (std::string("kestrum_exp_") + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    console_.reset();
    unitsReset();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string console() { return console_->text(); }
  // Starts a new transcript (the old capture lets go of the console first).
  void freshConsole() {
    console_.reset();
    console_ = std::make_unique<ConsoleCapture>();
  }
  // Runs f, which must end the run; gives the exit status (-1 when it returned).
  int ended(const std::function<void()>& f) { return runEndStatus(f); }

  std::filesystem::path dir_;
  std::unique_ptr<ConsoleCapture> console_;
};
