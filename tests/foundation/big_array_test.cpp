// Arrays on fresh zero memory: entries read as defaults without being written, memory used again by the
// vector is not mistaken for fresh, and (Linux) a large array is untouched until written and starts on a
// huge-page boundary.
#include "foundation/big_array.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

struct Entry {
  double x = 0.0;
  int n = 0;
  bool flag = false;
};

TEST(BigArray, FreshEntriesAreDefaultsAtEverySize) {
  // Below and above the size where the memory is mapped from the system.
  for (std::size_t n : {std::size_t{1}, std::size_t{100}, std::size_t{3} << 20}) {
    SCOPED_TRACE(n);
    BigArray<Entry> v;
    bigArrayFresh(v, n);
    ASSERT_EQ(v.size(), n);
    for (std::size_t k : {std::size_t{0}, n / 2, n - 1}) {
      EXPECT_EQ(v[k].x, 0.0);
      EXPECT_EQ(v[k].n, 0);
      EXPECT_FALSE(v[k].flag);
    }
    v[n - 1].n = 7;
    EXPECT_EQ(v[n - 1].n, 7);
  }
}

TEST(BigArray, SizingAgainStartsFromDefaultsAndOtherGrowthValueInitialises) {
  BigArray<int> v;
  bigArrayFresh(v, 10);
  for (int& e : v) e = 5;
  bigArrayFresh(v, 10);  // the old entries are gone, not kept in place
  EXPECT_EQ(v, (BigArray<int>(10, 0)));
  // Capacity the vector used before is not fresh memory: regrown entries are written as defaults.
  v[8] = 9;
  v.resize(3);
  v.resize(10);
  EXPECT_EQ(v[8], 0);
  v.assign(4, 2);
  v.emplace_back();
  EXPECT_EQ(v, (BigArray<int>{2, 2, 2, 2, 0}));
  bigArrayFresh(v, 0);
  EXPECT_TRUE(v.empty());
}

#if defined(__linux__)
TEST(BigArray, LargeArrayIsUntouchedUntilWrittenAndHugePageAligned) {
  const std::size_t n = std::size_t{8} << 20;  // 32 MiB of int
  BigArray<int> v;
  bigArrayFresh(v, n);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % (std::size_t{2} << 20), 0u);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t bytes = n * sizeof(int);
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  ASSERT_EQ(::mincore(v.data(), bytes, resident.data()), 0);
  std::size_t touched = 0;
  for (unsigned char r : resident) touched += r & 1;
  EXPECT_EQ(touched, 0u);
}
#endif

}  // namespace
