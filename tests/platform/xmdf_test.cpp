// The XMDF layer on the fixtures of tests/data/xmdf (made by make_fixtures.py there): the catalogue and its
// order, every read entry point, the files it refuses, the counts it checks, and files it writes read back.
#include "platform/xmdf/xmdf.h"

#include <hdf5.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_pages.h"
#include "platform/os.h"

namespace {

// Builds the full path of a file under the xmdf folder of the test data root that the build passes
// in as KESTRUM_TEST_DATA. Each read test opens its file read-only through this path.
std::string fixture(const std::string& name) { return std::string(KESTRUM_TEST_DATA) + "/xmdf/" + name; }

// Places a file the test writes in the system's temporary folder. Names are fixed, so a later run
// finds the earlier file there; the write tests create with overwrite set so that this does not
// fail them.
std::string scratch(const std::string& name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The values make_fixtures.py writes, step k counted from 0.
constexpr int kValues = 12, kCells = 8;
// Node n lies on a grid four nodes wide and 10 units apart, so the 12 values form 4 columns by 3
// rows. For example, n = 5 gives x = 1000 + 10·1 = 1010, and nodeY gives y = 2000 + 10·1 = 2010.
double nodeX(int n) { return 1000.0 + 10.0 * (n % 4); }
double nodeY(int n) { return 2000.0 + 10.0 * (n / 4); }
// Every depth is a sum of powers of two, and so is the 0.25·k that depth() adds. Values read back
// can therefore be compared exactly as floats: depth(2)[0] = 0.5 + 0.5 = 1.0.
const float kBaseDepth[kValues] = {0.5f, 0.25f, 0.125f, 0.0f, 0.75f, 1.0f, 0.375f, 0.0625f, 1.5f, 2.0f, 0.625f, 0.25f};
// One row of cell flags for each of the four time steps. Step 1 has cell 3 inactive, and step 4
// has cells 6 and 7 inactive. The read tests index this by step − 1.
const int kActive[4][kCells] = {{1, 1, 1, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
                                {1, 1, 1, 1, 1, 1, 0, 0}};
// The depths of step k (counted from 0). Each base depth is raised by a quarter per step.
std::vector<float> depth(int k) {
  std::vector<float> v;
  for (float d : kBaseDepth) v.push_back(d + 0.25f * k);
  return v;
}
// A plane sampled at each node, with constant c. Step 1 of the water level uses c = −990, so node
// 0 gives 0.5·1000 + 0.25·2000 − 990 = 10.
std::vector<float> plane(double c) {
  std::vector<float> v;
  for (int n = 0; n < kValues; ++n) v.push_back(static_cast<float>(0.5 * nodeX(n) + 0.25 * nodeY(n) + c));
  return v;
}
// Interleaved (x, y) pairs, 2·kValues floats in all. The x component grows with the column and the
// step; the y component falls with the row. For example, n = 5, k = 1 gives x = 0.125 + 0.0625 =
// 0.1875 and y = −0.25 + 0.5 = 0.25.
std::vector<float> velocity(int k) {
  std::vector<float> v;
  for (int n = 0; n < kValues; ++n) {
    v.push_back(static_cast<float>(0.125 * (n % 4) + 0.0625 * k));
    v.push_back(static_cast<float>(-0.25 * (n / 4) + 0.5));
  }
  return v;
}

// Opens a fixture and closes every id at the end of the test, whatever it left open.
class OpenXmdf {
 public:
  // The id is meaningful only when status is 0. Tests assert status before using it.
  explicit OpenXmdf(const std::string& name) { status = xfopenfile_f(fixture(name), true, id); }
  // xfcloseall closes every id the layer has handed out, not only this file's. Groups opened
  // through GroupOpen, which has no destructor, are released here as well.
  ~OpenXmdf() { xfcloseall(); }
  int status = -99;
  std::int32_t id = 0;
};

// Lists paths with the two-call protocol. The info call gives the count n and the slot length len,
// and the paths call fills n slots of len bytes. Each slot is then checked to be NUL-filled past
// its path. len must equal the longest path plus its NUL, so slots that are too wide are reported
// as well.
std::vector<std::string> listPaths(std::int32_t file, bool vector) {
  std::int32_t n = -1, len = -1;
  EXPECT_EQ((vector ? xfgetvectordatasetsinfo_f : xfgetscalardatasetsinfo_f)(file, n, len), 0);
  // Filling with 'x' makes any byte that the paths call leaves unwritten fail the NUL-fill check
  // below.
  std::vector<char> buffer(static_cast<std::size_t>(n) * len, 'x');
  EXPECT_EQ((vector ? xfgetvectordatasetpaths_f : xfgetscalardatasetpaths_f)(file, n, len, buffer), 0);
  std::vector<std::string> paths;
  std::size_t longest = 0;
  for (int k = 0; k < n; ++k) {
    // Slot k starts at k·len. The path is read up to its first NUL.
    const char* slot = buffer.data() + static_cast<std::size_t>(k) * len;
    paths.emplace_back(slot);
    longest = std::max(longest, paths.back().size() + 1);
    for (std::size_t i = paths.back().size(); i < static_cast<std::size_t>(len); ++i)
      EXPECT_EQ(slot[i], '\0') << "slot " << k << " is NUL-filled after its path";
  }
  EXPECT_EQ(static_cast<std::size_t>(len), longest) << "the length counts the NUL of the longest path";
  return paths;
}

// Opens a dataset group by path. It has no destructor: the group is closed by OpenXmdf's
// xfcloseall, by xfcloseall directly, or by xfclosegroup_f.
struct GroupOpen {
  GroupOpen(std::int32_t file, const std::string& path) { status = xfopengroup_f(file, path, id); }
  int status = -99;
  std::int32_t id = 0;
};

}  // namespace

// Depth-first, children in byte-wise name order, dataset groups not entered; the "Coordinates" group and
// root datasets are passed over.
TEST(XmdfCatalogue, ListsDatasetPathsDepthFirstInNameOrder) {
  struct Case {
    const char* file;
    std::vector<std::string> scalar, vector;
  };
  // Byte-wise order puts "Maximums" before "Minimums" and "Temporal" before "Times" ('e' < 'i').
  // Within Times, "Duration…" comes first, then "Time of First…" before "Time of Peak…" ('F' <
  // 'P').
  const std::vector<std::string> engineScalar{"River/Maximums/Depth",
                                              "River/Maximums/Water Level",
                                              "River/Minimums/Water Level",
                                              "River/Temporal/Depth",
                                              "River/Temporal/Water Level",
                                              "River/Times/Duration Above 0.1m",
                                              "River/Times/Time of First Depth > 0.1m",
                                              "River/Times/Time of Peak h"};
  // Each file exercises one way of marking or storing the datasets. The catalogue must come out
  // the same for all of them: no GroupType attribute, null-padded strings, variable-length
  // strings, 32-bit times, or no Active array.
  const std::vector<Case> cases{
      {"engine.xmdf", engineScalar, {"River/Maximums/Vector Velocity", "River/Temporal/Vector Velocity"}},
      // Known by their arrays alone; the vector one by Values of (nT, n, 2).
      {"no_grouptype.xmdf", {"River/Temporal/Depth", "River/Temporal/Water Level"}, {"River/Temporal/Vector Velocity"}},
      {"null_padded.xmdf", {"River/Maximums/Depth", "River/Temporal/Depth"}, {}},
      {"vlen_strings.xmdf", {"River/Temporal/Depth"}, {}},
      {"times32.xmdf", {"River/Temporal/Depth"}, {"River/Temporal/Vector Velocity"}},
      {"no_active.xmdf", {"River/Maximums/Depth", "River/Temporal/Depth"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OpenXmdf f(c.file);
    ASSERT_EQ(f.status, 0);
    EXPECT_EQ(listPaths(f.id, false), c.scalar);
    EXPECT_EQ(listPaths(f.id, true), c.vector);
  }
}

// Names the file marks as UTF-8 (tests/data/e2e/make_name_case_fixtures.py) are listed as their letters in
// the form of the run's names: on Windows the code page's bytes where it holds every letter (1252 here),
// else UTF-8 for every path, the form then UTF-8 for the run; on Linux the bytes as they are. Each path
// listed opens its own dataset, also where two links of a group list alike (a name marked UTF-8 beside its
// letters in code-page bytes): those are listed by their bytes.
TEST(XmdfCatalogue, NamesMarkedUtf8ListAsTheirLettersInTheRunsForm) {
  struct Row {
    const char* file;
    OsNameForm form;                      // the run's form before the listing (Windows)
    bool fits;                            // xfnamesfitnameform_f on Windows
    std::vector<std::string> windows;     // the paths listed on Windows (code page 1252)
    std::vector<std::string> linux;       // and on Linux
    std::vector<float> added;             // what each dataset adds to the depths
  };
  // The group all these dataset names sit in.
  const std::string t = "River/Temporal/";
  // In UTF-8 the lead byte C3 is shared, so the second bytes (8C < 96 < 9C < B6) fix the order in
  // which they are listed.
  const std::vector<std::string> names = {t + "\xC3\x8C" "b", t + "\xC3\x96" "depth", t + "\xC3\x9C" "b",
                                          t + "\xC3\xB6" "depth"};  // Ìb Ödepth Üb ödepth, in the file's order
  // The second name holds Greek letters, which code page 1252 lacks. That makes the file's names
  // not fit the code-page form on Windows.
  const std::vector<std::string> greek = {t + "\xC3\x96" "depth", t + "\xCE\x92\xCE\xAC\xCE\xB8\xCE\xBF\xCF\x82"};
  // The same letters twice: once as the UTF-8 bytes of Ö, once as the single code-page byte D6.
  // Both are listed by their bytes so that each opens its own dataset.
  const std::vector<std::string> alike = {t + "\xC3\x96" "depth", t + "\xD6" "depth"};
  const OsNameForm codePage = OsNameForm::CodePage, utf8 = OsNameForm::Utf8;
  // Under the code-page form, the Windows listing gives each letter as its one 1252 byte (CC, D6,
  // DC, F6). `added` tells the datasets apart: the first value of step 1 of Ìb is 0.5 + 30 = 30.5.
  const std::vector<Row> rows = {
      {"utf8names.xmdf", codePage, true, {t + "\xCC" "b", t + "\xD6" "depth", t + "\xDC" "b", t + "\xF6" "depth"},
       names, {30, 0, 20, 10}},
      {"utf8names.xmdf", utf8, true, names, names, {30, 0, 20, 10}},
      {"utf8greek.xmdf", codePage, false, greek, greek, {0, 10}},
      {"utf8alike.xmdf", codePage, true, alike, alike, {0, 10}},
      {"utf8alike.xmdf", utf8, true, alike, alike, {0, 10}},
  };
  // The expected Windows rows spell letters as 1252 bytes, so any other code page would fail them
  // without a fault in the layer.
  if (kWindowsBuild && systemTextCodePage() != 1252) GTEST_SKIP() << "the rows reckon with a Western system";
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + (r.form == utf8 ? " (UTF-8 names)" : " (code-page names)"));
    // The form is set before the file opens, because the listing and the switch to UTF-8 are made
    // from the form in force.
    osSetNameForm(r.form);
    std::int32_t id = 0;
    ASSERT_EQ(xfopenfile_f(std::string(KESTRUM_TEST_DATA) + "/e2e/models/" + r.file, true, id), 0);
    bool fits = false;
    ASSERT_EQ(xfnamesfitnameform_f(id, fits), 0);
    // On Linux every name fits, since names pass through as the file's bytes.
    EXPECT_EQ(fits, kWindowsBuild ? r.fits : true);
    const std::vector<std::string> paths = listPaths(id, false);
    EXPECT_EQ(paths, kWindowsBuild ? r.windows : r.linux);
    // A name the code page lacks makes the run's names UTF-8 before the first path is listed.
    EXPECT_EQ(osNameForm(), kWindowsBuild && !r.fits ? utf8 : r.form);
    ASSERT_EQ(paths.size(), r.added.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
      // Opening each listed path and reading its first value shows that the path leads to its own
      // dataset, not to the one that lists alike.
      GroupOpen g(id, paths[k]);
      ASSERT_EQ(g.status, 0) << paths[k];
      std::vector<float> values(kValues);
      EXPECT_EQ(xfreadscalarvaluestimestep_f(g.id, 1, kValues, values), 0);
      EXPECT_EQ(values[0], kBaseDepth[0] + r.added[k]) << paths[k];
    }
    // No OpenXmdf guards this loop, so ids are closed here before the next row opens the file
    // again.
    xfcloseall();
  }
  // The name form is global, so it is put back to the code page for the tests that follow.
  osSetNameForm(OsNameForm::CodePage);
}

TEST(XmdfCatalogue, PathCallsCheckCountsSlotsAndBuffer) {
  OpenXmdf f("engine.xmdf");
  ASSERT_EQ(f.status, 0);
  std::int32_t n = 0, len = 0;
  ASSERT_EQ(xfgetscalardatasetsinfo_f(f.id, n, len), 0);
  EXPECT_EQ(n, 8);
  // The longest engine path is 38 bytes, so each slot is 39 with its NUL.
  EXPECT_EQ(len, static_cast<std::int32_t>(std::string("River/Times/Time of First Depth > 0.1m").size() + 1));
  std::vector<char> buffer(static_cast<std::size_t>(n) * len);
  EXPECT_LT(xfgetscalardatasetpaths_f(f.id, n - 1, len, buffer), 0) << "a count other than the file's";
  // The span is cut by n bytes to exactly n·(len − 1). The refusal must then come from the narrow
  // slot, not from the buffer size.
  EXPECT_LT(xfgetscalardatasetpaths_f(f.id, n, len - 1, std::span<char>(buffer.data(), buffer.size() - n)), 0)
      << "a slot without room for the NUL of the longest path";
  // Count and slot length are right here, so the only fault is the one missing byte.
  EXPECT_LT(xfgetscalardatasetpaths_f(f.id, n, len, std::span<char>(buffer.data(), buffer.size() - 1)), 0)
      << "a buffer shorter than count x length";
  EXPECT_LT(xfgetscalardatasetpaths_f(f.id, n, -len, buffer), 0);
  std::vector<char> wide(static_cast<std::size_t>(n) * (len + 5));
  EXPECT_EQ(xfgetscalardatasetpaths_f(f.id, n, len + 5, wide), 0) << "wider slots are fine";
  // Index 3 of the engine's scalar catalogue is its fourth path. With slots len + 5 wide it begins
  // at byte 3·(len + 5).
  EXPECT_STREQ(wide.data() + 3 * (len + 5), "River/Temporal/Depth");
  EXPECT_LT(xfgetscalardatasetsinfo_f(f.id + 1000, n, len), 0) << "an id that is not open";
}

// The version read is the value stored in the file, so fixtures made with different versions give
// different numbers.
TEST(XmdfFile, VersionIsTheFileVersionDataset) {
  const std::vector<std::pair<const char*, float>> cases{
      {"engine.xmdf", 99.99f}, {"no_active.xmdf", 1.8f}, {"times32.xmdf", 2.1f}, {"null_padded.xmdf", 99.99f}};
  for (const auto& [file, version] : cases) {
    OpenXmdf f(file);
    ASSERT_EQ(f.status, 0) << file;
    float v = 0.0f;
    EXPECT_EQ(xfgetlibraryversionfile_f(f.id, v), 0);
    EXPECT_EQ(v, version) << file;
  }
}

// HDF5 can print its error stack to stderr itself. Descriptor 2 is pointed at a scratch file for
// the four opens and then restored, and the file must stay empty. Flushing stderr before and after
// keeps buffered text out of the wrong target.
TEST(XmdfFile, FilesThatAreNotXmdfAreRefusedQuietly) {
  std::fflush(stderr);
  const std::string errors = scratch("xmdf_stderr.txt");
  const int saved = ::dup(2);
  FILE* sink = std::fopen(errors.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  ::dup2(::fileno(sink), 2);
  for (const char* name : {"not_hdf5.xmdf", "truncated.xmdf", "no_file_type.xmdf", "missing.xmdf"}) {
    // A sentinel id. A refused open must leave it untouched rather than hand out an id.
    std::int32_t id = 12345;
    EXPECT_LT(xfopenfile_f(fixture(name), true, id), 0) << name;
    EXPECT_EQ(id, 12345) << "no id handed out for " << name;
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(sink);
  std::ifstream in(errors);
  std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(printed, "") << "HDF5 printed its own error stack";
  // Nothing should be open after these refusals. Closing all ids keeps any that were handed out
  // from leaking into later tests.
  xfcloseall();
}

TEST(XmdfRead, CountsUnitsAndTimesOfEveryKindOfDataset) {
  struct Case {
    const char* file;
    const char* path;
    int nValues, nActive, nTimes;
  };
  // A file without an Active array reports 0 active cells, while reads of its activity still give
  // all-active flags. The Maximums dataset has a single step.
  const std::vector<Case> cases{
      {"engine.xmdf", "River/Temporal/Depth", kValues, kCells, 4},
      {"engine.xmdf", "/River/Temporal/Vector Velocity", kValues, kCells, 4},  // a leading "/" is accepted
      {"engine.xmdf", "River/Maximums/Depth", kValues, kCells, 1},
      {"no_active.xmdf", "River/Temporal/Depth", kValues, 0, 4},
      {"times32.xmdf", "River/Temporal/Depth", kValues, kCells, 4},
      {"null_padded.xmdf", "River/Temporal/Depth", kValues, kCells, 4},
      {"vlen_strings.xmdf", "River/Temporal/Depth", kValues, kCells, 4},
      {"no_grouptype.xmdf", "River/Temporal/Vector Velocity", kValues, kCells, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.path);
    OpenXmdf f(c.file);
    ASSERT_EQ(f.status, 0);
    GroupOpen g(f.id, c.path);
    ASSERT_EQ(g.status, 0);
    std::int32_t nValues = -1, nActive = -1, nTimes = -1;
    EXPECT_EQ(xfgetdatasetnumvals_f(g.id, nValues), 0);
    EXPECT_EQ(xfgetdatasetnumactive_f(g.id, nActive), 0);
    EXPECT_EQ(xfgetdatasetnumtimes_f(g.id, nTimes), 0);
    EXPECT_EQ(nValues, c.nValues);
    EXPECT_EQ(nActive, c.nActive);
    EXPECT_EQ(nTimes, c.nTimes);
    std::string units = "stale";
    EXPECT_EQ(xfgetdatasettimeunits_f(g.id, units), 0);
    EXPECT_EQ(units, "Hours") << "cut at the first NUL, null-padded, null-terminated or variable-length";
    // Times are pre-filled with −1 so that a read that writes nothing does not compare equal. The
    // expected times are 0.5 hours apart, or the single time 0 for the one-step Maximums.
    std::vector<double> times(static_cast<std::size_t>(nTimes), -1.0);
    EXPECT_EQ(xfgetdatasettimes_f(g.id, nTimes, times), 0);
    const std::vector<double> expected =
        nTimes == 1 ? std::vector<double>{0.0} : std::vector<double>{0.0, 0.5, 1.0, 1.5};
    EXPECT_EQ(times, expected);
    EXPECT_EQ(xfclosegroup_f(g.id), 0);
    // A group id is spent once closed, and the second close must report that.
    EXPECT_LT(xfclosegroup_f(g.id), 0) << "closed twice";
  }
}

TEST(XmdfRead, StepsReadBackTheValuesWritten) {
  OpenXmdf f("engine.xmdf");
  ASSERT_EQ(f.status, 0);
  // Three groups of one file are open at once, each read through its own id.
  GroupOpen depthGroup(f.id, "River/Temporal/Depth"), levelGroup(f.id, "River/Temporal/Water Level"),
      velocityGroup(f.id, "River/Temporal/Vector Velocity");
  ASSERT_EQ(depthGroup.status, 0);
  ASSERT_EQ(levelGroup.status, 0);
  ASSERT_EQ(velocityGroup.status, 0);
  // Last step first: each read is its own hyperslab, not a position in a stream.
  for (int step = 4; step >= 1; --step) {
    SCOPED_TRACE(step);
    std::vector<float> values(kValues), pairs(2 * kValues);
    std::vector<std::int32_t> flags(kCells, 7);
    EXPECT_EQ(xfreadscalarvaluestimestep_f(depthGroup.id, step, kValues, values), 0);
    EXPECT_EQ(values, depth(step - 1));
    EXPECT_EQ(xfreadactivitytimestep_f(depthGroup.id, step, kCells, flags), 0);
    // The Active row of each step is compared with the table row for that step, so the inactive
    // cells of steps 1 and 4 must appear exactly where the table has them.
    EXPECT_EQ(flags, std::vector<std::int32_t>(kActive[step - 1], kActive[step - 1] + kCells));
    // The plane a*x + b*y + c, exact in single precision.
    EXPECT_EQ(xfreadscalarvaluestimestep_f(levelGroup.id, step, kValues, values), 0);
    // The plane's constant rises by 0.5 per step. Step 4 uses −990 + 1.5 = −988.5.
    EXPECT_EQ(values, plane(-990.0 + 0.5 * (step - 1)));
    EXPECT_EQ(xfreadvectorvaluestimestep_f(velocityGroup.id, step, kValues, 2, pairs), 0);
    EXPECT_EQ(pairs, velocity(step - 1));
  }
}

TEST(XmdfRead, ActivityOfAFileWithoutActiveIsAllActive) {
  OpenXmdf f("no_active.xmdf");
  ASSERT_EQ(f.status, 0);
  GroupOpen g(f.id, "River/Temporal/Depth");
  ASSERT_EQ(g.status, 0);
  // Flags are pre-filled with 0, so all-ones can only come from the call.
  std::vector<std::int32_t> flags(kCells, 0);
  EXPECT_EQ(xfreadactivitytimestep_f(g.id, 2, kCells, flags), 0);
  EXPECT_EQ(flags, std::vector<std::int32_t>(kCells, 1));
  // The dataset has 4 steps, so step 5 is refused even without an Active array.
  EXPECT_LT(xfreadactivitytimestep_f(g.id, 5, kCells, flags), 0) << "a step the dataset does not have";
}

// Every count the caller gives is checked against the file and its buffer before anything is read.
TEST(XmdfRead, WrongCountsStepsAndIdsGiveNegativeStatuses) {
  OpenXmdf f("engine.xmdf");
  ASSERT_EQ(f.status, 0);
  GroupOpen scalar(f.id, "River/Temporal/Depth"), vector(f.id, "River/Temporal/Vector Velocity");
  ASSERT_EQ(scalar.status, 0);
  ASSERT_EQ(vector.status, 0);
  // Buffers are longer than any count here, so only the deliberately cut spans are too short.
  std::vector<float> values(2 * kValues + 10);
  std::vector<std::int32_t> flags(kCells + 10);
  std::vector<double> times(10);
  const std::int32_t s = scalar.id, v = vector.id;
  struct Case {
    const char* what;
    int status;
  };
  // Every call runs while the vector is built, in the order listed. None of them may succeed.
  const std::vector<Case> cases{
      {"value count below the file's", xfreadscalarvaluestimestep_f(s, 1, kValues - 1, values)},
      {"value count above the file's", xfreadscalarvaluestimestep_f(s, 1, kValues + 1, values)},
      {"step 0", xfreadscalarvaluestimestep_f(s, 0, kValues, values)},
      {"step past the last", xfreadscalarvaluestimestep_f(s, 5, kValues, values)},
      {"buffer too short", xfreadscalarvaluestimestep_f(s, 1, kValues, std::span<float>(values.data(), kValues - 1))},
      {"scalar read of a vector dataset", xfreadscalarvaluestimestep_f(v, 1, kValues, values)},
      {"vector read of a scalar dataset", xfreadvectorvaluestimestep_f(s, 1, kValues, 2, values)},
      {"three components", xfreadvectorvaluestimestep_f(v, 1, kValues, 3, values)},
      {"vector buffer too short",
       xfreadvectorvaluestimestep_f(v, 1, kValues, 2, std::span<float>(values.data(), 2 * kValues - 1))},
      {"flag count other than the file's", xfreadactivitytimestep_f(s, 1, kCells - 1, flags)},
      {"flag step past the last", xfreadactivitytimestep_f(s, 5, kCells, flags)},
      {"flag buffer too short", xfreadactivitytimestep_f(s, 1, kCells, std::span<std::int32_t>(flags.data(), 3))},
      {"time count other than the file's", xfgetdatasettimes_f(s, 3, times)},
      {"time buffer too short", xfgetdatasettimes_f(s, 4, std::span<double>(times.data(), 3))},
      {"a file id used as a group", xfreadscalarvaluestimestep_f(f.id, 1, kValues, values)},
      {"a group id used as a file", xfgetlibraryversionfile_f(s, *values.data())},
      {"an id never handed out", xfclosegroup_f(987654)},
  };
  for (const Case& c : cases) EXPECT_LT(c.status, 0) << c.what;

  std::int32_t id = 0;
  // A group open is refused for a path that does not exist, for a path that names a dataset, and
  // for an empty path.
  EXPECT_LT(xfopengroup_f(f.id, "River/Temporal/Speed", id), 0) << "no such group";
  EXPECT_LT(xfopengroup_f(f.id, "File Version", id), 0) << "a dataset, not a group";
  EXPECT_LT(xfopengroup_f(f.id, "", id), 0);
}

TEST(XmdfRead, ArraysThatDisagreeAreRefused) {
  OpenXmdf f("wrong_counts.xmdf");
  ASSERT_EQ(f.status, 0);
  GroupOpen g(f.id, "River/Temporal/Depth");
  ASSERT_EQ(g.status, 0);
  std::int32_t n = 0;
  // The fixture's Times array is one step shorter than its Values array. The step count is refused
  // rather than either array's count being chosen.
  EXPECT_LT(xfgetdatasetnumtimes_f(g.id, n), 0) << "3 times for 4 steps of values";
  std::vector<std::int32_t> flags(kCells);
  EXPECT_EQ(xfgetdatasetnumactive_f(g.id, n), 0);
  // The Active array is one flag short, and its flag count is still reported as stored. The
  // refusal comes only when 8 flags are read.
  EXPECT_EQ(n, 7);
  EXPECT_LT(xfreadactivitytimestep_f(g.id, 1, kCells, flags), 0) << "8 flags asked of a 7-flag Active";
}

// A failure that the status alone would leave unexplained records its cause; a later call clears it.
TEST(XmdfRead, FailuresNameTheirCause) {
  {
    OpenXmdf f("wrong_counts.xmdf");
    GroupOpen g(f.id, "River/Temporal/Depth");
    std::int32_t n = 0;
    ASSERT_LT(xfgetdatasetnumtimes_f(g.id, n), 0);
    // The cause names both counts. It survives a second failing call on the same arrays and is
    // cleared by the next call that succeeds.
    EXPECT_EQ(xflastfailurecause(), "its Times array holds 3 time steps and its Values array 4");
    std::vector<double> times(4);
    ASSERT_LT(xfgetdatasettimes_f(g.id, 4, times), 0);
    EXPECT_EQ(xflastfailurecause(), "its Times array holds 3 time steps and its Values array 4");
    ASSERT_EQ(xfgetdatasetnumactive_f(g.id, n), 0);
    EXPECT_EQ(xflastfailurecause(), "");
  }
  {
    OpenXmdf f("bad_values.xmdf");
    GroupOpen g(f.id, "River/Temporal/Depth");
    std::int32_t n = 0;
    ASSERT_LT(xfgetdatasetnumvals_f(g.id, n), 0);
    // Values must be rank 2 (steps, values) or rank 3 (steps, values, 2). Any other shape is
    // refused when the count is read.
    EXPECT_EQ(xflastfailurecause(), "its Values array is neither (time steps, values) nor (time steps, values, 2)");
  }
}

// Damaged datasets: each read that fails names the array or attribute and what is wrong with it.
TEST(XmdfRead, DamagedArraysAndAttributesNameWhatIsWrong) {
  std::vector<float> values(kValues);
  std::vector<std::int32_t> flags(kCells);
  {
    // Active holds 3 steps for 4 times: refused at every step, not only at the one missing.
    OpenXmdf f("short_active.xmdf");
    GroupOpen g(f.id, "River/Temporal/Depth");
    for (int step : {1, 4}) {
      EXPECT_LT(xfreadactivitytimestep_f(g.id, step, kCells, flags), 0) << step;
      // The expected shape joins the Values step count with the flag count asked, so asking for 7
      // flags makes it (4, 7).
      EXPECT_EQ(xflastfailurecause(), "its Active array has the shape (3, 8), (4, 8) expected") << step;
    }
    EXPECT_LT(xfreadactivitytimestep_f(g.id, 1, kCells - 1, flags), 0);
    EXPECT_EQ(xflastfailurecause(), "its Active array has the shape (3, 8), (4, 7) expected");
    // Values still holds 4 steps, so value reads up to step 4 succeed despite the short Active.
    EXPECT_EQ(xfreadscalarvaluestimestep_f(g.id, 4, kValues, values), 0);
    EXPECT_LT(xfreadscalarvaluestimestep_f(g.id, 5, kValues, values), 0);
    EXPECT_EQ(xflastfailurecause(), "its Values array holds 4 time steps, time step 5 asked for");
    EXPECT_LT(xfreadscalarvaluestimestep_f(g.id, 1, kValues - 1, values), 0);
    EXPECT_EQ(xflastfailurecause(), "its Values array has the shape (4, 12), (4, 11) expected");
  }
  {
    OpenXmdf f("text_values.xmdf");
    GroupOpen g(f.id, "River/Temporal/Depth");
    EXPECT_LT(xfreadscalarvaluestimestep_f(g.id, 1, kValues, values), 0);
    EXPECT_EQ(xflastfailurecause(), "its Values array holds text, numbers expected");
  }
  {
    OpenXmdf f("no_time_units.xmdf");
    GroupOpen g(f.id, "River/Temporal/Depth");
    std::string units = "unchanged";
    EXPECT_LT(xfgetdatasettimeunits_f(g.id, units), 0);
    EXPECT_EQ(xflastfailurecause(), "it has no TimeUnits attribute");
    // A failed units read leaves the caller's string as it was.
    EXPECT_EQ(units, "unchanged");
  }
  {
    OpenXmdf f("no_version.xmdf");
    ASSERT_EQ(f.status, 0);
    float version = 0.0f;
    EXPECT_LT(xfgetlibraryversionfile_f(f.id, version), 0);
    EXPECT_EQ(xflastfailurecause(), "it has no \"File Version\" dataset");
  }
  {
    std::int32_t id = 0;
    // A file without a File Type dataset is refused at the open itself, with its cause.
    EXPECT_LT(xfopenfile_f(fixture("no_file_type.xmdf"), true, id), 0);
    EXPECT_EQ(xflastfailurecause(), "it has no \"File Type\" dataset");
  }
}

// A hard link back to a group above it, or folders nested beyond any result file's, end the catalogue
// with the cause rather than looping or listing a path many times.
TEST(XmdfCatalogue, LinkCyclesAndDeepNestingAreRefusedWithTheirCause) {
  struct Case {
    const char* file;
    std::string cause;
  };
  std::string deepPath = "River";
  // "River" followed by 64 "/F", which is where the nesting is cut off.
  for (int i = 0; i < 64; ++i) deepPath += "/F";
  const Case cases[] = {
      {"cycle.xmdf", "the group \"River/Temporal/Up\" is a link back to \"River\", a group that holds it: a link cycle"},
      {"deep.xmdf", "groups nest more than 64 deep at \"" + deepPath + "\""},
  };
  for (const Case& c : cases) {
    OpenXmdf f(c.file);
    ASSERT_EQ(f.status, 0) << c.file;
    std::int32_t n = 0, len = 0;
    // Both catalogue kinds walk the same groups, so each must stop with the same cause.
    for (auto info : {xfgetscalardatasetsinfo_f, xfgetvectordatasetsinfo_f}) {
      EXPECT_LT(info(f.id, n, len), 0) << c.file;
      EXPECT_EQ(xflastfailurecause(), c.cause) << c.file;
    }
  }
}

TEST(XmdfFile, ClosingAFileClosesItsGroups) {
  OpenXmdf f("engine.xmdf");
  ASSERT_EQ(f.status, 0);
  GroupOpen g(f.id, "River/Temporal/Depth");
  ASSERT_EQ(g.status, 0);
  // Closing the file also spends the ids of its groups. A later read, a group close and a second
  // file close all fail.
  EXPECT_EQ(xfclosefile_f(f.id), 0);
  std::int32_t n = 0;
  EXPECT_LT(xfgetdatasetnumvals_f(g.id, n), 0);
  EXPECT_LT(xfclosegroup_f(g.id), 0);
  EXPECT_LT(xfclosefile_f(f.id), 0) << "closed twice";
}

// ---- Writing ---------------------------------------------------------------------------------------------

namespace {

// Shape, maximum shape and chunk of an array in a file, through HDF5 itself.
struct Layout {
  // The extent, the maximum extent (H5S_UNLIMITED for a growable dimension) and the chunk size,
  // one entry per dimension.
  std::vector<hsize_t> dims, maxDims, chunk;
};
// Reads the layout through HDF5's own calls, apart from the xf layer, closing each handle in the
// reverse order of opening. The file must be closed by the layer before this runs.
Layout layoutOf(const std::string& file, const std::string& path) {
  Layout l;
  hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  hid_t d = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
  hid_t space = H5Dget_space(d);
  const int rank = H5Sget_simple_extent_ndims(space);
  l.dims.resize(rank);
  l.maxDims.resize(rank);
  l.chunk.resize(rank);
  H5Sget_simple_extent_dims(space, l.dims.data(), l.maxDims.data());
  hid_t dcpl = H5Dget_create_plist(d);
  H5Pget_chunk(dcpl, rank, l.chunk.data());
  H5Pclose(dcpl);
  H5Sclose(space);
  H5Dclose(d);
  H5Fclose(f);
  return l;
}

}  // namespace

TEST(XmdfWrite, WrittenDatasetsReadBackStepByStep) {
  const std::string name = scratch("written.xmdf");
  std::int32_t file = 0, group = 0, scalar = 0, vector = 0;
  ASSERT_EQ(xfcreatefile_f(name, file, true), 0);
  // The group is created with a leading "/", yet the catalogue lists its datasets without one.
  ASSERT_EQ(xfcreategenericgroup_f(file, "/Output/Results", group), 0);
  ASSERT_EQ(xfcreatevectordataset_f(group, "Vector Velocity", "m", "Hours", 0, vector), 0);
  ASSERT_EQ(xfcreatescalardataset_f(group, "Velocity", "m", "Hours", 0, scalar), 0);
  // The first time is negative, to show that times are stored as given.
  const std::vector<double> times{-99999.0, 0.25, 2.5};
  for (int k = 0; k < 3; ++k) {
    std::vector<float> pairs = velocity(k), mags;
    for (int n = 0; n < kValues; ++n) mags.push_back(std::hypot(pairs[2 * n], pairs[2 * n + 1]));
    std::vector<std::int8_t> active(kActive[k], kActive[k] + kCells);
    // Step 0 writes 0 for cell 0 (inactive), and steps 1 and 2 write 5 and 10, which read back as
    // 1. Hence expected[0] below is 0 only at step 1.
    active[0] = static_cast<std::int8_t>(5 * k);  // any non-zero byte is active
    // Each step's values are written before its activity, the order the layer requires.
    ASSERT_EQ(xfwritevectortimestep_f(vector, times[k], kValues, 2, pairs), 0);
    ASSERT_EQ(xfwriteactivitytimestep_f(vector, kCells, active), 0);
    ASSERT_EQ(xfwritescalartimestep_f(scalar, times[k], kValues, mags), 0);
    ASSERT_EQ(xfwriteactivitytimestep_f(scalar, kCells, active), 0);
  }
  EXPECT_EQ(xfclosegroup_f(vector), 0);
  EXPECT_EQ(xfclosegroup_f(scalar), 0);
  EXPECT_EQ(xfclosegroup_f(group), 0);
  ASSERT_EQ(xfclosefile_f(file), 0);

  ASSERT_EQ(xfopenfile_f(name, true, file), 0);
  float version = 0;
  EXPECT_EQ(xfgetlibraryversionfile_f(file, version), 0);
  EXPECT_EQ(listPaths(file, false), std::vector<std::string>{"Output/Results/Velocity"});
  EXPECT_EQ(listPaths(file, true), std::vector<std::string>{"Output/Results/Vector Velocity"});
  GroupOpen s(file, "Output/Results/Velocity"), v(file, "Output/Results/Vector Velocity");
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(v.status, 0);
  std::int32_t nTimes = 0, nActive = 0;
  ASSERT_EQ(xfgetdatasetnumtimes_f(v.id, nTimes), 0);
  ASSERT_EQ(nTimes, 3);
  ASSERT_EQ(xfgetdatasetnumactive_f(s.id, nActive), 0);
  EXPECT_EQ(nActive, kCells);
  std::vector<double> readTimes(3);
  ASSERT_EQ(xfgetdatasettimes_f(s.id, 3, readTimes), 0);
  EXPECT_EQ(readTimes, times) << "a negative time stays as it is";
  for (int step = 1; step <= 3; ++step) {
    std::vector<float> pairs(2 * kValues), mags(kValues);
    std::vector<std::int32_t> flags(kCells);
    ASSERT_EQ(xfreadvectorvaluestimestep_f(v.id, step, kValues, 2, pairs), 0);
    EXPECT_EQ(pairs, velocity(step - 1));
    ASSERT_EQ(xfreadscalarvaluestimestep_f(s.id, step, kValues, mags), 0);
    // The scalar values were the magnitudes of the same pairs, so the last one must match the
    // magnitude recomputed from the pairs read back.
    EXPECT_FLOAT_EQ(mags[kValues - 1], std::hypot(pairs[2 * kValues - 2], pairs[2 * kValues - 1]));
    ASSERT_EQ(xfreadactivitytimestep_f(v.id, step, kCells, flags), 0);
    std::vector<std::int32_t> expected(kActive[step - 1], kActive[step - 1] + kCells);
    expected[0] = step == 1 ? 0 : 1;
    EXPECT_EQ(flags, expected);
  }
  std::string units;
  EXPECT_EQ(xfgetdatasettimeunits_f(s.id, units), 0);
  EXPECT_EQ(units, "Hours");
  xfcloseall();

  // Extendible arrays: Values and Active one step per chunk, the time arrays ten.
  const Layout values = layoutOf(name, "Output/Results/Vector Velocity/Values");
  // Three steps were written, and the first dimension can grow without bound, one step per chunk.
  EXPECT_EQ(values.dims, (std::vector<hsize_t>{3, kValues, 2}));
  EXPECT_EQ(values.maxDims, (std::vector<hsize_t>{H5S_UNLIMITED, kValues, 2}));
  EXPECT_EQ(values.chunk, (std::vector<hsize_t>{1, kValues, 2}));
  const Layout active = layoutOf(name, "Output/Results/Velocity/Active");
  EXPECT_EQ(active.maxDims, (std::vector<hsize_t>{H5S_UNLIMITED, kCells}));
  EXPECT_EQ(active.chunk, (std::vector<hsize_t>{1, kCells}));
  // Times, Mins and Maxs each hold one entry per step and grow in chunks of ten.
  for (const char* array : {"Times", "Mins", "Maxs"}) {
    const Layout l = layoutOf(name, std::string("Output/Results/Velocity/") + array);
    EXPECT_EQ(l.dims, std::vector<hsize_t>{3}) << array;
    EXPECT_EQ(l.maxDims, std::vector<hsize_t>{H5S_UNLIMITED}) << array;
    EXPECT_EQ(l.chunk, std::vector<hsize_t>{10}) << array;
  }
}

TEST(XmdfWrite, StepsOutOfOrderOrOfTheWrongSizeAreRefused) {
  const std::string name = scratch("refused.xmdf");
  std::int32_t file = 0, group = 0, scalar = 0, vector = 0, other = 0;
  ASSERT_EQ(xfcreatefile_f(name, file, true), 0);
  ASSERT_EQ(xfcreategenericgroup_f(file, "Results", group), 0);
  ASSERT_EQ(xfcreatescalardataset_f(group, "Depth", "m", "Hours", 0, scalar), 0);
  ASSERT_EQ(xfcreatevectordataset_f(group, "Vector Velocity", "m", "Hours", 0, vector), 0);
  const std::vector<float> values = depth(0), pairs = velocity(0);
  const std::vector<std::int8_t> flags(kCells, 1);
  // Activity belongs to a step already written, so it is refused before the first values.
  EXPECT_LT(xfwriteactivitytimestep_f(scalar, kCells, flags), 0) << "activity before any values";
  ASSERT_EQ(xfwritescalartimestep_f(scalar, 0.0, kValues, values), 0);
  EXPECT_LT(xfwritescalartimestep_f(scalar, 0.5, kValues - 1, values), 0) << "another value count";
  EXPECT_LT(xfwritescalartimestep_f(scalar, 0.5, kValues, std::span<const float>(values.data(), 3)), 0)
      << "a span shorter than the count";
  ASSERT_EQ(xfwriteactivitytimestep_f(scalar, kCells, flags), 0);
  // Each step takes one activity write. Once it is given, a second is refused until the next
  // step's values.
  EXPECT_LT(xfwriteactivitytimestep_f(scalar, kCells, flags), 0) << "activity twice for one step";
  ASSERT_EQ(xfwritescalartimestep_f(scalar, 0.5, kValues, values), 0);
  // This is refused as well, so step 2 keeps no activity of its own. The later read still reports
  // kCells active.
  EXPECT_LT(xfwriteactivitytimestep_f(scalar, kCells - 1, flags), 0) << "another flag count";
  EXPECT_LT(xfwritevectortimestep_f(scalar, 0.0, kValues, 2, pairs), 0) << "vector values to a scalar dataset";
  EXPECT_LT(xfwritescalartimestep_f(vector, 0.0, kValues, values), 0) << "scalar values to a vector dataset";
  EXPECT_LT(xfwritevectortimestep_f(vector, 0.0, kValues, 3, pairs), 0) << "three components";
  EXPECT_LT(xfwritescalartimestep_f(group, 0.0, kValues, values), 0) << "a folder is not a dataset";
  EXPECT_LT(xfcreatescalardataset_f(group, "Depth", "m", "Hours", 0, other), 0) << "a name already there";
  EXPECT_LT(xfcreatescalardataset_f(file, "Depth2", "m", "Hours", 0, other), 0) << "a file id is no group";
  // A path of "/" alone names no group to create.
  EXPECT_LT(xfcreategenericgroup_f(file, "/", other), 0) << "no group named";
  ASSERT_EQ(xfclosefile_f(file), 0);
  EXPECT_LT(xfwritescalartimestep_f(scalar, 1.0, kValues, values), 0) << "the file is closed";
  // Without overwrite, creating over the existing file is refused.
  EXPECT_LT(xfcreatefile_f(name, file, false), 0) << "an existing file without overwrite";
  EXPECT_LT(xfcreatefile_f(scratch("no_such_folder/x.xmdf"), file, true), 0);

  // What was written before the refusals is whole.
  ASSERT_EQ(xfopenfile_f(name, true, file), 0);
  GroupOpen g(file, "Results/Depth");
  std::int32_t nTimes = 0, nActive = 0;
  EXPECT_EQ(xfgetdatasetnumtimes_f(g.id, nTimes), 0);
  // Only the two steps that were accepted were written. Every refused call left the arrays as they
  // were.
  EXPECT_EQ(nTimes, 2);
  EXPECT_EQ(xfgetdatasetnumactive_f(g.id, nActive), 0);
  EXPECT_EQ(nActive, kCells);
  xfcloseall();
}

// A created file is written under a temporary name and takes its own at a clean close; one given up (the
// run's end through an error) is removed, and a file of that name from before stays as it was.
TEST(XmdfWrite, AFileTakesItsNameAtItsCloseAndAFileGivenUpLeavesNothing) {
  // The process id keeps concurrent runs in the same temporary folder apart. The prefix test in
  // names() then sees only this run's final and temporary files.
  const std::string leaf = "replaced_" + std::to_string(::getpid()) + ".xmdf";
  const std::string name = scratch(leaf);
  const std::string folder = std::filesystem::path(name).parent_path().string();
  auto names = [&] {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(leaf, 0) == 0) found.insert(e.path().filename().string());
    return found;
  };
  std::filesystem::remove(name);
  std::int32_t file = 0, group = 0;
  ASSERT_EQ(xfcreatefile_f(name, file, true), 0);
  // While open, the file exists only under a temporary name that begins with the leaf. That is the
  // single entry counted next.
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_EQ(names().size(), 1u);
  ASSERT_EQ(xfcreategenericgroup_f(file, "Kept", group), 0);
  ASSERT_EQ(xfclosefile_f(file), 0);
  EXPECT_EQ(names(), std::set<std::string>{leaf});

  ASSERT_EQ(xfcreatefile_f(name, file, true), 0);
  ASSERT_EQ(xfcreategenericgroup_f(file, "Lost", group), 0);
  // Giving up removes the unfinished temporary file. The file kept from the first round stays
  // under its name, with Kept and without Lost.
  osDiscardUnfinished();
  EXPECT_EQ(names(), std::set<std::string>{leaf});
  EXPECT_LT(xfclosefile_f(file), 0) << "given up: its id is spent";
  ASSERT_EQ(xfopenfile_f(name, true, file), 0);
  std::int32_t kept = 0, lost = 0;
  EXPECT_EQ(xfopengroup_f(file, "Kept", kept), 0);
  EXPECT_LT(xfopengroup_f(file, "Lost", lost), 0);
  xfcloseall();
  std::filesystem::remove(name);
}

// The time arrays grow ten steps per chunk: steps past the first chunks read back like the first.
TEST(XmdfWrite, StepsPastSeveralChunksReadBack) {
  const std::string name = scratch("long.xmdf");
  std::int32_t file = 0, group = 0, scalar = 0;
  ASSERT_EQ(xfcreatefile_f(name, file, true), 0);
  ASSERT_EQ(xfcreategenericgroup_f(file, "Results", group), 0);
  ASSERT_EQ(xfcreatescalardataset_f(group, "Depth", "m", "Seconds", 0, scalar), 0);
  // 23 steps fill two chunks of ten time entries and part of a third (steps 21 to 23).
  constexpr int kSteps = 23;
  for (int k = 0; k < kSteps; ++k) ASSERT_EQ(xfwritescalartimestep_f(scalar, 60.0 * k, kValues, depth(k)), 0);
  ASSERT_EQ(xfclosefile_f(file), 0);
  ASSERT_EQ(xfopenfile_f(name, true, file), 0);
  GroupOpen g(file, "Results/Depth");
  std::int32_t nTimes = 0;
  ASSERT_EQ(xfgetdatasetnumtimes_f(g.id, nTimes), 0);
  ASSERT_EQ(nTimes, kSteps);
  std::vector<double> times(kSteps);
  ASSERT_EQ(xfgetdatasettimes_f(g.id, kSteps, times), 0);
  for (int k = 0; k < kSteps; ++k) {
    EXPECT_EQ(times[k], 60.0 * k);
    std::vector<float> values(kValues);
    ASSERT_EQ(xfreadscalarvaluestimestep_f(g.id, k + 1, kValues, values), 0);
    EXPECT_EQ(values, depth(k)) << "step " << k + 1;
  }
  std::string units;
  EXPECT_EQ(xfgetdatasettimeunits_f(g.id, units), 0);
  EXPECT_EQ(units, "Seconds");
  xfcloseall();
}

// Two files written from the same steps must match byte for byte. The second is made a second
// later, so any stored time would show as a difference.
TEST(XmdfWrite, SameStepsGiveTheSameFileBytes) {
  auto write = [](const std::string& name) {
    std::int32_t file = 0, group = 0, scalar = 0;
    EXPECT_EQ(xfcreatefile_f(name, file, true), 0);
    EXPECT_EQ(xfcreategenericgroup_f(file, "Results", group), 0);
    EXPECT_EQ(xfcreatescalardataset_f(group, "Depth", "m", "Hours", 0, scalar), 0);
    EXPECT_EQ(xfwritescalartimestep_f(scalar, 1.0, kValues, depth(1)), 0);
    EXPECT_EQ(xfclosefile_f(file), 0);
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string first = write(scratch("same_a.xmdf"));
  sleep(1);  // a stored modification time would differ now
  EXPECT_EQ(first, write(scratch("same_b.xmdf")));
}
