// Test entry: takes the locale from the environment so that the suite can be run under a locale whose
// decimal separator is a comma, and proves that no output depends on it.
#include <clocale>
#include <locale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  try {
    std::locale::global(std::locale(""));
  } catch (const std::exception&) {
    // The locale named by the environment is not installed: the C locale stays.
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
