// End-to-end cases of the -cp and -lp layers as files: each layer, with every file beside it, is found once
// and read from those files at every time and dataset of a run, whatever the run writes on the way (Linux,
// where an output may differ from a layer's name in case only); and a name that cannot be a layer is refused
// by option and name before the mesh is read, while a folder is asked for.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Every file under a folder and its bytes, the .dbf write date masked.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().lexically_relative(folder).generic_string()] = comparableBytes(e.path());
  return files;
}

// A model file copied under another name: {model, name}.
using Copy = std::pair<std::string, std::string>;

// The files of a model layer under another stem, each extension of the model taken to the one given
// (".SHP" for ".shp": a layer saved with upper-case extensions).
std::vector<Copy> layerAs(const std::string& model, const std::string& stem, const std::vector<std::string>& from,
                          const std::vector<std::string>& to) {
  std::vector<Copy> copies;
  for (std::size_t k = 0; k < from.size(); ++k) copies.push_back({model + from[k], stem + to[k]});
  return copies;
}

const std::vector<std::string> kShp = {".shp", ".shx", ".dbf", ".prj"};
const std::vector<std::string> kShpUpper = {".SHP", ".SHX", ".DBF", ".PRJ"};
const std::vector<std::string> kMif = {".mif", ".mid"};
const std::vector<std::string> kMifUpper = {".MIF", ".MID"};

std::vector<Copy> join(std::vector<std::vector<Copy>> parts) {
  std::vector<Copy> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class LayerFiles : public ScratchFolder {
 protected:
  LayerFiles()
      : ScratchFolder("layer_files",
                      {"m.2dm", "m_h.dat", "plane.2dm", "plane_h.dat", "river.2dm", "river.xmdf", "cplp_points.shp",
                       "cplp_points.shx", "cplp_points.dbf", "cplp_points.prj", "cplp_points.mif", "cplp_points.mid",
                       "cplp_lines.shp", "cplp_lines.shx", "cplp_lines.dbf", "cplp_lines.prj", "cplp_lines.mif",
                       "cplp_lines.mid", "cplp_river_points.mif", "cplp_river_points.mid", "cplp_river_lines.mif",
                       "cplp_river_lines.mid", "cplp_river_points.shp", "cplp_river_points.shx",
                       "cplp_river_points.dbf", "cplp_river_points.prj", "cplp_river_lines.shp",
                       "cplp_river_lines.shx", "cplp_river_lines.dbf", "cplp_river_lines.prj", "cp1252_points.cpg"}) {}

  // A folder of the test's own holding the results and meshes and the files given; the program runs there.
  void makeFolder(const fs::path& folder, const std::vector<Copy>& files) {
    fs::create_directories(folder);
    for (const char* model : {"m.2dm", "m_h.dat", "plane.2dm", "plane_h.dat", "river.2dm", "river.xmdf"})
      fs::copy_file(model, folder / model);
    for (const auto& [model, name] : files) fs::copy_file(model, folder / name);
  }

  // The program on args in folder with the console answering answers (printf form; "" for none): its
  // status, and what it printed with "\n" line ends in console.
  int runIn(const fs::path& folder, const std::string& args, const std::string& answers, std::string& console) {
    const std::string input = answers.empty() ? " </dev/null" : "";
    const std::string feed = answers.empty() ? "" : "printf '" + answers + "' | ";
    const int status =
        run("(cd '" + folder.string() + "' && " + feed + environment_ + binary() + " " + args + input + ")", &console);
    console = plainLineEnds(console);
    return status;
  }

  // The files a run in folder made or changed, with their bytes (.dbf dates masked).
  std::map<std::string, std::string> made(const fs::path& folder, const std::string& args, const std::string& answers,
                                          int& status, std::string& console) {
    const auto before = filesUnder(folder);
    status = runIn(folder, args, answers, console);
    std::map<std::string, std::string> result;
    for (const auto& [name, bytes] : filesUnder(folder)) {
      const auto was = before.find(name);
      if (was == before.end() || was->second != bytes) result[name] = bytes;
    }
    return result;
  }
};

// Each row: a run over several steps whose layers' names meet its own outputs on Linux, where names differ
// in case only: a layer typed in another case than on disk, or saved with upper-case extensions that the
// run's outputs do not take. An earlier step then writes a file that a later step would find under the
// layer's name, or that makes the match ignoring case ambiguous. Each layer is found before the first output
// and read from the same files at every step: the run writes, byte for byte, what the same run writes on
// the same layers under names that meet nothing (an output's name mapped from the one to the other by the
// layer it is named after), and GDAL reads the last step's markers back.
TEST_F(LayerFiles, EachLayerIsReadFromTheSameFilesAtEveryStep) {
  if (windowsProgram()) GTEST_SKIP() << "Windows takes names that differ in case only as one file.";
  const auto points = [](const std::string& stem, bool upper = false) {
    return layerAs("cplp_points", stem, kShp, upper ? kShpUpper : kShp);
  };
  const auto lines = [](const std::string& stem, bool upper = false) {
    return layerAs("cplp_lines", stem, kShp, upper ? kShpUpper : kShp);
  };
  struct Row {
    std::string args;          // the run whose layers meet its outputs
    std::vector<Copy> files;   // its layers as they are on disk
    std::string other;         // the same run on the layers "pts" and "lns"
    std::vector<Copy> otherFiles;
    // Output names of the run mapped to those of the other: the first prefix that matches is replaced (a
    // .csv is a profile's).
    std::vector<std::pair<std::string, std::string>> prefixes;
    std::string markers;       // the last step's markers of the other run (three), read back by GDAL
    std::string shown;         // the layer whose name meets an output, as it is on disk
    std::string answers = {};  // the console's answers to both runs (printf form)
  };
  const std::string times = " -tAll m_h.dat";
  const std::vector<Row> rows = {
      // Step 3 writes the -cp output G_m_h_3..mif, at step Max the -lp layer's name, typed in another case.
      {"-b -cp G.mif -lp G_m_h_3..mif" + times,
       join({layerAs("cplp_points", "g", kMif, kMif), layerAs("cplp_lines", "g_m_h_3.", kMif, kMif)}),
       "-b -cp pts.mif -lp lns.mif" + times,
       join({layerAs("cplp_points", "pts", kMif, kMif), layerAs("cplp_lines", "lns", kMif, kMif)}),
       {{"G_m_h_3._", "lns_"}, {"G_", "pts_"}}, "lns_m_h_Max.mif", "g_m_h_3..mif"},
      // The -cp layer typed as it is on disk, with upper-case extensions; step 3 writes its markers under the
      // name of the layer with a lower-case one.
      {"-b -cp l_m_h_3..MIF -lp l.mif" + times,
       join({layerAs("cplp_points", "l_m_h_3.", kMif, kMifUpper), layerAs("cplp_lines", "l", kMif, kMif)}),
       "-b -cp pts.mif -lp lns.mif" + times,
       join({layerAs("cplp_points", "pts", kMif, kMif), layerAs("cplp_lines", "lns", kMif, kMif)}),
       {{"l_m_h_3._", "pts_"}, {"l_", "lns_"}}, "lns_m_h_Max.mif", "l_m_h_3..MIF"},
      // The same of a shapefile: the markers' .dbf of step 3 beside the layer's .SHP.
      {"-b -cp l_m_h_3._L.SHP -lp l.shp" + times, join({points("l_m_h_3._L", true), lines("l")}),
       "-b -cp pts.shp -lp lns.shp" + times, join({points("pts"), lines("lns")}),
       {{"l_m_h_3._L_", "pts_"}, {"l_", "lns_"}}, "lns_m_h_Max_L.shp", "l_m_h_3._L.SHP"},
      // The -lp layer on disk in upper case: from step 1.5 on, the -cp output of step 0 matches it too.
      {"-b -cp gauges.shp -lp Gauges_m_h_0._P.shp" + times, join({points("gauges"), lines("GAUGES_M_H_0._P")}),
       "-b -cp pts.shp -lp lns.shp" + times, join({points("pts"), lines("lns")}),
       {{"Gauges_m_h_0._P_", "lns_"}, {"gauges_", "pts_"}}, "lns_m_h_Max_L.shp", "GAUGES_M_H_0._P.shp"},
      // An -lp shapefile of upper-case extensions beside -cp points with a .cpg: step 0 writes a .dbf and a
      // .cpg of the layer's name in lower case.
      {"-b -cp p.shp -lp p_m_h_0._P.SHP" + times,
       join({points("p"), {{"cp1252_points.cpg", "p.cpg"}}, lines("p_m_h_0._P", true)}),
       "-b -cp pts.shp -lp lns.shp" + times, join({points("pts"), {{"cp1252_points.cpg", "pts.cpg"}}, lines("lns")}),
       {{"p_m_h_0._P_", "lns_"}, {"p_", "pts_"}}, "lns_m_h_Max_L.shp", "p_m_h_0._P.SHP"},
      // A table answered for the -lp layer's missing .dbf stands for it at every step, also once step 0 has
      // written a .dbf of that name.
      {"-b -cp q.shp -lp q_m_h_0._P.shp" + times,
       join({points("q"), layerAs("cplp_lines", "Q_M_H_0._P", {".shp", ".shx", ".prj"}, {".shp", ".shx", ".prj"}),
             {{"cplp_lines.dbf", "t.dbf"}}}),
       "-b -cp pts.shp -lp lns.shp" + times,
       join({points("pts"), layerAs("cplp_lines", "lns", {".shp", ".shx", ".prj"}, {".shp", ".shx", ".prj"}),
             {{"cplp_lines.dbf", "t.dbf"}}}),
       {{"q_m_h_0._P_", "lns_"}, {"q_", "pts_"}}, "lns_m_h_Max_L.shp", "Q_M_H_0._P.shp", "t.dbf\\n"},
      // .xmdf results: a dataset over its times, and the datasets of every type at one time.
      {"-b -cp R.mif -lp R_river_h_t0.5000.mif -cpsd20 -typeh -tAll river.xmdf",
       join({layerAs("cplp_river_points", "r", kMif, kMif), layerAs("cplp_river_lines", "r_river_h_t0.5000", kMif, kMif)}),
       "-b -cp pts.mif -lp lns.mif -cpsd20 -typeh -tAll river.xmdf",
       join({layerAs("cplp_river_points", "pts", kMif, kMif), layerAs("cplp_river_lines", "lns", kMif, kMif)}),
       {{"R_river_h_t0.5000_", "lns_"}, {"R_", "pts_"}}, "lns_river_h_t1.5000.mif", "r_river_h_t0.5000.mif"},
      {"-b -cp s.shp -lp s_river_d_t1.0000_P.SHP -typeAll -t1 river.xmdf",
       join({layerAs("cplp_river_points", "s", kShp, kShp),
             layerAs("cplp_river_lines", "s_river_d_t1.0000_P", kShp, kShpUpper)}),
       "-b -cp pts.shp -lp lns.shp -typeAll -t1 river.xmdf",
       join({layerAs("cplp_river_points", "pts", kShp, kShp), layerAs("cplp_river_lines", "lns", kShp, kShp)}),
       {{"s_river_d_t1.0000_P_", "lns_"}, {"s_", "pts_"}}, "lns_river_h_t1.0000_L.shp",
       "s_river_d_t1.0000_P.SHP"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const fs::path here = "row" + std::to_string(++n), there = here / "other";
    makeFolder(here, r.files);
    makeFolder(there, r.otherFiles);
    int status = 0, otherStatus = 0;
    std::string console, otherConsole;
    const auto got = made(here, r.args, r.answers, status, console);
    const auto expected = made(there, r.other, r.answers, otherStatus, otherConsole);
    ASSERT_EQ(otherStatus, 0) << otherConsole;
    EXPECT_EQ(status, 0) << console;
    std::map<std::string, std::string> mapped;
    for (const auto& [name, bytes] : got) {
      if (name.rfind("other/", 0) == 0) continue;
      std::string as = name;
      // Only profiles make .csv files.
      const bool csv = name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0;
      for (const auto& [from, to] : r.prefixes)
        if (name.rfind(from, 0) == 0 && !(csv && to == "pts_")) {
          as = to + name.substr(from.size());
          break;
        }
      mapped[as] = bytes;
    }
    std::vector<std::string> gotNames, expectedNames;
    for (const auto& [name, bytes] : mapped) gotNames.push_back(name);
    for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
    EXPECT_EQ(gotNames, expectedNames) << console;
    for (const auto& [name, bytes] : expected) {
      if (mapped.count(name)) {
        EXPECT_TRUE(mapped.at(name) == bytes) << name;
      }
    }
    // Every step opens the layer that meets an output, and names it as it is on disk.
    const auto count = [&console](const std::string& piece) {
      std::size_t n = 0;
      for (std::size_t at = console.find(piece); at != std::string::npos; at = console.find(piece, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("\nOpening GIS Layer: " + r.shown + "\n"), count("\nEntering Calibration Point / Long Profile"))
        << console;
    // The files of the layers are as they were.
    for (const auto& [model, name] : r.files) EXPECT_TRUE(readFile(here / name) == readFile(model)) << name;
    // The last step's markers (the same bytes as the other run's) hold the markers along the profiles, as
    // GDAL reads them.
    std::string own = r.markers;
    for (const auto& [from, to] : r.prefixes)
      if (own.rfind(to, 0) == 0) {
        own = from + own.substr(to.size());
        break;
      }
    if (fs::exists(here / own)) {
      EXPECT_EQ(gdalGeometries((here / own).string()).size(), 3u) << own;
    } else {
      ADD_FAILURE() << own << " was not written: " << console;
    }
  }
}

// Each row: -cp or -lp given a name that cannot be a layer (neither .mif nor .shp, and no folder): a file of
// another kind, or a name that is not there. The run is refused with the line that says so and a line naming
// the option and the name, before the mesh is opened, and writes nothing.
TEST_F(LayerFiles, ANameThatIsNoLayerIsRefusedByOptionAndNameBeforeTheMeshIsRead) {
  std::ofstream("gauges.txt", std::ios::binary) << "x,y\n1005,2005\n";
  std::ofstream("lines.tab", std::ios::binary) << "!table\n";
  struct Row {
    std::string args;
    std::string said;  // the line after the refusal
  };
  const std::vector<Row> rows = {
      {"-b -cp gauges.txt -t1 plane_h.dat",
       "   -cp gauges.txt: the calibration-point layer must be a MapInfo .mif or a shapefile .shp."},
      {"-b -lp gauges.txt -t1 plane_h.dat",
       "   -lp gauges.txt: the long-profile layer must be a MapInfo .mif or a shapefile .shp."},
      {"-b -cp nosuchlayer -t1 plane_h.dat",
       "   -cp nosuchlayer: the calibration-point layer must be a MapInfo .mif or a shapefile .shp."},
      {"-b -lp nosuchlayer -t1 plane_h.dat",
       "   -lp nosuchlayer: the long-profile layer must be a MapInfo .mif or a shapefile .shp."},
      // Beside a layer that is one, and before the prompt for results that are not there.
      {"-b -cp cplp_points.shp -lp lines.tab -t1 plane_h.dat",
       "   -lp lines.tab: the long-profile layer must be a MapInfo .mif or a shapefile .shp."},
      {"-b -cp gauges.txt -t1 missing_h.dat",
       "   -cp gauges.txt: the calibration-point layer must be a MapInfo .mif or a shapefile .shp."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    int status = 0;
    std::string console;
    EXPECT_TRUE(made(".", r.args, "", status, console).empty()) << console;
    EXPECT_EQ(status, 1) << console;
    EXPECT_NE(console.find("\nERROR - Unable to determine gis file type, expecting .mif or .shp.\n" + r.said + "\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Trying to open file"), std::string::npos) << console;
    EXPECT_EQ(console.find("Please enter"), std::string::npos) << console;
  }
}

// A folder named where a layer is wanted, of any name (no extension, or one of another kind), is refused as
// one and asked for, as a folder named x.shp is; the name answered is the layer, its extension deciding the
// format, so the run writes what it writes with that name given. An answer that is no layer is refused as a
// name given is; and without an answer the run ends there, saying so, with nothing written.
TEST_F(LayerFiles, AFolderNamedForALayerIsAskedFor) {
  for (const char* folder : {"gaugesdir", "linesdir", "lines.txt"}) fs::create_directories(folder);
  std::ofstream("gauges.txt", std::ios::binary) << "x,y\n1005,2005\n";
  struct Answered {
    std::string args, folder, answers, named;
  };
  for (const Answered& r : std::vector<Answered>{
           {"-b -cp gaugesdir -t2 plane_h.dat", "gaugesdir", "cplp_points.shp\\n",
            "-b -cp cplp_points.shp -t2 plane_h.dat"},
           {"-b -lp linesdir -t1 plane_h.dat", "linesdir", "cplp_lines.mif\\n", "-b -lp cplp_lines.mif -t1 plane_h.dat"},
           {"-b -cp cplp_points.mif -lp lines.txt -tAll plane_h.dat", "lines.txt", "cplp_lines.mif\\n",
            "-b -cp cplp_points.mif -lp cplp_lines.mif -tAll plane_h.dat"},
           // A folder answered is refused in turn.
           {"-b -cp gaugesdir -t2 plane_h.dat", "gaugesdir", "linesdir\\ncplp_points.mif\\n",
            "-b -cp cplp_points.mif -t2 plane_h.dat"},
       }) {
    SCOPED_TRACE(r.args + " <- " + r.answers);
    int status = 0, namedStatus = 0;
    std::string console, namedConsole;
    const auto got = made(".", r.args, r.answers, status, console);
    for (const auto& [name, bytes] : got) fs::remove(name);
    const auto expected = made(".", r.named, "", namedStatus, namedConsole);
    for (const auto& [name, bytes] : expected) fs::remove(name);
    ASSERT_EQ(namedStatus, 0) << namedConsole;
    EXPECT_EQ(status, 0) << console;
    EXPECT_NE(console.find("\nCHECK 0008 - \"" + r.folder + "\" is a folder, not a file\n"), std::string::npos)
        << console;
    EXPECT_TRUE(got == expected) << console;
  }

  struct Refused {
    std::string args, answers;
    std::vector<std::string> said;
  };
  for (const Refused& r : std::vector<Refused>{
           {"-b -cp gaugesdir -t1 plane_h.dat", "",
            {"\nCHECK 0008 - \"gaugesdir\" is a folder, not a file\n",
             "\nERROR - No answer: the console input has ended. No other file name given: \"gaugesdir\" is a folder, "
             "not a file.\n   -cp gaugesdir: the calibration-point layer must be a file that can be read.\n"}},
           {"-b -cp cplp_points.shp -lp lines.txt -t1 plane_h.dat", "",
            {"\nCHECK 0008 - \"lines.txt\" is a folder, not a file\n",
             "\nERROR - No answer: the console input has ended. No other file name given: \"lines.txt\" is a folder, "
             "not a file.\n   -lp lines.txt: the long-profile layer must be a file that can be read.\n"}},
           {"-b -cp gaugesdir -t1 plane_h.dat", "gauges.txt\\n",
            {"\nERROR - Unable to determine gis file type, expecting .mif or .shp.\n   -cp gauges.txt: the "
             "calibration-point layer must be a MapInfo .mif or a shapefile .shp.\n"}},
       }) {
    SCOPED_TRACE(r.args + " <- " + r.answers);
    int status = 0;
    std::string console;
    EXPECT_TRUE(made(".", r.args, r.answers, status, console).empty()) << console;
    EXPECT_EQ(status, 1) << console;
    for (const std::string& line : r.said) EXPECT_NE(console.find(line), std::string::npos) << console;
  }
}

}  // namespace
