// The command-line option table: every word with its value forms, the value rules (-prec, -sf, -rmp,
// -type), the option marks and the read errors.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "driver/option_parser.h"
#include "driver/options.h"
#include "driver/run_state.h"
#include "driver_support.h"

namespace {

struct Parsed {
  RunState run;
  Captured c;
};

Parsed parse(const std::vector<std::string>& args, const std::string& input = "") {
  Parsed p;
  INITUNITS(1000);
  optionsDefaults(p.run.options, kMaxRemoveParts);
  p.c = capture([&] { parseArguments(p.run, args); }, input);
  return p;
}

// The arguments of a case, each in brackets, for its trace.
std::string labelOf(const std::vector<std::string>& args) {
  std::string label;
  for (const std::string& a : args) label += "[" + a + "]";
  return label;
}

struct WordCase {
  std::vector<std::string> args;
  std::function<void(const RunState&)> check;
};

TEST(OptionTable, EveryWordAndValueFormSetsItsFields) {
  const std::vector<WordCase> cases = {
      {{"-2dm", "mesh file.2dm"}, [](const RunState& r) { EXPECT_EQ(r.meshArgument, "mesh file.2dm"); }},
      {{"-2dm"}, [](const RunState& r) {
         EXPECT_EQ(r.meshArgument, "");
         EXPECT_EQ(r.meshOptionUnnamed, "-2dm");
       }},
      {{"-grid5"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.grid);
         EXPECT_EQ(r.grid.spacingX, 5.0);
         EXPECT_EQ(r.grid.spacingY, 5.0);
       }},
      {{"-grid"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.grid);
         EXPECT_EQ(r.grid.spacingX, 0.0);
       }},
      {{"-GRID2.5e0"}, [](const RunState& r) { EXPECT_EQ(r.grid.spacingY, 2.5); }},
      {{"-mif"}, [](const RunState& r) { EXPECT_TRUE(r.options.mif); }},
      {{"-vmi"}, [](const RunState& r) { EXPECT_TRUE(r.options.vmi); }},
      {{"-ASC"}, [](const RunState& r) { EXPECT_TRUE(r.options.asc); }},
      {{"-shp"}, [](const RunState& r) { EXPECT_TRUE(r.options.shp); }},
      {{"-txt"}, [](const RunState& r) { EXPECT_TRUE(r.options.txt); }},
      {{"-fso"}, [](const RunState& r) { EXPECT_TRUE(r.options.fso); }},
      {{"-sec"}, [](const RunState& r) { EXPECT_TRUE(r.options.sec); }},
      {{"-wld"}, [](const RunState& r) { EXPECT_TRUE(r.options.wld); }},
      {{"-cd0.05"}, [](const RunState& r) { EXPECT_EQ(r.options.cutoffDepth, 0.05f); }},
      {{"-cd.5 "}, [](const RunState& r) { EXPECT_EQ(r.options.cutoffDepth, 0.5f); }},
      {{"-cd,"}, [](const RunState& r) { EXPECT_EQ(r.options.cutoffDepth, 0.01f); }},
      {{"-cd/"}, [](const RunState& r) { EXPECT_EQ(r.options.cutoffDepth, 0.01f); }},
      // The other numeric options keep their defaults, or the value an earlier one gave, for a rest without
      // a value; -grid without a spacing asks for one later.
      {{"-cpsd,", "-lpmd/", "-slant,", "-ttf,"}, [](const RunState& r) {
         EXPECT_EQ(r.options.cpSearchDistance, 100.0f);
         EXPECT_EQ(r.options.lpMarkerDistance, 100.0f);
         EXPECT_EQ(r.options.slant, 0.0f);
         EXPECT_EQ(r.options.ttf, 0.0f);
       }},
      {{"-grid,"}, [](const RunState& r) { EXPECT_EQ(r.grid.spacingX, 0.0); }},
      {{"-grid5", "-grid,"}, [](const RunState& r) { EXPECT_EQ(r.grid.spacingX, 5.0); }},
      {{"-t1.5d0"}, [](const RunState& r) { EXPECT_EQ(r.options.time, 1.5f); }},
      {{"-cd5e-1"}, [](const RunState& r) { EXPECT_EQ(r.options.cutoffDepth, 0.5f); }},
      {{"-cpsd50"}, [](const RunState& r) {
         EXPECT_EQ(r.options.cpSearchDistance, 50.0f);
         EXPECT_FALSE(r.options.cp);
       }},
      {{"-lpmd25"}, [](const RunState& r) {
         EXPECT_EQ(r.options.lpMarkerDistance, 25.0f);
         EXPECT_FALSE(r.options.lp);
       }},
      {{"-cp", "cal pts.mif"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.cp);
         EXPECT_EQ(r.options.cpFile, "cal pts.mif");
         EXPECT_EQ(r.inputName, "");
       }},
      {{"-lp", "lp.mif", "x_h.dat"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.lp);
         EXPECT_EQ(r.options.lpFile, "lp.mif");
         EXPECT_EQ(r.inputName, "x_h.dat");
       }},
      {{"-vector"}, [](const RunState& r) { EXPECT_TRUE(r.options.vector); }},
      {{"-arrow"}, [](const RunState& r) { EXPECT_TRUE(r.options.vector); }},
      {{"-region"}, [](const RunState& r) { EXPECT_TRUE(r.options.region); }},
      {{"-ptsCH"}, [](const RunState& r) { EXPECT_EQ(r.options.pts, "CH"); }},
      {{"-pts'C H'"}, [](const RunState& r) { EXPECT_EQ(r.options.pts, "C H"); }},
      {{"-ptsCHUVTCHUVT"}, [](const RunState& r) { EXPECT_EQ(r.options.pts, "CHUVTCHUVT"); }},
      {{"-pts,"}, [](const RunState& r) { EXPECT_EQ(r.options.pts, "ALL"); }},
      {{"-sf0.5"}, [](const RunState& r) {
         EXPECT_EQ(r.options.scaleFactor, 0.5f);
         EXPECT_FALSE(r.options.fixedLength);
       }},
      {{"-ttf-.01"}, [](const RunState& r) {
         EXPECT_EQ(r.options.ttf, 0.01f);
         EXPECT_TRUE(r.options.ttfAbsolute);
       }},
      {{"-ttf.02"}, [](const RunState& r) {
         EXPECT_EQ(r.options.ttf, 0.02f);
         EXPECT_FALSE(r.options.ttfAbsolute);
       }},
      {{"-slant30"}, [](const RunState& r) { EXPECT_EQ(r.options.slant, 30.0f); }},
      {{"-vmax2"}, [](const RunState& r) {
         EXPECT_EQ(r.options.vmax, 2.0f);
         EXPECT_FALSE(r.options.vmaxDefault);
       }},
      {{"-b"}, [](const RunState& r) { EXPECT_TRUE(r.options.batch); }},
      {{"-bogus"}, [](const RunState& r) { EXPECT_TRUE(r.options.batch); }},
      {{"-vx"}, [](const RunState& r) { EXPECT_TRUE(r.options.vx); }},
      {{"-VY"}, [](const RunState& r) { EXPECT_TRUE(r.options.vy); }},
      {{"-va"}, [](const RunState& r) { EXPECT_TRUE(r.options.va); }},
      {{"-vdir"}, [](const RunState& r) { EXPECT_TRUE(r.options.vdir); }},
      {{"-compass"}, [](const RunState& r) { EXPECT_TRUE(r.options.compass); }},
      {{"-verbose"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.verbose);
         EXPECT_FALSE(r.options.vGiven);
       }},
      {{"-rmp", "part A", "-rmp", "part B"}, [](const RunState& r) {
         EXPECT_EQ(r.options.nRemoveParts, 2);
         EXPECT_EQ(r.options.removePartNames[0], "part A");
         EXPECT_EQ(r.options.removePartNames[1], "part B");
         EXPECT_FALSE(r.options.allMeshParts);
       }},
      {{"-typeh"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.typeGiven);
         EXPECT_FALSE(r.options.noTypeGiven);
         EXPECT_EQ(r.options.typeText, "h");
         EXPECT_EQ(r.options.typeName, "Water Level");
       }},
      {{"-typev"}, [](const RunState& r) { EXPECT_EQ(r.options.typeName, "Vector Velocity"); }},
      {{"-typeQ"}, [](const RunState& r) { EXPECT_EQ(r.options.typeName, "Vector Unit Flow"); }},
      {{"-type\"d\""}, [](const RunState& r) { EXPECT_EQ(r.options.typeName, "Depth"); }},
      {{"-typeAll"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.typeAll);
         EXPECT_EQ(r.options.typeName, "");
       }},
      {{"-tmax"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.timeGiven);
         EXPECT_TRUE(r.options.tmax);
         EXPECT_EQ(r.options.time, 99999.1f);
         EXPECT_EQ(r.options.timeText, "tmax");
       }},
      {{"-tAll"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.allTimes);
         EXPECT_FALSE(r.options.timeGiven);
       }},
      {{"-max"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.max);
         EXPECT_EQ(r.options.time, 99999.0f);
         EXPECT_EQ(r.options.timeText, "Max");
       }},
      {{"-min"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.min);
         EXPECT_EQ(r.options.time, -99999.0f);
         EXPECT_EQ(r.options.timeText, "Min");
       }},
      {{"-max", "-min"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.max);
         EXPECT_TRUE(r.options.min);
         EXPECT_EQ(r.options.time, -99999.0f);
       }},
      {{"-out", "run", "x.dat"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.out);
         EXPECT_EQ(r.options.outName, "run");
         EXPECT_EQ(r.inputName, "x.dat");
       }},
      {{"-out", "./-mif", "x.dat"}, [](const RunState& r) {
         EXPECT_EQ(r.options.outName, "./-mif");
         EXPECT_FALSE(r.options.mif);
       }},
      {{"-sgs"}, [](const RunState& r) { EXPECT_TRUE(r.options.sgs); }},
      {{"-t20.5"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.timeGiven);
         EXPECT_TRUE(r.options.tGiven);
         EXPECT_EQ(r.options.time, 20.5f);
         EXPECT_EQ(r.options.timeText, "t20.5");
       }},
      {{"-s3"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.idGiven);
         EXPECT_TRUE(r.options.sGiven);
         EXPECT_EQ(r.options.sId, 3);
       }},
      {{"-v2"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.idGiven);
         EXPECT_TRUE(r.options.vGiven);
         EXPECT_EQ(r.options.vId, 2);
       }},
      {{"-path/Results/Maximums/Depth"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.pathGiven);
         EXPECT_EQ(r.options.pathText, "/Results/Maximums/Depth");
       }},
      {{"-Folder\"Maximums\""}, [](const RunState& r) {
         EXPECT_TRUE(r.options.folderGiven);
         EXPECT_EQ(r.options.folderText, "\"Maximums\"");
       }},
      {{"-dttol0.01"}, [](const RunState& r) {
         EXPECT_TRUE(r.options.dttolGiven);
         EXPECT_EQ(r.options.dttol, 0.01f);
       }},
      {{"-cc"}, [](const RunState& r) { EXPECT_TRUE(r.options.cc); }},
      // Marks: the en dash (single byte and UTF-8) is "-"; "/" starts a path on Linux, an option on Windows,
      // where an absolute path starts with a drive letter or "\".
      {{"\x96mif"}, [](const RunState& r) { EXPECT_TRUE(r.options.mif); }},
      {{"\xE2\x80\x93" "asc"}, [](const RunState& r) { EXPECT_TRUE(r.options.asc); }},
      {{"/data/run/x.2dm"}, [](const RunState& r) {
         EXPECT_EQ(r.inputName, kWindowsBuild ? "" : "/data/run/x.2dm");
         EXPECT_EQ(r.input2dm, !kWindowsBuild);
       }},
      {{"/mif", "/b", "C:\\data\\run\\x.2dm"}, [](const RunState& r) {
         EXPECT_EQ(r.options.mif, kWindowsBuild);
         EXPECT_EQ(r.options.batch, kWindowsBuild);
         EXPECT_EQ(r.inputName, "C:\\data\\run\\x.2dm");
         EXPECT_TRUE(r.input2dm);
       }},
      // Unknown words change nothing; "--mif" looks at "-mi".
      {{"-xyz", "--mif"}, [](const RunState& r) {
         EXPECT_FALSE(r.options.mif);
         EXPECT_FALSE(r.options.batch);
       }},
      {{"a.dat", "B.2DM"}, [](const RunState& r) {
         EXPECT_EQ(r.inputName, "B.2DM");
         EXPECT_TRUE(r.input2dm);
       }},
      {{"x.2dm", "y_h.dat"}, [](const RunState& r) {
         EXPECT_EQ(r.inputName, "y_h.dat");
         EXPECT_FALSE(r.input2dm);
       }},
  };
  for (const WordCase& wc : cases) {
    std::string label;
    for (const std::string& a : wc.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Parsed p = parse(wc.args);
    EXPECT_FALSE(p.c.ended) << p.c.out;
    wc.check(p.run);
  }
}

TEST(OptionTable, ValueErrorsEndTheRunWithReadError) {
  // Each refusal names the option and the value it could not take (or that it has none).
  struct Case {
    std::string arg;
    std::string cause;
  };
  const std::string pointLine = "   A value is one number, with nothing after it; decimals take a point.";
  for (const Case& c : std::vector<Case>{
           {"-cd", "   Option -cd needs a value."},
           {"-cd0.5x", "   Option -cd cannot take the value \"0.5x\"."},
           {"-time5", "   Option -t cannot take the value \"ime5\"."},
           {"-gridx", "   Option -grid cannot take the value \"x\"."},
           {"-s1.5", "   Option -s cannot take the value \"1.5\"."},
           {"-vmax", "   Option -vmax needs a value."},
           {"-pts", "   Option -pts needs a value."},
           {"-s99999999999", "   Option -s cannot take the value \"99999999999\"."},
           {"-prec2147483647.5", "   Option -prec cannot take the value \"2147483647.5\"."},
           {"-sfbig", "   Option -sf cannot take the value \"big\"."},
           {"-ttf", "   Option -ttf needs a value."},
           // A number is read whole: text after it (a decimal comma above all) is refused, not cut off, and
           // the refusal says that decimals take a point, with the value so written where that makes it one
           // number.
           {"-t3,5", "   Option -t cannot take the value \"3,5\".\n   A value is one number, and decimals take a point (-t3.5)."},
           {"-grid2,5", "   Option -grid cannot take the value \"2,5\".\n   A value is one number, and decimals take a point (-grid2.5)."},
           {"-cd0,05", "   Option -cd cannot take the value \"0,05\".\n   A value is one number, and decimals take a point (-cd0.05)."},
           {"-CD,05", "   Option -CD cannot take the value \",05\".\n   A value is one number, and decimals take a point (-CD.05)."},
           {"-vmax1,5", "   Option -vmax cannot take the value \"1,5\".\n   A value is one number, and decimals take a point (-vmax1.5)."},
           {"-sf-0,5", "   Option -sf cannot take the value \"-0,5\".\n   A value is one number, and decimals take a point (-sf-0.5)."},
           {"-ttf0,1", "   Option -ttf cannot take the value \"0,1\".\n   A value is one number, and decimals take a point (-ttf0.1)."},
           {"-dttol0,01", "   Option -dttol cannot take the value \"0,01\".\n   A value is one number, and decimals take a point (-dttol0.01)."},
           {"-cd0.5,7", "   Option -cd cannot take the value \"0.5,7\".\n" + pointLine},
           {"-cd.5/x", "   Option -cd cannot take the value \".5/x\".\n" + pointLine},
           {"-t3 5", "   Option -t cannot take the value \"3 5\".\n" + pointLine},
           {"-slant1,", "   Option -slant cannot take the value \"1,\".\n" + pointLine},
           {"-s1,2", "   Option -s cannot take the value \"1,2\".\n   A value is one whole number, with nothing after it."},
           // A comma or slash alone gives no value: refused where the option says a value was given (-t, would
           // otherwise be the time 0); the others keep their defaults (below).
           {"-t,", "   Option -t cannot take the value \",\".\n" + pointLine},
           {"-T/", "   Option -T cannot take the value \"/\".\n" + pointLine},
           {"-dttol,", "   Option -dttol cannot take the value \",\".\n" + pointLine},
           {"-vmax,", "   Option -vmax cannot take the value \",\".\n" + pointLine},
           {"-s,", "   Option -s cannot take the value \",\".\n   A value is one whole number, with nothing after it."},
           {"-v/", "   Option -v cannot take the value \"/\".\n   A value is one whole number, with nothing after it."}}) {
    SCOPED_TRACE(c.arg);
    Parsed p = parse({c.arg});
    EXPECT_TRUE(p.c.ended);
    EXPECT_EQ(p.c.status, kExitError);
    EXPECT_EQ(p.c.out, "\nERROR reading data\n" + c.cause + "\n\n\nPress Enter to Close\n");
  }
  Parsed grid = parse({"-gridx"});
  EXPECT_TRUE(grid.run.options.grid);
  // -out takes the next argument as the output name: none (-out last) or a blank one is no name, which
  // would name the outputs by their extension alone; a folder is no name either, and the refusal says
  // how a name inside it is written.
  const auto folder = [](const std::string& option, const std::string& inside) {
    return "   " + option + " takes the name of the output, not a folder; a name inside a folder is written " + inside + ".";
  };
  for (const auto& [args, cause] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"x.dat", "-out"}, "   Option -out needs a value."},
           {{"-out", "", "x.dat"}, "   Option -out needs a value."},
           {{"-OUT", "   ", "-mif"}, "   Option -OUT needs a value."},
           {{"-out", "results/", "x.dat"}, "   Option -out cannot take the value \"results/\".\n" + folder("-out", "results/name")},
           {{"-out", "C:\\runs\\", "x.dat"},
            "   Option -out cannot take the value \"C:\\runs\\\".\n" + folder("-out", "C:\\runs\\name")},
           // "." and ".." name folders too: they would give "..asc" and "...asc".
           {{"-out", ".", "x.dat"}, "   Option -out cannot take the value \".\".\n" + folder("-out", "./name")},
           {{"-out", "..", "x.dat"}, "   Option -out cannot take the value \"..\".\n" + folder("-out", "../name")},
           {{"-out", "results/.", "x.dat"}, "   Option -out cannot take the value \"results/.\".\n" + folder("-out", "results/./name")},
           {{"-out", "./..", "x.dat"}, "   Option -out cannot take the value \"./..\".\n" + folder("-out", "./../name")},
           {{"-out", "..\\", "x.dat"}, "   Option -out cannot take the value \"..\\\".\n" + folder("-out", "..\\name")},
           {{"-OUT", "runs\\..  ", "x.dat"}, "   Option -OUT cannot take the value \"runs\\..\".\n" + folder("-OUT", "runs\\..\\name")}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Parsed p = parse(args);
    EXPECT_TRUE(p.c.ended);
    EXPECT_EQ(p.c.status, kExitError);
    EXPECT_EQ(p.c.out, "\nERROR reading data\n" + cause + "\n\n\nPress Enter to Close\n");
  }
}

// Arguments past 1000 characters are read whole: cut there, a path would name another file and a number
// another number (1200 zeros and a 3 would be the time 0).
TEST(OptionTable, LongArgumentsAreReadWhole) {
  const std::string zeros(1200, '0');
  std::string folder;
  for (int k = 0; k < 8; ++k) folder += std::string(200, static_cast<char>('a' + k)) + "/";
  const std::string out = folder + "result";
  char program[] = "kestrum";
  std::string t = "-t" + zeros + "3", o = "-out";
  char* argv[] = {program, t.data(), o.data(), const_cast<char*>(out.c_str())};
  const std::vector<std::string> args = commandLineArguments(4, argv);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], t);
  EXPECT_EQ(args[2], out);

  Parsed p = parse({t, "-out", out, "-cp", folder + "cp.shp", "-lp", folder + "lp.mif", "-2dm", folder + "m.2dm",
                    "-s" + zeros + "2", "-dttol" + zeros + ".01", "-prec5." + zeros + "3", folder + "x_h.dat"});
  EXPECT_FALSE(p.c.ended) << p.c.out;
  const Options& r = p.run.options;
  EXPECT_EQ(r.time, 3.0f);
  EXPECT_EQ(r.timeText, t.substr(1));
  EXPECT_EQ(r.outName, out);
  EXPECT_EQ(r.cpFile, folder + "cp.shp");
  EXPECT_EQ(r.lpFile, folder + "lp.mif");
  EXPECT_EQ(p.run.meshArgument, folder + "m.2dm");
  EXPECT_EQ(p.run.inputName, folder + "x_h.dat");
  EXPECT_EQ(r.sId, 2);
  EXPECT_EQ(r.dttol, 0.01f);
  EXPECT_EQ(r.precDecimals, 3);
  EXPECT_EQ(r.precWidth, 9);

  // Text after a long number is still refused, not cut off with the text past 1000 characters.
  Parsed after = parse({"-t" + zeros + "3,5"});
  EXPECT_EQ(after.c.status, kExitError);
  EXPECT_NE(after.c.out.find("(-t" + zeros + "3.5)."), std::string::npos) << after.c.out;
}

// Blanks and TABs around every name the command line gives are taken off alike; inside a name they stay.
TEST(OptionTable, BlanksAndTabsAroundNamesAreTakenOff) {
  Parsed p = parse({"-out", "\t run 1\t", "-2dm", " m.2dm\t", "-cp", "\tg 1.mif ", "-lp", "l.shp\t\t", "-rmp",
                    "\tBank ", "-path\tDepth\t", "-folder Times\t", "\t x_h.dat \t"});
  EXPECT_FALSE(p.c.ended) << p.c.out;
  const Options& o = p.run.options;
  EXPECT_EQ(o.outName, "run 1");
  EXPECT_EQ(p.run.meshArgument, "m.2dm");
  EXPECT_EQ(o.cpFile, "g 1.mif");
  EXPECT_EQ(o.lpFile, "l.shp");
  ASSERT_EQ(o.nRemoveParts, 1);
  EXPECT_EQ(o.removePartNames[0], "Bank");
  EXPECT_EQ(o.pathText, "Depth");
  EXPECT_EQ(o.folderText, "Times");
  EXPECT_EQ(p.run.inputName, "x_h.dat");
  EXPECT_EQ(p.c.out.find("passed over"), std::string::npos) << p.c.out;
}

// What an option or the results set, as text: every field that a value of the command line reaches.
std::string valuesSet(const RunState& r) {
  const Options& o = r.options;
  std::string s = "grid " + std::to_string(o.grid) + " " + std::to_string(r.grid.spacingX) + " " +
                  std::to_string(r.grid.spacingY);
  s += "|cd " + std::to_string(o.cutoffDepth) + "|cpsd " + std::to_string(o.cpSearchDistance) + "|lpmd " +
       std::to_string(o.lpMarkerDistance);
  s += "|cp " + std::to_string(o.cp) + "[" + o.cpFile + "]|lp " + std::to_string(o.lp) + "[" + o.lpFile + "]";
  s += "|prec " + std::to_string(o.prec) + " " + std::to_string(o.precWidth) + " " + std::to_string(o.precDecimals);
  s += "|pts [" + o.pts + "]|sf " + std::to_string(o.scaleFactor) + " " + std::to_string(o.fixedLength) + " " +
       std::to_string(o.fixedLengthValue);
  s += "|ttf " + std::to_string(o.ttf) + " " + std::to_string(o.ttfAbsolute) + "|slant " + std::to_string(o.slant) +
       "|vmax " + std::to_string(o.vmax) + " " + std::to_string(o.vmaxDefault);
  s += "|rmp " + std::to_string(o.nRemoveParts);
  for (int k = 0; k < o.nRemoveParts; ++k) s += "[" + o.removePartNames[static_cast<std::size_t>(k)] + "]";
  s += "|type " + std::to_string(o.typeGiven) + std::to_string(o.typeAll) + "[" + o.typeText + "][" + o.typeName + "]";
  s += "|t " + std::to_string(o.timeGiven) + std::to_string(o.tGiven) + " " + std::to_string(o.time) + "[" +
       o.timeText + "]";
  s += "|s " + std::to_string(o.sGiven) + " " + std::to_string(o.sId) + "|v " + std::to_string(o.vGiven) + " " +
       std::to_string(o.vId);
  s += "|path " + std::to_string(o.pathGiven) + "[" + o.pathText + "]|folder " + std::to_string(o.folderGiven) + "[" +
       o.folderText + "]";
  s += "|dttol " + std::to_string(o.dttolGiven) + " " + std::to_string(o.dttol);
  s += "|out " + std::to_string(o.out) + "[" + o.outName + "]|2dm [" + r.meshArgument + "][" + r.meshOptionUnnamed + "]";
  s += "|input [" + r.inputName + "] " + std::to_string(r.input2dm) + "|mif " + std::to_string(o.mif);
  return s;
}

// A script saved with CRLF line ends hands its last argument over with a carriage return; a spreadsheet
// cell copied brings a TAB. Every option that takes a name or a value, and the results, read with a
// carriage return, a TAB or blanks after the value (and before it, where blanks may stand) what they read
// without: the same fields, the same console lines, no prompt and no refusal.
TEST(OptionTable, CarriageReturnsTabsAndBlanksAroundEveryValueAreTakenOff) {
  struct Row {
    std::string word;   // the option as typed; empty for the results
    std::string value;
    bool next;          // the value is the next argument (else written on the option)
  };
  const Row rows[] = {
      {"-grid", "2", false},      {"-grid", "", false},         {"-cd", "0.05", false},
      {"-cpsd", "50", false},     {"-lpmd", "25", false},       {"-cp", "g.mif", true},
      {"-lp", "l.shp", true},     {"-prec", "6.2", false},      {"-pts", "CH", false},
      {"-sf", "-2", false},       {"-sf", "0.5", false},        {"-ttf", "-.01", false},
      {"-slant", "30", false},    {"-vmax", "2", false},        {"-rmp", "Roads", true},
      {"-type", "h", false},      {"-type", "All", false},      {"-t", "1.5", false},
      {"-T", "20", false},        {"-s", "3", false},           {"-v", "2", false},
      {"-path", "Temporal/Depth", false},                       {"-Folder", "Maximums", false},
      {"-dttol", "0.01", false},  {"-2dm", "m.2dm", true},      {"-out", "run 1", true},
      {"", "x_h.dat", false},     {"", "m.2dm", false},         {"-mif", "", false},
  };
  const std::vector<std::pair<std::string, std::string>> around = {
      {"", "\r"}, {"", "\t"}, {"", " \t\r"}, {"", "\r\r"}, {"\r", ""}, {"\t\r ", "\r"}};
  for (const Row& r : rows) {
    const auto argsOf = [&r](const std::string& before, const std::string& after) {
      const std::string value = before + r.value + after;
      if (r.word.empty()) return std::vector<std::string>{value};
      if (r.next) return std::vector<std::string>{r.word, value};
      return std::vector<std::string>{r.word + value};
    };
    const Parsed plain = parse(argsOf("", ""));
    ASSERT_FALSE(plain.c.ended) << r.word << r.value << "\n" << plain.c.out;
    for (const auto& [before, after] : around) {
      // Before a value written on its option only where it has one (-grid alone is -grid).
      if (!before.empty() && (r.value.empty() || r.word.empty())) continue;
      const std::vector<std::string> args = argsOf(before, after);
      SCOPED_TRACE(labelOf(args));
      const Parsed p = parse(args);
      EXPECT_FALSE(p.c.ended) << p.c.out;
      EXPECT_EQ(p.c.out, plain.c.out);
      EXPECT_EQ(valuesSet(p.run), valuesSet(plain.run));
    }
  }
  // A value and its option word stay refused with a carriage return after them, and the refusal shows
  // neither the carriage return nor the TAB.
  for (const auto& [arg, cause] : std::vector<std::pair<std::string, std::string>>{
           {"-t\r", "   Option -t needs a value."},
           {"-cd0.5x\r", "   Option -cd cannot take the value \"0.5x\"."},
           {"-t3,5\t\r", "   Option -t cannot take the value \"3,5\".\n   A value is one number, and decimals take a point (-t3.5)."},
           {"-outrun\r", "   Option -out cannot take a value written on it, as in -outrun.\n   -out takes its value as the "
                         "next argument, after a blank: -out run."}}) {
    SCOPED_TRACE(labelOf({arg}));
    const Parsed p = parse({arg});
    EXPECT_TRUE(p.c.ended);
    EXPECT_EQ(p.c.out, "\nERROR reading data\n" + cause + "\n\n\nPress Enter to Close\n");
  }
  // An unknown word is named without what follows it.
  EXPECT_EQ(parse({"-xyz\r"}).c.out, "\nWARNING - Option -xyz is not known and is ignored.\n");
}

// An empty argument, or one of blanks, TABs or carriage returns alone, names nothing: it is passed over
// wherever it stands, and the results named before it stay the input (a script's empty variable in
// quotes). A command line left without results says why where an option took them as its value.
TEST(OptionTable, EmptyArgumentsArePassedOverAndResultsTakenAsAValueAreSaid) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string why;  // RunState::noInputNamed
  };
  const std::string emptyOnly = "an empty argument names none, and no other was named on the command line.";
  for (const Case& c : std::vector<Case>{
           {{"-mif", "x_h.dat", ""}, "x_h.dat", ""},
           {{"-mif", "x_h.dat", " "}, "x_h.dat", ""},
           {{"-mif", "x_h.dat", "\t"}, "x_h.dat", ""},
           {{"x_h.dat", "\r", "-t1"}, "x_h.dat", ""},
           {{"", "x_h.dat", " \t "}, "x_h.dat", ""},
           {{"-mif", ""}, "", emptyOnly},
           {{"-mif", "-t1", "\t"}, "", emptyOnly},
           {{"-mif", "-t1"}, "", ""},
           {{"-mif", "-t1.5", "-out", "m_d.dat"}, "", "m_d.dat was taken as the value of -out, and no results are left."},
           {{"-mif", "-OUT", "m_d.dat\r"}, "", "m_d.dat was taken as the value of -OUT, and no results are left."},
           {{"-mif", "-2dm", "m_d.dat"}, "", "m_d.dat was taken as the value of -2dm, and no results are left."},
           {{"-mif", "-rmp", "m.xmdf"}, "", "m.xmdf was taken as the value of -rmp, and no results are left."},
           {{"-mif", "-out", "m.2dm", ""}, "", "m.2dm was taken as the value of -out, and no results are left."},
           {{"-cp", "m_d.dat", "-t1"}, "", "m_d.dat was taken as the value of -cp, and no results are left."},
           // A mesh is what -2dm takes, and a name that is no results is what -out takes.
           {{"-mif", "-2dm", "m.2dm"}, "", ""},
           {{"-mif", "-out", "run"}, "", ""},
           {{"-mif", "-out", "m_d.dat", "m_d.dat"}, "m_d.dat", ""}}) {
    SCOPED_TRACE(labelOf(c.args));
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.c.ended) << p.c.out;
    EXPECT_EQ(p.run.inputName, c.input);
    EXPECT_EQ(p.run.noInputNamed, c.why);
    EXPECT_EQ(p.c.out.find("passed over"), std::string::npos) << p.c.out;
  }
}

TEST(OptionTable, OutNamesThatStartWithDotsAreFiles) {
  // Only a last part that is "." or ".." names a folder: "..x" and "run.v2" are names of files.
  for (const std::string name : {"..x", ".hidden", "run.v2", "../up/result", "..\\up\\result.mif"}) {
    SCOPED_TRACE(name);
    Parsed p = parse({"-out", name, "x.dat"});
    EXPECT_FALSE(p.c.ended) << p.c.out;
    EXPECT_EQ(p.run.options.outName, name);
  }
}

TEST(OptionTable, UnknownWordsAreIgnoredWithAWarning) {
  // Ignored as always (scripts may hold them), but named, since the outputs lack what a typo asked for.
  // The input name and the values of options, in the same argument or the next, are not options.
  const auto warning = [](const std::string& arg) {
    return "\nWARNING - Option " + arg + " is not known and is ignored.\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  for (const Case& c : std::vector<Case>{
           {{"-mxa", "x.dat"}, warning("-mxa")},
           {{"--mif", "-xyz", "-mif"}, warning("--mif") + warning("-xyz")},
           {{"-MXA  "}, warning("-MXA")},
           {{"-t-0.5", "-out", "./-typo", "-2dm", "-m.2dm", "-cp", "-c.mif", "-lp", "-l.mif", "-rmp", "\"-part\"",
             "-path-x", "-cd.5", "x_h.dat"},
            ""},
           // "/" marks an option on Windows only: there "/mxa" is one, on Linux an input name.
           {{"/mxa", "x.dat"},
            kWindowsBuild ? warning("/mxa")
                          : "\nWARNING - Input /mxa is passed over: a run converts one input, the last named, x.dat.\n"}}) {
    std::string label;
    for (const std::string& a : c.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Parsed p = parse(c.args);
    EXPECT_FALSE(p.c.ended);
    EXPECT_EQ(p.c.out, c.out);
  }
  Parsed p = parse({"-mxa", "-mif", "x.dat"});
  EXPECT_TRUE(p.run.options.mif);
  EXPECT_FALSE(p.run.options.max);
  EXPECT_EQ(p.run.inputName, "x.dat");
}

TEST(OptionTable, InputsBeforeTheLastArePassedOverWithAWarningEach) {
  // The last input named is converted (scripts rely on it, also with a wildcard); each one before it is
  // named once, in order. A name given again, or the one converted, is not passed over.
  const auto passed = [](const std::string& name, const std::string& last) {
    return "\nWARNING - Input " + name + " is passed over: a run converts one input, the last named, " + last + ".\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string input;
  };
  for (const Case& c : std::vector<Case>{
           {{"-shp", "-t5", "a_d.dat", "b_d.dat"}, passed("a_d.dat", "b_d.dat"), "b_d.dat"},
           {{"a_d.dat", "-shp", "b_d.dat", "a_d.dat", "c_d.dat"},
            passed("a_d.dat", "c_d.dat") + passed("b_d.dat", "c_d.dat"), "c_d.dat"},
           {{"a_d.dat", "b_d.dat", "a_d.dat"}, passed("b_d.dat", "a_d.dat"), "a_d.dat"},
           {{"x.dat", "x.dat", "-mif"}, "", "x.dat"},
           // Values of options are no inputs.
           {{"-2dm", "m.2dm", "-cp", "p.mif", "-out", "o", "x_d.dat"}, "", "x_d.dat"}}) {
    std::string label;
    for (const std::string& a : c.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Parsed p = parse(c.args);
    EXPECT_FALSE(p.c.ended);
    EXPECT_EQ(p.c.out, c.out);
    EXPECT_EQ(p.run.inputName, c.input);
  }
}

TEST(OptionTable, PrecisionIsAcceptedOrAskedForAgain) {
  Parsed p = parse({"-prec6.3"});
  EXPECT_EQ(p.c.out, "\nSpecified an output precision of 6 units and 3 decimal places.\n");
  EXPECT_TRUE(p.run.options.prec);
  EXPECT_EQ(p.run.options.precWidth, 10);
  EXPECT_EQ(p.run.options.precDecimals, 3);

  Parsed zero = parse({"-prec0.2"});
  EXPECT_EQ(zero.run.options.precWidth, 4);

  const std::string ask =
      "\nIncorrect or no precision specification given.\nEnter precision specification (eg. 5.3) then press Enter -> ";
  for (const char* bad : {"-prec6", "-prec.3", "-prec6.", "-prec6.x"}) {
    SCOPED_TRACE(bad);
    Parsed again = parse({bad}, "x\n  5.3\n");
    EXPECT_FALSE(again.c.ended);
    EXPECT_EQ(again.c.out, ask + ask + "\nSpecified an output precision of 5 units and 3 decimal places.\n");
    EXPECT_EQ(again.run.options.precWidth, 9);
  }

  // A closed console cannot answer: the run ends in error, saying so and naming the text refused.
  for (const auto& [arg, detail] : std::vector<std::pair<std::string, std::string>>{
           {"-prec6", "No precision specification given: \"6\" is not one."},
           {"-prec", "No precision specification given."}}) {
    SCOPED_TRACE(arg);
    Parsed closed = parse({arg});
    EXPECT_TRUE(closed.c.ended);
    EXPECT_EQ(closed.c.status, kExitError);
    EXPECT_EQ(closed.c.out,
              ask + "\n\nERROR - No answer: the console input has ended. " + detail + "\n\nPress Enter to Close\n");
  }
}

TEST(OptionTable, ScaleFactorSignChoosesFixedLengthOrScale) {
  Parsed fixed = parse({"-sf-2"});
  EXPECT_EQ(fixed.c.out, "\nSpecified an fixed vector length of 2. metres.\n");
  EXPECT_TRUE(fixed.run.options.fixedLength);
  EXPECT_EQ(fixed.run.options.fixedLengthValue, 2.0f);
  EXPECT_EQ(fixed.run.options.scaleFactor, 1.0f);

  // A later positive value sets the scale and keeps the fixed length.
  Parsed both = parse({"-sf-2", "-sf3"});
  EXPECT_TRUE(both.run.options.fixedLength);
  EXPECT_EQ(both.run.options.scaleFactor, 3.0f);

  // A rest without a value repeats the value of the previous -sf.
  Parsed repeated = parse({"-sf-2", "-sf,"});
  EXPECT_FALSE(repeated.c.ended);
  EXPECT_EQ(repeated.c.out, fixed.c.out + fixed.c.out);

  // Without a previous -sf nothing was typed: the default scale stands, as for the other numeric options;
  // only a zero typed is refused as one.
  for (const char* none : {"-sf,", "-sf/", "-SF/ ", "-sf,\r"}) {
    SCOPED_TRACE(none);
    Parsed p = parse({none});
    EXPECT_FALSE(p.c.ended) << p.c.out;
    EXPECT_EQ(p.c.out, "");
    EXPECT_EQ(p.run.options.scaleFactor, 1.0f);
    EXPECT_FALSE(p.run.options.fixedLength);
  }
  for (const char* zero : {"-sf0", "-sf-0.0", "-sf0\r"}) {
    SCOPED_TRACE(zero);
    Parsed p = parse({zero});
    EXPECT_EQ(p.c.status, kExitError);
    EXPECT_EQ(p.c.out, " ERROR - Scale Factor (-sf) can not equal zero\n\nPress Enter to Close\n");
  }
}

TEST(OptionTable, AtMostOneHundredMeshPartsAreRemoved) {
  std::vector<std::string> args;
  for (int i = 1; i <= 100; ++i) {
    args.push_back("-rmp");
    args.push_back("part" + std::to_string(i));
  }
  Parsed full = parse(args);
  EXPECT_FALSE(full.c.ended);
  EXPECT_EQ(full.run.options.nRemoveParts, 100);
  EXPECT_EQ(full.run.options.removePartNames[99], "part100");

  args.push_back("-rmp");
  args.push_back("one too many");
  Parsed over = parse(args);
  EXPECT_EQ(over.c.status, kExitError);
  EXPECT_EQ(over.c.out, " ERROR - Exceeded limit of number of MESHPARTS to remove\n\nPress Enter to Close\n");
}

// -cp and -lp take their layer from the next argument: without one, or with an option word in its place,
// the run ends there, naming the option and the word, rather than once the results are read, with a
// projection file of no name or a layer of no known kind.
TEST(OptionTable, LayerOptionsWithoutALayerAreRefused) {
  const std::string cp = "   -cp takes the calibration-point layer (.mif or .shp) as the next argument: -cp gauges.mif.";
  const std::string lp = "   -lp takes the long-profile layer (.mif or .shp) as the next argument: -lp lines.shp.";
  const auto optionWord = [](const std::string& option, const std::string& word, const std::string& takes) {
    return "   Option " + option + " cannot take the value \"" + word + "\".\n" + takes + "\n   " + word +
           " is an option, not a layer.";
  };
  for (const auto& [args, cause] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"-t1", "x_h.dat", "-cp"}, "   Option -cp needs a value.\n" + cp},
           {{"-cp", "", "x_h.dat"}, "   Option -cp needs a value.\n" + cp},
           {{"-lp", "  ", "x_h.dat"}, "   Option -lp needs a value.\n" + lp},
           {{"-cp", "p.mif", "x_h.dat", "-LP"}, std::string("   Option -LP needs a value.\n") +
                                                "   -LP takes the long-profile layer (.mif or .shp) as the next "
                                                "argument: -LP lines.shp."},
           {{"-cp", "-t1.5", "x_h.dat"}, optionWord("-cp", "-t1.5", cp)},
           {{"-lp", "-mif", "-t1", "x_h.dat"}, optionWord("-lp", "-mif", lp)},
           // A name with a mark but no layer's extension reads as an option, whatever follows the mark.
           {{"-cp", "-gauges.txt", "x_h.dat"}, optionWord("-cp", "-gauges.txt", cp)},
           {{"-cp", "-", "x_h.dat"}, optionWord("-cp", "-", cp)},
           {{"-lp", "\xE2\x80\x93max", "x_h.dat"}, optionWord("-lp", "\xE2\x80\x93max", lp)}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Parsed p = parse(args);
    EXPECT_TRUE(p.c.ended);
    EXPECT_EQ(p.c.status, kExitError);
    EXPECT_EQ(p.c.out, "\nERROR reading data\n" + cause + "\n\n\nPress Enter to Close\n");
  }
}

// What follows -cp or -lp is the layer wherever it is a .mif or .shp name, also one that starts with a
// mark; "/" marks an option on Windows only, so there "/t1" is refused and on Linux it is a path.
TEST(OptionTable, LayerNamesThatLookLikeOptionsAreLayers) {
  struct Case {
    std::vector<std::string> args;
    std::string cpFile, lpFile;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{
           {{"-cp", "-gauges.shp", "-lp", "-Lines.MIF", "x_h.dat"}, "-gauges.shp", "-Lines.MIF", false},
           {{"-cp", "/data/g.mif", "-lp", "/data/l.SHP", "x_h.dat"}, "/data/g.mif", "/data/l.SHP", false},
           {{"-cp", "\xE2\x80\x93g.mif", "x_h.dat"}, "\xE2\x80\x93g.mif", "", false},
           {{"-cp", "/t1", "x_h.dat"}, "/t1", "", kWindowsBuild}}) {
    SCOPED_TRACE(c.args[1]);
    Parsed p = parse(c.args);
    EXPECT_EQ(p.c.ended, c.refused) << p.c.out;
    if (c.refused) continue;
    EXPECT_EQ(p.c.out, "");
    EXPECT_EQ(p.run.options.cpFile, c.cpFile);
    EXPECT_EQ(p.run.options.lpFile, c.lpFile);
    EXPECT_EQ(p.run.inputName, "x_h.dat");
  }
}

// -2dm takes its mesh from the next argument: an option word in its place is refused, naming it, as for
// -cp and -lp; a .2dm name is a mesh whatever it starts with. Without a name (last, or blank) the option
// as typed is kept for the input stage's warning; the last -2dm given decides.
TEST(OptionTable, MeshOptionTakesAMeshNotAnOptionWord) {
  const auto optionWord = [](const std::string& option, const std::string& word) {
    return "   Option " + option + " cannot take the value \"" + word + "\".\n   " + option +
           " takes the mesh (.2dm) as the next argument: " + option + " mesh.2dm.\n   " + word +
           " is an option, not a mesh.";
  };
  for (const auto& [args, cause] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"-2dm", "-out", "x", "x_h.dat"}, optionWord("-2dm", "-out")},
           {{"-2DM", "-t1.5", "x_h.dat"}, optionWord("-2DM", "-t1.5")},
           {{"-2dm", "-mesh", "x_h.dat"}, optionWord("-2dm", "-mesh")},
           {{"-2dm", "\xE2\x80\x93out", "x_h.dat"}, optionWord("-2dm", "\xE2\x80\x93out")}}) {
    SCOPED_TRACE(args[1]);
    Parsed p = parse(args);
    EXPECT_TRUE(p.c.ended);
    EXPECT_EQ(p.c.status, kExitError);
    EXPECT_EQ(p.c.out, "\nERROR reading data\n" + cause + "\n\n\nPress Enter to Close\n");
  }
  struct Case {
    std::vector<std::string> args;
    std::string mesh, unnamed;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{
           {{"-2dm", "-m.2dm", "x_h.dat"}, "-m.2dm", "", false},
           {{"-2dm", "/data/M.2DM", "x_h.dat"}, "/data/M.2DM", "", false},
           {{"-2dm", "/t1", "x_h.dat"}, "/t1", "", kWindowsBuild},
           {{"x_h.dat", "-2dm", "  "}, "", "-2dm", false},
           {{"-2dm", "a.2dm", "x_h.dat", "-2DM"}, "", "-2DM", false},
           {{"-2dm", "", "-2dm", "b.2dm", "x_h.dat"}, "b.2dm", "", false}}) {
    SCOPED_TRACE(c.args[1]);
    Parsed p = parse(c.args);
    EXPECT_EQ(p.c.ended, c.refused) << p.c.out;
    if (c.refused) continue;
    EXPECT_EQ(p.c.out, "");
    EXPECT_EQ(p.run.meshArgument, c.mesh);
    EXPECT_EQ(p.run.meshOptionUnnamed, c.unnamed);
    EXPECT_EQ(p.run.inputName, "x_h.dat");
  }
}

// Every option that takes a value, in the forms a value goes astray in: given after a blank to an option
// that takes it written on (the value would be taken as the input), an option word where the next
// argument's value belongs, a value written on an option that takes the next argument (the next argument,
// the results often, would be taken for it), and a blank value. Each is refused before anything is read,
// naming what was typed; the forms each option takes are read as ever.
TEST(OptionTable, ValuesGivenInTheOtherFormAreRefusedNamingWhatWasTyped) {
  const auto needs = [](const std::string& option) { return "   Option " + option + " needs a value."; };
  const auto cannot = [](const std::string& option, const std::string& value) {
    return "   Option " + option + " cannot take the value \"" + value + "\".";
  };
  const auto writtenOn = [](const std::string& option, const std::string& typed, const std::string& value) {
    return "   Option " + option + " cannot take a value written on it, as in " + typed + ".\n   " + option +
           " takes its value as the next argument, after a blank: " + option + " " + value + ".";
  };
  const std::string cpTakes = "   -cp takes the calibration-point layer (.mif or .shp) as the next argument: -cp gauges.mif.";
  const std::string lpTakes = "   -lp takes the long-profile layer (.mif or .shp) as the next argument: -lp lines.shp.";
  const std::string rmpTakes = "   -rmp takes the name of a mesh part as the next argument: -rmp name.";
  const std::string outTakes = "   -out takes the name of the output as the next argument: -out name.";
  const std::string pathTakes = "   -path takes a dataset's name or path written after it, without a blank (-pathDepth).";
  const std::string folderTakes =
      "   -folder takes a folder's name written after it, without a blank (-folderMaximums).";
  struct Case {
    std::vector<std::string> args;
    std::string refusal;
  };
  for (const Case& c : std::vector<Case>{
           // A blank after an option whose value is written on it: the value is not taken as the input.
           {{"-t", "1.5", "x_h.dat"}, needs("-t")},
           {{"-cd", "0.5", "x_h.dat"}, needs("-cd")},
           {{"-cpsd", "50", "x_h.dat"}, needs("-cpsd")},
           {{"-lpmd", "50", "x_h.dat"}, needs("-lpmd")},
           {{"-pts", "CH", "x_h.dat"}, needs("-pts")},
           {{"-sf", "2", "x_h.dat"}, needs("-sf")},
           {{"-ttf", "0.1", "x_h.dat"}, needs("-ttf")},
           {{"-slant", "30", "x_h.dat"}, needs("-slant")},
           {{"-vmax", "2", "x_h.dat"}, needs("-vmax")},
           {{"-s", "1", "x_h.dat"}, needs("-s")},
           {{"-v", "1", "x_h.dat"}, needs("-v")},
           {{"-dttol", "0.01", "x_h.dat"}, needs("-dttol")},
           {{"-shp", "-t1.5", "-path", "Depth", "m.xmdf"}, needs("-path") + "\n" + pathTakes},
           {{"-max", "-folder", "Maximums", "m.xmdf"}, needs("-folder") + "\n" + folderTakes},
           {{"-path", "", "m.xmdf"}, needs("-path") + "\n" + pathTakes},
           {{"m.xmdf", "-PATH"}, needs("-PATH") + "\n   -PATH takes a dataset's name or path written after it, "
                                                  "without a blank (-PATHDepth)."},
           {{"-path   ", "m.xmdf"}, needs("-path") + "\n" + pathTakes},
           {{"-folder", "m.xmdf"}, needs("-folder") + "\n" + folderTakes},
           // An option word where the next argument's value belongs.
           {{"-shp", "-out", "-t1.5", "m_d.dat"},
            cannot("-out", "-t1.5") + "\n" + outTakes +
                "\n   -t1.5 is an option, not a name; an output so named in the working folder is written ./-t1.5."},
           {{"-out", "-max", "m_d.dat"},
            cannot("-out", "-max") + "\n" + outTakes +
                "\n   -max is an option, not a name; an output so named in the working folder is written ./-max."},
           // The case the option table once took as a name.
           {{"-out", "-mif", "x.dat"},
            cannot("-out", "-mif") + "\n" + outTakes +
                "\n   -mif is an option, not a name; an output so named in the working folder is written ./-mif."},
           {{"-out", "\xE2\x80\x93t1", "m_d.dat"},
            cannot("-out", "\xE2\x80\x93t1") + "\n" + outTakes +
                "\n   \xE2\x80\x93t1 is an option, not a name; an output so named in the working folder is written "
                "./\xE2\x80\x93t1."},
           {{"-shp", "-rmp", "-t1.5", "m_d.dat"},
            cannot("-rmp", "-t1.5") + "\n" + rmpTakes +
                "\n   -t1.5 is an option, not a mesh part; a mesh part so named is given in quote marks that reach "
                "the program (\"-t1.5\")."},
           {{"-rmp", "-b", "m_d.dat"},
            cannot("-rmp", "-b") + "\n" + rmpTakes +
                "\n   -b is an option, not a mesh part; a mesh part so named is given in quote marks that reach the "
                "program (\"-b\")."},
           {{"-rmp", "-part", "m_d.dat"},
            cannot("-rmp", "-part") + "\n" + rmpTakes +
                "\n   -part is an option, not a mesh part; a mesh part so named is given in quote marks that reach "
                "the program (\"-part\")."},
           {{"-cp", "-t1.5", "m_d.dat"}, cannot("-cp", "-t1.5") + "\n" + cpTakes + "\n   -t1.5 is an option, not a layer."},
           {{"-lp", "-max", "m_d.dat"}, cannot("-lp", "-max") + "\n" + lpTakes + "\n   -max is an option, not a layer."},
           {{"-2dm", "-t1.5", "m_d.dat"},
            cannot("-2dm", "-t1.5") + "\n   -2dm takes the mesh (.2dm) as the next argument: -2dm mesh.2dm.\n   -t1.5 is "
                                      "an option, not a mesh."},
           // A value written on an option that takes the next argument: the results are not taken for it.
           {{"-outrun", "m_d.dat"}, writtenOn("-out", "-outrun", "run")},
           {{"-OUTrun", "m_d.dat"}, writtenOn("-OUT", "-OUTrun", "run")},
           {{"-rmpX", "m_d.dat"}, writtenOn("-rmp", "-rmpX", "X")},
           {{"-2dmm.2dm", "m_d.dat"}, writtenOn("-2dm", "-2dmm.2dm", "m.2dm")},
           {{"-cpg.shp", "m_d.dat"}, writtenOn("-cp", "-cpg.shp", "g.shp")},
           {{"-lpl.mif", "m_d.dat"}, writtenOn("-lp", "-lpl.mif", "l.mif")},
           {{"m_d.dat", "-cps"}, writtenOn("-cp", "-cps", "s")},
           {{"-outrun", "x", "m_d.dat"}, writtenOn("-out", "-outrun", "run")},
           // A blank value, or none at the end.
           {{"-rmp", "", "m_d.dat"}, needs("-rmp") + "\n" + rmpTakes},
           {{"-rmp", "   ", "m_d.dat"}, needs("-rmp") + "\n" + rmpTakes},
           {{"m_d.dat", "-rmp"}, needs("-rmp") + "\n" + rmpTakes},
           {{"-out", "", "m_d.dat"}, needs("-out")},
           {{"-cp", "", "m_d.dat"}, needs("-cp") + "\n" + cpTakes},
           {{"-lp", "", "m_d.dat"}, needs("-lp") + "\n" + lpTakes},
           // TABs come off as blanks do: a value of TABs alone is no value.
           {{"-path\t", "m.xmdf"}, needs("-path") + "\n" + pathTakes},
           {{"-folder \t", "m.xmdf"}, needs("-folder") + "\n" + folderTakes},
           {{"-rmp", "\t", "m_d.dat"}, needs("-rmp") + "\n" + rmpTakes},
           {{"-out", "\t ", "m_d.dat"}, needs("-out")},
           {{"-out", "\t-t1.5", "m_d.dat"},
            cannot("-out", "-t1.5") + "\n" + outTakes +
                "\n   -t1.5 is an option, not a name; an output so named in the working folder is written ./-t1.5."}}) {
    SCOPED_TRACE(labelOf(c.args));
    Parsed p = parse(c.args);
    EXPECT_TRUE(p.c.ended);
    EXPECT_EQ(p.c.status, kExitError);
    EXPECT_EQ(p.c.out, "\nERROR reading data\n" + c.refusal + "\n\n\nPress Enter to Close\n");
  }

  // What stays: a value in the option's own form, trailing blanks after a word that takes the next
  // argument, a name that starts with a mark where it can be no option, and a mesh part in quote marks.
  struct Kept {
    std::vector<std::string> args;
    std::function<void(const RunState&)> check;
  };
  for (const Kept& k : std::vector<Kept>{
           {{"-out ", "run", "m_d.dat"}, [](const RunState& r) { EXPECT_EQ(r.options.outName, "run"); }},
           {{"-out\t", "run", "m_d.dat"}, [](const RunState& r) { EXPECT_EQ(r.options.outName, "run"); }},
           {{"-rmp", "\"-t1.5\"", "-rmp", "'-b'", "m_d.dat"}, [](const RunState& r) {
              EXPECT_EQ(r.options.removePartNames[0], "\"-t1.5\"");
              EXPECT_EQ(r.options.removePartNames[1], "'-b'");
            }},
           {{"-rmp", "part-1", "m_d.dat"}, [](const RunState& r) { EXPECT_EQ(r.options.removePartNames[0], "part-1"); }},
           {{"-pathTemporal/Depth ", "m.xmdf"}, [](const RunState& r) { EXPECT_EQ(r.options.pathText, "Temporal/Depth"); }},
           {{"-folderMaximums", "m.xmdf"}, [](const RunState& r) { EXPECT_EQ(r.options.folderText, "Maximums"); }},
           {{"-cpsd50", "-lpmd25", "-cp", "g.shp", "-lp", "l.mif", "m_d.dat"}, [](const RunState& r) {
              EXPECT_EQ(r.options.cpSearchDistance, 50.0f);
              EXPECT_EQ(r.options.lpMarkerDistance, 25.0f);
              EXPECT_EQ(r.options.cpFile, "g.shp");
              EXPECT_EQ(r.options.lpFile, "l.mif");
            }}}) {
    SCOPED_TRACE(labelOf(k.args));
    Parsed p = parse(k.args);
    EXPECT_FALSE(p.c.ended) << p.c.out;
    EXPECT_EQ(p.c.out, "");
    EXPECT_EQ(p.run.inputName, k.args.back());
    k.check(p.run);
  }
}

// On Windows "/" marks an option: an -out value that starts with it is refused, and the refusal says how
// a name from the root of the drive is written; on Linux it is a path like any other.
TEST(OptionTable, OutNamesFromTheRootFollowTheOptionMark) {
  Parsed p = parse({"-out", "/runs/r1", "m_d.dat"});
  if (!kSlashIsOptionMark) {
    EXPECT_FALSE(p.c.ended) << p.c.out;
    EXPECT_EQ(p.run.options.outName, "/runs/r1");
    return;
  }
  EXPECT_EQ(p.c.status, kExitError);
  EXPECT_NE(p.c.out.find("   /runs/r1 is an option, not a name; an output so named from the root of the drive is "
                         "written \\runs\\r1.\n"),
            std::string::npos)
      << p.c.out;
}

// A bare -type has no text to search for: the parser says nothing of it (the input stage refuses it for
// .xmdf results, and .dat results ignore -type).
TEST(OptionTable, BareTypeIsNoNameToSearchFor) {
  Parsed p = parse({"-type"});
  EXPECT_FALSE(p.c.ended);
  EXPECT_TRUE(p.run.options.typeGiven);
  EXPECT_EQ(p.run.options.typeText, "");
  EXPECT_EQ(p.c.out, "");
}

TEST(OptionTable, UnknownTypeWarnsAndSearchesForTheTextItself) {
  Parsed p = parse({"-typeFoo"});
  EXPECT_FALSE(p.c.ended);
  EXPECT_EQ(p.run.options.typeName, "Foo");
  EXPECT_EQ(p.c.out,
            "\nWARNING - Unable to match data output type specified with output name.\n"
            "   For example data type \"h\" is stored in .XMDF file as \"Water Level\"\n"
            "   Searching for data stored in .XMDF file as: Foo\n");
}

TEST(OptionTable, MarkLengths) {
  EXPECT_EQ(optionMarkLength("-mif"), 1u);
  EXPECT_EQ(optionMarkLength("\x96mif"), 1u);
  EXPECT_EQ(optionMarkLength("\xE2\x80\x93mif"), 3u);
  EXPECT_EQ(optionMarkLength("/mif"), kSlashIsOptionMark ? 1u : 0u);
  EXPECT_EQ(optionMarkLength("x.dat"), 0u);
  EXPECT_EQ(optionMarkLength(""), 0u);
}

}  // namespace
