// End-to-end cases of -txt on flow.xmdf (tests/data/e2e/make_txt_fixtures.py): the maximum depth and
// time-wet layer left out, with a warning, where the file has no scalar Maximums dataset of the quantity
// while the text table is still written; and the projection of the layer, which is that of every other
// output of a run, also when Header.prj begins with blank lines; and a mesh alone (creek.2dm of
// tests/data/e2e/make_out_names_fixtures.py), which has no table to write and leaves a file of the table's
// name as it is.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace fs = std::filesystem;

namespace {

const char* kLeftOut = "WARNING - The maximum depth and time wet layer (-txt) is left out: it needs both a scalar "
                       "Maximums dataset of ";

std::vector<Case> txtCases() {
  return {
      // A vector quantity: Maximums/Vector Velocity is a vector dataset, so the layer is left out; the
      // table holds the mean x and y components per cell.
      {"txt_vector_without_layer", "-b -txt -typeV -t1 flow.xmdf", {"flow_V.txt"}, {}, 0,
       {"Warning - No maximum depth dataset found for file: flow.xmdf",
        std::string(kLeftOut) + "\"Vector Velocity\" and a \"Duration Above\" dataset in the Times folder of flow.xmdf",
        "Processing vector type data for Velocity", "Finished processing xmdf file."}},
      // Both datasets: the layer, with the projection of the run (Projection.prj of the models).
      {"txt_flow_max", "-b -txt -typed -max flow.xmdf", join({{"flow_d.txt"}, shpSet("flow_d.txt_R")}),
       {{"flow_d.txt_R.shp",
         {"Feature Count: 8", "Grid_Ref (Integer) = 3", "Max_Depth (Real) = 2.25000", "Time_Wet (Real) = 1.44000",
          "PROJCRS[\"GDA94 / MGA zone 56\""}}}},
  };
}

INSTANTIATE_TEST_SUITE_P(TxtLayer, EndToEnd, ::testing::ValuesIn(txtCases()), CaseName());

// A Header.prj that begins with blank lines: the definition after them is the projection of every output,
// the -txt layer's included, and GDAL reads it back.
class TxtProjection : public ScratchFolder {
 protected:
  TxtProjection() : ScratchFolder("txt_projection", {"flow.xmdf", "flow.2dm"}) {}
};

TEST_F(TxtProjection, BlankLinesBeforeTheDefinitionGiveEveryOutputItsProjection) {
  const std::string definition =
      "PROJCS[\"GDA94_MGA_zone_56\",GEOGCS[\"GCS_GDA_1994\",DATUM[\"D_GDA_1994\",SPHEROID[\"GRS_1980\",6378137.0,"
      "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
      "PARAMETER[\"False_Northing\",10000000.0],PARAMETER[\"Central_Meridian\",153.0],"
      "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
  {
    std::ofstream prj(work_ / "Header.prj", std::ios::binary);
    prj << "\n  \r\n\t\n" << definition << "\n";
  }
  std::string console;
  ASSERT_EQ(runHere("-b -txt -typed -max flow.xmdf", &console), 0) << console;
  ASSERT_EQ(runHere("-b -shp -typed -max flow.xmdf", &console), 0) << console;
  ASSERT_EQ(runHere("-b -asc -typed -max flow.xmdf", &console), 0) << console;
  // The Windows console ends its lines with "\r\n".
  std::erase(console, '\r');
  EXPECT_NE(console.find("shp Projection: " + definition + "\n"), std::string::npos) << console;
  for (const char* prj : {"flow_d.txt_R.prj", "flow_d_Max_P.prj", "flow_d_g005_Max.prj"}) {
    ASSERT_TRUE(fs::exists(work_ / prj)) << prj;
    std::string text = readFile(work_ / prj);
    if (windowsProgram()) text = linuxLineEnds(text);
    EXPECT_EQ(text, definition + "\n") << prj;
  }
  if (!haveTool("ogrinfo") || !haveTool("gdalinfo")) GTEST_SKIP() << "GDAL tools not installed";
  for (const char* layer : {"flow_d.txt_R.shp", "flow_d_Max_P.shp"}) {
    std::string text;
    ASSERT_EQ(run(std::string("ogrinfo -ro -al -so ") + layer, &text), 0) << text;
    EXPECT_NE(text.find("PROJCRS[\"GDA94 / MGA zone 56\""), std::string::npos) << layer << "\n" << text;
  }
  std::string grid;
  ASSERT_EQ(run("gdalinfo flow_d_g005_Max.asc", &grid), 0) << grid;
  // The grid driver keeps the definition's own name.
  EXPECT_NE(grid.find("PROJCRS[\"GDA94_MGA_zone_56\""), std::string::npos) << grid;
}

// A user's own creek.txt beside the mesh: the run writes no table, so the file is neither replaced nor
// touched, and no temporary file is left.
class TxtOfAMesh : public ScratchFolder {
 protected:
  TxtOfAMesh() : ScratchFolder("txt_mesh", {"creek.2dm"}) {}
};

TEST_F(TxtOfAMesh, AFileOfTheTablesNameStaysAsItWas) {
  const std::string notes = "Gauge readings 12 May\r\nweir crest 10.25 m\n\xC3\xA9tiage\n";
  {
    std::ofstream out(work_ / "creek.txt", std::ios::binary);
    out << notes;
  }
  struct stat before {};
  ASSERT_EQ(::stat((work_ / "creek.txt").c_str(), &before), 0);
  std::string console;
  ASSERT_EQ(runHere("-b -txt creek.2dm", &console), 0) << console;
  std::erase(console, '\r');
  EXPECT_NE(console.find("WARNING - No text table for a mesh alone: -txt needs .dat or .xmdf results.\n"
                         "   creek.txt is not written.\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("Trying to open file creek.txt"), std::string::npos) << console;
  EXPECT_EQ(readFile(work_ / "creek.txt"), notes);
  struct stat after {};
  ASSERT_EQ(::stat((work_ / "creek.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(work_)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"creek.2dm", "creek.txt"}));
}

}  // namespace
