// Output names of .xmdf datasets: the base name, folder class and time code of each dataset, the
// "Times" datasets (each named apart, unexpected ones skipped), names from the file made safe, the
// distinct-file list, and the file name of each dataset and time.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/options.h"
#include "inputs/dataset.h"
#include "inputs/xmdf_names.h"
#include "inputs/xmdf_select.h"
#include "inputs/xmdf_times.h"
#include "foundation/paths.h"
#include "platform/xmdf/xmdf.h"
#include "inputs_support.h"
#include "xmdf_support.h"

using namespace inputs_test;
using xmdf_test::catalogueOf;

TEST(XmdfNames, BaseNames) {
  struct Case {
    std::string path;
    bool vector;
    std::string base;
    int kind;
    double timeCode;
    bool allTimes;
  };
  const std::string s = "D:\\run\\M01";
  const Case cases[] = {
      {"Results/Maximums/Water Level", false, s + "_h", 2, 99999.0, false},
      {"Results/minimums/Depth", false, s + "_d", 3, -99999.0, false},
      {"Results/Temporal/Depth", false, s + "_d", 1, 0.0, true},
      {"Results/Water Level", false, s + "_h", 4, 0.0, true},
      {"Results/Sub/Maximums/Depth", false, s + "_d", 4, 0.0, true},
      {"Results/Maximums/Bed Level", false, s + "MaximumsBed_Level", 2, 99999.0, false},
      {"Results/Sub/Maximums/Bed Level", false, s + "Sub_MaximumsBed_Level", 4, 0.0, true},
      {"Results/Temporal/Velocity", true, s + "_vvec", 1, 0.0, true},
      {"Results/Maximums/Vector Velocity", true, s + "_vvec", 2, 99999.0, false},
      {"Results/Temporal/Wind", true, s + "_WI10vec", 1, 0.0, true},
      {"Results/Temporal/Vector Wind", true, s + "_Wvec", 1, 0.0, true},
      {"Results/Times/Duration Above 0.1m", false, s + "_times_Duration_Above_0.1m", 0, 100000.1, false},
      {"Results/Times/Time of First Depth > 0.5m", false, s + "_times_Time_of_First_Depth_0.5m", 0, 200000.5,
       false},
      {"Results/Times/Time of Peak h", false, s + "_times_Time_of_Peak_h", 0, 900001.0, false},
      {"Results/Times/Time of Peak V", false, s + "_times_Time_of_Peak_V", 0, 900002.0, false},
      // A name in UTF-8 is kept whole (the table knows no such name).
      {"Results/Temporal/Depth\xC3\xA9", false, s + "TemporalDepth\xC3\xA9", 1, 0.0, true},
      // Text from the file never carries a separator or ".." into a name.
      {"R/Max..ims/A:b\\c", false, s + "Max._imsA_b_c", 4, 0.0, true},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = c.vector ? catalogueOf(s + ".xmdf", {}, {c.path}) : catalogueOf(s + ".xmdf", {c.path});
    xmdf_set_output_names(set);
    const XmdfOutput& out = set.files[1].catalogue(c.vector).outputs[1];
    EXPECT_EQ(out.baseName, c.base) << c.path;
    EXPECT_EQ(out.kind, c.kind) << c.path;
    EXPECT_NEAR(out.timeCode, c.timeCode, 1e-9) << c.path;
    EXPECT_EQ(out.allTimes, c.allTimes) << c.path;
    EXPECT_FALSE(out.skipped) << c.path;
    const std::string report = std::string("\nInput data: ") + c.path + "\n" +
                               (c.vector ? "Output file prefix: " : "Output file: ") + c.base + "\n";
    EXPECT_NE(con.text().find(report), std::string::npos) << con.text();
  }
}

TEST(XmdfNames, UnexpectedTimesDatasetsAreSkipped) {
  struct Case {
    std::string path;
    bool vector;
    std::string message;
  };
  const Case cases[] = {
      {"R/Times/Minimum dt", false, "WARNING - Unexpected of data name - Minimum dt"},
      {"R/Times/Duration Above x", false, "WARNING - Extracting output time for Duration Above x"},
      {"R/Times/Velocity", true, "WARNING - Unexpected vector dataset in \\Times\\ folder: Velocity"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = c.vector ? catalogueOf("m.xmdf", {"R/Temporal/Depth"}, {c.path})
                               : catalogueOf("m.xmdf", {c.path, "R/Temporal/Depth"});
    xmdf_set_output_names(set);  // the run goes on
    const XmdfFile& f = set.files[1];
    EXPECT_TRUE(f.catalogue(c.vector).outputs[1].skipped) << c.path;
    EXPECT_NE(con.text().find("\n" + c.message + "\n   This dataset is skipped.\n"), std::string::npos)
        << con.text();
    EXPECT_EQ(f.scalar.outputs[c.vector ? 1 : 2].baseName, "m_d");
  }
}

TEST(XmdfNames, TimesDatasetsNeverShareAFile) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"R/Times/Duration Above 0.1m", "R/Times/Duration Above 0.3m",
                                           "R/Times/Time of Peak h", "R/Maximums/Depth", "R/Temporal/Depth"});
  xmdf_set_output_names(set);
  XmdfOutputFileList list;
  xmdf_register_outputs(set, list);
  const XmdfCatalogue& c = set.files[1].scalar;
  EXPECT_EQ(list.count, 4);  // the three Times datasets apart; Maximums and Temporal depth share "m_d"
  EXPECT_EQ(c.outputs[1].fileNumber, 1);
  EXPECT_EQ(c.outputs[2].fileNumber, 2);
  EXPECT_EQ(c.outputs[3].fileNumber, 3);
  EXPECT_EQ(c.outputs[4].fileNumber, 4);
  EXPECT_EQ(c.outputs[5].fileNumber, 4);
  const std::string out = con.text();
  EXPECT_EQ(out.find("New Output File Detected: m_d"), out.rfind("New Output File Detected: m_d"));
}

namespace {

enum Kind { kMif, kShp, kAsc, kTxt, kNone };

Options optionsFor(Kind kind) {
  Options o;
  o.mif = kind == kMif;
  o.shp = kind == kShp;
  o.asc = kind == kAsc;
  o.txt = kind == kTxt;
  return o;
}

}  // namespace

TEST(XmdfNames, OutputFileNames) {
  struct Case {
    std::string path;
    bool vector;
    Kind kind;
    int nTimes;
    float time;
    std::string extra;  // "sgs", "vx", "vdir", "grid", "arrows vx"
    std::string name;
    std::string folder;
  };
  const std::string s = "D:\\run\\M01";
  const Case cases[] = {
      {"R/Maximums/Water Level", false, kAsc, 1, 0.0f, "grid", s + "_h_g005_Max.asc", "Maximums"},
      {"R/Maximums/Water Level", false, kAsc, 1, 0.0f, "sgs", s + "_h_Max.asc", "Maximums"},
      {"R/Temporal/Water Level", false, kMif, 3, 2.5f, "", s + "_h_t2.5000.mif", "Temporal"},
      {"R/Temporal/Water Level", false, kMif, 3, -1.0f, "", s + "_h_t-1.0000.mif", "Temporal"},
      {"R/Temporal/Water Level", false, kMif, 3, 99999.0f, "", s + "_h_t99999.0000.mif", "Temporal"},
      {"R/Temporal/Velocity", true, kShp, 3, 1.0f, "vx", s + "_vvec_t1.0000_Vx.shp", "Temporal"},
      {"R/Temporal/Velocity", true, kShp, 3, 1.0f, "vdir", s + "_vvec_t1.0000_Vdir.shp", "Temporal"},
      {"R/Temporal/Depth", false, kShp, 3, 1.0f, "vx", s + "_d_t1.0000.shp", "Temporal"},
      // Arrows need both components: -vx is not used for them, and their name does not say it.
      {"R/Temporal/Velocity", true, kShp, 3, 1.0f, "arrows vx", s + "_vvec_t1.0000.shp", "Temporal"},
      {"R/Times/Time of Peak h", false, kMif, 1, 0.0f, "", s + "_times_Time_of_Peak_h_Tim.mif", "Times"},
      {"R/Depth", false, kMif, 1, 0.0f, "", s + "_d.mif", "before"},
      {"R/Maximums/Depth", false, kTxt, 1, 0.0f, "", s + "_d_Max", "Maximums"},
      {"R/Temporal/Depth", false, kMif, 1, 4.0f, "", s + "_d_Tem.mif", "Temporal"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = c.vector ? catalogueOf(s + ".xmdf", {}, {c.path}) : catalogueOf(s + ".xmdf", {c.path});
    xmdf_set_output_names(set);
    XmdfCatalogue& cat = set.files[1].catalogue(c.vector);
    cat.iSelected = 1;
    cat.nTimes = c.nTimes;
    Options o = optionsFor(c.kind);
    o.gridSizeText = "_g005";
    o.sgs = c.extra == "sgs";
    o.vx = c.extra == "vx" || c.extra == "arrows vx";
    o.vector = c.extra == "arrows vx";
    o.vdir = c.extra == "vdir";
    Dataset d;
    d.time = c.time;
    d.folder = "before";
    xmdf_output_filename(d, set, o, 1, 1, c.vector);
    EXPECT_EQ(d.outputName, c.name) << c.path;
    EXPECT_EQ(d.folder, c.folder) << c.path;
    EXPECT_EQ(d.name, xmdfSplitPath(c.path).name) << c.path;
    // -out on the one output of the run changes the file's name and nothing else: the writers still read
    // the dataset's name and folder.
    o.out = true;
    o.outName = "out/lev";
    o.timeGiven = true;
    Dataset e;
    e.time = c.time;
    e.folder = "before";
    xmdf_output_filename(e, set, o, 1, 1, c.vector);
    const char* ext = c.kind == kMif ? ".mif" : c.kind == kShp ? ".shp" : c.kind == kAsc ? ".asc" : "";
    EXPECT_EQ(e.outputName, std::string("out/lev") + ext) << c.path;
    EXPECT_EQ(e.folder, c.folder) << c.path;
    EXPECT_EQ(e.name, d.name) << c.path;
  }
}

TEST(XmdfNames, OutName) {
  struct Case {
    std::string outName;
    Kind kind;
    bool allTimes;   // every time of the 4 steps instead of one time
    bool twoDatasets;
    std::string name;
  };
  const Case cases[] = {
      // One output: the -out name as given, its folder kept.
      {"D:\\out\\flood.mif", kMif, false, false, "D:\\out\\flood.mif"},
      {"out/flood", kShp, false, false, "out/flood.shp"},
      {"flood.asc", kAsc, false, false, "flood.asc"},
      {"out/flood", kTxt, false, false, "out/flood"},
      // Several outputs: the -out name in place of the .xmdf name, so that none overwrites another.
      {"out/flood.mif", kMif, true, false, "out/flood_d_t3.0000.mif"},
      {"out/flood.mif", kMif, false, true, "out/flood_d_t3.0000.mif"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogueOf("run/m.xmdf", {"R/Temporal/Depth", "R/Temporal/Water Level"});
    xmdf_set_output_names(set);
    XmdfCatalogue& cat = set.files[1].scalar;
    cat.iSelected = 1;
    cat.nTimes = 4;
    cat.outputs[1].export_ = true;
    cat.outputs[2].export_ = c.twoDatasets;
    Options o = optionsFor(c.kind);
    o.out = true;
    o.outName = c.outName;
    o.timeGiven = !c.allTimes;
    o.allTimes = c.allTimes;
    Dataset d;
    d.time = 3.0f;
    xmdf_output_filename(d, set, o, 1, 2, false);
    EXPECT_EQ(d.outputName, c.name) << c.outName;
    EXPECT_EQ(con.text().find("WARNING - Output filename specified for more than one output") != std::string::npos,
              c.allTimes || c.twoDatasets)
        << c.outName;
  }
}

TEST(XmdfNames, NoOutputKindEndsTheRun) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"R/Temporal/Depth"});
  xmdf_set_output_names(set);
  set.files[1].scalar.iSelected = 1;
  Options o = optionsFor(kNone);
  Dataset d;
  EXPECT_EQ(endStatus([&] { xmdf_output_filename(d, set, o, 1, 0, false); }), 1);
  EXPECT_NE(con.text().find("\nERROR - Should not be here [adding extension type], contact "), std::string::npos);
}

namespace {

struct RunNames {
  int status = -1;                // of the run ended on the way; -1 when it went on
  std::set<std::string> names;    // every output name (without folder) of every dataset and time written
  int repeated = 0;               // names met more than once
  std::string console;
};

// What a run over a fixture of tests/data/xmdf names: the catalogue, the output names, the selection, the
// names made distinct; then the name of every step the passes would write.
RunNames namesOfRun(const std::string& file, Options o) {
  RunNames r;
  Console con;
  r.status = endStatus([&] {
    XmdfFileSet set = xmdfNewFileSet(std::string(KESTRUM_TEST_DATA) + "/xmdf/" + file);
    xmdf_open_files(set);
    xmdf_get_dataset_names(set);
    xmdf_get_data_info(set);
    xmdf_set_output_names(set);
    xmdf_select_datasets(set, o);
    xmdfDistinctOutputNames(set, o);
    for (bool vector : {false, true}) {
      XmdfCatalogue& c = set.files[1].catalogue(vector);
      for (int j = 1; j <= c.nDatasets; ++j) {
        if (!c.outputs[static_cast<std::size_t>(j)].export_) continue;
        c.iSelected = j;
        xmdf_get_num_times(set, true, 1, vector, j);
        xmdf_get_times(set, true, 1, vector, j);
        for (int k = 1; k <= c.nTimes; ++k) {
          if (o.timeGiven && k > 1) break;
          Dataset d;
          d.time = static_cast<float>(c.times[static_cast<std::size_t>(k)]);
          xmdf_output_filename(d, set, o, 1, k, vector);
          if (!r.names.insert(FILENAMEEXT(d.outputName)).second) ++r.repeated;
        }
      }
    }
  });
  xfcloseall();
  r.console = con.text();
  return r;
}

Options runOptions(Kind kind, bool typeAll, const std::string& type, bool allTimes, float time = 99999.0f) {
  Options o = optionsFor(kind);
  o.gridSizeText = "_g005";
  o.typeGiven = true;
  o.typeAll = typeAll;
  o.typeText = typeAll ? "All" : type;
  o.allTimes = allTimes;
  o.timeGiven = !allTimes;
  o.time = time;
  return o;
}

Options outOptions(Options o, const std::string& outName) {
  o.out = true;
  o.outName = outName;
  return o;
}

}  // namespace

// Datasets whose output names would be one (two mesh groups, two folders, nested folders that share three
// letters, names alike but for case) are named apart; each renamed one is reported with the dataset whose
// name it would have taken.
TEST(XmdfNames, DatasetsThatWouldShareANameAreNamedApart) {
  struct Case {
    std::string name;
    Options o;
    std::vector<std::string> names;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"two mesh groups, -asc -max", runOptions(kAsc, true, "", false),
       {"collide_d_g005_Max.asc", "collide_d_Beta_g005_Max.asc", "collideMaximumsBed_Level_g005_Max.asc",
        "collideMaximumsbed_level_2_g005_Max.asc"},
       {"\nWARNING - Datasets \"Alpha/Maximums/Depth\" and \"Beta/Maximums/Depth\" would both write "
        "@collide_d_g005_Max.asc.\n   \"Beta/Maximums/Depth\" is written to @collide_d_Beta_g005_Max.asc instead.\n",
        // Alike but for case is one file where the users' file systems ignore case.
        "\nWARNING - Datasets \"Model/Maximums/Bed Level\" and \"Model/Maximums/bed level\" would both write "
        "@collideMaximumsBed_Level_g005_Max.asc.\n   \"Model/Maximums/bed level\" is written to "
        "@collideMaximumsbed_level_2_g005_Max.asc instead.\n"}},
      {"every folder, -mif -tAll", runOptions(kMif, true, "", true),
       {"collide_d_Max.mif", "collide_d_Beta_Max.mif", "collideMaximumsBed_Level_Max.mif",
        "collideMaximumsbed_level_2_Max.mif", "collide_d_t0.0000.mif", "collide_d_t0.5000.mif",
        "collide_d_t1.0000.mif", "collide_d_t1.5000.mif", "collide_d_Sub.mif", "collide_d_Sub_Minimums_Sub.mif",
        "collide_d_Temporal_t0.0000.mif", "collide_d_Temporal_t0.5000.mif", "collide_d_Temporal_t1.0000.mif",
        "collide_d_Temporal_t1.5000.mif"},
       {"\nWARNING - Datasets \"Model/Other/Depth\" and \"Model/Temporal/Depth\" would both write "
        "@collide_d_t0.0000.mif.\n   \"Model/Temporal/Depth\" is written to @collide_d_Temporal_t0.0000.mif (and its "
        "other times alike) instead.\n",
        "\nWARNING - Datasets \"Model/Sub/Maximums/Depth\" and \"Model/Sub/Minimums/Depth\" would both write "
        "@collide_d_Sub.mif.\n   \"Model/Sub/Minimums/Depth\" is written to @collide_d_Sub_Minimums_Sub.mif instead.\n"}},
      // The -out name stands in for the .xmdf name; the names are told apart as without it.
      {"-out, -asc -max", outOptions(runOptions(kAsc, true, "", false), "out/flood.asc"),
       {"flood_d_g005_Max.asc", "flood_d_Beta_g005_Max.asc", "floodMaximumsBed_Level_g005_Max.asc",
        "floodMaximumsbed_level_2_g005_Max.asc"},
       {"\n   \"Beta/Maximums/Depth\" is written to out/flood_d_Beta_g005_Max.asc instead.\n"}},
      // A text table writes no file per dataset: its names stay as they are, unreported.
      {"text table", runOptions(kTxt, true, "", false),
       {"collide_d_Max", "collideMaximumsBed_Level_Max", "collideMaximumsbed_level_Max"}, {}},
  };
  for (const Case& c : cases) {
    const RunNames r = namesOfRun("collide.xmdf", c.o);
    EXPECT_EQ(r.status, -1) << c.name << r.console;
    if (c.o.txt) {
      EXPECT_EQ(r.console.find("would both write"), std::string::npos) << c.name;
      EXPECT_EQ(r.names, std::set<std::string>(c.names.begin(), c.names.end())) << c.name;
      continue;
    }
    EXPECT_EQ(r.repeated, 0) << c.name;
    EXPECT_EQ(r.names, std::set<std::string>(c.names.begin(), c.names.end())) << c.name;
    // Messages name the outputs with their folder: that of the fixture.
    for (std::string line : c.lines) {
      for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@'))
        line.replace(at, 1, std::string(KESTRUM_TEST_DATA) + "/xmdf/");
      EXPECT_NE(r.console.find(line), std::string::npos) << c.name << "\n" << line << "\n" << r.console;
    }
  }
}

// Times of one dataset alike at 4 decimals get as many as tell them apart; a time held twice ends the run;
// one too wide for the name's field is written whole.
TEST(XmdfNames, TimesAlikeInNamesGetMoreDecimals) {
  const RunNames close = namesOfRun("close_times.xmdf", runOptions(kMif, false, "d", true));
  EXPECT_EQ(close.status, -1) << close.console;
  EXPECT_EQ(close.repeated, 0);
  EXPECT_EQ(close.names, (std::set<std::string>{"close_times_d_t1.00001.mif", "close_times_d_t1.00002.mif",
                                                "close_times_d_t2.00000.mif"}));
  const RunNames twice = namesOfRun("close_times.xmdf", runOptions(kMif, false, "h", true));
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.console.find("\nERROR - Output time 0.5 appears more than once in dataset \"River/Temporal/Water Level\" of " +
                               std::string(KESTRUM_TEST_DATA) + "/xmdf/close_times.xmdf: its outputs would replace each other.\n"),
            std::string::npos)
      << twice.console;
  // A time too wide for the 20-character field is written whole in the name.
  const RunNames wide = namesOfRun("close_times.xmdf", runOptions(kMif, false, "v", true));
  EXPECT_EQ(wide.status, -1) << wide.console;
  EXPECT_EQ(wide.names, (std::set<std::string>{"close_times_v_t0.0000.mif", "close_times_v_t1e+17.mif"}));
}
