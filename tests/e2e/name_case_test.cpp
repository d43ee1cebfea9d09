// End-to-end cases of two models whose names differ only in the case of their letters, converted one after
// the other in one folder (Linux, whose file names keep their case): the second run's outputs take the
// names it gives them, beside the first run's, which stay byte for byte as they were. An input named in
// another case than its file is still found.
#include <fstream>
#include <map>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Every regular file of a folder with its bytes (.dbf dates masked).
std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::string bytes = readFile(e.path());
    if (e.path().extension() == ".dbf") zeroDbfDate(bytes);
    files[e.path().filename().string()] = bytes;
  }
  return files;
}

// The models under both spellings: m and M (small, with other values under M), p and P (plane, two cells
// dry under P), f and F (two .xmdf results of one mesh, other values under F).
const std::pair<const char*, const char*> kModels[] = {
    {"small.2dm", "m.2dm"},         {"small_d.dat", "m_d.dat"},     {"small.2dm", "M.2dm"},
    {"small_h.dat", "M_d.dat"},     {"plane.2dm", "p.2dm"},         {"plane_h.dat", "p_h.dat"},
    {"plane_dry.2dm", "P.2dm"},     {"plane_dry_h.dat", "P_h.dat"}, {"outdots.2dm", "f.2dm"},
    {"outdots.xmdf", "f.xmdf"},     {"outsame.2dm", "F.2dm"},       {"outsame.xmdf", "F.xmdf"},
};

class NameCase : public ScratchFolder {
 protected:
  NameCase()
      : ScratchFolder("e2e_name_case", {"small.2dm", "small_d.dat", "small_h.dat", "plane.2dm", "plane_h.dat",
                                        "plane_dry.2dm", "plane_dry_h.dat", "outdots.2dm", "outdots.xmdf",
                                        "outsame.2dm", "outsame.xmdf", "cplp_points.shp", "cplp_points.shx",
                                        "cplp_points.dbf", "cplp_points.prj", "cplp_lines.shp",
                                        "cplp_lines.shx", "cplp_lines.dbf", "cplp_lines.prj", "Projection.prj"}) {}

  // A folder of its own holding the models under both spellings and the layers.
  void makeFolder(const fs::path& folder) {
    fs::create_directory(folder);
    for (const auto& [from, to] : kModels) fs::copy_file(work_ / from, folder / to);
    for (const auto& e : fs::directory_iterator(work_))
      if (e.is_regular_file() && e.path().filename().string().rfind("cplp_", 0) == 0)
        fs::copy_file(e.path(), folder / e.path().filename());
    if (fs::exists(work_ / "Projection.prj")) fs::copy_file(work_ / "Projection.prj", folder / "Projection.prj");
  }

  int runIn(const fs::path& folder, const std::string& args, std::string& console) {
    // In a subshell: the runner captures what it prints in its own folder.
    return run("(cd '" + folder.string() + "' && " + environment_ + binary() + " " + args + " </dev/null)", &console);
  }
};

TEST_F(NameCase, OutputsOfAnotherSpellingKeepTheirNamesAndLeaveTheEarlierOnes) {
  if (windowsProgram()) GTEST_SKIP() << "Windows file names ignore case: a new spelling replaces the file";
  struct Row {
    std::string label;
    std::string first;   // makes the earlier outputs
    std::string second;  // the same product of the model of the other spelling
  };
  const Row rows[] = {
      {"mif", "-b -mif -max m_d.dat", "-b -mif -max M_d.dat"},
      {"shp", "-b -shp -max m_d.dat", "-b -shp -max M_d.dat"},
      {"shp_mesh", "-b -shp m.2dm", "-b -shp M.2dm"},
      {"asc", "-b -asc -max m_d.dat", "-b -asc -max M_d.dat"},
      {"txt", "-b -txt -tAll m_d.dat", "-b -txt -tAll M_d.dat"},
      {"mif_out", "-b -mif -max -out Run m_d.dat", "-b -mif -max -out run M_d.dat"},
      {"shp_out", "-b -shp -max -out Run m_d.dat", "-b -shp -max -out run M_d.dat"},
      {"asc_out", "-b -asc -max -out Run m_d.dat", "-b -asc -max -out run M_d.dat"},
      {"xmdf_shp", "-b -shp -typeh -max f.xmdf", "-b -shp -typeh -max F.xmdf"},
      {"xmdf_txt", "-b -txt -typeh -t1.5 f.xmdf", "-b -txt -typeh -t1.5 F.xmdf"},
      {"cp", "-b -cp cplp_points.shp -t1 p_h.dat", "-b -cp cplp_points.shp -t1 P_h.dat"},
      {"lp", "-b -lp cplp_lines.shp -t1 p_h.dat", "-b -lp cplp_lines.shp -t1 P_h.dat"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const fs::path both = work_ / r.label, alone = work_ / (r.label + "_alone");
    makeFolder(both);
    makeFolder(alone);
    std::string console;
    ASSERT_EQ(runIn(both, r.first, console), 0) << r.first << "\n" << console;
    const auto earlier = filesIn(both);
    // The second product on its own, for what it writes.
    const auto models = filesIn(alone);
    ASSERT_EQ(runIn(alone, r.second, console), 0) << r.second << "\n" << console;
    std::map<std::string, std::string> expected = earlier;
    for (const auto& [name, bytes] : filesIn(alone))
      if (!models.count(name) || models.at(name) != bytes) expected[name] = bytes;

    ASSERT_EQ(runIn(both, r.second, console), 0) << r.second << "\n" << console;
    const auto after = filesIn(both);
    for (const auto& [name, bytes] : expected) {
      const auto it = after.find(name);
      if (it == after.end())
        ADD_FAILURE() << name << " is missing\n" << console;
      else
        EXPECT_TRUE(it->second == bytes) << name << " does not hold what the runs wrote under that name";
    }
    for (const auto& [name, bytes] : after) EXPECT_TRUE(expected.count(name)) << name << " was not expected";
    // Every layer the console names is there under that name.
    for (std::size_t at = console.find("Closing GIS Layer "); at != std::string::npos;
         at = console.find("Closing GIS Layer ", at + 1)) {
      const std::size_t open = console.find('[', at), close = console.find("]...", at);
      ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << console;
      std::string names = console.substr(open + 1, close - open - 1);
      for (std::size_t from = 0; from <= names.size();) {
        std::size_t comma = names.find(", ", from);
        if (comma == std::string::npos) comma = names.size();
        const std::string file = names.substr(from, comma - from);
        EXPECT_TRUE(fs::is_regular_file(both / file)) << file << " is named but not there\n" << console;
        from = comma + 2;
      }
    }
  }
}

// Inputs, and the folders of any name, are still found whatever their case where no name matches exactly;
// the outputs then take the case they are given, in the folder found.
TEST_F(NameCase, InputsAndFoldersAreFoundIgnoringCase) {
  if (windowsProgram()) GTEST_SKIP() << "Windows file names ignore case";
  fs::create_directory("Models");
  fs::copy_file("small.2dm", "Models/Small.2dm");
  fs::copy_file("small_d.dat", "Models/Small_D.dat");
  fs::copy_file("Projection.prj", "Models/Projection.prj");
  fs::create_directory("Out");
  std::string console;
  ASSERT_EQ(runHere("-b -shp -max -out out/Res models/small_d.dat", &console), 0) << console;
  for (const char* f : {"Out/Res_P.shp", "Out/Res_P.shx", "Out/Res_P.dbf"})
    EXPECT_TRUE(fs::is_regular_file(f)) << f << "\n" << console;
  EXPECT_FALSE(fs::exists("out")) << "a folder made for the other spelling";
}

}  // namespace
