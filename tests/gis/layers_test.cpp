// The layer table: opening and closing layers, format by extension, slot use, limits checked where data
// enters, the choice of shape set, the message printer and the initialisers.
#include <limits>

#include "gis_fixture.h"

#include "foundation/run_inputs.h"
#include "gis/mapinfo.h"
#include "gis/projection_texts.h"
#include "gis/shapefile.h"

namespace {

class LayersTest : public GisTest {};

TEST_F(LayersTest, OpenAnnouncesTheSlotAndCloseFreesIt) {
  int id = gisOpenLayer(path("a.mif"), "", "O ", false);
  EXPECT_EQ(id, 1);
  EXPECT_NE(console().find("Opening GIS Layer: " + path("a.mif") + "\n"), std::string::npos);
  EXPECT_NE(console().find("GIS Layer assigned ID of 1\n"), std::string::npos);
  EXPECT_TRUE(g().gisIsOpen[1]);
  EXPECT_TRUE(g().gisMode[1]);
  EXPECT_EQ(g().gisFormat[1], kGisMapInfo);
  int second = gisOpenLayer(path("b.mif"), "", "O ", false);
  EXPECT_EQ(second, 2);

  clearConsole();
  gisCloseLayer(id);
  EXPECT_EQ(id, 0);
  EXPECT_NE(console().find("\nClosing GIS Layer 1 [" + path("a.mif") + "]...\n"), std::string::npos) << console();
  EXPECT_TRUE(g().gisEoF[1]);
  EXPECT_FALSE(g().gisIsOpen[1]);
  EXPECT_EQ(g().gisFormat[1], kGisNoLayer);
  EXPECT_EQ(gisOpenLayer(path("c.mif"), "", "O ", false), 1);  // the lowest free slot again

  // Closing a variable already set to 0 is reported and changes nothing.
  clearConsole();
  gisCloseLayer(id);
  EXPECT_EQ(console(), std::string("SOFTWARE CHECK - Trying to close a GIS Layer that's not open.  Please contact ") +
                           kSupportAddress + ".\n");
  EXPECT_TRUE(g().gisIsOpen[2]);
}

TEST_F(LayersTest, TheHundredAndFirstLayerEndsTheRun) {
  for (int i = 1; i <= kGisMaxLayers; ++i) {
    std::string name = "l";
    name += std::to_string(i);
    ASSERT_EQ(gisOpenLayer(path(name), "", "O ", false), i);
  }
  std::string out = expectRunEnd([&] { gisOpenLayer(path("more.mif"), "", "O ", false); });
  EXPECT_NE(out.find("\n\nERROR 0251 - Cannot have more than 100 GIS layers open at once.\n"), std::string::npos)
      << out;
}

TEST_F(LayersTest, FormatFollowsTheExtension) {
  struct Case {
    const char* ext;
    bool attributesOnly;
    int format;
  } cases[] = {{".mif", false, 1}, {".mid", false, 1}, {"", false, 1},  {".shp", false, 2},
               {".dbf", true, 2},  {".csv", true, -1}, {".mid", true, 1}};
  for (const Case& c : cases) EXPECT_EQ(gisFileFormat(c.ext, c.attributesOnly), c.format) << c.ext;

  for (const char* name : {"x.txt", "x.dbf", "x.csv"}) {
    std::string out = expectRunEnd([&] { gisOpenLayer(path(name), "", "O ", false); });
    std::string ext = std::string(name).substr(1);
    EXPECT_NE(out.find("\nERROR 0252 - " + ext + " is not a supported GIS file format.\n"), std::string::npos) << out;
  }
}

TEST_F(LayersTest, MapInfoNamesAndShapeSetNames) {
  int a = gisOpenLayer(path("x.MIF"), "", "O ", false);
  int b = gisOpenLayer(path("y"), "", "O ", false);
  int c = openValueLayer("out.shp", "PR");
  int d = gisOpenLayer(path("none.shp"), "", "O ", false);  // no letters: a slot without files
  EXPECT_EQ(d, 4);
  for (int* id : {&a, &b, &c, &d}) gisCloseLayer(*id);
  for (const char* f : {"x.mif", "x.mid", "y.mif", "y.mid", "out_P.shp", "out_P.shx", "out_P.dbf", "out_P.prj",
                        "out_R.shp", "out_R.shx", "out_R.dbf", "out_R.prj"})
    EXPECT_TRUE(exists(f)) << f;
  for (const char* f : {"out.shp", "out_L.shp", "none.shp", "none_P.shp"}) EXPECT_FALSE(exists(f)) << f;
  EXPECT_EQ(readText("out_R.prj"), "\n");  // an empty projection text gives an empty line

  std::string out = expectRunEnd([&] { gisOpenLayer(path("bad.shp"), "PX", "O ", false); });
  EXPECT_NE(out.find(std::string("Should not be here [OpenshpFileType] - please contact ") + kSupportAddress + "."),
            std::string::npos);
  out = expectRunEnd([&] { gisOpenLayer(path("bad.mif"), "", "W ", false); });
  EXPECT_NE(out.find("\nShould not be here [OpenGIS] - please contact "), std::string::npos);
}

TEST_F(LayersTest, LowerCaseLetterGivesLowerCaseSuffix) {
  int id = openValueLayer("low.shp", "p");
  gisCloseLayer(id);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "low_p.shp"));
}

// An output shapefile layer is named by the sets it writes, in the order P, L, R whatever the order of its
// letters (each as given); the layer's own name, which no file takes, is not. An input set is the file read.
TEST_F(LayersTest, OpeningAndClosingLinesNameTheSetsOfAShapefileLayer) {
  const std::string sets = path("s_P.shp") + ", " + path("s_l.shp") + ", " + path("s_R.shp");
  int id = openValueLayer("s.shp", "RlP");
  EXPECT_NE(console().find("Opening GIS Layer: " + sets + "\n"), std::string::npos) << console();
  clearConsole();
  gisCloseLayer(id);
  EXPECT_NE(console().find("\nClosing GIS Layer 1 [" + sets + "]...\n"), std::string::npos) << console();
  EXPECT_EQ(console().find(path("s.shp")), std::string::npos) << console();

  clearConsole();
  id = gisOpenLayer(path("s_R.shp"), "", "I ", false);
  gisCloseLayer(id);
  EXPECT_NE(console().find("Opening GIS Layer: " + path("s_R.shp") + "\n"), std::string::npos) << console();
  EXPECT_NE(console().find("\nClosing GIS Layer 1 [" + path("s_R.shp") + "]...\n"), std::string::npos) << console();
}

TEST_F(LayersTest, ObjectsOfAKindWithoutItsSetAreRefused) {
  int id = openValueLayer("only.shp", "P");
  g().gisO_.region = true;
  g().gisNp = 4;
  std::string out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("ERROR 0445 - GIS layer 1 [" + path("only.shp") + "] has no _R shape set"), std::string::npos)
      << out;

  gisResetState();
  id = openValueLayer("mp.shp", "P");
  g().gisO_.multiPoint = true;
  setVertices({{1, 1}, {2, 2}});
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("A MultiPoint object cannot be written into the Point set of GIS layer 1"), std::string::npos)
      << out;

  gisResetState();
  id = openValueLayer("k.shp", "P");
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });  // no kind flag set
  EXPECT_NE(out.find("\nShould not be here [gisWriteObject-shp]\n"), std::string::npos);
}

TEST_F(LayersTest, LimitsAreCheckedWhereDataEnters) {
  int id = openValueLayer("lim.shp", "LR");
  g().gisO_.pline = true;
  std::string out = expectRunEnd([&] { gisPutVertex(kGisMaxVertices + 1, 0, 0); });
  EXPECT_NE(out.find("ERROR 0441 - Vertex 100001 of a GIS object is outside the limit of 100000"), std::string::npos);

  gisResetState();
  id = openValueLayer("lim2.shp", "L");
  g().gisO_.pline = true;
  g().gisNp = kGisMaxVertices + 1;
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("has 100001 vertices; the limit is 100000."), std::string::npos) << out;

  gisResetState();
  id = openValueLayer("lim3.shp", "L");
  g().gisO_.plineMultiple = true;
  g().gisNp = 20000;
  g().gisO_.nr = kGisMaxParts + 1;
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("has 10001 parts; the limit is 10000."), std::string::npos) << out;

  gisResetState();
  id = openValueLayer("lim4.shp", "L");
  g().gisO_.plineMultiple = true;
  g().gisNp = 3;
  g().gisO_.nr = 2;
  g().gisO_.ir[2] = 7;
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("has part 2 starting at vertex 7 of only 3."), std::string::npos) << out;

  gisResetState();
  id = openValueLayer("lim5.shp", "R");
  g().gisO_.region = true;
  g().gisNp = 0;
  g().gisO_.nr = 2;
  g().gisO_.ir[2] = 2;
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("has part 2 starting at vertex 2 of only 0."), std::string::npos) << out;

  // A coordinate that is not a finite number never reaches a file, in either format.
  for (const char* name : {"nan.shp", "nan.mif"}) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
      gisResetState();
      id = openValueLayer(name, "R");
      g().gisO_.region = true;
      setVertices({{0, 0}, {1, 0}, {1, bad}, {0, 0}});
      out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
      EXPECT_NE(out.find("ERROR 0446 - Object of GIS layer 1 [" + path(name) +
                         "] has vertex 3 whose coordinates are not finite numbers."),
                std::string::npos)
          << out;
    }
  }
  gisResetState();
  id = openValueLayer("nanpoint.mif", "P");
  g().gisO_.point = true;
  setVertices({{-std::numeric_limits<double>::infinity(), 0}});
  out = expectRunEnd([&] { gisWriteObject(id, g().gisO_); });
  EXPECT_NE(out.find("has vertex 1 whose coordinates are not finite numbers."), std::string::npos) << out;

  gisResetState();
  out = expectRunEnd([&] {
    for (int k = 0; k <= kGisMaxAttributes; ++k) g().gisAttributes.add("c", "Float");
  });
  EXPECT_NE(out.find("ERROR 0443 - More than 256 attribute columns"), std::string::npos) << out;

  out = expectRunEnd([&] { gisWriteObject(0, g().gisO_); });
  EXPECT_EQ(out, "Should not be here gisWriteObject[gisID=0]\n");
  out = expectRunEnd([&] { gisWriteRecord(101, g().gisO_); });
  EXPECT_EQ(out, "Should not be here gisWriteRecord[gisID=101]\n");
}

TEST_F(LayersTest, MessagePrinterPrintsOnlyNonBlankContinuationLines) {
  struct Case {
    int nblank;
    std::vector<std::string> lines;
    std::string printed;
  } cases[] = {
      {1, {"ERROR 1 - one line  ", "", "", ""}, "\nERROR 1 - one line\n"},
      {0, {"first", "", "  third  ", ""}, "first\n  third\n"},
      {2, {"", "", "", ""}, "\n\n\n"},
      {0, {"a", "b", "c", "d"}, "a\nb\nc\nd\n"},
  };
  for (const Case& c : cases) {
    clearConsole();
    gisSetMessage(c.lines[0], c.lines[1], c.lines[2], c.lines[3]);
    gisWriteMessage(c.nblank);
    EXPECT_EQ(console(), c.printed);
  }
  // A new message blanks the continuation lines of the one before.
  gisSetMessage("x", "y");
  gisSetMessage("only");
  clearConsole();
  gisWriteMessage(0);
  EXPECT_EQ(console(), "only\n");
}

TEST_F(LayersTest, InitialisersResetWhatTheyOwnAndNothingElse) {
  gisObject& o = g().gisO_;
  o.region = o.text = true;
  o.ok = true;
  o.nr = 5;
  o.nparts = 7;
  o.ir[1] = 9;
  o.ir[2] = 11;
  o.typeName = "Region";
  gisInitialiseObject(o);
  EXPECT_FALSE(o.region || o.text || o.point || o.none);
  EXPECT_EQ(o.nr, 1);
  EXPECT_EQ(o.nparts, 1);
  EXPECT_EQ(o.ir[1], 1);
  EXPECT_EQ(o.ir[2], 11);
  EXPECT_TRUE(o.ok);
  EXPECT_TRUE(o.typeName.empty());

  g().gisIsOpen[3] = true;
  g().gisTrackIndex[3] = 4;
  g().shpHeader[2][3].xmax = 55;
  g().mifLayer[3].style1 = "Pen";
  gisInitialiseLayer(3);
  EXPECT_TRUE(g().gisIsOpen[3]);
  EXPECT_EQ(g().gisTrackIndex[3], 4);
  EXPECT_EQ(g().shpHeader[2][3].xmax, -1.0);
  EXPECT_TRUE(g().mifLayer[3].style1.empty());
}

TEST_F(LayersTest, ProjectionTextsAreTheModuleStrings) {
  gisCoordSys = "CoordSys NonEarth Units \"m\"";
  gisPrjText = "PROJCS[\"x\"]";
  EXPECT_EQ(g().gisCoordSys, "CoordSys NonEarth Units \"m\"");
  EXPECT_EQ(g().gisPrjText, "PROJCS[\"x\"]");
  gisResetState();
  EXPECT_TRUE(gisCoordSys.empty());
}

TEST_F(LayersTest, InputLayersAreTrackedOnceAndComparedWithTheReferenceProjection) {
  std::ofstream(path("in.mif")) << "Version 300\nCoordSys Earth Projection 8, 104\nColumns 1\n  A Float\nData\n\n";
  std::ofstream(path("in.mid")) << "";
  g().gisMiProjection = mifCleanCoordSysLine("CoordSys Earth Projection 1, 104");
  int a = gisOpenLayer(path("in.mif"), "", "I ", false);
  int b = gisOpenLayer(path("IN.MIF"), "", "I ", false);
  EXPECT_EQ(g().gisTrackIndex[a], 1);
  EXPECT_EQ(g().gisTrackIndex[b], 1);
  EXPECT_EQ(g().gisTrackedCount, 1);
  EXPECT_FALSE(g().gisMode[a]);
  EXPECT_NE(console().find("WARNING 0305 - Projection of .mif file is different to that specified by the MI "
                           "Projection == command."),
            std::string::npos);
  std::string line;
  ASSERT_TRUE(unitFile(g().mifLayer[a].mifUnit).readLine(line));
  EXPECT_EQ(line, "Version 300");  // back at the start after the check
  gisCloseLayer(a);
  gisCloseLayer(b);
}

}  // namespace

namespace {

TEST_F(LayersTest, WorkspaceAndInputLayerListRecordEachNewInputLayer) {
  gisInitialise(0, "run1", "", "");
  EXPECT_EQ(g().gisWorUnit, -1);
  EXPECT_EQ(g().gisInputLayersMifUnit, -1);

  gisInitialise(0, "run1  ", path("ws"), path("list"));
  for (const char* f : {"a.mif", "a.mid", "a.tab", "b.mif", "b.mid"}) std::ofstream(path(f)) << "";
  int a = gisOpenLayer(path("a.mif"), "", "I ", false);
  int b = gisOpenLayer(path("b.mif"), "", "I ", false);
  int again = gisOpenLayer(path("a.mif"), "", "I ", false);
  EXPECT_EQ(g().gisTrackIndex[again], 1);
  for (int* id : {&a, &b, &again}) gisCloseLayer(*id);
  gisCloseWorkspace();

  EXPECT_EQ(readText("ws.wor"), "!Workspace\n!Version 600\n!Charset WindowsLatin1\n"
                                "!Contains GIS input layers from Orvane simulation run1\n"
                                "Open Table \"" + path("a") + ".tab\"\n"
                                "! .mif/.mid Layer with no .tab Layer \"" + path("b") + ".mif\"\n");
  EXPECT_EQ(readText("list_input_layers.mif"),
            "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nColumns 3\n  ID Integer\n  Open_ID Integer\n"
            "  Layer Char(254)\nData\n\nnone\nnone\n");  // a layer met again is not listed again
  EXPECT_EQ(readText("list_input_layers.mid"),
            "    1,    1, \"" + path("a") + ".mif\"\n    2,    2, \"" + path("b") + ".mif\"\n");
}

}  // namespace

namespace {

// Input shapefile sets: the files opened, and the projection name of the .prj compared with the reference.
TEST_F(LayersTest, InputShapefileSetsAreComparedByProjectionName) {
  for (const char* f : {"in.shp", "in.dbf", "in.shx", "noprj.shp", "noprj.dbf"}) std::ofstream(path(f)) << "x";
  std::ofstream(path("in.prj")) << "PROJCS[\"gda94 / mga zone 56\",GEOGCS[\"GDA94\"]]\r\n";

  // The reference is the upper-case name that prjProjcsName makes; the line is upper-cased in place.
  std::string reference = "PROJCS[\"GDA94 / MGA zone 56\",GEOGCS[\"GDA94\"]]";
  g().gisShpProjection = prjProjcsName(reference);
  EXPECT_EQ(g().gisShpProjection, "GDA94 / MGA ZONE 56");
  EXPECT_EQ(reference, "PROJCS[\"GDA94 / MGA ZONE 56\",GEOGCS[\"GDA94\"]]");

  clearConsole();
  int id = gisOpenLayer(path("in.shp"), "", "I ", false);
  ASSERT_EQ(id, 1);
  EXPECT_EQ(console().find("WARNING"), std::string::npos) << console();  // a name in lower case matches
  EXPECT_GT(g().shpHeader[1][id].shpUnitLE, 0);
  EXPECT_GT(g().dbfLayer[1][id].dbfUnit, 0);
  EXPECT_EQ(g().shpHeader[1][id].shxUnitLE, 0);  // an input set never opens its .shx
  EXPECT_EQ(g().shpHeader[1][id].prjUnit, 0);    // the .prj is closed after the check
  EXPECT_EQ(console().find("in.shx"), std::string::npos) << console();
  gisCloseLayer(id);

  // A set without .prj is opened without any projection message.
  clearConsole();
  id = gisOpenLayer(path("noprj.shp"), "", "I ", false);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(console().find("WARNING"), std::string::npos) << console();
  gisCloseLayer(id);

  // A different name, and a .prj without PROJCS, are both reported as a mismatch; the set is still read.
  struct Case {
    const char* prj;
    const char* expected;
  } cases[] = {
      {"PROJCS[\"GDA94 / MGA zone 55\"]\n",
       "WARNING 0305 - Projection of .shp file is different to that specified by the SHP Projection == command.\n"},
      {"GEOGCS[\"GDA94\"]\n",
       "WARNING 0420 - Could not find PROJCS definition.  Projection of .shp file might not be cartesian.\n"
       "WARNING 0305 - Projection of .shp file is different to that specified by the SHP Projection == command.\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(path("in.prj"), std::ios::trunc) << c.prj;
    clearConsole();
    id = gisOpenLayer(path("in.shp"), "", "I ", false);
    EXPECT_EQ(id, 1);
    EXPECT_NE(console().find(c.expected), std::string::npos) << console();
    gisCloseLayer(id);
  }

  // An empty .prj cannot give a projection line.
  std::ofstream(path("in.prj"), std::ios::trunc) << "";
  std::string out = expectRunEnd([&] { gisOpenLayer(path("in.shp"), "", "I ", false); });
  EXPECT_NE(out.find("\n\nERROR 0420 - Could not read projection line in .prj file.\n"), std::string::npos) << out;
}

// An input set named by a letter that does not exist gives no layer and opens nothing.
TEST_F(LayersTest, MissingLetteredInputSetGivesNoLayer) {
  clearConsole();
  EXPECT_EQ(gisOpenLayer(path("gone.shp"), "R", "I ", false), 0);
  EXPECT_FALSE(g().gisIsOpen[1]);
  EXPECT_EQ(g().gisFormat[1], kGisNoLayer);
  EXPECT_EQ(g().dbfLayer[1][1].dbfUnit, 0);
}

}  // namespace

namespace {

// A table alone (attributes without graphics): only the attribute file is opened, never compared with
// the reference projection.
TEST_F(LayersTest, AttributeTablesAloneOpenOnlyTheirOwnFile) {
  for (const char* f : {"t.mif", "t.mid", "c.csv", "d.shp", "d.dbf", "d.prj"}) std::ofstream(path(f)) << "x\n";
  g().gisMiProjection = "COORDSYSEARTHPROJECTION1,104";
  g().gisShpProjection = "OTHER";
  struct Case {
    const char* name;
    int format;
    bool mifTable;
  } cases[] = {{"t.mid", kGisMapInfo, true}, {"c.csv", kGisMapInfo, true}, {"d.dbf", kGisShapefile, false}};
  for (const Case& c : cases) {
    clearConsole();
    int id = gisOpenLayer(path(c.name), "", "I ", true);
    ASSERT_EQ(id, 1) << c.name;
    EXPECT_EQ(g().gisFormat[id], c.format) << c.name;
    if (c.mifTable) {
      EXPECT_EQ(g().mifLayer[id].mifUnit, 0) << c.name;
      ASSERT_GT(g().mifLayer[id].midUnit, 0) << c.name;
      EXPECT_EQ(unitFile(g().mifLayer[id].midUnit).name(), path(c.name));
    } else {
      EXPECT_EQ(g().shpHeader[1][id].shpUnitLE, 0);
      ASSERT_GT(g().dbfLayer[1][id].dbfUnit, 0);
      EXPECT_EQ(unitFile(g().dbfLayer[1][id].dbfUnit).name(), path(c.name));
    }
    EXPECT_EQ(console().find("WARNING"), std::string::npos) << console();
    gisCloseLayer(id);
  }
  std::string out = expectRunEnd([&] { gisOpenLayer(path("d.shp"), "", "I ", true); });
  EXPECT_NE(out.find("\n\nERROR 0426 - .dbf file not specified.\n"), std::string::npos) << out;
}

}  // namespace

namespace {

// A layer written from an input layer copies its texts byte for byte, so it declares the input's encoding:
// the Charset of a MapInfo input, the language-driver byte and the .cpg of a shapefile input. Layers of the
// other format, and layers opened when no input layer is open, keep their own defaults.
TEST_F(LayersTest, OutputsDeclareTheEncodingOfTheInputTheyAreMadeFrom) {
  auto secondLine = [this](const std::string& name) {
    const std::string text = readText(name);
    const std::size_t a = text.find('\n') + 1;
    return text.substr(a, text.find('\n', a) - a);
  };
  struct Case {
    const char* line;      // the input's Charset line ("" none)
    const char* declared;  // what the output declares
  };
  const Case cases[] = {
      {"Charset \"Neutral\"", "Charset \"Neutral\""},
      {"Charset \"WindowsLatin1\"", "Charset \"WindowsLatin1\""},
      {"", "Charset \"WindowsLatin1\""},
      {"  charset \"WindowsCyrillic\"", "Charset \"WindowsCyrillic\""},
      {"Charset UTF-8", "Charset \"UTF-8\""},
      {"Charset \"two words\"", "Charset \"WindowsLatin1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::ofstream(path("in.mif")) << "Version 300\n" << c.line << "\nColumns 1\n  A Char(10)\nData\n";
    std::ofstream(path("in.mid")) << "";
    int in = gisOpenLayer(path("in.mif"), "", "I ", false);
    gisReadHeader(in);
    int out = openValueLayer("out.mif", "");
    gisCloseLayer(out);
    gisCloseLayer(in);
    EXPECT_EQ(secondLine("out.mif"), c.declared);
  }
  // No input layer open: the default.
  int out = openValueLayer("after.mif", "");
  gisCloseLayer(out);
  EXPECT_EQ(secondLine("after.mif"), "Charset \"WindowsLatin1\"");

  // A shapefile input of language driver 87 with a .cpg beside it.
  int made = openValueLayer("in.shp", "P");
  writePointObject(made, 300000.5, 6200000.5, "1.5");
  gisCloseLayer(made);
  {
    std::fstream dbf(path("in_P.dbf"), std::ios::in | std::ios::out | std::ios::binary);
    dbf.seekp(29);
    dbf.put(static_cast<char>(87));
  }
  std::ofstream(path("in_P.cpg"), std::ios::binary) << "UTF-8";
  int in = gisOpenLayer(path("in_P.shp"), "", "I ", false);
  gisReadHeader(in);
  EXPECT_EQ(g().dbfLayer[1][in].languageDriver, 87);
  out = openValueLayer("out.shp", "LP");
  int other = openValueLayer("other.mif", "");
  gisCloseLayer(other);
  gisCloseLayer(out);
  gisCloseLayer(in);
  for (const char* set : {"out_L", "out_P"}) {
    SCOPED_TRACE(set);
    EXPECT_EQ(readBytes(std::string(set) + ".dbf").at(29), 87);
    EXPECT_EQ(readBytes(std::string(set) + ".cpg"), (Bytes{'U', 'T', 'F', '-', '8'}));
  }
  EXPECT_EQ(secondLine("other.mif"), "Charset \"WindowsLatin1\"");

  // The input closed, or without a .cpg: nothing is declared that it does not declare.
  out = openValueLayer("later.shp", "P");
  gisCloseLayer(out);
  EXPECT_EQ(readBytes("later_P.dbf").at(29), 0);
  EXPECT_FALSE(exists("later_P.cpg"));
  std::filesystem::remove(dir_ / "in_P.cpg");
  // Read without it, as a new run would: a run reads the files it found beside a layer at every step.
  forgetRunInputs();
  in = gisOpenLayer(path("in_P.shp"), "", "I ", false);
  gisReadHeader(in);
  out = openValueLayer("plain.shp", "P");
  gisCloseLayer(out);
  gisCloseLayer(in);
  EXPECT_EQ(readBytes("plain_P.dbf").at(29), 87);
  EXPECT_FALSE(exists("plain_P.cpg"));

  // A .cpg left by an earlier run of the same output would override the new language-driver byte for
  // every reader: it goes when the new set has none of its own.
  ASSERT_TRUE(exists("out_P.cpg"));
  out = openValueLayer("out.shp", "P");
  gisCloseLayer(out);
  EXPECT_EQ(readBytes("out_P.dbf").at(29), 0);
  EXPECT_FALSE(exists("out_P.cpg"));
  // One that cannot be removed ends the run at the set's close, naming it.
  std::filesystem::create_directories(dir_ / "stuck_P.cpg" / "inside");
  const std::string said = expectRunEnd([&] {
    int stuck = openValueLayer("stuck.shp", "P");
    gisCloseLayer(stuck);
  });
  EXPECT_NE(said.find("ERROR 0433 - Could not remove the code page file " + path("stuck_P.cpg") + "."),
            std::string::npos)
      << said;
}

// The files named for an output layer are those its opening, headers and close make or remove, and the
// .cpg it would remove is refused where the run reads it, before it is gone.
TEST_F(LayersTest, TheFilesOfAnOutputLayerAreNamedAndARemovalOverAnInputIsRefused) {
  struct Case {
    const char* name;
    const char* letters;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"a.mif", "", {"a.mif", "a.mid"}},
      {"b.MID", "", {"b.mif", "b.mid"}},
      {"c", "", {"c.mif", "c.mid"}},
      {"d.shp", "PR", {"d_P.shp", "d_P.shx", "d_P.dbf", "d_P.prj", "d_P.cpg", "d_R.shp", "d_R.shx", "d_R.dbf",
                       "d_R.prj", "d_R.cpg"}},
      {"e.shp", "l", {"e_l.shp", "e_l.shx", "e_l.dbf", "e_l.prj", "e_l.cpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected;
    for (const std::string& f : c.files) expected.push_back(path(f));
    EXPECT_EQ(gisOutputLayerFiles(path(c.name), c.letters), expected);
    // Each named file is one the layer makes (a .cpg where an earlier one stands, and goes).
    for (const std::string& f : c.files)
      if (f.ends_with(".cpg")) std::ofstream(path(f)) << "UTF-8";
    int id = openValueLayer(c.name, c.letters);
    gisCloseLayer(id);
    for (const std::string& f : c.files) EXPECT_EQ(exists(f), !f.ends_with(".cpg")) << f;
  }

  std::ofstream(path("in_P.cpg")) << "UTF-8";
  noteRunInput(path("in_P.cpg"));
  const std::string said = expectRunEnd([&] {
    int id = openValueLayer("in.shp", "P");
    gisCloseLayer(id);
  });
  EXPECT_NE(said.find("\n\nERROR - Output " + path("in_P.cpg") + " would replace " + path("in_P.cpg") +
                      ", an input of this run.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(readText("in_P.cpg"), "UTF-8");
}

}  // namespace
