// The option consistency checks: the whole console output of every stop and warning, and the fields
// each repair leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/option_checks.h"
#include "driver/option_parser.h"
#include "driver/options.h"
#include "driver/run_state.h"
#include "platform/os.h"
#include "driver_support.h"

namespace {

// Every checkInputFlags output starts with this heading, so each expected text below is kHead
// followed by what a case adds.
const std::string kHead = "\nChecking input flags.\n\n";
// A stop ends its output with this prompt, while kPause follows messages after which the run goes
// on (the usage request and the -pts and -region warnings).
const std::string kClose = "\nPress Enter to Close\n";
const std::string kPause = "\nPress Enter to Continue\n";

// Keeps the parsed run state together with the console text of the flag checks alone, so a case
// can test both what was printed and which fields were changed.
struct Checked {
  RunState run;
  Captured c;
};

// Each call resets the units and option defaults before parsing, so no case sees fields left by an
// earlier one.
Checked check(const std::vector<std::string>& args) {
  Checked k;
  INITUNITS(1000);
  optionsDefaults(k.run.options, kMaxRemoveParts);
  // The parser's own output is held apart and shown only if parsing ended, so expected strings
  // hold nothing but the checks' text.
  Captured parsed = capture([&] { parseArguments(k.run, args); });
  // A parse that ended the run would leave options that were never fully read, and the checks run
  // on them would test nothing.
  EXPECT_FALSE(parsed.ended) << parsed.out;
  // Only the options reach checkInputFlags; the input kind (mesh or results) is checked later by
  // checkInputKind, which the last two tests call.
  k.c = capture([&] { checkInputFlags(k.run.options); });
  return k;
}

struct StopCase {
  std::vector<std::string> args;
  // Holds only the text between kHead and kClose; the format line comes first because the checks
  // announce the chosen format before they judge the other flags.
  std::string out;  // after "Checking input flags."
};

// A stop must end the run with kExitError and print exactly the heading, the format line, its one
// message and the close prompt.
TEST(OptionChecks, EveryStopPrintsItsMessageAndEndsInError) {
  const std::vector<StopCase> cases = {
      {{"-vmi"}, "\nERROR - vmi output no longer supported.\n\n"},
      {{"-asc", "-max", "-t5"},
       "\n.asc output format specified.\n"
       "\nError - Both max (-max) and time (-t) arguments found, please specify only one.\n"},
      {{"-asc", "-min", "-t5"},
       "\n.asc output format specified.\n"
       "\nError - Both min (-min) and time (-t) arguments found, please specify only one.\n"},
      {{"-asc", "-tmax", "-max"},
       "\n.asc output format specified.\n\nError - Maxtime (-tmax) flag found with addition time flags.\n"},
      {{"-asc", "-vector"}, "\n.asc output format specified.\n\nError - Vector option requires -mif or -shp output type.\n"},
      {{"-mif", "-tmax", "-typed"},
       "\n.mif output format specified.\n"
       "\nError - Maxtime (-tmax) flag found, with xmdf date type other than \"h\" or \"v\".\n"},
      {{"-mif", "-s0"}, "\n.mif output format specified.\n\nError - Specified scalar dataset (-s<id>) cannot be less than 1.\n"},
      {{"-mif", "-v0"}, "\n.mif output format specified.\n\nError - Specified vector dataset (-v<id>) cannot be less than 1.\n"},
      {{"-asc", "-region"}, "\n.asc output format specified.\n\nERROR - Invalid flag combination (-region and -asc).\n"},
      {{"-mif", "-region", "-vector"},
       "\n.mif output format specified.\n\nERROR - Both -region and -arrows or -vector specified.\n"},
      {{"-mif", "-vx", "-vy"}, "\n.mif output format specified.\n\nERROR - Please specify only one of -vx or -vy.\n"},
      {{"-mif", "-slant90"},
       "\n.mif output format specified.\n"
       "\nERROR - Arrow head slant (-slant) must be from 0 up to but not including 90 degrees.\n"},
      {{"-mif", "-slant-1"},
       "\n.mif output format specified.\n"
       "\nERROR - Arrow head slant (-slant) must be from 0 up to but not including 90 degrees.\n"},
      {{"-lp", "lp.mif", "-lpmd0"},
       "\nLong profile (.csv) output format specified.\n"
       "\nERROR - Long profile marker distance (-lpmd) must be greater than 0.\n"},
      {{"-lp", "lp.mif", "-lpmd-5"},
       "\nLong profile (.csv) output format specified.\n"
       "\nERROR - Long profile marker distance (-lpmd) must be greater than 0.\n"},
      {{"-lp", "lp.mif", "-cpsd0"},
       "\nLong profile (.csv) output format specified.\n"
       "\nERROR - Calibration point search distance (-cpsd) must be greater than 0.\n"},
      {{"-cp", "cp.mif", "-lp", "lp.mif", "-cpsd-1"},
       "\nLong profile (.csv) output format specified.\n\nCalibration point (.csv) output format specified.\n"
       "\nERROR - Calibration point search distance (-cpsd) must be greater than 0.\n"},
      // Fields no output can hold, and arrows beyond the range of a number, are refused before anything is
      // allocated from them.
      {{"-mif", "-prec1.500"},
       "\n.mif output format specified.\n"
       "\nERROR - Output precision (-prec) of 1 units and 500 decimal places gives a field of 502 characters; at "
       "most 64 can be written.\n"},
      {{"-asc", "-prec2000000000.0"},
       "\n.asc output format specified.\n"
       "\nERROR - Output precision (-prec) of 2000000000 units and 0 decimal places gives a field of 2000000001 "
       "characters; at most 64 can be written.\n"},
      {{"-mif", "-prec99999.99999"},
       "\n.mif output format specified.\n"
       "\nERROR - Output precision (-prec) of 99999 units and 99999 decimal places gives a field of 199999 "
       "characters; at most 64 can be written.\n"},
      {{"-shp", "-vector", "-sf3.4e38"},
       "\n.shp output format specified.\n"
       "\nERROR - Scale factor (-sf) of 3.4e+38 cannot be represented in arrows; its size must be at most 1e+06.\n"},
      {{"-mif", "-vector", "-sf-2e6"},
       "\n.mif output format specified.\n"
       "\nERROR - Scale factor (-sf) of -2e+06 cannot be represented in arrows; its size must be at most 1e+06.\n"},
      {{"-mif", "-vector", "-ttf1e38"},
       "\n.mif output format specified.\n"
       "\nERROR - Tail thickness factor (-ttf) of 1e+38 cannot be represented in arrows; its size must be at most "
       "1e+06.\n"},
      // A point type is read whole: "U" without its "V", "Z" without its "M" name no type; a refusal comes
      // before the warning that -pts is not used with a grid.
      {{"-shp", "-ptsQ"},
       "\n.shp output format specified.\n"
       "\nERROR - \"Q\" in -ptsQ is not a point type: the point types are C, H, UV, T and ZM (or All).\n"},
      {{"-mif", "-ptsCUT"},
       "\n.mif output format specified.\n"
       "\nERROR - \"U\" in -ptsCUT is not a point type: the point types are C, H, UV, T and ZM (or All).\n"},
      {{"-mif", "-ptsVU"},
       "\n.mif output format specified.\n"
       "\nERROR - \"V\" in -ptsVU is not a point type: the point types are C, H, UV, T and ZM (or All).\n"},
      {{"-asc", "-pts'H z'"},
       "\n.asc output format specified.\n"
       "\nERROR - \"z\" in -ptsH z is not a point type: the point types are C, H, UV, T and ZM (or All).\n"},
      {{"-shp", "-ptsAllC"},
       "\n.shp output format specified.\n"
       "\nERROR - \"A\" in -ptsAllC is not a point type: the point types are C, H, UV, T and ZM (or All).\n"},
  };
  for (const StopCase& sc : cases) {
    std::string label;
    // The label puts each argument in brackets, so {"-mif", "-s0"} is traced as "[-mif][-s0]" and
    // a failing case can be told apart from the others in the loop.
    for (const std::string& a : sc.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Checked k = check(sc.args);
    EXPECT_TRUE(k.c.ended);
    EXPECT_EQ(k.c.status, kExitError);
    // The whole console is compared, so an added warning, a missing format line or a changed
    // prompt fails the case as surely as a wrong message.
    EXPECT_EQ(k.c.out, kHead + sc.out + kClose);
  }
}

// A -pts letter that is no point type is named whole, all its bytes, in the form of the run's names: an en
// dash typed in place of a "-" (three bytes in UTF-8; one, 0x96, in code page 1252 on Windows) or an ü.
TEST(OptionChecks, PointTypeRefusalNamesAWholeLetter) {
  // Builds the whole expected output of a -mif run from the letter the refusal names and the full
  // -pts value that is quoted after it.
  const auto refusal = [](const std::string& letter, const std::string& pts) {
    return kHead + "\n.mif output format specified.\n\nERROR - \"" + letter + "\" in -pts" + pts +
           " is not a point type: the point types are C, H, UV, T and ZM (or All).\n" + kClose;
  };
  struct Row {
    std::string pts, letter;
    OsNameForm form;
  };
  // The en dash is three bytes in UTF-8, and the refusal must quote all three as one letter rather
  // than the first byte alone.
  const std::string dash = "\xE2\x80\x93";
  std::vector<Row> rows = {{dash + "H", dash, OsNameForm::Utf8},
                           {"H\xC3\xBC", "\xC3\xBC", OsNameForm::Utf8},
                           {"CH" + dash, dash, OsNameForm::Utf8},
                           // Bytes that are no UTF-8 are named one by one.
                           {"H\xFC", "\xFC", OsNameForm::Utf8}};
  // The single-byte en dash is tested only on a Windows build, where the code-page form applies.
  if (kWindowsBuild) rows.push_back({"\x96H", "\x96", OsNameForm::CodePage});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pts);
    // The name form is a process-wide setting read when the refusal is written, so it has to be
    // set before each row is checked.
    osSetNameForm(r.form);
    Checked k = check({"-mif", "-pts" + r.pts});
    EXPECT_EQ(k.c.out, refusal(r.letter, r.pts));
  }
  // Sets the form back to CodePage once all rows are done, so the form of the last row does not
  // carry over into later tests.
  osSetNameForm(OsNameForm::CodePage);
}

// Having no output format is not a stop: the run continues, the message is followed by kPause, and
// showUsage asks for the usage text.
TEST(OptionChecks, FormatCountAsksForTheUsageText) {
  Checked none = check({"x_h.dat"});
  EXPECT_FALSE(none.c.ended);
  EXPECT_TRUE(none.run.options.showUsage);
  EXPECT_EQ(none.c.out, kHead + "\nERROR - No output format flag specified.\n\n" + kPause);

  // -help is no option word: it is ignored and there is still no format.
  Checked help = check({"-help"});
  // -help sets nothing, so the only thing checked is that the missing format still asks for the
  // usage text.
  EXPECT_TRUE(help.run.options.showUsage);

  // Two formats give an error with a pause and are then repaired with a warning: mif is kept and
  // shp is cleared.
  Checked two = check({"-mif", "-shp"});
  EXPECT_TRUE(two.run.options.showUsage);
  EXPECT_FALSE(two.run.options.shp);
  EXPECT_EQ(two.c.out, kHead +
                           "\n.mif output format specified.\n"
                           "\n.shp output format specified.\n"
                           "\nERROR - More than one output format specified. Refer to above for more information.\n" +
                           kPause +
                           "\nWarning - Both .mif and .shp outputs requested, can only process on at a time.\n"
                           "   Ignoring shp format.\n");

  // Calibration points and long profiles go to one writer: together they are one format.
  Checked cplp = check({"-cp", "cp.mif", "-lp", "lp.mif", "-asc"});
  // cp and lp count as a single format here, so adding -asc is what makes two.
  EXPECT_TRUE(cplp.run.options.showUsage);  // -asc makes two
  // With cp and lp together plus an input, the checks print only the two format lines, and
  // showUsage stays false.
  Checked both = check({"-cp", "cp.mif", "-lp", "lp.mif", "-cpsd100", "-t99999", "x_h.dat"});
  EXPECT_FALSE(both.run.options.showUsage);
  EXPECT_EQ(both.c.out, kHead +
                            "\nLong profile (.csv) output format specified.\n"
                            "\nCalibration point (.csv) output format specified.\n");
}

// Like StopCase, but the run must go on, so fields checks the options that each repair leaves
// behind.
struct RepairCase {
  std::vector<std::string> args;
  std::string out;  // after "Checking input flags."
  std::function<void(const Options&)> fields;
};

// A repair never ends the run and prints no kClose; its output is compared from kHead onwards, and
// any kPause it prints belongs in the expected text.
TEST(OptionChecks, RepairsWarnAndAdjustTheirFields) {
  const std::vector<RepairCase> cases = {
      {{"-asc", "-tmax", "-typeh"}, "\n.asc output format specified.\n",
       [](const Options& o) { EXPECT_EQ(o.typeName, "Time of Peak h"); }},
      {{"-asc", "-tmax", "-typeV"}, "\n.asc output format specified.\n",
       [](const Options& o) { EXPECT_EQ(o.typeName, "Time of Peak V"); }},
      {{"-mif", "-sgs", "-out", "name"},
       "\n.mif output format specified.\n"
       "\nWarning - Supress grid size (-sgs) switch ignored as output file specified.\n",
       [](const Options& o) {
         // -out wins over -sgs: sgs is cleared and out kept.
         EXPECT_FALSE(o.sgs);
         EXPECT_TRUE(o.out);
       }},
      {{"-out", "name", "-txt"},
       "\n.txt output format specified.\n"
       "\nWarning - Supress grid size (-sgs) or output filename (-out) switch only available for mif, shp or asc "
       "outputs.\n-sgs or -out flag ignored.\n",
       [](const Options& o) { EXPECT_FALSE(o.out); }},
      // The default tail is said by the conversion, where arrows are drawn.
      {{"-shp", "-vector"}, "\n.shp output format specified.\n",
       [](const Options& o) {
         // With no -ttf given, the default tail of 0.01 is set and ttfDefaulted marks it as such.
         EXPECT_EQ(o.ttf, 0.01f);
         EXPECT_TRUE(o.ttfDefaulted);
       }},
      {{"-shp", "-vector", "-ttf-.01"}, "\n.shp output format specified.\n",
       [](const Options& o) {
         // An explicit -ttf-.01 leaves the same number, but ttfDefaulted stays false, so only the
         // flag tells a given tail from the default one.
         EXPECT_EQ(o.ttf, 0.01f);
         EXPECT_FALSE(o.ttfDefaulted);
       }},
      {{"-mif", "-s1", "-v2"},
       "\n.mif output format specified.\n"
       "\nWarning - Both xmdf scalar (-s) and vector (-v) dataset IDs specified.\n   Ignoring -v dataset.\n",
       [](const Options& o) {
         // Of both ids, the scalar one is kept and vGiven is cleared.
         EXPECT_TRUE(o.sGiven);
         EXPECT_FALSE(o.vGiven);
       }},
      {{"-mif", "-typeAll", "-s1"},
       "\n.mif output format specified.\n"
       "\nWarning - All data (-typeAll) specified with one of -s<id> or -v<id>.\n"
       "   Exporting all dataset and ignoring -s or -v flag.\n",
       [](const Options& o) {
         EXPECT_FALSE(o.sGiven);
         // typeAll clears the -s choice, but idGiven stays set.
         EXPECT_TRUE(o.idGiven);
       }},
      {{"-mif", "-tAll", "-t5"},
       "\n.mif output format specified.\n"
       "\nWarning - All output times conflicts with another time step (-max, -min, -tmax or -t<output time>.\n"
       "   Exporting all times.\n",
       [](const Options& o) {
         // -tAll clears timeGiven while tGiven still records that -t was typed.
         EXPECT_FALSE(o.timeGiven);
         EXPECT_TRUE(o.tGiven);
       }},
      {{"-cp", "cp.mif", "-mif", "-txt"},
       "\n.mif output format specified.\n\n.txt output format specified.\n"
       "\nCalibration point (.csv) output format specified.\n"
       "\nERROR - More than one output format specified. Refer to above for more information.\n" +
           kPause,
       [](const Options& o) {
         // Three formats here: mif is dropped, txt is kept and showUsage is set, and no warning
         // about shp follows as it does in the two-format case.
         EXPECT_FALSE(o.mif);
         EXPECT_TRUE(o.txt);
         EXPECT_TRUE(o.showUsage);
       }},
      {{"-asc", "-ptsCH"},
       "\n.asc output format specified.\n\nWARNING - Filtering (-pts) option only valid with -shp or -mif output.\n" +
           kPause,
       [](const Options& o) { EXPECT_TRUE(o.asc); }},
      {{"-mif", "-ptsCH"}, "\n.mif output format specified.\n", [](const Options& o) { EXPECT_EQ(o.pts, "CH"); }},
      // -compass serves -vdir alone: without it the option would change nothing without a word.
      {{"-shp", "-compass"},
       "\n.shp output format specified.\n"
       "\nWARNING - Compass bearings (-compass) are written only with -vdir: -compass ignored.\n",
       [](const Options& o) { EXPECT_FALSE(o.compass); }},
      {{"-asc", "-vdir", "-compass"}, "\n.asc output format specified.\n",
       [](const Options& o) { EXPECT_TRUE(o.compass); }},
      // Every point type, in any case and order, with blanks between; "All" in any case is the default.
      {{"-shp", "-ptszmTuvhc"}, "\n.shp output format specified.\n", [](const Options& o) { EXPECT_EQ(o.pts, "zmTuvhc"); }},
      {{"-shp", "-pts'C UV'"}, "\n.shp output format specified.\n", [](const Options& o) { EXPECT_EQ(o.pts, "C UV"); }},
      {{"-shp", "-ptsall"}, "\n.shp output format specified.\n", [](const Options& o) { EXPECT_EQ(o.pts, "all"); }},
      // The point-type filter and cell regions serve point and region layers only.
      {{"-txt", "-ptsC"},
       "\n.txt output format specified.\n\nWARNING - Filtering (-pts) option only valid with -shp or -mif output.\n" +
           kPause,
       [](const Options& o) { EXPECT_TRUE(o.txt); }},
      {{"-cp", "cp.mif", "-mif", "-ptsT"},
       "\n.mif output format specified.\n\nCalibration point (.csv) output format specified.\n"
       "\nERROR - More than one output format specified. Refer to above for more information.\n" +
           kPause + "\nWARNING - Filtering (-pts) option only valid with -shp or -mif output.\n" + kPause,
       [](const Options& o) { EXPECT_FALSE(o.mif); }},
      {{"-txt", "-region"},
       "\n.txt output format specified.\n\nWARNING - Region (-region) option only valid with -shp or -mif output.\n" +
           kPause,
       [](const Options& o) { EXPECT_TRUE(o.region); }},
      {{"-lp", "lp.mif", "-region", "-ptsH"},
       "\nLong profile (.csv) output format specified.\n"
       "\nWARNING - Filtering (-pts) option only valid with -shp or -mif output.\n" +
           kPause + "\nWARNING - Region (-region) option only valid with -shp or -mif output.\n" + kPause,
       [](const Options& o) { EXPECT_TRUE(o.lp); }},
      {{"-shp", "-region", "-ptsC"}, "\n.shp output format specified.\n", [](const Options& o) { EXPECT_TRUE(o.region); }},
      {{"-mif", "-max", "-min"}, "\n.mif output format specified.\n",
       [](const Options& o) { EXPECT_TRUE(o.max && o.min && o.timeGiven); }},
      {{"-mif", "-slant0"}, "\n.mif output format specified.\n", [](const Options&) {}},
      {{"-mif", "-slant89.9"}, "\n.mif output format specified.\n", [](const Options&) {}},
      // The widest accepted field and the largest accepted arrow factors.
      {{"-mif", "-prec40.23"}, "\n.mif output format specified.\n",
       [](const Options& o) { EXPECT_EQ(o.precWidth, 64); }},
      {{"-mif", "-vector", "-sf1e6", "-ttf-1e6"}, "\n.mif output format specified.\n",
       [](const Options& o) { EXPECT_EQ(o.scaleFactor, 1.0e6f); }},
      // The marker distance only matters to long profiles.
      {{"-mif", "-lpmd0"}, "\n.mif output format specified.\n",
       [](const Options& o) { EXPECT_EQ(o.lpMarkerDistance, 0.0f); }},
      // ... and the search distance too: calibration points alone never search.
      {{"-cp", "cp.mif", "-cpsd0"}, "\nCalibration point (.csv) output format specified.\n",
       [](const Options& o) { EXPECT_EQ(o.cpSearchDistance, 0.0f); }},
  };
  // Each repair case is parsed and checked on its own, with its arguments in brackets as the trace
  // label.
  for (const RepairCase& rc : cases) {
    std::string label;
    for (const std::string& a : rc.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Checked k = check(rc.args);
    EXPECT_FALSE(k.c.ended);
    EXPECT_EQ(k.c.out, kHead + rc.out);
    // The field checks run last, on the options as the checks left them.
    rc.fields(k.run.options);
  }
}

// Calibration points and long profiles sample results: with a mesh as the input they are refused.
TEST(OptionChecks, CalibrationAndProfilesNeedResults) {
  // A .2dm input passes checkInputFlags with cp, lp or both, and only checkInputKind stops it.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-cp", "cp.mif", "m.2dm"}, {"-lp", "lp.mif", "m.2dm"}, {"-cp", "cp.mif", "-lp", "lp.mif", "m.2dm"}}) {
    Checked k = check(args);
    // ASSERT is used because, if the flag checks had already stopped the run, the input-kind check
    // below would have nothing to judge.
    ASSERT_FALSE(k.c.ended);
    // The parser sets input2dm from the input name, so m.2dm makes it true here and x_h.dat false.
    Captured c = capture([&] { checkInputKind(k.run.options, k.run.input2dm); });
    EXPECT_TRUE(c.ended);
    EXPECT_EQ(c.status, kExitError);
    EXPECT_EQ(c.out,
              "\nERROR - Calibration point (-cp) and long profile (-lp) outputs need results (.dat or .xmdf), not a "
              ".2dm mesh.\n" + kClose);
  }
  // Results with -cp, or a mesh with no cp or lp, must pass checkInputKind silently.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-cp", "cp.mif", "x_h.dat"}, {"-mif", "m.2dm"}}) {
    Checked k = check(args);
    Captured c = capture([&] { checkInputKind(k.run.options, k.run.input2dm); });
    EXPECT_FALSE(c.ended) << c.out;
    EXPECT_EQ(c.out, "");
  }
}

// Results with -grid go to the grid writer: -pts and -region are said; a mesh's layers drop -grid instead.
TEST(OptionChecks, GridsOfResultsSayThePointFilterAndRegions) {
  // These are the grid forms of the -pts and -region warnings, each followed by kPause in the
  // expected text.
  const std::string pts = "\nWARNING - Filtering (-pts) option only valid with -shp or -mif output, not with -grid.\n";
  const std::string region = "\nWARNING - Region (-region) option only valid with -shp or -mif output, not with -grid.\n";
  // With the mesh m.2dm the same flags produce nothing, and without -grid nothing is said either.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-mif", "-grid5", "-ptsC", "x_d.dat"}, pts + kPause},
      {{"-shp", "-grid5", "-region", "-ptsT", "x.xmdf"}, pts + kPause + region + kPause},
      {{"-mif", "-grid5", "-region", "x_d.dat"}, region + kPause},
      {{"-mif", "-grid5", "-ptsC", "-region", "m.2dm"}, ""},
      {{"-mif", "-ptsC", "-region", "x_d.dat"}, ""},
      {{"-mif", "-grid5", "x_d.dat"}, ""},
  };
  for (const auto& [args, said] : cases) {
    Checked k = check(args);
    ASSERT_FALSE(k.c.ended);
    Captured c = capture([&] { checkInputKind(k.run.options, k.run.input2dm); });
    EXPECT_FALSE(c.ended) << c.out;
    // On a mismatch the last argument, the input name, is printed to show which case failed.
    EXPECT_EQ(c.out, said) << args[args.size() - 1];
  }
}

}  // namespace
