// Shared helpers of the input tests: console capture with scripted answers, fixture paths, scratch
// files, and a runner that expects the run to end.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/units.h"
#include "platform/console.h"
#include "support/console_capture.h"

namespace inputs_test {

using Console = ::ConsoleCapture;

inline std::string fixture(const std::string& name) { return std::string(KESTRUM_TEST_DATA) + "/inputs/" + name; }

// A fresh scratch folder per test.
inline std::filesystem::path scratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  std::filesystem::path p = std::filesystem::temp_directory_path() / "kestrum_inputs" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

inline std::string writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
  return p.string();
}

// Runs f and returns the status of the RunEnd it throws; -1 when the run did not end.
inline int endStatus(const std::function<void()>& f) { return runEndStatus(f); }

}  // namespace inputs_test
