// End-to-end cases of option values that go astray as the command line is typed: a blank after -path or
// -folder (the text then taken as the input), an option word where -out or -rmp takes its value, a value
// written on an option that takes the next argument, and an empty value. Each is refused as the options
// are read, naming what was typed, with status 1 and nothing written, for .dat and .xmdf results alike.
#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

class OptionValues : public ScratchFolder {
 protected:
  OptionValues() : ScratchFolder("e2e_option_values", {"small.2dm", "small_d.dat", "flow.2dm", "flow.xmdf", "Projection.prj"}) {}
};

TEST_F(OptionValues, ValuesInTheWrongFormAreRefusedWithNothingWritten) {
  const auto cannot = [](const std::string& option, const std::string& value) {
    return "\nERROR reading data\n   Option " + option + " cannot take the value \"" + value + "\".\n";
  };
  const auto writtenOn = [](const std::string& option, const std::string& typed, const std::string& value) {
    return "\nERROR reading data\n   Option " + option + " cannot take a value written on it, as in " + typed +
           ".\n   " + option + " takes its value as the next argument, after a blank: " + option + " " + value + ".\n";
  };
  const std::string path = "\nERROR reading data\n   Option -path needs a value.\n   -path takes a dataset's name or "
                           "path written after it, without a blank (-pathDepth).\n";
  const std::string rmpNeeds = "\nERROR reading data\n   Option -rmp needs a value.\n";
  for (const auto& [args, refusal] : std::vector<std::pair<std::string, std::string>>{
           // The text of -path or -folder after a blank: no text, which every dataset path holds.
           {"-b -shp -t1.5 -path Depth flow.xmdf", path},
           {"-b -shp -t1.5 -path \"\" flow.xmdf", path},
           {"-b -shp -t1.5 flow.xmdf -path", path},
           {"-b -mif -max -folder Maximums flow.xmdf",
            "\nERROR reading data\n   Option -folder needs a value.\n   -folder takes a folder's name written after "
            "it, without a blank (-folderMaximums).\n"},
           // An option word where the name belongs.
           {"-b -shp -out -t1.5 small_d.dat", cannot("-out", "-t1.5")},
           {"-b -mif -t0.5 -out -max small_d.dat", cannot("-out", "-max")},
           {"-b -mif -out -mif -t0.5 small_d.dat", cannot("-out", "-mif")},
           {"-b -shp -rmp -t1.5 small_d.dat", cannot("-rmp", "-t1.5")},
           {"-b -shp -t0.5 -rmp -b small_d.dat", cannot("-rmp", "-b")},
           {"-b -shp -t0.5 -rmp \"\" small_d.dat", rmpNeeds},
           // A value written on an option that takes the next argument: the results are not taken for it.
           {"-b -shp -t0.5 -outrun small_d.dat", writtenOn("-out", "-outrun", "run")},
           {"-b -shp -t0.5 -rmpX small_d.dat", writtenOn("-rmp", "-rmpX", "X")},
           {"-b -shp -t0.5 -2dmsmall.2dm small_d.dat", writtenOn("-2dm", "-2dmsmall.2dm", "small.2dm")},
           {"-b -cpg.shp -t0.5 small_d.dat", writtenOn("-cp", "-cpg.shp", "g.shp")},
           {"-b -shp -t1.5 -outrun flow.xmdf -typed", writtenOn("-out", "-outrun", "run")}}) {
    SCOPED_TRACE(args);
    std::string console;
    EXPECT_EQ(newFiles(args, 1, console), std::vector<std::string>{});
    EXPECT_NE(console.find(refusal), std::string::npos) << console;
    EXPECT_EQ(console.find("No input file"), std::string::npos) << console;
    EXPECT_EQ(console.find("is passed over"), std::string::npos) << console;
    EXPECT_EQ(console.find("Meshpart"), std::string::npos) << console;
  }
}

// The way the refusal of an option word after -out gives: a name in the working folder that begins with "-"
// is written "./-name".
TEST_F(OptionValues, AnOutputNameThatBeginsWithADashIsWrittenInTheWorkingFolder) {
  std::string console;
  std::vector<std::string> expected = shpSet("-t1.5_P");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(newFiles("-b -shp -t0.5 -out ./-t1.5 small_d.dat", 0, console), expected) << console;
}

}  // namespace
