// End-to-end cases of the file named exactly being the file read: a layer typed with an upper-case
// extension is read with the files beside it in that case, though a layer of the same name in lower case
// (or of another case) is beside it; a name typed with blanks, TABs or carriage returns around it reads the
// file that has it so, though the name without them is another file there, on every road (the results, the
// mesh, an .xmdf file, the -wld table, answers at prompts for the mesh and the projection header). Each run
// writes, byte for byte, what the same run writes on those files under plain names with nothing beside them.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// A file of the scratch folder copied under another name: {from, name}.
using Copy = std::pair<std::string, std::string>;

// Every file under a folder and its bytes, the .dbf write date masked.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().lexically_relative(folder).generic_string()] = comparableBytes(e.path());
  return files;
}

std::vector<Copy> set(const std::string& model, const std::string& stem, const std::vector<std::string>& from,
                      const std::vector<std::string>& to) {
  std::vector<Copy> copies;
  for (std::size_t k = 0; k < from.size(); ++k) copies.push_back({model + from[k], stem + to[k]});
  return copies;
}

std::vector<Copy> plus(std::vector<Copy> a, const std::vector<Copy>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kMif = {".mif", ".mid"};
const std::vector<std::string> kMifUpper = {".MIF", ".MID"};
const std::vector<std::string> kShp = {".shp", ".shx", ".dbf", ".prj"};
const std::vector<std::string> kShpUpper = {".SHP", ".SHX", ".DBF", ".PRJ"};

class ExactNames : public ScratchFolder {
 protected:
  ExactNames()
      : ScratchFolder("exact_names",
                      {"m.2dm", "m_h.dat", "plane_h.dat", "river.2dm", "river.xmdf", "select.xmdf",
                       "Header.mif", "cplp_points.mif", "cplp_points.mid", "cplp_points.shp", "cplp_points.shx",
                       "cplp_points.dbf", "cplp_points.prj", "cplp_lines.mif", "cplp_lines.mid", "cplp_lines.shp",
                       "cplp_lines.shx", "cplp_lines.dbf", "cplp_lines.prj", "qgis_points.mif", "qgis_points.mid",
                       "qgis_points.shp", "qgis_points.shx", "qgis_points.dbf", "qgis_lines.mif", "qgis_lines.mid",
                       "qgis_lines.shp", "qgis_lines.shx", "qgis_lines.dbf", "cp1252_points.cpg",
                       "cjk932_points.cpg"}) {}

  void SetUp() override {
    ScratchFolder::SetUp();
    // Files that differ from the meant ones in what they hold: another zone, node or control points.
    writeText("other_header.mif",
              "Version 300\nCoordSys Earth Projection 8, 33, \"m\", 147, 0, 0.9996, 500000, 10000000\n");
    std::string prj = readFile("cplp_points.prj");
    const std::size_t zone = prj.find("Zone_55");
    ASSERT_NE(zone, std::string::npos);
    writeText("other.prj", prj.replace(zone, 7, "Zone_54"));
    // A mesh of another first node.
    std::string mesh = readFile("m.2dm");
    const std::size_t node = mesh.find("ND 1 1000.000");
    ASSERT_NE(node, std::string::npos);
    writeText("other.2dm", mesh.replace(node, 13, "ND 1 1001.000"));
    writeText("raster.tab", kRasterTable);
    std::string other = kRasterTable;
    other.replace(other.find("(110,200)"), 9, "(130,200)");
    writeText("other.tab", other);
  }

  static void writeText(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  // A folder of the test's own holding the files given (and the folders named); the program runs there.
  void makeFolder(const fs::path& folder, const std::vector<Copy>& files, const std::vector<std::string>& folders) {
    fs::create_directories(folder);
    for (const auto& [from, name] : files) fs::copy_file(from, folder / name);
    for (const std::string& f : folders) fs::create_directory(folder / f);
  }

  // The files a run in folder made or changed, with their bytes (.dbf dates masked); its status and what it
  // printed ("\n" line ends) in console.
  std::map<std::string, std::string> made(const fs::path& folder, const std::string& args, const std::string& answers,
                                          int& status, std::string& console) {
    const auto before = filesUnder(folder);
    const std::string input = answers.empty() ? " </dev/null" : "";
    const std::string feed = answers.empty() ? "" : "printf '" + answers + "' | ";
    status = run("(cd '" + folder.string() + "' && " + feed + environment_ + binary() + " " + args + input + ")",
                 &console);
    console = plainLineEnds(console);
    std::map<std::string, std::string> result;
    for (const auto& [name, bytes] : filesUnder(folder)) {
      const auto was = before.find(name);
      if (was == before.end() || was->second != bytes) result[name] = bytes;
    }
    return result;
  }
};

// Each row: a run whose name is typed as a file on disk has it, beside a file of that name in another case or
// without the blanks around it (a decoy). The run ends normally and writes what the same run writes on the
// meant files under plain names alone, says which file it reads, and shows no TAB or carriage return.
TEST_F(ExactNames, TheFileNamedExactlyIsTheFileRead) {
  const auto points = [](const std::string& stem, const std::vector<std::string>& exts) {
    return set("cplp_points", stem, kShp, exts);
  };
  const auto lines = [](const std::string& stem, const std::vector<std::string>& exts) {
    return set("cplp_lines", stem, kShp, exts);
  };
  const auto otherSet = [](const std::string& model, const std::string& stem) {
    return plus(set(model, stem, {".shp", ".shx", ".dbf"}, {".shp", ".shx", ".dbf"}), {{"other.prj", stem + ".prj"}});
  };
  enum class OnWindows { Same, WithoutDecoys, Skipped };
  struct Row {
    std::string label;
    std::string args;              // typed as on disk
    std::string answers;           // the console's answers (printf form); "" for none
    std::vector<Copy> meant;       // the files the run must read
    std::vector<Copy> decoys;      // beside them: a name in another case, or without the blanks around it
    std::vector<std::string> folders;  // made where the run looks first, so that it asks
    std::string plain;             // the same run on the meant files under plain names
    std::vector<Copy> plainFiles;
    std::string shown;             // a piece of the console naming the file read
    OnWindows windows;
  };
  const std::string at = " -t1.5 m_h.dat";
  const std::vector<Row> rows = {
      {"mif layer upper case", "-b -cp g.MIF" + at, "", set("cplp_points", "g", kMif, kMifUpper),
       set("qgis_points", "g", kMif, kMif), {}, "-b -cp g.mif" + at, set("cplp_points", "g", kMif, kMif),
       "Trying to open file g.MID...OK.", OnWindows::WithoutDecoys},
      {"mif layer of two cases", "-b -cp g.MIF" + at, "", set("cplp_points", "g", kMif, kMifUpper),
       set("qgis_points", "G", kMif, kMifUpper), {}, "-b -cp g.mif" + at, set("cplp_points", "g", kMif, kMif),
       "Opening GIS Layer: g.MIF\n", OnWindows::Skipped},
      {"lp mif layer upper case", "-b -lp l.MIF" + at, "", set("cplp_lines", "l", kMif, kMifUpper),
       set("qgis_lines", "l", kMif, kMif), {}, "-b -lp l.mif" + at, set("cplp_lines", "l", kMif, kMif),
       "Trying to open file l.MID...OK.", OnWindows::WithoutDecoys},
      {"shp layer upper case", "-b -cp g.SHP" + at, "", points("g", kShpUpper), otherSet("qgis_points", "g"), {},
       "-b -cp g.shp" + at, points("g", kShp), "Trying to open file g.DBF...OK.", OnWindows::WithoutDecoys},
      {"cpg beside an upper case layer", "-b -cp g.SHP" + at, "",
       plus(points("g", kShpUpper), {{"cp1252_points.cpg", "g.CPG"}}), {{"cjk932_points.cpg", "g.cpg"}}, {},
       "-b -cp g.shp" + at, plus(points("g", kShp), {{"cp1252_points.cpg", "g.cpg"}}),
       "Trying to open file g.CPG...OK.", OnWindows::WithoutDecoys},
      {"lp shp layer upper case", "-b -lp l.SHP" + at, "", lines("l", kShpUpper), otherSet("qgis_lines", "l"), {},
       "-b -lp l.shp" + at, lines("l", kShp), "Trying to open file l.DBF...OK.", OnWindows::WithoutDecoys},
      {"results with a blank after", "-b -shp -t1.5 't_h.dat '", "", {{"m_h.dat", "t_h.dat "}, {"m.2dm", "t.2dm"}},
       {{"plane_h.dat", "t_h.dat"}}, {}, "-b -shp -t1.5 t_h.dat", {{"m_h.dat", "t_h.dat"}, {"m.2dm", "t.2dm"}},
       "SMS data file is t_h.dat\n", OnWindows::Skipped},
      {"results with a blank before", "-b -shp -t1.5 ' t_h.dat'", "", {{"m_h.dat", " t_h.dat"}, {"m.2dm", "t.2dm"}},
       {{"plane_h.dat", "t_h.dat"}}, {}, "-b -shp -t1.5 t_h.dat", {{"m_h.dat", "t_h.dat"}, {"m.2dm", "t.2dm"}},
       "SMS data file is t_h.dat\n", OnWindows::Same},
      {"results with a TAB and a carriage return", "-b -shp -t1.5 '\tt_h.dat\r'", "",
       {{"m_h.dat", "\tt_h.dat\r"}, {"m.2dm", "t.2dm"}}, {{"plane_h.dat", "t_h.dat"}}, {}, "-b -shp -t1.5 t_h.dat",
       {{"m_h.dat", "t_h.dat"}, {"m.2dm", "t.2dm"}}, "SMS data file is t_h.dat\n", OnWindows::Skipped},
      {"mesh with a blank after", "-b -mif -t1.5 -2dm 'n.2dm ' m_h.dat", "", {{"m.2dm", "n.2dm "}},
       {{"other.2dm", "n.2dm"}}, {}, "-b -mif -t1.5 -2dm n.2dm m_h.dat", {{"m.2dm", "n.2dm"}},
       "SMS .2dm Mesh File is n.2dm\n", OnWindows::Skipped},
      {"mesh answered with a blank after", "-b -shp -t1.5 x_h.dat", "n.2dm \\n",
       {{"m_h.dat", "x_h.dat"}, {"m.2dm", "n.2dm "}}, {{"other.2dm", "n.2dm"}}, {}, "-b -shp -t1.5 x_h.dat",
       {{"m_h.dat", "x_h.dat"}, {"m.2dm", "x.2dm"}}, "SMS .2dm Mesh File is n.2dm\n", OnWindows::Skipped},
      {"xmdf results with a blank after", "-b -mif -typeh -t1 'r.xmdf '", "",
       {{"river.xmdf", "r.xmdf "}, {"river.2dm", "r.2dm"}}, {{"select.xmdf", "r.xmdf"}}, {},
       "-b -mif -typeh -t1 r.xmdf", {{"river.xmdf", "r.xmdf"}, {"river.2dm", "r.2dm"}}, "Opening XMDF file",
       OnWindows::Skipped},
      {"header answered with a blank after", "-b -mif" + at, "h.mif \\n", {{"Header.mif", "h.mif "}},
       {{"other_header.mif", "h.mif"}}, {"Header.mif"}, "-b -mif" + at, {{"Header.mif", "Header.mif"}},
       "Using h.mif for setting projection.", OnWindows::Skipped},
      {"wld table with a blank after", "-b -wld 'r.tab '", "", {{"raster.tab", "r.tab "}}, {{"other.tab", "r.tab"}}, {},
       "-b -wld r.tab", {{"raster.tab", "r.tab"}}, "Created .wld file", OnWindows::Skipped},
  };
  const std::vector<Copy> common = {{"m.2dm", "m.2dm"}, {"m_h.dat", "m_h.dat"}};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label + ": " + r.args);
    ++n;
    if (windowsProgram() && r.windows == OnWindows::Skipped) continue;  // names only Linux keeps apart
    const bool decoys = !windowsProgram() || r.windows == OnWindows::Same;
    const fs::path here = "row" + std::to_string(n), there = here / "plain";
    makeFolder(here, plus(plus(common, r.meant), decoys ? r.decoys : std::vector<Copy>{}), r.folders);
    makeFolder(there, plus(common, r.plainFiles), {});
    int status = 0, plainStatus = 0;
    std::string console, plainConsole;
    const auto got = made(here, r.args, r.answers, status, console);
    const auto expected = made(there, r.plain, "", plainStatus, plainConsole);
    ASSERT_EQ(plainStatus, 0) << plainConsole;
    ASSERT_FALSE(expected.empty()) << plainConsole;
    EXPECT_EQ(status, 0) << console;
    std::map<std::string, std::string> own;
    for (const auto& [name, bytes] : got)
      if (name.rfind("plain/", 0) != 0) own[name] = bytes;
    std::vector<std::string> gotNames, expectedNames;
    for (const auto& [name, bytes] : own) gotNames.push_back(name);
    for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
    EXPECT_EQ(gotNames, expectedNames) << console;
    for (const auto& [name, bytes] : expected) {
      if (own.count(name)) {
        EXPECT_TRUE(own.at(name) == bytes) << name << " differs from the plain run's";
      }
    }
    EXPECT_NE(console.find(r.shown), std::string::npos) << r.shown << "\n" << console;
    EXPECT_EQ(console.find_first_of("\t\r"), std::string::npos) << console;
    // What is meant for GIS is read back by GDAL: the objects of the layers written.
    if (!haveTool("ogrinfo")) continue;
    std::size_t layers = 0, objects = 0;
    for (const auto& [name, bytes] : own) {
      const std::string ext = fs::path(name).extension().string();
      if (ext != ".shp" && ext != ".mif") continue;
      ++layers;
      objects += gdalGeometries((here / name).string()).size();
    }
    if (layers > 0) {
      EXPECT_GT(objects, 0u) << console;
    }
  }
}

}  // namespace
