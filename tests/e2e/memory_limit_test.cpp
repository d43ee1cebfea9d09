// End-to-end runs under an address-space limit of the process (RLIMIT_AS, set in the child by `prlimit`
// as `ulimit -v` and batch schedulers set it): a grid that cannot fit beside what the program has mapped
// is refused before anything is allocated, one that fits is made, and a run under a limit too tight for
// every thread the machine offers goes on with fewer, its outputs the same bytes; tighter still, it ends
// saying memory ran short. The model is field.2dm (tests/data/e2e/make_memory_fixtures.py).
#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

namespace fs = std::filesystem;

constexpr long long kMiB = 1024 * 1024;

class MemoryLimit : public ScratchFolder {
 protected:
  MemoryLimit() : ScratchFolder("memory_limit", {"field.2dm", "field_d.dat"}) {}

  void SetUp() override {
    ScratchFolder::SetUp();
    // Windows has no address-space limit of a process, and Wine's own start-up maps far more than the
    // program does.
    if (windowsProgram()) GTEST_SKIP() << "RLIMIT_AS is a Linux limit; the program under test is a Windows build";
    if (!haveTool("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  }

  // The program on args with its address space limited to bytes.
  int runLimited(long long bytes, const std::string& args, std::string* console) {
    return run("prlimit --as=" + std::to_string(bytes) + " " + binary() + " " + args + " </dev/null", console);
  }

  // The run's .asc made without a limit and kept as reference.asc.
  void runReference(const std::string& args, const std::string& asc) {
    std::string console;
    ASSERT_EQ(runHere(args, &console), 0) << console;
    fs::rename(asc, "reference.asc");
  }
};

// 3 GiB, as a batch scheduler may set it on a compute node: the 3.6 GB grid is refused at once, with nothing allocated
// or written; a grid of 0.6 million cells is made under the same limit.
TEST_F(MemoryLimit, GridsPlannedPastTheLimitAreRefusedBeforeAnyAllocation) {
  const long long limit = 3 * 1024 * kMiB;
  std::string console;
  EXPECT_EQ(runLimited(limit, "-b -asc -grid0.008 field_d.dat", &console), 1) << console;
  EXPECT_NE(console.find("Planned grid: 20000 rows x 30000 columns, 3600000000 bytes.\n\n"
                         "ERROR - Could not allocate enough memory (RAM) for a grid of 20000 rows x 30000 columns:\n"
                         "        grid spacing 0.008 over mesh extents x 0. to 240., y 0. to 160.\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Allocating memory for grid interpolation"), std::string::npos) << console;
  EXPECT_FALSE(fs::exists("field_d_t1.0000_g0.008.asc"));

  runReference("-b -asc -grid0.25 field_d.dat", "field_d_t1.0000_g0.25.asc");
  EXPECT_EQ(runLimited(limit, "-b -asc -grid0.25 field_d.dat", &console), 0) << console;
  EXPECT_NE(console.find("Planned grid: 640 rows x 960 columns, 3686400 bytes."), std::string::npos) << console;
  EXPECT_EQ(readFile("field_d_t1.0000_g0.25.asc"), readFile("reference.asc"));
}

// 64 MiB leaves room for a thread or two beside the program: the run goes on with them, and the grid is
// the same bytes as without a limit. 20 MiB does not hold the blocks the mesh is read in: the run ends
// through an error that names memory, not a software check, and writes nothing.
TEST_F(MemoryLimit, TightLimitsRunOnFewerThreadsOrEndNamingMemory) {
  runReference("-b -asc -grid1 field_d.dat", "field_d_t1.0000_g001.asc");
  std::string console;
  EXPECT_EQ(runLimited(64 * kMiB, "-b -asc -grid1 field_d.dat", &console), 0) << console;
  EXPECT_EQ(console.find("SOFTWARE CHECK"), std::string::npos) << console;
  EXPECT_EQ(readFile("field_d_t1.0000_g001.asc"), readFile("reference.asc"));
  fs::remove("field_d_t1.0000_g001.asc");

  EXPECT_EQ(runLimited(20 * kMiB, "-b -asc -grid1 field_d.dat", &console), 1) << console;
  EXPECT_NE(console.find("\nERROR - Could not allocate enough memory (RAM).\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("SOFTWARE CHECK"), std::string::npos) << console;
  EXPECT_FALSE(fs::exists("field_d_t1.0000_g001.asc"));
}

}  // namespace
