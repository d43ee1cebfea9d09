// A mesh whose element ids also count elements of kinds that are not read (an E6T numbered 1 and the
// cells from 2, as mesh writers number them; the models of tests/data/e2e/make_element_ids_fixtures.py)
// is read without them: every product is that of the same mesh without those elements, the cells
// keeping the ids of the file, and results that hold one cell per cell read, not per id, are refused
// saying why.
#include <algorithm>
#include <map>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Each model under the name it takes in the folders "ids" (numbered with the elements not read) and
// "plain" (the same mesh without them).
struct Model {
  const char* ids;
  const char* plain;
  const char* as;
};
const Model kPairs[] = {
    {"idcells.2dm", "idlat.2dm", "m.2dm"},         {"idcells_d.dat", "idlat_d.dat", "m_d.dat"},
    {"idcells_V.dat", "idlat_V.dat", "m_V.dat"},   {"idcells_q.dat", "idlat_q.dat", "m_q.dat"},
    {"idhrcells.2dm", "idhr.2dm", "hr.2dm"},       {"idhrcells_h.dat", "idhr_h.dat", "hr_h.dat"},     {"idcells.xmdf", "idlat.xmdf", "m.xmdf"},
    {"cplp_points.mif", "cplp_points.mif", "cplp_points.mif"},
    {"cplp_points.mid", "cplp_points.mid", "cplp_points.mid"},
    {"cplp_lines.mif", "cplp_lines.mif", "cplp_lines.mif"},
    {"cplp_lines.mid", "cplp_lines.mid", "cplp_lines.mid"},
    {"Header.mif", "Header.mif", "Header.mif"},
    {"Projection.prj", "Projection.prj", "Projection.prj"},
};

std::vector<std::string> modelFiles() {
  std::vector<std::string> files = {"idcells8_d.dat", "idcells8.xmdf"};
  for (const Model& m : kPairs)
    for (const char* f : {m.ids, m.plain})
      if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  return files;
}

const char* kWarning =
    "\nWARNING - The .2dm file holds elements of kinds that are not converted: 1 E2L, 1 E6T.\n"
    "   Only E3T, E4Q and E9Q elements are read: these 2 elements are left out of every output.\n";

// A console without the counts of a results file (a .dat header's "Number Cells:" and "Number Nodes:",
// an .xmdf dataset's "Number of cells:"), which count its flags per id.
std::string withoutResultCounts(const std::string& console) {
  std::string out;
  std::size_t from = 0;
  while (from < console.size()) {
    std::size_t end = console.find('\n', from);
    end = end == std::string::npos ? console.size() : end + 1;
    const std::string line = console.substr(from, end - from);
    const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (text.rfind("Number Cells:", 0) != 0 && text.rfind("Number Nodes:", 0) != 0 &&
        text.rfind("Number of cells:", 0) != 0)
      out += line;
    from = end;
  }
  return out;
}

// Cell ids as GDAL reads an Integer field.
std::vector<std::string> numbers(std::initializer_list<int> ids) {
  std::vector<std::string> s;
  for (int id : ids) s.push_back(std::to_string(id));
  return s;
}

// A cell table (-txt) with each line's cell id, the leading I10 field, one higher.
std::string idsOneHigher(const std::string& table) {
  std::string out;
  std::size_t from = 0;
  for (bool first = true; from < table.size(); first = false) {
    std::size_t end = table.find('\n', from);
    end = end == std::string::npos ? table.size() : end + 1;
    std::string line = table.substr(from, end - from);
    const std::size_t comma = line.find(',');
    if (!first && comma == 10) {
      const std::string id = std::to_string(std::stoi(line.substr(0, 10)) + 1);
      line = std::string(10 - id.size(), ' ') + id + line.substr(10);
    }
    out += line;
    from = end;
  }
  return out;
}

class ElementIdsRun : public ScratchFolder {
 protected:
  ElementIdsRun() : ScratchFolder("e2e_element_ids", modelFiles()) {}
  void SetUp() override {
    ScratchFolder::SetUp();
    for (const char* folder : {"ids", "plain"}) fs::create_directory(work_ / folder);
    for (const Model& m : kPairs) {
      fs::copy_file(work_ / m.ids, work_ / "ids" / m.as);
      fs::copy_file(work_ / m.plain, work_ / "plain" / m.as);
    }
    fs::copy_file(work_ / "idcells8_d.dat", work_ / "ids" / "m8_d.dat");
    fs::copy_file(work_ / "idcells8.xmdf", work_ / "ids" / "m8.xmdf");
  }
  // Every file of a folder and its bytes.
  std::map<std::string, std::string> filesIn(const char* folder) const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(work_ / folder)) files[e.path().filename().string()] = comparableBytes(e.path());
    return files;
  }
  // The program on args in a folder; returns its status and (with "\n" line ends) what it printed.
  int runIn(const char* folder, const std::string& args, std::string& console) {
    // In a subshell, so that the capture of the console stays in the test's folder.
    const int status = run(std::string("(cd ") + folder + " && " + binary() + " " + args + " </dev/null)", &console);
    console = plainLineEnds(console);
    return status;
  }
};

// Every product of the mesh and of node and cell results: the files of the plain mesh to the byte, but
// for the cell ids, which are those of the file (one higher here). The ids of the elements not read
// name no cell: a wet flag or a cell-centred value given to such an id (77) is in no output.
TEST_F(ElementIdsRun, ProductsAreThoseOfTheMeshWithoutThem) {
  const std::vector<std::string> all = numbers({2, 3, 4, 5, 6, 7, 8, 9}), allPlain = numbers({1, 2, 3, 4, 5, 6, 7, 8});
  struct Product {
    const char* args;
    std::vector<std::string> tables;  // cell tables (-txt): the plain mesh's lines with each id one higher
    const char* layer;                // a cell layer whose ids are those of the file, else null
    const char* idField;
    std::vector<std::string> ids, plainIds;
    const char* valueField;
  };
  const Product products[] = {
      {"-b -shp m.2dm", {}, "m.2dm_R", "SMS_ID (Integer)", all, allPlain, "Elevation (Real)"},
      {"-b -mif -t1.5 m_d.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -asc -t1.5 m_d.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -shp -vector -t1.5 m_V.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -shp -grid3 -t1.5 m_V.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -asc -va -grid3 -t1.5 m_V.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -cp cplp_points.mif -t1.5 m_d.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -lp cplp_lines.mif -t1.5 m_d.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -mif -region -t2 hr_h.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -asc -t2 hr_h.dat", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -mif -typed -t1.5 m.xmdf", {}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -txt -t1.5 m_d.dat", {"m_d.txt"}, nullptr, nullptr, {}, {}, nullptr},
      {"-b -txt -cc -t1.5 m_q.dat", {"m_q.txt"}, nullptr, nullptr, {}, {}, nullptr},
      // Cell 4 of the lattice (id 5) is dry.
      {"-b -shp -cc -t1.5 m_q.dat", {}, "m_q_t1.5000_R", "Cell_ID (Integer)", numbers({2, 3, 4, 6, 7, 8, 9}),
       numbers({1, 2, 3, 5, 6, 7, 8}), "Value (Real)"},
      // The maximum depth and time wet of every cell, wet or dry.
      {"-b -txt -typed -max m.xmdf", {"m_d.txt"}, "m_d.txt_R", "Grid_Ref (Integer)", all, allPlain,
       "Time_Wet (Real)"},
  };
  for (const Product& p : products) {
    SCOPED_TRACE(p.args);
    const std::map<std::string, std::string> before = filesIn("plain");
    std::string ids, plain;
    ASSERT_EQ(runIn("ids", p.args, ids), 0) << ids;
    ASSERT_EQ(runIn("plain", p.args, plain), 0) << plain;
    // The console of the plain mesh, but for the warning and the counts in the results' header: the same
    // counts of elements, read and walked.
    const std::string warned = std::string(kWarning) + "\nPress Enter to Continue\n";
    const std::size_t at = ids.find(warned);
    ASSERT_NE(at, std::string::npos) << ids;
    EXPECT_EQ(withoutResultCounts(ids.substr(0, at) + ids.substr(at + warned.size())), withoutResultCounts(plain));

    // Every file written (or written again) is the plain mesh's, but for the cell ids.
    std::vector<std::string> made;
    for (const auto& [name, bytes] : filesIn("plain"))
      if (!before.count(name) || before.at(name) != bytes) made.push_back(name);
    EXPECT_FALSE(made.empty());
    const std::string idsDbf = p.layer ? std::string(p.layer) + ".dbf" : std::string();
    for (const std::string& f : made) {
      ASSERT_TRUE(fs::exists(work_ / "ids" / f)) << f;
      const std::string idsBytes = comparableBytes(work_ / "ids" / f), plainBytes = comparableBytes(work_ / "plain" / f);
      if (std::find(p.tables.begin(), p.tables.end(), f) != p.tables.end()) {
        EXPECT_EQ(idsBytes, idsOneHigher(plainBytes)) << f;
        EXPECT_EQ(idsBytes.find("77.00"), std::string::npos) << idsBytes;
      } else if (f != idsDbf) {
        EXPECT_TRUE(idsBytes == plainBytes) << f << " differs";
      }
    }
    if (!p.layer || !haveTool("ogrinfo")) continue;
    // The cells read back: the geometries and values of the plain mesh's under the ids of the file.
    const std::string layer = std::string(p.layer) + ".shp";
    const std::string idsLayer = (work_ / "ids" / layer).string(), plainLayer = (work_ / "plain" / layer).string();
    EXPECT_EQ(gdalValues(idsLayer, p.idField), p.ids);
    EXPECT_EQ(gdalValues(plainLayer, p.idField), p.plainIds);
    EXPECT_EQ(gdalValues(idsLayer, p.valueField), gdalValues(plainLayer, p.valueField));
    EXPECT_EQ(gdalGeometries(idsLayer), gdalGeometries(plainLayer));
    for (const std::string& v : gdalValues(idsLayer, p.valueField)) EXPECT_NE(v.rfind("77", 0), 0u) << v;
  }
  EXPECT_EQ(filesIn("ids").size(), filesIn("plain").size() + 2);  // m8_d.dat, m8.xmdf
}

// -rmp leaves out the cells of a mesh part by the lines that follow its MESHPART line, whatever their ids.
TEST_F(ElementIdsRun, MeshPartsAreRemovedByTheirCells) {
  std::string console;
  ASSERT_EQ(runIn("ids", "-b -shp -rmp Roads m.2dm", console), 0) << console;
  if (!haveTool("ogrinfo")) return;
  EXPECT_EQ(gdalValues((work_ / "ids" / "m.2dm_R.shp").string(), "SMS_ID (Integer)"), numbers({2, 3, 4, 5, 6, 7}));
}

// Results with one wet flag per cell read (8), where the mesh numbers its cells up to 9: which flag is
// whose cannot be told, and the refusal says that the ids count an element that is not read.
TEST_F(ElementIdsRun, ResultsCountedByTheCellsReadAreRefusedSayingWhy) {
  const char* kNote = "   The .2dm file numbers its cells up to 9, with 1 number for an element of a kind that is not read.\n";
  struct Case {
    const char* args;
    std::string said;
  };
  const Case cases[] = {
      {"-b -mif -t1.5 -2dm m.2dm m8_d.dat",
       "\nERROR - Number of cells in .dat file is different to .2dm file.\n"
       "        Check that they are from same Orvane run/model.\n" + std::string(kNote) +
           "\nNumber of cells in .dat file =          8\n\nNumber of cells in .2dm file =          9\n"},
      {"-b -mif -typed -t1.5 -2dm m.2dm m8.xmdf",
       "\nERROR - Number of cells in .xmdf file is different to .2dm file.\n"
       "        Check that they are from same Orvane run/model.\n"
       "   Dataset \"Flow/Maximums/Depth\" of m8.xmdf: its Active array holds 8 cell flags per time step; the mesh "
       "m.2dm has 9 cells.\n" + std::string(kNote) +
           "\nNumber of cells in .xmdf file =          8\n\nNumber of cells in .2dm file =          9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto before = filesIn("ids");
    std::string console;
    EXPECT_EQ(runIn("ids", c.args, console), 1) << console;
    EXPECT_NE(console.find(c.said), std::string::npos) << console;
    EXPECT_EQ(filesIn("ids"), before);
  }
}

}  // namespace
