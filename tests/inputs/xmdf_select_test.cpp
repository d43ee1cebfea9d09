// Which .xmdf datasets a run converts: by type (with the folder the time asks for), by number, by path
// and by folder; the switch to all times; the refusals; and the search by a piece of the path.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/options.h"
#include "foundation/text.h"
#include "inputs/xmdf_names.h"
#include "inputs/xmdf_search.h"
#include "inputs/xmdf_select.h"
#include "platform/os.h"
#include "inputs_support.h"
#include "xmdf_support.h"

using namespace inputs_test;
using xmdf_test::catalogueOf;

namespace {

// Scalars 1..6 and vectors 1..3 of a typical engine file.
XmdfFileSet engineFile() {
  XmdfFileSet set = catalogueOf(
      "m.xmdf",
      {"R/Maximums/Water Level", "R/Minimums/Water Level", "R/Temporal/Water Level", "R/Temporal/Velocity",
       "R/Times/Duration Above 0.1m", "R/Maximums/Depth"},
      {"R/Maximums/Vector Velocity", "R/Temporal/Vector Velocity", "R/Minimums/Vector Velocity"});
  xmdf_set_output_names(set);
  return set;
}

std::string exported(const XmdfCatalogue& c) {
  std::string s;
  for (int j = 1; j <= c.nDatasets; ++j)
    if (c.outputs[static_cast<std::size_t>(j)].export_) s += std::to_string(j);
  return s;
}

Options typeOptions(const std::string& code, bool timeGiven, float time) {
  Options o;
  o.typeGiven = true;
  o.typeText = code;
  o.timeGiven = timeGiven;
  o.time = time;
  return o;
}

}  // namespace

TEST(XmdfSelect, ByTypeAndTime) {
  struct Case {
    std::string code;
    float time;
    std::string scalars, vectors, line;
  };
  const Case cases[] = {
      {"h", 99999.0f, "1", "", "\nProcessing scalar type data for Water Level\n"},
      {"H", -99999.0f, "2", "", "\nProcessing scalar type data for Water Level\n"},
      {"h", 2.0f, "3", "", ""},
      {"V", 20.0f, "", "2", "\nProcessing vector type data for Velocity\n"},
      {"v", 99999.0f, "", "1", ""},
      {"q", 20.0f, "", "", "\nERROR - Specified q not found.\n"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = engineFile();
    Options o = typeOptions(c.code, true, c.time);
    xmdf_select_datasets(set, o);
    EXPECT_EQ(exported(set.files[1].scalar), c.scalars) << c.code << " " << c.time;
    EXPECT_EQ(exported(set.files[1].vector), c.vectors) << c.code << " " << c.time;
    EXPECT_NE(con.text().find(c.line), std::string::npos) << con.text();
  }
}

// The time of peak (-tmax) is held by the Times folder's "Time of Peak" datasets: -typeh takes the
// level's, -typeV the velocity's, -typeAll both; a file without the one asked for says so.
TEST(XmdfSelect, TimeOfPeak) {
  struct Case {
    std::string name;
    bool typeAll;
    std::string code;
    std::vector<std::string> scalars;  // of the file
    std::string exported;              // scalars; "" when the run ends
    std::string line;
  };
  const std::vector<std::string> both = {"R/Maximums/Water Level", "R/Temporal/Water Level",
                                         "R/Times/Time of Peak h", "R/Times/Time of Peak V",
                                         "R/Times/Duration Above 0.1m"};
  const std::vector<std::string> levelOnly = {"R/Temporal/Water Level", "R/Times/Time of Peak h"};
  const Case cases[] = {
      {"h", false, "h", both, "3", "\nProcessing scalar type data for Time of Peak h\n"},
      {"V", false, "V", both, "4", "\nProcessing scalar type data for Time of Peak V\n"},
      {"v", false, "v", both, "4", ""},
      {"all", true, "All", both, "34", ""},
      {"no V", false, "V", levelOnly, "",
       "\nERROR - No \"Time of Peak V\" dataset in the Times folder of m.xmdf: nothing to convert at the time of "
       "peak (-tmax).\n"},
      {"other type", false, "d", both, "",
       "\nERROR - Nothing to convert at the time of peak (-tmax) of type d: -tmax converts \"Time of Peak h\" or "
       "\"Time of Peak V\" and takes -typeh or -typeV.\n"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogueOf("m.xmdf", c.scalars, {"R/Temporal/Vector Velocity"});
    xmdf_set_output_names(set);
    Options o = typeOptions(c.code, true, 99999.1f);
    o.typeAll = c.typeAll;
    o.tmax = true;
    const int status = endStatus([&] { xmdf_select_datasets(set, o); });
    EXPECT_EQ(status, c.exported.empty() ? 1 : -1) << c.name;
    if (!c.exported.empty()) {
      EXPECT_EQ(exported(set.files[1].scalar), c.exported) << c.name;
      EXPECT_EQ(exported(set.files[1].vector), "") << c.name;
    }
    EXPECT_NE(con.text().find(c.line), std::string::npos) << c.name << con.text();
  }
}

TEST(XmdfSelect, NamedDirectly) {
  struct Case {
    std::string what;
    std::string scalars, vectors;
  };
  const Case cases[] = {
      {"s6", "6", ""},                  // no time filter for a dataset named by number
      {"v3", "", "3"},
      {"folderMaximums", "16", "1"},
      {"folder\"maximums\"", "16", "1"},
      {"pathvelocity", "4", ""},        // the dataset named Velocity wins over the Vector Velocity ones
      {"pathvelo", "", "3"},            // no name is the text: the last vector match wins over the scalar one
      {"pathduration", "5", ""},
  };
  for (bool timeGiven : {false, true}) {
    for (const Case& c : cases) {
      Console con;
      XmdfFileSet set = engineFile();
      Options o;
      o.timeGiven = timeGiven;
      o.time = 2.0f;
      if (c.what[0] == 's' || c.what[0] == 'v') {
        o.idGiven = true;
        (c.what[0] == 's' ? o.sGiven : o.vGiven) = true;
        (c.what[0] == 's' ? o.sId : o.vId) = c.what[1] - '0';
      } else if (c.what.rfind("folder", 0) == 0) {
        o.folderGiven = true;
        o.folderText = c.what.substr(6);
      } else {
        o.pathGiven = true;
        o.pathText = c.what.substr(4);
      }
      xmdf_select_datasets(set, o);
      EXPECT_EQ(exported(set.files[1].scalar), c.scalars) << c.what;
      EXPECT_EQ(exported(set.files[1].vector), c.vectors) << c.what;
      EXPECT_EQ(o.allTimes, !timeGiven) << c.what;
      EXPECT_EQ(con.text().find("Warning - No time input specified, outputting all times.") != std::string::npos,
                !timeGiven)
          << c.what;
    }
  }
}

// -typeAll or -type decides the selection before -s, -v, -path or -folder: such an option, passed over
// (the -s of -typeAll said to be ignored), changes neither the selection nor the time filter.
TEST(XmdfSelect, PassedOverSelectionOptionsChangeNothing) {
  struct Case {
    std::string name;
    bool typeAll;
    std::string code;       // -type code when not typeAll
    std::string passedOver;  // "s2", "v1", "path", "folder"
    bool timeGiven;
    float time;
    std::string scalars, vectors;  // "" and "" with ends: the run ends
    bool ends;
  };
  const Case cases[] = {
      {"all at a time", true, "All", "s1", true, 2.0f, "34", "2", false},
      {"all at the maximum", true, "All", "v1", true, 99999.0f, "16", "1", false},
      {"all without a time", true, "All", "s1", false, 0.0f, "", "", true},
      {"type at the maximum", false, "h", "s2", true, 99999.0f, "1", "", false},
      {"type at the minimum", false, "V", "v2", true, -99999.0f, "", "3", false},
      {"type and folder", false, "h", "folder", true, 2.0f, "3", "", false},
      {"type and path", false, "h", "path", true, 99999.0f, "1", "", false},
      {"type without a time", false, "h", "s3", false, 0.0f, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console con;
    XmdfFileSet set = engineFile();
    Options o = typeOptions(c.code, c.timeGiven, c.time);
    o.typeAll = c.typeAll;
    if (c.passedOver == "path") {
      o.pathGiven = true;
      o.pathText = "Velocity";
    } else if (c.passedOver == "folder") {
      o.folderGiven = true;
      o.folderText = "Maximums";
    } else {
      // -typeAll has cleared -s and -v (and said so); -type leaves them set, unread.
      o.idGiven = true;
      if (!c.typeAll) (c.passedOver[0] == 's' ? o.sGiven : o.vGiven) = true;
      (c.passedOver[0] == 's' ? o.sId : o.vId) = c.passedOver[1] - '0';
    }
    EXPECT_FALSE(xmdfSelectsById(o));
    EXPECT_FALSE(xmdfNamesDatasetsDirectly(o));
    const int status = endStatus([&] { xmdf_select_datasets(set, o); });
    const std::string text = con.text();
    if (c.ends) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(text.find("\nERROR - Expecting an output time flag (-t, -max or -min)\n"), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(status, -1) << text;
    EXPECT_EQ(exported(set.files[1].scalar), c.scalars);
    EXPECT_EQ(exported(set.files[1].vector), c.vectors);
    EXPECT_FALSE(o.allTimes);
    EXPECT_EQ(text.find("Searching specified xmdf type"), std::string::npos) << text;
  }
  // The option that decides is the one that names datasets directly.
  Options byId;
  byId.idGiven = byId.sGiven = true;
  EXPECT_TRUE(xmdfSelectsById(byId));
  EXPECT_TRUE(xmdfNamesDatasetsDirectly(byId));
  Options byPath;
  byPath.pathGiven = true;
  EXPECT_FALSE(xmdfSelectsById(byPath));
  EXPECT_TRUE(xmdfNamesDatasetsDirectly(byPath));
}

// -path takes the dataset whose own name (or the end of its path) the text is, whatever the other
// matches around it; a vector one before a scalar one. With none, the last match as ever (a vector one
// before a scalar one).
TEST(XmdfSelect, PathNamingADatasetTakesIt) {
  struct Case {
    std::string text;
    std::vector<std::string> scalars, vectors;
    std::string exportedScalars, exportedVectors;
  };
  const std::vector<std::string> depths = {"R/Maximums/Depth", "R/Maximums/Depth Difference", "R/Temporal/Depth",
                                           "R/Times/Time of First Depth > 0.1m"};
  const Case cases[] = {
      {"Depth", depths, {}, "3", ""},
      {"DEPTH", depths, {}, "3", ""},
      {"Maximums/depth", depths, {}, "1", ""},
      {"depth difference", depths, {}, "2", ""},
      {"epth", depths, {}, "4", ""},              // names none: the last match
      {"Velocity", {"R/Temporal/Velocity"}, {"R/Temporal/Vector Velocity"}, "1", ""},
      {"Velocity", {"R/Temporal/Velocity"}, {"R/Maximums/Velocity", "R/Temporal/Vector Velocity"}, "", "1"},
      {"Vector Velocity", {"R/Temporal/Velocity"}, {"R/Temporal/Vector Velocity"}, "", "1"},
      {"elocity", {"R/Temporal/Velocity"}, {"R/Temporal/Vector Velocity", "R/Maximums/Vector Velocity"}, "", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " on " + std::to_string(c.scalars.size()) + " scalars");
    Console con;
    XmdfFileSet set = catalogueOf("m.xmdf", c.scalars, c.vectors);
    xmdf_set_output_names(set);
    Options o;
    o.pathGiven = true;
    o.pathText = c.text;
    o.timeGiven = true;
    o.time = 1.5f;
    xmdf_select_datasets(set, o);
    EXPECT_EQ(exported(set.files[1].scalar), c.exportedScalars);
    EXPECT_EQ(exported(set.files[1].vector), c.exportedVectors);
    // Every match is still listed as found.
    for (const std::string& p : c.scalars) {
      if (LOWERCASE(p).find(LOWERCASE(c.text)) != std::string::npos) {
        EXPECT_NE(con.text().find("   Found: \"" + p + "\"."), std::string::npos) << p;
      }
    }
  }
}

TEST(XmdfSearch, NamesExactly) {
  struct Case {
    std::string path, text;
    bool exact;
  };
  const Case cases[] = {
      {"R/Temporal/Depth", "depth", true},
      {"R/Temporal/Depth", " Depth", true},
      {"R/Temporal/Depth Difference", "Depth", false},
      {"R/Times/Time of First Depth > 0.1m", "Depth", false},
      {"R/Temporal/Depth", "temporal/DEPTH", true},
      {"R/Temporal/Depth", "/Temporal/Depth", true},
      {"R/Temporal/Depth", "R/Temporal/Depth", true},
      {"R/Temporal/Depth", "oral/Depth", false},
      {"R/Temporal/Depth", "Temporal/", false},
      {"Depth", "Depth", true},       // a dataset at the top of the file
      {"R/Temporal/Depth", "", false},  // a blank text names nothing, though every path holds it
  };
  for (const Case& c : cases) EXPECT_EQ(xmdfNamesExactly(c.path, c.text), c.exact) << c.path << " / " << c.text;

  // The choice among the matches offered in order (dataset numbers from 1): the last named exactly, else
  // the last.
  struct Offers {
    std::vector<std::string> paths;
    int chosen;
    bool exact;
  };
  const Offers offers[] = {
      {{}, 0, false},
      {{"R/Maximums/Depth", "R/Maximums/Depth Difference"}, 1, true},
      {{"R/Maximums/Depth", "R/Maximums/Depth Difference", "S/Maximums/depth"}, 3, true},
      {{"R/Maximums/Depth Difference", "R/Maximums/Peak Depth"}, 2, false},
  };
  for (const Offers& o : offers) {
    XmdfMatchChoice choice("Depth");
    for (std::size_t j = 0; j < o.paths.size(); ++j) choice.offer(static_cast<int>(j) + 1, o.paths[j]);
    EXPECT_EQ(choice.chosen(), o.chosen) << o.paths.size();
    EXPECT_EQ(choice.exact(), o.exact) << o.paths.size();
  }
}

// -path and -folder ignore the case of every letter, as file names are matched: ö finds Ö, река finds
// РЕКА, βάθος finds Βάθος. Letters that differ otherwise (ß and SS, Ü and Ì) stay apart. Names that are
// no UTF-8 (the bytes of a code page) are compared ignoring the case of ASCII letters alone on Linux; on
// Windows, whose run then has names of its code page, as the letters of that code page.
TEST(XmdfSearch, PathAndFolderIgnoreTheCaseOfEveryLetter) {
  struct Case {
    std::string what;  // "path..." or "folder..."
    std::vector<std::string> scalars;
    std::string exported;
    OsNameForm form = OsNameForm::Utf8;  // the form of the run's names (Windows)
  };
  const OsNameForm codePage = OsNameForm::CodePage;
  const std::vector<std::string> names = {"R/Temporal/\xC3\x9C" "b", "R/Temporal/\xC3\x96" "depth",
                                          "\xD0\xA0\xD0\x95\xD0\x9A\xD0\x90/Temporal/Depth",
                                          "R/Temporal/\xCE\x92\xCE\xAC\xCE\xB8\xCE\xBF\xCF\x82"};
  const Case cases[] = {
      {"path\xC3\xB6" "depth", names, "2"},                                   // ödepth: Ödepth
      {"pathtemporal/\xC3\x96" "DEPTH", names, "2"},
      {"path\xD1\x80\xD0\xB5\xD0\xBA\xD0\xB0", names, "3"},               // река: РЕКА/Temporal/Depth
      {"path\xCE\xB2\xCE\xAC\xCE\xB8\xCE\xBF\xCF\x82", names, "4"},      // βάθος: Βάθος
      {"path\xC3\x8C" "b", names, ""},                                        // Ìb is not Üb
      {"path\xC3\xBC" "b", names, "1"},                                       // üb: Üb
      {"path\xD6" "depth", {"R/Temporal/\xD6" "depth"}, "1", codePage},       // code-page bytes, as they are
      {"path\xF6" "depth", {"R/Temporal/\xD6" "depth"}, kWindowsBuild ? "1" : "", codePage},
      {"path\xD6" "DEPTH", {"R/Temporal/\xD6" "depth", "R/Temporal/depth"}, "1", codePage},  // and ASCII case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    osSetNameForm(c.form);
    Console con;
    XmdfFileSet set = catalogueOf("m.xmdf", c.scalars);
    xmdf_set_output_names(set);
    Options o;
    o.pathGiven = true;
    o.pathText = c.what.substr(4);
    o.timeGiven = true;
    o.time = 1.5f;
    const int status = endStatus([&] { xmdf_select_datasets(set, o); });
    EXPECT_EQ(status, c.exported.empty() ? 1 : -1) << con.text();
    if (!c.exported.empty()) {
      EXPECT_EQ(exported(set.files[1].scalar), c.exported) << con.text();
    }
  }

  // -folder: a folder of another tool's naming, in any case.
  osSetNameForm(OsNameForm::Utf8);
  for (const auto& [folder, exportedScalars] : std::vector<std::pair<std::string, std::string>>{
           {"\xD0\xBC\xD0\xB0\xD0\xBA\xD1\x81", "13"},  // макс: МАКС
           {"\"\xD0\x9C\xD0\x90\xD0\x9A\xD0\xA1\"", "13"},
           {"\xC3\xB6rter", "2"},                                // örter: Örter
           {"Orter", ""}}) {  // no folder of the file: refused
    SCOPED_TRACE(folder);
    Console con;
    XmdfFileSet set = catalogueOf("m.xmdf", {"R/\xD0\x9C\xD0\x90\xD0\x9A\xD0\xA1/Depth", "R/\xC3\x96rter/Depth",
                                             "R/\xD0\x9C\xD0\x90\xD0\x9A\xD0\xA1/Water Level"});
    Options o;
    o.folderGiven = true;
    o.folderText = folder;
    o.allTimes = true;
    const int status = endStatus([&] { xmdf_select_datasets(set, o); });
    EXPECT_EQ(status, exportedScalars.empty() ? 1 : -1);
    if (!exportedScalars.empty()) {
      EXPECT_EQ(exported(set.files[1].scalar), exportedScalars);
    }
  }
  osSetNameForm(codePage);
}

// A -path text is searched by its first 40 bytes cut in whole letters: a letter beyond ASCII that the 40th
// byte falls inside is left out whole, and the text then found in any case (cut inside the letter, the
// text would be no UTF-8 and compared ignoring the case of ASCII letters alone: never found).
TEST(XmdfSearch, LongPathTextsAreCutInWholeLetters) {
  osSetNameForm(OsNameForm::Utf8);
  const std::string tail = "depth_long_name_to_pass_forty_bytes_x";  // 37 bytes
  const std::string upperO = "\xC3\x96", lowerO = "\xC3\xB6", euro = "\xE2\x82\xAC";
  for (const auto& [text, searched] : std::vector<std::pair<std::string, std::string>>{
           {upperO + tail + upperO + "x", upperO + tail},          // the 40th byte is the first of a letter
           {upperO + tail + euro, upperO + tail},                  // the 40th byte is inside a letter of three
           {"a" + upperO + tail + euro, "a" + upperO + tail},      // 40 bytes of whole letters
           {std::string(40, 'x') + upperO, std::string(40, 'x')},  // a cut between letters stays where it falls
           {std::string(39, 'x') + "\xD6" "x", std::string(39, 'x') + "\xD6"},  // bytes that are no UTF-8
           {upperO + tail, upperO + tail}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(xmdfSearchedText(text), searched);
  }
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"R/Temporal/Depth", "R/Temporal/" + lowerO + tail + lowerO + "x"});
  xmdf_set_output_names(set);
  Options o;
  o.pathGiven = true;
  o.pathText = upperO + tail + upperO + "x";
  o.timeGiven = true;
  o.time = 1.5f;
  xmdf_select_datasets(set, o);
  EXPECT_EQ(exported(set.files[1].scalar), "2") << con.text();
  osSetNameForm(OsNameForm::CodePage);
}

// -folder names the folder with or without the separators around it ("Maximums/" as -pathTemporal/ is
// written, "/Maximums"); a text that names no folder of the file is refused, naming what -folder takes and
// the folders the file holds, before anything is converted.
TEST(XmdfSelect, FolderTextsWithSeparatorsAroundAndFoldersNotThere) {
  for (const std::string text : {"Maximums", "Maximums/", "/Maximums", "\\maximums\\", "\"Maximums/\"", "/Maximums//"}) {
    SCOPED_TRACE(text);
    Console con;
    XmdfFileSet set = engineFile();
    Options o;
    o.folderGiven = true;
    o.folderText = text;
    o.allTimes = true;
    xmdf_select_datasets(set, o);
    EXPECT_EQ(exported(set.files[1].scalar), "16");
    EXPECT_EQ(exported(set.files[1].vector), "1");
  }
  for (const std::string text : {"Foo", "/", "Max", "R/Maximums/Depth"}) {
    SCOPED_TRACE(text);
    XmdfFileSet set = engineFile();
    Console con;
    Options o;
    o.folderGiven = true;
    o.folderText = text;
    o.timeGiven = true;
    o.time = 1.0f;
    EXPECT_EQ(endStatus([&] { xmdf_select_datasets(set, o); }), 1);
    EXPECT_EQ(con.text(), "\nERROR - -folder" + text + " names no folder of m.xmdf: -folder takes the name of a folder "
                          "of the file written after it, as -folderMaximums.\n   The folders of m.xmdf: \"Maximums\", "
                          "\"Minimums\", \"Temporal\" and \"Times\".\n\nPress Enter to Close\n");
  }
}

TEST(XmdfSelect, AllTypesAndSkippedDatasets) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"R/Maximums/Depth", "R/Times/Minimum dt", "R/Times/Time of Peak h"},
                                {"R/Temporal/Velocity"});
  xmdf_set_output_names(set);
  Options o;
  o.typeAll = true;
  o.typeGiven = true;
  o.allTimes = true;
  xmdf_select_datasets(set, o);
  EXPECT_EQ(exported(set.files[1].scalar), "13");  // the unexpected Times dataset is never converted
  EXPECT_EQ(exported(set.files[1].vector), "1");
}

// Two mesh groups with the same type in the same folder: a selection by type converts the later one,
// as the tables hold one dataset per type and folder, and names each one it passes over with the options
// that reach it. Selections that pass nothing over say nothing.
TEST(XmdfSelect, DatasetsPassedOverAreNamed) {
  struct Case {
    std::string name;
    std::string type;  // -type code; empty for -s1
    float time;        // 0 with no time (-tAll)
    std::string scalars, vectors;
    std::vector<int> passed;  // datasets named as passed over, in order
  };
  const Case cases[] = {
      {"max", "d", 99999.0f, "5", "", {1, 3}},
      {"time", "d", 0.5f, "4", "", {2}},
      {"all times", "d", 0.0f, "456", "", {1, 2, 3}},
      {"vector", "v", 99999.0f, "", "2", {1}},
      {"minimum: no pair", "d", -99999.0f, "6", "", {}},
      {"by number", "", 99999.0f, "1", "", {}},
      {"all types", "All", 99999.0f, "135", "12", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console con;
    XmdfFileSet set = catalogueOf("m.xmdf",
                                  {"RunA/Maximums/Depth", "RunA/Temporal/Depth", "RunB/Maximums/Depth",
                                   "RunB/Temporal/Depth", "RunC/Maximums/Depth", "RunC/Minimums/Depth"},
                                  {"RunA/Maximums/Vector Velocity", "RunB/Maximums/Vector Velocity"});
    xmdf_set_output_names(set);
    Options o;
    if (c.type.empty()) {
      o.idGiven = o.sGiven = true;
      o.sId = 1;
    } else {
      o = typeOptions(c.type, c.time != 0.0f, c.time);
      o.typeAll = c.type == "All";
      o.allTimes = c.time == 0.0f;
    }
    o.timeGiven = c.time != 0.0f;
    xmdf_select_datasets(set, o);
    EXPECT_EQ(exported(set.files[1].scalar), c.scalars);
    EXPECT_EQ(exported(set.files[1].vector), c.vectors);
    const std::string text = con.text();
    std::size_t at = 0;
    for (int j : c.passed) {
      const XmdfCatalogue& cat = c.type == "v" ? set.files[1].vector : set.files[1].scalar;
      const std::string passed =
          "\nWARNING - Dataset \"" + cat.paths[static_cast<std::size_t>(j)] + "\" is passed over";
      at = text.find(passed, at);
      ASSERT_NE(at, std::string::npos) << passed << "\n" << text;
      ++at;
    }
    std::size_t warnings = 0;
    for (std::size_t p = text.find("is passed over"); p != std::string::npos; p = text.find("is passed over", p + 1))
      ++warnings;
    EXPECT_EQ(warnings, c.passed.size()) << text;
  }
  // The whole warning: the dataset passed over, the one converted, and the options to type for the other.
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"RunA/Maximums/Depth", "RunB/Maximums/Depth"},
                                {"RunA/Temporal/Vector Velocity", "RunB/Temporal/Vector Velocity"});
  xmdf_set_output_names(set);
  Options o = typeOptions("D", true, 99999.0f);
  xmdf_select_datasets(set, o);
  EXPECT_NE(con.text().find(
                "\nProcessing scalar type data for Depth\n"
                "\nWARNING - Dataset \"RunA/Maximums/Depth\" is passed over: -typeD converts one scalar Depth dataset "
                "of the Maximums folder, the last listed, \"RunB/Maximums/Depth\".\n"
                "   To convert \"RunA/Maximums/Depth\", run again with -s1 in place of -typeD, or with "
                "-Folder\"Maximums\" for every dataset of that folder.\n"),
            std::string::npos)
      << con.text();
  Console vectors;
  Options v = typeOptions("V", true, 2.0f);
  xmdf_select_datasets(set, v);
  EXPECT_NE(vectors.text().find("\nWARNING - Dataset \"RunA/Temporal/Vector Velocity\" is passed over: -typeV "
                                "converts one vector Velocity dataset of the Temporal folder, the last listed, "
                                "\"RunB/Temporal/Vector Velocity\".\n   To convert \"RunA/Temporal/Vector Velocity\", "
                                "run again with -v1 in place of -typeV, or with -Folder\"Temporal\" for every "
                                "dataset of that folder.\n"),
            std::string::npos)
      << vectors.text();
}

TEST(XmdfSelect, Refusals) {
  struct Case {
    std::string name;
    Options o;
    std::string message;
  };
  Options none;
  Options typeNoTime;
  typeNoTime.typeGiven = true;
  typeNoTime.typeText = "h";
  Options allNoTime;
  allNoTime.typeAll = true;
  allNoTime.typeGiven = true;
  Options noPath;
  noPath.pathGiven = true;
  noPath.pathText = "nowhere";
  const Case cases[] = {
      {"none", none,
       "\nERROR - Expecting one of -type, -path, -s<id>, -v<id> or -folder argument.\n\n  Please use one of the above "
       "to specify which dataset are to be exported.\n\n  To export all dataset use -typeAll\n"},
      {"type", typeNoTime, "\nERROR - Expecting an output time flag (-t, -max or -min)\n"},
      {"all", allNoTime, "\nERROR - Expecting an output time flag (-t, -max or -min)\n"},
      {"path", noPath, "\nERROR - No datasets found of type \"nowhere\" found in m.xmdf\n"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = engineFile();
    Options o = c.o;
    EXPECT_EQ(endStatus([&] { xmdf_select_datasets(set, o); }), 1) << c.name;
    EXPECT_NE(con.text().find(c.message), std::string::npos) << c.name << con.text();
  }
}

// -type without a code is refused with the codes it takes; a code (one the file lacks too), -typeAll, or
// no -type at all pass.
TEST(XmdfSelect, TypeWithoutACode) {
  struct Case {
    bool typeAll;
    bool typeGiven;
    std::string text;
    int status;
  };
  const Case cases[] = {
      {false, true, "", 1}, {true, true, "", -1}, {false, true, "zz", -1}, {false, false, "", -1}};
  for (const Case& c : cases) {
    Console con;
    Options o;
    o.typeGiven = c.typeGiven;
    o.typeAll = c.typeAll;
    o.typeText = c.text;
    EXPECT_EQ(endStatus([&] { xmdfCheckTypeCode(o); }), c.status) << c.typeAll << c.typeGiven << c.text;
    if (c.status == -1) {
      EXPECT_EQ(con.text(), "");
      continue;
    }
    const std::string& t = con.text();
    EXPECT_EQ(t.rfind("\nERROR - No data-type code given to -type.\n"
                      "   -type takes a data-type code written after it, without a blank (-typed).\n"
                      "   The data-type codes, each beside the dataset name it stands for (-typeAll takes every "
                      "dataset):\n"
                      "   h    Water Level           d    Depth                 v    Velocity\n",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("   q    Vector Unit Flow      W    Vector Wind\n"), std::string::npos) << t;
  }
}

TEST(XmdfSearch, PathMode) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"Results/Temporal/Velocity", "Results/Maximums/Depth", "R/Temporal/x",
                                           "R/Times/Time of First Depth > 0.1m", "Results/Temporal/Depth"});
  xmdf_find_type(set, "DEPTH", true);
  const XmdfFile& f = set.files[1];
  EXPECT_EQ(f.scalar.iSelected, 5);
  EXPECT_EQ(f.scalar.iTemporal, 5);
  EXPECT_TRUE(f.scalar.found);
  EXPECT_FALSE(f.vector.found);
  const std::string out = con.text();
  EXPECT_NE(out.find("\nSearching specified xmdf type in \"m.xmdf\".\n\nSearching scalar datasets for \"DEPTH\"...\n"
                     "   Found: \"Results/Maximums/Depth\".\n   Found: \"R/Times/Time of First Depth > 0.1m\".\n"
                     "   Found: \"Results/Temporal/Depth\".\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nWarning - No vector datasets found of type \"DEPTH\" .\n"), std::string::npos);

  // A text of more than 40 characters is searched by its first 40.
  Console con2;
  XmdfFileSet longSet = catalogueOf("m.xmdf", {"R/Temporal/" + std::string(40, 'a') + "b"});
  xmdf_find_type(longSet, std::string(40, 'a') + "c", true);
  EXPECT_EQ(longSet.files[1].scalar.iSelected, 1);
}

TEST(XmdfSearch, FolderMode) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"R/Maximums/Depth", "R/Temporal/Depth", "R/Minimums/Depth"},
                                {"R/Times/Depth"});
  xmdf_find_type(set, "depth", false);
  const XmdfFile& f = set.files[1];
  EXPECT_EQ(f.scalar.iMaximums, 1);
  EXPECT_EQ(f.scalar.iTemporal, 2);
  EXPECT_EQ(f.scalar.iMinimums, 3);
  EXPECT_EQ(f.vector.iTimes, 1);

  Console con2;
  XmdfFileSet other = catalogueOf("m.xmdf", {"R/Maximums/Depth", "R/Other/Depth"});
  EXPECT_EQ(endStatus([&] { xmdf_find_type(other, "depth", false); }), 1);
  EXPECT_NE(con2.text().find("\nERROR - Unknown Data Folder: \"R/Other/Depth\".\n\nExpecting one of: Maximums, "
                             "Minimums, Times or Temporal.\nIf file has not been written by Orvane, other folders "
                             "can be accessed by specifying the path (-path)\n"),
            std::string::npos);
}
