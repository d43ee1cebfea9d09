// End-to-end cases of the grid writer's speed work: every grid of an -asc -tAll run (later grids reuse
// the kept geometry, cells first wet in a later step are worked out then, the next step is read ahead)
// is the file of that step converted alone. The e2e_threads runs repeat this with 1, 2 and 8 threads.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

namespace fs = std::filesystem;

TEST(SpeedGridAllTimes, EveryGridAsWhenConvertedAlone) {
  const fs::path base = fs::temp_directory_path() / ("kestrum_e2e_speedgrid_" + std::to_string(::getpid()));
  const fs::path old = fs::current_path();
  const char* times[] = {"0.5", "1.0", "1.5", "2.0"};
  auto prepare = [&](const fs::path& dir) {
    fs::create_directories(dir);
    for (const char* f : {"sgwet.2dm", "sgwet_d.dat", "Header.mif"})
      fs::copy_file(modelsDir() / f, dir / f, fs::copy_options::overwrite_existing);
    fs::current_path(dir);
  };
  std::string console;
  prepare(base / "all");
  ASSERT_EQ(e2e::run(binary() + " -b -asc -grid1.5 -tAll sgwet_d.dat </dev/null", &console), 0) << console;
  for (const char* t : times) {
    prepare(base / t);
    ASSERT_EQ(e2e::run(binary() + " -b -asc -grid1.5 -t" + t + " sgwet_d.dat </dev/null", &console), 0) << console;
    const std::string name = std::string("sgwet_d_t") + t + "000_g001.50.asc";
    const std::string alone = readFile(base / t / name);
    EXPECT_GT(alone.size(), 2000u) << name;
    EXPECT_EQ(readFile(base / "all" / name), alone) << name;
  }
  fs::current_path(old);
  fs::remove_all(base);
}

// A step cut short ends an -asc -tAll run with the message of the one-thread run, before any grid.
TEST(SpeedGridAllTimes, ALaterStepCutShortEndsTheRunAsOnOneThread) {
  const fs::path dir = fs::temp_directory_path() / ("kestrum_e2e_speedgrid_cut_" + std::to_string(::getpid()));
  const fs::path old = fs::current_path();
  fs::create_directories(dir);
  fs::copy_file(modelsDir() / "sgwet.2dm", dir / "cut.2dm", fs::copy_options::overwrite_existing);
  fs::copy_file(modelsDir() / "Header.mif", dir / "Header.mif", fs::copy_options::overwrite_existing);
  const std::string bytes = readFile(modelsDir() / "sgwet_d.dat");
  {
    std::ofstream cut(dir / "cut_d.dat", std::ios::binary);
    cut.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 100));  // inside the last step
  }
  fs::current_path(dir);
  std::string console;
  EXPECT_EQ(e2e::run(binary() + " -b -asc -grid1.5 -tAll cut_d.dat </dev/null", &console), 1);
  fs::current_path(old);
  EXPECT_NE(console.find("ERROR - .dat file ends inside the time step at time 2.000: cut_d.dat"), std::string::npos)
      << console;
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".asc") << entry.path();
  fs::remove_all(dir);
}

}  // namespace
