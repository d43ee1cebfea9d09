// End-to-end cases of the inputs a run settles before its first output: every file it will read (the
// results, the mesh, the -cp and -lp layers with each file beside them, the projection header, the -wld
// table; named or answered at a prompt) is known as an input before anything is written, so an output over
// any of them is refused with nothing written; and an input that will be refused (missing, cut short, not
// fitting the mesh) ends the run before an output that comes before its reading is written.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Every entry under the current folder: a file's bytes, a link's target, a folder's mark.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    const std::string name = e.path().lexically_relative(".").generic_string();
    if (e.is_symlink())
      entries[name] = "<link to " + fs::read_symlink(e.path()).generic_string() + ">";
    else if (e.is_fifo())
      entries[name] = "<pipe>";  // never opened: that would wait for a writer
    else if (e.is_socket())
      entries[name] = "<socket>";
    else if (e.is_directory())
      entries[name] = "<folder>";
    else
      entries[name] = readFile(e.path());
  }
  return entries;
}

// A socket bound at the name (and closed: the file stays).
bool makeSocket(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return bound;
}

// Removes what a run left beside the entries of an earlier snapshot, so that the next run starts alike.
void removeNew(const std::map<std::string, std::string>& before) {
  for (const auto& [name, bytes] : snapshot())
    if (!before.count(name)) fs::remove_all(name);
}

// Copies the files of a model layer (those of the extensions given) under another stem.
void copyLayer(const std::string& from, const std::string& to, const std::vector<std::string>& extensions) {
  for (const std::string& ext : extensions) fs::copy_file(from + ext, to + ext);
}

const std::vector<std::string> kShapefile = {".shp", ".shx", ".dbf", ".prj"};
const std::vector<std::string> kMapInfo = {".mif", ".mid"};

class SettledInputs : public ScratchFolder {
 protected:
  SettledInputs()
      : ScratchFolder("settled_inputs",
                      {"plane.2dm", "plane_h.dat", "Header.mif", "Projection.prj", "cplp_points.shp", "cplp_points.shx",
                       "cplp_points.dbf", "cplp_points.prj", "cplp_points.mif", "cplp_points.mid", "cplp_lines.shp",
                       "cplp_lines.shx", "cplp_lines.dbf", "cplp_lines.prj", "cplp_lines.mif", "cplp_lines.mid",
                       "qgis_lines_multi2.mif", "qgis_lines_multi2.mid", "qgis_lines_open.mif", "qgis_lines_open.mid",
                       "river.2dm", "river.xmdf", "shortvel.2dm", "shortvel.xmdf"}) {}

  // The program on args with the console answering answers (printf form; "" for none): its status, and
  // what it printed with "\n" line ends in console.
  int runAnswering(const std::string& args, const std::string& answers, std::string& console) {
    const std::string command = answers.empty() ? binary() + " " + args + " </dev/null"
                                                : "printf '" + answers + "' | " + binary() + " " + args;
    const int status = run(environment_ + command, &console);
    console = plainLineEnds(console);
    return status;
  }

  // The program on args, answering answers, must end with status 1 and print message, and leave the folder
  // as it was to the byte (what it left beside is removed, so that the next run starts alike).
  void expectRefusedWithNothingWritten(const std::string& args, const std::string& answers,
                                       const std::string& message) {
    const auto before = snapshot();
    std::string console;
    EXPECT_EQ(runAnswering(args, answers, console), 1) << console;
    EXPECT_NE(console.find(message), std::string::npos) << console;
    const auto after = snapshot();
    EXPECT_TRUE(after == before) << snapshotDifferences(before, after) << console;
    removeNew(before);
  }
};

// Each row: a run one of whose outputs is, by its name or through a link, a file the run reads. The run
// is refused naming both, and the folder is as before to the byte: the input kept, no output written,
// also where that input is read only after an earlier output (the -lp layer beside -cp) or the output is
// the second of the run (the markers of -lp after the -cp layer).
TEST_F(SettledInputs, AnOutputOverAnyInputIsRefusedWithNothingWritten) {
  // The -lp layer named as the -cp output: a line layer without a .prj (the points lend theirs), and the
  // same in MapInfo.
  copyLayer("cplp_points", "pa", kShapefile);
  copyLayer("cplp_lines", "pa_plane_h_1._P", {".shp", ".shx", ".dbf"});
  copyLayer("cplp_points", "pb", kMapInfo);
  copyLayer("cplp_lines", "pb_plane_h_1.", kMapInfo);
  // A table answered for the -lp layer's missing .dbf (.mid) that the -cp output names.
  copyLayer("cplp_points", "pc", kShapefile);
  copyLayer("cplp_lines", "lc", {".shp", ".shx", ".prj"});
  fs::copy_file("cplp_lines.dbf", "pc_plane_h_1._P.dbf");
  copyLayer("cplp_points", "pd", kMapInfo);
  fs::copy_file("cplp_lines.mif", "ld.mif");
  fs::copy_file("cplp_lines.mid", "pd_plane_h_1..mid");
  // The -cp layer named as the markers of -lp, written after the -cp output; and a table answered for its
  // missing .dbf that the markers name.
  copyLayer("cplp_points", "pf_plane_h_1._P", kShapefile);
  copyLayer("cplp_lines", "pf", kShapefile);
  copyLayer("cplp_points", "pg_plane_h_1.", kMapInfo);
  copyLayer("cplp_lines", "pg", kMapInfo);
  copyLayer("cplp_points", "qh", {".shp", ".shx", ".prj"});
  fs::copy_file("cplp_points.dbf", "ph_plane_h_1._L.dbf");
  copyLayer("cplp_lines", "ph", kShapefile);
  // Results answered at the prompt, with the projection header beside them; a raster table saved as .wld.
  fs::create_directories("sub");
  for (const char* f : {"plane.2dm", "plane_h.dat", "Header.mif"}) fs::copy_file(f, std::string("sub/") + f);
  fs::copy_file("plane.2dm", "m9.mif");
  std::ofstream("t15.wld", std::ios::binary) << kRasterTable;
  std::ofstream("t16.wld", std::ios::binary) << kRasterTable;
  // An output name that is a link to an input: written through, it would change the input. Every file
  // beside a layer (the .shx that no reader opens, the .cpg), the results of both kinds and the mesh,
  // named and answered.
  copyLayer("cplp_points", "pi", kShapefile);
  copyLayer("cplp_lines", "li", kShapefile);
  fs::create_symlink("li.shx", "pi_plane_h_1._P.shx");
  copyLayer("cplp_points", "pj", kShapefile);
  copyLayer("cplp_lines", "lj", kShapefile);
  std::ofstream("lj.cpg", std::ios::binary) << "UTF-8";
  fs::create_symlink("lj.cpg", "pj_plane_h_1._P.cpg");
  copyLayer("cplp_points", "pk", kShapefile);
  copyLayer("cplp_lines", "lk", kShapefile);
  fs::create_symlink("pk.shx", "lk_plane_h_1._L.shx");
  fs::copy_file("plane_h.dat", "lone_h.dat");
  fs::create_symlink("plane.2dm", "m10.mif");
  fs::create_symlink("plane_h.dat", "r11.mif");
  fs::create_symlink("plane_h.dat", "r12.mif");
  fs::create_symlink("river.xmdf", "x13.asc");
  // The -lp layer named as the -cp output of a later step of the run: .dat results over every time,
  // .xmdf results over the times of a dataset.
  copyLayer("cplp_points", "pn", kShapefile);
  copyLayer("cplp_lines", "pn_plane_h_2._P", {".shp", ".shx", ".dbf"});
  copyLayer("cplp_points", "po", kMapInfo);
  copyLayer("cplp_lines", "po_river_d_t1.5000", kMapInfo);

  struct Row {
    std::string args;
    std::string answers;  // printf form
    std::string output;   // as the refusal names them
    std::string input;
  };
  const std::vector<Row> rows = {
      {"-b -cp pa.shp -lp pa_plane_h_1._P.shp -t1 plane_h.dat", "", "pa_plane_h_1._P.shp", "pa_plane_h_1._P.shp"},
      {"-b -cp pb.mif -lp pb_plane_h_1..mif -t1 plane_h.dat", "", "pb_plane_h_1..mif", "pb_plane_h_1..mif"},
      {"-b -cp pc.shp -lp lc.shp -t1 plane_h.dat", "pc_plane_h_1._P.dbf\\n", "pc_plane_h_1._P.dbf",
       "pc_plane_h_1._P.dbf"},
      {"-b -cp pd.mif -lp ld.mif -t1 plane_h.dat", "pd_plane_h_1..mid\\n", "pd_plane_h_1..mid", "pd_plane_h_1..mid"},
      {"-b -cp pf_plane_h_1._P.shp -lp pf.shp -t1 plane_h.dat", "", "pf_plane_h_1._P.shp", "pf_plane_h_1._P.shp"},
      {"-b -cp pg_plane_h_1..mif -lp pg.mif -t1 plane_h.dat", "", "pg_plane_h_1..mif", "pg_plane_h_1..mif"},
      {"-b -cp qh.shp -lp ph.shp -t1 plane_h.dat", "ph_plane_h_1._L.dbf\\n", "ph_plane_h_1._L.dbf",
       "ph_plane_h_1._L.dbf"},
      // The mesh named by -2dm, the projection header beside results answered, the -wld table named and
      // answered.
      {"-b -mif -out m9 -2dm m9.mif -t1 plane_h.dat", "", "m9.mif", "m9.mif"},
      {"-b -mif -out sub/Header -t1 missing_h.dat", "sub/plane_h.dat\\n", "sub/Header.mif", "sub/Header.mif"},
      {"-b -wld t15.wld", "", "t15.wld", "t15.wld"},
      {"-b -wld missing.tab", "t16.wld\\n", "t16.wld", "t16.wld"},
      // Output names that are links to inputs.
      {"-b -cp pi.shp -lp li.shp -t1 plane_h.dat", "", "pi_plane_h_1._P.shx", "li.shx"},
      {"-b -cp pj.shp -lp lj.shp -t1 plane_h.dat", "", "pj_plane_h_1._P.cpg", "lj.cpg"},
      {"-b -cp pk.shp -lp lk.shp -t1 plane_h.dat", "", "lk_plane_h_1._L.shx", "pk.shx"},
      {"-b -mif -out m10 -t1 lone_h.dat", "plane.2dm\\n", "m10.mif", "plane.2dm"},
      {"-b -mif -out r11 -t1 plane_h.dat", "", "r11.mif", "plane_h.dat"},
      {"-b -mif -out r12 -t1 missing_h.dat", "plane_h.dat\\n", "r12.mif", "plane_h.dat"},
      {"-b -asc -typed -t1.5 -out x13 river.xmdf", "", "x13.asc", "river.xmdf"},
      // A later step's output: refused at the first, before its layers are written.
      {"-b -cp pn.shp -lp pn_plane_h_2._P.shp -tAll plane_h.dat", "", "pn_plane_h_2._P.shp", "pn_plane_h_2._P.shp"},
      {"-b -cp po.mif -lp po_river_d_t1.5000.mif -typed -tAll river.xmdf", "", "po_river_d_t1.5000.mif",
       "po_river_d_t1.5000.mif"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    expectRefusedWithNothingWritten(
        r.args, r.answers,
        "\nERROR - Output " + r.output + " would replace " + r.input + ", an input of this run.\n"
        "   The input is left as it is: give the output another name, or the input another place.\n");
  }
}

// -cp and -lp layers of one name in two folders: both outputs go beside the results under one name, and
// the markers would replace the calibration points just written. Refused before either is written.
TEST_F(SettledInputs, LayersWhoseOutputsShareANameAreRefusedWithNothingWritten) {
  fs::create_directories("pts");
  fs::create_directories("lns");
  copyLayer("cplp_points", "pts/lay", kShapefile);
  copyLayer("cplp_lines", "lns/lay", kShapefile);
  copyLayer("cplp_points", "pts/lay", kMapInfo);
  copyLayer("cplp_lines", "lns/lay", kMapInfo);
  struct Row {
    std::string args;
    std::string ext;
    std::string shared;
  };
  const std::vector<Row> rows = {
      {"-b -cp pts/lay.shp -lp lns/lay.shp -t1 plane_h.dat", ".shp", "lay_plane_h_1._P.shp"},
      {"-b -cp pts/lay.mif -lp lns/lay.mif -tAll plane_h.dat", ".mif", "lay_plane_h_1..mif"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    expectRefusedWithNothingWritten(r.args, "",
                                    "\nERROR - The calibration points of pts/lay" + r.ext +
                                        " and the long-profile markers of lns/lay" + r.ext +
                                        " would both be written to " + r.shared +
                                        ".\n   Give the two layers different names, and run again.\n");
  }
}

// Each row: a run whose -lp layer (or a table beside it) is missing with no answer, or will be refused,
// beside the -cp layer written before it; and an .xmdf run whose last selected dataset does not fit the
// mesh, beside the grids of those before it. The run ends with status 1 and writes nothing.
TEST_F(SettledInputs, AnInputThatWillBeRefusedEndsTheRunBeforeItsFirstOutput) {
  copyLayer("cplp_lines", "nodbf", {".shp", ".shx", ".prj"});
  fs::copy_file("cplp_lines.mif", "nomid.mif");
  copyLayer("cplp_lines", "cutshp", kShapefile);
  fs::resize_file("cutshp.shp", fs::file_size("cutshp.shp") - 20);
  copyLayer("cplp_lines", "cutdbf", kShapefile);
  fs::resize_file("cutdbf.dbf", fs::file_size("cutdbf.dbf") - 20);
  struct Row {
    std::string args;
    std::string message;
  };
  const std::string points = "-b -cp cplp_points.shp -lp ";
  const std::string mifPoints = "-b -cp cplp_points.mif -lp ";
  const std::vector<Row> rows = {
      {points + "nodbf.shp -t1 plane_h.dat", "\nCHECK 0008 - \"nodbf.dbf\" cannot be found\n"},
      {mifPoints + "nomid.mif -t1 plane_h.dat", "\nCHECK 0008 - \"nomid.mid\" cannot be found\n"},
      {points + "cutshp.shp -t1 plane_h.dat", "\nERROR 0425 - End of .shp file encountered whilst reading object type.\n"},
      {points + "cutdbf.shp -t1 plane_h.dat", "ERROR 0408 - End of .dbf file encountered whilst reading record."},
      {mifPoints + "qgis_lines_open.mif -t1 plane_h.dat",
       "\nERROR - Could not read the following line in .mid file - check for correct attributes\n"},
      {mifPoints + "qgis_lines_multi2.mif -t1 plane_h.dat",
       "\nERROR - Combined polylines not yet supported.  Please disaggregate.\n"},
      {"-b -asc -typeAll -t1.5 shortvel.xmdf",
       "\nERROR - Dataset \"River/Temporal/Vector Velocity\" holds 10 values per time step, expecting one per mesh "
       "node: 12.\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    expectRefusedWithNothingWritten(r.args, "", r.message);
  }
}


// The models of the products beyond the -cp/-lp layers, copied beside the fixture's.
void copyModels(const std::vector<std::string>& names) {
  for (const std::string& name : names) fs::copy_file(modelsDir() / name, name);
}

// Each row: a file the run reads (the mesh named by -2dm, a projection header answered at the prompt, a
// name of a layer's own output) at the name of a .cpg that a shapefile set of the run would remove, as
// one left beside it by an earlier run. The run is refused before anything is written, and the input
// stays.
TEST_F(SettledInputs, ACodePageFileTheRunWouldRemoveIsRefusedWhereItIsAnInput) {
  fs::copy_file("plane.2dm", "plane_h_t1.0000_P.cpg");
  fs::copy_file("river.2dm", "river_d.txt_R.cpg");
  // A projection header that is a folder, answered with a projection text of the layer's name.
  fs::create_directories("hp/Header.prj");
  for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("hp/") + f);
  std::ofstream("hp/plane_h_t1.0000_P.cpg", std::ios::binary) << "PROJCS[\"MGA56\"]\n";
  struct Row {
    std::string args;
    std::string answers;  // printf form
    std::string input;
  };
  const std::vector<Row> rows = {
      {"-b -shp -t1 -2dm plane_h_t1.0000_P.cpg plane_h.dat", "", "plane_h_t1.0000_P.cpg"},
      {"-b -shp -t1 hp/plane_h.dat", "hp/plane_h_t1.0000_P.cpg\\n", "hp/plane_h_t1.0000_P.cpg"},
      {"-b -txt -typed -t1.5 -2dm river_d.txt_R.cpg river.xmdf", "", "river_d.txt_R.cpg"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    expectRefusedWithNothingWritten(
        r.args, r.answers, "\n\nERROR - Output " + r.input + " would replace " + r.input + ", an input of this run.\n");
  }
}

// Each row: a run of every product whose outputs could meet an input, one of those outputs, at a later
// time or dataset than the first, named as a file the run reads (the mesh named by -2dm, or a projection
// header answered at the prompt). Every file the run would write or remove is known before its first
// output: the run is refused then, naming both, and the folder is as before to the byte.
TEST_F(SettledInputs, AnOutputOfAnyStepOverAnInputIsRefusedBeforeTheFirst) {
  copyModels({"small.2dm", "small_V.dat", "hires.2dm", "hires_h.dat", "cc.2dm", "cc_d.dat"});
  fs::create_directories("hp/Header.prj");
  for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("hp/") + f);
  struct Row {
    std::string args;
    std::string answers;  // printf form: the header answered, a projection text at the output's name
    std::string mesh;     // the mesh the output names: a copy of it stands at the output's name
    std::string output;
  };
  const std::vector<Row> rows = {
      // Node results at the last time and a later one: points of MapInfo and of shapefiles, arrows, the
      // regions of cells (one time, over the .cpg its set would remove).
      {"-b -mif -tAll -2dm plane_hMax.mif plane_h.dat", "", "plane.2dm", "plane_hMax.mif"},
      {"-b -shp -tAll -2dm plane_h_t2.0000_P.dbf plane_h.dat", "", "plane.2dm", "plane_h_t2.0000_P.dbf"},
      {"-b -shp -vector -tAll -2dm small_VMax_R.shx small_V.dat", "", "small.2dm", "small_VMax_R.shx"},
      {"-b -shp -region -t2 -2dm hires_h_t2.0000_R.cpg hires_h.dat", "", "hires.2dm", "hires_h_t2.0000_R.cpg"},
      // Cell-centred results.
      {"-b -shp -tAll -2dm cc_d_t2.0000_R.shp cc_d.dat", "", "cc.2dm", "cc_d_t2.0000_R.shp"},
      // Grids: the .prj beside the last, answered as the projection header; an -out name over every time;
      // the layer of -grid.
      {"-b -asc -tAll hp/plane_h.dat", "hp/plane_hMax_g005.prj\\n", "", "hp/plane_hMax_g005.prj"},
      {"-b -asc -tAll -out run -2dm run_t2.0000_g005.asc plane_h.dat", "", "plane.2dm", "run_t2.0000_g005.asc"},
      {"-b -mif -grid5 -tAll -2dm plane_h_t2.0000_g005.mid plane_h.dat", "", "plane.2dm", "plane_h_t2.0000_g005.mid"},
      // .xmdf results: a later dataset, a later time of a dataset, an -out name over several datasets.
      {"-b -mif -typeAll -t1.5 -2dm river_vvec_t1.5000.mif river.xmdf", "", "river.2dm", "river_vvec_t1.5000.mif"},
      {"-b -shp -typed -tAll -2dm river_d_t1.5000_P.shx river.xmdf", "", "river.2dm", "river_d_t1.5000_P.shx"},
      {"-b -asc -typeAll -t1.5 -out run -2dm run_vvec_g005_t1.5000.prj river.xmdf", "", "river.2dm",
       "run_vvec_g005_t1.5000.prj"},
      // The layer written beside a -txt table.
      {"-b -txt -typed -tAll -2dm river_d.txt_R.dbf river.xmdf", "", "river.2dm", "river_d.txt_R.dbf"},
      // A mesh converted alone: its layer's region set removing a .cpg, and its grid.
      {"-b -shp hp/plane.2dm", "hp/plane.2dm_R.cpg\\n", "", "hp/plane.2dm_R.cpg"},
      {"-b -asc -out hp/grid hp/plane.2dm", "hp/grid.asc\\n", "", "hp/grid.asc"},
      // The .csv of a profile at the last step of -lp (a name met twice in the layer, numbered "_2").
      {"-b -lp cplp_lines.shp -tAll -2dm 'cplp_lines_plane_h_Max_Main Channel_2.csv' plane_h.dat", "", "plane.2dm",
       "cplp_lines_plane_h_Max_Main Channel_2.csv"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    if (r.mesh.empty())
      std::ofstream(r.output, std::ios::binary) << "PROJCS[\"MGA56\"]\n";
    else
      fs::copy_file(r.mesh, r.output);
    expectRefusedWithNothingWritten(
        r.args, r.answers,
        "\n\nERROR - Output " + r.output + " would replace " + r.output + ", an input of this run.\n"
        "   The input is left as it is: give the output another name, or the input another place.\n");
    fs::remove(r.output);
  }
}

// Each row: an input at the name of a file the run does not make (the region set of a layer of points, the
// .prj of a grid whose folder holds no projection header). The run goes on, the input stays, and the
// outputs are those of the same run on the mesh under its own name.
TEST_F(SettledInputs, AnInputAtANameTheRunDoesNotWriteStaysAndTheRunGoesOn) {
  fs::create_directories("np");
  for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("np/") + f);
  struct Row {
    std::string args;  // %s: the mesh
    std::string input;
    std::string output;
  };
  const std::vector<Row> rows = {
      {"-b -shp -t1 -2dm %s plane_h.dat", "plane_h_t1.0000_R.shp", "plane_h_t1.0000_P.shp"},
      {"-b -asc -t1 -2dm %s np/plane_h.dat", "np/plane_h_t1.0000_g005.prj", "np/plane_h_t1.0000_g005.asc"},
  };
  auto command = [](const Row& r, const std::string& mesh) {
    std::string args = r.args;
    return args.replace(args.find("%s"), 2, mesh);
  };
  // A snapshot with the write dates of its .dbf files masked: two runs on other days compare equal.
  auto masked = [](std::map<std::string, std::string> entries) {
    for (auto& [name, bytes] : entries)
      if (name.ends_with(".dbf")) zeroDbfDate(bytes);
    return entries;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const auto start = snapshot();
    std::string console;
    ASSERT_EQ(runAnswering(command(r, "plane.2dm"), "", console), 0) << console;
    const auto expected = masked(snapshot());
    removeNew(start);
    fs::copy_file("plane.2dm", r.input);
    ASSERT_EQ(runAnswering(command(r, r.input), "", console), 0) << console;
    auto after = masked(snapshot());
    EXPECT_EQ(after[r.input], readFile("plane.2dm"));
    after.erase(r.input);
    EXPECT_TRUE(after == expected) << snapshotDifferences(expected, after) << console;
    if (r.output.ends_with(".shp") && haveTool("ogrinfo")) {
      EXPECT_FALSE(gdalGeometries(r.output).empty());
    }
    if (r.output.ends_with(".asc") && haveTool("gdalinfo")) {
      std::string info;
      EXPECT_EQ(run("gdalinfo -stats '" + r.output + "'", &info), 0) << info;
      EXPECT_NE(info.find("Size is 8, 6"), std::string::npos) << info;
    }
    removeNew(start);
  }
}


// Two outputs of one run under one name: the profiles of a dataset outside any folder, named without a
// time, and of a polyline whose name begins as the time of another dataset's step. The later would replace
// the earlier: the run is refused before its first output.
TEST_F(SettledInputs, TwoOutputsOfOneRunUnderOneNameAreRefusedWithNothingWritten) {
  copyModels({"sharednames.2dm", "sharednames.xmdf", "sharednames_lines.mif", "sharednames_lines.mid"});
  expectRefusedWithNothingWritten("-b -lp sharednames_lines.mif -typeAll -tAll sharednames.xmdf", "",
                                  "\n\nERROR - Two outputs of this run would both be written to "
                                  "sharednames_lines_sharednames_vvec_t1.5000_X.csv: the second would replace the "
                                  "first.\n"
                                  "   Nothing is written: give the inputs they are named after names that keep them "
                                  "apart, and run again.\n");
}

// Each row: a name of an output of the run, at any step, where a folder stands, a pipe that an output
// completed by going back in it cannot go into (also through a link), a socket, or a link that leads round
// to itself. The run is refused before its first output, naming the output and what stands there, with
// nothing written and without waiting at the pipe (runs bounded by a timeout). A link into a folder that is
// not there is asked about before the first output, as a missing folder is when an output is opened; at
// the end of input the run ends there, with nothing written.
TEST_F(SettledInputs, ANameNoOutputCanBeWrittenToIsRefusedBeforeTheFirstOutput) {
  std::ofstream("t.tab", std::ios::binary) << kRasterTable;
  enum class At { Folder, LinkToFolder, Pipe, LinkToPipe, Socket, LinkLoop, LinkIntoNoFolder };
  struct Row {
    std::string args;
    std::string name;  // the output, as the refusal names it
    At at;
  };
  const std::string shpLater = "plane_hMax_P.shx";
  const std::string csvLater = "cplp_lines_plane_h_Max_Spur_East.csv";
  const std::string ascLater = "plane_hMax_g005.asc";
  const std::vector<Row> rows = {
      // Folders at the last step's outputs of layers, grids and profiles, at the mesh's own layer, and at a
      // world file.
      {"-b -shp -tAll plane_h.dat", "plane_hMax_P.dbf", At::Folder},
      {"-b -mif -tAll plane_h.dat", "plane_hMax.mid", At::Folder},
      {"-b -lp cplp_lines.shp -tAll plane_h.dat", csvLater, At::Folder},
      {"-b -txt -tAll plane_h.dat", "plane_h.txt", At::Folder},
      {"-b -shp -typed -tAll river.xmdf", "river_d_t1.5000_P.shp", At::Folder},
      {"-b -mif plane.2dm", "plane.2dm.mid", At::Folder},
      {"-b -wld t.tab", "t.wld", At::Folder},
      {"-b -asc -tAll plane_h.dat", "plane_hMax_g005.prj", At::LinkToFolder},
      // A folder where a set would write its .cpg, or remove a stale one.
      {"-b -shp -tAll plane_h.dat", "plane_hMax_P.cpg", At::Folder},
      // Pipes at outputs completed by going back in them: the .dbf of the one step, a later step's .shx
      // and .asc.
      {"-b -shp -t1 plane_h.dat", "plane_h_t1.0000_P.dbf", At::Pipe},
      {"-b -shp -tAll plane_h.dat", shpLater, At::Pipe},
      {"-b -asc -tAll plane_h.dat", ascLater, At::Pipe},
      {"-b -shp -tAll plane_h.dat", "plane_h_t2.0000_P.shp", At::LinkToPipe},
      // A socket, a link that leads to itself, and a link into a folder that is not there (asked for, as a
      // missing folder is, and at the end of input refused), at a later step's .shx, a profile's .csv and a
      // grid.
      {"-b -shp -tAll plane_h.dat", shpLater, At::Socket},
      {"-b -lp cplp_lines.shp -tAll plane_h.dat", csvLater, At::Socket},
      {"-b -asc -tAll plane_h.dat", ascLater, At::Socket},
      {"-b -shp -tAll plane_h.dat", shpLater, At::LinkLoop},
      {"-b -lp cplp_lines.shp -tAll plane_h.dat", csvLater, At::LinkLoop},
      {"-b -asc -tAll plane_h.dat", ascLater, At::LinkLoop},
      {"-b -shp -tAll plane_h.dat", shpLater, At::LinkIntoNoFolder},
      {"-b -lp cplp_lines.shp -tAll plane_h.dat", csvLater, At::LinkIntoNoFolder},
      {"-b -asc -tAll plane_h.dat", ascLater, At::LinkIntoNoFolder},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args + ", " + r.name);
    const bool folder = r.at == At::Folder || r.at == At::LinkToFolder;
    // Named pipes, sockets and symbolic links of the Linux file system: Windows has no such names at an
    // output (its links need rights that a user seldom has, and lead as Wine's Linux folders make them).
    if (!folder && windowsProgram()) continue;
    const bool link = r.at == At::LinkToFolder || r.at == At::LinkToPipe;
    const std::string target = link ? "elsewhere" : r.name;
    if (folder) {
      fs::create_directories(target);
      std::ofstream(target + "/kept.txt", std::ios::binary) << "kept";
    } else if (r.at == At::Pipe || r.at == At::LinkToPipe) {
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    } else if (r.at == At::Socket) {
      ASSERT_TRUE(makeSocket(target));
    }
    if (link) fs::create_symlink(target, r.name);
    if (r.at == At::LinkLoop) fs::create_symlink(r.name, r.name);
    if (r.at == At::LinkIntoNoFolder) fs::create_symlink("gone/" + r.name, r.name);
    environment_ = "timeout 60 ";
    std::string why;
    switch (r.at) {
      case At::Pipe:
      case At::LinkToPipe:
        why = " is a pipe, not a regular file: the output is completed by going back in it, which a pipe cannot "
              "take.\n   Nothing is written: remove the pipe";
        break;
      case At::Socket:
        why = " is a socket, not a regular file: the run cannot write it.\n   Nothing is written: remove the socket";
        break;
      case At::LinkLoop:
        why = " is a symbolic link that leads round in a loop: the run cannot write it.\n"
              "   Nothing is written: remove the link";
        break;
      default:
        why = " is a folder, not a file: the run cannot write it.\n   Nothing is written: move the folder away";
    }
    const std::string said =
        r.at == At::LinkIntoNoFolder
            ? "\n Output " + r.name + " is a symbolic link into a folder that is not there: gone\n Nothing is "
              "written yet: create the folder (or remove the link), then press Enter.\n\nPress Enter to Continue\n"
              "\nERROR - No answer: the console input has ended. Output " + r.name +
              " is a symbolic link into a folder that is not there: gone.\n"
            : "\n\nERROR - Output " + r.name + why + " or give the output another name, and run again.\n";
    expectRefusedWithNothingWritten(r.args, "", said);
    environment_.clear();
    fs::remove_all(r.name);
    fs::remove_all(target);
  }
}

}  // namespace
