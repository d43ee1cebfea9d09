// The result dataset writer: the .dat layout and its read-back by our .dat reader, XMDF files read back
// by our XMDF layer and by h5py, the names it gives, and the steps and headers it refuses.
#include "outputs/result_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dat_binary.h"
#include "inputs/dataset.h"
#include "platform/xmdf/xmdf.h"
#include "support/console_capture.h"
#include "support/test_platform.h"

namespace {

// Gives each test its own empty folder under the system temp directory, named suite_test, and
// deletes whatever an earlier run left there. This keeps the byte comparisons and existence checks
// to this test's files only.
std::filesystem::path scratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path p = std::filesystem::temp_directory_path() / "kestrum_result_writer" /
                            (std::string(info->test_suite_name()) + "_" + info->name());
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

// Returns the file's bytes unchanged, since binary mode skips newline translation; the .dat layout
// test compares them byte for byte.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test starts from a reset unit table and a fresh scratch folder, and the console member
// captures everything the writer prints. TearDown closes every XMDF file before resetting the
// units, so a test that stopped with a file open does not pass that file on to the next test.
class ResultWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unitsReset();
    INITUNITS(1000);
    setExitPause(false);
    dir = scratchDir();
  }
  void TearDown() override {
    xfcloseall();
    unitsReset();
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::filesystem::path dir;
  ConsoleCapture console;
};

// Step k of a small dataset: distinct values, some cells dry.
Dataset makeStep(int nValues, int nCells, float time, bool vector, int k) {
  Dataset d;
  d.nValues = nValues;
  d.nCells = nCells;
  d.isVector = vector;
  d.time = time;
  d.values.resize(nValues + 1);
  d.active.assign(nCells + 1, 1);
  for (int i = 1; i <= nValues; ++i) {
    d.values[i].x = 0.25f * i + 1.5f * k;
    d.values[i].y = vector ? -0.5f * i + k : 0.0f;
  }
  for (int c = 1; c <= nCells; ++c) d.active[c] = static_cast<std::int8_t>((c + k) % 3 != 0);
  return d;
}

std::string le32(std::int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);  // the test hosts are little-endian, as the file is
  return s;
}
std::string lef32(float v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// Writes the steps with a writer of the given kind and closes it.
void writeAll(ResultWriter& w, std::vector<Dataset>& steps) {
  resOpenOutput(w);
  resWriteHeader(w, steps.front());
  for (Dataset& d : steps) resWriteTimestep(w, d);
  resCloseOutput(w);
}

}  // namespace

// Writes one scalar step (4 values, 2 cells, time 1.5) and compares it with a byte string built by
// hand. It also checks that the writer reports itself closed and printed its open, header, data
// and end messages.
TEST_F(ResultWriterTest, DatStepLayoutToTheByte) {
  ResultWriter w;
  w.isDat = true;
  w.fileName = path("run1_h.dat");
  Dataset d = makeStep(4, 2, 1.5f, false, 0);
  // With k = 0, makeStep leaves both cells wet; marking cell 2 dry produces the activity bytes 1
  // then 0 in the expected string.
  d.active[1] = 1;
  d.active[2] = 0;
  std::vector<Dataset> steps{d};
  writeAll(w, steps);
  EXPECT_FALSE(w.isOpen);

  std::string expected;
  // The header is thirteen 32-bit words (52 bytes), followed by the name card: the file's base
  // name padded with spaces to 40 characters.
  for (int word : {3000, 100, 3, 110, 4, 120, 1, 130, 170, 4, 180, 2, 190}) expected += le32(word);
  expected += "run1_h" + std::string(34, ' ');
  expected += le32(200) + std::string(1, '\1') + lef32(1.5f) + std::string("\1\0", 2);
  for (int i = 1; i <= 4; ++i) expected += lef32(0.25f * i);
  expected += le32(210);
  const std::string bytes = readAll(w.fileName);
  // The size adds up as 52 header + 40 name + 4 (word 200) + 1 + 4 (time) + 2 (activity) + 16
  // (four values) + 4 (word 210) = 123.
  EXPECT_EQ(bytes.size(), 123u);
  EXPECT_EQ(bytes, expected);
  const std::string out = console.text();
  // Each message is matched together with its surrounding newlines, so text that appears only
  // inside a longer line does not pass.
  EXPECT_NE(out.find("\nOutput .dat File: " + w.fileName + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nWriting header inforamtion to .dat file: " + w.fileName + "\n   Done\n"), std::string::npos);
  EXPECT_NE(out.find("\nWriting output data to: " + w.fileName + "\nDone.\n"), std::string::npos);
  EXPECT_NE(out.find("\nWriting END cards\n\nClosing output file.\n"), std::string::npos);
}

// The 40-character name card starts at byte 52, just after the header words. It is the dataset
// name with folder and extension dropped. An empty or all-space dataset name falls back to the
// file's base name, and a longer name keeps its last 40 characters, so long45 loses its first 5.
TEST_F(ResultWriterTest, DatNameCardComesFromTheDatasetOrFileName) {
  const std::string long45 = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI";
  struct Case {
    std::string datasetName;
    std::string card;
  };
  const std::vector<Case> cases{
      {"D:\\res\\run1_h.dat", "run1_h"},
      {"", "blank_name"},  // from the file name, without folder and extension
      {"   ", "blank_name"},
      {"models/" + long45 + ".dat", long45.substr(5)},  // the last 40 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datasetName);
    ResultWriter w;
    w.isDat = true;
    w.fileName = path("blank_name.dat");
    w.datasetName = c.datasetName;
    Dataset d = makeStep(3, 1, 0.0f, false, 0);
    resOpenOutput(w);
    resWriteHeader(w, d);
    resCloseOutput(w);
    std::string card = c.card;
    // The expected card is padded with spaces to the full 40 characters, as the writer pads it.
    card.resize(40, ' ');
    EXPECT_EQ(readAll(w.fileName).substr(52, 40), card);
  }
}

TEST_F(ResultWriterTest, DatFilesReadBackByTheDatReader) {
  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector" : "scalar");
    ResultWriter w;
    w.isDat = true;
    w.isVector = vector;
    w.fileName = path(vector ? "flow_V.dat" : "flow_d.dat");
    w.datasetName = "Flow";
    const std::vector<float> times{0.0f, 0.5f, -99999.0f};
    std::vector<Dataset> steps;
    for (int k = 0; k < 3; ++k) steps.push_back(makeStep(5, 3, times[k], vector, k));
    // This copy is taken before writing, so the expectations stay independent of anything the
    // writer does to the caller's steps.
    const std::vector<Dataset> written = steps;
    writeAll(w, steps);

    UnitFile file;
    ASSERT_TRUE(file.open(w.fileName, OpenHow::Read));
    int numData = 0, numCells = 0, card = 0;
    // It starts opposite to the expected answer, so the check passes only if the reader actually
    // sets it.
    bool isVector = !vector;
    std::string name;
    datReadBinaryHeader(file, numData, numCells, card, isVector, w.fileName, name);
    EXPECT_EQ(numData, 5);
    EXPECT_EQ(numCells, 3);
    EXPECT_EQ(isVector, vector);
    EXPECT_EQ(name, "Flow" + std::string(36, ' '));
    for (int k = 0; k < 3; ++k) {
      // The reader leaves the card that follows each record in card. A time-step card comes before
      // every step and the end card after the last step, with nothing after it in the file.
      ASSERT_EQ(card, kCardTimeStep);
      // The buffer is filled with 9 so that any flag the reader fails to set cannot match; slot 0
      // is left out of the comparison because the arrays are 1-based.
      std::vector<std::int8_t> active(4, 9);
      std::vector<DatasetValue> values(6);
      float time = 0.0f;
      datReadBinaryTimestep(file, vector, numData, numCells, active, values, time, card);
      EXPECT_EQ(time, k == 2 ? 111111.0f : times[k]) << "a negative time is written as 111111";
      EXPECT_EQ(std::vector<std::int8_t>(active.begin() + 1, active.end()),
                std::vector<std::int8_t>(written[k].active.begin() + 1, written[k].active.end()));
      for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(values[i].x, written[k].values[i].x);
        if (vector) {
          EXPECT_EQ(values[i].y, written[k].values[i].y);
        }
      }
    }
    EXPECT_EQ(card, kCardEnd);
    EXPECT_TRUE(file.atEnd());
  }
}

namespace {

// Lists the scalar or vector dataset paths in an open XMDF file. The layer reports a count n and a
// fixed slot length len, then fills one buffer of n * len chars in which each path starts at k *
// len and is read up to its NUL. With no datasets n is 0 and the list is empty.
std::vector<std::string> layerPaths(std::int32_t file, bool vector) {
  std::int32_t n = 0, len = 0;
  EXPECT_EQ((vector ? xfgetvectordatasetsinfo_f : xfgetscalardatasetsinfo_f)(file, n, len), 0);
  std::vector<char> buffer(static_cast<std::size_t>(n) * len);
  EXPECT_EQ((vector ? xfgetvectordatasetpaths_f : xfgetscalardatasetpaths_f)(file, n, len, buffer), 0);
  std::vector<std::string> paths;
  for (int k = 0; k < n; ++k) paths.emplace_back(buffer.data() + static_cast<std::size_t>(k) * len);
  return paths;
}

// Runs a command with a hang guard; its standard output, and its exit status in status.
std::string runCommand(const std::string& command, int& status) {
  FILE* p = ::popen(("timeout 120 " + command + " </dev/null").c_str(), "r");
  std::string out;
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  status = ::pclose(p);
  return out;
}

// Copies count values of type T starting at byte at, and always advances at, even when the bytes
// run short. A short read leaves zero-initialised values, and the final check of at against the
// file size then fails.
template <typename T>
std::vector<T> take(const std::string& bytes, std::size_t& at, std::size_t count) {
  std::vector<T> v(count);
  if (at + count * sizeof(T) <= bytes.size()) std::memcpy(v.data(), bytes.data() + at, count * sizeof(T));
  at += count * sizeof(T);
  return v;
}

}  // namespace

// Reads back vector and scalar XMDF files of three steps, the first with a negative time, through
// the project's XMDF layer and then through a Python h5py script. The magnitude dataset that the
// vector file also receives is checked as well.
TEST_F(ResultWriterTest, XmdfFilesReadBackByOurLayerAndByH5py) {
  KESTRUM_SKIP_WITHOUT_LINUX_TOOLS();
  const std::vector<float> times{-99999.0f, 0.5f, 2.25f};
  std::vector<Dataset> vectorSteps, scalarSteps;
  for (int k = 0; k < 3; ++k) {
    vectorSteps.push_back(makeStep(6, 4, times[k], true, k));
    scalarSteps.push_back(makeStep(6, 4, times[k], false, k));
  }
  const std::vector<Dataset> vectorWritten = vectorSteps, scalarWritten = scalarSteps;

  ResultWriter v;
  v.isXmdf = v.isVector = true;
  v.fileName = path("velocity.xmdf");
  v.folder = "Output";
  v.groupPath = "Results";
  v.datasetName = "Vector Velocity";
  writeAll(v, vectorSteps);
  // The magnitude dataset holds sqrt(x*x + y*y) in single precision, and so do the x components of the
  // caller's Datasets afterwards; y is kept.
  std::vector<Dataset> magnitudes = vectorWritten;
  for (Dataset& d : magnitudes)
    for (int i = 1; i <= d.nValues; ++i)
      d.values[i].x = std::sqrt(d.values[i].x * d.values[i].x + d.values[i].y * d.values[i].y);
  // This guards against a check that compares equal values. For step 1, value 3, the written x is
  // 2.25 and y is -0.5, so the magnitude sqrt(5.3125) ≈ 2.305 differs from x.
  ASSERT_NE(magnitudes[1].values[3].x, vectorWritten[1].values[3].x);
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(vectorSteps[k].values[i].x, magnitudes[k].values[i].x);
      EXPECT_EQ(vectorSteps[k].values[i].y, vectorWritten[k].values[i].y);
    }

  ResultWriter s;
  s.isXmdf = true;
  s.fileName = path("depth.xmdf");
  s.folder = "Output";
  s.groupPath = "Results";
  s.datasetName = "Depth";
  writeAll(s, scalarSteps);

  // Our layer.
  struct Check {
    std::string file, path;
    bool vector;
    const std::vector<Dataset>* steps;
  };
  // The vector file holds two datasets: the vector under its given name, and a scalar magnitude
  // named from it, here Velocity for Vector Velocity.
  const std::vector<Check> checks{{v.fileName, "Output/Results/Vector Velocity", true, &vectorWritten},
                                  {v.fileName, "Output/Results/Velocity", false, &magnitudes},
                                  {s.fileName, "Output/Results/Depth", false, &scalarWritten}};
  for (const Check& c : checks) {
    SCOPED_TRACE(c.path);
    std::int32_t file = 0, group = 0, nTimes = 0, nValues = 0, nActive = 0;
    ASSERT_EQ(xfopenfile_f(c.file, true, file), 0);
    ASSERT_EQ(xfopengroup_f(file, c.path, group), 0);
    ASSERT_EQ(xfgetdatasetnumtimes_f(group, nTimes), 0);
    ASSERT_EQ(xfgetdatasetnumvals_f(group, nValues), 0);
    ASSERT_EQ(xfgetdatasetnumactive_f(group, nActive), 0);
    ASSERT_EQ(nTimes, 3);
    ASSERT_EQ(nValues, 6);
    // The active count equals the 4 cells, not the 6 values, since activity is read back one flag
    // per cell.
    ASSERT_EQ(nActive, 4);
    std::vector<double> readTimes(3);
    ASSERT_EQ(xfgetdatasettimes_f(group, 3, readTimes), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(readTimes[k], static_cast<double>(times[k])) << "XMDF keeps a negative time";
      const Dataset& d = (*c.steps)[k];
      // The buffer is sized for a vector, whose x and y are interleaved, so a scalar read uses
      // only the first 6 slots. Vector value 3 sits at slots 4 and 5.
      std::vector<float> values(2 * 6);
      std::vector<std::int32_t> flags(4);
      if (c.vector)
        ASSERT_EQ(xfreadvectorvaluestimestep_f(group, k + 1, 6, 2, values), 0);
      else
        ASSERT_EQ(xfreadscalarvaluestimestep_f(group, k + 1, 6, values), 0);
      for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(values[c.vector ? 2 * (i - 1) : i - 1], d.values[i].x);
        if (c.vector) {
          EXPECT_EQ(values[2 * (i - 1) + 1], d.values[i].y);
        }
      }
      ASSERT_EQ(xfreadactivitytimestep_f(group, k + 1, 4, flags), 0);
      for (int cell = 1; cell <= 4; ++cell) EXPECT_EQ(flags[cell - 1], d.active[cell]);
    }
    xfclosefile_f(file);
  }

  // h5py, as a peer program reads the file.
  for (const Check& c : checks) {
    if (c.path == "Output/Results/Velocity") continue;  // read with the vector file below
    SCOPED_TRACE(c.file);
    const std::string bin = c.file + ".bin";
    int status = 0;
    const std::string listing = runCommand("/usr/bin/python3 " + std::string(KESTRUM_TEST_DATA) +
                                               "/outputs/read_xmdf.py '" + c.file + "' '" + bin + "'",
                                           status);
    ASSERT_EQ(status, 0) << listing;
    std::vector<std::string> expectedLines{"Xmdf|99.98999786376953"};
    std::vector<std::pair<const std::vector<Dataset>*, bool>> order;
    if (c.vector) {
      // The last four fields match the counts checked above: 3 steps, 6 values, components per
      // value (2 for a vector, 1 for a scalar) and 4 cells.
      expectedLines.push_back("Output/Results/Vector Velocity|DATASET VECTOR|Hours|m|3|6|2|4");
      expectedLines.push_back("Output/Results/Velocity|DATASET SCALAR|Hours|m|3|6|1|4");
      order = {{&vectorWritten, true}, {&magnitudes, false}};
    } else {
      expectedLines.push_back("Output/Results/Depth|DATASET SCALAR|Hours|m|3|6|1|4");
      order = {{&scalarWritten, false}};
    }
    std::string expectedListing;
    for (const auto& l : expectedLines) expectedListing += l + "\n";
    EXPECT_EQ(listing, expectedListing);
    const std::string bytes = readAll(bin);
    std::size_t at = 0;
    // For each dataset, in listing order, the .bin holds 3 times as doubles, then all values as
    // floats (x and y interleaved for a vector), then one activity byte per cell and step, then 3
    // minima and 3 maxima as floats.
    for (const auto& [steps, isVector] : order) {
      const auto t = take<double>(bytes, at, 3);
      const auto values = take<float>(bytes, at, 3 * 6 * (isVector ? 2 : 1));
      const auto active = take<std::uint8_t>(bytes, at, 3 * 4);
      const auto mins = take<float>(bytes, at, 3), maxs = take<float>(bytes, at, 3);
      for (int k = 0; k < 3; ++k) {
        const Dataset& d = (*steps)[k];
        EXPECT_EQ(t[k], static_cast<double>(times[k]));
        // The minimum and maximum are taken over the magnitude for a vector and over the value
        // itself for a scalar. EXPECT_FLOAT_EQ below allows a few ulps of rounding difference from
        // std::hypot.
        float low = 1e30f, high = -1e30f;
        for (int i = 1; i <= 6; ++i) {
          // This is value i's position among the step-major values; for example, step 2, value 1
          // is at 12.
          const std::size_t at2 = static_cast<std::size_t>(k) * 6 + (i - 1);
          if (isVector) {
            EXPECT_EQ(values[2 * at2], d.values[i].x);
            EXPECT_EQ(values[2 * at2 + 1], d.values[i].y);
          } else {
            EXPECT_EQ(values[at2], d.values[i].x);
          }
          const float m = isVector ? std::hypot(d.values[i].x, d.values[i].y) : d.values[i].x;
          low = std::min(low, m);
          high = std::max(high, m);
        }
        EXPECT_FLOAT_EQ(mins[k], low);
        EXPECT_FLOAT_EQ(maxs[k], high);
        for (int cell = 1; cell <= 4; ++cell) EXPECT_EQ(active[k * 4 + cell - 1], d.active[cell]);
      }
    }
    EXPECT_EQ(at, bytes.size()) << "nothing more in the file than was written";
  }
}

// Each case writes one step and lists the dataset paths. The writer rewrites groupPath as
// folder/group, giving /Results for an empty folder while the datasets are listed under Results/.
// In these cases the magnitude name drops the first seven characters of a name beginning with
// Vector (VectorFlow becomes low); other names get _mag appended.
TEST_F(ResultWriterTest, XmdfGroupAndDatasetNames) {
  struct Case {
    std::string folder, group, datasetName;
    bool vector;
    std::string groupPath;
    std::vector<std::string> scalar, vectors;
  };
  const std::vector<Case> cases{
      {"Output", "Results", "Vector Velocity", true, "Output/Results", {"Output/Results/Velocity"},
       {"Output/Results/Vector Velocity"}},
      {"", "Results", "Velocity", true, "/Results", {"Results/Velocity_mag"}, {"Results/Velocity"}},
      {"Output", "Results", "VectorFlow", true, "Output/Results", {"Output/Results/low"},
       {"Output/Results/VectorFlow"}},
      {"Output/Deep", "Results", "Depth", false, "Output/Deep/Results", {"Output/Deep/Results/Depth"}, {}},
      // A blank name is the file's name without its folder (the file name here holds a folder).
      {"Output", "Results", "", false, "Output/Results", {"Output/Results/names.xmdf"}, {}},
      {"", "Results", " ", true, "/Results", {"Results/names.xmdf_mag"}, {"Results/names.xmdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datasetName);
    ResultWriter w;
    w.isXmdf = true;
    w.isVector = c.vector;
    // All cases share one file name, and the exact list comparison needs each write to leave only
    // that case's datasets in the file.
    w.fileName = path("names.xmdf");
    w.folder = c.folder;
    w.groupPath = c.group;
    w.datasetName = c.datasetName;
    std::vector<Dataset> steps{makeStep(3, 1, 1.0f, c.vector, 0)};
    writeAll(w, steps);
    EXPECT_EQ(w.groupPath, c.groupPath);
    std::int32_t file = 0;
    ASSERT_EQ(xfopenfile_f(w.fileName, true, file), 0);
    EXPECT_EQ(layerPaths(file, false), c.scalar);
    EXPECT_EQ(layerPaths(file, true), c.vectors);
    xfclosefile_f(file);
  }
}

// Each would leave a file that no reader takes back: the run ends with an error naming the file.
TEST_F(ResultWriterTest, SecondHeaderEarlyStepAndStepOfAnotherSizeEndTheRun) {
  // The header from the given Dataset, then a step of other counts.
  auto stepOfSize = [](int nValues, int nCells) {
    return [=](ResultWriter& w, Dataset& d) {
      resWriteHeader(w, d);
      Dataset other = makeStep(nValues, nCells, 1.0f, w.isVector, 1);
      resWriteTimestep(w, other);
    };
  };
  struct Case {
    const char* what;
    std::function<void(ResultWriter&, Dataset&)> act;
    std::string message;
  };
  const std::vector<Case> cases{
      {"step before the header", [](ResultWriter& w, Dataset& d) { resWriteTimestep(w, d); },
       "ERROR - Time step written before the header to: "},
      {"second header",
       [](ResultWriter& w, Dataset& d) {
         resWriteHeader(w, d);
         resWriteHeader(w, d);
       },
       "ERROR - Header already written to: "},
      {"step with more values", stepOfSize(6, 2),
       "ERROR - Time step of 6 values and 2 cells does not match the header of 5 values and 2 cells: "},
      {"step with fewer cells", stepOfSize(5, 1),
       "ERROR - Time step of 5 values and 1 cells does not match the header of 5 values and 2 cells: "},
      {"step whose arrays are shorter than its counts",
       [](ResultWriter& w, Dataset& d) {
         resWriteHeader(w, d);
         // The counts still match the header, but the values array now has 3 slots where nValues +
         // 1 = 6 are needed; the writer refuses it with the same count message.
         d.values.resize(3);
         resWriteTimestep(w, d);
       },
       "ERROR - Time step of 5 values and 2 cells does not match the header of 5 values and 2 cells: "},
  };
  for (bool xmdf : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(xmdf ? "xmdf " : "dat ") + c.what);
      // A capture per case means each message is looked for only in that case's output.
      ConsoleCapture own;
      ResultWriter w;
      (xmdf ? w.isXmdf : w.isDat) = true;
      w.fileName = path(xmdf ? "refused.xmdf" : "refused.dat");
      w.groupPath = "Results";
      w.datasetName = "Depth";
      Dataset d = makeStep(5, 2, 0.0f, false, 0);
      resOpenOutput(w);
      EXPECT_EQ(runEndStatus([&] { c.act(w, d); }), kExitError);
      EXPECT_NE(own.text().find("\n" + c.message + w.fileName + "\n"), std::string::npos) << own.text();
      // The ended run can leave the writer's file and units open, so they are closed and reset
      // before the next case.
      xfcloseall();
      unitsReset();
      INITUNITS(1000);
    }
  }
}

// Creating a file in a folder that does not exist ends the run, and the message carries the
// system's error text.
TEST_F(ResultWriterTest, XmdfFileThatCannotBeCreatedEndsTheRun) {
  ResultWriter w;
  w.isXmdf = true;
  w.fileName = path("no_such_folder/out.xmdf");
  EXPECT_EQ(runEndStatus([&] { resOpenOutput(w); }), kExitError);
  EXPECT_NE(
      console.text().find("\nERROR - Creating file [XF_CREATE_FILE]" + w.fileName + " (No such file or directory)\n"),
      std::string::npos)
      << console.text();
}

// A text writer opens a unit with a positive number and closes it, but its header and step calls
// write nothing, so the file stays empty. A writer with no kind flag still reports itself open and
// then closed, prints only the error, and creates no file.
TEST_F(ResultWriterTest, TextWriterOnlyOpensAndClosesAndNoKindOnlyComplains) {
  ResultWriter text;
  text.isText = true;
  text.fileName = path("listing.txt");
  Dataset d = makeStep(3, 1, 0.0f, false, 0);
  resOpenOutput(text);
  EXPECT_TRUE(text.isOpen);
  EXPECT_GT(text.unit, 0);
  resWriteHeader(text, d);
  resWriteTimestep(text, d);
  resCloseOutput(text);
  EXPECT_FALSE(text.isOpen);
  EXPECT_EQ(readAll(text.fileName), "");
  const std::string out = console.text();
  // A match at position 0 means the open message is the very first thing printed.
  EXPECT_EQ(out.find("\nOutput Text File: " + text.fileName + "\n"), 0u) << out;
  EXPECT_NE(out.find("\nClosing output file.\n"), std::string::npos);

  ConsoleCapture own;
  ResultWriter none;
  none.fileName = path("nothing.dat");
  resOpenOutput(none);
  EXPECT_TRUE(none.isOpen);
  resCloseOutput(none);
  EXPECT_FALSE(none.isOpen);
  EXPECT_EQ(own.text(), "ERROR - Determining output file type.\n");
  EXPECT_FALSE(std::filesystem::exists(none.fileName));
}

// The last data of an XMDF file reach the disk at its close: a close that fails is a lost output.
TEST_F(ResultWriterTest, XmdfCloseThatFailsEndsTheRun) {
  // Writes one step, then closes every XMDF file behind the writer's back so that its own close
  // fails. The run must end with an error, and the writer must still be marked closed.
  ResultWriter w;
  w.isXmdf = true;
  w.fileName = path("lost.xmdf");
  w.groupPath = "Results";
  w.datasetName = "Depth";
  std::vector<Dataset> steps{makeStep(3, 1, 0.0f, false, 0)};
  resOpenOutput(w);
  resWriteHeader(w, steps.front());
  resWriteTimestep(w, steps.front());
  xfcloseall();  // the file's id no longer closes anything
  EXPECT_EQ(runEndStatus([&] { resCloseOutput(w); }), kExitError);
  EXPECT_FALSE(w.isOpen);
  EXPECT_NE(console.text().find("\nERROR - Could not write file: " + w.fileName + "\n"), std::string::npos);
}
