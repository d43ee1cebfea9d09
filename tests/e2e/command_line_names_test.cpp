// End-to-end cases of names given on the command line: TABs and blanks around a name are taken off (the
// run writes what the plain spelling writes), the files beside a layer take its name as it is (a blank
// before the extension and all), and a name that several files match ignoring case, none exactly, is
// refused naming them.
#include "e2e/e2e_harness.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesOf(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

class CommandLineNames : public ScratchFolder {
 protected:
  CommandLineNames()
      : ScratchFolder("command_line_names",
                      {"plane.2dm", "plane_h.dat", "select.2dm", "select.xmdf", "river.2dm", "river.xmdf",
                       "cplp_points.shp", "cplp_points.shx", "cplp_points.dbf", "cplp_points.prj",
                       "cplp_points.mif", "cplp_points.mid", "cplp_lines.shp", "cplp_lines.shx", "cplp_lines.dbf",
                       "cplp_lines.prj", "Projection.prj", "Header.mif", "small.2dm", "small_d.dat",
                       "small_V.dat"}) {}

  // The spelling typed of each row gives the run of its plain spelling: the same files with the same
  // bytes, and no TAB or carriage return in a console line.
  struct Spelling {
    std::string typed;
    std::string plain;
  };
  void expectTheRunsOfThePlainSpelling(const std::vector<Spelling>& rows) {
    for (const Spelling& r : rows) {
      SCOPED_TRACE(r.typed);
      std::string console;
      const auto plain = madeBy("-b " + r.plain, console);
      ASSERT_FALSE(plain.empty()) << console;
      const auto typed = madeBy("-b " + r.typed, console);
      EXPECT_EQ(namesOf(typed), namesOf(plain)) << console;
      EXPECT_TRUE(typed == plain) << "the bytes differ from the plain spelling's";
      EXPECT_EQ(console.find('\r'), std::string::npos) << console;
      EXPECT_EQ(console.find('\t'), std::string::npos) << console;
    }
  }
};

// Every name an option or the results take, with TABs and blanks around it, gives the run of the plain
// name: the same files with the same bytes, and no TAB in a console line.
TEST_F(CommandLineNames, TabsAndBlanksAroundANameAreTakenOff) {
  // Typed with TABs and blanks around a name.
  expectTheRunsOfThePlainSpelling({
      {"-mif -t1 -out \"run\t\" plane_h.dat", "-mif -t1 -out run plane_h.dat"},
      {"-shp -t1 -out \"\t run \" plane_h.dat", "-shp -t1 -out run plane_h.dat"},
      {"-mif -t1 \"plane_h.dat\t\"", "-mif -t1 plane_h.dat"},
      {"-mif -t1 \"\t plane_h.dat\"", "-mif -t1 plane_h.dat"},
      {"-mif -t1 -2dm \"plane.2dm\t\" plane_h.dat", "-mif -t1 -2dm plane.2dm plane_h.dat"},
      {"-cp \"cplp_points.mif\t\" -t1 plane_h.dat", "-cp cplp_points.mif -t1 plane_h.dat"},
      {"-lp \"\tcplp_lines.shp\" -t1 plane_h.dat", "-lp cplp_lines.shp -t1 plane_h.dat"},
      {"-mif -t1 -rmp \"Bank\t\" plane_h.dat", "-mif -t1 -rmp Bank plane_h.dat"},
      {"-shp -path\"Depth\t\" -t1.5 select.xmdf", "-shp -pathDepth -t1.5 select.xmdf"},
      {"-mif -folder\"Times\t\" river.xmdf", "-mif -folderTimes river.xmdf"},
  });
  // A name of TABs and blanks alone is no name.
  std::string console;
  EXPECT_EQ(newFiles("-b -mif -t1 -out \"\t \" plane_h.dat", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("   Option -out needs a value.\n"), std::string::npos) << console;
  EXPECT_EQ(newFiles("-b -cp \"\t\" -t1 plane_h.dat", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("   Option -cp needs a value.\n"), std::string::npos) << console;
}

// A script saved with CRLF line ends hands its last argument over with a carriage return; whatever it is,
// every option that takes a name or a value, and the results, read with a carriage return (or a TAB) after
// it what they read without: the same files with the same bytes, none with a carriage return in its name,
// and no carriage return in a console line.
TEST_F(CommandLineNames, CarriageReturnsAfterEveryNameAndValueAreTakenOff) {
  // "\r" (or "\t") after a name or a value.
  expectTheRunsOfThePlainSpelling({
      {"-mif \"-t1\r\" plane_h.dat", "-mif -t1 plane_h.dat"},
      {"-mif \"-t1\t\" plane_h.dat", "-mif -t1 plane_h.dat"},
      {"-mif -t1 \"plane_h.dat\r\"", "-mif -t1 plane_h.dat"},
      {"-asc -t1 \"-grid2\r\" plane_h.dat", "-asc -t1 -grid2 plane_h.dat"},
      {"-mif -t1 \"-cd0.5\r\" plane_h.dat", "-mif -t1 -cd0.5 plane_h.dat"},
      {"-lp cplp_lines.shp -cp cplp_points.shp \"-cpsd50\r\" -t1 plane_h.dat",
       "-lp cplp_lines.shp -cp cplp_points.shp -cpsd50 -t1 plane_h.dat"},
      {"-lp cplp_lines.shp \"-lpmd25\r\" -t1 plane_h.dat", "-lp cplp_lines.shp -lpmd25 -t1 plane_h.dat"},
      {"-cp \"cplp_points.mif\r\" -t1 plane_h.dat", "-cp cplp_points.mif -t1 plane_h.dat"},
      {"-lp \"cplp_lines.shp\r\" -t1 plane_h.dat", "-lp cplp_lines.shp -t1 plane_h.dat"},
      {"-mif -t1 \"-prec6.2\r\" plane_h.dat", "-mif -t1 -prec6.2 plane_h.dat"},
      {"-mif -t1 \"-prec6.2\t\" plane_h.dat", "-mif -t1 -prec6.2 plane_h.dat"},
      {"-mif -t1 \"-dttol0.01\r\" plane_h.dat", "-mif -t1 -dttol0.01 plane_h.dat"},
      {"-mif -t1 -2dm \"plane.2dm\r\" plane_h.dat", "-mif -t1 -2dm plane.2dm plane_h.dat"},
      {"-mif -t1 -out \"run\r\" plane_h.dat", "-mif -t1 -out run plane_h.dat"},
      {"-mif -t0.5 \"-ptsH\r\" small_d.dat", "-mif -t0.5 -ptsH small_d.dat"},
      {"-mif -t0.5 -rmp \"Roads\r\" small_d.dat", "-mif -t0.5 -rmp Roads small_d.dat"},
      {"-mif -vector -t0.5 \"-sf-2\r\" small_V.dat", "-mif -vector -t0.5 -sf-2 small_V.dat"},
      {"-shp -vector -t0.5 \"-ttf-.5\r\" small_V.dat", "-shp -vector -t0.5 -ttf-.5 small_V.dat"},
      {"-mif -vector -t0.5 \"-slant30\r\" small_V.dat", "-mif -vector -t0.5 -slant30 small_V.dat"},
      {"-mif -t0.5 \"-vmax2\r\" small_V.dat", "-mif -t0.5 -vmax2 small_V.dat"},
      {"-shp -max \"-typed\r\" river.xmdf", "-shp -max -typed river.xmdf"},
      {"-txt -max \"-typed\r\" river.xmdf", "-txt -max -typed river.xmdf"},
      {"-shp -max \"-s1\r\" river.xmdf", "-shp -max -s1 river.xmdf"},
      {"-shp -max \"-v1\r\" river.xmdf", "-shp -max -v1 river.xmdf"},
      {"-shp -t1.5 \"-pathDepth\r\" select.xmdf", "-shp -t1.5 -pathDepth select.xmdf"},
      {"-mif \"-folderTimes\r\" river.xmdf", "-mif -folderTimes river.xmdf"},
  });
}

// A layer whose name has a blank before its extension is read with the files beside it named the same
// way ("B .prj", "B .dbf", "B .mid"), and its outputs keep the blank.
TEST_F(CommandLineNames, FilesBesideALayerTakeItsNameAsItIs) {
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".mif", ".mid"})
    fs::copy_file(std::string("cplp_points") + ext, std::string("B ") + ext);
  struct Row {
    std::string args;
    std::vector<std::string> made;
  };
  const Row rows[] = {
      {"-cp \"B .shp\" -t1 plane_h.dat", shpSet("B _plane_h_1._P")},
      {"-cp \"B .mif\" -t1 plane_h.dat", {"B _plane_h_1..mid", "B _plane_h_1..mif"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    std::string console;
    std::vector<std::string> want = r.made;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(newFiles("-b " + r.args, 0, console), want) << console;
    EXPECT_EQ(console.find("Projection file does not exist"), std::string::npos) << console;
  }
  // The .prj is the one beside the layer under its own name: without it the run names that one.
  fs::remove("B .prj");
  fs::copy_file("cplp_points.prj", "B.prj");
  std::string console;
  EXPECT_EQ(newFiles("-b -cp \"B .shp\" -t1 plane_h.dat", 1, console), std::vector<std::string>{});
  EXPECT_NE(console.find("\nERROR - Projection file does not exist in folder: B .prj\n"), std::string::npos)
      << console;
}

// A name that two files match ignoring case, and none exactly, is refused naming both, wherever the run
// looks for a file to read; nothing is written.
TEST_F(CommandLineNames, ANameSeveralFilesMatchIgnoringCaseIsRefused) {
  if (windowsProgram()) GTEST_SKIP() << "Windows file names ignore case: the system takes one";
  fs::copy_file("plane.2dm", "a.2dm");
  fs::copy_file("plane.2dm", "A.2DM");
  fs::copy_file("plane_h.dat", "p_h.dat");
  fs::copy_file("plane_h.dat", "P_H.dat");
  fs::create_directory("g");
  for (const char* ext : {".shp", ".shx", ".dbf"}) fs::copy_file(std::string("cplp_points") + ext, std::string("g/pts") + ext);
  fs::copy_file("cplp_points.prj", "g/pts.PRJ");
  fs::copy_file("cplp_points.prj", "g/PTS.prj");
  fs::copy_file("cplp_lines.shp", "l.shp");
  fs::copy_file("cplp_lines.shp", "L.SHP");
  struct Row {
    std::string args;
    std::string refusal;
  };
  const Row rows[] = {
      {"-mif -t1 -2dm a.2Dm plane_h.dat", "ERROR - a.2Dm matches A.2DM and a.2dm ignoring case, and none exactly."},
      {"-mif -t1 p_h.DAT", "ERROR - p_h.DAT matches P_H.dat and p_h.dat ignoring case, and none exactly."},
      {"-cp g/pts.shp -t1 plane_h.dat", "ERROR - g/pts.prj matches g/PTS.prj and g/pts.PRJ ignoring case, and none exactly."},
      {"-lp l.Shp -t1 plane_h.dat", "ERROR - l.Shp matches L.SHP and l.shp ignoring case, and none exactly."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    std::string console;
    EXPECT_EQ(newFiles("-b " + r.args, 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find("\n" + r.refusal + "\n   Which one is meant cannot be told: give the one to read as it is "
                           "spelled.\n"),
              std::string::npos)
        << console;
  }
}

}  // namespace
