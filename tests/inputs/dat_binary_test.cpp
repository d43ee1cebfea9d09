// The binary .dat reader: header cards, scalar and vector steps with and without activity values, the
// end of the file in place of the end card, and files that end where they must not.
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/unit_file.h"
#include "inputs/dat_binary.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

std::string i32(int v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);  // the test host is little-endian, as the files are
  return s;
}

struct Opened {
  UnitFile file;
  explicit Opened(const std::string& path) { EXPECT_TRUE(file.open(path, OpenHow::Read)); }
};

struct Storage {
  std::vector<std::int8_t> active;
  std::vector<DatasetValue> values;
  Storage(int cells, int nodes) : active(cells + 1, 1), values(nodes + 1) {}
};

}  // namespace

TEST(DatBinary, HeaderCountsKindAndDescription) {
  struct Case {
    std::string file;
    bool vector;
    std::string description;
  };
  const Case cases[] = {
      {"depth_d.dat", false, "Depth"},
      {"level_h.dat", false, "Water Level" + std::string(29, 'x')},  // 40 bytes, printed whole
      {"velocity_V.dat", true, "Velocity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Console console;
    Opened f(fixture(c.file));
    int numData = 0, numCells = 0, card = 0;
    bool isVector = !c.vector;
    std::string name;
    datReadBinaryHeader(f.file, numData, numCells, card, isVector, "x.dat   ", name);
    EXPECT_EQ(numData, 15);
    EXPECT_EQ(numCells, 4);
    EXPECT_EQ(card, 200);
    EXPECT_EQ(isVector, c.vector);
    EXPECT_EQ(name.size(), 40u);
    EXPECT_EQ(console.text(), "\nReading Header for: x.dat\nNumber Cells:           4\nNumber Nodes:          15\n"
                              "Data Description: " + c.description + "\n");
  }
}

TEST(DatBinary, HeaderKeepsWhatNoCardSets) {
  auto dir = scratchDir();
  // no 170, 180 or 190; an unknown payload-free card; then a step card
  std::string path = writeFile(dir / "h.dat", i32(3000) + i32(999) + i32(140) + i32(200));
  Console console;
  Opened f(path);
  int numData = 7, numCells = 3, card = 0;
  bool isVector = false;
  std::string name;
  datReadBinaryHeader(f.file, numData, numCells, card, isVector, "h.dat", name);
  EXPECT_EQ(numData, 7);
  EXPECT_EQ(numCells, 3);
  EXPECT_TRUE(isVector);
  EXPECT_EQ(card, 200);
  // with the card already 200 nothing is read
  std::uint64_t pos = f.file.tell();
  datReadBinaryHeader(f.file, numData, numCells, card, isVector, "h.dat", name);
  EXPECT_EQ(f.file.tell(), pos);
}

TEST(DatBinary, ScalarStepsWithAndWithoutActivity) {
  Console console;
  Opened f(fixture("depth_d.dat"));
  int numData = 0, numCells = 0, card = 0;
  bool isVector = false;
  std::string name;
  datReadBinaryHeader(f.file, numData, numCells, card, isVector, "d", name);
  Storage s(4, 15);
  float time = -1;
  datReadBinaryTimestep(f.file, false, numData, numCells, s.active, s.values, time, card);
  EXPECT_EQ(time, 0.0f);
  EXPECT_EQ(card, 200);
  EXPECT_EQ(s.active, (std::vector<std::int8_t>{1, 0, 1, 1, 0}));
  EXPECT_EQ(s.values[15].x, 7.0f);
  // no activity bytes: the flags stay as they were
  datReadBinaryTimestep(f.file, false, numData, numCells, s.active, s.values, time, card);
  EXPECT_EQ(time, 1.5f);
  EXPECT_EQ(s.active, (std::vector<std::int8_t>{1, 0, 1, 1, 0}));
  EXPECT_EQ(s.values[1].x, 1.0f);
  datReadBinaryTimestep(f.file, false, numData, numCells, s.active, s.values, time, card);
  EXPECT_EQ(card, 210);
  EXPECT_NE(console.text().find("Reading data for time 1.500\n"), std::string::npos);
}

TEST(DatBinary, VectorPairsAndEndOfFileAsEndCard) {
  Console console;
  Opened f(fixture("velocity_V.dat"));
  int numData = 0, numCells = 0, card = 0;
  bool isVector = false;
  std::string name;
  datReadBinaryHeader(f.file, numData, numCells, card, isVector, "v", name);
  Storage s(4, 15);
  float time = 0;
  std::vector<float> times;
  while (card == 200) {
    datReadBinaryTimestep(f.file, true, numData, numCells, s.active, s.values, time, card);
    times.push_back(time);
    if (times.size() == 1) {
      EXPECT_EQ(s.values[3].x, 2.0f);
      EXPECT_EQ(s.values[3].y, -1.0f);
    }
  }
  EXPECT_EQ(times, (std::vector<float>{0.0f, 1.0f, 99999.0f, -99999.0f}));
  EXPECT_EQ(card, 210);  // the file has no end card
  EXPECT_EQ(s.values[1].x, -1.0f);
  EXPECT_EQ(s.values[1].y, 0.5f);
}

TEST(DatBinary, DamagedFilesStopTheRunNamingFileAndStep) {
  struct Case {
    std::string file;
    int steps;  // steps read before the one that fails
    std::string message;
  };
  const Case cases[] = {
      {"badheader_h.dat", -1, "ERROR - .dat file ends inside a header card: "},
      {"truncated_h.dat", 1, "ERROR - .dat file ends inside the time step at time 1.000: "},
      {"toolarge_h.dat", 0, "ERROR - .dat file holds 20 values per time step, more than the 15 that the mesh "
                            "storage holds: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Console console;
    Opened f(fixture(c.file));
    Storage s(4, 15);
    int status = endStatus([&] {
      int numData = 0, numCells = 0, card = 0;
      bool isVector = false;
      std::string name;
      datReadBinaryHeader(f.file, numData, numCells, card, isVector, fixture(c.file), name);
      float time;
      for (int i = 0; i <= c.steps; ++i)
        datReadBinaryTimestep(f.file, false, numData, numCells, s.active, s.values, time, card);
    });
    EXPECT_EQ(status, kExitError);
    EXPECT_NE(console.text().find(c.message + fixture(c.file)), std::string::npos) << console.text();
  }
}

TEST(DatBinary, CountsLargerThanTheFileAreRefusedBeforeUse) {
  auto dir = scratchDir();
  std::string path = writeFile(dir / "huge.dat", i32(130) + i32(170) + i32(1 << 30) + i32(200));
  Console console;
  Opened f(path);
  int numData = 0, numCells = 0, card = 0;
  bool isVector = false;
  std::string name;
  EXPECT_EQ(endStatus([&] { datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name); }),
            kExitError);
  EXPECT_EQ(numData, 0);
  EXPECT_NE(console.text().find("values per time step, more than the file holds"), std::string::npos);
}

// A header whose counts are beyond the file's size and which no step follows is a file of no time step,
// and is refused as such; a step after it makes the counts the reason.
TEST(DatBinary, HeaderOfCountsBeyondTheFileWithoutAStepHoldsNoStep) {
  struct Case {
    std::string cards;  // after card 130
    std::string message;
  };
  const Case cases[] = {
      {i32(170) + i32(425) + i32(180) + i32(8) + i32(210), "ERROR - .dat file holds no time step, only its header: "},
      {i32(170) + i32(4) + i32(180) + i32(400) + i32(210), "ERROR - .dat file holds no time step, only its header: "},
      {i32(170) + i32(425) + i32(180) + i32(8) + i32(200),
       "ERROR - .dat file gives 425 values per time step, more than the file holds: "},
      {i32(170) + i32(4) + i32(180) + i32(400) + i32(200),
       "ERROR - .dat file gives 400 cells, more than the file holds: "},
  };
  auto dir = scratchDir();
  for (const Case& c : cases) {
    const std::string path = writeFile(dir / "counts_d.dat", i32(3000) + i32(130) + c.cards);
    SCOPED_TRACE(c.message);
    Console console;
    Opened f(path);
    int numData = 0, numCells = 0, card = 0;
    bool isVector = false;
    std::string name;
    EXPECT_EQ(endStatus([&] { datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name); }),
              kExitError);
    EXPECT_EQ(numData, 0);  // never set to a count that was refused
    EXPECT_EQ(numCells, 0);
    EXPECT_NE(console.text().find(c.message + path), std::string::npos) << console.text();
  }
}

// A NaN or infinity in a step (a time, a scalar, either part of a vector) would reach output names,
// fields and arrow coordinates; the step is refused where it is met.
TEST(DatBinary, NonFiniteTimesAndValuesStopTheRun) {
  struct Case {
    std::string file;
    std::size_t offset;  // where the float is put
    float value;
    bool vector;
    int steps;  // steps read before the one that fails
    std::string message;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"depth_d.dat", 97, nan, false, 0, "ERROR - .dat file holds a time step whose time is not a number: "},
      {"depth_d.dat", 182, nan, false, 1,  // the third value of the second step
       "ERROR - .dat file holds a value that is not a finite number (value 3) in the time step at time 1.500: "},
      {"depth_d.dat", 182, -inf, false, 1,
       "ERROR - .dat file holds a value that is not a finite number (value 3) in the time step at time 1.500: "},
      {"velocity_V.dat", 117, inf, true, 0,  // the y part of the second pair of the first step
       "ERROR - .dat file holds a value that is not a finite number (value 2) in the time step at time 0.000: "},
  };
  auto dir = scratchDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " at " + std::to_string(c.offset));
    std::ifstream in(fixture(c.file), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::memcpy(bytes.data() + c.offset, &c.value, 4);
    const std::string path = writeFile(dir / c.file, bytes);
    Console console;
    Opened f(path);
    Storage s(4, 15);
    int status = endStatus([&] {
      int numData = 0, numCells = 0, card = 0;
      bool isVector = false;
      std::string name;
      datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name);
      float time;
      for (int i = 0; i <= c.steps; ++i)
        datReadBinaryTimestep(f.file, c.vector, numData, numCells, s.active, s.values, time, card);
    });
    EXPECT_EQ(status, kExitError);
    EXPECT_NE(console.text().find(c.message + path), std::string::npos) << console.text();
  }
}

// The card after a step is a step or the end card. A count that does not match the bytes (here the file
// says 14 values per step where it holds 15) or a damaged card must not pass as the end of the results.
TEST(DatBinary, AnyOtherCardAfterAStepStopsTheRun) {
  struct Case {
    std::string name;
    std::size_t offset;  // where the int32 is put in depth_d.dat
    int value;
    int steps;  // steps read before the one that fails
    std::string message;
  };
  const Case cases[] = {
      {"fewer_d.dat", 36, 14, 0,  // card 170: the last value is then read as the next card
       "ERROR - .dat file holds card 1088421888 where a time step or the end card should follow the time step "
       "at time 0.000: "},
      {"card_d.dat", 234, 999, 1,
       "ERROR - .dat file holds card 999 where a time step or the end card should follow the time step at time "
       "1.500: "},
  };
  auto dir = scratchDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(fixture("depth_d.dat"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::memcpy(bytes.data() + c.offset, &c.value, 4);
    const std::string path = writeFile(dir / c.name, bytes);
    Console console;
    Opened f(path);
    Storage s(4, 15);
    int status = endStatus([&] {
      int numData = 0, numCells = 0, card = 0;
      bool isVector = false;
      std::string name;
      datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name);
      float time;
      for (int i = 0; i <= c.steps; ++i)
        datReadBinaryTimestep(f.file, false, numData, numCells, s.active, s.values, time, card);
    });
    EXPECT_EQ(status, kExitError);
    EXPECT_NE(console.text().find(c.message + path), std::string::npos) << console.text();
  }
}

// The widths of reals (card 110) and of status values (card 120) that the steps are read with are 4 and
// 1; a file that declares others is refused at the card, before any step is read.
TEST(DatBinary, OtherWidthsOfRealsOrStatusValuesAreRefusedAtTheirCard) {
  auto dir = scratchDir();
  // One step of 2 values and 1 cell as a writer of those widths lays it out.
  auto file = [&](const std::string& name, int realWidth, int statusWidth) {
    std::string b = i32(3000) + i32(100) + i32(3) + i32(110) + i32(realWidth) + i32(120) + i32(statusWidth) +
                    i32(130) + i32(170) + i32(2) + i32(180) + i32(1) + i32(190) + std::string(40, ' ') + i32(200);
    b += std::string(static_cast<std::size_t>(statusWidth), '\0');
    b[b.size() - static_cast<std::size_t>(statusWidth)] = 1;  // activity values follow
    b += std::string(static_cast<std::size_t>(realWidth), '\0');          // time
    b += std::string(static_cast<std::size_t>(statusWidth), '\1');        // one activity value
    b += std::string(2 * static_cast<std::size_t>(realWidth), '\0');      // two values
    return writeFile(dir / name, b + i32(210));
  };
  struct Case {
    std::string name;
    int realWidth, statusWidth;
    std::string message;
  };
  const Case cases[] = {
      {"status4_d.dat", 4, 4,
       "ERROR - .dat file gives 4 in card 120, the width in bytes of its status values; this program reads 1-byte "
       "status values only: "},
      {"real8_d.dat", 8, 1,
       "ERROR - .dat file gives 8 in card 110, the width in bytes of its reals; this program reads 4-byte reals "
       "only: "},
      {"both_d.dat", 8, 4,  // the first card met is named
       "ERROR - .dat file gives 8 in card 110, the width in bytes of its reals; this program reads 4-byte reals "
       "only: "},
      {"real0_d.dat", 0, 1,
       "ERROR - .dat file gives 0 in card 110, the width in bytes of its reals; this program reads 4-byte reals "
       "only: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(c.name, c.realWidth, c.statusWidth);
    Console console;
    Opened f(path);
    int numData = 0, numCells = 0, card = 0;
    bool isVector = false;
    std::string name;
    EXPECT_EQ(endStatus([&] { datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name); }),
              kExitError);
    EXPECT_EQ(console.text(), "\nReading Header for: " + path + "\n\n" + c.message + path + "\n\nPress Enter to Close\n");
    EXPECT_EQ(numData, 0);  // refused before the counts that follow
  }
  // The widths read: the step comes whole.
  const std::string path = file("plain_d.dat", 4, 1);
  Console console;
  Opened f(path);
  int numData = 0, numCells = 0, card = 0;
  bool isVector = false;
  std::string name;
  datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name);
  Storage s(1, 2);
  s.active[1] = 0;
  float time = -1.0f;
  datReadBinaryTimestep(f.file, false, numData, numCells, s.active, s.values, time, card);
  EXPECT_EQ(time, 0.0f);
  EXPECT_EQ(s.active[1], 1);
  EXPECT_EQ(card, 210);
}

// A text .dat (a SCALAR, VECTOR or DATASET line first) is refused as such, before any card is read; a
// binary file that only starts with those letters is read as cards as before.
TEST(DatBinary, TextDatIsRefusedAsText) {
  auto dir = scratchDir();
  struct Case {
    std::string name, bytes, keyword;
  };
  const Case cases[] = {
      {"scalar_d.dat", "SCALAR\nND 3\nST 0\nTS 0 0.0\n1.0\n2.0\n3.0\n", "SCALAR"},
      {"vector_V.dat", "VECTOR\r\nND 1\r\nST 0\r\nTS 0 0.0\r\n1.0 2.0\r\n", "VECTOR"},
      {"dataset_h.dat", "DATASET\nOBJTYPE \"mesh2d\"\nBEGSCL\nND 3\nNC 1\nNAME \"Water Level\"\nTS 0 0.0\n1\n2\n3\nENDDS\n",
       "DATASET"},
      {"short_h.dat", "DATASET", "DATASET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeFile(dir / c.name, c.bytes);
    Console console;
    Opened f(path);
    int numData = 0, numCells = 0, card = 0;
    bool isVector = false;
    std::string name;
    EXPECT_EQ(endStatus([&] { datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name); }),
              kExitError);
    EXPECT_EQ(console.text(), "\nReading Header for: " + path + "\n\nERROR - .dat file is a text .dat (it begins with " +
                                  c.keyword + "), not the binary .dat that this program reads: " + path +
                                  "\n\nPress Enter to Close\n");
  }
  // Letters that only begin like a keyword are a card without payload, as any other number.
  const std::string path = writeFile(dir / "cards_d.dat", "SCALARS!" + i32(130) + i32(170) + i32(0) + i32(210));
  Console console;
  Opened f(path);
  int numData = 5, numCells = 0, card = 0;
  bool isVector = true;
  std::string name;
  datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name);
  EXPECT_EQ(card, 210);
  EXPECT_EQ(numData, 0);
  EXPECT_FALSE(isVector);
}

// The values of a step are read in blocks of a bounded size: steps of more values than a block come
// whole, scalar and vector, and a value that is not a number in a later block is named by its number.
TEST(DatBinary, StepsLargerThanOneReadBlock) {
  constexpr int kValues = 2 * 65536 + 5;
  auto dir = scratchDir();
  for (bool vector : {false, true}) {
    for (int bad : {0, 65537 + 2, kValues}) {
      SCOPED_TRACE(std::string(vector ? "vector" : "scalar") + ", bad value " + std::to_string(bad));
      std::string bytes = i32(vector ? 140 : 130) + i32(170) + i32(kValues) + i32(180) + i32(2) + i32(200);
      bytes += std::string(1, '\0');  // no activity values
      const float time = 2.5f;
      bytes.append(reinterpret_cast<const char*>(&time), 4);
      for (int i = 1; i <= kValues; ++i) {
        const float parts[2] = {static_cast<float>(i % 1000) * 0.5f,
                                i == bad ? std::numeric_limits<float>::quiet_NaN() : -static_cast<float>(i)};
        const float x = !vector && i == bad ? parts[1] : parts[0];
        bytes.append(reinterpret_cast<const char*>(&x), 4);
        if (vector) bytes.append(reinterpret_cast<const char*>(&parts[1]), 4);
      }
      bytes += i32(210);
      const std::string path = writeFile(dir / "big_d.dat", bytes);
      Console console;
      Opened f(path);
      Storage s(2, kValues);
      int card = 0;
      int status = endStatus([&] {
        int numData = 0, numCells = 0;
        bool isVector = false;
        std::string name;
        datReadBinaryHeader(f.file, numData, numCells, card, isVector, path, name);
        float t = 0.0f;
        datReadBinaryTimestep(f.file, vector, numData, numCells, s.active, s.values, t, card);
      });
      if (bad != 0) {
        EXPECT_EQ(status, kExitError);
        EXPECT_NE(console.text().find("(value " + std::to_string(bad) + ") in the time step at time 2.500: " + path),
                  std::string::npos)
            << console.text();
        continue;
      }
      EXPECT_EQ(status, -1) << console.text();  // the run goes on
      EXPECT_EQ(card, 210);
      for (int i = 1; i <= kValues; ++i) {
        ASSERT_EQ(s.values[i].x, static_cast<float>(i % 1000) * 0.5f) << i;
        if (vector) {
          ASSERT_EQ(s.values[i].y, -static_cast<float>(i)) << i;
        }
      }
    }
  }
}
