// End-to-end cases of -2dm without a mesh name: an option word in its place is refused as the options are
// read, naming the word, with nothing written; given last (or blank) it says which mesh is read instead,
// and the run converts as it would without it. A mesh whose name starts with a mark is still a mesh.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

class MeshOption : public ScratchFolder {
 protected:
  MeshOption() : ScratchFolder("e2e_mesh_option", {"Header.mif", "small.2dm", "small_d.dat"}) {}

  // The files a run made, with their bytes (.dbf dates masked); removed after, for the next run.
  std::map<std::string, std::string> takeMade(const std::vector<std::string>& made) {
    std::map<std::string, std::string> files;
    for (const std::string& f : made) {
      files[f] = comparableBytes(work_ / f);
      fs::remove(work_ / f);
    }
    return files;
  }
};

const std::string kUnnamed = "WARNING - Option -2dm was given no mesh name and is ignored: the mesh used is ";

std::string optionWord(const std::string& word) {
  return "\nERROR reading data\n   Option -2dm cannot take the value \"" + word +
         "\".\n   -2dm takes the mesh (.2dm) as the next argument: -2dm mesh.2dm.\n   " + word +
         " is an option, not a mesh.\n";
}

TEST_F(MeshOption, WithoutANameItIsRefusedOrSaysWhichMeshIsRead) {
  fs::copy_file(work_ / "small.2dm", work_ / "-small.2dm");
  struct Row {
    std::string args;
    int status;
    std::string console;  // a piece the console must show
    std::string same;     // a run whose outputs this one writes alike ("": it writes nothing)
  };
  for (const Row& r : std::vector<Row>{
           {"-b -shp small_d.dat -t0.5 -2dm", 0, "\n\n" + kUnnamed + "small.2dm.\n\nSMS .2dm Mesh File is small.2dm\n",
            "-b -shp small_d.dat -t0.5"},
           {"-b -mif -2dm \"\" -t0.5 small_d.dat", 0, "\n\n" + kUnnamed + "small.2dm.\n", "-b -mif -t0.5 small_d.dat"},
           // A mesh input is its own mesh, whatever -2dm says.
           {"-b -mif small.2dm -2dm", 0, "\n\n" + kUnnamed + "small.2dm.\n", "-b -mif small.2dm"},
           {"-b -shp -t0.5 small_d.dat -2dm -out x", 1, optionWord("-out"), ""},
           {"-b -mif -2dm -t0.5 small_d.dat", 1, optionWord("-t0.5"), ""},
           {"-b -mif -t0.5 -2dm -small.2dm small_d.dat", 0, "\nSMS .2dm Mesh File is -small.2dm\n",
            "-b -mif -t0.5 small_d.dat"}}) {
    SCOPED_TRACE(r.args);
    std::string console;
    const std::map<std::string, std::string> made = takeMade(newFiles(r.args, r.status, console));
    EXPECT_NE(console.find(r.console), std::string::npos) << console;
    if (r.console.find(kUnnamed) == std::string::npos) {
      EXPECT_EQ(console.find("was given no mesh name"), std::string::npos) << console;
    }
    if (r.same.empty()) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    std::string plain;
    const std::map<std::string, std::string> expected = takeMade(newFiles(r.same, 0, plain));
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(made == expected);
  }
}

}  // namespace
