// The files a run reads: an output that leads to one of them, under any spelling of its path, is refused
// before it is opened; other outputs, and a new run, are free.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_capture.h"
#include "foundation/run_inputs.h"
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

}  // namespace
