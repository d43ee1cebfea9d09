// Names answered at a prompt for a file to read: the run goes on with that file as if it had been named
// on the command line, so it writes the same files under the same names and says the same of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Every file under the current folder (subfolders too) and its bytes, the .dbf write date masked.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator("."))
    if (e.is_regular_file()) {
      std::string bytes = readFile(e.path());
      if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
      files[e.path().lexically_normal().generic_string()] = bytes;
    }
  return files;
}

// The console lines that name the files a run reads and writes (a piped answer is not echoed: a line
// printed after a prompt goes on the prompt's line).
std::vector<std::string> namingLines(const std::string& console) {
  std::vector<std::string> lines;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);) {
    if (const std::size_t prompt = line.find("-> "); prompt != std::string::npos) line.erase(0, prompt + 3);
    for (const char* key : {"GIS Layer", "Extracting projection from", "Using ", "Projection being extracted",
                            "Mesh File is", "data file is", "Opening", "Writing"})
      if (line.find(key) != std::string::npos) {
        lines.push_back(line);
        break;
      }
  }
  return lines;
}

class PromptAnswers : public ScratchFolder {
 protected:
  PromptAnswers()
      : ScratchFolder("prompt_answers",
                      {"plane.2dm", "plane_h.dat", "Header.mif", "cplp_points.shp", "cplp_points.shx",
                       "cplp_points.dbf", "cplp_points.prj", "cplp_points.mif", "cplp_points.mid",
                       "cplp_lines.shp", "cplp_lines.shx", "cplp_lines.dbf", "cplp_lines.prj", "cplp_lines.mif",
                       "cplp_lines.mid", "plane_times.2dm", "plane_times_h.dat", "river.2dm", "river.xmdf"}) {}

  // Runs args with the console answering answers; the files the run made (or changed), with their bytes.
  std::map<std::string, std::string> made(const std::string& args, const std::string& answers, int& status,
                                          std::string& console) {
    const std::map<std::string, std::string> before = snapshot();
    status = run(environment_ + "printf '" + answers + "' | " + guard_ + binary() + " " + args, &console);
    console = plainLineEnds(console);
    std::map<std::string, std::string> result;
    for (const auto& [name, bytes] : snapshot()) {
      const auto was = before.find(name);
      if (was == before.end() || was->second != bytes) result[name] = bytes;
    }
    for (const auto& [name, bytes] : result)
      if (!before.count(name)) fs::remove(name);
    return result;
  }

  // Put in front of the program in made()'s command line ("timeout 120 " where a run could wait on a pipe).
  std::string guard_;

  // A run that names an input it cannot read and answers the prompt for it, beside the same run with the
  // file answered named on the command line.
  struct Row {
    Row(std::string a, std::string s, std::string n, std::string b = {}, std::string f = {})
        : answered(std::move(a)), answers(std::move(s)), named(std::move(n)), beside(std::move(b)),
          besideFrom(std::move(f)) {}
    std::string answered;  // the run with a name that is no file to read
    std::string answers;   // what the console answers (printf form)
    std::string named;     // the same run with the file answered named
    // For a file found beside another (a layer's .dbf): where it is looked for, and the file copied there
    // (in place of the folder or nothing there) for the run with the name given.
    std::string beside, besideFrom;
  };

  // Both runs of each row end normally and write the same files, byte for byte, and the answered run says
  // of its files what the named run says: the answered name is read (with the .dbf or .mid beside it),
  // gives the outputs their names and their projection, at every time.
  void expectAnsweredAsNamed(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.answered + " <- " + r.answers);
      int namedStatus = 0, answeredStatus = 0;
      std::string namedConsole, answeredConsole;
      const auto got = made(r.answered, r.answers, answeredStatus, answeredConsole);
      if (!r.beside.empty()) {
        fs::remove_all(r.beside);
        fs::copy_file(r.besideFrom, r.beside);
      }
      const auto expected = made(r.named, "", namedStatus, namedConsole);
      if (namedStatus != 0 || expected.empty()) {
        ADD_FAILURE() << "the run with the name given failed: " << namedConsole;
        continue;
      }
      EXPECT_EQ(answeredStatus, 0) << answeredConsole;
      std::vector<std::string> expectedNames, gotNames;
      for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
      for (const auto& [name, bytes] : got) gotNames.push_back(name);
      EXPECT_EQ(gotNames, expectedNames) << answeredConsole;
      for (const auto& [name, bytes] : expected) {
        if (got.count(name)) {
          EXPECT_TRUE(got.at(name) == bytes) << name;
        }
      }
      EXPECT_EQ(namingLines(answeredConsole), namingLines(namedConsole)) << answeredConsole;
    }
  }
  // The files a run made and the console lines that name its files, from made(), for comparing two runs.
  struct Outcome {
    int status = 0;
    std::string console;
    std::map<std::string, std::string> files;
  };
  Outcome outcome(const std::string& args, const std::string& answers) {
    Outcome o;
    o.files = made(args, answers, o.status, o.console);
    return o;
  }
  // Both runs end normally, write the same files byte for byte and say the same of the files they read
  // and write.
  static void expectAlike(const Outcome& got, const Outcome& expected) {
    ASSERT_EQ(expected.status, 0) << expected.console;
    ASSERT_FALSE(expected.files.empty()) << expected.console;
    EXPECT_EQ(got.status, 0) << got.console;
    std::vector<std::string> gotNames, expectedNames;
    for (const auto& [name, bytes] : got.files) gotNames.push_back(name);
    for (const auto& [name, bytes] : expected.files) expectedNames.push_back(name);
    EXPECT_EQ(gotNames, expectedNames) << got.console;
    for (const auto& [name, bytes] : expected.files) {
      if (got.files.count(name)) {
        EXPECT_TRUE(got.files.at(name) == bytes) << name;
      }
    }
    EXPECT_EQ(namingLines(got.console), namingLines(expected.console)) << got.console;
  }
  // The prompts of every input it may ask for: the results, the mesh, a file opened by name.
  static std::size_t prompts(const std::string& console, const std::string& prompt) {
    std::size_t n = 0;
    for (std::size_t p = console.find(prompt); p != std::string::npos; p = console.find(prompt, p + 1)) ++n;
    return n;
  }

  // Inputs that the runs below answer for: results and a mesh in another folder, results without their
  // mesh, a layer without its .dbf, results whose projection header is a folder, a raster table.
  void makeAnsweredInputs() {
    fs::create_directories("other");
    for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("other/") + f);
    fs::copy_file("cplp_points.prj", "other/Projection.prj");
    fs::copy_file("plane_h.dat", "lone_h.dat");
    fs::create_directories("nodbf");
    for (const char* ext : {".shp", ".shx", ".prj"})
      fs::copy_file(std::string("cplp_points") + ext, std::string("nodbf/gauge") + ext);
    fs::create_directories("hdr/Header.prj");
    for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("hdr/") + f);
    fs::copy_file("cplp_points.prj", "hdr/mga.prj");
    std::ofstream("image.tab", std::ios::binary) << kRasterTable;
  }
};

// Each row: a run that names a file not there and answers the prompt once with one that is.
TEST_F(PromptAnswers, AnsweredOnceStandsForTheNameGiven) {
  fs::create_directories("other");
  for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("other/") + f);
  fs::copy_file("cplp_points.prj", "other/Projection.prj");
  fs::copy_file("plane_h.dat", "lone_h.dat");
  std::ofstream("image.tab", std::ios::binary) << kRasterTable;
  expectAnsweredAsNamed({
      // Calibration-point and long-profile layers of both formats, alone and beside the other.
      {"-b -cp missing.shp -t2 plane_h.dat", "cplp_points.shp\\n", "-b -cp cplp_points.shp -t2 plane_h.dat"},
      {"-b -cp missing.mif -t2 plane_h.dat", "cplp_points.mif\\n", "-b -cp cplp_points.mif -t2 plane_h.dat"},
      {"-b -lp missing.shp -t1 plane_h.dat", "cplp_lines.shp\\n", "-b -lp cplp_lines.shp -t1 plane_h.dat"},
      {"-b -lp missing.mif -t1 plane_h.dat", "cplp_lines.mif\\n", "-b -lp cplp_lines.mif -t1 plane_h.dat"},
      {"-b -cp cplp_points.shp -lp missing.shp -t1 plane_h.dat", "cplp_lines.shp\\n",
       "-b -cp cplp_points.shp -lp cplp_lines.shp -t1 plane_h.dat"},
      {"-b -cp missing.mif -lp cplp_lines.mif -t1 plane_h.dat", "cplp_points.mif\\n",
       "-b -cp cplp_points.mif -lp cplp_lines.mif -t1 plane_h.dat"},
      // The answer decides the layer's format, as a name on the command line does.
      {"-b -cp missing.shp -t1 plane_h.dat", "cplp_points.mif\\n", "-b -cp cplp_points.mif -t1 plane_h.dat"},
      // Answered once for a run of many times.
      {"-b -cp missing.shp -tAll plane_times_h.dat", "cplp_points.shp\\n",
       "-b -cp cplp_points.shp -tAll plane_times_h.dat"},
      // The results, in another folder: the projection header is the one beside the file answered.
      {"-b -shp -t1 missing_h.dat", "other/plane_h.dat\\n", "-b -shp -t1 other/plane_h.dat"},
      {"-b -mif -max missing_h.dat", "other/plane_h.dat\\n", "-b -mif -max other/plane_h.dat"},
      // The mesh of results whose own mesh is not beside them.
      {"-b -mif -t1 lone_h.dat", "plane.2dm\\n", "-b -mif -t1 -2dm plane.2dm lone_h.dat"},
      // The raster table of a world file.
      {"-b -wld missing.tab", "image.tab\\n", "-b -wld image.tab"},
  });
}

// Each row: a run that names a folder where a file is wanted, for every kind of input (the results, the
// mesh, a -cp or -lp layer, a file beside a layer, the -wld table). The folder is refused at once, as a
// missing name is, and the file answered is the input of the run: nothing follows from the folder's name.
TEST_F(PromptAnswers, AFolderGivenIsRefusedAndTheAnswerStandsForIt) {
  fs::create_directories("other");
  for (const char* f : {"plane.2dm", "plane_h.dat", "river.2dm", "river.xmdf"})
    fs::copy_file(f, std::string("other/") + f);
  fs::copy_file("cplp_points.prj", "other/Projection.prj");
  fs::copy_file("plane_h.dat", "lone_h.dat");
  fs::copy_file("plane_h.dat", "folded_h.dat");
  std::ofstream("image.tab", std::ios::binary) << kRasterTable;
  // Layers whose .dbf, .mid or .prj is a folder.
  fs::create_directories("beside");
  for (const char* ext : {".shp", ".shx"}) {
    fs::copy_file(std::string("cplp_points") + ext, std::string("beside/d") + ext);
    fs::copy_file(std::string("cplp_points") + ext, std::string("beside/p") + ext);
    fs::copy_file(std::string("cplp_lines") + ext, std::string("beside/l") + ext);
  }
  fs::copy_file("cplp_points.prj", "beside/d.prj");
  fs::copy_file("cplp_points.dbf", "beside/p.dbf");
  fs::copy_file("cplp_lines.prj", "beside/l.prj");
  fs::copy_file("cplp_points.mif", "beside/m.mif");
  for (const char* folder : {"dird.dat", "dirx.xmdf", "b.2dm", "folded.2dm", "dirp.shp", "dirp.mif", "dirl.shp",
                             "dirl.mif", "folder.tab", "beside/d.dbf", "beside/m.mid", "beside/p.prj", "beside/l.dbf"})
    fs::create_directories(folder);
  expectAnsweredAsNamed({
      // Results: the projection header, the mesh and the outputs' names follow the file answered.
      {"-b -mif -t1 dird.dat", "other/plane_h.dat\\n", "-b -mif -t1 other/plane_h.dat"},
      {"-b -shp -typed -t1 dirx.xmdf", "other/river.xmdf\\n", "-b -shp -typed -t1 other/river.xmdf"},
      // A folder answered is refused in turn.
      {"-b -shp -t1 missing_h.dat", "other\\nother/plane_h.dat\\n", "-b -shp -t1 other/plane_h.dat"},
      // The mesh: converted alone, named by -2dm, and the one beside the results.
      {"-b -mif b.2dm", "plane.2dm\\n", "-b -mif plane.2dm"},
      {"-b -mif -t1 -2dm b.2dm lone_h.dat", "plane.2dm\\n", "-b -mif -t1 -2dm plane.2dm lone_h.dat"},
      {"-b -mif -t1 folded_h.dat", "plane.2dm\\n", "-b -mif -t1 -2dm plane.2dm folded_h.dat"},
      // Calibration-point and long-profile layers, alone and beside the other.
      {"-b -cp dirp.shp -t2 plane_h.dat", "cplp_points.shp\\n", "-b -cp cplp_points.shp -t2 plane_h.dat"},
      {"-b -cp dirp.mif -t2 plane_h.dat", "cplp_points.mif\\n", "-b -cp cplp_points.mif -t2 plane_h.dat"},
      {"-b -lp dirl.shp -t1 plane_h.dat", "cplp_lines.shp\\n", "-b -lp cplp_lines.shp -t1 plane_h.dat"},
      {"-b -cp cplp_points.mif -lp dirl.mif -t1 plane_h.dat", "cplp_lines.mif\\n",
       "-b -cp cplp_points.mif -lp cplp_lines.mif -t1 plane_h.dat"},
      // A file beside a layer, answered once for every time.
      {"-b -cp beside/d.shp -tAll plane_times_h.dat", "cplp_points.dbf\\n",
       "-b -cp beside/d.shp -tAll plane_times_h.dat", "beside/d.dbf", "cplp_points.dbf"},
      {"-b -cp beside/m.mif -t1 plane_h.dat", "cplp_points.mid\\n", "-b -cp beside/m.mif -t1 plane_h.dat",
       "beside/m.mid", "cplp_points.mid"},
      {"-b -cp beside/p.shp -t1 plane_h.dat", "cplp_points.prj\\n", "-b -cp beside/p.shp -t1 plane_h.dat",
       "beside/p.prj", "cplp_points.prj"},
      {"-b -lp beside/l.shp -t1 plane_h.dat", "cplp_lines.dbf\\n", "-b -lp beside/l.shp -t1 plane_h.dat",
       "beside/l.dbf", "cplp_lines.dbf"},
      // The raster table of a world file.
      {"-b -wld folder.tab", "image.tab\\n", "-b -wld image.tab"},
  });
}

// A folder refused where the console cannot answer ends the run there, saying that it is a folder, with
// nothing written; a pipe stays refused without a question.
TEST_F(PromptAnswers, AFolderGivenWithoutAnAnswerEndsTheRunSayingSo) {
  for (const char* folder : {"dird.dat", "b.2dm", "lone.2dm", "dirp.shp", "folder.tab"}) fs::create_directories(folder);
  fs::copy_file("plane_h.dat", "lone_h.dat");
  struct Refusal {
    std::string args;
    std::vector<std::string> said;
  };
  const std::vector<Refusal> refusals = {
      {"-b -mif -t1 dird.dat",
       {" WARNING - dird.dat is a folder, not a file\n",
        "ERROR - No answer: the console input has ended. No input file (.dat, .2dm or .xmdf) given: dird.dat is a "
        "folder, not a file.\n"}},
      {"-b -mif b.2dm", {" WARNING - b.2dm is a folder, not a file\n"}},
      {"-b -mif -t1 lone_h.dat",
       {" WARNING - lone.2dm is a folder, not a file\n",
        "ERROR - No answer: the console input has ended. No mesh file (.2dm) given: lone.2dm is a folder, not a "
        "file.\n"}},
      {"-b -cp dirp.shp -t1 plane_h.dat",
       {"CHECK 0008 - \"dirp.shp\" is a folder, not a file\n",
        "ERROR - No answer: the console input has ended. No other file name given: \"dirp.shp\" is a folder, not a "
        "file.\n"}},
      {"-b -wld folder.tab", {"CHECK 0008 - \"folder.tab\" is a folder, not a file\n"}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.args);
    int status = 0;
    std::string console;
    EXPECT_TRUE(made(r.args, "", status, console).empty()) << console;
    EXPECT_EQ(status, 1) << console;
    for (const std::string& line : r.said) EXPECT_NE(console.find(line), std::string::npos) << console;
    EXPECT_EQ(console.find("Projection file does not exist"), std::string::npos) << console;
  }
}

// The projection header is found, not named: a folder of its name is refused and asked for as one, and the
// file answered is the header the run reads, named so.
TEST_F(PromptAnswers, AHeaderThatIsAFolderIsAskedForAndTheAnswerIsRead) {
  fs::create_directories("hdr");
  for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("hdr/") + f);
  fs::create_directories("hdr/Header.mif");
  fs::create_directories("hdr/Header.prj");
  fs::copy_file("Header.mif", "hdr/mga.mif");
  fs::copy_file("cplp_points.prj", "hdr/mga.prj");
  int status = 0;
  std::string console;
  made("-b -mif -t1 hdr/plane_h.dat", "hdr/mga.mif\\n", status, console);
  EXPECT_EQ(status, 0) << console;
  EXPECT_NE(console.find("CHECK 0008 - \"hdr/Header.mif\" is a folder, not a file"), std::string::npos) << console;
  EXPECT_NE(console.find("\nUsing hdr/mga.mif for setting projection.\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("Using hdr/Header.mif"), std::string::npos) << console;
  const auto files = made("-b -shp -t1 hdr/plane_h.dat", "hdr/mga.prj\\n", status, console);
  EXPECT_EQ(status, 0) << console;
  ASSERT_TRUE(files.count("hdr/plane_h_t1.0000_P.prj")) << console;
  EXPECT_EQ(plainLineEnds(files.at("hdr/plane_h_t1.0000_P.prj")), readFile("hdr/mga.prj") + "\n") << console;
}

// An answer wrapped in double quotes, as Windows' "Copy as path" gives it, names the file between them, on
// both systems and at every prompt for a file to read.
TEST_F(PromptAnswers, AnAnswerInQuotesNamesTheFileBetweenThem) {
  fs::create_directories("other");
  for (const char* f : {"plane.2dm", "plane_h.dat"}) fs::copy_file(f, std::string("other/") + f);
  fs::copy_file("cplp_points.prj", "other/Projection.prj");
  fs::copy_file("plane_h.dat", "lone_h.dat");
  std::ofstream("image.tab", std::ios::binary) << kRasterTable;
  fs::create_directories("nodbf");
  for (const char* ext : {".shp", ".shx", ".prj"})
    fs::copy_file(std::string("cplp_points") + ext, std::string("nodbf/gauge") + ext);
  fs::create_directories("dird.dat");
  std::vector<Row> rows = {
      {"-b -shp -t1 missing_h.dat", "\"other/plane_h.dat\"\\n", "-b -shp -t1 other/plane_h.dat"},
      {"-b -shp -t1 missing_h.dat", "\"other\\\\plane_h.dat\"\\n", "-b -shp -t1 'other\\plane_h.dat'"},
      {"-b -mif -t1 dird.dat", "\"other/plane_h.dat\"\\n", "-b -mif -t1 other/plane_h.dat"},
      {"-b -mif -t1 lone_h.dat", "\"plane.2dm\"\\n", "-b -mif -t1 -2dm plane.2dm lone_h.dat"},
      {"-b -cp missing.shp -t2 plane_h.dat", "\"cplp_points.shp\"\\n", "-b -cp cplp_points.shp -t2 plane_h.dat"},
      {"-b -cp nodbf/gauge.shp -t2 plane_h.dat", "\"cplp_points.dbf\"\\n", "-b -cp nodbf/gauge.shp -t2 plane_h.dat",
       "nodbf/gauge.dbf", "cplp_points.dbf"},
      {"-b -wld missing.tab", "\"image.tab\"\\n", "-b -wld image.tab"},
  };
  if (!windowsProgram()) {
    // On Linux a name may hold quotes: one that is there is taken as typed, not the file between them.
    fs::create_directories("quoted");
    for (const char* ext : {".shp", ".shx", ".prj"})
      fs::copy_file(std::string("cplp_points") + ext, std::string("quoted/gauge") + ext);
    fs::copy_file("cplp_points.dbf", "\"t.dbf\"");
    fs::copy_file("cplp_lines.dbf", "t.dbf");
    rows.push_back({"-b -cp quoted/gauge.shp -t2 plane_h.dat", "\"t.dbf\"\\n", "-b -cp quoted/gauge.shp -t2 plane_h.dat",
                    "quoted/gauge.dbf", "\"t.dbf\""});
  }
  expectAnsweredAsNamed(rows);
}

// A table answered for a layer's .dbf that is not there is read at every time without asking again, and
// gives what the same table beside the layer gives.
TEST_F(PromptAnswers, ATableAnsweredOnceServesEveryTime) {
  fs::create_directories("nodbf");
  for (const char* ext : {".shp", ".shx", ".prj"})
    fs::copy_file(std::string("cplp_points") + ext, std::string("nodbf/gauge") + ext);
  fs::copy_file("cplp_points.dbf", "nodbf/table.dbf");
  const std::string args = "-b -cp nodbf/gauge.shp -tAll plane_times_h.dat";
  int status = 0;
  std::string console;
  const auto answered = made(args, "nodbf/table.dbf\\n", status, console);
  EXPECT_EQ(status, 0) << console;
  EXPECT_EQ(console.find("CHECK 0008"), console.rfind("CHECK 0008")) << console;
  fs::rename("nodbf/table.dbf", "nodbf/gauge.dbf");
  const auto named = made(args, "", status, console);
  ASSERT_EQ(status, 0) << console;
  EXPECT_GT(named.size(), 4u);
  EXPECT_TRUE(answered == named);
}

// Results answered at the prompt are checked as results named on the command line: a mesh answered for a
// calibration-point run is refused before anything is read, a .dat answered for a mesh run with -grid
// gets the warning of its kind.
TEST_F(PromptAnswers, TheAnswerIsCheckedAsTheNameGiven) {
  int status = 0;
  std::string console;
  EXPECT_TRUE(made("-b -cp cplp_points.shp -t1 missing_h.dat", "plane.2dm\\n", status, console).empty()) << console;
  EXPECT_EQ(status, 1) << console;
  EXPECT_NE(console.find("\nERROR - Calibration point (-cp) and long profile (-lp) outputs need results (.dat or "
                         ".xmdf), not a .2dm mesh.\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Scanning"), std::string::npos) << console;

  EXPECT_FALSE(made("-b -grid5 -mif -region missing.2dm", "plane_h.dat\\n", status, console).empty()) << console;
  EXPECT_EQ(status, 0) << console;
  EXPECT_NE(console.find("WARNING - Region (-region) option only valid with -shp or -mif output, not with -grid."),
            std::string::npos)
      << console;
}

// An answer pasted with TABs around the name (a spreadsheet cell copied), or TABs and blanks, at each
// prompt for a file to read: the run is the one of the name typed plainly.
TEST_F(PromptAnswers, TabsAroundAnAnswerAreTakenOffAsBlanksAre) {
  makeAnsweredInputs();
  struct Row {
    std::string args, pasted, typed;
  };
  const std::vector<Row> rows = {
      // The results, and a Windows path copied between quotes inside a cell.
      {"-b -shp -t1 missing_h.dat", "\\tother/plane_h.dat\\t\\n", "other/plane_h.dat\\n"},
      {"-b -shp -t1 missing_h.dat", " \\t other/plane_h.dat\\t \\t\\n", "other/plane_h.dat\\n"},
      {"-b -shp -t1 missing_h.dat", "\\t\"other/plane_h.dat\"\\t\\n", "other/plane_h.dat\\n"},
      // The mesh beside the results, also without its extension (".2dm" is added to the name).
      {"-b -mif -t1 lone_h.dat", "\\tplane.2dm\\t\\n", "plane.2dm\\n"},
      {"-b -mif -t1 lone_h.dat", "\\tplane \\t\\n", "plane\\n"},
      // A -cp layer, the .dbf beside a layer (answered once for every time), the projection header, the
      // -wld table.
      {"-b -cp missing.shp -t2 plane_h.dat", "\\tcplp_points.shp\\t\\n", "cplp_points.shp\\n"},
      {"-b -cp nodbf/gauge.shp -tAll plane_times_h.dat", "\\t cplp_points.dbf\\t\\n", "cplp_points.dbf\\n"},
      {"-b -shp -t1 hdr/plane_h.dat", "\\thdr/mga.prj\\t\\n", "hdr/mga.prj\\n"},
      {"-b -wld missing.tab", "\\timage.tab\\t\\n", "image.tab\\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args + " <- " + r.pasted);
    const Outcome pasted = outcome(r.args, r.pasted);
    expectAlike(pasted, outcome(r.args, r.typed));
  }
}

// A value answered with TABs around it (a spreadsheet cell copied), or TABs and blanks: the -prec and the
// -grid spacing prompts take it as the value typed plainly, and the run is the same.
TEST_F(PromptAnswers, TabsAroundAValueAreTakenOffAsBlanksAre) {
  struct Row {
    std::string args, pasted, typed;
  };
  const std::vector<Row> rows = {
      {"-b -asc -prec5 -t1 plane_h.dat", "5.3\\t\\n", "5.3\\n"},
      {"-b -asc -prec5 -t1 plane_h.dat", "\\t5.3\\n", "5.3\\n"},
      {"-b -asc -prec5 -t1 plane_h.dat", " \\t5.3\\t \\n", "5.3\\n"},
      {"-b -asc -grid -t1 plane_h.dat", "\\t2\\t\\n", "2\\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args + " <- " + r.pasted);
    expectAlike(outcome(r.args, r.pasted), outcome(r.args, r.typed));
  }
}

// A grid spacing answered at either prompt for one (-grid without a spacing; -asc on a mesh without
// geo-reference) is one number read whole, as the -grid value is: an answer with a decimal comma, a second
// number, a unit, or none is refused naming it and asked for again, and the run with the right answer is
// the one with the spacing named. At the end of input the run ends with the last refusal, writing nothing.
TEST_F(PromptAnswers, AGridSpacingAnsweredIsOneNumberReadWhole) {
  {
    std::ifstream plane("plane.2dm", std::ios::binary);
    std::string line;
    std::getline(plane, line);
    std::ofstream zelmar("zel.2dm", std::ios::binary);
    zelmar << "MESH2D\n" << plane.rdbuf();
  }
  fs::copy_file("plane_h.dat", "zel_h.dat");
  const std::string notOne = "\n   A value is one number, with nothing after it; decimals take a point.\n";
  struct Row {
    std::string args, named, prompt;
  };
  const std::vector<Row> rows = {
      {"-b -asc -grid -t1 plane_h.dat", "-b -asc -grid2.5 -t1 plane_h.dat",
       "No grid spacing specified after -grid option.  Enter spacing in metres -> "},
      {"-b -asc -t1 zel_h.dat", "-b -asc -grid2.5 -t1 zel_h.dat",
       "No grid spacing specified for Zelmar -asc output.  Enter spacing in metres -> "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const Outcome got = outcome(r.args, "2,5\\n2 0\\n2.5m\\n\\n2.5\\n");
    expectAlike(got, outcome(r.named, ""));
    EXPECT_EQ(prompts(got.console, r.prompt), 5u) << got.console;
    for (const std::string& refusal : std::vector<std::string>{
             "-> \nNo usable grid spacing given: \"2,5\" is not one number.\n"
          "   A value is one number, and decimals take a point (2.5).\n",
          "-> \nNo usable grid spacing given: \"2 0\" is not one number." + notOne,
          "-> \nNo usable grid spacing given: \"2.5m\" is not one number." + notOne,
          "-> \nNo grid spacing given: the answer was blank.\n"})
      EXPECT_NE(got.console.find(refusal), std::string::npos) << refusal << got.console;

    for (const auto& [answers, refusal] : std::vector<std::pair<std::string, std::string>>{
             {"2,5\\n", "No usable grid spacing given: \"2,5\" is not one number."},
             {"2.5m\\n\\n", "No grid spacing given: the answer was blank."},
             {"", "No grid spacing given."}}) {
      SCOPED_TRACE(answers);
      const Outcome ended = outcome(r.args, answers);
      EXPECT_EQ(ended.status, 1) << ended.console;
      EXPECT_TRUE(ended.files.empty()) << ended.console;
      EXPECT_NE(ended.console.find(r.prompt + "\n\nERROR - No answer: the console input has ended. " + refusal + "\n"),
                std::string::npos)
          << ended.console;
    }
  }
}

// A pipe or a device answered for a file to read is refused at that prompt, as a folder is, and the same
// prompt comes again: the file answered next is the input, and the run is the one of that file answered
// at once. Without another answer the run ends there saying so, with nothing written.
TEST_F(PromptAnswers, APipeAnsweredIsRefusedAtItsPromptAndAskedForAgain) {
  if (windowsProgram()) GTEST_SKIP() << "named pipes and devices of the Linux file system";
  makeAnsweredInputs();
  for (const char* pipe : {"ff_h.dat", "ff.2dm", "ffp.shp", "ff.dbf", "ff.prj", "ff.tab"})
    ASSERT_EQ(::mkfifo(pipe, 0600), 0) << pipe;
  // Were the program to open a pipe after all, it would wait there for a writer.
  guard_ = "timeout 120 ";
  const std::string results = " Please enter the SMS .dat, .2dm or .xmdf file -> ";
  const std::string mesh = " Please enter the SMS .2dm file -> ";
  const std::string file = "Check file exists and press enter or enter another file name: ";
  struct Row {
    std::string args, refused, answer, prompt, refusal, noAnswer;
  };
  const std::vector<Row> rows = {
      {"-b -mif -t1 missing_h.dat", "ff_h.dat", "plane_h.dat", results,
       " WARNING - ff_h.dat is a pipe, not a regular file, try again",
       "No input file (.dat, .2dm or .xmdf) given: ff_h.dat is a pipe, not a regular file."},
      {"-b -mif -t1 missing_h.dat", "/dev/null", "plane_h.dat", results,
       " WARNING - /dev/null is a device, not a regular file, try again",
       "No input file (.dat, .2dm or .xmdf) given: /dev/null is a device, not a regular file."},
      {"-b -mif -t1 lone_h.dat", "ff.2dm", "plane.2dm", mesh,
       " WARNING - ff.2dm is a pipe, not a regular file, try again",
       "No mesh file (.2dm) given: ff.2dm is a pipe, not a regular file."},
      {"-b -cp missing.shp -t2 plane_h.dat", "ffp.shp", "cplp_points.shp", file,
       "CHECK 0008 - \"ffp.shp\" is a pipe, not a regular file",
       "No other file name given: \"ffp.shp\" is a pipe, not a regular file."},
      {"-b -cp nodbf/gauge.shp -tAll plane_times_h.dat", "ff.dbf", "cplp_points.dbf", file,
       "CHECK 0008 - \"ff.dbf\" is a pipe, not a regular file",
       "No other file name given: \"ff.dbf\" is a pipe, not a regular file."},
      {"-b -shp -t1 hdr/plane_h.dat", "ff.prj", "hdr/mga.prj", file,
       "CHECK 0008 - \"ff.prj\" is a pipe, not a regular file",
       "No other file name given: \"ff.prj\" is a pipe, not a regular file."},
      {"-b -wld missing.tab", "ff.tab", "image.tab", file, "CHECK 0008 - \"ff.tab\" is a pipe, not a regular file",
       "No other file name given: \"ff.tab\" is a pipe, not a regular file."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args + " <- " + r.refused);
    const Outcome direct = outcome(r.args, r.answer + "\\n");
    const Outcome after = outcome(r.args, r.refused + "\\n" + r.answer + "\\n");
    expectAlike(after, direct);
    EXPECT_NE(after.console.find(r.refusal + "\n"), std::string::npos) << after.console;
    EXPECT_EQ(prompts(after.console, r.prompt), prompts(direct.console, r.prompt) + 1) << after.console;

    const Outcome ended = outcome(r.args, r.refused + "\\n");
    EXPECT_EQ(ended.status, 1) << ended.console;
    EXPECT_TRUE(ended.files.empty()) << ended.console;
    EXPECT_NE(ended.console.find(r.refusal + "\n"), std::string::npos) << ended.console;
    EXPECT_NE(ended.console.find("\nERROR - No answer: the console input has ended. " + r.noAnswer + "\n"),
              std::string::npos)
        << ended.console;
    EXPECT_EQ(prompts(ended.console, r.prompt), prompts(direct.console, r.prompt) + 1) << ended.console;
  }
}

}  // namespace
