// Projection header lookup: each of the four header files, precedence, none, and the damaged cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver/options.h"
#include "driver/projection_lookup.h"
#include "driver/run_state.h"
#include "driver_support.h"
#include "gis/projection_texts.h"

namespace {

// Resets the unit counter to 1000 and the options to their defaults, sets only the three format
// flags, then runs the lookup under capture so its output, end and exit status can be checked.
// With the counter at 1000, the first file the lookup opens is expected as unit 1001.
Captured lookup(RunState& run, const std::string& input, bool mif, bool shp, bool asc) {
  INITUNITS(1000);
  // Defaults come first so that the three flags set after them are the only format choices of the
  // run.
  optionsDefaults(run.options, kMaxRemoveParts);
  run.options.mif = mif;
  run.options.shp = shp;
  run.options.asc = asc;
  run.inputName = input;
  return capture([&] { lookupProjection(run); });
}

// Builds the transcript expected when a file opens successfully under the given unit number.
std::string opened(const std::string& name, int unit) {
  return "\nTrying to open file " + name + "...OK.\nOpened File Unit:" + std::to_string(unit) + "\n";
}

// Both names are accepted. The first CoordSys line is taken whatever its case, its leading blanks
// kept and its trailing blanks dropped. The later "CoordSys second" line is never reached.
TEST(ProjectionLookup, MifHeaderGivesTheFirstCoordSysLine) {
  for (const char* file : {"Header.mif", "Projection.mif"}) {
    SCOPED_TRACE(file);
    TempFolder dir("mif");
    dir.write(file, "Version 300\nCharset \"WindowsLatin1\"\n  coordsys earth Projection 1, 104  \nCoordSys second\n");
    RunState run;
    Captured c = lookup(run, dir.file("x_h.dat"), true, false, false);
    EXPECT_FALSE(c.ended);
    const std::string name = dir.file(file);
    EXPECT_EQ(c.out, opened(name, 1001) + "\nUsing " + name + " for setting projection.\n" +
                         "\nmif Projection:   coordsys earth Projection 1, 104\n");
    EXPECT_EQ(gisCoordSys, "  coordsys earth Projection 1, 104");
    EXPECT_EQ(run.mifHeaderUnit, 1001);  // stays open to the end of the run
    // The header unit is left open after the lookup, so the run still holds unit 1001 here.
    EXPECT_TRUE(unitIsOpen(1001));
  }
}

// The CoordSys line is copied into every .mif output: one of 1000 characters is taken (trailing blanks do
// not count), a longer one refused with the file and its length.
TEST(ProjectionLookup, CoordSysLinePastItsLengthIsRefused) {
  // A line of exactly 1000 characters: the 41 characters of head, 958 nines and the closing
  // bracket.
  const std::string head = "CoordSys Earth Projection 1, 104 Bounds (";
  const std::string fits = head + std::string(1000 - head.size() - 1, '9') + ")";
  // The second line adds three trailing blanks; they do not count, so it is still accepted and
  // stored without them.
  for (const std::string& line : {fits, fits + "   "}) {
    TempFolder dir("coordsys1000");
    dir.write("Header.mif", "Version 300\n" + line + "\nData\n");
    RunState run;
    Captured c = lookup(run, dir.file("x_h.dat"), true, false, false);
    EXPECT_FALSE(c.ended) << c.out;
    EXPECT_EQ(gisCoordSys, fits);
  }
  // An overlength of 1 checks the boundary. An overlength of 1 << 20 in Projection.mif checks that
  // a very long line is still refused and reported with its full length.
  for (const auto& [file, extra] : std::vector<std::pair<std::string, std::size_t>>{{"Header.mif", 1},
                                                                                      {"Projection.mif", 1 << 20}}) {
    SCOPED_TRACE(file);
    TempFolder dir("coordsyslong");
    // The closing bracket is taken off, the extra nines added and the bracket put back, so the
    // line is 1000 + extra characters long.
    dir.write(file, "Version 300\n" + fits.substr(0, fits.size() - 1) + std::string(extra, '9') + ")\nData\n");
    RunState run;
    Captured c = lookup(run, dir.file("x_h.dat"), true, false, false);
    EXPECT_EQ(c.status, kExitError);
    // Compares from the "Using ... for setting projection." line onward, so only the error and the
    // closing pause are checked exactly.
    EXPECT_EQ(c.out.substr(c.out.find("for setting projection.\n")),
              "for setting projection.\n\nERROR - The CoordSys line of " + dir.file(file) + " is " +
                  std::to_string(1000 + extra) + " characters long: a CoordSys line takes at most 1000.\n" +
                  "\nPress Enter to Close\n");
  }
}

// When both headers exist, only Header.mif supplies the CoordSys text.
TEST(ProjectionLookup, HeaderMifIsPreferredToProjectionMif) {
  TempFolder dir("both");
  dir.write("Header.mif", "CoordSys from header\n");
  dir.write("Projection.mif", "CoordSys from projection\n");
  RunState run;
  lookup(run, dir.file("x_h.dat"), true, false, false);
  EXPECT_EQ(gisCoordSys, "CoordSys from header");
}

// Trailing blanks and the CR are dropped. The first line closes its brackets, so the second line
// is not joined to it.
TEST(ProjectionLookup, PrjHeaderGivesItsFirstLine) {
  for (const char* file : {"Header.prj", "Projection.prj"}) {
    SCOPED_TRACE(file);
    TempFolder dir("prj");
    dir.write(file, "PROJCS[\"GDA94 / MGA zone 56\"]   \r\nsecond line\n");
    RunState run;
    Captured c = lookup(run, dir.file("x_h.dat"), false, true, false);
    EXPECT_FALSE(c.ended);
    const std::string name = dir.file(file);
    // For .prj headers, the "being extracted" line comes before the open, where the .mif
    // transcript names the file only after opening it.
    EXPECT_EQ(c.out, "GIS Projection being extracted from " + name + "\n" + opened(name, 1001) +
                         "\nshp Projection: PROJCS[\"GDA94 / MGA zone 56\"]\n");
    EXPECT_EQ(gisPrjText, "PROJCS[\"GDA94 / MGA zone 56\"]");
  }
}

TEST(ProjectionLookup, WithoutHeaderFiles) {
  TempFolder dir("none");
  RunState mif;
  // A stale value shows that the fallback overwrites the global rather than leaving it.
  gisCoordSys = "left over";
  Captured m = lookup(mif, dir.file("x_h.dat"), true, false, false);
  EXPECT_FALSE(m.ended);
  EXPECT_EQ(m.out,
            "\nWARNING - A Header.mif or Projection.mif file does not exist in folder.\n"
            "          Non-Earth Coordinates will be used.\n"
            "\nPress Enter to Continue\n");
  EXPECT_EQ(gisCoordSys, "CoordSys NonEarth Units \"m\"");
  // No header was opened, so no unit is held for the end of the run.
  EXPECT_EQ(mif.mifHeaderUnit, 0);

  RunState asc;
  // A stale value shows that a missing .prj empties the text, with a warning but no pause.
  gisPrjText = "left over";
  Captured a = lookup(asc, dir.file("x_h.dat"), false, false, true);
  EXPECT_EQ(a.out,
            "\nWARNING - A Header.prj or Projection.prj file does not exist in folder.\n"
            "   No projection file being written.\n");
  EXPECT_EQ(gisPrjText, "");
}

TEST(ProjectionLookup, InputWithoutFolderLooksInTheCurrentFolder) {
  TempFolder dir("cwd");
  dir.write("Header.prj", "GEOGCS[\"here\"]\n");
  CurrentFolder here(dir.path());
  RunState run;
  // The input name has no folder part, so the header is looked for in the current folder, which
  // here points at dir.
  Captured c = lookup(run, "x_h.dat", false, false, true);
  EXPECT_EQ(gisPrjText, "GEOGCS[\"here\"]");
}

TEST(ProjectionLookup, HeaderNamesIgnoreCaseOnLinux) {
  // Model folders come from Windows, where the case of a name does not count.
  TempFolder dir("case");
  // Only the upper-case name exists on disk, yet the lookup for Header.prj finds it.
  dir.write("HEADER.PRJ", "GEOGCS[\"upper\"]\n");
  RunState run;
  Captured c = lookup(run, dir.file("x_h.dat"), false, false, true);
  EXPECT_FALSE(c.ended) << c.out;
  EXPECT_EQ(gisPrjText, "GEOGCS[\"upper\"]");
}

// Blank lines before the definition are passed over, so that no output gets a .prj of one blank line;
// a file of blank lines alone holds no projection line, as an empty one.
TEST(ProjectionLookup, BlankLinesBeforeThePrjDefinitionAreSkipped) {
  struct Case {
    const char* what;
    const char* text;
    const char* expected;
  } cases[] = {
      {"one empty line", "\nPROJCS[\"second\"]\nthird\n", "PROJCS[\"second\"]"},
      {"blanks, a TAB and a CR line end", "   \r\n\t \n\r\nGEOGCS[\"fourth\"]  \r\n", "GEOGCS[\"fourth\"]"},
      {"leading blanks of the definition kept", "\n  PROJCS[\"indented\"]\n", "  PROJCS[\"indented\"]"},
      {"a pretty-printed definition after a blank line", "\nPROJCS[\"p\",\n    UNIT[\"metre\",1]]\nnext\n",
       "PROJCS[\"p\",UNIT[\"metre\",1]]"},
  };
  // Each case uses -shp, and its expected text must also appear in the "shp Projection:"
  // transcript line.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir("blankprj");
    dir.write("Header.prj", k.text);
    RunState run;
    Captured c = lookup(run, dir.file("x_h.dat"), false, true, false);
    EXPECT_FALSE(c.ended) << c.out;
    EXPECT_EQ(gisPrjText, k.expected);
    EXPECT_NE(c.out.find(std::string("\nshp Projection: ") + k.expected + "\n"), std::string::npos) << c.out;
  }
  // Blank lines alone end the run as an error, here under -asc, showing the rule is not tied to
  // -shp.
  TempFolder dir("blanksonly");
  dir.write("Header.prj", "\n   \r\n\t\n");
  RunState run;
  Captured c = lookup(run, dir.file("x_h.dat"), false, false, true);
  EXPECT_EQ(c.status, kExitError);
  EXPECT_NE(c.out.find("\nERROR - Projection line could not be found in \"GIS Projection\" .prj file." +
                       dir.file("Header.prj") + "\n"),
            std::string::npos)
      << c.out;
}

// The text table's maximum depth and time-wet layer is a shapefile set: -txt takes the .prj text as -shp.
TEST(ProjectionLookup, TextTableOutputTakesThePrjText) {
  TempFolder dir("txtprj");
  dir.write("Header.prj", "PROJCS[\"table\"]\n");
  dir.write("Header.mif", "CoordSys Earth Projection 1, 104\n");
  RunState run;
  gisCoordSys = "kept";
  // Set up by hand because the lookup helper has no txt flag. The input is an .xmdf name.
  INITUNITS(1000);
  optionsDefaults(run.options, kMaxRemoveParts);
  run.options.txt = true;
  run.inputName = dir.file("x.xmdf");
  Captured c = capture([&] { lookupProjection(run); });
  EXPECT_FALSE(c.ended) << c.out;
  EXPECT_EQ(gisPrjText, "PROJCS[\"table\"]");
  // Under -txt, Header.mif is ignored: the CoordSys global keeps its value and no header unit is
  // held.
  EXPECT_EQ(gisCoordSys, "kept");
  EXPECT_EQ(run.mifHeaderUnit, 0);

  TempFolder none("txtnoprj");
  RunState bare;
  INITUNITS(1000);
  optionsDefaults(bare.options, kMaxRemoveParts);
  bare.options.txt = true;
  bare.inputName = none.file("x.xmdf");
  Captured w = capture([&] { lookupProjection(bare); });
  // A missing .prj under -txt gives the same warning, without a pause, as under -asc.
  EXPECT_EQ(w.out,
            "\nWARNING - A Header.prj or Projection.prj file does not exist in folder.\n"
            "   No projection file being written.\n");
  EXPECT_EQ(gisPrjText, "");
}

// A pretty-printed definition is taken whole, joined into the one line that every .prj written from it
// holds; a bracket inside a quoted name does not count.
TEST(ProjectionLookup, MultiLinePrjIsJoinedIntoOneLine) {
  TempFolder dir("prettyprj");
  // CRLF line ends, the indentation of each continuation line, the trailing blanks after the final
  // bracket and the AUTHORITY line after the balanced close are all left out of the joined text.
  // The "[zone]" inside quotes does not change the bracket depth.
  dir.write("Header.prj",
            "PROJCS[\"GDA94 / MGA [zone] 56\",\r\n"
            "    GEOGCS[\"GDA94\",\r\n"
            "        DATUM[\"Geocentric_Datum_of_Australia_1994\",\r\n"
            "            SPHEROID[\"GRS 1980\",6378137,298.257222101]],\r\n"
            "        PRIMEM[\"Greenwich\",0],\r\n"
            "        UNIT[\"degree\",0.0174532925199433]],\r\n"
            "    PROJECTION[\"Transverse_Mercator\"],\r\n"
            "    PARAMETER[\"central_meridian\",153],\r\n"
            "    UNIT[\"metre\",1]]   \r\n"
            "AUTHORITY[\"EPSG\",\"28356\"]\r\n");
  RunState run;
  Captured c = lookup(run, dir.file("x_h.dat"), false, true, false);
  EXPECT_FALSE(c.ended);
  EXPECT_EQ(gisPrjText,
            "PROJCS[\"GDA94 / MGA [zone] 56\",GEOGCS[\"GDA94\",DATUM[\"Geocentric_Datum_of_Australia_1994\","
            "SPHEROID[\"GRS 1980\",6378137,298.257222101]],PRIMEM[\"Greenwich\",0],"
            "UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
            "PARAMETER[\"central_meridian\",153],UNIT[\"metre\",1]]");
}

// A header that is a folder is reported as one, not as missing.
TEST(ProjectionLookup, HeaderThatIsAFolderIsNamedAsOne) {
  TempFolder dir("prjfolder");
  // A folder named Header.prj stands where the header file would be.
  std::filesystem::create_directory(dir.file("Header.prj"));
  RunState run;
  Captured c = lookup(run, dir.file("x_h.dat"), false, true, false);
  EXPECT_EQ(c.status, kExitError);
  EXPECT_NE(c.out.find("CHECK 0008 - \"" + dir.file("Header.prj") + "\" is a folder, not a file"), std::string::npos)
      << c.out;
  // The folder case must not also produce the missing-file message.
  EXPECT_EQ(c.out.find("cannot be found"), std::string::npos) << c.out;
}

TEST(ProjectionLookup, DamagedHeadersEndTheRun) {
  TempFolder dir("damaged");
  // Header.mif has lines but no CoordSys line, and Header.prj is empty. Each is found and opened,
  // then refused.
  dir.write("Header.mif", "Version 300\nDelimiter \",\"\n");
  dir.write("Header.prj", "");
  const std::string mifName = dir.file("Header.mif");
  const std::string prjName = dir.file("Header.prj");

  RunState mif;
  Captured m = lookup(mif, dir.file("x_h.dat"), true, false, false);
  EXPECT_EQ(m.status, kExitError);
  // The refusal follows the open, so the error comes after the "Using" line and ends the run with
  // the closing pause.
  EXPECT_EQ(m.out, opened(mifName, 1001) + "\nUsing " + mifName + " for setting projection.\n" +
                       "\nERROR - Unable to find CoordSys line in " + mifName + "\n\nPress Enter to Close\n");

  RunState shp;
  Captured s = lookup(shp, dir.file("x_h.dat"), false, true, false);
  EXPECT_EQ(s.status, kExitError);
  EXPECT_EQ(s.out, "GIS Projection being extracted from " + prjName + "\n" + opened(prjName, 1001) +
                       "\nERROR - Projection line could not be found in \"GIS Projection\" .prj file." + prjName +
                       "\n\nPress Enter to Close\n");
}

// With no mif, shp, asc or txt flag, nothing is printed and both globals keep their values.
TEST(ProjectionLookup, OtherOutputsKeepBothTexts) {
  RunState run;
  gisCoordSys = "a";
  gisPrjText = "b";
  Captured c = lookup(run, "x_h.dat", false, false, false);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(gisCoordSys, "a");
  EXPECT_EQ(gisPrjText, "b");
}

}  // namespace
