// The input stage: names and prompts, the input kind and data type, mesh loading, grid-size texts,
// result storage and hidden nodes.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/input_stage.h"
#include "driver/options.h"
#include "driver/run_state.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/mesh_2dm.h"
#include "inputs_support.h"

using namespace inputs_test;
namespace fs = std::filesystem;

namespace {

class InputStage : public ::testing::Test {
 protected:
  void SetUp() override {
    unitsReset();
    INITUNITS(1000);
    optionsDefaults(run.options, kMaxRemoveParts);
    run.grid.noData = -999.0f;
    dir = scratchDir();
  }
  void TearDown() override { unitsReset(); }

  // Copies a fixture into the scratch folder under another name.
  std::string place(const std::string& fixtureName, const std::string& as) {
    fs::copy_file(fixture(fixtureName), dir / as, fs::copy_options::overwrite_existing);
    return (dir / as).string();
  }

  RunState run;
  InputState in;
  fs::path dir;
};

}  // namespace

TEST(InputStageText, GridSizeText) {
  struct Case {
    double spacing;
    const char* text;
  };
  const Case cases[] = {{5, "_g005"},       {2.5, "_g002.50"}, {1500, "_g01500"}, {0.5, "_g0.50"},
                        {999, "_g999"},     {1000, "_g01000"}, {0.999, "_g1.00"}, {1.25, "_g001.25"},
                        {4.999, "_g005.00"}};  // a fraction that rounds to 100 hundredths carries
  for (const Case& c : cases) EXPECT_EQ(gridSizeText(c.spacing), c.text) << c.spacing;
}

TEST(InputStageText, DatDataTypeSuffix) {
  EXPECT_EQ(datDataTypeSuffix("x_h.dat"), "_h");
  EXPECT_EQ(datDataTypeSuffix("D:\\run\\M01_HMAX.dat"), "_hmax");
  EXPECT_EQ(datDataTypeSuffix("x_V.dat"), "_v");
  EXPECT_EQ(datDataTypeSuffix("a_b_times.dat"), "_times");
  EXPECT_EQ(datDataTypeSuffix("x.dat"), "");
}

TEST(InputStageText, HiddenNodesFromRemovedPartsAndPointTypes) {
  Console console;
  UnitFile f;
  ASSERT_TRUE(f.open(fixture("current.2dm"), OpenHow::Read));
  Mesh m;
  meshScan2dm(f, m);
  m.allocate();
  meshRead2dm(f, m, {"Roads"}, false);
  markHiddenNodes(m, false, "ALL");
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(m.nodes[n].hidden, n >= 6 && n <= 14) << n;
  // the point-type filter only adds hidden nodes; a node without a code is never hidden by it
  m.nodes[1].code.clear();
  markHiddenNodes(m, true, "H");
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(m.nodes[n].hidden, m.nodes[n].code != "H" && n != 1) << n;
  markHiddenNodes(m, false, "UVC");
  for (int n = 1; n <= 15; ++n) EXPECT_TRUE(m.nodes[n].hidden || n == 1) << n;
  std::string out = console.text();
  EXPECT_NE(out.find("\nFiltering out nodes from removed meshparts...\nNode: \n   Done...\n"), std::string::npos);
  EXPECT_NE(out.find("\nSetting filter flags based on Zpt types: H\nNode: \n\n   Done\n"), std::string::npos);
}

// Point types that keep no point of the mesh are said; the note on high-resolution results comes only
// where the types asked are points of 9-node cells and the mesh has none.
TEST(InputStageText, PointTypesThatKeepNoPointAreSaid) {
  const std::string warning = "\nWARNING - No point of the mesh has the point types of -pts";
  const std::string note = "   These point types need high-resolution results (a mesh of 9-node cells).\n";
  const std::string pause = "\nPress Enter to Continue\n";
  struct Case {
    bool allMeshParts;     // else the triangle (cell 1, the T nodes) is removed
    bool removeBoth;       // the quadrilateral too: no node is shown before the filter
    const char* pts;
    bool highRes;
    std::string said;      // after "   Done"
  };
  const Case cases[] = {
      {true, false, "C", false, warning + "C: no point is written.\n" + note + pause},
      {true, false, "uv", false, warning + "uv: no point is written.\n" + note + pause},
      {true, false, "UV", true, warning + "UV: no point is written.\n" + pause},
      {true, false, "ZM", false, warning + "ZM: no point is written.\n" + pause},
      {false, false, "T", false, warning + "T: no point is written.\n" + pause},
      {true, false, "T", false, ""},
      {true, false, "C H", false, ""},
      {false, true, "T", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pts);
    // Nodes 1-3: a triangle (T); nodes 4-7: a quadrilateral (H); node 8: used by no cell.
    Mesh m;
    m.nNodes = 8;
    m.nCells = 2;
    m.allocate();
    m.highRes = c.highRes;
    for (int n = 1; n <= 7; ++n) m.nodes[n].code = n <= 3 ? "T" : "H";
    m.cells[1].nNodes = 3;
    m.cells[1].node = {0, 1, 2, 3};
    m.cells[1].removed = !c.allMeshParts;
    m.cells[2].nNodes = 4;
    m.cells[2].node = {0, 4, 5, 6, 7};
    m.cells[2].removed = c.removeBoth;
    Console console;
    markHiddenNodes(m, c.allMeshParts, c.pts);
    const std::string out = console.text();
    const std::string done = "\n   Done\n";
    ASSERT_NE(out.rfind(done), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.rfind(done) + done.size()), c.said);
    // What is said is what the writers of points and arrows go by: no layer where no point is kept.
    EXPECT_EQ(m.ptsKeepsNoPoint, !c.said.empty());
    markHiddenNodes(m, true, "All");
    EXPECT_FALSE(m.ptsKeepsNoPoint);
  }
}

// The point-type filter serves point and region layers; a grid, a table or a profile spans every point.
TEST(InputStageText, PointFilterAppliesToLayersOnly) {
  struct Case {
    const char* label;
    std::function<void(Options&)> set;
    bool input2dm;
    bool applies;
  };
  const Case cases[] = {
      {"-mif", [](Options& o) { o.mif = true; }, false, true},
      {"-shp", [](Options& o) { o.shp = true; }, false, true},
      {"-asc", [](Options& o) { o.asc = true; }, false, false},
      {"-txt", [](Options& o) { o.txt = true; }, false, false},
      {"-cp (-mif cleared)", [](Options& o) { o.cp = true; }, false, false},
      {"-mif -grid", [](Options& o) { o.mif = o.grid = true; }, false, false},
      {"-shp -grid", [](Options& o) { o.shp = o.grid = true; }, false, false},
      // A mesh's layers leave -grid aside.
      {"-mif -grid, .2dm", [](Options& o) { o.mif = o.grid = true; }, true, true},
      {"-asc, .2dm", [](Options& o) { o.asc = true; }, true, false},
  };
  for (const Case& c : cases) {
    Options o;
    optionsDefaults(o, kMaxRemoveParts);
    c.set(o);
    EXPECT_EQ(pointFilterApplies(o, c.input2dm), c.applies) << c.label;
  }
}

TEST_F(InputStage, DatInputFindsItsMeshAndSizesTheStorage) {
  run.inputName = place("depth_d.dat", "run_d.dat");
  place("current.2dm", "run.2dm");
  run.options.asc = true;
  Console console;
  loadInputs(run, in);
  EXPECT_EQ(in.kind, InputKind::Dat);
  EXPECT_FALSE(run.input2dm);
  EXPECT_EQ(in.meshName, (dir / "run.2dm").string());
  EXPECT_EQ(in.baseName, (dir / "run_d").string());
  EXPECT_EQ(in.dataTypeSuffix, "_d");
  EXPECT_TRUE(unitIsOpen(in.datUnit));
  EXPECT_EQ(in.meshUnit, 0);
  EXPECT_EQ(in.mesh.nNodes, 15);
  EXPECT_EQ(in.dataset.nValues, 15);
  EXPECT_EQ(in.dataset.nCells, 4);
  EXPECT_EQ(in.dataset.values.size(), 16u);
  EXPECT_EQ(in.dataset.active, (std::vector<std::int8_t>{1, 1, 1, 1, 1}));
  // a high-resolution mesh: cell size 5 over 4
  EXPECT_EQ(in.gridDivisor, 4.0f);
  EXPECT_EQ(run.grid.spacingX, 1.25);
  EXPECT_EQ(run.options.gridSizeText, "_g001.25");
  EXPECT_EQ(in.cellSizeValue, 5.0f);
  std::string out = console.text();
  EXPECT_NE(out.find("\nData Type identified as: \"_d\"\nCutoff depth of "), std::string::npos);
  EXPECT_NE(out.find("\nSMS .2dm Mesh File is " + in.meshName + "\n\nSMS data file is " + run.inputName + "\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nFinished with .2dm file, closing...\n"), std::string::npos);
  EXPECT_NE(out.find("\nAllocating results storage...\n   Done.\n\n Cell Size = 5.\n"), std::string::npos) << out;
}

TEST_F(InputStage, VectorDatSetsTheDefaultMaximumAndCellCentredStorage) {
  run.inputName = place("velocity_V.dat", "m_V.dat");
  place("current.2dm", "m.2dm");
  run.options.cc = true;
  Console console;
  loadInputs(run, in);
  EXPECT_EQ(run.options.vmax, 10.0f);
  EXPECT_EQ(in.dataset.nValues, 4);  // cell-centred: one value per cell
  EXPECT_EQ(in.dataset.values.size(), 5u);
  EXPECT_TRUE(run.options.gridSizeText.empty());
  EXPECT_NE(console.text().find("\nAllocating number of nodes based on cell centered output.\n"), std::string::npos);
}

TEST_F(InputStage, PromptsWhileFilesAreMissing) {
  place("current.2dm", "other.2dm");
  run.inputName = place("depth_d.dat", "run_d.dat");  // run.2dm does not exist
  Console console("nothere\n" + (dir / "other").string() + "\n");
  loadInputs(run, in);
  EXPECT_EQ(in.meshName, (dir / "other.2dm").string());
  std::string out = console.text();
  EXPECT_NE(out.find(" Please enter the SMS .2dm file ->  WARNING - Can''t find file nothere.2dm, try again\n"),
            std::string::npos)
      << out;
}

TEST_F(InputStage, PromptedMeshInputHasNoDataFile) {
  std::string mesh = place("pre2005.2dm", "p.2dm");
  run.inputName = (dir / "missing.dat").string();
  run.meshArgument = "ignored.2dm";
  Console console(mesh + "\n");
  loadInputs(run, in);
  EXPECT_EQ(in.kind, InputKind::Mesh2dm);
  EXPECT_TRUE(run.input2dm);
  EXPECT_EQ(in.meshName, mesh);
  std::string out = console.text();
  EXPECT_EQ(out.rfind(" Please enter the SMS .dat, .2dm or .xmdf file -> ", 0), 0u);
  EXPECT_EQ(out.find("SMS data file is"), std::string::npos);
}

TEST_F(InputStage, RefusedInputsEndTheRun) {
  struct Case {
    std::string file, message;
  };
  place("current.2dm", "x.2dm");
  const Case cases[] = {
      {"x_h.txt", "\nERROR - .txt extension not a valid results file.\n"},
      {"x_h.flt", "\nERROR - \".flt\" extension not a valid input file, expecting .dat, .2dm or .xmdf.\n"},
  };
  writeFile(dir / "x_h.txt", "text");
  writeFile(dir / "x_h.flt", "grid");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunState r;
    optionsDefaults(r.options, kMaxRemoveParts);
    r.inputName = (dir / c.file).string();
    InputState s;
    Console console;
    EXPECT_EQ(endStatus([&] { loadInputs(r, s); }), kExitError);
    EXPECT_NE(console.text().find(c.message), std::string::npos) << console.text();
  }
}

// A file prompt whose console input ends says so, with the file asked for and why, after the prompt's
// own line; it never ends on a warning that asks to try again.
TEST_F(InputStage, FilePromptsEndWhenTheConsoleInputEnds) {
  struct Case {
    std::string name;
    std::string input;    // the input name (from the command line); empty: none was given
    std::string answers;  // what the console holds
    std::string ending;   // from the last prompt on
  };
  place("current.2dm", "x.2dm");
  writeFile(dir / "y_h.dat", "");
  const std::string absent = (dir / "absent.dat").string();
  const std::string noMesh = (dir / "y.2dm").string();
  const std::string inputPrompt = " Please enter the SMS .dat, .2dm or .xmdf file -> ";
  const std::string meshPrompt = " Please enter the SMS .2dm file -> ";
  const std::string ended = "\n\nERROR - No answer: the console input has ended. ";
  const Case cases[] = {
      {"input missing", absent, "",
       inputPrompt + ended + "No input file (.dat, .2dm or .xmdf) given: file " + absent + " does not exist.\n"},
      {"no input named", "", "",
       inputPrompt + ended + "No input file (.dat, .2dm or .xmdf) given: none was named on the command line.\n"},
      {"input answered wrong", "", "other.dat\n",
       inputPrompt + " WARNING - File other.dat does not exist, try again\n" + inputPrompt + ended +
           "No input file (.dat, .2dm or .xmdf) given: file other.dat does not exist.\n"},
      {"input answered blank", "", "\n",
       inputPrompt + " WARNING - File  does not exist, try again\n" + inputPrompt + ended +
           "No input file (.dat, .2dm or .xmdf) given: no name was entered.\n"},
      {"mesh missing", (dir / "y_h.dat").string(), "",
       meshPrompt + ended + "No mesh file (.2dm) given: can't find file " + noMesh + ".\n"},
      {"mesh answered wrong", (dir / "y_h.dat").string(), "nothere\n",
       meshPrompt + " WARNING - Can''t find file nothere.2dm, try again\n" + meshPrompt + ended +
           "No mesh file (.2dm) given: can't find file nothere.2dm.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState r;
    optionsDefaults(r.options, kMaxRemoveParts);
    r.inputName = c.input;
    InputState s;
    Console console(c.answers);
    EXPECT_EQ(endStatus([&] { loadInputs(r, s); }), kExitError);
    const std::string text = console.text();
    const std::size_t at = text.find(c.ending);
    ASSERT_NE(at, std::string::npos) << text;
    // Nothing but the closing pause follows.
    EXPECT_EQ(text.substr(at + c.ending.size()), "\nPress Enter to Close\n");
  }
}

TEST_F(InputStage, ZelmarMeshAsksForTheGridSpacing) {
  run.inputName = place("zelmar_plain.2dm", "z.2dm");
  run.options.asc = true;
  {
    Console console("5\n");
    loadInputs(run, in);
    EXPECT_EQ(run.grid.spacingX, 5.0);
    EXPECT_EQ(run.grid.spacingY, 5.0);
    EXPECT_EQ(run.options.gridSizeText, "_g005");
    EXPECT_NE(console.text().find("No grid spacing specified for Zelmar -asc output.  Enter spacing in metres -> "),
              std::string::npos);
  }
  // An answer that is not one number read whole, or below 0.001, is refused naming it and asked for again;
  // a console with no answer left ends the run with the last refusal instead of ending on the prompt line.
  const std::string prompt = "\nNo grid spacing specified for Zelmar -asc output.  Enter spacing in metres -> ";
  auto answered = [&](const std::string& answers, int& status) {
    RunState r;
    optionsDefaults(r.options, kMaxRemoveParts);
    r.inputName = run.inputName;
    r.options.asc = true;
    InputState s;
    Console console(answers);
    status = endStatus([&] { loadInputs(r, s); });
    return std::make_pair(console.text(), r.grid.spacingX);
  };
  const std::string notOne = "   A value is one number, with nothing after it; decimals take a point.\n";
  const std::string refusals =
      prompt + "\nNo usable grid spacing given: \"2,5\" is not one number.\n"
               "   A value is one number, and decimals take a point (2.5).\n" +
      prompt + "\nNo usable grid spacing given: \"2 0\" is not one number.\n" + notOne + prompt +
      "\nNo usable grid spacing given: \"2.5m\" is not one number.\n" + notOne + prompt +
      "\nNo grid spacing given: the answer was blank.\n" + prompt +
      "\nNo usable grid spacing given: \"0.0001\" is not a spacing of 0.001 metres or more.\n" + prompt;
  int status = -1;
  const auto [taken, spacing] = answered("2,5\n2 0\n2.5m\n\n0.0001\n2.5\n", status);
  EXPECT_EQ(status, -1) << taken;  // the run goes on
  EXPECT_EQ(spacing, 2.5);
  EXPECT_NE(taken.find(refusals), std::string::npos) << taken;
  const auto [ended, unset] = answered("2,5\n2 0\n2.5m\n\n0.0001\n", status);
  EXPECT_EQ(status, kExitError);
  EXPECT_NE(ended.find(refusals + "\n\nERROR - No answer: the console input has ended. No usable grid spacing given: "
                                  "\"0.0001\" is not a spacing of 0.001 metres or more.\n\nPress Enter to Close\n"),
            std::string::npos)
      << ended;
  const auto [none, notSet] = answered("", status);
  EXPECT_EQ(status, kExitError);
  EXPECT_NE(none.find(prompt + "\n\nERROR - No answer: the console input has ended. No grid spacing given.\n"),
            std::string::npos)
      << none;
}
