// Outputs of one run whose names differ only in the case of letters beyond ASCII (Öste and öste, Ödepth and
// ödepth, Ölay and ölay), and outputs named after .xmdf datasets whose names the file marks as UTF-8. The
// Windows program (under Wine, code page 1252), whose file system takes such names as one, keeps them apart
// as it keeps Ab and ab apart (a number after the later one) or refuses a run whose -cp and -lp outputs would
// meet, before anything is written; a dataset name marked UTF-8 keeps its letters (Üb and Ìb stay two names),
// and -path finds it ignoring the case of every letter (ödepth finds Ödepth, βάθος Βάθος). The Linux
// program, which keeps both files, names every output as before.
// Models: tests/data/e2e/make_name_case_fixtures.py.
#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

fs::path fromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Of(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// A name as the Windows program writes it into console lines while its names are those of code page 1252:
// letters up to U+00FF one byte each. The Linux program, and a Windows run whose names are UTF-8, write UTF-8.
std::string shownAs(const std::string& utf8, bool codePageRun) {
  if (!windowsProgram() || !codePageRun) return utf8;
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size())
      out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    else
      out += utf8[i];
  }
  return out;
}

class OutputsApart : public ScratchFolder {
 protected:
  OutputsApart()
      : ScratchFolder("e2e_outputs_apart",
                      {"utf8names.2dm", "utf8names.xmdf", "utf8greek.2dm", "utf8greek.xmdf", "cplp_text.2dm",
                       "cplp_text_h.dat", "lpnames_case.shp", "lpnames_case.shx", "lpnames_case.dbf",
                       "lpnames_case.prj", "lpnames_case.cpg", "cplp_text_points.shp", "cplp_text_points.shx",
                       "cplp_text_points.dbf", "cplp_text_points.prj", "cplp_text_lines.shp", "cplp_text_lines.shx",
                       "cplp_text_lines.dbf", "cplp_text_lines.prj", "cplp_river_points.mif",
                       "cplp_river_points.mid", "Projection.prj"}) {
    // Wine carries names beyond ASCII between Linux and the program whole in a UTF-8 locale.
    if (windowsProgram()) environment_ = "LC_ALL=C.UTF-8 ";
  }

  // The files made by a run, as UTF-8 names.
  std::vector<std::string> made(const std::string& args, int status, std::string& console) {
    std::vector<std::string> names;
    for (const std::string& n : newFiles(args, status, console)) names.push_back(utf8Of(fromUtf8(n)));
    return names;
  }
};

// Polylines Öste, öste and Река: three .csv files. On Windows öste is numbered apart, as ab is beside Ab.
TEST_F(OutputsApart, PolylinesNamedInAnotherCaseGiveProfilesOfTheirOwn) {
  std::string console;
  const std::vector<std::string> files = made("-b -lp lpnames_case.shp -t1 cplp_text_h.dat", 0, console);
  const std::string stem = "lpnames_case_cplp_text_h_1._";
  std::vector<std::string> csv;
  for (const std::string& f : files)
    if (fs::path(f).extension() == ".csv") csv.push_back(f);
  const std::string second = windowsProgram() ? "\xC3\xB6ste_2" : "\xC3\xB6ste";
  std::vector<std::string> expected = {stem + "\xC3\x96ste.csv", stem + second + ".csv",
                                       stem + "\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xB0.csv"};  // Öste, öste, Река
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(csv, expected) << console;
  // Река is not in code page 1252: the Windows run's names are UTF-8 from its first line.
  for (const std::string& name : expected)
    EXPECT_NE(console.find("Trying to open file " + name + "...OK"), std::string::npos) << name << "\n" << console;
  // Each profile is its own polyline's: the first runs 80 m, the second 35 m.
  EXPECT_NE(readFile(fromUtf8(stem + "\xC3\x96ste.csv")), readFile(fromUtf8(stem + second + ".csv")));
}

// -cp and -lp layers of names alike but for case, in two folders: their outputs go beside the results under
// their layers' names. Where Windows takes those names as one, the run is refused before anything is written;
// Linux writes both. Ü and Ì are two letters everywhere.
TEST_F(OutputsApart, CpAndLpLayersWhoseOutputsWindowsTakesAsOneAreRefused) {
  struct Row {
    std::string cp, lp;  // layer names (UTF-8), in the folders pa and la
    bool oneOnWindows;
  };
  const Row rows[] = {
      {"\xC3\x96lay", "\xC3\xB6lay", true},  // Ölay ölay
      {"lay", "LAY", true},
      {"\xC3\x9C" "b", "\xC3\x8C" "b", false},  // Üb Ìb
  };
  fs::create_directories("pa");
  fs::create_directories("la");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cp + " " + r.lp);
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
      fs::copy_file(std::string("cplp_text_points") + ext, fromUtf8("pa/" + r.cp + ext));
      fs::copy_file(std::string("cplp_text_lines") + ext, fromUtf8("la/" + r.lp + ext));
    }
    const bool refused = windowsProgram() && r.oneOnWindows;
    std::string console;
    const std::vector<std::string> files =
        made("-b -cp 'pa/" + r.cp + ".shp' -lp 'la/" + r.lp + ".shp' -t1 cplp_text_h.dat", refused ? 1 : 0, console);
    const std::string points = r.cp + "_cplp_text_h_1._P.shp", markers = r.lp + "_cplp_text_h_1._P.shp";
    if (refused) {
      EXPECT_TRUE(files.empty()) << console;
      EXPECT_NE(console.find("ERROR - The calibration points of " + shownAs("pa/" + r.cp, true) +
                             ".shp and the long-profile markers of " + shownAs("la/" + r.lp, true) +
                             ".shp would both be written to " + shownAs(points, true) + ".\n"),
                std::string::npos)
          << console;
    } else {
      EXPECT_NE(std::find(files.begin(), files.end(), points), files.end()) << console;
      EXPECT_NE(std::find(files.begin(), files.end(), markers), files.end()) << console;
      EXPECT_NE(std::find(files.begin(), files.end(), r.lp + "_cplp_text_h_1._L.shp"), files.end()) << console;
      // The calibration points are the -cp layer's (with observed values), not the markers written after them.
      EXPECT_EQ(gdalValues(points, "Observed (Real)").size(), 4u) << console;
      for (const std::string& f : files) fs::remove(fromUtf8(f));
    }
  }
}

// Datasets of an .xmdf file whose names the file marks as UTF-8 (Ödepth, ödepth, Üb, Ìb; Ödepth and Βάθος):
// every one gives layers or grids of its own, named with its letters as on Linux. On Windows ödepth, which
// its file system takes for Ödepth, is numbered apart with a warning (as qd is beside Qd); Üb and Ìb stay
// two names. -pathÖdepth finds Ödepth, also where another name holds a letter code page 1252 lacks (the
// run's names are UTF-8 from its first line, the argument too).
TEST_F(OutputsApart, XmdfDatasetNamesMarkedUtf8KeepTheirLettersAndTheirOwnOutputs) {
  struct Row {
    std::string args;
    bool codePageRun;                    // the Windows run's names are those of code page 1252
    bool alike;                          // Ödepth and ödepth are both written: Windows names ödepth apart
    std::vector<std::string> files;      // every file the run makes, as the Linux program names it
    std::vector<GdalCheck> gdal;         // pieces that GDAL reads in some of them
    std::vector<std::string> console;    // pieces of the console (UTF-8; in the run's form of names)
  };
  const std::string o = "\xC3\x96" "depth", lo = "\xC3\xB6" "depth", u = "\xC3\x9C" "b", i = "\xC3\x8C" "b";
  const std::string beta = "\xCE\x92\xCE\xAC\xCE\xB8\xCE\xBF\xCF\x82";  // Βάθος
  const std::string lowBeta = "\xCE\xB2\xCE\xAC\xCE\xB8\xCE\xBF\xCF\x82";  // βάθος
  const std::string n = "utf8namesTemporal", g = "utf8greekTemporal";
  auto grids = [](const std::string& stem) {
    std::vector<std::string> files;
    for (const char* t : {"0.0000", "0.5000", "1.0000", "1.5000"})
      for (const char* ext : {".asc", ".prj"}) files.push_back(stem + "_g005_t" + t + ext);
    return files;
  };
  auto mifPair = [](const std::string& stem) { return std::vector<std::string>{stem + ".mif", stem + ".mid"}; };
  const std::string cp = "cplp_river_points_";
  const std::vector<Row> rows = {
      {"-b -shp -folderTemporal -t1.5 utf8names.xmdf", true, true,
       join({shpSet(n + i + "_t1.5000_P"), shpSet(n + o + "_t1.5000_P"), shpSet(n + u + "_t1.5000_P"),
             shpSet(n + lo + "_t1.5000_P")}),
       {{n + i + "_t1.5000_P.shp", {"  b (Real) = 31.25000"}},
        {n + o + "_t1.5000_P.shp", {"  depth (Real) = 1.25000"}},
        {n + u + "_t1.5000_P.shp", {"  b (Real) = 21.25000"}},
        {n + lo + "_t1.5000_P.shp", {"  depth (Real) = 11.25000"}}},
       {"Input data: River/Temporal/" + u + "\nOutput file: " + n + u + "\n",
        "Input data: River/Temporal/" + i + "\nOutput file: " + n + i + "\n"}},
      {"-b -asc -folderTemporal -tAll utf8names.xmdf", true, true,
       join({grids(n + i), grids(n + o), grids(n + u), grids(n + lo)}),
       {{n + i + "_g005_t1.5000.asc", {"STATISTICS_MAXIMUM=32.4375"}},
        {n + o + "_g005_t1.5000.asc", {"STATISTICS_MAXIMUM=2.4375"}},
        {n + u + "_g005_t1.5000.asc", {"STATISTICS_MAXIMUM=22.4375"}},
        {n + lo + "_g005_t1.5000.asc", {"STATISTICS_MAXIMUM=12.4375"}}},
       {}},
      {"-b -cp cplp_river_points.mif -folderTemporal -t1.5 utf8names.xmdf", true, true,
       join({mifPair(cp + n + i + "_t1.5000"), mifPair(cp + n + o + "_t1.5000"), mifPair(cp + n + u + "_t1.5000"),
             mifPair(cp + n + lo + "_t1.5000")}),
       {{cp + n + o + "_t1.5000.mif", {" (Real) = 1.5\n"}},
        {cp + n + lo + "_t1.5000.mif", {" (Real) = 11.5\n"}}},
       {}},
      // -path ignores the case of every letter: Ödepth and ödepth are both named by the text, and the later
      // listed is taken, as of two names that differ in the case of ASCII letters.
      {"-b -shp -path" + o + " -t1.5 utf8names.xmdf", true, false, shpSet(n + lo + "_t1.5000_P"),
       {{n + lo + "_t1.5000_P.shp", {"Feature Count: 10", "  depth (Real) = 11.25000"}}},
       {"   Found: \"River/Temporal/" + o + "\".\n   Found: \"River/Temporal/" + lo + "\".\n"}},
      {"-b -shp -folderTemporal -t1.5 utf8greek.xmdf", false, false,
       join({shpSet(g + o + "_t1.5000_P"), shpSet(g + beta + "_t1.5000_P")}),
       {{g + o + "_t1.5000_P.shp", {"  depth (Real) = 1.25000"}},
        {g + beta + "_t1.5000_P.shp", {"  X (Real) = 11.25000"}}},
       {"Input data: River/Temporal/" + o + "\n", "Input data: River/Temporal/" + beta + "\n"}},
      {"-b -shp -path" + o + " -t1.5 utf8greek.xmdf", false, false, shpSet(g + o + "_t1.5000_P"),
       {{g + o + "_t1.5000_P.shp", {"Feature Count: 10", "  depth (Real) = 1.25000"}}},
       {"   Found: \"River/Temporal/" + o + "\".\n"}},
      {"-b -shp -pathtemporal/" + lo + " -t1.5 utf8greek.xmdf", false, false, shpSet(g + o + "_t1.5000_P"),
       {{g + o + "_t1.5000_P.shp", {"Feature Count: 10", "  depth (Real) = 1.25000"}}},
       {"   Found: \"River/Temporal/" + o + "\".\n"}},
      {"-b -shp -path" + lowBeta + " -t1.5 utf8greek.xmdf", false, false, shpSet(g + beta + "_t1.5000_P"),
       {{g + beta + "_t1.5000_P.shp", {"Feature Count: 10", "  X (Real) = 11.25000"}}},
       {"   Found: \"River/Temporal/" + beta + "\".\n"}},
  };
  // On Windows the later of Ödepth and ödepth is named apart where both are written.
  auto onThisSystem = [&](std::string name, bool alike) {
    const std::size_t at = name.find(n + lo);
    if (windowsProgram() && alike && at != std::string::npos) name.insert(at + (n + lo).size(), "_2");
    return name;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    std::string console;
    std::vector<std::string> files = made(r.args, 0, console);
    std::vector<std::string> expected;
    for (const std::string& f : r.files) expected.push_back(onThisSystem(f, r.alike));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected) << console;
    for (const std::string& piece : r.console)
      EXPECT_NE(console.find(shownAs(piece, r.codePageRun)), std::string::npos) << piece << "\n" << console;
    const std::string warning = "WARNING - Datasets \"River/Temporal/" + o + "\" and \"River/Temporal/" + lo +
                                "\" would both write " + n + o + "_";
    EXPECT_EQ(console.find(shownAs(warning, true)) != std::string::npos, windowsProgram() && r.alike) << console;
    for (const GdalCheck& c : r.gdal) {
      const std::string file = onThisSystem(c.file, r.alike);
      std::string text;
      const bool raster = fs::path(file).extension() == ".asc";
      EXPECT_EQ(run(std::string("GDAL_PAM_ENABLED=NO ") + (raster ? "gdalinfo -stats '" : "ogrinfo -ro -al '") + file +
                        "'",
                    &text),
                0)
          << file << "\n" << text;
      for (const std::string& piece : c.expect)
        EXPECT_NE(text.find(piece), std::string::npos) << file << ": " << piece << "\n" << text;
    }
    for (const std::string& f : files) fs::remove(fromUtf8(f));
  }
}

}  // namespace
