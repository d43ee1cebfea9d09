// The address-space checks that keep a 32-bit build from sizing an array with a count that wrapped
// around: run here with the limit of a 32-bit program (2 GiB less one byte per array) simulated.
#include <cstdint>
#include <new>

#include <gtest/gtest.h>

#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/grid_work.h"
#include "platform/os.h"
#include "support/console_capture.h"

namespace {

constexpr std::uint64_t k32BitLimit = 0x7FFFFFFFu;

class ArrayLimit32 : public ::testing::Test {
 protected:
  void SetUp() override { osSimulateArrayByteLimit(k32BitLimit); }
  void TearDown() override { osSimulateArrayByteLimit(0); }
};

TEST_F(ArrayLimit32, CountsAndElementSizesNearTheLimit) {
  struct Case { std::uint64_t count, size; bool fits; };
  const Case cases[] = {
      {0, 8, true},
      {k32BitLimit, 1, true},
      {k32BitLimit + 1, 1, false},
      {k32BitLimit / 4, 4, true},
      {k32BitLimit / 4 + 1, 4, false},
      // 50000 x 50000 grid cells of 4 bytes: the product wraps a 32-bit size_t to a small number.
      {2500000000u, 4, false},
      {UINT64_MAX, 2, false},  // the byte count itself overflows 64 bits
      {5, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(osArrayFits(c.count, c.size), c.fits) << c.count << " x " << c.size;
  EXPECT_EQ(osArrayByteLimit(), k32BitLimit);
  osSimulateArrayByteLimit(0);
  EXPECT_EQ(osArrayByteLimit(), static_cast<std::uint64_t>(PTRDIFF_MAX));
}

TEST_F(ArrayLimit32, GridTooLargeForTheAddressSpaceIsRefusedBeforeAnyArrayIsSized) {
  GridWork g;
  EXPECT_THROW(g.allocate(50000, 50000, false), std::bad_alloc);
  EXPECT_TRUE(g.value.empty());
  EXPECT_EQ(g.nRows, 0);
  g.allocate(3, 4, true, 1.5f);
  EXPECT_EQ(g.value.size(), 12u);
  EXPECT_EQ(g.valueY.size(), 12u);
}

TEST_F(ArrayLimit32, MeshTooLargeForTheAddressSpaceIsRefused) {
  Mesh m;
  m.nNodes = 200000000;  // 200 million nodes of several bytes each: far past 2 GiB
  m.nCells = 10;
  EXPECT_THROW(m.allocate(), std::bad_alloc);
  EXPECT_TRUE(m.nodes.empty());
  m.nNodes = 10;
  m.nCells = 200000000;
  EXPECT_THROW(m.allocate(), std::bad_alloc);
  m.nCells = 10;
  m.allocate();
  EXPECT_EQ(m.nodes.size(), 11u);
}

TEST_F(ArrayLimit32, ResultStorageTooLargeEndsTheRunWithTheMemoryError) {
  struct Case { int cells, values; };
  for (const Case& c : {Case{10, 300000000}, Case{2147483647, 10}}) {
    ConsoleCapture console;
    Dataset d;
    EXPECT_EQ(runEndStatus([&] { datAllocateArrays(d, c.cells, c.values); }), kExitError);
    EXPECT_EQ(console.text().rfind("\nERROR - Could not allocate enough memory (RAM).\n", 0), 0u) << console.text();
    EXPECT_TRUE(d.values.empty());
  }
}

}  // namespace
