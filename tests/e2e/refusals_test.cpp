// End-to-end cases of runs that are refused once their inputs are read: the refusal comes before any
// output is opened, so a refused run leaves no file behind (no text table or maximum depth layer of
// -txt, no output of a dataset converted before another one that is refused, no grid whose writer
// cannot finish it). Also what such a refusal says: -type given a dataset name, a time whose folder holds
// no dataset of the quantity asked for, a close of an input that fails.
#include "e2e/e2e_harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

std::vector<Case> refusalCases() {
  return {
      // -txt: the text table and the maximum depth layer are made only when a dataset is converted.
      {"refused_txt_time_of_peak", "-b -txt -tmax river.xmdf", {}, {}, 1,
       {"WARNING - For .xmdf conversion to .txt output type not specified, using depths.",
        "ERROR - Nothing to convert at the time of peak (-tmax) of type d: -tmax converts \"Time of Peak h\" or "
        "\"Time of Peak V\" and takes -typeh or -typeV."}},
      {"refused_txt_without_time", "-b -txt -typed river.xmdf", {}, {}, 1,
       {"ERROR - Expecting an output time flag (-t, -max or -min)"}},
      {"refused_txt_nothing_selected", "-b -txt -typezz -t0.5 river.xmdf", {}, {}, 1,
       {"ERROR - Specified zz not found.\n"
        "   -type takes a data-type code (as -typed), not a dataset name; zz is no data-type code.\n"
        "   The data-type codes, each beside the dataset name it stands for (-typeAll takes every dataset):\n",
        "ERROR - No data processed - check that dataset and timestep exist in file."}},
      {"refused_txt_dat_time", "-b -txt -t7 small_d.dat", {}, {}, 1,
       {"ERROR - Could not find specified timestep in .dat file."}},
      // Every selected dataset must hold the time asked for: Depth holds 2, Velocity's nearest is 0.
      {"refused_time_of_a_later_dataset", "-b -mif -typeAll -t2 closetimes.xmdf", {}, {}, 1,
       {"Searching XMDF dataset for specified output time: 2.\n"
        "ERROR - Closest time \"0.\" is not within time search tolerance"}},
      // -type takes a code: a dataset name is told so, with the code it has and every code beside its name.
      {"refused_type_dataset_name", "-b -mif -typeDepth -t0.5 river.xmdf", {}, {}, 1,
       {"\nERROR - Specified Depth not found.\n"
        "   -type takes a data-type code (as -typed), not a dataset name; Depth is no data-type code.\n"
        "   Depth is the dataset name of data-type code d: give -typed.\n"
        "   The data-type codes, each beside the dataset name it stands for (-typeAll takes every dataset):\n"
        "   h    Water Level           d    Depth                 v    Velocity\n"
        "   q    Unit Flow             n    Manning n             n2   Manning n2\n",
        "   W    Vector Wind\n",
        "ERROR - No data processed - check that dataset and timestep exist in file."}},
      // A code whose quantity the file does not hold: the folder's dataset that the time reads is named
      // as missing, with the datasets of that quantity that the file holds.
      {"refused_min_not_held", "-b -mif -typed -min river.xmdf", {}, {}, 1,
       {"\nERROR - No minimum dataset of Depth in river.xmdf: the minimum asked for is read from the Minimums "
        "folder.\n   Datasets of Depth in river.xmdf: \"River/Maximums/Depth\", \"River/Temporal/Depth\".\n",
        "ERROR - No data processed - check that dataset and timestep exist in file."}},
      {"refused_max_not_held", "-b -mif -typeh -max tsteps.xmdf", {}, {}, 1,
       {"\nERROR - No maximum dataset of Water Level in tsteps.xmdf: the maximum asked for is read from the "
        "Maximums folder.\n   Datasets of Water Level in tsteps.xmdf: \"Model/Temporal/Water Level\".\n"}},
      {"refused_time_not_held", "-b -mif -typeAll -min tsteps.xmdf", {}, {}, 1,
       {"\nERROR - No minimum dataset in tsteps.xmdf: the minimum asked for is read from the Minimums folder.\n"}},
      // A grid step refused before its product is opened.
      {"refused_va_high_res_asc", "-b -asc -va -t2 hires_h.dat", {}, {}, 1,
       {"ERROR - \"-va\" not supported for high res results."}},
      {"refused_va_high_res_grid_layer", "-b -mif -grid1 -va -t2 hires_h.dat", {}, {}, 1,
       {"ERROR - \"-va\" not supported for high res results."}},
      // A results file given a mesh's name: its bytes are shown as text, cut short.
      {"refused_binary_mesh", "-b -mif badbinary.2dm", {}, {}, 1,
       {"\nERROR - Did not find \"MESH2D\" in first 6 characters of first line\nFound: "
        "\\xB8\\x0B\\x00\\x00d\\x00\\x00\\x00\\x03\\x00\\x00\\x00n\\x00\\x00\\x00\\x04\\x00\\x00\\x00x\\x00...\n"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Refusals, EndToEnd, ::testing::ValuesIn(refusalCases()), CaseName());

// Inputs that are pipes or devices are refused before they are opened, naming them and what they are.
class NotRegularInputs : public ScratchFolder {
 protected:
  NotRegularInputs() : ScratchFolder("not_regular_inputs") {}
};

TEST_F(NotRegularInputs, AreRefusedUnopened) {
  if (windowsProgram()) GTEST_SKIP() << "named pipes and devices of the Linux file system, which Wine does not give a "
                                        "Windows program as such";
  struct Refusal {
    std::string pipe;  // made a named pipe for the run ("" for none)
    std::string args;
    std::string message;
  };
  const std::string cannot = "ERROR - Could not open file for reading: ";
  const Refusal cases[] = {
      {"Header.prj", "-b -asc -t0.5 small_d.dat", cannot + "\"Header.prj\" is a pipe, not a regular file."},
      {"pipe.2dm", "-b -mif -t0.5 -2dm pipe.2dm small_d.dat", cannot + "\"pipe.2dm\" is a pipe, not a regular file."},
      {"pipe_d.dat", "-b -mif -t0.5 -2dm small.2dm pipe_d.dat",
       cannot + "\"pipe_d.dat\" is a pipe, not a regular file."},
      {"pipe.xmdf", "-b -mif -typed -max -2dm small.2dm pipe.xmdf",
       "ERROR - Could not open XMDF file \"pipe.xmdf\": it is a pipe, not a regular file."},
      {"", "-b -mif -t0.5 -2dm /dev/null small_d.dat", cannot + "\"/dev/null\" is a device, not a regular file."},
      // The console as the mesh: here the standard input is /dev/null, a device too.
      {"", "-b -shp -t0.5 -2dm /dev/stdin small_d.dat", cannot + "\"/dev/stdin\" is a device, not a regular file."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.args);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(work_)) before.insert(e.path().filename().string());
    std::string console;
    int status = 0;
    if (c.pipe.empty()) {
      status = runHere(c.args, &console);
    } else {
      ASSERT_EQ(::mkfifo(c.pipe.c_str(), 0600), 0);
      // The writing end waits to be opened: were the program to open the pipe after all, it would read an
      // empty file at once and fail on the message, rather than wait for ever.
      std::thread writer([&c] {
        const int fd = ::open(c.pipe.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
      });
      status = runHere(c.args, &console);
      // A reading end of our own lets the writer's open return when the program never opened the pipe.
      const int reader = ::open(c.pipe.c_str(), O_RDONLY | O_NONBLOCK);
      writer.join();
      if (reader >= 0) ::close(reader);
      before.insert(c.pipe);
    }
    EXPECT_EQ(status, 1) << console;
    EXPECT_NE(console.find("\n" + c.message + "\n"), std::string::npos) << console;
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(work_)) after.insert(e.path().filename().string());
    EXPECT_EQ(after, before);
    if (!c.pipe.empty()) fs::remove(c.pipe);
  }
}

// A close that fails is a failure to read the file when it is an input (the mesh, the results, a
// projection header), and to write it when it is an output. A library preloaded into the program
// (tests/support/fail_calls_shim.cpp) makes the close of the file named fail (Linux).
class FailedCloses : public ScratchFolder {
 protected:
  FailedCloses() : ScratchFolder("failed_closes", {"small.2dm", "small_d.dat", "Header.mif", "Projection.prj"}) {}
};

TEST_F(FailedCloses, NameTheInputReadOrTheOutputWritten) {
  if (windowsProgram()) GTEST_SKIP() << "a library preloaded into the Linux program";
  struct Failing {
    std::string file;  // the file whose close fails
    std::string args;
    std::string line;
  };
  const std::string reading = "ERROR - Could not read file: ", writing = "ERROR - Could not write file: ";
  const std::string why = " (Input/output error)";
  const Failing cases[] = {
      {"small.2dm", "-b -mif -t0.5 small_d.dat", reading + "small.2dm" + why},
      {"small_d.dat", "-b -mif -t0.5 small_d.dat", reading + "small_d.dat" + why},
      {"Header.mif", "-b -mif -t0.5 small_d.dat", reading + "Header.mif" + why},
      {"Projection.prj", "-b -shp -t0.5 small_d.dat", reading + "Projection.prj" + why},
      {"small_d_t0.5000.mid", "-b -mif -t0.5 small_d.dat", writing + "small_d_t0.5000.mid" + why},
  };
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.file);
    environment_ = "LD_PRELOAD=" KESTRUM_FAIL_CALLS " KESTRUM_SHIM_FAIL_CLOSE=" + c.file + " ";
    std::string console;
    EXPECT_EQ(runHere(c.args, &console), 1) << console;
    EXPECT_NE(console.find("\n" + c.line + "\n"), std::string::npos) << console;
    const std::string other = c.line.rfind(reading, 0) == 0 ? writing : reading;
    EXPECT_EQ(console.find(other), std::string::npos) << console;
  }
}

}  // namespace
