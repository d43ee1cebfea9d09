// The run settings defaults, the data-type table and the output grid extents.
#include <gtest/gtest.h>

#include <string>

#include "driver/data_types.h"
#include "driver/options.h"
#include "driver_support.h"
#include "inputs/mesh.h"
#include "inputs/output_grid.h"

namespace {

TEST(OptionsDefaults, FreshRecordReadsTheDefaults) {
  Options o;
  o.asc = true;  // a field with a default is reset
  o.sId = 7;     // one without is left alone
  optionsDefaults(o, 100);
  EXPECT_FALSE(o.asc || o.mif || o.shp || o.txt || o.wld || o.cp || o.lp || o.vmi);
  EXPECT_EQ(o.cutoffDepth, 0.01f);
  EXPECT_EQ(o.cpSearchDistance, 100.0f);
  EXPECT_EQ(o.lpMarkerDistance, 100.0f);
  EXPECT_EQ(o.precWidth, 10);
  EXPECT_EQ(o.precDecimals, 4);
  EXPECT_EQ(o.scaleFactor, 1.0f);
  EXPECT_EQ(o.vmax, -1.0f);
  EXPECT_TRUE(o.vmaxDefault);
  EXPECT_TRUE(o.allMeshParts);
  EXPECT_TRUE(o.noTypeGiven);
  EXPECT_EQ(o.pts, "ALL");
  EXPECT_EQ(o.slant, 0.0f);
  EXPECT_EQ(o.nRemoveParts, 0);
  EXPECT_EQ(o.removePartNames.size(), 100u);
  EXPECT_EQ(o.sId, 7);

  for (int n : {0, -3}) {
    Options e;
    optionsDefaults(e, n);
    EXPECT_TRUE(e.removePartNames.empty());
  }
}

TEST(DataTypes, TableRowsAndLookups) {
  struct Row {
    int row;
    const char* code;
    const char* name;
  };
  for (const Row& r : {Row{1, "h", "Water Level"}, Row{14, "ME%", "Mass Error %"}, Row{20, "Cr", "Courant No."},
                       Row{30, "030", "030"}, Row{31, "UD1", "UD1"}, Row{40, "UD10", "UD10"}, Row{41, "Z0", "Z0"},
                       Row{50, "Z9", "Z9"}, Row{51, "v", "Vector Velocity"}, Row{53, "W", "Vector Wind"},
                       Row{54, "n/a", "054"}, Row{60, "n/a", "060"}}) {
    EXPECT_EQ(dataTypeCode(r.row), r.code) << r.row;
    EXPECT_EQ(dataTypeName(r.row), r.name) << r.row;
  }
  EXPECT_EQ(dataTypeCode(0), "");
  EXPECT_EQ(dataTypeName(61), "");

  // Code to name: the last matching row wins; case, quotes and outer blanks are ignored.
  struct Lookup {
    const char* code;
    const char* name;
  };
  for (const Lookup& l : {Lookup{"v", "Vector Velocity"}, Lookup{"V", "Vector Velocity"}, Lookup{"q", "Vector Unit Flow"},
                          Lookup{"H", "Water Level"}, Lookup{"me%", "Mass Error %"}, Lookup{"UD10", "UD10"},
                          Lookup{"z9", "Z9"}, Lookup{"time", "Time Outputs"}, Lookup{"wi10", "Wind"},
                          Lookup{"n/a", "060"}, Lookup{" \"d\" ", "Depth"}, Lookup{"xyz", ""}, Lookup{"U", ""}}) {
    EXPECT_EQ(dataTypeNameOfCode(l.code), l.name) << l.code;
  }

  // Name to row: the first match.
  EXPECT_EQ(dataTypeRowOfName("water level"), 1);
  EXPECT_EQ(dataTypeRowOfName("Vector Velocity"), 51);
  EXPECT_EQ(dataTypeRowOfName("Velocity"), 3);
  EXPECT_EQ(dataTypeRowOfName("Nothing"), 0);
}

struct GridCase {
  double rotation;
  double spacingGiven;
  float dxGiven;
  float dx;
  double spacing;
  float shiftX, shiftY;
  double originX, originY;
  int rotRows, rotCols;
};

TEST(OutputGridExtents, RotatedMeshGrids) {
  Mesh mesh;
  mesh.originX = 1000.0;
  mesh.originY = 5000.0;
  mesh.cellSize = 5.0;
  mesh.cellSizeY = 5.0;
  mesh.columnCount = 100.0;
  mesh.rowCount = 50.0;
  const GridCase cases[] = {
      {0.0, 0.0, 0.0f, 2.5f, 2.5, 0.0f, 0.0f, 1000.0, 5000.0, 100, 200},
      {90.0, 0.0, 0.0f, 2.5f, 2.5, -250.0f, 0.0f, 750.0, 5000.0, 200, 100},
      {-30.0, 0.0, 0.0f, 2.5f, 2.5, 0.0f, -250.0f, 1000.0, 4750.0, 186, 223},
      {0.0, 10.0, 0.0f, 2.5f, 10.0, 0.0f, 0.0f, 1000.0, 5000.0, 100, 200},  // -grid spacing kept
      {0.0, 0.0, 5.0f, 5.0f, 5.0, 0.0f, 0.0f, 1000.0, 5000.0, 50, 100},     // a dx already set stays
  };
  for (const GridCase& gc : cases) {
    SCOPED_TRACE(gc.rotation);
    mesh.rotation = gc.rotation;
    OutputGrid g;
    g.spacingX = g.spacingY = gc.spacingGiven;
    g.dx = gc.dxGiven;
    g.dy = 99.0f;
    Captured c = capture([&] { outputGridExtents(mesh, g, 2.0f); });
    EXPECT_EQ(c.out, "\nDetermining output grid extents.\n");
    EXPECT_EQ(g.dx, gc.dx);
    EXPECT_EQ(g.dy, gc.dx);
    EXPECT_EQ(g.spacingX, gc.spacing);
    EXPECT_EQ(g.spacingY, gc.spacing);
    EXPECT_EQ(g.shiftX, gc.shiftX);
    EXPECT_EQ(g.shiftY, gc.shiftY);
    EXPECT_DOUBLE_EQ(g.originX, gc.originX);
    EXPECT_DOUBLE_EQ(g.originY, gc.originY);
    EXPECT_EQ(g.rotRows, gc.rotRows);
    EXPECT_EQ(g.rotCols, gc.rotCols);
  }

  // Outside -90..90 degrees the extent keeps what it held; a high-resolution divisor of 4.
  mesh.rotation = 120.0;
  OutputGrid g;
  g.originX = -1.0;
  g.rotRows = -2;
  outputGridExtents(mesh, g, 4.0f);
  EXPECT_EQ(g.dx, 1.25f);
  EXPECT_EQ(g.originX, -1.0);
  EXPECT_EQ(g.rotRows, -2);
}

TEST(OutputGridExtents, MeshWithoutGeoReferenceHasNoCellSize) {
  // All numbers of the MESH2D line are 0: the cell size stays unset and no count comes out of 0/0.
  Mesh bare;
  OutputGrid g;
  g.spacingX = g.spacingY = 2.0;
  Captured c = capture([&] { outputGridExtents(bare, g, 2.0f); });
  EXPECT_FALSE(c.ended);
  EXPECT_EQ(g.dx, 0.0f);
  EXPECT_EQ(g.spacingX, 2.0);
  EXPECT_EQ(g.rotRows, 0);
  EXPECT_EQ(g.rotCols, 0);

  // Extents without a cell size: an infinite quotient gives 0 as well.
  bare.columnCount = 10.0;
  bare.rowCount = 10.0;
  bare.cellSizeY = 5.0;
  OutputGrid h;
  h.rotRows = h.rotCols = 7;
  capture([&] { outputGridExtents(bare, h, 2.0f); });
  EXPECT_EQ(h.rotRows, 0);
  EXPECT_EQ(h.rotCols, 0);
}

}  // namespace
