// End-to-end cases of refusals that must name their own cause: a -cp or -lp layer that is not there (not
// a projection file beside it; the option that named it too) or that is a pipe, or an option word in its
// place, -type without a data-type code, grids asked of cell-centred results, and the command line's own
// causes: an empty argument, results taken as an option's value, -sf, -folder, -path and -pts as typed.
// Each refused run writes no file.
#include "e2e/e2e_harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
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

class CommandLineCauses : public ScratchFolder {
 protected:
  CommandLineCauses()
      : ScratchFolder("refusal_command_line_causes",
                      {"plane.2dm", "plane_h.dat", "small.2dm", "small_V.dat", "river.2dm", "river.xmdf",
                       "utf8long.2dm", "utf8long.xmdf", "Header.mif", "Projection.prj"}) {}

};

const std::string kNoInput = "ERROR - No answer: the console input has ended. No input file (.dat, .2dm or .xmdf) given: ";

// An empty argument, or one of blanks, a TAB or a carriage return alone, after the results names nothing
// and is passed over, as the shell passes over an empty variable left unquoted: the results are converted.
// Without results before it, the refusal says that an empty argument was all there was.
TEST_F(CommandLineCauses, AnEmptyArgumentIsPassedOver) {
  std::string console;
  const auto plain = madeBy("-b -mif -t1 plane_h.dat", console);
  ASSERT_FALSE(plain.empty()) << console;
  for (const std::string empty : {"\"\"", "\" \"", "\"\t\"", "\"\r\""}) {
    SCOPED_TRACE(empty);
    EXPECT_TRUE(madeBy("-b -mif -t1 plane_h.dat " + empty, console) == plain) << console;
    EXPECT_EQ(console.find("No input file"), std::string::npos) << console;
  }
  EXPECT_EQ(newFiles("-b -mif -t1 \"\"", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find(kNoInput + "an empty argument names none, and no other was named on the command line.\n"),
            std::string::npos)
      << console;
}

// Results typed where -out, -2dm or -rmp take their value are that value, and the run has none: the refusal
// says so rather than that none was named.
TEST_F(CommandLineCauses, ResultsTakenAsAnOptionsValueAreNamed) {
  for (const std::string option : {"-out", "-2dm", "-rmp"}) {
    SCOPED_TRACE(option);
    std::string console;
    EXPECT_EQ(newFiles("-b -mif -t1.5 " + option + " plane_h.dat", 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find(kNoInput + "plane_h.dat was taken as the value of " + option + ", and no results are left.\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("none was named"), std::string::npos) << console;
  }
}

// -sf with a comma or a slash and no number: no zero was typed, and the arrows keep their default scale.
TEST_F(CommandLineCauses, ScaleFactorWithoutANumberKeepsItsDefault) {
  std::string console;
  const auto plain = madeBy("-b -mif -vector -t0.5 small_V.dat", console);
  ASSERT_FALSE(plain.empty()) << console;
  for (const std::string sf : {"-sf/", "-sf,"}) {
    SCOPED_TRACE(sf);
    EXPECT_TRUE(madeBy("-b -mif -vector -t0.5 " + sf + " small_V.dat", console) == plain) << console;
    EXPECT_EQ(console.find("can not equal zero"), std::string::npos) << console;
  }
}

// -folder finds its folder with the separators around it that -path takes (-pathTemporal/); a text that
// names no folder is refused before anything is written, naming what -folder takes and the folders there.
TEST_F(CommandLineCauses, FolderWithSeparatorsAroundIsFoundAndAnyOtherRefused) {
  std::string console;
  const auto plain = madeBy("-b -mif -folderMaximums river.xmdf", console);
  ASSERT_FALSE(plain.empty()) << console;
  for (const std::string folder : {"-folderMaximums/", "-folder/Maximums"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(madeBy("-b -mif " + folder + " river.xmdf", console) == plain) << console;
  }
  EXPECT_EQ(newFiles("-b -mif -folderMax river.xmdf", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("\nERROR - -folderMax names no folder of river.xmdf: -folder takes the name of a folder of "
                         "the file written after it, as -folderMaximums.\n   The folders of river.xmdf: \"Maximums\", "
                         "\"Minimums\", \"Temporal\" and \"Times\".\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("No data processed"), std::string::npos) << console;
}

// A -path text longer than 40 bytes in another case than the dataset's, whose 40th byte falls inside a
// letter beyond ASCII: the search is cut before that letter and finds the dataset in any case.
TEST_F(CommandLineCauses, LongPathTextsBeyondAsciiAreFoundInAnyCase) {
  const std::string tail = "depth_long_name_to_pass_forty_bytes_x";
  const std::string o = "\xC3\x96", lo = "\xC3\xB6", omega = "\xCE\xA9", lowOmega = "\xCF\x89";
  struct Row {
    std::string text, dataset, stem, value;
  };
  const Row rows[] = {
      {o + tail + o + "x", lo + tail + lo + "x", "utf8longTemporal" + lo + tail + "_t1.5000_P", "1.25000"},
      {lowOmega + "DEPTH_long_name_to_pass_forty_bytes_x" + lowOmega + "x", omega + tail + omega + "x",
       "utf8longTemporal" + omega + tail + "_t1.5000_P", "11.25000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string console;
    std::vector<std::string> want = shpSet(r.stem);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(newFiles("-b -shp -t1.5 \"-path" + r.text + "\" utf8long.xmdf", 0, console), want) << console;
    EXPECT_NE(console.find("   Found: \"River/Temporal/" + r.dataset + "\".\n"), std::string::npos) << console;
    std::string text;
    EXPECT_EQ(run("GDAL_PAM_ENABLED=NO ogrinfo -ro -al '" + r.stem + ".shp'", &text), 0) << text;
    EXPECT_NE(text.find("Feature Count: 10"), std::string::npos) << text;
    EXPECT_NE(text.find(" (Real) = " + r.value), std::string::npos) << text;
    for (const std::string& f : shpSet(r.stem)) fs::remove(f);
  }
}

// A -pts letter that is no point type is named whole: an en dash typed for a "-" is three bytes in UTF-8
// (the Windows program, whose names are those of code page 1252 here, has it as the one byte 0x96).
TEST_F(CommandLineCauses, APointTypeIsNamedAWholeLetter) {
  const std::string dash = windowsProgram() ? "\x96" : "\xE2\x80\x93";
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -t1 \"-pts\xE2\x80\x93H\" plane_h.dat", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("\nERROR - \"" + dash + "\" in -pts" + dash +
                         "H is not a point type: the point types are C, H, UV, T and ZM (or All).\n"),
            std::string::npos)
      << console;
}

}  // namespace
