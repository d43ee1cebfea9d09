#!/usr/bin/env python3
"""Builds calibration-point and long-profile fixtures at map-grid coordinates (x near 300 000, y near
6 200 000, MGA zone 55) in tests/data/e2e/models/.

mapgrid.2dm     15 x 12 nodes 250 apart from (300000, 6200000), the inner ones moved by up to 20 in x and 15
                in y, so that the 4-node cells are skewed. Columns of squares 0, 3, 6, 9 and 12 hold two
                triangles each, the others one 4-node cell: along the columns of nodes 1, 3, 4, 6, 7, ... a
                triangle and a 4-node cell share every edge and node. Node quantities are planes:
                  z      = 1 + 0.001 (x - 300000) + 0.0005 (y - 6200000)
                  1D LB  = z + 2,  1D bed = z - 0.5,  1D RB = z + 2.5
mapgrid_h.dat   water level at the time 1: 5 + 0.002 (x - 300000) + 0.001 (y - 6200000); at the time 2:
                2000000000 everywhere (wider than any fixed field); at 99999 (the maximum): the plane of
                time 1 plus 1. Every cell wet.
mapgrid_gauges.shp and .mif/.mid   gauges (Observed Real, Label String(20)) written by GDAL's ogr2ogr:
                G1..G7 on the straight 4 km segment of "Long" (exactly on it), O1..O4 0.5 off it on either
                side, F1 5 off it, B1 on it with the observed value 100000000, and S1..S3 on nodes and an
                edge where a triangle meets a 4-node cell.
mapgrid_lines.shp and .mif/.mid    polylines (Name String(30)) written by GDAL's ogr2ogr: "Long", one
                straight segment 4000 long from (300100, 6200100) to (303300, 6202500); "Seam 1" and
                "Seam 4", along the node columns 1 and 4 with a vertex at every node and every edge midpoint
                of the column (each on a triangle and a 4-node cell).

Run: python3 tests/data/e2e/make_cplp_mapgrid_fixtures.py   (needs gdal-bin)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer, write_dat, write_text  # noqa: E402

X0, Y0 = 300000.0, 6200000.0
STEP = 250.0
NX, NY = 14, 11  # squares; nodes are (NX + 1) x (NY + 1)


def z_at(x, y):
    return 1.0 + 0.001 * (x - X0) + 0.0005 * (y - Y0)


def level_at(x, y, s):
    return 5.0 + 0.002 * (x - X0) + 0.001 * (y - Y0) + s


def node_xy(i, j):
    x, y = X0 + STEP * i, Y0 + STEP * j
    if 0 < i < NX and 0 < j < NY:
        x += 20.0 * ((i + 2 * j) % 3 - 1)
        y += 15.0 * ((2 * i + j) % 3 - 1)
    return x, y


def node_id(i, j):
    return j * (NX + 1) + i + 1


def triangle_column(i):
    return i % 3 == 0


def cells():
    out = []
    for j in range(NY):
        for i in range(NX):
            a, b, c, d = node_id(i, j), node_id(i + 1, j), node_id(i + 1, j + 1), node_id(i, j + 1)
            if triangle_column(i):
                out.append((a, b, c))
                out.append((a, c, d))
            else:
                out.append((a, b, c, d))
    return out


def mapgrid_2dm():
    lines = ["MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (X0, Y0, 0.0, NY, NX, STEP, STEP, 0.0)]
    for j in range(NY + 1):
        for i in range(NX + 1):
            x, y = node_xy(i, j)
            z = z_at(x, y)
            lines.append("ND %d %.3f %.3f %.4f 0 %.4f %.4f %.4f" % (node_id(i, j), x, y, z, z + 2.0, z - 0.5,
                                                                 z + 2.5))
    for k, ids in enumerate(cells(), start=1):
        if len(ids) == 3:
            lines.append("E3T %d %d %d %d 1 1 1 0 N" % (k, *ids))
        else:
            lines.append("E4Q %d %d %d %d %d 1 1 1 0" % (k, *ids))
    return lines


def mapgrid_dat():
    nodes = [node_xy(i, j) for j in range(NY + 1) for i in range(NX + 1)]
    wet = [1] * len(cells())
    steps = [(1.0, [level_at(x, y, 0.0) for x, y in nodes], wet),
             (2.0, [2000000000.0] * len(nodes), wet),
             (99999.0, [level_at(x, y, 1.0) for x, y in nodes], wet)]
    write_dat("mapgrid_h.dat", False, len(nodes), len(cells()), steps, "Water Level")


# The straight segment of "Long": 4000 long in the direction (0.8, 0.6); (-0.6, 0.8) is square to it.
LONG = [(300100.0, 6200100.0), (303300.0, 6202500.0)]


def on_long(t, off=0.0):
    return (LONG[0][0] + 3200.0 * t - 0.6 * off, LONG[0][1] + 2400.0 * t + 0.8 * off)


def seam(i):
    vertices = []
    for j in range(NY + 1):
        vertices.append(node_xy(i, j))
        if j < NY:
            (x1, y1), (x2, y2) = node_xy(i, j), node_xy(i, j + 1)
            vertices.append(((x1 + x2) / 2.0, (y1 + y2) / 2.0))
    return vertices


# (label, (x, y), observed)
GAUGES = ([("G%d" % k, on_long(t), 7.5) for k, t in enumerate((0.125, 0.375, 0.5, 0.625, 0.875, 0.3141, 0.7183),
                                                               start=1)] +
          [("O1", on_long(0.25, 0.5), 7.5), ("O2", on_long(0.5, -0.5), 7.5), ("O3", on_long(0.75, 0.5), 7.5),
           ("O4", on_long(0.4321, -0.5), 7.5),
           ("F1", on_long(0.3, 5.0), 7.5), ("B1", on_long(0.4), 100000000.0),
           ("S1", node_xy(1, 4), 7.5), ("S2", node_xy(4, 7), 7.5), ("S3", seam(1)[9], 7.5)])

LINES = [("Long", LONG), ("Seam 1", seam(1)), ("Seam 4", seam(4))]


def ogr_write(stem, columns, shp_types, mif_types, rows):
    """Writes the layer stem as a shapefile set and as a MapInfo pair, each with the types of its own format (a
    shapefile's default Real field of 24 characters with 15 decimals cannot hold 100000000)."""
    ogr_layer(stem, columns, shp_types, rows)
    ogr_layer(stem, columns, mif_types, rows, "MapInfo File", ("-dsco", "FORMAT=MIF"))


def main():
    write_text("mapgrid.2dm", mapgrid_2dm())
    mapgrid_dat()
    ogr_write("mapgrid_gauges", "Observed,Label", "Real(24.6),String(20)", "Real,String(20)",
              ['"POINT (%.3f %.3f)",%.1f,"%s"' % (x, y, observed, label) for label, (x, y), observed in GAUGES])
    ogr_write("mapgrid_lines", "Name", "String(30)", "String(30)",
              ['"LINESTRING (%s)","%s"' % (",".join("%.3f %.3f" % v for v in vertices), name)
               for name, vertices in LINES])


if __name__ == "__main__":
    main()
