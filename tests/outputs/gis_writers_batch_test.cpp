// The GIS writers of meshes and results on several threads with tiny batches, so that batch and piece
// edges fall between the fixture's cells and nodes (removed, hidden, dry and left-out ones among them):
// every file and the console must be what one thread with the usual batches gives, the errors that end a
// writer's loop included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"
#include "foundation/thread_pool.h"
#include "foundation/units.h"
#include "gis/gis_batch.h"
#include "gis/gis_layers.h"
#include "gis/projection_texts.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/cell_results.h"
#include "outputs/mesh_layers.h"
#include "outputs/node_results.h"
#include "platform/console.h"

namespace fs = std::filesystem;

namespace {

// nx x ny nodes 10 apart; each square of the grid one quadrilateral or two triangles, in turns; a few
// cells removed, nodes hidden and cell numbers left undefined. highRes: every fifth square a 9-node cell.
Mesh gridMesh(int nx, int ny, bool highRes) {
  Mesh m;
  m.nNodes = nx * ny;
  // Two cell numbers are kept for each square. Two triangles use both, while a quadrilateral or a
  // 9-node cell uses one and skips the other. For the 9 x 7 grid of the tests that gives 2 x 8 x 6
  // = 96 cell numbers, some of which have no nodes.
  m.nCells = 2 * (nx - 1) * (ny - 1);
  m.highRes = highRes;
  m.cellSize = 10.0;
  m.allocate();
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // Nodes are numbered from 1, row by row: with nx = 9, the node at i = 2, j = 1 is 1 + 2 + 9
      // = 12.
      MeshNode& n = m.nodes[1 + i + nx * j];
      n.x = 10.0 * i + 0.125;
      n.y = 10.0 * j - 3.5;
      n.z = static_cast<float>(i * 0.75 - j * 0.5);
      n.code = (i + j) % 3 == 0 ? "H" : "T";
      // Hidden nodes are scattered: (i * 7 + j) % 11 == 5 holds for i = 0, j = 5 and for i = 2, j
      // = 2, among others.
      n.hidden = (i * 7 + j) % 11 == 5;
    }
  }
  int k = 0;
  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      // a, b, c, d go round the square from its lower left corner: a + 1 lies to its right and a +
      // nx above it.
      const int a = 1 + i + nx * j, b = a + 1, c = a + nx + 1, d = a + nx;
      const int square = i + (nx - 1) * j;
      auto cell = [&](std::vector<int> nodes) {
        // k is raised before use, so cell numbers start at 1; node slots also start at 1.
        MeshCell& cl = m.cells[++k];
        cl.nNodes = static_cast<int>(nodes.size());
        for (std::size_t s = 0; s < nodes.size(); ++s) cl.node[s + 1] = nodes[s];
        cl.material = 1 + square % 4;
        cl.gridI = i;
        cl.gridJ = j * 1000;
        // Squares 6, 19, 32 and 45 give removed cells.
        cl.removed = square % 13 == 6;
      };
      // A 9-node cell is made only where its 2 x 2 block fits inside the grid. The squares it
      // covers still get their own cells when their turn comes, so it overlaps them.
      if (highRes && square % 5 == 2 && i + 2 < nx && j + 2 < ny) {
        // Corners a, b2, c2, d2 of a 2 x 2 block with its mid-sides and centre (b, c).
        const int b2 = a + 2, c2 = a + 2 * nx + 2, d2 = a + 2 * nx;
        // After the four corners come the mid-sides of the bottom, right, top and left edges; the
        // centre fills slot 9.
        cell({a, b2, c2, d2, b, b2 + nx, c2 - 1, d, c});
        ++k;  // a cell number that no cell line defines
      } else if (square % 2 == 0 || highRes) {
        cell({a, b, c});
        cell({a, c, d});
      } else {
        cell({a, b, c, d});
        ++k;
      }
    }
  }
  return m;
}

Dataset nodeDataset(const Mesh& m, bool vector, const std::string& name) {
  // The dataset holds node values but a wet flag per cell, so datAllocate is given both counts.
  Dataset d = datAllocate(m.nCells, m.nNodes);
  d.nValues = m.nNodes;
  d.nCells = m.nCells;
  d.isVector = vector;
  d.name = name;
  for (int i = 1; i <= m.nNodes; ++i) {
    // Values repeat every 9 nodes and include negatives: node 1 has x = 0.37 - 0.5 = -0.13 and y =
    // -0.61.
    d.values[i].x = static_cast<float>((i % 9) * 0.37 - 0.5);
    d.values[i].y = static_cast<float>((i % 4) * -0.61);
  }
  // Cells 1, 7, 13 and every sixth cell after them are dry.
  for (int k = 1; k <= m.nCells; ++k) d.active[k] = (k % 6 == 1) ? 0 : 1;
  return d;
}

// Holds what one writer run leaves: the console text, whether it ended the run, and each file in
// the folder with its bytes, sorted by name.
struct WriterRun {
  std::string console;
  bool ended = false;
  std::vector<std::pair<std::string, std::string>> files;  // name and bytes
};

class GisWritersBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps this folder apart from that of another test process running at the same
    // time.
    dir_ = fs::temp_directory_path() / ("kestrum_gis_batch_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    start();
  }
  // Undoes each global setting a test may have forced, so the next test starts from the usual
  // batches. CLOSEALL first closes any unit a writer left open.
  void TearDown() override {
    CLOSEALL();
    unitsReset();
    consoleReset();
    gisResetState();
    poolForceThreads(0);
    gisBatchForceSize(0, 0);
    fs::remove_all(dir_);
  }
  // Called by SetUp and again after a writer ends the run, so every run starts from the same
  // console, unit table and GIS state. The fixed coordinate system and projection texts make every
  // run's headers alike.
  void start() {
    consoleSetStreams(&in_, &out_);
    unitsReset();
    INITUNITS(1000);
    setExitPause(false);
    gisResetState();
    gisCoordSys = "CoordSys NonEarth Units \"m\"";
    gisPrjText = "PROJCS[\"test\"]";
  }

  // Runs the writer on outputName (in a fresh folder) and keeps what it left.
  WriterRun run(const std::string& layer, const std::function<void(const std::string&)>& writer) {
    // A fresh folder means only this run's files are compared.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    out_.str("");
    WriterRun r;
    try {
      writer((dir_ / layer).string());
    } catch (const RunEnd&) {
      r.ended = true;
      CLOSEALL();
      start();
    }
    r.console = out_.str();
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::ifstream f(e.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      // Zeroing these header bytes lets runs made on different days compare equal.
      if (e.path().extension() == ".dbf" && bytes.size() >= 4) bytes[1] = bytes[2] = bytes[3] = 0;  // the date
      r.files.emplace_back(e.path().filename().string(), bytes);
    }
    // Directory order is not fixed, so the files are sorted before being compared by index.
    std::sort(r.files.begin(), r.files.end());
    return r;
  }

  // One thread and the usual batches, then several threads with batches of a few items.
  void expectSameOnEveryThreadCount(const std::string& layer, const std::function<void(const std::string&)>& writer) {
    poolForceThreads(1);
    gisBatchForceSize(0, 0);
    const WriterRun one = run(layer, writer);
    EXPECT_FALSE(one.ended) << one.console;
    EXPECT_FALSE(one.files.empty());
    struct Sizes {
      int threads;
      std::size_t items, pieces;
    };
    // Each entry gives threads, items per piece and pieces per batch. For example, {3, 1, 2} makes
    // batches of 2 items, one item per piece, over 3 threads.
    for (const Sizes s : {Sizes{3, 1, 2}, Sizes{8, 3, 3}, Sizes{2, 7, 1}}) {
      SCOPED_TRACE("threads " + std::to_string(s.threads) + ", " + std::to_string(s.items) + " items a piece, " +
                   std::to_string(s.pieces) + " pieces a batch");
      poolForceThreads(s.threads);
      gisBatchForceSize(s.items, s.pieces);
      const WriterRun many = run(layer, writer);
      EXPECT_EQ(many.ended, one.ended);
      EXPECT_EQ(many.console, one.console);
      // ASSERT rather than EXPECT, since the loop below indexes both lists by the baseline's
      // count.
      ASSERT_EQ(many.files.size(), one.files.size());
      for (std::size_t f = 0; f < one.files.size(); ++f) {
        EXPECT_EQ(many.files[f].first, one.files[f].first);
        // Comparing with == keeps a mismatch from printing whole files; only the file name is
        // reported.
        EXPECT_TRUE(many.files[f].second == one.files[f].second) << one.files[f].first;
      }
    }
  }

  static Options options() {
    Options o;
    o.cutoffDepth = 0.01f;
    o.scaleFactor = 1.0f;
    o.vmax = 1.5f;
    o.precWidth = 10;
    o.precDecimals = 4;
    return o;
  }

  fs::path dir_;
  std::istringstream in_;
  std::ostringstream out_;
};

TEST_F(GisWritersBatchTest, MeshLayers) {
  const Mesh m = gridMesh(9, 7, false);
  for (const char* layer : {"mesh.mif", "mesh.shp"}) {
    SCOPED_TRACE(layer);
    expectSameOnEveryThreadCount(layer, [&](const std::string& name) { meshToGis(m, options(), name); });
    Options txt = options();
    txt.txt = true;
    expectSameOnEveryThreadCount(layer, [&](const std::string& name) { meshToGis(m, txt, name); });
  }
}

TEST_F(GisWritersBatchTest, NodeResults) {
  const Mesh m = gridMesh(9, 7, false);
  struct Case {
    const char* name;
    bool vector;
    const char* dataset;
    void (*set)(Options&);
  };
  const Case cases[] = {
      {"points", false, "Velocity", [](Options&) {}},
      {"depth points with cut-off", false, "Depth", [](Options&) {}},
      {"water level points", false, "Water Level", [](Options&) {}},
      {"vector points (symbols of their own)", true, "Velocity", [](Options&) {}},
      {"vector points, verbose", true, "Velocity", [](Options& o) { o.verbose = true; }},
      {"arrows", true, "Velocity", [](Options& o) { o.vector = true; }},
      {"arrows with tails", true, "Velocity", [](Options& o) {
         o.vector = true;
         o.ttf = 0.2f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dataset d = nodeDataset(m, c.vector, c.dataset);
    Options o = options();
    c.set(o);
    for (const char* layer : {"res.mif", "res.shp"}) {
      expectSameOnEveryThreadCount(layer, [&](const std::string& name) {
        // The writer takes its output name from the dataset, so the lambda sets it to each run's
        // folder.
        d.outputName = name;
        resultToGis(m, o, d, "");
      });
    }
  }
}

TEST_F(GisWritersBatchTest, RegionsOfCells) {
  Options o = options();
  o.region = true;
  Mesh hi = gridMesh(9, 7, true);
  Dataset level = nodeDataset(hi, false, "Water Level");
  Dataset vec = nodeDataset(hi, true, "Velocity");
  Mesh mixed = gridMesh(9, 7, false);
  // The dataset holds one value per cell, so it is allocated with the cell count in place of the
  // node count.
  Dataset cells = datAllocate(mixed.nCells, mixed.nCells);
  cells.nValues = cells.nCells = mixed.nCells;
  for (int k = 1; k <= mixed.nCells; ++k) {
    cells.values[k] = {static_cast<float>(k) * 0.25f, -1.0f, 0};
    // Cell numbers with no nodes, and every fifth cell, are dry.
    cells.active[k] = mixed.cells[k].nNodes == 0 || k % 5 == 0 ? 0 : 1;
  }
  for (const char* layer : {"cells.mif", "cells.shp"}) {
    SCOPED_TRACE(layer);
    // Pointers are used so the lambda names the dataset that is actually written, not a copy.
    for (Dataset* d : {&level, &vec}) {
      expectSameOnEveryThreadCount(layer, [&](const std::string& name) {
        d->outputName = name;
        resultToGis(hi, o, *d, "");
      });
    }
    for (bool vector : {false, true}) {
      // The flag is set before the lambda is made; the lambda captures cells by reference, so each
      // run sees it.
      cells.isVector = vector;
      expectSameOnEveryThreadCount(layer, [&](const std::string& name) {
        cells.outputName = name;
        cellResultToGis(mixed, o, cells, "");
      });
    }
  }
}

// A cell that a writer refuses ends the run before its layer is opened: nothing of it is left, whatever
// the thread count, and the message is the same.
TEST_F(GisWritersBatchTest, CellThatEndsTheRunLeavesNoLayer) {
  Options o = options();
  o.region = true;
  Mesh hi = gridMesh(9, 7, true);
  // Cell 44 becomes a quadrilateral on nodes 20, 21, 30 and 29 (slot 0 unused): a four-node cell
  // in a high-resolution mesh, which the region writer refuses once the cell is wet.
  MeshCell& q = hi.cells[44];
  q.nNodes = 4;
  q.node = {0, 20, 21, 30, 29};
  Dataset d = nodeDataset(hi, false, "Velocity");
  // The cell is made wet so the writer reaches it, since a dry cell is left out before its node
  // count matters.
  d.active[44] = 1;
  Mesh mixed = gridMesh(9, 7, true);
  Dataset cells = datAllocate(mixed.nCells, mixed.nCells);
  cells.nValues = cells.nCells = mixed.nCells;
  // Before cell 40 only triangles are wet. From 40 on every cell is wet, 9-node ones included, and
  // the cell-centred writer refuses those.
  for (int k = 1; k <= mixed.nCells; ++k) cells.active[k] = mixed.cells[k].nNodes != 3 && k < 40 ? 0 : 1;
  struct Case {
    std::function<void(const std::string&)> writer;
    const char* message;
  };
  const Case cases[] = {
      {[&](const std::string& name) {
         d.outputName = name;
         resultToGis(hi, o, d, "");
       },
       "\nERROR - Should not be here, e4q in high res.\n"},
      {[&](const std::string& name) {
         cells.outputName = name;
         cellResultToGis(mixed, o, cells, "");
       },
       "\nERROR - Should not be here, writing cell centered output.\n"},
  };
  for (const char* layer : {"cells.mif", "cells.shp"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(layer) + ": " + c.message);
      // Batch sizes stay at the usual ones here; only the thread count changes.
      for (int threads : {1, 3, 8}) {
        poolForceThreads(threads);
        const WriterRun r = run(layer, c.writer);
        EXPECT_TRUE(r.ended);
        // The streamed message is built only on failure, so front() is never called on an empty
        // list.
        EXPECT_TRUE(r.files.empty()) << r.files.front().first;
        EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
      }
    }
  }
}

}  // namespace
