// End-to-end cases of calibration points and long profiles on layers at map-grid coordinates from
// make_cplp_encoding_fixtures.py: texts outside ASCII in each layer format and encoding that GDAL writes,
// MapInfo layers whose lines end in carriage returns, and shapefiles cut short.
#include <array>
#include <cstring>
#include <sstream>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::vector<std::string> kModels = {
    "cplp_text.2dm",          "cplp_text_h.dat",        "cplp_text_points.shp",  "cplp_text_points.shx",
    "cplp_text_points.dbf",   "cplp_text_points.prj",   "cplp_text_points.mif",  "cplp_text_points.mid",
    "cplp_text_lines.shp",    "cplp_text_lines.shx",    "cplp_text_lines.dbf",   "cplp_text_lines.prj",
    "cplp_text_lines.mif",    "cplp_text_lines.mid",    "cplp_text_utf8_points.shp", "cplp_text_utf8_points.shx",
    "cplp_text_utf8_points.dbf", "cplp_text_utf8_points.prj", "cplp_text_utf8_points.cpg",
    "cplp_text_utf8_lines.shp", "cplp_text_utf8_lines.shx", "cplp_text_utf8_lines.dbf", "cplp_text_utf8_lines.prj",
    "cplp_text_utf8_lines.cpg", "cplp_cr_points.mif",     "cplp_cr_points.mid",    "cplp_cr_lines.mif",
    "cplp_cr_lines.mid",      "cplp_straycr_points.mif", "cplp_straycr_points.mid", "cplp_cut_lines.shp",
    "cplp_cut_lines.shx",     "cplp_cut_lines.dbf",     "cplp_cut_lines.prj",    "cplp_cut_points.shp",
    "cplp_cut_points.shx",    "cplp_cut_points.dbf",    "cplp_cut_points.prj"};

// The labels of the points, as GDAL gives them (UTF-8).
const std::vector<std::string> kLabels = {"Brücke", "Straße Süd", "Île Verte", "Café Øst"};

class CplpLayers : public ScratchFolder {
 protected:
  CplpLayers() : ScratchFolder("cplp_layers", kModels) {}
};

// The layer files that one run writes from a calibration-point or long-profile layer: the MapInfo pair,
// or the shapefile sets "_P" (points) or "_L" and "_P" (markers).
std::vector<std::string> layersWritten(const std::string& input, bool markers) {
  const std::string stem = fs::path(input).stem().string() + "_cplp_text_h_1.";
  if (fs::path(input).extension() == ".mif") return {stem + ".mif"};
  if (markers) return {stem + "_L.shp", stem + "_P.shp"};
  return {stem + "_P.shp"};
}

}  // namespace

// Every layer written from an input layer declares the encoding the input declares, so GDAL reads from it
// the texts it reads from the input: GDAL's defaults for each format (a Latin-1 shapefile of language driver
// 87, a MapInfo pair of Charset "Neutral" holding UTF-8), a UTF-8 shapefile with its .cpg, and the two
// formats together, where each output follows its own input.
TEST_F(CplpLayers, TextsKeepTheirEncoding) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::array<std::pair<std::string, std::string>, 5> runs = {{
      {"cplp_text_points.shp", "cplp_text_lines.shp"},
      {"cplp_text_points.mif", "cplp_text_lines.mif"},
      {"cplp_text_utf8_points.shp", "cplp_text_utf8_lines.shp"},
      {"cplp_text_points.mif", "cplp_text_lines.shp"},
      {"cplp_text_utf8_points.shp", "cplp_text_lines.mif"},
  }};
  for (const auto& [points, lines] : runs) {
    SCOPED_TRACE(points + " " + lines);
    runOk("-b -cp " + points + " -lp " + lines + " -t1 cplp_text_h.dat");
    ASSERT_EQ(gdalTexts(points, "Label"), kLabels);
    for (const std::string& out : layersWritten(points, false)) {
      EXPECT_EQ(gdalTexts(out, "Label"), kLabels) << out;
      EXPECT_EQ(declaredEncoding(out), declaredEncoding(points)) << out;
    }
    for (const std::string& out : layersWritten(lines, true)) EXPECT_EQ(declaredEncoding(out), declaredEncoding(lines)) << out;
    // A profile holds each label as the points' layer holds it: GDAL's shapefile default in Latin-1.
    const std::string csv = readFile(fs::path(lines).stem().string() + "_cplp_text_h_1._Main Reach.csv");
    const bool latin1 = points == "cplp_text_points.shp";
    EXPECT_NE(csv.find(latin1 ? "\"Br\xfc" "cke" : "\"Brücke"), std::string::npos) << csv;
  }
  // GDAL's defaults, as the fixtures hold them.
  EXPECT_EQ(declaredEncoding("cplp_text_points.shp"), "language driver 87, no code page");
  EXPECT_EQ(declaredEncoding("cplp_text_utf8_points.shp"), "language driver 0, code page \"UTF-8\"");
  EXPECT_EQ(declaredEncoding("cplp_text_points.mif"), "Charset \"Neutral\"");
}

// CR, LF, CR LF and LF CR all end a line of a .mif or .mid: a pair whose lines end in CR alone, and one
// with a CR at the start of each column line, give the outputs of the pair with LF line ends, byte for
// byte, and no output holds a CR that is not part of its own line ends.
TEST_F(CplpLayers, CarriageReturnsEndLines) {
  runOk("-b -cp cplp_text_points.mif -lp cplp_text_lines.mif -t1 cplp_text_h.dat");
  runOk("-b -cp cplp_cr_points.mif -lp cplp_cr_lines.mif -t1 cplp_text_h.dat");
  runOk("-b -cp cplp_straycr_points.mif -t1 cplp_text_h.dat");
  const std::vector<std::pair<std::string, std::string>> same = {
      {"cplp_cr_points", "cplp_text_points"},     {"cplp_straycr_points", "cplp_text_points"},
      {"cplp_cr_lines", "cplp_text_lines"}};
  for (const auto& [stem, plain] : same) {
    std::vector<std::string> suffixes = {"_cplp_text_h_1..mif", "_cplp_text_h_1..mid"};
    if (stem == "cplp_cr_lines")
      for (const char* name : {"_cplp_text_h_1._Main Reach.csv", "_cplp_text_h_1._Side Arm.csv"}) suffixes.push_back(name);
    for (const std::string& suffix : suffixes) {
      const std::string got = readFile(stem + suffix);
      EXPECT_FALSE(got.empty()) << stem + suffix;
      EXPECT_EQ(got, readFile(plain + suffix)) << stem + suffix;
      const std::string text = windowsProgram() ? linuxLineEnds(got) : got;
      EXPECT_EQ(text.find('\r'), std::string::npos) << stem + suffix;
    }
  }
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  for (const char* out : {"cplp_cr_points_cplp_text_h_1..mif", "cplp_straycr_points_cplp_text_h_1..mif"})
    EXPECT_EQ(gdalTexts(out, "Label"), kLabels) << out;
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -al -q 'cplp_cr_lines_cplp_text_h_1..mif'", &text), 0) << text;
}

// A .shp that ends before the length its header gives, after a whole record, is refused at the record
// that is missing, naming the layer and the record, whether it holds calibration points or profile lines;
// no profile is written from such a layer.
TEST_F(CplpLayers, ShapefilesCutShortAreRefused) {
  for (const std::string layer : {"cplp_cut_lines.shp", "cplp_cut_points.shp"}) {
    SCOPED_TRACE(layer);
    const std::string shp = readFile(layer);
    ASSERT_GT(shp.size(), 100u);
    long long declared = 0;
    for (int i = 24; i < 28; ++i) declared = declared * 256 + static_cast<unsigned char>(shp[static_cast<std::size_t>(i)]);
    declared *= 2;
    ASSERT_GT(declared, static_cast<long long>(shp.size()));
    const bool lines = layer == "cplp_cut_lines.shp";
    std::string console;
    EXPECT_EQ(runHere(std::string("-b ") + (lines ? "-lp " : "-cp ") + layer + " -t1 cplp_text_h.dat", &console), 1);
    if (windowsProgram()) console = linuxLineEnds(console);
    const std::string message = "\nERROR 0425 - End of .shp file encountered whilst reading object type.\n"
                                "The file ends after " + std::to_string(shp.size()) + " bytes; its header gives a length of " +
                                std::to_string(declared) + " bytes.\nWhere: GIS layer 1 [" + layer + "], record 2\n";
    EXPECT_NE(console.find(message), std::string::npos) << console;
    EXPECT_EQ(console.find("Should not be here"), std::string::npos) << console;
    if (lines) {
      EXPECT_FALSE(fs::exists("cplp_cut_lines_cplp_text_h_1._Main Reach.csv"));
    }
  }
}

namespace {

// The layers of make_cplp_qgis_fixtures.py, as GIS packages save them, on the plane model.
std::vector<std::string> qgisModels() {
  std::vector<std::string> m = {"plane.2dm", "plane_h.dat"};
  for (const char* stem : {"qgis_points", "qgis_points_multi", "qgis_points_multi2", "qgis_points_wide", "qgis_lines"})
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) m.push_back(std::string(stem) + ext);
  for (const char* stem : {"qgis_points", "qgis_points_multi", "qgis_points_mixed", "qgis_points_dec", "qgis_points_id",
                           "qgis_points_long", "qgis_points_open", "qgis_points_names", "qgis_lines", "qgis_lines_open",
                           "qgis_lines_multi1", "qgis_lines_multi2"})
    for (const char* ext : {".mif", ".mid"}) m.push_back(std::string(stem) + ext);
  return m;
}

// A text output as the Linux program writes it.
std::string linuxText(const std::string& name) {
  return windowsProgram() ? linuxLineEnds(readFile(name)) : readFile(name);
}

// The files of the current folder whose names start with prefix.
std::vector<std::string> filesStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

// The column names a .mif declares, in order.
std::vector<std::string> mifColumns(const std::string& mif) {
  std::istringstream in(linuxText(mif));
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line) && line.rfind("Columns ", 0) != 0) {
  }
  for (int n = line.empty() ? 0 : std::stoi(line.substr(8)); n > 0 && std::getline(in, line); --n) {
    const std::size_t first = line.find_first_not_of(' ');
    names.push_back(line.substr(first, line.find(' ', first) - first));
  }
  return names;
}

// GDAL opens a .mif without a word of complaint (a field it cannot parse, a name it launders) and reads
// the column names the file declares; each at most 31 bytes.
void expectGdalReadsTheColumnsAsWritten(const std::string& mif) {
  SCOPED_TRACE(mif);
  std::string text;
  ASSERT_EQ(run("ogrinfo -ro -al -so '" + mif + "'", &text), 0) << text;
  EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
  EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
  std::vector<std::string> read;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    const std::size_t colon = l.find(": ");
    for (const char* type : {": Real (", ": String (", ": Integer (", ": Integer64 ("})
      if (colon != std::string::npos && colon > 0 && l.find(' ') > colon && l.compare(colon, std::strlen(type), type) == 0)
        read.push_back(l.substr(0, colon));
  }
  const std::vector<std::string> declared = mifColumns(mif);
  EXPECT_FALSE(declared.empty());
  EXPECT_EQ(read, declared);
  for (const std::string& name : declared) EXPECT_LE(name.size(), 31u) << name;
}

class CplpQgisLayers : public ScratchFolder {
 protected:
  CplpQgisLayers() : ScratchFolder("cplp_qgis", qgisModels()) {}
  // The program on args: its exit status and its console, lines ended by "\n".
  int runHere2(const std::string& args, std::string& console) {
    const int status = runHere(args, &console);
    if (windowsProgram()) console = linuxLineEnds(console);
    return status;
  }
  // The program on args ends the run with message on its console, before any file named after the layer
  // stem (stem + "_...") is written.
  void expectRefused(const std::string& args, const std::string& message, const std::string& stem) {
    std::string console;
    EXPECT_EQ(runHere2(args, console), 1);
    EXPECT_NE(console.find(message), std::string::npos) << console;
    EXPECT_EQ(filesStartingWith(stem + "_"), std::vector<std::string>{});
  }
};

}  // namespace

// GDAL writes every MultiLineString to MIF as a "PLINE MULTIPLE": one of one section gives the profiles and
// the markers that the same line gives as a Pline and as a shapefile polyline.
TEST_F(CplpQgisLayers, PlineMultipleOfOneSectionIsThePolyline) {
  const std::string tail = " -cpsd20 -t1 plane_h.dat";
  std::string console;
  ASSERT_EQ(runHere2("-b -cp qgis_points.shp -lp qgis_lines.shp" + tail, console), 0) << console;
  const std::vector<std::string> names = {"_plane_h_1._Main.csv", "_plane_h_1._Spur.csv"};
  std::vector<std::string> fromShapefile;
  for (const std::string& n : names) fromShapefile.push_back(linuxText("qgis_lines" + n));
  EXPECT_NE(fromShapefile[0].find("\"Q1 "), std::string::npos) << fromShapefile[0];  // a point is picked
  for (const char* lines : {"qgis_lines.mif", "qgis_lines_multi1.mif"}) {
    ASSERT_EQ(runHere2("-b -cp qgis_points.shp -lp " + std::string(lines) + tail, console), 0) << console;
    const std::string stem = fs::path(lines).stem().string();
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(linuxText(stem + names[k]), fromShapefile[k]) << lines;
  }
  for (const char* ext : {".mif", ".mid"})
    EXPECT_EQ(linuxText(std::string("qgis_lines_multi1_plane_h_1.") + ext),
              linuxText(std::string("qgis_lines_plane_h_1.") + ext));
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::vector<std::string> markers = gdalGeometries("qgis_lines_plane_h_1._L.shp");
  EXPECT_EQ(markers.size(), 2u);  // one marker at the start of each polyline (-lpmd 100)
  EXPECT_EQ(gdalGeometries("qgis_lines_multi1_plane_h_1..mif"), markers);
}

// A polyline of two sections is refused, naming the layer and the record, before the marker layer or any
// profile is written.
TEST_F(CplpQgisLayers, PlineMultipleOfTwoSectionsIsRefused) {
  expectRefused("-b -lp qgis_lines_multi2.mif -t1 plane_h.dat",
                "\nERROR - Combined polylines not yet supported.  Please disaggregate.\n"
                "The polyline holds 2 sections; split it into polylines of one section each.\n"
                "Where: GIS layer 1 [qgis_lines_multi2.mif], record 2\n",
                "qgis_lines_multi2");
}

// Point layers saved as multipoints of one point each (a shapefile of type 8, MIF "MultiPoint 1" objects)
// give the layers that the same points give, in record order; a multipoint of two points is refused before
// anything is written; lines and empty objects among the points are passed over and counted.
TEST_F(CplpQgisLayers, MultiPointsOfOnePointArePoints) {
  const std::string tail = " -t1 plane_h.dat";
  std::string console;
  for (const char* layer : {"qgis_points.shp", "qgis_points_multi.shp", "qgis_points.mif", "qgis_points_multi.mif"}) {
    ASSERT_EQ(runHere2(std::string("-b -cp ") + layer + tail, console), 0) << console;
    EXPECT_EQ(console.find("WARNING"), std::string::npos) << layer << "\n" << console;
  }
  for (const char* ext : {".shp", ".shx", ".prj"})
    EXPECT_EQ(readFile(std::string("qgis_points_multi_plane_h_1._P") + ext), readFile(std::string("qgis_points_plane_h_1._P") + ext))
        << ext;
  std::string multiDbf = readFile("qgis_points_multi_plane_h_1._P.dbf"), dbf = readFile("qgis_points_plane_h_1._P.dbf");
  ASSERT_GT(dbf.size(), 4u);
  multiDbf.replace(1, 3, "...");  // the date of writing
  dbf.replace(1, 3, "...");
  EXPECT_EQ(multiDbf, dbf);
  for (const char* ext : {".mif", ".mid"})
    EXPECT_EQ(linuxText(std::string("qgis_points_multi_plane_h_1.") + ext), linuxText(std::string("qgis_points_plane_h_1.") + ext));
  // The plane 5 + 0.1 (x - 1000) + 0.05 (y - 2000) at each point, less its observed value, in record order.
  EXPECT_EQ(linuxText("qgis_points_multi_plane_h_1..mid"),
            "5.7,\"Q1\",       5.750,       0.050\n9,\"Q2\",       8.875,      -0.125\n"
            "7.75,\"Q3\",       7.750,       0.000\n6.25,\"Q4\",       7.250,       1.000\n");

  expectRefused("-b -cp qgis_points_multi2.shp" + tail,
                "\nERROR - Multi-point object found in the calibration-point layer.  Please split the object.\n"
                "The object holds 2 points; each calibration point must be an object of one point.\n"
                "Where: GIS layer 1 [qgis_points_multi2.shp], record 2\n",
                "qgis_points_multi2");

  ASSERT_EQ(runHere2("-b -cp qgis_points_mixed.mif" + tail, console), 0) << console;
  EXPECT_NE(console.find("\nWARNING - 2 objects of the calibration-point layer are not points and were passed over "
                         "(lines, regions or empty objects).\n"
                         "First passed over: GIS layer 1 [qgis_points_mixed.mif], record 2 (LINE)\n"),
            std::string::npos)
      << console;
  for (const char* ext : {".mif", ".mid"})
    EXPECT_EQ(linuxText(std::string("qgis_points_mixed_plane_h_1.") + ext), linuxText(std::string("qgis_points_plane_h_1.") + ext));

  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::vector<std::string> labels = {"Q1", "Q2", "Q3", "Q4"};
  EXPECT_EQ(gdalTexts("qgis_points_multi_plane_h_1._P.shp", "Label"), labels);
  EXPECT_EQ(gdalGeometries("qgis_points_multi_plane_h_1._P.shp"),
            (std::vector<std::string>{"  POINT (1005 2005)", "  POINT (1032.5 2012.5)", "  POINT (1020 2015)",
                                      "  POINT (1012 2021)"}));
}

// A real field saved to MIF as Decimal(20,5) gets the differences that the same layer with a Float column
// gets.
TEST_F(CplpQgisLayers, DecimalObservedColumnGetsTheDifferences) {
  std::string console;
  ASSERT_EQ(runHere2("-b -cp qgis_points.mif -t1 plane_h.dat", console), 0) << console;
  ASSERT_EQ(runHere2("-b -cp qgis_points_dec.mif -t1 plane_h.dat", console), 0) << console;
  EXPECT_EQ(console.find("not a float type"), std::string::npos) << console;
  // The records differ in how the observed value is written ("5.70000"), not in the two added values.
  auto added = [](const std::string& mid) {
    std::vector<std::string> out;
    std::istringstream in(mid);
    for (std::string l; std::getline(in, l);) {
      std::size_t at = l.size();
      for (int k = 0; k < 2; ++k) at = l.rfind(',', at - 1);
      out.push_back(l.substr(at));
    }
    return out;
  };
  const std::vector<std::string> want = added(linuxText("qgis_points_plane_h_1..mid"));
  ASSERT_EQ(want.size(), 4u);
  EXPECT_EQ(added(linuxText("qgis_points_dec_plane_h_1..mid")), want);
  EXPECT_NE(linuxText("qgis_points_dec_plane_h_1..mif").find("  Observed Decimal(20,5)\n"), std::string::npos);
}

namespace {

// Whether every byte of a text belongs to a well-formed UTF-8 letter.
bool wellFormedUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

// GIS packages save a 64-bit integer field to MIF as Decimal(20,0): the copy declares the column so too,
// and GDAL reads the copy's values.
TEST_F(CplpQgisLayers, DecimalColumnOfNoDecimalsKeepsItsDeclaration) {
  std::string console;
  ASSERT_EQ(runHere2("-b -cp qgis_points_id.mif -t1 plane_h.dat", console), 0) << console;
  const std::string mif = linuxText("qgis_points_id_plane_h_1..mif");
  EXPECT_NE(mif.find("\n  Id Decimal(20,0)\n"), std::string::npos) << mif;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  EXPECT_EQ(gdalValues("qgis_points_id_plane_h_1..mif", "Id (Real)"),
            (std::vector<std::string>{"1700000000000", "1700000000001", "1700000000002", "1700000000003"}));
}

// A number of a .dbf field that the output's Float field (16 places) would hold only with fewer digits
// gives its column the input field's width: each copied number reads back as the input held it. Columns
// whose numbers fit keep the Float field, and their numbers the text they get today.
TEST_F(CplpQgisLayers, CopiedNumbersKeepTheirDigits) {
  std::string console;
  ASSERT_EQ(runHere2("-b -cp qgis_points_wide.shp -t1 plane_h.dat", console), 0) << console;
  std::string dbf = readFile("qgis_points_wide_plane_h_1._P.dbf");
  EXPECT_NE(dbf.find("Q1                     -9007199254740992   1700000000000151.209305120000"), std::string::npos);
  EXPECT_NE(dbf.find("Q2                   4611686018427387904   1700000000001151.200000000000"), std::string::npos);
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  std::string fields;
  ASSERT_EQ(run("ogrinfo -ro -so -al qgis_points_wide_plane_h_1._P.shp", &fields), 0);
  for (const char* field :
       {"Observed: Real (16.5)", "Big: Real (20.0)", "Stamp: Real (16.5)", "Lon: Real (16.5)", "Fine: Real (24.15)"})
    EXPECT_NE(fields.find(field), std::string::npos) << field << "\n" << fields;
  const std::vector<std::string> big = {"-9007199254740992", "4611686018427387904", "12", "-4611686018427387904"};
  EXPECT_EQ(gdalValues("qgis_points_wide.shp", "Big (Real)"), big);
  EXPECT_EQ(gdalValues("qgis_points_wide_plane_h_1._P.shp", "Big (Real)"), big);
  // A real that the Float field would round (0.123456789012346 to 0.12345678901235) keeps its field too.
  const std::vector<std::string> fine = {"0.123456789012346", "1.500000000000000", "-2.000000000000000",
                                         "0.000000000000000"};
  EXPECT_EQ(gdalValues("qgis_points_wide.shp", "Fine (Real)"), fine);
  EXPECT_EQ(gdalValues("qgis_points_wide_plane_h_1._P.shp", "Fine (Real)"), fine);
  EXPECT_EQ(gdalValues("qgis_points_wide_plane_h_1._P.shp", "Stamp (Real)"),
            (std::vector<std::string>{"1700000000000.00000", "1700000000001.00000", "-1700000000000.00000", "0.00000"}));
}

// A record whose quote is never closed (a hand-edited .mid) is refused as an unreadable record, naming it,
// before anything is written: in a calibration-point layer and in a long-profile layer.
TEST_F(CplpQgisLayers, RecordWithAQuoteLeftOpenIsRefused) {
  expectRefused("-b -cp qgis_points_open.mif -t1 plane_h.dat",
                "\nERROR - Could not read the following line in .mid file - check for correct attributes\n\n"
                "7.75,\"Q3\nWhere: line 3 of qgis_points_open.mid (GIS layer 1 [qgis_points_open.mif], object 3)\n",
                "qgis_points_open");
  expectRefused("-b -lp qgis_lines_open.mif -t1 plane_h.dat",
                "\nERROR - Could not read the following line in .mid file - check for correct attributes\n\n"
                "\"Spur\nWhere: line 2 of qgis_lines_open.mid (GIS layer 1 [qgis_lines_open.mif], object 2)\n",
                "qgis_lines_open");
}

// A label cut to the 40 places of a profile's "Label CP" ends on a whole letter: a label of 39 letters and
// "üü-tail" keeps its 39 letters and a blank, and the profile stays UTF-8 as its layer.
TEST_F(CplpQgisLayers, ProfileLabelIsCutOnAWholeLetter) {
  std::string console;
  ASSERT_EQ(runHere2("-b -cp qgis_points_long.mif -lp qgis_lines.mif -cpsd20 -t1 plane_h.dat", console), 0)
      << console;
  const std::string csv = linuxText("qgis_lines_plane_h_1._Main.csv");
  EXPECT_NE(csv.find(",\"" + std::string(39, 'P') + " \","), std::string::npos) << csv;
  EXPECT_TRUE(wellFormedUtf8(csv)) << csv;
  // The layer copied keeps the whole label.
  EXPECT_NE(linuxText("qgis_points_long_plane_h_1..mid").find(std::string(39, 'P') + "\xC3\xBC\xC3\xBC-tail\""),
            std::string::npos);
}

// The two columns named after a long output name (the name, and "diff_" with the name, cut to 31 bytes)
// end on a whole letter: the Linux program's names are UTF-8, the Windows program's (under Wine) of code
// page 1252, which holds the whole name in 32 bytes. The .dbf field names hold the letters in Latin-1,
// the encoding the layer declares (language driver 87), cut to 10 bytes.
TEST_F(CplpQgisLayers, ColumnsNamedAfterTheOutputEndOnAWholeLetter) {
  const std::string model = "\xC3\x9C" "berflutungsgebiet_H\xC3\xB6he_\xC3\x84u\xC3\x9F" "ere";
  fs::copy_file("plane.2dm", fs::path(std::u8string(model.begin(), model.end()) + u8".2dm"));
  fs::copy_file("plane_h.dat", fs::path(std::u8string(model.begin(), model.end()) + u8"_d.dat"));
  const std::string program = (windowsProgram() ? "LC_ALL=C.UTF-8 " : "") + binary();
  for (const char* layer : {"qgis_points.mif", "qgis_points.shp"}) {
    SCOPED_TRACE(layer);
    std::string console;
    ASSERT_EQ(run(program + " -b -cp " + layer + " -t1 '" + model + "_d.dat' </dev/null", &console), 0) << console;
  }
  const std::string out = "qgis_points_" + model + "_d_1.";
  const std::string mif = linuxText(fs::path(std::u8string(out.begin(), out.end()) + u8".mif").string());
  const std::string columns = windowsProgram()
                                  ? "  \xDC" "berflutungsgebiet_H\xF6he_\xC4u\xDF" "ere_ Float\n"
                                    "  diff_\xDC" "berflutungsgebiet_H\xF6he_\xC4u Float\n"
                                  : "  \xC3\x9C" "berflutungsgebiet_H\xC3\xB6he_\xC3\x84u\xC3\x9F Float\n"
                                    "  diff_\xC3\x9C" "berflutungsgebiet_H\xC3\xB6he_ Float\n";
  EXPECT_NE(mif.find("  Label Char(20)\n" + columns + "Data\n"), std::string::npos) << mif;
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  std::string fields;
  ASSERT_EQ(run("ogrinfo -ro -so -al '" + out + "_P.shp'", &fields), 0) << fields;
  EXPECT_NE(fields.find("\nÜberflutun: Real (16.5)\ndiff_Überf: Real (16.5)\n"), std::string::npos) << fields;
}

// A model named as modellers name their runs (a space, brackets, "#", 32 letters and more) gives MIF
// layers whose columns named after it keep its letters, digits and "_", at most 31 bytes: GDAL opens every
// one and reads the names the file holds.
TEST_F(CplpQgisLayers, MifColumnsNamedAfterAnyModelName) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  const std::string longName = "Upper_catchment_existing_conditions_2050_climate";  // 48 letters
  struct Case {
    std::string model, column;
  };
  const Case cases[] = {{"Existing Conditions (2)", "ExistingConditions2_d"},
                        {"run #3 [final]", "run3final_d"},
                        {longName, longName.substr(0, 31)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    fs::copy_file("plane.2dm", c.model + ".2dm", fs::copy_options::overwrite_existing);
    fs::copy_file("plane_h.dat", c.model + "_d.dat", fs::copy_options::overwrite_existing);
    std::string console;
    ASSERT_EQ(runHere2("-b -cp qgis_points.mif -lp qgis_lines.mif -cpsd20 -max '" + c.model + "_d.dat'", console), 0)
        << console;
    const std::string points = "qgis_points_" + c.model + "_d_Max.mif";
    EXPECT_EQ(mifColumns(points),
              (std::vector<std::string>{"Observed", "Label", c.column, ("diff_" + c.column).substr(0, 31)}));
    EXPECT_EQ(gdalValues(points, c.column + " (Real)").size(), 4u);
    int layers = 0;
    for (const std::string& file : filesStartingWith("qgis_"))
      if (fs::path(file).extension() == ".mif" && file.find(c.model) != std::string::npos) {
        ++layers;
        expectGdalReadsTheColumnsAsWritten(file);
      }
    EXPECT_EQ(layers, 2);  // the points and the chainage markers
  }
}

// A calibration-point layer's own columns are written by the same rule: "ab-c!" as abc, and two names
// equal in their first 32 bytes (as a header edited by hand holds them) as two names, the second cut to
// make room for its number; each keeps its values.
TEST_F(CplpQgisLayers, CopiedMifColumnsAreNamesGdalReads) {
  if (!haveTool("ogrinfo")) GTEST_SKIP() << "ogrinfo not found";
  std::string console;
  ASSERT_EQ(runHere2("-b -cp qgis_points_names.mif -t1 plane_h.dat", console), 0) << console;
  const std::string out = "qgis_points_names_plane_h_1..mif";
  EXPECT_EQ(mifColumns(out), (std::vector<std::string>{"Observed", "abc", "Observed_level_at_gauge_station",
                                                       "Observed_level_at_gauge_statio1", "plane_h", "diff_plane_h"}));
  expectGdalReadsTheColumnsAsWritten(out);
  EXPECT_EQ(gdalTexts(out, "abc"), (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4"}));
  EXPECT_EQ(gdalValues(out, "Observed_level_at_gauge_station (Real)"),
            std::vector<std::string>(4, "1.5"));
  EXPECT_EQ(gdalValues(out, "Observed_level_at_gauge_statio1 (Real)"),
            std::vector<std::string>(4, "2.5"));
}
