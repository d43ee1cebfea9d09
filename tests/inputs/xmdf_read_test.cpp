// The .xmdf readers on the fixtures of tests/data/xmdf (make_fixtures.py there): the catalogue of a real
// file and of its variants, the files refused, the time search, one step read into the Dataset (values,
// wet flags, time), counts that do not fit, the one-call readers, the listing, the water-level readers
// and the datasets of the -txt layer.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inputs/dataset.h"
#include "inputs/xmdf_catalogue.h"
#include "inputs/xmdf_depth_duration.h"
#include "inputs/xmdf_listing.h"
#include "inputs/xmdf_read.h"
#include "inputs/xmdf_times.h"
#include "inputs_support.h"
#include "outputs/result_writer.h"
#include "platform/xmdf/xmdf.h"

using namespace inputs_test;

namespace {

std::string xmdfFixture(const std::string& name) { return std::string(KESTRUM_TEST_DATA) + "/xmdf/" + name; }

// The values make_fixtures.py writes (step k from 0).
constexpr int kValues = 12, kCells = 8;
const float kBaseDepth[kValues] = {0.5f, 0.25f, 0.125f, 0.0f, 0.75f, 1.0f, 0.375f, 0.0625f, 1.5f, 2.0f, 0.625f, 0.25f};
float depth(int n, int k) { return kBaseDepth[n] + 0.25f * static_cast<float>(k); }
float planeAt(int n, double c) { return static_cast<float>(0.5 * (1000.0 + 10.0 * (n % 4)) + 0.25 * (2000.0 + 10.0 * (n / 4)) + c); }
float velocityX(int n, int k) { return 0.125f * static_cast<float>(n % 4) + 0.0625f * static_cast<float>(k); }
float velocityY(int n) { return -0.25f * static_cast<float>(n / 4) + 0.5f; }

// Opens and catalogues a fixture as the input stage does.
XmdfFileSet catalogue(const std::string& path) {
  XmdfFileSet set = xmdfNewFileSet(path);
  xmdf_open_files(set);
  xmdf_get_dataset_names(set);
  xmdf_get_data_info(set);
  return set;
}

Dataset meshSized(int nValues = kValues, int nCells = kCells) {
  Dataset d = datAllocate(nCells, nValues);
  d.nValues = nValues;
  d.nCells = nCells;
  return d;
}

// Dataset `n` of the kind selected, its times read.
void select(XmdfFileSet& set, bool isVector, int n) {
  set.files[1].catalogue(isVector).iSelected = n;
  xmdf_get_num_times(set, true, 1, isVector, n);
  xmdf_get_times(set, true, 1, isVector, n);
}

class XmdfRead : public ::testing::Test {
 protected:
  void TearDown() override { xfcloseall(); }
};

}  // namespace

TEST_F(XmdfRead, EngineCatalogue) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  const XmdfFile& f = set.files[1];
  EXPECT_FLOAT_EQ(f.version, 99.99f);
  EXPECT_EQ(f.nValues, kValues);
  EXPECT_EQ(f.nActive, kCells);
  EXPECT_EQ(f.timeUnits, "Hours");
  const std::vector<std::string> scalars = {
      "River/Maximums/Depth", "River/Maximums/Water Level", "River/Minimums/Water Level", "River/Temporal/Depth",
      "River/Temporal/Water Level", "River/Times/Duration Above 0.1m", "River/Times/Time of First Depth > 0.1m",
      "River/Times/Time of Peak h"};
  ASSERT_EQ(f.scalar.nDatasets, 8);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(f.scalar.paths[static_cast<std::size_t>(j)], scalars[static_cast<std::size_t>(j - 1)]);
  ASSERT_EQ(f.vector.nDatasets, 2);
  EXPECT_EQ(f.vector.paths[2], "River/Temporal/Vector Velocity");
  EXPECT_EQ(f.scalarMaxIndex[1], 2);  // Water Level
  EXPECT_EQ(f.scalarMinIndex[1], 3);
  EXPECT_EQ(f.scalarTemporalIndex[2], 4);
  EXPECT_EQ(f.vectorTemporalIndex[3], 2);
  EXPECT_EQ(f.nDuration, 1);
  EXPECT_FLOAT_EQ(f.durationCutoff[1], 0.1f);
  EXPECT_EQ(f.peakIndex[1], 8);
  const std::string out = con.text();
  for (const char* line :
       {"\nOpening all .xmdf files to extract header information.\n", "XMDF Version: 99.99\n",
        "   Number of scalar datasets: 8\n   Maximum character length of dataset names: 39\n",
        "Scalar datasets available: \n    1: River/Maximums/Depth\n", "    8: River/Times/Time of Peak h\n",
        "Vector datasets available: \n    1: River/Maximums/Vector Velocity\n",
        "   Number of nodes:    12\n   Number of cells:    8\n   Time Units:         Hours\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
}

// The file's counts and time units come from scalar dataset 1, or from vector dataset 1 where the file holds
// vector datasets only; a file without any dataset is refused.
TEST_F(XmdfRead, CountsOfAFileWithoutScalarDatasets) {
  struct Case {
    const char* file;
    std::string countingPath;
  };
  const Case cases[] = {{"engine.xmdf", "River/Maximums/Depth"}, {"vector_only.xmdf", "River/Maximums/Vector Velocity"}};
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogue(xmdfFixture(c.file));
    const XmdfFile& f = set.files[1];
    EXPECT_EQ(f.countingPath, c.countingPath) << c.file;
    EXPECT_EQ(f.nValues, kValues) << c.file;
    EXPECT_EQ(f.nActive, kCells) << c.file;
    EXPECT_EQ(f.timeUnits, "Hours") << c.file;
    EXPECT_NE(con.text().find("   Number of nodes:    12\n   Number of cells:    8\n   Time Units:         Hours\n"),
              std::string::npos)
        << c.file << "\n" << con.text();
    xfcloseall();
  }
  Console con;
  const std::string file = xmdfFixture("no_datasets.xmdf");
  EXPECT_EQ(endStatus([&] { catalogue(file); }), 1);
  EXPECT_NE(con.text().find("\nERROR - No datasets in XMDF file \"" + file + "\": nothing to convert.\n"),
            std::string::npos)
      << con.text();
}

TEST_F(XmdfRead, VariantsReadAlike) {
  // Each variant holds River/Temporal/Depth: its catalogue, times and step 4 read as those of the engine file.
  struct Case {
    std::string file;
    int nActive;       // 0: the file has no wet/dry flags
    bool cellsDryAt4;  // cells 7 and 8 dry at the last step
  };
  const Case cases[] = {{"engine.xmdf", 8, true}, {"no_active.xmdf", 0, false}, {"times32.xmdf", 8, true},
                        {"no_grouptype.xmdf", 8, true}, {"null_padded.xmdf", 8, true},
                        {"vlen_strings.xmdf", 8, true}};
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogue(xmdfFixture(c.file));
    XmdfFile& f = set.files[1];
    EXPECT_EQ(f.nActive, c.nActive) << c.file;
    EXPECT_EQ(f.timeUnits, "Hours") << c.file;
    const int row = f.scalarTemporalIndex[2];
    ASSERT_GT(row, 0) << c.file;
    select(set, false, row);
    ASSERT_EQ(f.scalar.nTimes, 4) << c.file;
    EXPECT_EQ(f.scalar.times[4], 1.5) << c.file;
    Dataset d = meshSized();
    xmdf_get_data_time(set, 1, false, d, 4, true, true);
    EXPECT_EQ(d.time, 1.5f) << c.file;
    for (int n = 0; n < kValues; ++n) EXPECT_EQ(d.values[static_cast<std::size_t>(n + 1)].x, depth(n, 3)) << c.file;
    EXPECT_EQ(d.active[7], c.cellsDryAt4 ? 0 : 1) << c.file;
    EXPECT_EQ(d.active[1], 1) << c.file;
    xfcloseall();
  }
}

// What the library can say of a file it refuses follows the error: an HDF5 file without its "File Type".
TEST_F(XmdfRead, FilesRefused) {
  struct Case {
    const char* name;
    std::string cause;  // the line after the error ("" for none)
  };
  const Case cases[] = {{"not_hdf5.xmdf", ""}, {"truncated.xmdf", ""}, {"missing.xmdf", ""},
                        {"no_file_type.xmdf", "it has no \"File Type\" dataset."}};
  for (const Case& c : cases) {
    Console con;
    const std::string file = xmdfFixture(c.name);
    XmdfFileSet set = xmdfNewFileSet(file);
    EXPECT_EQ(endStatus([&] { xmdf_open_files(set); }), 1) << c.name;
    const std::string error = "\nERROR - Could not open XMDF file \"" + file + "\".\n";
    const std::size_t at = con.text().find(error);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << con.text();
    const std::string next = con.text().substr(at + error.size());
    if (c.cause.empty())
      EXPECT_EQ(next.rfind("   File ", 0), std::string::npos) << c.name << "\n" << next;
    else
      EXPECT_EQ(next.rfind("   File " + file + ": " + c.cause + "\n", 0), 0u) << c.name << "\n" << next;
  }
}

TEST_F(XmdfRead, StepsOfOneDataset) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  XmdfCatalogue& c = set.files[1].scalar;
  select(set, false, 4);
  Dataset d = meshSized();
  for (int i = 1; i <= kValues; ++i) d.values[static_cast<std::size_t>(i)].y = 7.0f;
  // The group opens on the first step and closes on the last; the steps between only read.
  for (int k = 1; k <= 4; ++k) {
    xmdf_get_data_time(set, 1, false, d, k, k == 1, k == 4);
    EXPECT_EQ(d.time, static_cast<float>(c.times[static_cast<std::size_t>(k)]));
    EXPECT_EQ(d.values[1].x, depth(0, k - 1));
    EXPECT_EQ(d.values[5].y, 7.0f);  // a scalar step leaves every y alone
    EXPECT_EQ(d.active[4], k == 1 ? 0 : 1);
  }
  const std::string out = con.text();
  EXPECT_EQ(out.find("Opening Group."), out.rfind("Opening Group."));
  EXPECT_NE(out.find("Reading scalar data at timestep 3\nFinished getting data\n"), std::string::npos);
  EXPECT_NE(out.find("Reading scalar data at timestep 4\nProcessing final timestep... closing group\n   Done\n"
                     "Finished getting data\n"),
            std::string::npos);

  // A step below 1 reads the closest time found; a vector step writes both components.
  XmdfCatalogue& v = set.files[1].vector;
  select(set, true, 2);
  xmdf_find_time(set, 0.6f, 0.2f, 1, 2, true);
  EXPECT_EQ(v.iClosestTime, 2);
  xmdf_get_data_time(set, 1, true, d, 0, true, true);
  EXPECT_TRUE(d.isVector);
  EXPECT_EQ(d.time, 0.5f);
  EXPECT_EQ(d.values[6].x, velocityX(5, 1));
  EXPECT_EQ(d.values[6].y, velocityY(5));
}

TEST_F(XmdfRead, NoDatasetToRead) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  XmdfCatalogue& c = set.files[1].scalar;
  select(set, false, 5);
  // No dataset selected: the Temporal one of the path search is read and stays selected.
  c.iSelected = 0;
  c.iTemporal = 5;
  Dataset d = meshSized();
  xmdf_get_data_time(set, 1, false, d, 2, true, true);
  EXPECT_EQ(c.iSelected, 5);
  EXPECT_EQ(d.values[1].x, planeAt(0, -989.5));
  c.iSelected = 0;
  c.iTemporal = 0;
  Console con2;
  EXPECT_EQ(endStatus([&] { xmdf_get_data_time(set, 1, false, d, 2, true, true); }), 1);
  EXPECT_EQ(con2.text(), "ERROR - Unable trying to open group ID = 0 [xmdf_get_data_time] \n\nPress Enter to Close\n");
}

TEST_F(XmdfRead, CountsThatDoNotFitAreRefused) {
  struct Case {
    std::string file;
    int nValues, nCells;
    std::string message;
  };
  const Case cases[] = {
      {"engine.xmdf", 16, kCells,
       "ERROR - Dataset \"River/Temporal/Depth\" holds 12 values per time step, expecting one per mesh node: 16."},
      {"engine.xmdf", kValues, 9,
       "ERROR - Dataset \"River/Temporal/Depth\" holds 8 wet/dry flags per time step, expecting one per mesh cell: 9."},
      {"wrong_counts.xmdf", kValues, kCells,
       "ERROR - Dataset \"River/Temporal/Depth\" holds 7 wet/dry flags per time step, expecting one per mesh cell: 8."},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogue(xmdfFixture(c.file));
    const int row = set.files[1].scalarTemporalIndex[2];
    set.files[1].scalar.iSelected = row;
    set.files[1].scalar.nTimes = 1;
    set.files[1].scalar.times.assign(2, 0.0);
    Dataset d = meshSized(c.nValues, c.nCells);
    d.values[1].x = 42.0f;
    EXPECT_EQ(endStatus([&] { xmdf_get_data_time(set, 1, false, d, 1, true, true); }), 1) << c.file;
    EXPECT_NE(con.text().find(c.message), std::string::npos) << con.text();
    EXPECT_EQ(d.values[1].x, 42.0f);  // nothing was read
    xfcloseall();
  }
}

TEST_F(XmdfRead, DatasetWithoutTimesIsRefused) {
  const std::string name = (std::filesystem::temp_directory_path() / "no_steps.xmdf").string();
  std::int32_t file = 0, group = 0, ds = 0;
  ASSERT_EQ(xfcreatefile_f(name, file, true), 0);
  ASSERT_EQ(xfcreategenericgroup_f(file, "River/Temporal", group), 0);
  ASSERT_EQ(xfcreatescalardataset_f(group, "Depth", "m", "Hours", 0, ds), 0);
  xfcloseall();
  Console con;
  XmdfFileSet set = xmdfNewFileSet(name);
  xmdf_open_files(set);
  xmdf_get_dataset_names(set);
  EXPECT_EQ(endStatus([&] { xmdf_get_num_times(set, true, 1, false, 1); }), 1);
  // However the layer counts a dataset that never got a step, no time of it is read.
  EXPECT_NE(con.text().find("[XF_GET_DATASET_NUM_TIMES]"), std::string::npos)
      << con.text();
}

TEST(XmdfTimes, ClosestTime) {
  struct Case {
    std::vector<double> times;
    float time, tolerance;
    int step;        // 0: the run ends
    std::string line;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{1.0, 2.0, 3.0}, 2.4f, 0.5f, 2, "   Found closest time: 2.\n"},
      {{1.0, 3.0}, 2.0f, 1.0f, 1, "   Found closest time: 1.\n"},  // the first of equal distances
      {{1.0, 3.0}, 2.0f, 0.0001f, 0, "ERROR - Closest time \"1.\" is not within time search tolerance\n"},
      {{0.5, 1.0}, 0.75f, 0.25f, 1, "   Found closest time: 0.5\n"},  // exactly the tolerance away
      {{nan, 4.0}, 4.0f, 0.1f, 2, "   Found closest time: 4.\n"},    // a distance that is no number never wins
      {{1.0000000001}, 1.0f, 0.0001f, 1, "   Found closest time: 1.\n"},
      {{}, 1.0f, 0.1f, 0, "ERROR - No output times to search [xmdf_find_time]."},
  };
  for (const Case& c : cases) {
    Console con;
    std::vector<double> times(1, 0.0);
    times.insert(times.end(), c.times.begin(), c.times.end());
    int step = 0;
    const int status = endStatus([&] { step = xmdfClosestTime(times, static_cast<int>(c.times.size()), c.time, c.tolerance); });
    if (c.step == 0) {
      EXPECT_EQ(status, 1) << c.time;
    } else {
      EXPECT_EQ(status, -1) << c.time;
      EXPECT_EQ(step, c.step) << c.time;
    }
    EXPECT_NE(con.text().find(c.line), std::string::npos) << con.text();
  }
}

// A search that takes no step names the dataset and what it holds: for a time, the time asked for; for
// a maximum or minimum (no time asked for), that none of its steps is one.
TEST(XmdfTimes, SearchWithoutAStepNamesTheDataset) {
  struct Case {
    std::vector<double> times;
    float time, tolerance;
    std::string lines;
  };
  const Case cases[] = {
      {{0.0, 3.0}, 1.5f, 0.0001f,
       "ERROR - Closest time \"0.\" is not within time search tolerance\n"
       "   Dataset \"Model/Temporal/Depth\" of m.xmdf holds no time step within 0.0001 of the time asked for, 1.5: "
       "it holds 2 time steps (times 0. and 3.).\n"},
      {{1.5, 3.0}, 99999.0f, 0.0001f,
       "ERROR - Dataset \"Model/Temporal/Depth\" of m.xmdf holds 2 time steps (times 1.5 and 3.), none of which is "
       "the maximum asked for.\n"
       "   A dataset of one step is taken as the maximum; of several steps, only a step at time 99999 is.\n"},
      {{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}, -99999.0f, 0.0001f,
       "ERROR - Dataset \"Model/Temporal/Depth\" of m.xmdf holds 7 time steps (times 0., 0.5, ... 3.), none of which "
       "is the minimum asked for.\n"},
      {{0.0, 1.0, 2.0}, 2.5f, 0.25f, "of the time asked for, 2.5: it holds 3 time steps (times 0., 1. and 2.).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    XmdfFileSet set;
    set.nFiles = 1;
    set.files.resize(2);
    XmdfFile& f = set.files[1];
    f.name = "m.xmdf";
    f.scalar.nDatasets = 1;
    f.scalar.paths = {"", "Model/Temporal/Depth"};
    f.scalar.nTimes = static_cast<int>(c.times.size());
    f.scalar.times.assign(1, 0.0);
    f.scalar.times.insert(f.scalar.times.end(), c.times.begin(), c.times.end());
    Console con;
    EXPECT_EQ(endStatus([&] { xmdf_find_time(set, c.time, c.tolerance, 1, 1, false); }), 1);
    EXPECT_NE(con.text().find(c.lines), std::string::npos) << con.text();
  }
  // A maximum at time 99999 among several steps is taken.
  XmdfFileSet set;
  set.nFiles = 1;
  set.files.resize(2);
  XmdfCatalogue& c = set.files[1].scalar;
  c.nDatasets = 1;
  c.paths = {"", "Model/Temporal/Depth"};
  c.nTimes = 3;
  c.times = {0.0, 1.0, 99999.0, 2.0};
  Console con;
  xmdf_find_time(set, 99999.0f, 0.0001f, 1, 1, false);
  EXPECT_EQ(c.iClosestTime, 2);
}

TEST_F(XmdfRead, OneCallReaders) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  XmdfFile& f = set.files[1];
  f.scalar.iMaximums = 2;
  f.scalar.iMinimums = 3;
  Dataset d = meshSized();
  xmdf_get_max_data(set, 1, false, d);
  EXPECT_EQ(d.values[12].x, planeAt(11, -988.5));
  xmdf_get_min_data(set, 1, false, d);
  EXPECT_EQ(d.values[12].x, planeAt(11, -990.0));
  xmdf_get_single_data(set, 1, false, d, 8);  // Time of Peak h: 0.25 * (n % 7)
  EXPECT_EQ(d.values[4].x, 0.75f);
  EXPECT_EQ(endStatus([&] { xmdf_get_single_data(set, 1, false, d, 4); }), 1);
  EXPECT_NE(con.text().find("\nERROR - Multiple output times exits, expecting 1.\nContact "), std::string::npos);

  // The temporal maximum merges every step into what the record holds.
  f.scalar.iTemporal = 4;
  f.scalar.nTimes = 4;
  Dataset m = meshSized();
  for (int i = 1; i <= kValues; ++i) m.values[static_cast<std::size_t>(i)].x = -1.0f;
  m.values[2].x = 100.0f;  // above every step: kept
  for (int j = 1; j <= kCells; ++j) m.active[static_cast<std::size_t>(j)] = 0;
  xmdf_get_temporal_max(set, 1, false, m);
  EXPECT_EQ(m.values[1].x, depth(0, 3));
  EXPECT_EQ(m.values[2].x, 100.0f);
  for (int j = 1; j <= kCells; ++j) EXPECT_EQ(m.active[static_cast<std::size_t>(j)], 1) << j;  // once wet

  f.vector.iTemporal = 2;
  f.vector.nTimes = 4;
  Dataset v = meshSized();
  xmdf_get_temporal_max(set, 1, true, v);
  EXPECT_EQ(v.values[2].x, velocityX(1, 3));
  EXPECT_EQ(v.values[2].y, velocityY(1));
}

TEST_F(XmdfRead, Listing) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  const auto dir = scratchDir();
  ResultWriter w;
  w.isText = true;
  w.fileNameSet = true;
  w.fileName = (dir / "engine_info.txt").string();
  xmdf_write_info(set, w);
  int unit = w.unit;
  CLOSER(unit);
  std::ifstream in(dir / "engine_info.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string listing = text.str();
  EXPECT_EQ(listing.rfind(xmdfFixture("engine.xmdf") + "\n\nVector Datasets\nNumber Datasets:   2\n\n"
                                                       "River/Maximums/Vector Velocity\nNum Times  1\n          0.000\n",
                          0),
            0u)
      << listing;
  EXPECT_NE(listing.find("\nScalar Datasets\nNumber Datasets:   8\n"), std::string::npos);
  EXPECT_NE(listing.find("\nRiver/Temporal/Depth\nNum Times  4\n          0.000\n          0.500\n          1.000\n"
                         "          1.500\n"),
            std::string::npos);
  EXPECT_EQ(set.files[1].fileId, 0);  // the file is closed once listed
}

TEST_F(XmdfRead, WaterLevels) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  WaterLevelData wl;
  xmdf_find_water_level(set, wl, 1);
  EXPECT_EQ(wl.iMaxWaterLevel, 2);
  EXPECT_EQ(wl.iTemporalWaterLevel, 5);
  xmdf_get_water_level(set, wl, 1, 99999.0f, 0.001f, 0, 0);
  EXPECT_EQ(wl.values[1], planeAt(0, -988.5));
  select(set, false, 5);
  xmdf_get_water_level(set, wl, 1, 0.9f, 0.2f, 0, 0);
  EXPECT_EQ(wl.values[1], planeAt(0, -989.0));
  EXPECT_EQ(endStatus([&] { xmdf_get_water_level(set, wl, 1, -99999.0f, 0.001f, 0, 0); }), 1);
  EXPECT_NE(con.text().find("\nERROR - Minimums data not supported for difference.\n"), std::string::npos);
}

TEST_F(XmdfRead, DepthAndDuration) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
  std::vector<float> maxDepth, activity, duration;
  EXPECT_TRUE(xmdf_get_depth_duration(set, "Depth", kCells, kValues, maxDepth, activity, duration));
  EXPECT_EQ(maxDepth[1], depth(0, 3));
  EXPECT_EQ(duration[2], 1.375f);  // 1.5 - 0.125 * (n % 5)
  EXPECT_EQ(activity[8], 1.0f);
  // Both "Depth" paths are reported; the one in Maximums is read.
  EXPECT_NE(con.text().find("   Found: \"River/Maximums/Depth\".\n   Found: \"River/Temporal/Depth\".\n"),
            std::string::npos);

  // One of the two alone: the layer is left out with a warning, and the run goes on (the text table does
  // not need them). A vector quantity has no scalar Maximums dataset.
  struct OneMissing {
    const char* file;
    const char* name;
    const char* warning;
  } missing[] = {{"no_active.xmdf", "Depth", "Warning - No duration dataset found for file: "},
                 {"engine.xmdf", "Vector Velocity", "Warning - No maximum depth dataset found for file: "}};
  for (const OneMissing& m : missing) {
    Console one;
    XmdfFileSet set1 = catalogue(xmdfFixture(m.file));
    bool read = true;
    EXPECT_EQ(endStatus([&] { read = xmdf_get_depth_duration(set1, m.name, kCells, kValues, maxDepth, activity, duration); }),
              -1)
        << m.file;
    EXPECT_FALSE(read) << m.file;
    EXPECT_NE(one.text().find(m.warning), std::string::npos) << one.text();
    EXPECT_NE(one.text().find("\nWARNING - The maximum depth and time wet layer (-txt) is left out: it needs both a "
                              "scalar Maximums dataset of \"" +
                              std::string(m.name) + "\" and a \"Duration Above\" dataset in the Times folder of " +
                              xmdfFixture(m.file) + "\n"),
              std::string::npos)
        << one.text();
    EXPECT_EQ(one.text().find("Getting data from group"), std::string::npos) << one.text();
  }
  // Neither: the run ends.
  Console none;
  XmdfFileSet bare = catalogue(xmdfFixture("no_active.xmdf"));
  EXPECT_EQ(endStatus([&] { xmdf_get_depth_duration(bare, "Water Level", kCells, kValues, maxDepth, activity, duration); }),
            1);
  EXPECT_NE(none.text().find("ERROR - Required water level data could not be found in "), std::string::npos);
}

// Of the Maximums datasets whose path holds the name, the one it names: Depth beside Depth Difference
// (listed later), whichever the case; a name that is none of them takes the last.
TEST_F(XmdfRead, MaximumOfTheNameItself) {
  struct Case {
    const char* name;
    const char* taken;
    float first, last;  // the maximum read at nodes 1 and 12
  };
  const Case cases[] = {{"Depth", "Depth", depth(0, 3), depth(11, 3)},
                        {"DEPTH", "Depth", depth(0, 3), depth(11, 3)},
                        {"depth difference", "Depth Difference", 100.0f, 105.5f},
                        {"epth", "Depth Difference", 100.0f, 105.5f}};
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogue(std::string(KESTRUM_TEST_DATA) + "/e2e/models/select.xmdf");
    std::vector<float> maxDepth, activity, duration;
    ASSERT_TRUE(xmdf_get_depth_duration(set, c.name, kCells, kValues, maxDepth, activity, duration)) << c.name;
    EXPECT_EQ(maxDepth[1], c.first) << c.name;
    EXPECT_EQ(maxDepth[12], c.last) << c.name;
    EXPECT_NE(con.text().find("\nGetting data from group: River/Maximums/" + std::string(c.taken) + "\n"),
              std::string::npos)
        << con.text();
    xfcloseall();
  }
}

TEST_F(XmdfRead, OlderTimeSearch) {
  struct Case {
    float time;
    int selected, step;
    std::string line;
  };
  const Case cases[] = {
      {99999.0f, 2, 1, "Looking for data in /Maximums/ folder.\nFound River/Maximums/Water Level\n"},
      {-99999.0f, 3, 1, "Found River/Minimums/Water Level\n"},
      {99999.1f, 0, 0, "ERROR - Should not be here (extract vector for /times/) \n"},  // only informs
      {99999.0078125f, 5, 4, "   Found closest time: 1.5\n"},  // the next float above the code is a time
      {0.6f, 5, 2, "   Found closest time: 0.5\n"},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogue(xmdfFixture("engine.xmdf"));
    XmdfCatalogue& s = set.files[1].scalar;
    s.iMaximums = 2;
    s.iMinimums = 3;
    s.iTemporal = 5;
    select(set, false, 5);
    s.iSelected = 0;
    s.iClosestTime = 0;
    const int status = endStatus([&] { xmdf_find_time_all(set, c.time, c.time > 90000.0f ? 100000.0f : 0.2f); });
    EXPECT_EQ(status, -1) << c.time;
    EXPECT_EQ(s.iSelected, c.selected) << c.time;
    EXPECT_EQ(s.iClosestTime, c.step) << c.time;
    EXPECT_NE(con.text().find(c.line), std::string::npos) << con.text();
  }
}

// A dataset name in UTF-8 is kept whole: the two names alike up to their first byte above 127 list and
// read as two datasets.
TEST_F(XmdfRead, NonAsciiNamesKeepTheirOwnDataset) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("nonascii.xmdf"));
  const XmdfCatalogue& c = set.files[1].scalar;
  ASSERT_EQ(c.nDatasets, 2);
  EXPECT_EQ(c.paths[1], "River/Temporal/Depth");
  EXPECT_EQ(c.paths[2], "River/Temporal/Depth\xC3\xA9");
  EXPECT_EQ(c.parsed[2].name, "Depth\xC3\xA9");
  EXPECT_NE(con.text().find("    2: River/Temporal/Depth\xC3\xA9\n"), std::string::npos);
  select(set, false, 2);
  Dataset d = meshSized();
  xmdf_get_data_time(set, 1, false, d, 2, true, true);
  EXPECT_EQ(d.values[1].x, depth(0, 1) + 10.0f);
}

// Times and values that are not finite numbers are refused where met, naming the dataset, the step and
// the value; nothing of the refused step reaches the record.
TEST_F(XmdfRead, NonFiniteTimesAndValuesAreRefused) {
  struct Case {
    bool vector;
    std::string path;  // the dataset, read at its step 1..4 from the first (times alone when step is 0)
    int step;
    std::string message;
  };
  const std::string file = xmdfFixture("nonfinite.xmdf");
  const Case cases[] = {
      {false, "River/Temporal/Depth", 0,
       "ERROR - .xmdf dataset \"River/Temporal/Depth\" holds a time step whose time is not a finite number "
       "(time step 2: NaN): " + file},
      {false, "River/Minimums/Depth", 0,
       "ERROR - .xmdf dataset \"River/Minimums/Depth\" holds a time step whose time is not a finite number "
       "(time step 1: +Infinity): " + file},
      {false, "River/Temporal/Water Level", 3,
       "ERROR - .xmdf dataset \"River/Temporal/Water Level\" holds a value that is not a finite number "
       "(value 5: +Infinity) in time step 3 at time 1.000: " + file},
      {true, "River/Temporal/Vector Velocity", 1,
       "ERROR - .xmdf dataset \"River/Temporal/Vector Velocity\" holds a value that is not a finite number "
       "(value 2, y component: NaN) in time step 1 at time 0.000: " + file},
  };
  for (const Case& c : cases) {
    Console con;
    XmdfFileSet set = catalogue(file);
    const XmdfCatalogue& cat = set.files[1].catalogue(c.vector);
    int n = 0;
    for (int j = 1; j <= cat.nDatasets; ++j)
      if (cat.paths[static_cast<std::size_t>(j)] == c.path) n = j;
    ASSERT_GT(n, 0) << c.path;
    Dataset d = meshSized();
    d.values[5].x = 42.0f;
    const int status = endStatus([&] {
      select(set, c.vector, n);
      for (int k = 1; k <= c.step; ++k) xmdf_get_data_time(set, 1, c.vector, d, k, k == 1, k == c.step);
    });
    EXPECT_EQ(status, 1) << c.path;
    EXPECT_NE(con.text().find("\n" + c.message + "\n"), std::string::npos) << con.text();
    if (c.step > 1) {
      EXPECT_EQ(d.values[5].x, planeAt(4, -989.5)) << "step " << c.step - 1 << " stays";
    }
    xfcloseall();
  }
}

// Failures of the library name their cause and the dataset: the existing message, then what was found.
TEST_F(XmdfRead, FailuresNameTheirDatasetAndCause) {
  struct Case {
    std::string file;
    bool counts;  // catalogue alone (false), or the times of scalar dataset 1 counted too
    std::string message;
  };
  std::string deep = "River";
  for (int i = 0; i < 64; ++i) deep += "/F";
  const Case cases[] = {
      {"cycle.xmdf", false,
       "ERROR - Getting scalar data set information. The group \"River/Temporal/Up\" is a link back to \"River\", "
       "a group that holds it: a link cycle."},
      {"deep.xmdf", false,
       "ERROR - Getting scalar data set information. Groups nest more than 64 deep at \"" + deep + "\"."},
      {"bad_values.xmdf", false,
       "ERROR - Exracting Number of Values in Dataset [XF_GET_DATASET_NUMVALS]. Dataset \"River/Temporal/Depth\" of " +
           xmdfFixture("bad_values.xmdf") +
           ": its Values array is neither (time steps, values) nor (time steps, values, 2)."},
      {"wrong_counts.xmdf", true,
       "ERROR - Extracting number of times [XF_GET_DATASET_NUM_TIMES] from xmdf file " +
           xmdfFixture("wrong_counts.xmdf") +
           ", dataset \"River/Temporal/Depth\": its Times array holds 3 time steps and its Values array 4."},
  };
  for (const Case& c : cases) {
    Console con;
    const int status = endStatus([&] {
      XmdfFileSet set = catalogue(xmdfFixture(c.file));
      if (c.counts) xmdf_get_num_times(set, true, 1, false, 1);
    });
    EXPECT_EQ(status, 1) << c.file;
    EXPECT_NE(con.text().find("\n" + c.message + "\n"), std::string::npos) << con.text();
    xfcloseall();
  }
}

// Scalar dataset 1 without wet/dry flags gives the file no count of them; the water level read takes the
// count of its own dataset.
TEST_F(XmdfRead, WaterLevelCountsTheFlagsOfItsOwnDataset) {
  Console con;
  XmdfFileSet set = catalogue(xmdfFixture("wl_no_active.xmdf"));
  ASSERT_EQ(set.files[1].nActive, 0);
  WaterLevelData wl;
  xmdf_find_water_level(set, wl, 1);
  xmdf_get_water_level(set, wl, 1, 99999.0f, 0.001f, 0, 0);
  ASSERT_EQ(wl.active.size(), static_cast<std::size_t>(kCells) + 1);
  EXPECT_EQ(wl.active[3], 0);
  EXPECT_EQ(wl.active[4], 1);
  EXPECT_EQ(wl.values[12], planeAt(11, -988.5));
  select(set, false, wl.iTemporalWaterLevel);
  xmdf_get_water_level(set, wl, 1, 1.5f, 0.001f, 0, 0);
  EXPECT_EQ(wl.active[7], 0);  // the last step: cells 7 and 8 dry
  EXPECT_EQ(wl.active[3], 1);
  EXPECT_EQ(wl.values[1], planeAt(0, -988.5));
}
