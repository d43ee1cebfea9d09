// The memory figure that the arrays of one step are held against together: the machine's total memory
// (simulated here), a control group's lower limit, and never more than the address space.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

class MemoryLimit : public ::testing::Test {
 protected:
  void TearDown() override {
    osSimulateMemoryByteLimit(0);
    osSimulateArrayByteLimit(0);
  }
};

TEST_F(MemoryLimit, SimulatedMachineAndTheAddressSpaceThatCapsIt) {
  osSimulateMemoryByteLimit(1000000);
  EXPECT_EQ(osMemoryByteLimit(), 1000000u);
  EXPECT_TRUE(osMemoryFits(1000000));
  EXPECT_FALSE(osMemoryFits(1000001));
  EXPECT_TRUE(osMemoryFits(0));

  // A 32-bit program cannot hold more than its address space, whatever the machine has.
  osSimulateArrayByteLimit(0x7FFFFFFFu);
  osSimulateMemoryByteLimit(std::uint64_t{24} << 30);
  EXPECT_EQ(osMemoryByteLimit(), 0x7FFFFFFFu);
  EXPECT_FALSE(osMemoryFits(std::uint64_t{3} << 30));

  // The machine's own figure: there, and no more than an array may take.
  osSimulateMemoryByteLimit(0);
  osSimulateArrayByteLimit(0);
  EXPECT_GT(osMemoryByteLimit(), 0u);
  EXPECT_LE(osMemoryByteLimit(), osArrayByteLimit());
  EXPECT_FALSE(osMemoryFits(UINT64_MAX));
#ifndef _WIN32
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    EXPECT_LE(osMemoryByteLimit(), static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
  }
#endif
}

// Control groups laid out in a folder of the test: the /proc/<pid>/cgroup text and the limit files
// below a root, as the kernel shows them.
TEST_F(MemoryLimit, ControlGroupLimitsOfEveryVersionAndLevel) {
#ifdef _WIN32
  GTEST_SKIP() << "control groups are Linux's";
#else
  struct Case {
    const char* what;
    const char* cgroup;                                  // the /proc/<pid>/cgroup text
    std::vector<std::pair<const char*, const char*>> files;  // below the root: name, content
    std::uint64_t limit;
  };
  const Case cases[] = {
      {"version 2, limit on the parent", "0::/a/b\n", {{"a/b/memory.max", "max\n"}, {"a/memory.max", "3000000000\n"}},
       3000000000u},
      {"version 2, the lower of two levels", "0::/a/b\n", {{"a/b/memory.max", "2000000000\n"}, {"a/memory.max", "3000000000\n"}},
       2000000000u},
      {"version 2, no limit anywhere", "0::/a\n", {{"a/memory.max", "max\n"}}, UINT64_MAX},
      {"version 1, the no-limit figure and a parent's limit", "9:pids:/\n4:memory:/x/y\n",
       {{"memory/x/y/memory.limit_in_bytes", "9223372036854771712\n"}, {"memory/x/memory.limit_in_bytes", "1500000000\n"}},
       1500000000u},
      {"version 1, controllers named together; a group of another namespace", "5:cpu,memory:/elsewhere\n",
       {{"memory/memory.limit_in_bytes", "123456789\n"}}, 123456789u},
      {"both versions mounted: version 2 under unified", "4:memory:/\n0::/u\n",
       {{"memory/memory.limit_in_bytes", "9223372036854771712\n"}, {"unified/u/memory.max", "7000000000\n"}},
       7000000000u},
      {"no memory controller", "1:cpu:/a\n", {{"cpu/a/memory.limit_in_bytes", "1000\n"}}, UINT64_MAX},
      {"a damaged file", "garbage\n0:\n", {{"memory.max", "1000\n"}}, UINT64_MAX},
  };
  const fs::path base = fs::temp_directory_path() / ("kestrum_cgroup_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(base);
    const fs::path root = base / "sys";
    fs::create_directories(root);
    for (const auto& [name, content] : c.files) {
      fs::create_directories((root / name).parent_path());
      std::ofstream(root / name) << content;
    }
    std::ofstream(base / "cgroup") << c.cgroup;
    EXPECT_EQ(osControlGroupMemoryLimit((base / "cgroup").string(), root.string()), c.limit);
  }
  EXPECT_EQ(osControlGroupMemoryLimit((base / "none").string(), base.string()), UINT64_MAX);
  fs::remove_all(base);
#endif
}

}  // namespace
