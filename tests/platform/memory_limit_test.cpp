// The memory figure that the arrays of one step are held against together: the machine's total memory
// (simulated here), a control group's lower limit, and never more than the address space, nor than the
// room the process's own address-space limit leaves beside what it has mapped.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

class MemoryLimit : public ::testing::Test {
 protected:
  void TearDown() override {
    osSimulateMemoryByteLimit(0);
    osSimulateArrayByteLimit(0);
    osSimulateAddressSpaceLimit(0);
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

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// An address-space limit (as `ulimit -v` sets it) leaves the process the limit less what it has mapped
// already (its virtual size, a few MiB kept back for the allocator): memory mapped now shrinks the room by
// its size, and arrays of the step that the process holds already are given their bytes back.
TEST_F(MemoryLimit, AddressSpaceLimitLessWhatIsMapped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows sets no address-space limit of a process";
#else
  ASSERT_GT(osVirtualSize(), 0u);
  rlimit real{};
  if (::getrlimit(RLIMIT_AS, &real) == 0 && real.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(osAddressSpaceRoom(), UINT64_MAX) << "no limit set: no room counted";
  }
  osSimulateMemoryByteLimit(std::uint64_t{64} << 30);
  // The room is the limit less what is mapped, less a little kept back; a few MiB of slack for what the
  // test itself maps in between.
  auto roomNear = [](std::uint64_t room, std::uint64_t expect) {
    return room <= expect && room + 8 * kMiB >= expect;
  };
  osSimulateAddressSpaceLimit(osVirtualSize() + 300 * kMiB);
  const std::uint64_t room = osMemoryByteLimit();
  EXPECT_TRUE(roomNear(room, 300 * kMiB)) << room;
  EXPECT_EQ(osAddressSpaceRoom(), osMemoryByteLimit());

  // 100 MiB mapped (not touched: a limit of address space counts it all the same).
  void* block = ::mmap(nullptr, 100 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  const std::uint64_t after = osMemoryByteLimit();
  EXPECT_TRUE(roomNear(after, room - 100 * kMiB)) << after;
  // Held among the arrays counted: the same room as before the block was mapped.
  EXPECT_TRUE(roomNear(osMemoryByteLimit(100 * kMiB), room)) << osMemoryByteLimit(100 * kMiB);
  EXPECT_FALSE(osMemoryFits(250 * kMiB, 0));
  EXPECT_TRUE(osMemoryFits(250 * kMiB, 100 * kMiB));
  ::munmap(block, 100 * kMiB);

  // The lowest figure wins: the machine below the room, then the room below the machine.
  osSimulateMemoryByteLimit(50 * kMiB);
  EXPECT_EQ(osMemoryByteLimit(), 50 * kMiB);
  osSimulateMemoryByteLimit(std::uint64_t{64} << 30);
  osSimulateArrayByteLimit(20 * kMiB);
  EXPECT_EQ(osMemoryByteLimit(), 20 * kMiB);
  osSimulateArrayByteLimit(0);

  // A limit below what is mapped leaves no room at all; held bytes beyond what is mapped give none back.
  osSimulateAddressSpaceLimit(kMiB);
  EXPECT_EQ(osMemoryByteLimit(), 0u);
  EXPECT_EQ(osMemoryByteLimit(UINT64_MAX), 0u);
  EXPECT_TRUE(osMemoryFits(0));
  EXPECT_FALSE(osMemoryFits(1));
#endif
}

// The limit the system holds the process to, set for real (the soft limit, raised again after): the
// figure follows it.
TEST_F(MemoryLimit, RealAddressSpaceLimitCounts) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows sets no address-space limit of a process";
#else
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &was), 0);
  const std::uint64_t want = osVirtualSize() + 200 * kMiB;
  if (was.rlim_cur != RLIM_INFINITY && was.rlim_cur < want) GTEST_SKIP() << "the tests run under a lower limit";
  rlimit lower = was;
  lower.rlim_cur = static_cast<rlim_t>(want);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &lower), 0);
  const std::uint64_t room = osMemoryByteLimit();
  const bool fits = osMemoryFits(250 * kMiB);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &was), 0);
  EXPECT_LE(room, 200 * kMiB);
  EXPECT_GE(room, 190 * kMiB);
  EXPECT_FALSE(fits);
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
