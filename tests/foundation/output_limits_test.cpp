// New outputs at the edges of the system: names near the length limit keep a temporary name that fits,
// a name past it is refused with the reason, and a write, flush or close that fails keeps the system's
// reason for the message that names the file.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "foundation/thread_pool.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/os.h"
#include "platform/os_failure.h"
#include "support/test_platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Whether text is well-formed UTF-8.
bool wellFormedUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// The file system's limit of a leaf in the scratch folder (255 on the usual ones).
constexpr std::size_t kLeafLimit = 255;

}  // namespace

// Each name fits the system; "<name>.kestrum-tmp<pid>" would not. The output is written under a shorter
// temporary name in the same folder and takes its own name at the close, as any other.
TEST(OutputNameLimits, ANameNearTheLimitIsWrittenUnderAShorterTemporaryName) {
  if (kWindowsBuild) GTEST_SKIP() << "a leaf near 255 letters passes the Windows path limit: WindowsPathLimit";
  ScratchDir dir;
  const std::string pid = std::to_string(testProcessId());
  struct Case {
    const char* label;
    std::string leaf;
  };
  std::vector<Case> cases = {
      {"at the limit", std::string(kLeafLimit - 4, 'n') + ".asc"},
      {"the long form one byte over", std::string(kLeafLimit + 1 - 12 - pid.size() - 4, 'm') + ".asc"},
  };
#ifndef _WIN32
  // Two-byte letters: the temporary name is cut between letters, never inside one.
  std::string letters;
  for (int k = 0; k < 125; ++k) letters += "\xC3\xA9";
  cases.push_back({"UTF-8 letters", letters + ".asc"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_LE(c.leaf.size(), kLeafLimit);
    ASSERT_GT(c.leaf.size() + 12 + pid.size(), kLeafLimit);
    const std::string out = dir.file(c.leaf);
    writeFile(out, "earlier");
    UnitFile f;
    ASSERT_TRUE(f.open(out, OpenHow::Replace)) << osFailureText(f.failure());
    f.write("new bytes");
    std::set<std::string> beside = entries(dir.path());
    beside.erase(c.leaf);
    ASSERT_EQ(beside.size(), 1u);
    const std::string temporary = *beside.begin();
    EXPECT_LE(temporary.size(), kLeafLimit);
    EXPECT_NE(temporary.find(".kestrum-tmp" + pid + "-"), std::string::npos) << temporary;
    EXPECT_EQ(temporary.compare(0, 8, c.leaf, 0, 8), 0) << temporary;
    EXPECT_TRUE(wellFormedUtf8(temporary)) << temporary;
    EXPECT_EQ(readFile(out), "earlier");
    EXPECT_TRUE(f.closeQuietly());
    EXPECT_EQ(readFile(out), "new bytes");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{c.leaf});
    fs::remove(out);
  }
  // Two long names that differ only past the cut, open at once (a layer's .shp and .shx): each has a
  // temporary file of its own.
  const std::string stem(kLeafLimit - 6, 'p');
  UnitFile shp, shx;
  ASSERT_TRUE(shp.open(dir.file(stem + "_P.shp"), OpenHow::Replace));
  ASSERT_TRUE(shx.open(dir.file(stem + "_P.shx"), OpenHow::Replace));
  EXPECT_EQ(entries(dir.path()).size(), 2u);
  shp.write("main");
  shx.write("index");
  EXPECT_TRUE(shp.closeQuietly());
  EXPECT_TRUE(shx.closeQuietly());
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{stem + "_P.shp", stem + "_P.shx"}));
  EXPECT_EQ(readFile(dir.file(stem + "_P.shp")), "main");
  EXPECT_EQ(readFile(dir.file(stem + "_P.shx")), "index");
}

// A name the system cannot take is refused with the reason, nothing made; an earlier file of a name that
// fits is not touched by it.
TEST(OutputNameLimits, ANamePastTheLimitIsRefusedWithTheReason) {
  ScratchDir dir;
  UnitFile f;
  EXPECT_FALSE(f.open(dir.file(std::string(kLeafLimit + 1, 'q')), OpenHow::Replace));
  EXPECT_EQ(osFailureText(f.failure()), "File name too long");
  EXPECT_TRUE(entries(dir.path()).empty());
  // At the console: an ERROR with the reason, no pause to try again (no answer could mend the name).
  Transcript t("\n\n");
  INITUNITS(1000);
  setExitPause(false);
  const std::string name = dir.file(std::string(kLeafLimit + 1, 'q'));
  int u = 0;
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "O ", name); }), kExitError);
  EXPECT_EQ(t.text(), "\nTrying to open file " + name + "...Can't Open\n\nERROR - Could not open file: " + name +
                          " (File name too long)\n");
  EXPECT_TRUE(entries(dir.path()).empty());
}

#ifdef _WIN32
// The program keeps the Windows path limit (MAX_PATH, no long-path prefix): a name whose absolute form
// is a few letters short of it is written under a temporary name inside it, and one past it is refused.
TEST(OutputNameLimits, WindowsPathLimit) {
  ScratchDir dir;
  wchar_t full[1024];
  const DWORD length = ::GetFullPathNameW(dir.path().wstring().c_str(), 1024, full, nullptr);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, 200u) << "the scratch folder is too deep for this test";
  // folder\<sub>\<leaf> of MAX_PATH - 3 letters in all.
  const std::string leaf = std::string(40, 'o') + ".asc";
  const std::size_t sub = MAX_PATH - 3 - length - 1 - 1 - leaf.size();
  const fs::path folder = dir.path() / std::string(sub, 's');
  fs::create_directory(folder);
  const std::string out = (folder / leaf).string();
  {
    UnitFile f;
    ASSERT_TRUE(f.open(out, OpenHow::Replace)) << osFailureText(f.failure());
    for (const auto& e : fs::directory_iterator(folder)) {
      const DWORD temporary = ::GetFullPathNameW(e.path().wstring().c_str(), 1024, full, nullptr);
      EXPECT_LE(temporary, static_cast<DWORD>(MAX_PATH - 1)) << e.path().string();
    }
    f.write("within the limit");
    EXPECT_TRUE(f.closeQuietly());
    EXPECT_EQ(readFile(out), "within the limit");
    EXPECT_EQ(entries(folder), std::set<std::string>{leaf});
  }
  // Two such names that differ only at the end, open at once: a temporary file each.
  {
    const std::string start = leaf.substr(0, leaf.size() - 1);
    UnitFile a, b;
    ASSERT_TRUE(a.open((folder / (start + "a")).string(), OpenHow::Replace));
    ASSERT_TRUE(b.open((folder / (start + "b")).string(), OpenHow::Replace));
    EXPECT_EQ(entries(folder).size(), 3u);
    a.write("a");
    b.write("b");
    EXPECT_TRUE(a.closeQuietly());
    EXPECT_TRUE(b.closeQuietly());
    EXPECT_EQ(readFile((folder / (start + "a")).string()), "a");
    EXPECT_EQ(readFile((folder / (start + "b")).string()), "b");
    fs::remove(folder / (start + "a"));
    fs::remove(folder / (start + "b"));
  }
  UnitFile past;
  EXPECT_FALSE(past.open((folder / ("past_" + leaf)).string(), OpenHow::Replace));
  EXPECT_EQ(osFailureText(past.failure()), "File name too long");
  EXPECT_EQ(entries(folder), std::set<std::string>{leaf});
}
#endif

#ifndef _WIN32
// A write that fails keeps the reason the system gave, wherever it failed: in a write past the buffer,
// in the flush at the close, in a block written through, on a pool thread. The output is a symbolic link
// to /dev/full: written where it leads, where every write finds no room.
TEST(OutputFailures, AFailedWriteKeepsTheSystemsReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  const std::string out = dir.file("full.asc");
  fs::create_symlink("/dev/full", out);
  const std::string block(1 << 20, 'x');
  struct Case {
    const char* label;
    std::function<bool(UnitFile&)> write;  // false when the write itself failed
  };
  const std::vector<Case> cases = {
      {"in the flush at the close", [](UnitFile& f) { return f.writeBytesQuietly("short", 5); }},
      {"past the buffer", [&](UnitFile& f) { return f.writeBytesQuietly(block.data(), block.size()); }},
      {"written through", [&](UnitFile& f) { return f.writeThrough(block.data(), block.size()); }},
      {"on a pool thread",
       [&](UnitFile& f) {
         bool ok = true;
         poolRun(2, [&](std::size_t k) {
           if (k == 1) ok = f.writeThrough(block.data(), block.size());
         });
         return ok;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UnitFile f;
    ASSERT_TRUE(f.open(out, OpenHow::Replace));
    errno = 0;
    c.write(f);
    EXPECT_FALSE(f.closeQuietly());
    EXPECT_EQ(osFailureText(f.failure()), "No space left on device");
  }
  // The message names the file and the reason, from a close and from the end of the run alike.
  for (bool atTheEnd : {false, true}) {
    SCOPED_TRACE(atTheEnd ? "at the end of the run" : "at its close");
    Transcript t;
    INITUNITS(1000);
    setExitPause(false);
    int u = 0;
    OPENFREE(u, "O ", out);
    unitFile(u).write("buffered, fails when flushed");
    t.clear();
    EXPECT_EQ(runEndStatus([&] { atTheEnd ? EXITS(kExitNormal) : CLOSER(u); }), kExitError);
    EXPECT_EQ(t.text(), "\nERROR - Could not write file: " + out + " (No space left on device)\n");
  }
}
#endif
