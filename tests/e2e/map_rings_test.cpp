// One-ring shapefile regions at map coordinates (the models of tests/data/e2e/make_map_rings_fixtures.py,
// near x = 300000, y = 6000000): every product that writes cells or arrows as regions writes each ring
// clockwise, an outer ring, however small the arrow or cell. A counter-clockwise one-ring record reads as a
// hole without an outer ring. Each ring's order is taken from the .shp bytes, relative to its first vertex.
#include <cstdint>
#include <sstream>

#include "e2e/e2e_harness.h"
#include "foundation/byte_order.h"

using namespace e2e;

namespace {

const std::vector<std::string> kModels = {
    "maprings.2dm",     "maprings_V.dat",     "maprings.xmdf",      "mapringsfine.2dm", "mapringsfine_d.dat",
    "mapringsfine_V.dat", "mapringsfine.xmdf", "mapringshr.2dm",    "mapringshr_d.dat", "mapringshr_V.dat"};

// What the records of a region .shp hold, as far as ring order goes.
struct RingCount {
  int records = 0;
  int oneRing = 0;
  std::vector<int> notClockwise;  // record numbers of one-ring records not clockwise (or of no area)
  std::string fault;              // a record that is no polygon, or a file cut short
};

RingCount countRings(const std::string& shp) {
  const std::string bytes = readFile(shp);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  RingCount c;
  std::size_t p = 100;
  if (bytes.size() < p) {
    c.fault = "no main header";
    return c;
  }
  while (p + 12 <= bytes.size()) {
    const std::int32_t number = getBEi32(b + p);
    const std::size_t end = p + 8 + 2 * static_cast<std::size_t>(getBEi32(b + p + 4));
    ++c.records;
    if (end > bytes.size() || getLEi32(b + p + 8) != 5) {
      c.fault = "record " + std::to_string(number) + " is no polygon or is cut short";
      return c;
    }
    const std::int32_t parts = getLEi32(b + p + 44), points = getLEi32(b + p + 48);
    const std::size_t first = p + 52 + 4 * static_cast<std::size_t>(parts);
    if (parts == 1 && points >= 1 && first + 16 * static_cast<std::size_t>(points) == end) {
      ++c.oneRing;
      // Twice the signed area, from coordinates relative to the first vertex: differences of nearby
      // doubles are exact, so only the ring's own scale is left to round.
      const long double x0 = getLEf64(b + first), y0 = getLEf64(b + first + 8);
      long double twiceArea = 0.0L;
      for (std::int32_t i = 0; i + 1 < points; ++i) {
        const unsigned char* v = b + first + 16 * static_cast<std::size_t>(i);
        const long double xa = getLEf64(v) - x0, ya = getLEf64(v + 8) - y0;
        const long double xb = getLEf64(v + 16) - x0, yb = getLEf64(v + 24) - y0;
        twiceArea += xa * yb - xb * ya;
      }
      if (!(twiceArea < 0.0L)) c.notClockwise.push_back(number);
    }
    p = end;
  }
  if (p != bytes.size()) c.fault = "bytes after the last record";
  return c;
}

struct RingCase {
  const char* name;
  const char* args;
  const char* layer;  // the region .shp the run writes
  int records;        // every one a one-ring region
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.args; }

class MapRings : public ScratchFolder, public ::testing::WithParamInterface<RingCase> {
 protected:
  MapRings() : ScratchFolder("e2e_map_rings", kModels) {}
};

TEST_P(MapRings, EveryOneRingRegionIsClockwise) {
  const RingCase& c = GetParam();
  runOk(c.args);
  const RingCount n = countRings(c.layer);
  ASSERT_EQ(n.fault, "");
  EXPECT_EQ(n.records, c.records);
  EXPECT_EQ(n.oneRing, c.records);
  EXPECT_EQ(n.notClockwise, std::vector<int>{}) << n.notClockwise.size() << " of " << n.oneRing
                                                << " rings counter-clockwise";

  if (!haveTool("ogrinfo")) GTEST_SKIP() << "GDAL tools not installed";
  std::string text;
  ASSERT_EQ(run(std::string("ogrinfo -ro -al -q '") + c.layer + "'", &text), 0) << text;
  int polygons = 0, withHoles = 0, others = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("  POLYGON ((", 0) == 0) {
      ++polygons;
      if (l.find("),(") != std::string::npos || l.find("), (") != std::string::npos) ++withHoles;
    } else if (l.rfind("  MULTIPOLYGON", 0) == 0 || l.rfind("  POLYGON EMPTY", 0) == 0) {
      ++others;
    }
  }
  EXPECT_EQ(polygons, c.records);
  EXPECT_EQ(withHoles, 0);
  EXPECT_EQ(others, 0);
}

// Counter-clockwise records that the products of absolute coordinates gave on these models: arrows
// 10 of 169 (-sf-0.01: 40), gridded arrows 428 of 5020, cells of 5 mm 11 of 107, nine-node cells 4 of 9.
INSTANTIATE_TEST_SUITE_P(
    Kestrum, MapRings,
    ::testing::Values(
        // The mesh's cells: 10 m, and 5 mm (cells of three and four corners, and nine-node cells).
        RingCase{"mesh_cells", "-b -shp maprings.2dm", "maprings.2dm_R.shp", 240},
        RingCase{"mesh_small_cells", "-b -shp mapringsfine.2dm", "mapringsfine.2dm_R.shp", 107},
        RingCase{"mesh_nine_node_cells", "-b -shp mapringshr.2dm", "mapringshr.2dm_R.shp", 9},
        // Arrows at the nodes: the default tail, none (tail, tip, head, tip, tail), a tail of a width, a
        // fixed length; on the .dat and the .xmdf road.
        RingCase{"arrows", "-b -shp -vector -t1 maprings_V.dat", "maprings_V_t1.0000_R.shp", 169},
        RingCase{"arrows_without_tail", "-b -shp -vector -ttf0 -t1 maprings_V.dat", "maprings_V_t1.0000_R.shp", 169},
        RingCase{"arrows_tail_width", "-b -shp -vector -ttf-0.0001 -t1 maprings_V.dat", "maprings_V_t1.0000_R.shp",
                 169},
        RingCase{"arrows_fixed_length", "-b -shp -vector -sf-0.01 -t1 maprings_V.dat", "maprings_V_t1.0000_R.shp",
                 169},
        RingCase{"arrows_xmdf", "-b -shp -typeV -vector -t1 maprings.xmdf", "maprings_vvec_t1.0000_R.shp", 169},
        RingCase{"arrows_nine_node_mesh", "-b -shp -vector -t1 mapringshr_V.dat", "mapringshr_V_t1.0000_R.shp", 49},
        // Arrows on a regular grid.
        RingCase{"grid_arrows", "-b -shp -vector -grid1.7 -t1 maprings_V.dat", "maprings_V_t1.0000_g001.70_R.shp",
                 5020},
        RingCase{"grid_arrows_xmdf", "-b -shp -typeV -vector -grid1.7 -t1 maprings.xmdf",
                 "maprings_vvec_g001.70_t1.0000_R.shp", 5020},
        // Cells of cell-centred results, -region cells, the -txt layer.
        RingCase{"cell_centred_depth", "-b -shp -cc -t1 mapringsfine_d.dat", "mapringsfine_d_t1.0000_R.shp", 107},
        RingCase{"cell_centred_velocity", "-b -shp -cc -t1 mapringsfine_V.dat", "mapringsfine_V_t1.0000_R.shp", 107},
        RingCase{"region_depth", "-b -shp -region -t1 mapringshr_d.dat", "mapringshr_d_t1.0000_R.shp", 9},
        RingCase{"region_velocity", "-b -shp -region -t1 mapringshr_V.dat", "mapringshr_V_t1.0000_R.shp", 9},
        RingCase{"txt_layer", "-b -txt -typed -max mapringsfine.xmdf", "mapringsfine_d.txt_R.shp", 107}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

}  // namespace
