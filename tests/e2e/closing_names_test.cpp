// What a run names as it opens and closes its layers and as it ends: an output shapefile layer is named
// by the sets it writes (one per shape type, m_dMax_P.shp), never by the layer's own name, which no file
// takes; a MapInfo layer and an input layer keep their own names. A -vector run whose selected .xmdf
// datasets are all scalar ends saying that it had no vector dataset to draw, rather than that a dataset
// or time does not exist.
#include <set>
#include <sstream>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {
    "unlat.2dm",      "unlat_d.dat",    "unlat_V.dat",    "unlat.xmdf",     "uncc.2dm",   "uncc_V.dat",
    "river.2dm",      "river.xmdf",     "tsteps.2dm",     "tsteps.xmdf",    "plane.2dm",  "plane_h.dat",
    "cplp_lines.shp", "cplp_lines.shx", "cplp_lines.dbf", "cplp_lines.prj"};

class ClosingNamesRun : public ScratchFolder {
 protected:
  ClosingNamesRun() : ScratchFolder("e2e_closing_names", kModels) {}
};

// The lines that open and close layers, in order.
std::vector<std::string> layerLines(const std::string& console) {
  std::vector<std::string> lines;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Opening GIS Layer: ", 0) == 0 || line.rfind("Closing GIS Layer ", 0) == 0) lines.push_back(line);
  return lines;
}

// The files one such line names: after "Opening GIS Layer: ", or between "[" and "]...", each after ", ".
std::vector<std::string> namedFiles(const std::string& line) {
  std::string list;
  if (line.rfind("Opening GIS Layer: ", 0) == 0) {
    list = line.substr(std::string("Opening GIS Layer: ").size());
  } else {
    const std::size_t open = line.find('['), close = line.rfind("]...");
    if (open == std::string::npos || close == std::string::npos || close < open) return {line};
    list = line.substr(open + 1, close - open - 1);
  }
  std::vector<std::string> files;
  for (std::size_t from = 0;;) {
    const std::size_t comma = list.find(", ", from);
    files.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return files;
    from = comma + 2;
  }
}

// Every writer of shapefile layers (points, arrows, cells, grid points, the mesh's two sets or its cells
// alone, the -txt layer, the two sets of long profiles beside their input layer) and a MapInfo layer:
// the lines name exactly the .shp files that the run made (and the inputs it read), each of them.
TEST_F(ClosingNamesRun, LayerLinesNameTheFilesWritten) {
  struct Case {
    const char* args;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The road: the layer is m_dMax.shp, its one set m_dMax_P.shp.
      {"-b -shp -max unlat_d.dat",
       {"Opening GIS Layer: unlat_dMax_P.shp", "Closing GIS Layer 1 [unlat_dMax_P.shp]..."}},
      {"-b -shp -max -out res unlat_d.dat", {"Opening GIS Layer: res_P.shp", "Closing GIS Layer 1 [res_P.shp]..."}},
      {"-b -shp -vector -t1.5 unlat_V.dat",
       {"Opening GIS Layer: unlat_V_t1.5000_R.shp", "Closing GIS Layer 1 [unlat_V_t1.5000_R.shp]..."}},
      {"-b -shp -cc -t1.5 uncc_V.dat",
       {"Opening GIS Layer: uncc_V_t1.5000_R.shp", "Closing GIS Layer 1 [uncc_V_t1.5000_R.shp]..."}},
      {"-b -shp -grid10 -typeAll -t1.5 unlat.xmdf",
       {"Opening GIS Layer: unlat_d_g010_t1.5000_P.shp", "Closing GIS Layer 1 [unlat_d_g010_t1.5000_P.shp]...",
        "Opening GIS Layer: unlat_vvec_g010_t1.5000_P.shp", "Closing GIS Layer 1 [unlat_vvec_g010_t1.5000_P.shp]..."}},
      {"-b -shp unlat.2dm",
       {"Opening GIS Layer: unlat.2dm_P.shp, unlat.2dm_R.shp", "Closing GIS Layer 1 [unlat.2dm_P.shp, unlat.2dm_R.shp]..."}},
      // No point kept: the cells alone, and no word of a point set.
      {"-b -shp -ptsC unlat.2dm", {"Opening GIS Layer: unlat.2dm_R.shp", "Closing GIS Layer 1 [unlat.2dm_R.shp]..."}},
      {"-b -txt -typed -t1 river.xmdf",
       {"Opening GIS Layer: river_d.txt_R.shp", "Closing GIS Layer 1 [river_d.txt_R.shp]..."}},
      // The input layer is the file read; the profiles' layer writes a point set (empty here) and a line set.
      {"-b -lp cplp_lines.shp -t2 plane_h.dat",
       {"Opening GIS Layer: cplp_lines.shp",
        "Opening GIS Layer: cplp_lines_plane_h_2._P.shp, cplp_lines_plane_h_2._L.shp",
        "Closing GIS Layer 1 [cplp_lines.shp]...",
        "Closing GIS Layer 2 [cplp_lines_plane_h_2._P.shp, cplp_lines_plane_h_2._L.shp]..."}},
      {"-b -mif -max unlat_d.dat", {"Opening GIS Layer: unlat_dMax.mif", "Closing GIS Layer 1 [unlat_dMax.mif]..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string console;
    const std::vector<std::string> made = newFiles(c.args, 0, console);
    EXPECT_EQ(layerLines(console), c.lines) << console;
    std::set<std::string> named;
    for (const std::string& line : c.lines)
      for (const std::string& file : namedFiles(line)) {
        named.insert(file);
        EXPECT_TRUE(fs::is_regular_file(work_ / file)) << file << " is named but not there";
      }
    for (const std::string& file : made) {
      const fs::path ext = fs::path(file).extension();
      if (ext == ".shp" || ext == ".mif") {
        EXPECT_TRUE(named.count(file)) << file << " is written but not named";
      }
    }
    for (const std::string& file : made) fs::remove(work_ / file);
  }
}

// -vector (or -arrow) where every dataset selected is scalar: each is skipped with its warning, nothing is
// written, and the run ends saying that it had no vector dataset to draw, with or without -grid, for
// MapInfo and shapefiles, at one time, the maximum, the time of peak and every time, however the datasets
// were chosen; the hint says what the file holds.
TEST_F(ClosingNamesRun, VectorRunsOfScalarDatasetsSayNoVectorDatasetWasSelected) {
  const std::string end =
      "\nERROR - No data processed - -vector draws the vector datasets and the run selected none: no layer is "
      "written.\n";
  const std::string selectOne =
      "   Select a vector dataset of river.xmdf (as -typev or -v<id>), or leave -vector out to write the scalar "
      "datasets.\n";
  const std::string noneHeld = "   tsteps.xmdf holds no vector dataset: leave -vector out to write the scalar datasets.\n";
  struct Case {
    const char* args;
    std::vector<std::string> skipped;
    std::string hint;
  };
  const Case cases[] = {
      // The road.
      {"-b -mif -vector -grid20 -typed -max river.xmdf", {"River/Maximums/Depth"}, selectOne},
      {"-b -shp -vector -typed -tAll river.xmdf", {"River/Maximums/Depth", "River/Temporal/Depth"}, selectOne},
      {"-b -shp -arrow -grid20 -typeh -t1 river.xmdf", {"River/Temporal/Water Level"}, selectOne},
      {"-b -mif -vector -typeh -tmax river.xmdf", {"River/Times/Time of Peak h"}, selectOne},
      {"-b -shp -vector -s1 -max river.xmdf", {"River/Maximums/Depth"}, selectOne},
      {"-b -mif -vector -grid20 -typeAll -tAll tsteps.xmdf",
       {"Model/Maximums/Depth", "Model/Temporal/Depth", "Model/Temporal/Water Level"}, noneHeld},
      // Point types that keep no point too: without a vector dataset no arrow could be drawn anyway.
      {"-b -shp -vector -ptsC -typeAll -max tsteps.xmdf", {"Model/Maximums/Depth"}, noneHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string console;
    EXPECT_EQ(newFiles(c.args, 1, console), std::vector<std::string>{});
    for (const std::string& path : c.skipped)
      EXPECT_NE(console.find("\nWARNING - Unable to write -vector or -arrow output for scalar dataset.\n"
                             "   Skipping \"" + path + "\": no layer is written for it.\n"),
                std::string::npos)
          << console;
    EXPECT_NE(console.find(end + c.hint), std::string::npos) << console;
    EXPECT_EQ(console.find("check that dataset and timestep exist"), std::string::npos) << console;
    EXPECT_EQ(console.find("GIS Layer"), std::string::npos) << console;
  }
}

// The other ends of a -vector run that writes nothing keep their own cause: a time whose folder holds no
// dataset of the type (nothing was skipped: the dataset is not there), and point types that keep no point
// where a vector dataset was selected beside a skipped scalar one.
TEST_F(ClosingNamesRun, OtherEndsOfVectorRunsKeepTheirCause) {
  struct Case {
    const char* args;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"-b -shp -vector -typed -min river.xmdf",
       {"\nERROR - No minimum dataset of Depth in river.xmdf: the minimum asked for is read from the Minimums folder.\n",
        "\nERROR - No data processed - check that dataset and timestep exist in file.\n"}},
      {"-b -shp -vector -ptsC -typeAll -t1.5 unlat.xmdf",
       {"   Skipping \"Creek/Temporal/Depth\": no layer is written for it.\n",
        "\nERROR - No data processed - no point of the mesh has the point types of -ptsC: no layer is written.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string console;
    EXPECT_EQ(newFiles(c.args, 1, console), std::vector<std::string>{});
    for (const std::string& piece : c.pieces) EXPECT_NE(console.find(piece), std::string::npos) << console;
    EXPECT_EQ(console.find("draws the vector datasets"), std::string::npos) << console;
  }
}

}  // namespace
