// The files a run reads: an output that leads to one of them, under any spelling of its path, is refused
// before it is opened; other outputs, and a new run, are free.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <istream>
#include <functional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/os.h"

namespace {

TEST(RunInputs, AnOutputThatLeadsToAnInputIsRefusedUnopened) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  writeFile(dir.file("Mesh.2dm"), "MESH2D\n");
  std::filesystem::create_directory(dir.path() / "sub");
  int u = 0;
  OPENFREE(u, "I ", dir.file("Mesh.2dm"));
  CLOSER(u);  // read and closed: still an input of the run

  // Other spellings of the same path: "." and ".." steps, the Windows separator; on Windows the case of its
  // letters too (on Linux an output of another case is a file of its own, made beside the input).
  for (const std::string& name :
       {dir.file("Mesh.2dm"), dir.file("sub/../Mesh.2dm"), dir.path().string() + "\\Mesh.2dm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(runInputAt(name), dir.file("Mesh.2dm"));
  }
  for (const std::string& name : {dir.file("MESH.2dm"), dir.file("./mesh.2DM")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(runInputAt(name), kWindowsBuild ? dir.file("Mesh.2dm") : "");
  }
  EXPECT_EQ(runInputAt(dir.file("Mesh.2dm.mif")), "");
  EXPECT_EQ(runInputAt(dir.file("sub/Mesh.2dm")), "");

  t.clear();
  const std::string out = dir.file(kWindowsBuild ? "MESH.2dm" : "Mesh.2dm");
  EXPECT_EQ(runEndStatus([&] { OPENFREE(u, "O ", out); }), kExitError);
  EXPECT_EQ(t.text(), "\nTrying to open file " + out + "...\n\nERROR - Output " + out + " would replace " +
                          dir.file("Mesh.2dm") + ", an input of this run.\n"
                          "   The input is left as it is: give the output another name, or the input another place.\n"
                          "\nPress Enter to Close\n");
  EXPECT_EQ(readFile(dir.file("Mesh.2dm")), "MESH2D\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);

  // A new run has read nothing yet.
  INITUNITS(1000);
  EXPECT_EQ(runInputAt(dir.file("Mesh.2dm")), "");
}

TEST(RunInputs, ALinkToAnInputIsThatInput) {
  if (kWindowsBuild) GTEST_SKIP() << "symbolic links of the Linux file system";
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  writeFile(dir.file("x_d.dat"), "results");
  std::filesystem::create_symlink(dir.file("x_d.dat"), dir.file("link.dat"));
  noteRunInput(dir.file("x_d.dat"));
  EXPECT_EQ(runInputAt(dir.file("link.dat")), dir.file("x_d.dat"));
}

// A file to read is found once: the name keeps leading to the file found first (opened, or looked for beside
// a layer, there or not) whatever the run writes later under the name in another case, which would make the
// name lead to that file, or to none where two match it ignoring case. A new run finds afresh.
TEST(RunInputs, ANameKeepsTheFileFoundFirstForTheRun) {
  if (kWindowsBuild) GTEST_SKIP() << "names that differ in case only are one file on Windows";
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  writeFile(dir.file("LAY.mif"), "first");
  writeFile(dir.file("Two.dbf"), "table");
  int u = 0;
  OPENFREE(u, "I ", dir.file("lay.mif"));
  CLOSER(u);
  EXPECT_FALSE(inputBesideThere(dir.file("lay.cpg")));
  EXPECT_TRUE(inputBesideThere(dir.file("two.dbf")));
  // Outputs of the run: the name of the first as typed, a second match of the second, a .cpg.
  writeFile(dir.file("lay.mif"), "an output");
  writeFile(dir.file("TWO.dbf"), "an output");
  writeFile(dir.file("lay.cpg"), "UTF-8");
  EXPECT_EQ(inputOsPath(dir.file("lay.mif")), dir.file("LAY.mif"));
  EXPECT_EQ(inputShownName(dir.file("lay.mif")), dir.file("LAY.mif"));
  EXPECT_EQ(inputOsPath(dir.file("two.dbf")), dir.file("Two.dbf"));
  EXPECT_FALSE(inputBesideThere(dir.file("lay.cpg")));
  EXPECT_FALSE(fileExists(dir.file("lay.cpg")));
  OPENFREE(u, "I ", dir.file("lay.mif"));
  std::string bytes(5, ' ');
  ASSERT_TRUE(unitFile(u).readBytes(bytes.data(), 5));
  EXPECT_EQ(bytes, "first");
  EXPECT_EQ(unitFile(u).shownName(), dir.file("LAY.mif"));
  CLOSER(u);

  INITUNITS(1000);
  EXPECT_EQ(inputOsPath(dir.file("lay.mif")), dir.file("lay.mif"));
  EXPECT_TRUE(inputBesideThere(dir.file("lay.cpg")));
}

// A name typed with blanks, TABs or carriage returns around it reads the file that has it so, exactly (its
// folders found ignoring case, as any name's), though the name without them is another file: the run goes on
// with the name without them, which leads to that file for the rest of the run and is shown without them.
// Otherwise the name without them is found as any name is.
TEST(RunInputs, ANameTypedIsFirstTheFileOfExactlyThatName) {
  ScratchDir dir;
  Transcript t;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  struct Row {
    std::string typed;
    std::vector<std::string> files;  // each holding its own name; a name ending in "/" is a folder
    std::string name, read;          // the name the run goes on with, and the file it reads
    bool linuxOnly;                  // names Windows does not keep (a blank at the end, a TAB, a CR) or apart
  };
  const Row rows[] = {
      {" a.dat", {" a.dat", "a.dat"}, "a.dat", " a.dat", false},
      {" b.dat", {"b.dat"}, "b.dat", "b.dat", false},
      {"c.dat ", {"c.dat ", "c.dat"}, "c.dat", "c.dat ", true},
      {"d.dat\r", {"d.dat\r", "d.dat"}, "d.dat", "d.dat\r", true},
      {" \te.dat", {" \te.dat", "e.dat"}, "e.dat", " \te.dat", true},
      // The name as typed in another case is no file of exactly that name: the name without the blank is
      // then found ignoring case.
      {"F.dat ", {"f.dat ", "f.dat"}, "F.dat", "f.dat", true},
      {"g.dat ", {"g.dat /", "g.dat"}, "g.dat", "g.dat", true},
      {"sub/h.dat ", {"SUB/", "SUB/h.dat ", "SUB/h.dat"}, "sub/h.dat", "SUB/h.dat ", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    if (r.linuxOnly && kWindowsBuild) continue;
    for (const std::string& f : r.files)
      if (f.back() == '/')
        std::filesystem::create_directory(f);
      else
        writeFile(f, f);
    INITUNITS(1000);
    const std::string name = inputNameTyped(r.typed);
    EXPECT_EQ(name, r.name);
    EXPECT_EQ(inputOsPath(name), r.read);
    EXPECT_EQ(inputShownName(name), std::string(withoutBlanksAround(r.read)));
    // Opened under the name the run goes on with, it is that file, for the rest of the run.
    int u = 0;
    OPENFREE(u, "I ", name);
    std::string bytes(r.read.size(), ' ');
    ASSERT_TRUE(unitFile(u).readBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, r.read);
    CLOSER(u);
    EXPECT_EQ(inputNameTyped(r.name), r.name);
    EXPECT_EQ(inputOsPath(r.name), r.read);
  }
  std::filesystem::current_path(previous);
}

// A file beside a layer is looked for first in the case of the extension of the layer's file (as found on
// disk), then as named; where neither is there exactly, in the layer's case, to be found ignoring case. The
// name chosen stays the run's.
TEST(RunInputs, AFileBesideALayerIsFirstInTheCaseOfTheLayersExtension) {
  if (kWindowsBuild) GTEST_SKIP() << "names that differ in case only are one file on Windows";
  ScratchDir dir;
  Transcript t;
  struct Row {
    std::vector<std::string> files;  // the layer first
    std::string layer, ext;          // as the run names them
    std::string chosen, read;
  };
  const Row rows[] = {
      {{"g.MIF", "g.MID", "g.mid"}, "g.MIF", ".mid", "g.MID", "g.MID"},
      {{"g.MIF", "g.mid"}, "g.MIF", ".mid", "g.mid", "g.mid"},
      {{"g.MIF", "G.MID"}, "g.MIF", ".mid", "g.MID", "G.MID"},
      {{"g.MID", "g.MIF", "g.mif"}, "g.MID", ".mif", "g.MIF", "g.MIF"},
      {{"g.mif", "g.MID", "g.mid"}, "g.mif", ".mid", "g.mid", "g.mid"},
      {{"g.SHP", "g.DBF", "g.dbf"}, "g.shp", ".dbf", "g.DBF", "g.DBF"},  // the layer found in another case
      {{"g.Shp", "g.Dbf", "g.dbf"}, "g.Shp", ".dbf", "g.Dbf", "g.Dbf"},
      {{"B .SHP", "B .PRJ", "B .prj"}, "B .SHP", ".prj", "B .PRJ", "B .PRJ"},
      {{"g"}, "g", ".mid", "g.mid", "g.mid"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.layer + " " + r.ext);
    const std::string here = dir.file("r" + std::to_string(++n)) + "/";
    std::filesystem::create_directory(here);
    for (const std::string& f : r.files) writeFile(here + f, f);
    INITUNITS(1000);
    const std::string stem = here + r.layer.substr(0, r.layer.find('.'));
    EXPECT_EQ(inputBesideLayer(stem, r.ext, here + r.layer), here + r.chosen);
    EXPECT_EQ(inputOsPath(here + r.chosen), here + r.read);
  }
  // Chosen once: a file the run writes later in the layer's case changes nothing; a new run looks again.
  const std::string here = dir.file("r2") + "/";
  INITUNITS(1000);
  EXPECT_EQ(inputBesideLayer(here + "g", ".mid", here + "g.MIF"), here + "g.mid");
  writeFile(here + "g.MID", "an output");
  EXPECT_EQ(inputBesideLayer(here + "g", ".mid", here + "g.MIF"), here + "g.mid");
  INITUNITS(1000);
  EXPECT_EQ(inputBesideLayer(here + "g", ".mid", here + "g.MIF"), here + "g.MID");
}

// A name that several files match ignoring case and none exactly leads to none of them: whether it is
// opened, looked for beside a layer or answered at a prompt, the run ends naming them all.
TEST(RunInputs, ANameOfSeveralFilesIgnoringCaseIsRefusedNamingThem) {
  if (kWindowsBuild) GTEST_SKIP() << "names that differ in case only are one file on Windows";
  ScratchDir dir;
  INITUNITS(1000);
  for (const char* f : {"a.2dm", "A.2DM", "sub/g.PRJ", "sub/G.prj", "sub/G.Prj", "Sub/x.dat", "SUB/x.dat", "SUB/y.dat"}) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(f)).parent_path());
    writeFile(dir.file(f), "x");
  }
  const std::string why = "\n   Which one is meant cannot be told: give the one to read as it is spelled.\n";
  struct Row {
    std::string label;
    std::function<void()> look;
    std::string answers;  // at a prompt
    std::string refusal;
  };
  const Row rows[] = {
      {"opened", [&] { int u = 0; OPENFREE(u, "I ", dir.file("a.2Dm")); }, "",
       "ERROR - " + dir.file("a.2Dm") + " matches " + dir.file("A.2DM") + " and " + dir.file("a.2dm") +
           " ignoring case, and none exactly."},
      {"beside", [&] { inputBesideThere(dir.file("sub/g.prj")); }, "",
       "ERROR - " + dir.file("sub/g.prj") + " matches " + dir.file("sub/G.Prj") + ", " + dir.file("sub/G.prj") +
           " and " + dir.file("sub/g.PRJ") + " ignoring case, and none exactly."},
      {"folder", [&] { fileExists(dir.file("sub/x.dat")); }, "", ""},  // the folder sub is there exactly
      {"folders", [&] { fileExists(dir.file("sUb/X.dat")); }, "",
       "ERROR - " + dir.file("sUb/X.dat") + " matches " + dir.file("SUB/x.dat") + " and " + dir.file("Sub/x.dat") +
           " ignoring case, and none exactly."},
      {"one folder holds it", [&] { fileExists(dir.file("sUb/y.dat")); }, "", ""},
      {"answered", [&] { int u = 0; OPENFREE(u, "I ", dir.file("none.2dm")); }, dir.file("A.2dm") + "\n",
       "ERROR - " + dir.file("A.2dm") + " matches " + dir.file("A.2DM") + " and " + dir.file("a.2dm") +
           " ignoring case, and none exactly."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    Transcript t(r.answers);
    INITUNITS(1000);
    const int status = runEndStatus(r.look);
    if (r.refusal.empty()) {
      EXPECT_EQ(status, -1) << t.text();
      continue;
    }
    EXPECT_EQ(status, kExitError);
    EXPECT_NE(t.text().find("\n" + r.refusal + why), std::string::npos) << t.text();
  }
}

// A name answered at a prompt stands for the name asked for the rest of the run, also once an output of the
// run has that name.
TEST(RunInputs, AnAnswerStandsForTheNameAskedAfterAnOutputTakesIt) {
  ScratchDir dir;
  Transcript t(dir.file("t.dbf") + "\n");
  INITUNITS(1000);
  writeFile(dir.file("t.dbf"), "answered");
  int u = 0;
  OPENFREE(u, "BI", dir.file("lay.dbf"));
  CLOSER(u);
  writeFile(dir.file("lay.dbf"), "an output");
  t.clear();
  OPENFREE(u, "BI", dir.file("lay.dbf"));
  EXPECT_EQ(unitFile(u).name(), dir.file("t.dbf"));
  CLOSER(u);
  EXPECT_EQ(t.text().find("CHECK 0008"), std::string::npos) << t.text();
}

// Outputs of one run that are one file: the later would replace the earlier, and the run is refused
// before anything is written. A name of one file under another spelling counts; names of other files do not.
TEST(RunInputs, TwoOutputsThatAreOneFileAreRefused) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  std::filesystem::create_directory(dir.path() / "sub");
  const std::string a = dir.file("r_t1.5_X.csv");
  struct Case {
    std::vector<std::string> outputs;
    bool refused;
  };
  const std::vector<Case> cases = {
      {{a, dir.file("r_t1.5_Y.csv"), a}, true},
      {{a, dir.path().string() + "\\r_t1.5_X.csv"}, true},
      // A file of its own on Linux, the same one on Windows.
      {{a, dir.file("R_T1.5_x.CSV")}, kWindowsBuild},
      {{a, dir.file("sub/r_t1.5_X.csv"), dir.file("r_t1.5_X.csv.mif"), dir.file("r_t1.5X.csv")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputs.back());
    t.clear();
    if (!c.refused) {
      refuseOutputsSharingAFile(c.outputs);
      EXPECT_EQ(t.text(), "");
      continue;
    }
    EXPECT_EQ(runEndStatus([&] { refuseOutputsSharingAFile(c.outputs); }), kExitError);
    EXPECT_EQ(t.text(), "\nERROR - Two outputs of this run would both be written to " + c.outputs.back() +
                            ": the second would replace the first.\n"
                            "   Nothing is written: give the inputs they are named after names that keep them apart, "
                            "and run again.\n\nPress Enter to Close\n");
  }
}

#ifndef _WIN32
// A socket bound at the name (and closed: the file stays). Bound by its leaf from its folder: a socket's
// address holds little more than 100 bytes, fewer than the scratch folder's names.
bool makeSocket(const std::string& name) {
  const std::filesystem::path path(name);
  const std::string leaf = path.filename().string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (leaf.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, leaf.c_str(), leaf.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(path.parent_path());
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  std::filesystem::current_path(was);
  ::close(fd);
  return bound;
}
#endif

// What stands at a planned output's name: a folder refuses any output, a .cpg too (a set can neither
// write one there nor remove it as a stale one); a pipe refuses only the outputs completed by going back
// in them, in any case of their extension; a socket and a link that leads round in a loop refuse any
// output, a .cpg too (which a set may write). Through a link what stands where it leads counts; a link to
// a file, or to a name not there in a folder that is, is written through. Nothing at the name is touched.
TEST(RunInputs, APlannedOutputIsRefusedByWhatStandsAtItsName) {
  ScratchDir dir;
  Transcript t;
  INITUNITS(1000);
  enum class At { Folder, Pipe, Socket, LinkLoop, LinkToFile, LinkToNothing };
  struct Case {
    std::string name;
    At at;
    std::string link;  // where a link at the name leads: "" for none; a loop leads to itself or through this
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a_P.dbf", At::Folder, "", true},      {"a.mid", At::Folder, "", true},
      {"a_X.csv", At::Folder, "", true},      {"a_P.cpg", At::Folder, "", true},
      {"b_P.SHP", At::Pipe, "", true},        {"b_P.shx", At::Pipe, "", true},
      {"b.asc", At::Pipe, "", true},          {"b.prj", At::Pipe, "", false},
      {"b.mif", At::Pipe, "", false},         {"b_X.csv", At::Pipe, "", false},
      {"b_P.cpg", At::Pipe, "", false},       {"c_P.shx", At::Socket, "", true},
      {"c.asc", At::Socket, "", true},        {"c_X.csv", At::Socket, "", true},
      {"c_P.cpg", At::Socket, "", true},      {"c.prj", At::Socket, "", true},
      {"d_P.shx", At::LinkLoop, "", true},    {"d_X.csv", At::LinkLoop, "", true},
      {"d.asc", At::LinkLoop, "", true},      {"d_P.cpg", At::LinkLoop, "", true},
      {"e.asc", At::LinkLoop, "e_back.asc", true},
      {"f.mif", At::Folder, "f_folder", true},  {"f_P.dbf", At::Pipe, "f_pipe", true},
      {"f.prj", At::Socket, "f_socket", true},
      {"g.asc", At::LinkToFile, "g_file.asc", false},
      {"h.asc", At::LinkToNothing, "h_new.asc", false},
      {"h_X.csv", At::LinkToNothing, "sub/h_new.csv", false},
  };
  std::filesystem::create_directory(dir.path() / "sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Named pipes, sockets and symbolic links of the Linux file system.
    if ((c.at != At::Folder || !c.link.empty()) && kWindowsBuild) continue;
    const std::string name = dir.file(c.name);
    const std::string standing = c.link.empty() || c.at == At::LinkLoop ? name : dir.file(c.link);
#ifndef _WIN32
    if (c.at == At::Pipe) {
      ASSERT_EQ(::mkfifo(standing.c_str(), 0644), 0);
    }
    if (c.at == At::Socket) {
      ASSERT_TRUE(makeSocket(standing));
    }
    if (c.at == At::LinkLoop && c.link.empty()) std::filesystem::create_symlink(c.name, name);
    if (c.at == At::LinkLoop && !c.link.empty()) {
      std::filesystem::create_symlink(c.link, name);
      std::filesystem::create_symlink(c.name, dir.file(c.link));
    } else if (!c.link.empty()) {
      std::filesystem::create_symlink(c.link, name);
    }
#endif
    if (c.at == At::Folder) std::filesystem::create_directory(standing);
    if (c.at == At::LinkToFile) writeFile(standing, "kept");
    t.clear();
    if (!c.refused) {
      refusePlannedOutput(name);
      EXPECT_EQ(t.text(), "");
    } else {
      std::string why;
      switch (c.at) {
        case At::Pipe:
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
      EXPECT_EQ(runEndStatus([&] { refusePlannedOutput(name); }), kExitError);
      EXPECT_EQ(t.text(), "\nERROR - Output " + name + why +
                              " or give the output another name, and run again.\n\nPress Enter to Close\n");
    }
    // Nothing is made or changed: what stood there stands, and a link leads where it led.
    const auto kind = std::filesystem::symlink_status(standing).type();
    EXPECT_EQ(kind, c.at == At::Folder       ? std::filesystem::file_type::directory
                    : c.at == At::Pipe       ? std::filesystem::file_type::fifo
                    : c.at == At::Socket     ? std::filesystem::file_type::socket
                    : c.at == At::LinkLoop   ? std::filesystem::file_type::symlink
                    : c.at == At::LinkToFile ? std::filesystem::file_type::regular
                                             : std::filesystem::file_type::not_found);
    if (!c.link.empty()) {
      EXPECT_EQ(std::filesystem::read_symlink(name).string(), c.link);
    }
  }
}

// A link at a planned output's name that leads into a folder that is not there is asked about before the
// first output, as an output whose own folder is missing is when it is opened: once the folder is there
// (or the link gone) the run goes on, written through the link; the end of input ends the run.
TEST(RunInputs, APlannedOutputLinkedIntoAMissingFolderIsAskedAbout) {
  if (kWindowsBuild) GTEST_SKIP() << "symbolic links of the Linux file system";
  ScratchDir dir;
  INITUNITS(1000);
  const std::string name = dir.file("m_P.shx");
  std::filesystem::create_symlink("gone/deeper/m_P.shx", name);
  const std::string folder = dir.file("gone/deeper");
  const std::string asked = "\n Output " + name + " is a symbolic link into a folder that is not there: " + folder +
                            "\n Nothing is written yet: create the folder (or remove the link), then press Enter.\n"
                            "\nPress Enter to Continue";
  const std::string ended = "\n\nERROR - No answer: the console input has ended. Output " + name +
                            " is a symbolic link into a folder that is not there: " + folder +
                            ".\n\nPress Enter to Close\n";
  {
    Transcript t;
    EXPECT_EQ(runEndStatus([&] { refusePlannedOutput(name); }), kExitError);
    EXPECT_EQ(t.text(), asked + ended);
  }
  {
    // Pressed Enter with the folder still missing: asked again.
    Transcript t("\n");
    EXPECT_EQ(runEndStatus([&] { refusePlannedOutput(name); }), kExitError);
    EXPECT_EQ(t.text(), asked + asked + ended);
  }
  for (const bool made : {true, false}) {
    // The folder made (a share mounted), or the link removed, while the question waits.
    SCOPED_TRACE(made ? "folder made" : "link removed");
    Transcript t;
    ActingInput acting(
        [&] {
          if (made)
            std::filesystem::create_directories(folder);
          else
            std::filesystem::remove(name);
        },
        "\n");
    std::istream in(&acting);
    t.setInput(in);
    EXPECT_EQ(runEndStatus([&] { refusePlannedOutput(name); }), -1);
    EXPECT_EQ(t.text(), asked);
    std::filesystem::remove_all(dir.file("gone"));
    if (!made) std::filesystem::create_symlink("gone/deeper/m_P.shx", name);
  }
  EXPECT_EQ(std::filesystem::read_symlink(name).string(), "gone/deeper/m_P.shx");
}

}  // namespace
