// End-to-end cases of names found in another case on Linux: the console names every file it opens, reads
// or writes as it is on disk (an input under its own spelling, an output in the folders found, under the
// name it is given), and names with letters beyond ASCII are found in another case as Windows finds them.
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The names of files that the console says were opened or closed: "Trying to open file <x>...OK" and the
// layers of "Closing GIS Layer <n> [<x>, <y>]...".
std::vector<std::string> namesInConsole(const std::string& console) {
  std::vector<std::string> names;
  const std::string trying = "Trying to open file ";
  for (std::size_t at = console.find(trying); at != std::string::npos; at = console.find(trying, at + 1)) {
    const std::size_t from = at + trying.size(), end = console.find("...OK", from);
    if (end != std::string::npos && console.find('\n', from) > end) names.push_back(console.substr(from, end - from));
  }
  const std::string closing = "Closing GIS Layer ";
  for (std::size_t at = console.find(closing); at != std::string::npos; at = console.find(closing, at + 1)) {
    const std::size_t open = console.find('[', at), close = console.find("]...", at);
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string list = console.substr(open + 1, close - open - 1);
    for (std::size_t from = 0; from <= list.size();) {
      std::size_t comma = list.find(", ", from);
      if (comma == std::string::npos) comma = list.size();
      names.push_back(list.substr(from, comma - from));
      from = comma + 2;
    }
  }
  return names;
}

class DiskNames : public ScratchFolder {
 protected:
  DiskNames()
      : ScratchFolder("e2e_disk_names", {"small.2dm", "small_d.dat", "Projection.prj", "outsame.2dm", "outsame.xmdf",
                                         "plane.2dm", "plane_h.dat", "cplp_points.shp", "cplp_points.shx",
                                         "cplp_points.dbf", "cplp_points.prj"}) {}
};

// Each row is run in a folder of its own holding the files of place (a model under its name there) and the
// folders of folders. The console must show every piece of shown and none of hidden, name only files that
// are there, and the run must make the files of made and leave those placed as they were.
TEST_F(DiskNames, TheConsoleNamesFilesAsTheyAreOnDisk) {
  if (windowsProgram()) GTEST_SKIP() << "Windows finds names ignoring case itself and shows them as given";
  struct Row {
    std::string label;
    std::vector<std::pair<std::string, std::string>> place;  // model, name in the row's folder
    std::vector<std::string> folders;
    std::string args;
    std::vector<std::string> shown, hidden, made;
  };
  const std::vector<std::pair<std::string, std::string>> model = {
      {"small.2dm", "m.2dm"}, {"small_d.dat", "m_d.dat"}, {"Projection.prj", "Projection.prj"}};
  const std::vector<std::pair<std::string, std::string>> shouting = {
      {"small.2dm", "ci/M.2dm"}, {"small_d.dat", "ci/M_D.dat"}, {"Projection.prj", "ci/PROJECTION.PRJ"}};
  const Row rows[] = {
      // An output folder found in another case: the layer is written there and named so.
      {"out_folder",
       model,
       {"SUB"},
       "-b -shp -max -out sub/x m_d.dat",
       {"Opening GIS Layer: SUB/x_P.shp\n", "Trying to open file SUB/x_P.shp...OK.",
        "Trying to open file SUB/x_P.dbf...OK.",
        "Closing GIS Layer 1 [SUB/x_P.shp]..."},
       {"sub/"},
       {"SUB/x_P.shp", "SUB/x_P.shx", "SUB/x_P.dbf", "SUB/x_P.prj"}},
      // The separators stay as given; only the letters are those on disk.
      {"out_folder_backslash",
       model,
       {"SUB"},
       "-b -mif -max -out 'sub\\x' m_d.dat",
       {"Trying to open file SUB\\x.mif...OK.", "Closing GIS Layer 1 [SUB\\x.mif]..."},
       {"sub\\"},
       {"SUB/x.mif", "SUB/x.mid"}},
      // Inputs named in another case: the results, the mesh beside them and the projection header are named
      // under their own spelling; the outputs keep the stem given.
      {"inputs",
       shouting,
       {},
       "-b -shp -max ci/m_d.dat",
       {"GIS Projection being extracted from ci/PROJECTION.PRJ\n", "Trying to open file ci/PROJECTION.PRJ...OK.",
        "SMS .2dm Mesh File is ci/M.2dm\n", "SMS data file is ci/M_D.dat\n", "Trying to open file ci/M_D.dat...OK.",
        "Trying to open file ci/M.2dm...OK.", "Scanning ci/M.2dm...", "Allocating arrays for processing ci/M.2dm...",
        "Reading Header for: ci/M_D.dat\n", "Closing GIS Layer 1 [ci/m_dMax_P.shp]..."},
       {"ci/m_d.dat", "ci/m.2dm", "ci/Projection.prj"},
       {"ci/m_dMax_P.shp", "ci/m_dMax_P.dbf", "ci/m_dMax_P.prj"}},
      {"xmdf",
       {{"outsame.2dm", "ci/F.2dm"}, {"outsame.xmdf", "ci/F.xmdf"}},
       {},
       "-b -mif -typeh -max ci/f.xmdf",
       {"Opening XMDF file \"ci/F.xmdf\".", "SMS .2dm Mesh File is ci/F.2dm\n", "Trying to open file ci/F.2dm...OK."},
       {"ci/f.xmdf", "ci/f.2dm"},
       {}},
      // A -cp layer named in another case.
      {"cp_layer",
       {{"plane.2dm", "p.2dm"},
        {"plane_h.dat", "p_h.dat"},
        {"cplp_points.shp", "Gauges.shp"},
        {"cplp_points.shx", "Gauges.shx"},
        {"cplp_points.dbf", "Gauges.dbf"},
        {"cplp_points.prj", "Gauges.prj"}},
       {},
       "-b -cp gauges.shp -t1 p_h.dat",
       {"Opening GIS Layer: Gauges.shp\n", "Extracting projection from: Gauges.shp\n"},
       {"gauges.shp"},
       {}},
      // The world file of a table named in another case, in a folder of another case: named after the table
      // as given, in the folder found.
      {"world_file",
       {},
       {"Img"},
       "-b -wld img/AERIAL.tab",
       {"Trying to open file Img/aerial.tab...OK.", "Trying to open file Img/AERIAL.wld...OK."},
       {"img/"},
       {"Img/AERIAL.wld"}},
      // Letters beyond ASCII in another case: the results, the mesh and an output folder.
      {"beyond_ascii",
       {{"small.2dm", "\xC3\xB6.2dm"}, {"small_d.dat", "\xC3\xB6_d.dat"}, {"Projection.prj", "Projection.prj"}},
       {"\xD0\x94\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95"},  // ДАННЫЕ
       "-b -asc -t0.5 -out \xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5/\xC3\x89t\xC3\xA9 \xC3\x96_D.dat",
       {"Trying to open file \xC3\xB6_d.dat...OK.", "Trying to open file \xC3\xB6.2dm...OK.",
        "Trying to open file \xD0\x94\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95/\xC3\x89t\xC3\xA9.asc...OK."},
       {"\xC3\x96_D.dat", "\xC3\x96.2dm"},
       {"\xD0\x94\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95/\xC3\x89t\xC3\xA9.asc"}},
      // The output keeps its own name beside an earlier one of the other case, which stays as it was.
      {"beyond_ascii_output_name",
       {{"small.2dm", "\xC3\xB6.2dm"},
        {"small_d.dat", "\xC3\xB6_d.dat"},
        {"Projection.prj", "Projection.prj"},
        {"Projection.prj", "\xC3\xB6_D_t0.5000_g005.asc"}},
       {},
       "-b -asc -t0.5 \xC3\x96_D.dat",
       {"Trying to open file \xC3\xB6_d.dat...OK.", "Trying to open file \xC3\x96_D_t0.5000_g005.asc...OK."},
       {},
       {"\xC3\x96_D_t0.5000_g005.asc"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const fs::path folder = work_ / r.label;
    fs::create_directory(folder);
    for (const std::string& f : r.folders) fs::create_directories(folder / fs::path(f));
    for (const auto& [from, to] : r.place) {
      fs::create_directories((folder / fs::path(to)).parent_path());
      fs::copy_file(work_ / from, folder / fs::path(to));
    }
    if (r.label == "world_file") {
      std::ofstream(folder / "Img" / "aerial.tab", std::ios::binary) << kRasterTable;
    }
    std::string console;
    ASSERT_EQ(run("(cd '" + folder.string() + "' && " + binary() + " " + r.args + " </dev/null)", &console), 0)
        << r.args << "\n" << console;
    for (const std::string& piece : r.shown)
      EXPECT_NE(console.find(piece), std::string::npos) << piece << "\n" << console;
    for (const std::string& piece : r.hidden)
      EXPECT_EQ(console.find(piece), std::string::npos) << piece << "\n" << console;
    for (std::string name : namesInConsole(console)) {
      for (char& c : name)
        if (c == '\\') c = '/';
      EXPECT_TRUE(fs::is_regular_file(folder / fs::path(name))) << name << " is named but not there\n" << console;
    }
    for (const std::string& f : r.made) EXPECT_TRUE(fs::is_regular_file(folder / fs::path(f))) << f << "\n" << console;
    for (const auto& [from, to] : r.place)
      EXPECT_EQ(readFile(folder / fs::path(to)), readFile(work_ / from)) << to << " was written";
    // Nothing is made under the name given in the other case.
    for (const std::string& piece : r.hidden) {
      if (piece.back() == '/') {
        EXPECT_FALSE(fs::exists(folder / fs::path(piece))) << piece;
      }
    }
  }
  // What was written is read back.
  if (!haveTool("ogrinfo") || !haveTool("gdalinfo")) GTEST_SKIP() << "GDAL tools not installed";
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -al -q '" + (work_ / "out_folder" / "SUB" / "x_P.shp").string() + "'", &text), 0) << text;
  EXPECT_NE(text.find("POINT"), std::string::npos) << text;
  EXPECT_EQ(run("ogrinfo -ro -al -q '" + (work_ / "inputs" / "ci" / "m_dMax_P.shp").string() + "'", &text), 0) << text;
  EXPECT_NE(text.find("POINT"), std::string::npos) << text;
  EXPECT_EQ(run("gdalinfo '" + (work_ / "beyond_ascii" / "\xD0\x94\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95" /
                                "\xC3\x89t\xC3\xA9.asc").string() + "'", &text), 0) << text;
  EXPECT_NE(text.find("Size is "), std::string::npos) << text;
}

}  // namespace
