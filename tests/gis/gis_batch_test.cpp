// The batch path of the GIS layer module against the single-object calls: the same objects written both
// ways must give the same files byte for byte and the same console output, errors included, whatever the
// thread count and wherever the batch and piece edges fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/thread_pool.h"
#include "gis/gis_batch.h"
#include "gis_fixture.h"

namespace {

struct Item {
  bool kept = true;
  std::vector<std::pair<double, double>> vertices;
  std::string dataLine;
  std::string style;  // MapInfo: the object's own style line, when not empty
};

enum class Kind { Point, Region, Pline };

// n items: every seventh left out; regions alternate triangles and quadrilaterals of both orientations,
// with coordinates of several sizes (one too wide for the .mif field).
std::vector<Item> makeItems(Kind kind, int n) {
  std::vector<Item> items(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    Item& it = items[static_cast<std::size_t>(k)];
    it.kept = k % 7 != 3;
    const double x0 = 1000.0 * k + 0.125 * k, y0 = (k % 5 == 0 ? 4.0e9 : -250.5) + k;
    if (kind == Kind::Point) {
      it.vertices = {{x0, y0}};
    } else {
      std::vector<std::pair<double, double>> ring = {{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 7.25}};
      if (k % 2 == 1) ring.push_back({x0, y0 + 7.25});
      if (k % 3 == 0) std::reverse(ring.begin(), ring.end());
      if (kind == Kind::Region) ring.push_back(ring.front());
      it.vertices = ring;
    }
    it.dataLine = "\"c" + std::to_string(k) + "\"," + std::to_string(k * 3) + "." + std::to_string(k % 10);
  }
  return items;
}

struct LayerRun {
  std::string console;
  bool ended = false;
};

struct Sizes {
  int threads;
  std::size_t itemsPerPiece;
  std::size_t piecesPerBatch;
};

// One thread, several; a piece or batch of one item, edges that fall between and on kept and left-out
// items; and the defaults (one batch for these fixtures).
const Sizes kSizes[] = {{1, 0, 0}, {1, 2, 3}, {2, 1, 1}, {3, 5, 2}, {8, 3, 4}, {8, 0, 0}};

class GisBatchTest : public GisTest {
 protected:
  void TearDown() override {
    poolForceThreads(0);
    gisBatchForceSize(0, 0);
    GisTest::TearDown();
  }

  // Writes the items into folder/layerName (letters: shape sets of a shapefile), one object at a time or
  // as a batch; the console output with the folder's name taken out.
  LayerRun write(const std::string& folder, const std::string& layerName, const std::string& letters, Kind kind,
            const std::vector<Item>& items, bool batch) {
    std::filesystem::create_directories(dir_ / folder);
    clearConsole();
    LayerRun run;
    try {
      g().gisAttributes.clear();
      g().gisAttributes.add("Name", "Char", 6);
      g().gisAttributes.add("Value", "Float");
      int id = gisOpenLayer(path(folder + "/" + layerName), letters, "O ", false);
      gisWriteHeader(id);
      gisInitialiseObject(g().gisO_);
      g().gisO_.point = kind == Kind::Point;
      g().gisO_.region = kind == Kind::Region;
      g().gisO_.pline = kind == Kind::Pline;
      g().mifLayer[id].style1 = "    Pen (1,2,0)";
      g().mifLayer[id].style2 = "    Brush (2,0,16777215)";
      if (batch) {
        gisWriteObjects(id, g().gisO_, items.size(), [&](std::size_t k, GisBatchObject& o) {
          const Item& it = items[k];
          if (!it.kept) return false;
          o.np = static_cast<int>(it.vertices.size());
          for (int i = 1; i <= o.np; ++i) o.put(i, it.vertices[i - 1].first, it.vertices[i - 1].second);
          o.dataLine += it.dataLine;
          if (!it.style.empty()) {
            o.ownStyle = true;
            o.style1 = it.style;
          }
          return true;
        });
      } else {
        for (const Item& it : items) {
          if (!it.kept) continue;
          setVertices(it.vertices);
          g().gisDataLine = it.dataLine;
          if (!it.style.empty()) {
            g().mifLayer[id].style1 = it.style;
            g().mifLayer[id].style2.clear();
          }
          gisWriteObject(id, g().gisO_);
          gisWriteRecord(id, g().gisO_);
        }
      }
      gisCloseLayer(id);
    } catch (const RunEnd&) {
      run.ended = true;
      // What the run wrote before it ended, as main leaves it: every unit closed.
      CLOSEALL();
      unitsReset();
      INITUNITS(1000);
      setExitPause(false);
      gisResetState();
    }
    run.console = console();
    const std::string folderPath = (dir_ / folder).string();
    for (std::size_t p = run.console.find(folderPath); p != std::string::npos; p = run.console.find(folderPath, p))
      run.console.replace(p, folderPath.size(), "<dir>");
    return run;
  }

  // Writes the items both ways for every thread count and batch size and compares what they leave.
  void expectSameBothWays(const std::string& layerName, const std::string& letters, Kind kind,
                          const std::vector<Item>& items, const std::vector<std::string>& files) {
    const LayerRun one = write("one", layerName, letters, kind, items, false);
    for (const Sizes& s : kSizes) {
      SCOPED_TRACE("threads " + std::to_string(s.threads) + ", items per piece " + std::to_string(s.itemsPerPiece) +
                   ", pieces per batch " + std::to_string(s.piecesPerBatch));
      poolForceThreads(s.threads);
      gisBatchForceSize(s.itemsPerPiece, s.piecesPerBatch);
      const std::string folder = "batch" + std::to_string(&s - kSizes);
      const LayerRun batch = write(folder, layerName, letters, kind, items, true);
      EXPECT_EQ(batch.ended, one.ended);
      EXPECT_EQ(batch.console, one.console);
      for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // A run ended by an error leaves none of the layer's files, either way.
        if (one.ended) {
          EXPECT_FALSE(exists("one/" + f));
          EXPECT_FALSE(exists(folder + "/" + f));
          continue;
        }
        const Bytes a = readBytes("one/" + f), b = readBytes(folder + "/" + f);
        EXPECT_TRUE(exists(folder + "/" + f));
        if (f.ends_with(".dbf")) {
          EXPECT_EQ(maskDbfDate(b), maskDbfDate(a));
        } else {
          EXPECT_EQ(b, a);
        }
      }
    }
  }
};

std::vector<std::string> shapeFiles(const std::string& set) {
  return {"layer_" + set + ".shp", "layer_" + set + ".shx", "layer_" + set + ".dbf"};
}
const std::vector<std::string> kMapInfoFiles = {"layer.mif", "layer.mid"};

TEST_F(GisBatchTest, SameFilesAsObjectByObject) {
  struct Case {
    const char* name;
    Kind kind;
    const char* set;
  };
  for (const Case& c : {Case{"points", Kind::Point, "P"}, Case{"regions", Kind::Region, "R"},
                        Case{"polylines", Kind::Pline, "L"}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Item> items = makeItems(c.kind, 23);
    expectSameBothWays("layer.shp", c.set, c.kind, items, shapeFiles(c.set));
    expectSameBothWays("layer.mif", "", c.kind, items, kMapInfoFiles);
  }
}

// Objects of their own style (rotated symbols of vector points), alone and after objects of the layer's.
TEST_F(GisBatchTest, OwnStyleLinesAsObjectByObject) {
  std::vector<Item> items = makeItems(Kind::Point, 17);
  for (std::size_t k = 0; k < items.size(); ++k) items[k].style = "    Symbol (100,16711680, 10,\"X\",0," + std::to_string(k) + ")";
  expectSameBothWays("layer.mif", "", Kind::Point, items, kMapInfoFiles);
  for (std::size_t k = 0; k < 6; ++k) items[k].style.clear();
  expectSameBothWays("layer.mif", "", Kind::Point, items, kMapInfoFiles);
  // Back to the layer's lines after an own one: they stay the last object's, as one by one.
  for (std::size_t k = 10; k < items.size(); ++k) items[k].style.clear();
  expectSameBothWays("layer.mif", "", Kind::Point, items, kMapInfoFiles);
}

// An object that ends the run in the middle of the items: the same message, and the same objects written
// before it, whichever piece or batch it falls in.
TEST_F(GisBatchTest, ErrorObjectEndsTheRunAsObjectByObject) {
  struct Case {
    const char* name;
    int at;
    void (*spoil)(Item&);
  };
  const Case cases[] = {
      {"vertex not finite", 9, [](Item& it) { it.vertices[1].second = std::numeric_limits<double>::quiet_NaN(); }},
      {"infinite first vertex", 0, [](Item& it) { it.vertices[0].first = std::numeric_limits<double>::infinity(); }},
      {"number too wide for its field", 14, [](Item& it) { it.dataLine = "\"x\",123456789012345678901"; }},
      {"quote not closed", 20, [](Item& it) { it.dataLine = "\"x,1.5"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> items = makeItems(Kind::Region, 23);
    c.spoil(items[static_cast<std::size_t>(c.at)]);
    expectSameBothWays("layer.shp", "R", Kind::Region, items, shapeFiles("R"));
    expectSameBothWays("layer.mif", "", Kind::Region, items, kMapInfoFiles);
  }
}

// A kind the layer has no shape set for goes through the single-object calls and their error.
TEST_F(GisBatchTest, MissingShapeSetGivesTheSameError) {
  const std::vector<Item> items = makeItems(Kind::Region, 5);
  expectSameBothWays("layer.shp", "P", Kind::Region, items, {"layer_P.shp", "layer_P.dbf"});
  const LayerRun run = write("again", "layer.shp", "P", Kind::Region, items, true);
  EXPECT_TRUE(run.ended);
  EXPECT_NE(run.console.find("ERROR 0445"), std::string::npos) << run.console;
}

}  // namespace

namespace {

// A .shp that cannot be written (a full device behind its name): the run ends with the same message.
TEST_F(GisBatchTest, FailedWriteEndsTheRunAsObjectByObject) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device here";
  const std::vector<Item> items = makeItems(Kind::Region, 20000);  // past the 1 MB buffer of the file
  for (const char* folder : {"one", "batch"}) {
    std::filesystem::create_directories(dir_ / folder);
    std::filesystem::create_symlink("/dev/full", dir_ / folder / "layer_R.shp");
  }
  poolForceThreads(4);
  gisBatchForceSize(100, 3);
  const LayerRun one = write("one", "layer.shp", "R", Kind::Region, items, false);
  const LayerRun batch = write("batch", "layer.shp", "R", Kind::Region, items, true);
  EXPECT_TRUE(one.ended);
  EXPECT_TRUE(batch.ended);
  EXPECT_NE(one.console.find("ERROR - Could not write file: <dir>/layer_R.shp"), std::string::npos) << one.console;
  EXPECT_EQ(batch.console, one.console);
}

}  // namespace

namespace {

// A write that fails part-way (a full device behind one file of the layer): the same message whatever the
// thread count, and none of the layer's other files is left.
TEST_F(GisBatchTest, AFailedWriteLeavesNoFileOfTheLayerAtAnyThreadCount) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device here";
  struct Case {
    const char* failing;  // the file behind which the device lies
    const char* layerName;
    const char* letters;
    std::vector<std::string> others;
  };
  const Case cases[] = {
      {"layer_R.shp", "layer.shp", "R", {"layer_R.shx", "layer_R.dbf", "layer_R.prj"}},
      {"layer_R.shx", "layer.shp", "R", {"layer_R.shp", "layer_R.dbf", "layer_R.prj"}},
      {"layer_R.dbf", "layer.shp", "R", {"layer_R.shp", "layer_R.shx", "layer_R.prj"}},
      {"layer.mif", "layer.mif", "", {"layer.mid"}},
      {"layer.mid", "layer.mif", "", {"layer.mif"}},
  };
  // Enough regions that each file outgrows its buffer, across several batches at any thread count.
  const std::vector<Item> items = makeItems(Kind::Region, 40000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    LayerRun first;
    std::string firstFolder;
    for (int threads : {1, 2, 8}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      const std::string folder = std::string(c.failing) + "_" + std::to_string(threads);
      std::filesystem::create_directories(dir_ / folder);
      std::filesystem::create_symlink("/dev/full", dir_ / folder / c.failing);
      poolForceThreads(threads);
      const LayerRun run = write(folder, c.layerName, c.letters, Kind::Region, items, true);
      EXPECT_TRUE(run.ended);
      EXPECT_NE(run.console.find(std::string("ERROR - Could not write file: <dir>/") + c.failing), std::string::npos)
          << run.console;
      if (firstFolder.empty()) {
        first = run;
        firstFolder = folder;
        continue;
      }
      EXPECT_EQ(run.console, first.console);
      // The layer's other files, unfinished, are given up.
      for (const std::string& f : c.others) EXPECT_FALSE(exists(folder + "/" + f)) << f;
    }
  }
}

}  // namespace
