// A mesh whose element ids also count elements of kinds that are not read (an E6T numbered 1 and the
// cells from 2, as mesh writers number them; the models of tests/data/e2e/make_element_ids_fixtures.py)
// is read without them: every product is that of the same mesh without those elements, the cells
// keeping the ids of the file, and results that hold one cell per cell read, not per id, are refused
// saying why.
#include <algorithm>
#include <set>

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
    {"idhrcells.2dm", "idhr.2dm", "hr.2dm"},       {"idhrcells_h.dat", "idhr_h.dat", "hr_h.dat"},
    {"cplp_points.mif", "cplp_points.mif", "cplp_points.mif"},
    {"cplp_points.mid", "cplp_points.mid", "cplp_points.mid"},
    {"cplp_lines.mif", "cplp_lines.mif", "cplp_lines.mif"},
    {"cplp_lines.mid", "cplp_lines.mid", "cplp_lines.mid"},
    {"Header.mif", "Header.mif", "Header.mif"},
    {"Projection.prj", "Projection.prj", "Projection.prj"},
};

std::vector<std::string> modelFiles() {
  std::vector<std::string> files = {"idcells8_d.dat"};
  for (const Model& m : kPairs)
    for (const char* f : {m.ids, m.plain})
      if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  return files;
}

const char* kWarning =
    "\nWARNING - The .2dm file holds elements of kinds that are not converted: 1 E2L, 1 E6T.\n"
    "   Only E3T, E4Q and E9Q elements are read: these 2 elements are left out of every output.\n";

// A console without its "Number Cells:" and "Number Nodes:" lines, the counts of a results file's header.
std::string withoutResultCounts(const std::string& console) {
  std::string out;
  std::size_t from = 0;
  while (from < console.size()) {
    std::size_t end = console.find('\n', from);
    end = end == std::string::npos ? console.size() : end + 1;
    if (console.compare(from, 13, "Number Cells:") != 0 && console.compare(from, 13, "Number Nodes:") != 0)
      out += console.substr(from, end - from);
    from = end;
  }
  return out;
}

std::string bytesOf(const fs::path& p) {
  std::string bytes = readFile(p);
  if (p.extension() == ".dbf") zeroDbfDate(bytes);
  return bytes;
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
  }
  std::set<std::string> filesIn(const char* folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(work_ / folder)) names.insert(e.path().filename().string());
    return names;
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
  struct Product {
    const char* args;
    std::vector<std::string> shifted;  // files that differ in the cell ids only (checked below)
  };
  const Product products[] = {
      {"-b -shp m.2dm", {"m.2dm_R.dbf"}},
      {"-b -mif -t1.5 m_d.dat", {}},
      {"-b -asc -t1.5 m_d.dat", {}},
      {"-b -shp -vector -t1.5 m_V.dat", {}},
      {"-b -shp -grid3 -t1.5 m_V.dat", {}},
      {"-b -asc -va -grid3 -t1.5 m_V.dat", {}},
      {"-b -cp cplp_points.mif -t1.5 m_d.dat", {}},
      {"-b -lp cplp_lines.mif -t1.5 m_d.dat", {}},
      {"-b -mif -region -t2 hr_h.dat", {}},
      {"-b -asc -t2 hr_h.dat", {}},
      {"-b -txt -t1.5 m_d.dat", {"m_d.txt"}},
      {"-b -txt -cc -t1.5 m_q.dat", {"m_q.txt"}},
      {"-b -shp -cc -t1.5 m_q.dat", {"m_q_t1.5000_R.dbf"}},
  };
  for (const Product& p : products) {
    SCOPED_TRACE(p.args);
    const std::set<std::string> before = filesIn("plain");
    std::string ids, plain;
    ASSERT_EQ(runIn("ids", p.args, ids), 0) << ids;
    ASSERT_EQ(runIn("plain", p.args, plain), 0) << plain;
    // The console of the plain mesh, but for the warning and the counts in the results' header: the same
    // counts of elements, read and walked.
    const std::string warned = std::string(kWarning) + "\nPress Enter to Continue\n";
    const std::size_t at = ids.find(warned);
    ASSERT_NE(at, std::string::npos) << ids;
    EXPECT_EQ(withoutResultCounts(ids.substr(0, at) + ids.substr(at + warned.size())),
              withoutResultCounts(plain));
    std::vector<std::string> made;
    for (const std::string& f : filesIn("plain"))
      if (!before.count(f)) made.push_back(f);
    EXPECT_FALSE(made.empty());
    for (const std::string& f : made) {
      ASSERT_TRUE(fs::exists(work_ / "ids" / f)) << f;
      if (std::find(p.shifted.begin(), p.shifted.end(), f) != p.shifted.end()) continue;
      EXPECT_TRUE(bytesOf(work_ / "ids" / f) == bytesOf(work_ / "plain" / f)) << f << " differs";
    }
  }
  EXPECT_EQ(filesIn("ids").size(), filesIn("plain").size() + 1);  // m8_d.dat

  // The cell tables: the lines of the plain mesh's, each id one higher; 77 nowhere.
  for (const char* table : {"m_d.txt", "m_q.txt"}) {
    SCOPED_TRACE(table);
    const std::string ids = readFile(work_ / "ids" / table);
    EXPECT_EQ(ids, idsOneHigher(readFile(work_ / "plain" / table)));
    EXPECT_EQ(ids.find("77.00"), std::string::npos) << ids;
  }

  if (!haveTool("ogrinfo")) return;
  // The cells of the mesh and of the cell-centred results, read back: the geometries and values of the
  // plain mesh's, under the ids of the file.
  struct Layer {
    const char* name;
    const char* idField;
    std::vector<std::string> ids, plainIds;
    const char* valueField;
  };
  const Layer layers[] = {
      {"m.2dm_R.shp", "SMS_ID (Integer)", numbers({2, 3, 4, 5, 6, 7, 8, 9}), numbers({1, 2, 3, 4, 5, 6, 7, 8}),
       "Elevation (Real)"},
      // Cell 4 of the lattice (id 5) is dry.
      {"m_q_t1.5000_R.shp", "Cell_ID (Integer)", numbers({2, 3, 4, 6, 7, 8, 9}), numbers({1, 2, 3, 5, 6, 7, 8}),
       "Value (Real)"},
  };
  for (const Layer& l : layers) {
    SCOPED_TRACE(l.name);
    const std::string ids = (work_ / "ids" / l.name).string(), plain = (work_ / "plain" / l.name).string();
    EXPECT_EQ(gdalValues(ids, l.idField), l.ids);
    EXPECT_EQ(gdalValues(plain, l.idField), l.plainIds);
    EXPECT_EQ(gdalValues(ids, l.valueField), gdalValues(plain, l.valueField));
    EXPECT_EQ(gdalGeometries(ids), gdalGeometries(plain));
    for (const std::string& v : gdalValues(ids, l.valueField)) EXPECT_NE(v.rfind("77", 0), 0u) << v;
  }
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
  std::string console;
  EXPECT_EQ(runIn("ids", "-b -mif -t1.5 -2dm m.2dm m8_d.dat", console), 1) << console;
  EXPECT_NE(console.find("\nERROR - Number of cells in .dat file is different to .2dm file.\n"
                         "        Check that they are from same Orvane run/model.\n"
                         "   The .2dm file numbers its cells up to 9, with 1 number for an element of a kind that is "
                         "not read.\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("\nNumber of cells in .2dm file =          9\n"), std::string::npos) << console;
  EXPECT_FALSE(fs::exists(work_ / "ids" / "m8_d_t1.5000.mif"));
}

}  // namespace
