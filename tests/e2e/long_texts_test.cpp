// End-to-end cases of text past the program's lengths and of the maximum asked for with -sec: arguments of
// more than 1000 characters are read whole (a path is written where it says, a number is that number), a
// value of only a comma is refused, a CoordSys line longer than a .mif line holds is refused before any
// output; -sec -max and -sec -t99999 convert the maximum of .dat and .xmdf results.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The grid of plane_h.dat at time 1, with its .prj.
const std::string kGridArgs = "-b -asc -grid0.9";
const std::string kGrid = "plane_h_t1.0000_g0.90";

class LongTexts : public ScratchFolder {
 protected:
  LongTexts()
      : ScratchFolder("long_texts", {"Projection.prj", "plane.2dm", "plane_h.dat", "small.2dm", "small_d.dat",
                                     "river.2dm", "river.xmdf"}) {}

  int runPlain(const std::string& args, std::string& console) {
    const int status = runHere(args, &console);
    if (windowsProgram()) console = linuxLineEnds(console);
    return status;
  }

  // Every file below the current folder with its bytes (.dbf dates masked), and folders.
  static std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
      std::string bytes = e.is_regular_file() ? readFile(e.path()) : std::string("<folder>");
      if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
      files[e.path().lexically_relative(".").generic_string()] = bytes;
    }
    return files;
  }

  // The files that a run added to the folder, with their bytes; they are removed again.
  std::map<std::string, std::string> outputsOf(const std::string& args) {
    const auto before = snapshot();
    std::string console;
    EXPECT_EQ(runPlain(args, console), 0) << args << "\n" << console;
    std::map<std::string, std::string> added;
    for (const auto& [name, bytes] : snapshot())
      if (!before.count(name)) added[name] = bytes;
    for (const auto& [name, bytes] : added) fs::remove(name);
    return added;
  }
};

// A number of 1200 zeros and a 3 is 3, not the 0 of its first 1000 characters; text after it is refused.
TEST_F(LongTexts, LongNumbersAreReadWhole) {
  const std::string zeros(1200, '0');
  const auto expected = outputsOf(kGridArgs + " -t1 plane_h.dat");
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_TRUE(expected.count(kGrid + ".asc"));
  EXPECT_EQ(outputsOf(kGridArgs + " -t" + zeros + "1 plane_h.dat"), expected);
  std::string console;
  EXPECT_EQ(runPlain(kGridArgs + " -t" + zeros + "1,5 plane_h.dat", console), 1);
  EXPECT_NE(console.find("   A value is one number, and decimals take a point (-t" + zeros + "1.5).\n"),
            std::string::npos)
      << console;
}

// -out of 1008 letters through folders of their own: written there, and nowhere else. A path past the
// system's limit (4096 bytes on Linux) is refused with the system's reason.
TEST_F(LongTexts, LongPathsAreWrittenWhereTheySay) {
  if (windowsProgram()) GTEST_SKIP() << "the Windows program keeps the path limit of 260 letters";
  const auto expected = outputsOf(kGridArgs + " -t1 plane_h.dat");
  std::string folder;
  for (char c : {'a', 'b', 'c', 'd'}) folder += std::string(200, c) + "/";
  folder += std::string(197, 'e') + "/";
  fs::create_directories(folder);
  const std::string out = folder + "result";
  ASSERT_EQ(out.size(), 1008u);
  const auto written = outputsOf(kGridArgs + " -t1 -out " + out + " plane_h.dat");
  EXPECT_EQ(written, (std::map<std::string, std::string>{{out + ".asc", expected.at(kGrid + ".asc")},
                                                         {out + ".prj", expected.at(kGrid + ".prj")}}));

  std::string deep;
  while (deep.size() < 4200) deep += std::string(200, 'x') + "/";
  const auto before = snapshot();
  std::string console;
  EXPECT_EQ(runPlain(kGridArgs + " -t1 -out " + deep + "result plane_h.dat", console), 1);
  EXPECT_NE(console.find("ERROR - Could not open file: " + deep + "result.prj (File name too long)\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(snapshot(), before);
}

// A value of only a comma or a slash is no value: refused where the option says one was given.
TEST_F(LongTexts, AValueOfOnlyACommaIsRefused) {
  for (const std::string option : {"-t,", "-t/", "-dttol,"}) {
    SCOPED_TRACE(option);
    const auto before = snapshot();
    std::string console;
    EXPECT_EQ(runPlain(kGridArgs + " -t1 " + option + " plane_h.dat", console), 1);
    const std::string word = option.substr(0, option.size() - 1);
    EXPECT_NE(console.find("\nERROR reading data\n   Option " + word + " cannot take the value \"" + option.back() +
                           "\".\n   A value is one number, with nothing after it; decimals take a point.\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(snapshot(), before);
  }
}

// The CoordSys line of Header.mif goes into every .mif output: one of 1000 characters is written and GDAL
// reads the layer; a longer one (here 1 MiB) is refused with the file and its length, nothing written.
TEST_F(LongTexts, CoordSysLinesPastAThousandCharactersAreRefused) {
  const std::string start = "CoordSys Earth Projection 8, 33,";
  const std::string end = " \"m\", 153, 0, 0.9996, 500000, 10000000";
  const std::string fits = start + std::string(1000 - start.size() - end.size(), ' ') + end;
  std::ofstream("Header.mif", std::ios::binary) << "Version 300\n" << fits << "\n";
  const auto written = outputsOf("-b -mif -t1 plane_h.dat");
  ASSERT_TRUE(written.count("plane_h_t1.0000.mif"));
  const std::string lineEnd = windowsProgram() ? "\r\n" : "\n";
  EXPECT_NE(written.at("plane_h_t1.0000.mif").find(lineEnd + fits + lineEnd), std::string::npos);
  std::ofstream("plane_h_t1.0000.mif", std::ios::binary) << written.at("plane_h_t1.0000.mif");
  std::ofstream("plane_h_t1.0000.mid", std::ios::binary) << written.at("plane_h_t1.0000.mid");
  std::string gdal;
  ASSERT_EQ(run("ogrinfo -ro -al -so plane_h_t1.0000.mif", &gdal), 0) << gdal;
  EXPECT_NE(gdal.find("Feature Count: 20\n"), std::string::npos) << gdal;
  EXPECT_NE(gdal.find("Transverse"), std::string::npos) << gdal;
  fs::remove("plane_h_t1.0000.mif");
  fs::remove("plane_h_t1.0000.mid");

  std::ofstream("Header.mif", std::ios::binary) << "Version 300\n" << fits << std::string(1 << 20, '9') << "\n";
  const auto before = snapshot();
  std::string console;
  EXPECT_EQ(runPlain("-b -mif -t1 plane_h.dat", console), 1);
  EXPECT_NE(console.find("\nERROR - The CoordSys line of Header.mif is 1049576 characters long: a CoordSys line "
                         "takes at most 1000.\n"),
            std::string::npos)
      << console.substr(0, 2000);
  EXPECT_EQ(snapshot(), before);
}

// -max is no time in any unit, and -t99999 is the maximum: with -sec they convert the same maximum step of
// a .dat file, and the Maximums dataset of an .xmdf file, as without it.
TEST_F(LongTexts, TheMaximumWithSeconds) {
  const auto dat = outputsOf("-b -shp -max small_d.dat");
  ASSERT_FALSE(dat.empty());
  for (const std::string args : {"-b -shp -sec -max small_d.dat", "-b -shp -sec -t99999 small_d.dat"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(outputsOf(args), dat);
  }
  const auto xmdf = outputsOf("-b -shp -typed -t99999 river.xmdf");
  ASSERT_FALSE(xmdf.empty());
  EXPECT_EQ(outputsOf("-b -shp -typed -sec -t99999 river.xmdf"), xmdf);
  EXPECT_EQ(outputsOf("-b -shp -typed -sec -max river.xmdf"), xmdf);

  // A time in seconds is still refused for .xmdf results; the hint gives the hours as a -t value, one
  // full stop after it.
  std::string console;
  EXPECT_EQ(runPlain("-b -shp -typed -sec -t7200 river.xmdf", console), 1);
  EXPECT_NE(console.find("\n   Give -t7200 in hours without -sec: -t2.\n"), std::string::npos) << console;
}

}  // namespace
