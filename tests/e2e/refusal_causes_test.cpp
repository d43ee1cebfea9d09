// End-to-end cases of refusals that must name their own cause: a -cp or -lp layer that is not there (not
// a projection file beside it; the option that named it too) or that is a pipe, or an option word in its
// place, -type without a data-type code, and grids asked of cell-centred results.
// Each refused run writes no file.
#include "e2e/e2e_harness.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

void writeTextFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

const std::vector<std::string> kPlaneModel = {
    "plane.2dm",         "plane_h.dat",      "cplp_points.shp", "cplp_points.shx", "cplp_points.dbf",
    "cplp_points.prj",   "cplp_points.mif",  "cplp_points.mid", "cplp_lines.shp",  "cplp_lines.shx",
    "cplp_lines.dbf",    "cplp_lines.prj",   "Header.mif"};

class MissingLayer : public ScratchFolder {
 protected:
  MissingLayer() : ScratchFolder("refusal_missing_layer", kPlaneModel) {}
};

// A layer that is not there is named as given (folder and all) and asked for again, as a .mif layer
// always was; with the console input ended the run stops there, naming the option too. What lies beside it (the .prj of the
// layer that was meant, a projection header) changes nothing, and nothing is written, also where the
// other layer of the run is there.
TEST_F(MissingLayer, IsNamedWhateverLiesBesideIt) {
  fs::create_directories("sub");
  struct Row {
    std::string args;
    std::string layer;                // as the refusal names it
    std::string option;               // the option that named it
    std::vector<std::string> beside;  // made as copies of a projection before the run
  };
  const Row rows[] = {
      {"-cp gauge.shp -t1", "gauge.shp", "-cp", {}},
      {"-cp gauge.shp -t1", "gauge.shp", "-cp", {"gauge.prj"}},
      {"-lp sub/line.shp -t1", "sub/line.shp", "-lp", {}},
      {"-lp sub/line.shp -t1", "sub/line.shp", "-lp", {"sub/line.prj", "sub/Projection.prj"}},
      {"-cp sub/gauge.mif -t1", "sub/gauge.mif", "-cp", {}},
      {"-lp line.mif -t1", "line.mif", "-lp", {"Projection.mif", "line.prj"}},
      // Both missing: the first is asked for, and named with its option.
      {"-cp nos.shp -lp line.shp -t1", "nos.shp", "-cp", {}},
      // Beside a calibration-point layer that is there: of the same format (whose projection a profile
      // layer without one would take) and of the other (which needs a projection of its own).
      {"-cp cplp_points.shp -lp sub/line.shp -t1", "sub/line.shp", "-lp", {}},
      {"-cp cplp_points.mif -lp sub/line.shp -t1", "sub/line.shp", "-lp", {}},
      {"-cp cplp_points.mif -lp sub/line.shp -t1", "sub/line.shp", "-lp", {"sub/line.prj"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    for (const std::string& f : r.beside)
      fs::copy_file(f.find(".mif") != std::string::npos ? "Header.mif" : "cplp_points.prj", f);
    std::string console;
    const std::vector<std::string> made = newFiles("-b " + r.args + " plane_h.dat", 1, console);
    EXPECT_EQ(made, std::vector<std::string>{});
    EXPECT_NE(console.find("\nCHECK 0008 - \"" + r.layer + "\" cannot be found\n"), std::string::npos) << console;
    // The refusal names the option as the refusal of a name that is no layer does.
    const std::string what = r.option == "-cp" ? "calibration-point layer" : "long-profile layer";
    EXPECT_NE(console.find("ERROR - No answer: the console input has ended. No other file name given: \"" + r.layer +
                           "\" cannot be found.\n   " + r.option + " " + r.layer + ": the " + what +
                           " must be a file that can be read.\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Projection file"), std::string::npos) << console;
    for (const std::string& f : r.beside) fs::remove(f);
  }
}

// A layer that is a pipe is refused as one before the files beside it are looked for, whether its .prj is
// there or not, also where the other layer is there; the run ends before its first output, and never
// waits on the pipe.
TEST_F(MissingLayer, APipeIsRefusedWhateverLiesBesideIt) {
  if (windowsProgram()) GTEST_SKIP() << "named pipes of the Linux file system";
  ASSERT_EQ(::mkfifo("q.shp", 0600), 0);
  ASSERT_EQ(::mkfifo("q.mif", 0600), 0);
  environment_ = "timeout 120 ";
  struct Row {
    std::string args, pipe;
    bool prj;  // a q.prj beside the pipe
  };
  const Row rows[] = {
      {"-cp q.shp -t1", "q.shp", false},
      {"-cp q.shp -t1", "q.shp", true},
      {"-lp q.shp -t1", "q.shp", false},
      {"-lp q.shp -t1", "q.shp", true},
      {"-cp cplp_points.shp -lp q.shp -t1", "q.shp", false},
      {"-cp cplp_points.mif -lp q.shp -t1", "q.shp", false},
      {"-lp q.mif -t1", "q.mif", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args + (r.prj ? " (q.prj beside)" : ""));
    if (r.prj) fs::copy_file("cplp_points.prj", "q.prj");
    std::string console;
    EXPECT_EQ(newFiles("-b " + r.args + " plane_h.dat", 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find("\nERROR - Could not open file for reading: \"" + r.pipe + "\" is a pipe, not a regular file.\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Projection file"), std::string::npos) << console;
    EXPECT_EQ(console.find("Extracting projection from: " + r.pipe), std::string::npos) << console;
    if (r.prj) fs::remove("q.prj");
  }
}

// Where the layer is there, its projection is what is missing or found: a .shp without its .prj is still
// refused for that, and a layer named in another case than its files is found (as its .prj), as every
// file the program looks for is on Linux and on Windows.
TEST_F(MissingLayer, ALayerThatIsThereIsNotTakenForMissing) {
  fs::create_directories("sub");
  for (const char* ext : {".shp", ".shx", ".dbf"}) fs::copy_file(std::string("cplp_lines") + ext, std::string("sub/line") + ext);
  std::string console;
  std::vector<std::string> made = newFiles("-b -lp sub/line.shp -t1 plane_h.dat", 1, console);
  EXPECT_EQ(made, std::vector<std::string>{});
  EXPECT_NE(console.find("\nERROR - Projection file does not exist in folder: sub/line.prj\n"), std::string::npos)
      << console;
  EXPECT_EQ(console.find("CHECK 0008"), std::string::npos) << console;

  made = newFiles("-b -cp CPLP_Points.SHP -t1 plane_h.dat", 0, console);
  EXPECT_EQ(made.size(), 4u) << console;
  EXPECT_EQ(console.find("CHECK 0008"), std::string::npos) << console;
  // Named as it is on disk; the Windows program names it as given.
  const std::string layer = windowsProgram() ? "CPLP_Points.SHP" : "cplp_points.shp";
  EXPECT_NE(console.find("Extracting projection from: " + layer + "\n"), std::string::npos) << console;
}

// -cp and -lp take the layer from the next argument: without one, or with an option word in its place,
// the run ends before anything is read, naming the option and the word rather than a projection file of
// no name or a layer of no known kind.
TEST_F(MissingLayer, NoLayerAfterTheOption) {
  for (const auto& [args, said] : std::vector<std::pair<std::string, std::string>>{
           {"-b -t1 plane_h.dat -cp", "   Option -cp needs a value.\n   -cp takes the "},
           {"-b -lp \"\" -t1 plane_h.dat", "   Option -lp needs a value.\n   -lp takes the "},
           {"-b -cp -t1.5 plane_h.dat", "   Option -cp cannot take the value \"-t1.5\".\n   -cp takes the "},
           {"-b -cp cplp_points.shp -lp -t1 plane_h.dat", "   -t1 is an option, not a layer.\n"}}) {
    SCOPED_TRACE(args);
    std::string console;
    EXPECT_EQ(newFiles(args, 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find(said), std::string::npos) << console;
    EXPECT_EQ(console.find("Projection file"), std::string::npos) << console;
    EXPECT_EQ(console.find("Unable to determine gis file type"), std::string::npos) << console;
    EXPECT_EQ(console.find("Scanning plane.2dm"), std::string::npos) << console;
  }
}

class TypeWithoutCode : public ScratchFolder {
 protected:
  TypeWithoutCode() : ScratchFolder("refusal_type_without_code", {"river.2dm", "river.xmdf", "plane.2dm", "plane_h.dat"}) {}
};

// A bare -type (also "-type h", the code cut off by a blank) ends an .xmdf run before its mesh is read,
// saying once what -type takes, with the codes; the selection never reports an empty code as not found.
TEST_F(TypeWithoutCode, EndsAnXmdfRunAtOnceWithTheCodes) {
  for (const std::string args : {"-b -mif -type -t0.5 river.xmdf", "-b -shp -type h -max river.xmdf"}) {
    SCOPED_TRACE(args);
    std::string console;
    EXPECT_EQ(newFiles(args, 1, console), std::vector<std::string>{});
    const std::string said =
        "\nERROR - No data-type code given to -type.\n"
        "   -type takes a data-type code written after it, without a blank (-typed).\n"
        "   The data-type codes, each beside the dataset name it stands for (-typeAll takes every dataset):\n"
        "   h    Water Level           d    Depth                 v    Velocity\n";
    const std::size_t at = console.find(said);
    EXPECT_NE(at, std::string::npos) << console;
    EXPECT_EQ(console.find("ERROR - No data-type code", at + said.size()), std::string::npos) << console;
    EXPECT_EQ(console.find("Specified"), std::string::npos) << console;
    EXPECT_EQ(console.find("Unable to match data output type"), std::string::npos) << console;
    EXPECT_EQ(console.find("Scanning river.2dm"), std::string::npos) << console;
    EXPECT_EQ(console.find("No data processed"), std::string::npos) << console;
  }
}

// .dat results take no -type: a bare one is ignored with the warning any -type gets there, and the run
// converts.
TEST_F(TypeWithoutCode, IsIgnoredForDatResults) {
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -type -t1 plane_h.dat", 0, console),
            (std::vector<std::string>{"plane_h_t1.0000.mid", "plane_h_t1.0000.mif"}));
  EXPECT_NE(console.find("WARNING - Data type specified (-type, -s<scalar_ID> or -v<vector_ID> switch) this is "
                         "ignored for non XMDF files"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Unable to match data output type"), std::string::npos) << console;
  EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
}

class CellCentredGrids : public ScratchFolder {
 protected:
  CellCentredGrids()
      : ScratchFolder("refusal_cell_centred_grids", {"cc.2dm", "cc_d.dat", "cc_V.dat", "cplp_points.mif",
                                                      "cplp_points.mid", "cplp_lines.mif", "cplp_lines.mid"}) {}
};

// Cell-centred values make no grid: an ASCII grid is refused as such, and -grid with -mif or -shp is
// named as the cause, with what those write without it. Nothing is written.
TEST_F(CellCentredGrids, TheGridOptionIsNamed) {
  const std::string values = " are not made from cell-centred .dat results: a grid is interpolated from values at "
                             "the nodes, and these values belong to the cells.\n";
  const std::string asc = "\nERROR - ASCII grids (-asc)" + values +
                          "   -mif or -shp write the cells as regions of their values, -txt as a table.\n";
  const std::string grid = "\nERROR - Regular grids (-grid)" + values +
                           "   Leave out -grid: -mif and -shp then write the cells as regions of their values.\n";
  for (const auto& [args, said] : std::vector<std::pair<std::string, std::string>>{
           {"-b -asc -cc -t1 cc_d.dat", asc},
           {"-b -asc -grid5 -t1 cc_d.dat", asc},
           {"-b -mif -grid5 -t1 cc_d.dat", grid},
           {"-b -shp -grid2 -cc -t1 cc_d.dat", grid},
           {"-b -shp -vector -grid5 -cc -t1 cc_V.dat", grid}}) {
    SCOPED_TRACE(args);
    std::string console;
    EXPECT_EQ(newFiles(args, 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find(said), std::string::npos) << console;
    EXPECT_EQ(console.find("mif or shp option only"), std::string::npos) << console;
  }
}

// Calibration points and profiles interpolate node values too: they were written from the cell values
// taken for node values (a point in cell 4, of value 2, was given none, and one in cells 5 and 6, of
// values 2.5 and 3, got 1.25). They are refused as the grids are, with nothing written.
TEST_F(CellCentredGrids, CalibrationPointsAndProfilesAreRefused) {
  const std::string mif = "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nColumns 2\n  Obs Float\n  Name Char(10)\n"
                          "Data\n\nPoint 1022 2002\nPoint 1005 2015\n";
  writeTextFile("cells.mif", mif);
  writeTextFile("cells.mid", "1,\"A\"\n2,\"B\"\n");
  for (const std::string args : {"-b -cp cells.mif -cc -t1 cc_d.dat", "-b -lp cplp_lines.mif -t1 cc_d.dat",
                                 "-b -cp cplp_points.mif -lp cplp_lines.mif -cc -tAll cc_V.dat"}) {
    SCOPED_TRACE(args);
    std::string console;
    EXPECT_EQ(newFiles(args, 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find("\nERROR - Calibration points (-cp) and long profiles (-lp) are not made from cell-centred "
                           ".dat results: their results are interpolated from values at the nodes, and these values "
                           "belong to the cells.\n   -mif or -shp write the cells as regions of their values, -txt as "
                           "a table.\n"),
              std::string::npos)
        << console;
  }
}

}  // namespace
