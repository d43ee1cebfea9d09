// Test entry: takes the locale from the environment so that the suite can be run under a locale whose
// decimal separator is a comma, and proves that no output depends on it. Each test process works in a
// temporary folder of its own, so the two locale runs of one suite, which ctest starts side by side, never
// write the same scratch files.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "support/test_platform.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  try {
    std::locale::global(std::locale(""));
  } catch (const std::exception&) {
    // The locale named by the environment is not installed: the C locale stays.
  }
  namespace fs = std::filesystem;
  fs::path own = fs::temp_directory_path() / ("kestrum_tests_" + std::to_string(testProcessId()));
  fs::create_directories(own);
  testSetTempFolder(own.string());

  ::testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();

  std::error_code ec;
  fs::remove_all(own, ec);
  return status;
}
