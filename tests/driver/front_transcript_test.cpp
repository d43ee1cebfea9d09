// Whole console transcripts of the front of a run (start, checks, usage, projection, -grid), one per
// output format and family of options.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "driver/converter_main.h"
#include "driver/options.h"
#include "driver/run_state.h"
#include "driver_support.h"
#include "gis/projection_texts.h"

namespace {

// The expected usage text, kept in the test data folder named by the build.
const std::string kUsageFile = std::string(KESTRUM_TEST_DATA) + "/driver/usage.txt";

// Start, world-file mode and projection, as runConverter does them before the inputs.
Captured runFront(RunState& run, const std::vector<std::string>& args, const std::string& input = "") {
  // The three stages run in the order shown; a RunEnd from any of them stops the rest, and capture
  // records it, so a test may check run's fields after stages that returned normally.
  return capture(
      [&] {
        startRun(run, args);
        worldFileStage(run);
        projectionStage(run);
      },
      input);
}

// With no arguments the count is 1, the program's name alone, printed three wide as in
// bannerText(0).
TEST(FrontTranscript, NoArgumentPrintsTheUsageText) {
  RunState run;
  Captured c = runFront(run, {});
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.status, kExitNormal);
  EXPECT_EQ(c.out,
            "\nBuild 2016-06-AC\n\nFound  1 arguments\n\nInitialising input structure...\nDone.\n" +
                readTextFile(kUsageFile) + "\nPress Enter to Close\n");
}

// An input name with no output format flag is an error: its message, a pause, then the usage text
// and the closing pause, and the status is an error although -b is given.
TEST(FrontTranscript, InputWithoutFormatPrintsTheErrorThenTheUsageText) {
  RunState run;
  Captured c = runFront(run, {"-b", "x_h.dat"});
  EXPECT_TRUE(c.ended);
  EXPECT_EQ(c.status, kExitError);  // an error was printed; -b does not skip the closing pause
  EXPECT_EQ(c.out, bannerText(2) +
                       "\nChecking input flags.\n\n"
                       "\nERROR - No output format flag specified.\n\n"
                       "\nPress Enter to Continue\n" +
                       readTextFile(kUsageFile) + "\nPress Enter to Close\n");
}

// "-prec6.3" sets the width and decimals in one flag, "-grid5" the spacing and "-cd0.05" the
// cutoff depth. The temporary folder holds no .prj, hence the warning.
TEST(FrontTranscript, GridOutputWithTimeAndSpacing) {
  TempFolder dir("front_asc");
  RunState run;
  Captured c = runFront(run, {"-asc", "-grid5", "-t99999", "-cd0.05", "-prec6.3", dir.file("x_h.dat")});
  EXPECT_FALSE(c.ended) << c.out;
  EXPECT_EQ(c.out, bannerText(6) +
                       "\nSpecified an output precision of 6 units and 3 decimal places.\n"
                       "\nChecking input flags.\n\n"
                       "\n.asc output format specified.\n"
                       "\nWARNING - A Header.prj or Projection.prj file does not exist in folder.\n"
                       "   No projection file being written.\n");
  EXPECT_EQ(run.grid.spacingX, 5.0);
  EXPECT_EQ(run.grid.noData, -999.0f);
  EXPECT_EQ(run.options.cutoffDepth, 0.05f);
  EXPECT_EQ(run.inputName, dir.file("x_h.dat"));
}

// A Header.mif is written only to show that -shp never looks at it. "-sf-2" is reported as a fixed
// length of 2; the ttf of 0.01 is what the run keeps after these flags.
TEST(FrontTranscript, VectorArrowsWithScaleAndTail) {
  TempFolder dir("front_vec");
  dir.write("Header.mif", "Version 300\nCoordSys Earth Projection 8, 104\n");
  RunState run;
  Captured c = runFront(run, {"-shp", "-vector", "-sf-2", "-slant30", "-vmax3", dir.file("x_V.dat")});
  EXPECT_FALSE(c.ended) << c.out;
  // -shp reads the .prj headers, never Header.mif.
  EXPECT_EQ(c.out, bannerText(6) +
                       "\nSpecified an fixed vector length of 2. metres.\n"
                       "\nChecking input flags.\n\n"
                       "\n.shp output format specified.\n"
                       "\nWARNING - A Header.prj or Projection.prj file does not exist in folder.\n"
                       "   No projection file being written.\n");
  EXPECT_TRUE(run.options.vector);
  EXPECT_EQ(run.options.ttf, 0.01f);
}

// -mif opens Header.mif from the input's folder on the first file unit, 1001, and takes its
// CoordSys line as the projection. -typeh sets the type name to "Water Level"; with "-rmp
// channel", allMeshParts stays false.
TEST(FrontTranscript, XmdfSelectionWithMifOutput) {
  TempFolder dir("front_xmdf");
  dir.write("Header.mif", "Version 300\nCoordSys Earth Projection 8, 104\n");
  RunState run;
  std::string header = dir.file("Header.mif");
  Captured c = runFront(run, {"-mif", "-typeh", "-tAll", "-rmp", "channel", dir.file("x.xmdf")});
  EXPECT_FALSE(c.ended) << c.out;
  EXPECT_EQ(c.out, bannerText(6) +
                       "\nChecking input flags.\n\n"
                       "\n.mif output format specified.\n"
                       "\nTrying to open file " + header + "...OK.\nOpened File Unit:1001\n"
                       "\nUsing " + header + " for setting projection.\n"
                       "\nmif Projection: CoordSys Earth Projection 8, 104\n");
  EXPECT_EQ(run.mifHeaderUnit, 1001);
  EXPECT_EQ(run.options.typeName, "Water Level");
  EXPECT_FALSE(run.options.allMeshParts);
}

// gisCoordSys is shared state of the program. It is preset here so that its still holding
// "unchanged" afterwards proves that a run with only -cp and -lp outputs sets no projection.
TEST(FrontTranscript, CalibrationPointsAndLongProfilesSkipTheProjection) {
  RunState run;
  gisCoordSys = "unchanged";
  Captured c = runFront(run, {"-cp", "cp.mif", "-lp", "lp.mif", "-cpsd100", "-t99999", "x_h.dat"});
  EXPECT_FALSE(c.ended) << c.out;
  EXPECT_EQ(c.out, bannerText(7) +
                       "\nChecking input flags.\n\n"
                       "\nLong profile (.csv) output format specified.\n"
                       "\nCalibration point (.csv) output format specified.\n");
  EXPECT_EQ(gisCoordSys, "unchanged");
  EXPECT_TRUE(run.options.cp && run.options.lp);
}

TEST(FrontTranscript, WorldFileModeEndsTheRunBeforeTheProjection) {
  TempFolder dir("front_wld");
  dir.write("Header.prj", "never read\n");
  std::filesystem::copy_file(std::string(KESTRUM_TEST_DATA) + "/driver/world_file/small.tab", dir.file("x.tab"));
  RunState run;
  Captured c = runFront(run, {"-b", "-wld", dir.file("x.tab")});
  EXPECT_EQ(c.status, kExitNormal);
  // -b does not take away this pause.
  EXPECT_EQ(c.out, bannerText(3) + "\nChecking input flags.\n\n\n.wld output format specified.\n" +
                       "\nTrying to open file " + dir.file("x.tab") + "...OK.\nOpened File Unit:1001\n" +
                       "...Closed File Unit:1001\n" + "\nTrying to open file " + dir.file("x.wld") +
                       "...OK.  File Unit:1001\n...Closed File Unit:1001\n" +
                       "\nCreated .wld file from .tab file\n\nPress Enter to Close\n");
  EXPECT_EQ(dir.read("x.wld"), readTextFile(std::string(KESTRUM_TEST_DATA) + "/driver/world_file/small.wld"));
}

TEST(FrontTranscript, GridChecksAndSpacingPrompt) {
  TempFolder dir("front_grid");
  const std::string input = dir.file("x.2dm");
  const std::string noPrj =
      "\nWARNING - A Header.prj or Projection.prj file does not exist in folder.\n   No projection file being written.\n";
  const std::string ask = "\nNo grid spacing specified after -grid option.  Enter spacing in metres -> ";

  // The warning comes before the error because -txt looks for its .prj before the -grid check
  // refuses the pairing.
  RunState txt;
  Captured wrong = runFront(txt, {"-grid", "-txt", input});
  EXPECT_EQ(wrong.status, kExitError);
  // -txt looks for the .prj text of its layer first, as the other shapefile outputs do.
  EXPECT_EQ(wrong.out, bannerText(3) + "\nChecking input flags.\n\n\n.txt output format specified.\n" + noPrj +
                           "\nERROR - -grid option must only be specified with -asc, -shp or -mif option\n" +
                           "\nPress Enter to Close\n");

  // A -grid without a number asks for the spacing; the answer sets both spacingX and spacingY.
  RunState answered;
  Captured ok = runFront(answered, {"-grid", "-asc", input}, "2.5\n");
  EXPECT_FALSE(ok.ended) << ok.out;
  EXPECT_EQ(ok.out, bannerText(3) + "\nChecking input flags.\n\n\n.asc output format specified.\n" + noPrj + ask);
  EXPECT_EQ(answered.grid.spacingX, 2.5);
  EXPECT_EQ(answered.grid.spacingY, 2.5);

  // An answer that is not one number read whole (as the -grid value is read), or no spacing of 0.001 or
  // more, is refused naming it and asked for again: the next answer is taken, and the end of input ends
  // the run with that refusal.
  const std::string notOne = "   A value is one number, with nothing after it; decimals take a point.";
  // The transcript up to the spacing prompt, shared by every refusal case.
  const std::string front = bannerText(3) + "\nChecking input flags.\n\n\n.asc output format specified.\n" + noPrj;
  // Each case is an answer, the refusal it draws and the explanation printed after it ("" where
  // none is). A comma instead of a point gets a hint that repeats the number with a point: "2,5"
  // gives 2.5.
  for (const auto& [answer, refusal, why] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"2,5", "No usable grid spacing given: \"2,5\" is not one number.",
            "   A value is one number, and decimals take a point (2.5)."},
           {"0,001", "No usable grid spacing given: \"0,001\" is not one number.",
            "   A value is one number, and decimals take a point (0.001)."},
           {"2 0", "No usable grid spacing given: \"2 0\" is not one number.", notOne},
           {"2\t0", "No usable grid spacing given: \"2\t0\" is not one number.", notOne},
           {"2.5m", "No usable grid spacing given: \"2.5m\" is not one number.", notOne},
           {"abc", "No usable grid spacing given: \"abc\" is not one number.", notOne},
           {" , 5", "No usable grid spacing given: \", 5\" is not one number.", notOne},
           {"/", "No usable grid spacing given: \"/\" is not one number.", notOne},
           {"inf", "No usable grid spacing given: \"inf\" is not one number.", notOne},
           {"0", "No usable grid spacing given: \"0\" is not a spacing of 0.001 metres or more.", ""},
           {"0.0009", "No usable grid spacing given: \"0.0009\" is not a spacing of 0.001 metres or more.", ""},
           {"-2", "No usable grid spacing given: \"-2\" is not a spacing of 0.001 metres or more.", ""},
           {"", "No grid spacing given: the answer was blank.", ""},
           {"   ", "No grid spacing given: the answer was blank.", ""}}) {
    SCOPED_TRACE(answer);
    // The transcript of a refused answer: the prompt, a blank line, the refusal, the explanation
    // if any, then the prompt again.
    const std::string refused = ask + "\n" + refusal + "\n" + (why.empty() ? "" : why + "\n") + ask;
    RunState again;
    // The second answer, 2.5, is taken, so the refusal costs only one more prompt.
    Captured next = runFront(again, {"-grid", "-asc", input}, answer + "\n2.5\n");
    EXPECT_FALSE(next.ended) << next.out;
    EXPECT_EQ(next.out, front + refused);
    EXPECT_EQ(again.grid.spacingX, 2.5);
    EXPECT_EQ(again.grid.spacingY, 2.5);

    RunState ended;
    // When input ends after the refused answer, the closing error repeats that same refusal after
    // "No answer".
    Captured last = runFront(ended, {"-grid", "-asc", input}, answer + "\n");
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(last.status, kExitError);
    EXPECT_EQ(last.out, front + refused + "\n\nERROR - No answer: the console input has ended. " + refusal +
                            "\n\nPress Enter to Close\n");
  }
  // Asked for as often as the answers are refused.
  RunState many;
  // Four refusals in a row, the blank line among them, then 0.5 is taken.
  Captured manyAnswers = runFront(many, {"-grid", "-asc", input}, "2,5\n2 0\n2.5m\n\n0.5\n");
  EXPECT_FALSE(manyAnswers.ended) << manyAnswers.out;
  EXPECT_EQ(many.grid.spacingX, 0.5);

  // Closed input: no answer can come, the run ends at once in error, saying so.
  RunState closed;
  // With no input at all, the error says only that no spacing was given.
  Captured none = runFront(closed, {"-grid", "-asc", input});
  EXPECT_EQ(none.status, kExitError);
  EXPECT_EQ(none.out, bannerText(3) + "\nChecking input flags.\n\n\n.asc output format specified.\n" + noPrj + ask +
                          "\n\nERROR - No answer: the console input has ended. No grid spacing given.\n"
                          "\nPress Enter to Close\n");
}

}  // namespace

namespace {

// TABs around an answer to a prompt for a value (a cell copied from a spreadsheet brings them) go as blanks
// do, at the -prec prompt and at the -grid spacing prompt: the value is taken, or refused naming the
// answer without them.
TEST(FrontTranscript, TabsAroundAValueAnsweredGoAsBlanksDo) {
  TempFolder dir("front_value_tabs");
  const std::string input = dir.file("x.2dm");
  struct Prompt {
    std::vector<std::string> args;
    std::string value;
    std::function<bool(const RunState&)> taken;
  };
  // Each prompt comes with the check that its answer was taken: a "-prec6" with no decimals asks
  // for more, and "5.3" must leave a width of 9 and 3 decimals, while -grid is asked as above.
  const std::vector<Prompt> prompts = {
      {{"-prec6", "-asc", input}, "5.3",
       [](const RunState& r) { return r.options.precWidth == 9 && r.options.precDecimals == 3; }},
      {{"-grid", "-asc", input}, "2.5", [](const RunState& r) { return r.grid.spacingX == 2.5; }},
  };
  for (const Prompt& p : prompts) {
    // TABs before the value, after it, on both sides and mixed with blanks, all of which must be
    // taken as blanks would be.
    for (const std::string& answer : {"\t" + p.value, p.value + "\t", "\t" + p.value + "\t",
                                      " \t " + p.value + "\t \t", "\t\t" + p.value + " "}) {
      SCOPED_TRACE(p.args.front() + " <- " + answer);
      RunState run;
      const Captured c = runFront(run, p.args, answer + "\n");
      EXPECT_FALSE(c.ended) << c.out;
      EXPECT_TRUE(p.taken(run)) << c.out;
    }
  }

  // Refused, or asked again until the input ends: the answer is named as it is without its TABs.
  const std::string closed = "\n\nERROR - No answer: the console input has ended. ";
  // Each input ends after its one answer, so the closing error repeats the refusal, and the answer
  // it names has its TABs and blanks taken off ("\t7\t" is named "7").
  for (const auto& [args, answers, said] : std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
           {{"-prec6", "-asc", input}, "\t7\t\n", closed + "No precision specification given: \"7\" is not one.\n"},
           {{"-prec6", "-asc", input}, "\t \t\n", closed + "No precision specification given.\n"},
           {{"-grid", "-asc", input}, "\tabc\t\n", closed + "No usable grid spacing given: \"abc\" is not one number.\n"},
           {{"-grid", "-asc", input}, "\t0\t\n",
            closed + "No usable grid spacing given: \"0\" is not a spacing of 0.001 metres or more.\n"},
           {{"-grid", "-asc", input}, "\t\t\n", closed + "No grid spacing given: the answer was blank.\n"}}) {
    SCOPED_TRACE(args.front() + " <- " + answers);
    RunState run;
    const Captured c = runFront(run, args, answers);
    EXPECT_EQ(c.status, kExitError);
    // Only the closing error and the pause are matched, since the earlier lines differ between the
    // two prompts.
    EXPECT_NE(c.out.find(said + "\nPress Enter to Close\n"), std::string::npos) << c.out;
  }
}

}  // namespace
