// The order in which a one-ring shapefile region is written: clockwise (an outer ring) however small the
// ring and however far from the origin it lies.
#include "gis_fixture.h"

#include <vector>

#include "gis/gis_layers.h"
#include "gis/shapefile.h"

namespace {

using Ring = std::vector<std::pair<double, double>>;

// A ring of offsets from (x0, y0), placed there in double as a writer of map coordinates places it.
Ring placed(double x0, double y0, const Ring& offsets) {
  Ring r;
  for (auto [dx, dy] : offsets) r.emplace_back(x0 + dx, y0 + dy);
  return r;
}

bool counterClockwise(const Ring& r) {
  std::vector<double> x(r.size() + 1), y(r.size() + 1);
  for (std::size_t i = 0; i < r.size(); ++i) {
    x[i + 1] = r[i].first;
    y[i + 1] = r[i].second;
  }
  return shpRingIsCounterClockwise(x.data(), y.data(), static_cast<int>(r.size()));
}

// At (300033.125, 6000070.5) the products of absolute coordinates (about 1.8e12) round by 2.4e-4 each,
// more than twice the area of these 1 mm triangles (1e-6): summed so, each reads as the other order.
constexpr double kX = 300033.125, kY = 6000070.5, kMm = 0.001;

struct OrderCase {
  const char* name;
  Ring ring;
  bool counterClockwise;
};

TEST(RingOrder, IsDecidedAtTheRingsOwnScale) {
  const std::vector<OrderCase> cases = {
      {"1 mm triangle, clockwise", placed(kX, kY, {{0, 0}, {0, kMm}, {kMm, 0}, {0, 0}}), false},
      {"1 mm triangle, counter-clockwise", placed(kX, kY, {{0, 0}, {kMm, 0}, {0, kMm}, {0, 0}}), true},
      {"the same ring not closed", placed(kX, kY, {{0, 0}, {kMm, 0}, {0, kMm}}), true},
      {"10 m cell at the origin", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true},
      // An arrow without a tail (tail, tip, head corner, head corner, tip, tail): the head's order decides.
      {"arrow without a tail", placed(kX, kY, {{0, 0}, {0.01, 0}, {0.007, 0.001}, {0.007, -0.001}, {0.01, 0}, {0, 0}}),
       true},
      {"points on one line", placed(kX, kY, {{0, 0}, {kMm, kMm}, {2 * kMm, 2 * kMm}, {0, 0}}), false},
      {"two points", placed(kX, kY, {{0, 0}, {kMm, 0}}), false},
  };
  for (const OrderCase& c : cases) EXPECT_EQ(counterClockwise(c.ring), c.counterClockwise) << c.name;
}

class RingOrderLayer : public GisTest {};

TEST_F(RingOrderLayer, SmallRingsAtMapCoordinatesAreWrittenClockwise) {
  int id = openValueLayer("tiny.shp", "R");
  g().gisO_.region = true;
  const Ring clockwise = placed(kX, kY, {{0, 0}, {0, kMm}, {kMm, 0}, {0, 0}});
  for (const Ring& r : {clockwise, placed(kX, kY, {{0, 0}, {kMm, 0}, {0, kMm}, {0, 0}})}) {
    setVertices(r);
    g().gisDataLine = "1.0";
    gisWriteObject(id, g().gisO_);
    gisWriteRecord(id, g().gisO_);
  }
  gisCloseLayer(id);

  ByteBuilder shp;
  shp.mainHeader(50 + 2 * (4 + 56), 5, kX, kY, kX + kMm, kY + kMm);
  for (int rec = 1; rec <= 2; ++rec) {
    shp.be32(rec).be32(56).le32(5).f64(kX).f64(kY).f64(kX + kMm).f64(kY + kMm).le32(1).le32(4).le32(0);
    for (auto [x, y] : clockwise) shp.f64(x).f64(y);
  }
  EXPECT_EQ(readBytes("tiny_R.shp"), shp.b);
}

}  // namespace
