// Dataset operations: allocation, running maximum, cap, direction, duration above a threshold,
// difference with wet and dry codes, time comparison and the end-of-series test.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "inputs_support.h"

using namespace inputs_test;

namespace {

// Builds a scalar dataset through datAllocate(cells, values), then sets nValues and nCells itself;
// entry 0 stays unused, so x[0] goes to values[1] and the first flag to cell 1.
Dataset scalars(const std::vector<float>& x, const std::vector<std::int8_t>& active = {}) {
  Dataset d = datAllocate(static_cast<int>(active.size()), static_cast<int>(x.size()));
  d.nValues = static_cast<int>(x.size());
  d.nCells = static_cast<int>(active.size());
  for (std::size_t i = 0; i < x.size(); ++i) d.values[i + 1].x = x[i];
  for (std::size_t k = 0; k < active.size(); ++k) d.active[k + 1] = active[k];
  return d;
}

Dataset vectors(const std::vector<std::pair<float, float>>& v) {
  Dataset d = datAllocate(0, static_cast<int>(v.size()));
  d.nValues = static_cast<int>(v.size());
  d.isVector = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    d.values[i + 1].x = v[i].first;
    d.values[i + 1].y = v[i].second;
  }
  return d;
}

}  // namespace

TEST(Dataset, AllocateStartsActiveAndEmpty) {
  // Three cells and no values: only the unused entry 0 exists, while all four active flags, entry
  // 0 included, start at 1.
  Dataset d = datAllocate(3, 0);
  EXPECT_EQ(d.values.size(), 1u);  // entry 0 only
  EXPECT_EQ(d.active, (std::vector<std::int8_t>{1, 1, 1, 1}));
  EXPECT_EQ(d.nValues, 0);
  EXPECT_TRUE(d.folder.empty());
  Console console;
  // A nonzero status makes allocCheck print the memory error and end the run with kExitError; a
  // zero status, below, returns normally.
  EXPECT_EQ(endStatus([] { allocCheck(1); }), kExitError);
  EXPECT_EQ(console.text().rfind("\nERROR - Could not allocate enough memory (RAM).\n", 0), 0u);
  allocCheck(0);
}

TEST(Dataset, UpdateMaximum) {
  Mesh mesh;
  mesh.nNodes = 4;
  mesh.nCells = 2;
  mesh.allocate();
  mesh.cells[1].nNodes = 3;
  mesh.cells[1].node = {0, 1, 2, 3};  // node[4] 0: three nodes visited
  mesh.cells[2].nNodes = 3;
  // Cell 1 holds nodes 1 to 3 and cell 2 holds nodes 2 to 4, so node 4 belongs only to cell 2.
  mesh.cells[2].node = {0, 2, 3, 4};
  {
    // all values; an equal value keeps the earlier tag
    Dataset max = scalars({1, 5, 1, 1}, {0, 0});
    // Cell 1 is wet and cell 2 dry. Node 1 rises from 1 to 2 and takes tag 7, node 2 ties at 5 and
    // keeps tag 0, and node 3 keeps 1 over the current 0.
    Dataset cur = scalars({2, 5, 0, 1}, {1, 0});
    datUpdateMaximum(cur, max, mesh, false, 7);
    EXPECT_EQ(max.values[1].x, 2.0f);
    EXPECT_EQ(max.values[1].tag, 7);
    EXPECT_EQ(max.values[2].tag, 0);
    EXPECT_EQ(max.values[3].x, 1.0f);
    EXPECT_EQ(max.active[1], 1);  // once wet, stays wet
  }
  {
    // wet nodes only: node 4 lies in a dry cell
    Dataset max = scalars({0, 0, 0, 0}, {0, 0});
    // With the wet-only flag set, node 3 sits in wet cell 1 and takes 1, while node 4, only in dry
    // cell 2, keeps 0 against 9.
    Dataset cur = scalars({1, 1, 1, 9}, {1, 0});
    datUpdateMaximum(cur, max, mesh, true, 2);
    EXPECT_EQ(max.values[3].x, 1.0f);
    EXPECT_EQ(max.values[4].x, 0.0f);
  }
  {
    // vectors by magnitude, both components taken
    Dataset max = vectors({{1, 0}, {0, 3}});
    // Node 1: magnitude 2 beats 1, so (0,-2) replaces (1,0) whole, with tag 3; node 2: about 1.41
    // loses to 3, so (0,3) stays.
    Dataset cur = vectors({{0, -2}, {1, 1}});
    datUpdateMaximum(cur, max, mesh, false, 3);
    EXPECT_EQ(max.values[1].y, -2.0f);
    EXPECT_EQ(max.values[1].tag, 3);
    EXPECT_EQ(max.values[2].y, 3.0f);
  }
  {
    // a vector current against a scalar maximum compares x only
    Dataset max = scalars({1, 1}, {});
    Dataset cur = vectors({{0.5f, 10}, {2, 0}});
    datUpdateMaximum(cur, max, mesh, false, 1);
    EXPECT_EQ(max.values[1].x, 1.0f);
    EXPECT_EQ(max.values[2].x, 2.0f);
  }
}

TEST(Dataset, CapAndVelocityAngle) {
  Dataset s = scalars({1, -5, 7});
  datCapValues(s, 3);
  EXPECT_EQ(s.values[1].x, 1.0f);
  EXPECT_EQ(s.values[2].x, -5.0f);
  EXPECT_EQ(s.values[3].x, 3.0f);
  Dataset v = vectors({{3, 4}, {0.3f, 0.4f}, {0, 0}, {0, 2}});
  // Vectors are scaled to the cap length: (3,4) has length 5, and a factor of 2/5 gives (1.2,1.6);
  // lengths 0.5 and 2 are left alone.
  datCapValues(v, 2);
  EXPECT_FLOAT_EQ(v.values[1].x, 1.2f);
  EXPECT_FLOAT_EQ(v.values[1].y, 1.6f);
  EXPECT_EQ(v.values[2].x, 0.3f);  // shorter than the cap
  EXPECT_EQ(v.values[4].y, 2.0f);  // exactly the cap keeps its length
  Dataset z = vectors({{0, 0}});
  datCapValues(z, 0);  // no division by a zero magnitude
  EXPECT_EQ(z.values[1].x, 0.0f);

  Dataset a = vectors({{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {0, 0}});
  // The expected angles match atan2(x, y) in degrees, measured from +y turning toward +x, with a
  // zero vector giving 0.
  datVelocityAngle(a);
  const float expected[] = {90, 180, -90, 0, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(a.values[i].x, expected[i - 1], 1e-4) << i;
  Console console;
  Dataset scalar = scalars({1});
  EXPECT_EQ(endStatus([&] { datVelocityAngle(scalar); }), kExitError);
  EXPECT_NE(console.text().find("ERROR - Must be vector dataset to process velocity angle."), std::string::npos);
}

TEST(Dataset, AccumulateDuration) {
  Console console;
  DurationAccumulator acc;
  acc.threshold = 2.0f;
  acc.previousTime = 0.0f;
  acc.previous = {0, 1.0f, 2.0f, 3.0f, 1.0f};
  acc.current = {0, 3.0f, 2.0f, 1.0f, 1.5f};
  acc.duration = {0, 0, 0, 0, 0};
  // The step runs from previousTime 0 to d.time 1 with threshold 2: node 1 goes from 1 to 3 and is
  // above for (3-2)/(3-1), 0.5h; node 2 stays at 2 for the whole 1; node 3 falls and gets 0.5;
  // node 4 never reaches 2. The mean over four nodes is 0.5.
  Dataset d = scalars({0, 0, 0, 0}, {0, 1});
  d.time = 1.0f;
  // Cell 2 is active in d, so the call marks it active in wet, which starts with every cell dry.
  Dataset wet = scalars({}, {0, 0});
  datAccumulateDuration(acc, d, wet);
  EXPECT_FLOAT_EQ(acc.duration[1], 0.5f);  // rising across the threshold
  EXPECT_FLOAT_EQ(acc.duration[2], 1.0f);  // exactly at the threshold counts as above
  EXPECT_FLOAT_EQ(acc.duration[3], 0.5f);  // falling across it
  EXPECT_FLOAT_EQ(acc.duration[4], 0.0f);
  EXPECT_EQ(acc.previous[1], 3.0f);
  EXPECT_EQ(acc.previousTime, 1.0f);
  EXPECT_EQ(wet.active[2], 1);
  EXPECT_EQ(console.text(), "...Duration Increment = 1.00   Average duration of all nodes = 0.50h\n");
}

TEST(Dataset, Difference) {
  Mesh mesh;
  mesh.nNodes = 4;
  mesh.allocate();
  for (int n = 1; n <= 4; ++n) {
    mesh.nodes[n].z = 1.0f;
    mesh.nodes[n].zSecond = 1.0f;
  }
  DurationAccumulator none;
  Console console;
  {
    // levels: both wet, only second wet, only first wet, neither (0.001 above the ground is dry)
    Dataset a = scalars({3.0f, 0.5f, 2.0f, 1.001f}, {1, 0});
    Dataset b = scalars({1.5f, 2.0f, 0.5f, 1.0f}, {0, 0});
    Dataset r = scalars({0, 0, 0, 0}, {0, 0});
    a.time = 1.0f;
    b.time = 1.0f;
    datDifference(a, b, r, none, none, mesh, true, false);
    EXPECT_EQ(r.values[1].x, 1.5f);
    EXPECT_EQ(r.values[2].x, -99.0f);
    EXPECT_EQ(r.values[3].x, 99.0f);
    EXPECT_EQ(r.values[4].x, 0.0f);
    EXPECT_EQ(r.active[1], 1);  // either wet
    EXPECT_EQ(r.active[2], 0);
  }
  {
    // plain vector difference: magnitudes, a scalar result, both wet for a wet cell
    Dataset a = vectors({{3, 4}});
    Dataset b = vectors({{0, 1}});
    // Magnitudes 5 and 1 give 4, the result becomes scalar, and since b's only cell is dry the
    // result cell is dry; times 1 and 2 only warn.
    a.nCells = b.nCells = 1;
    a.active = {0, 1};
    b.active = {0, 0};
    a.time = 1.0f;
    b.time = 2.0f;
    Dataset r = scalars({0}, {1});
    r.isVector = true;
    datDifference(a, b, r, none, none, mesh, true, true);
    EXPECT_EQ(r.values[1].x, 4.0f);
    EXPECT_FALSE(r.isVector);
    EXPECT_EQ(r.active[1], 0);
    EXPECT_NE(console.text().find("\nWarning - Timesteps do not match.\n"), std::string::npos);
  }
  Dataset a = vectors({{1, 1}});
  Dataset b = scalars({1});
  Dataset r = scalars({0});
  EXPECT_EQ(endStatus([&] { datDifference(a, b, r, none, none, mesh, true, true); }), kExitError);
  EXPECT_NE(console.text().find("ERROR - Second data for -dif option is not a vector."), std::string::npos);
}

TEST(Dataset, CheckTimesAndEitherAtEnd) {
  Console console;
  Dataset a, b;
  a.time = 1.0f;
  // A gap of 0.00004 still counts as the same time, with no message.
  b.time = 1.00004f;
  bool firstLater = false, secondLater = false, same = false;
  datCheckTimes(a, b, firstLater, secondLater, same);
  EXPECT_TRUE(same);
  EXPECT_EQ(console.text(), "");
  b.time = 0.5f;
  // 0.5 against 1 sets firstLater and prints both times to three decimals.
  datCheckTimes(a, b, firstLater, secondLater, same);
  EXPECT_FALSE(same);
  EXPECT_TRUE(firstLater);
  EXPECT_FALSE(secondLater);
  EXPECT_EQ(console.text(), "WARNING - Inconsistent times were found:     1.000     0.500\n");

  bool atEnd = false;
  datEitherAtEnd(a, b, 0, 0, 0, 0, atEnd);
  EXPECT_FALSE(atEnd);
  b.endOfFile = true;
  datEitherAtEnd(a, b, 0, 0, 0, 0, atEnd);
  EXPECT_TRUE(atEnd);
  b.endOfFile = false;
  datEitherAtEnd(a, b, 3, 5, 2, 4, atEnd);  // an end once found stays
  EXPECT_TRUE(atEnd);
  atEnd = false;
  // The first and third counts are equal, 3 and 3, and no file has ended, yet an end is reported;
  // in the call above they were 3 and 2.
  datEitherAtEnd(a, b, 3, 5, 3, 4, atEnd);
  EXPECT_TRUE(atEnd);
}
