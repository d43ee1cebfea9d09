// End-to-end cases of runs refused part-way through writing, over the outputs of an earlier good run of the
// same names: every file in the folder is left byte for byte as it was, and nothing new is left (no file cut
// short, no temporary file). A rerun that succeeds replaces earlier outputs whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Every file of the folder (below it too) with its bytes.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    const std::string name = e.path().lexically_relative(".").generic_string();
    std::string bytes = e.is_regular_file() ? readFile(e.path()) : std::string("<folder>");
    if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
    files[name] = bytes;
  }
  return files;
}

void writeText(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Replaces line `line` (1-based) of a text file.
void replaceLine(const std::string& name, int line, const std::string& text) {
  std::string all = readFile(name), out;
  int k = 1;
  std::size_t from = 0;
  while (from < all.size()) {
    std::size_t end = all.find('\n', from);
    end = end == std::string::npos ? all.size() : end + 1;
    out += k == line ? text + "\n" : all.substr(from, end - from);
    from = end;
    ++k;
  }
  writeText(name, out);
}

class KeptOutputs : public ScratchFolder {
 protected:
  KeptOutputs() : ScratchFolder("kept_outputs") {}

 public:
  void runGood(const std::string& args) {
    std::string console;
    ASSERT_EQ(runHere(args, &console), 0) << args << "\n" << console;
  }
};

// Each row: an earlier good run (or other preparation), a change that makes the same command fail while it
// writes, and the refusal. After it the folder is exactly as before.
TEST_F(KeptOutputs, ARefusedRunLeavesEveryEarlierFileAsItWas) {
  struct Row {
    std::string label;
    std::function<void(KeptOutputs&)> prepare;
    std::string args;
    std::string message;
    rlim_t fileSizeLimit = 0;  // a limit set for the refused run (a Linux process limit)
  };
  const std::string cp = "-b -cp cplp_points.mif -t1 plane_h.dat";
  const std::string txt = "-b -txt -typed -tAll damagedstep.xmdf";
  const std::vector<Row> rows = {
      {"a .mid line whose observed value is not a number, met while writing the calibration-point layer",
       [&](KeptOutputs& t) {
         t.runGood(cp);
         replaceLine("cplp_points.mid", 2, "bad,\"not a number\",0.00");  // its three values, the first no number
       },
       cp, "ERROR - Calibration point without an observed value: column 1 (Observed) of its record holds \"bad\""},
      {"a material id too wide for its .dbf field: both shapefile sets of the mesh",
       [](KeptOutputs& t) {
         fs::copy_file("small.2dm", "widemat.2dm");
         t.runGood("-b -shp widemat.2dm");
         std::string mesh = readFile("widemat.2dm");
         const std::string cell = "E3T 1 1 2 6 1 ";
         mesh.replace(mesh.find(cell), cell.size(), "E3T 1 1 2 6 1234567890 ");
         writeText("widemat.2dm", mesh);
       },
       "-b -shp widemat.2dm", "ERROR 0418 - Value 1234567890 does not fit field MatID (8 characters) of widemat.2dm_R.dbf."},
      {"an output name taken by a folder: refused before the .mif beside it is opened",
       [](KeptOutputs& t) {
         t.runGood("-b -mif -t1 plane_h.dat");
         fs::remove("plane_h_t1.0000.mid");
         fs::create_directory("plane_h_t1.0000.mid");
       },
       "-b -mif -t1 plane_h.dat", "ERROR - Output plane_h_t1.0000.mid is a folder, not a file"},
      {"a damaged .xmdf step met by -txt: neither the table nor its layer",
       [](KeptOutputs&) {
         for (const char* f : {"damagedstep_d.txt", "damagedstep_d.txt_R.shp", "damagedstep_d.txt_R.shx",
                               "damagedstep_d.txt_R.dbf", "damagedstep_d.txt_R.prj"})
           writeText(f, std::string("earlier ") + f);
       },
       txt, "ERROR - Reading data [XF_READ_SCALAR_VALUES_TIMESTEP] while reading damagedstep.xmdf"},
      {"-tAll over a .dat cut inside its third step",
       [](KeptOutputs& t) {
         fs::copy_file("plane.2dm", "cut.2dm");
         fs::copy_file("plane_h.dat", "cut_h.dat");
         t.runGood("-b -mif -tAll cut_h.dat");
         fs::resize_file("cut_h.dat", 356);  // the third step starts at byte 306
       },
       "-b -mif -tAll cut_h.dat", "ERROR - .dat file ends inside the time step at time 99999.000: cut_h.dat"},
      {"a file-size limit of 4096 bytes: the .shp and .dbf of the mesh outgrow it",
       [](KeptOutputs& t) { t.runGood("-b -shp mapgrid.2dm"); }, "-b -shp mapgrid.2dm",
       "ERROR - Could not write file: ", 4096},
      {"a file-size limit of 1000 bytes: the grid outgrows it after its .prj is written",
       [](KeptOutputs& t) { t.runGood("-b -asc -grid0.5 -t1 plane_h.dat"); }, "-b -asc -grid0.5 -t1 plane_h.dat",
       "ERROR - Could not write file: plane_h_t1.0000_g0.50.asc", 1000},
      {"a file-size limit of 1000 bytes met by -tAll: the first grid outgrows it",
       [](KeptOutputs& t) { t.runGood("-b -asc -grid0.5 -tAll plane_h.dat"); }, "-b -asc -grid0.5 -tAll plane_h.dat",
       "ERROR - Could not write file: plane_h_t", 1000},
      {"a file-size limit of 1 byte: the .prj and the rest of the sets",
       [](KeptOutputs& t) { t.runGood("-b -shp small.2dm"); }, "-b -shp small.2dm",
       "ERROR - Could not write file: ", 1},
  };
  const auto models = snapshot();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    if (r.fileSizeLimit != 0 && windowsProgram()) continue;  // a Linux process limit: Windows has no such limit
    r.prepare(*this);
    if (HasFatalFailure()) return;
    // The earlier outputs made unlike anything the run writes: one rewritten, even with the same bytes as
    // before, shows.
    for (const auto& [name, bytes] : snapshot())
      if (!models.count(name) && fs::is_regular_file(name))
        std::ofstream(name, std::ios::binary | std::ios::app) << "earlier";
    const auto before = snapshot();
    std::string console;
    const int status = r.fileSizeLimit != 0
                           ? runWithFileSizeLimit(binary() + " " + r.args, r.fileSizeLimit, console)
                           : runHere(r.args, &console);
    EXPECT_EQ(status, 1) << console;
    EXPECT_NE(console.find(r.message), std::string::npos) << r.message << "\n" << console;
    // The limit is said as the system's reason on the same line.
    if (r.fileSizeLimit != 0) {
      const std::size_t at = console.find(r.message);
      const std::size_t end = console.find('\n', at);
      EXPECT_NE(console.substr(at, end - at).find(" (File too large)"), std::string::npos) << console;
    }
    const auto after = snapshot();
    EXPECT_TRUE(after == before) << snapshotDifferences(before, after) << console;
  }
}

// A rerun that succeeds over earlier outputs of the same names (here longer, of other bytes) replaces each
// whole: the files are those of a run in a clean folder, and no temporary file is left. On Windows this
// is the rename over an existing file.
TEST_F(KeptOutputs, ARerunReplacesEarlierOutputsWhole) {
  const std::vector<std::string> runs = {"-b -cp cplp_points.mif -t1 plane_h.dat", "-b -shp small.2dm",
                                         "-b -txt -typed -max flow.xmdf"};
  const auto models = snapshot();
  for (const std::string& args : runs) runGood(args);
  auto fresh = snapshot();
  std::vector<std::string> outputs;
  for (const auto& [name, bytes] : fresh) {
    if (models.count(name)) continue;
    outputs.push_back(name);
    writeText(name, std::string(bytes.size() + 100, 'x'));
  }
  ASSERT_GE(outputs.size(), 10u);
  for (const std::string& args : runs) runGood(args);
  const auto after = snapshot();
  EXPECT_TRUE(after == fresh) << snapshotDifferences(fresh, after);
}

}  // namespace
