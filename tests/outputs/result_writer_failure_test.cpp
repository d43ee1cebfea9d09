// Result files that cannot be written whole: the message names the file and the system's reason, for a
// .dat written through the file units and for an .xmdf written by HDF5, whose reason comes from its
// file driver. The writes meet a file-size limit of the process (SIGXFSZ ignored, so that a write past
// it fails with "File too large"); Linux only.
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/units.h"
#include "inputs/dataset.h"
#include "outputs/result_writer.h"
#include "platform/xmdf/xmdf.h"
#include "support/console_capture.h"
#include "support/test_platform.h"

namespace {

// A file-size limit on this process while the object lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*oldSignal_)(int) = nullptr;
};

// A scalar step of n values, every cell wet.
Dataset bigStep(int n) {
  Dataset d;
  d.nValues = n;
  d.nCells = n;
  d.time = 1.0f;
  d.values.resize(static_cast<std::size_t>(n) + 1);
  d.active.assign(static_cast<std::size_t>(n) + 1, 1);
  for (int i = 1; i <= n; ++i) d.values[static_cast<std::size_t>(i)].x = 0.5f * static_cast<float>(i);
  return d;
}

class ResultWriterFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    unitsReset();
    INITUNITS(1000);
    setExitPause(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrum_result_failure_" + std::to_string(testProcessId()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    xfcloseall();
    unitsReset();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(ResultWriterFailure, ALimitPassedGivesTheReasonAndNoFile) {
  struct Case {
    const char* label;
    bool xmdf;
    std::string name;
  };
  const Case cases[] = {{".dat", false, path("big.dat")}, {".xmdf", true, path("big.xmdf")}};
  const Dataset step = bigStep(200000);  // about 1 MB of values
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ConsoleCapture console;
    ResultWriter w;
    w.fileName = c.name;
    w.isDat = !c.xmdf;
    w.isXmdf = c.xmdf;
    w.groupPath = "Results";
    w.datasetName = "Depth";
    int status = -1;
    {
      FileSizeLimit limit(64 * 1024);
      status = runEndStatus([&] {
        Dataset d = step;
        resOpenOutput(w);
        resWriteHeader(w, d);
        resWriteTimestep(w, d);
        resCloseOutput(w);
      });
    }
    EXPECT_EQ(status, kExitError);
    const std::string out = console.text();
    // HDF5 may meet the limit at the step's write or at the close; either message names the reason.
    EXPECT_NE(out.find(" (File too large)\n"), std::string::npos) << out;
    if (!c.xmdf) {
      EXPECT_NE(out.find("\nERROR - Could not write file: " + c.name + " (File too large)\n"), std::string::npos)
          << out;
    }
    xfcloseall();
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "a temporary or cut file is left";
  }
}
#endif
