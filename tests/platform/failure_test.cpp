// The words a failed call on a file is reported with: the same on Linux and Windows, whatever the locale.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/os.h"
#include "platform/os_failure.h"

TEST(OsFailure, UsualReasonsInFixedWords) {
  const struct {
    int error;
    const char* words;
  } cases[] = {
      {ENOSPC, "No space left on device"}, {EFBIG, "File too large"},
      {EACCES, "Permission denied"},       {EROFS, "Read-only file system"},
      {ENAMETOOLONG, "File name too long"}, {ENOENT, "No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(osFailureText(osFailureOf(c.error)), c.words) << c.error;
  EXPECT_EQ(osFailureText(OsFailure{}), "");
}

TEST(OsFailure, TheFailureOfARealCall) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "kestrum-no-such-folder" / "x.asc").string();
  osClearFailure();
  std::FILE* fp = osOpenFile(missing, "wb");
  const OsFailure why = osLastFailure();
  ASSERT_EQ(fp, nullptr);
  EXPECT_EQ(osFailureText(why), "No such file or directory");
}
