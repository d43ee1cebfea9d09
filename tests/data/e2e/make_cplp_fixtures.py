#!/usr/bin/env python3
"""Builds the calibration-point and long-profile fixtures in tests/data/e2e/models/.

plane.2dm       5 x 4 nodes 10 apart from (1000, 2000): triangles in the western half, quadrilaterals in the
                eastern half. Every node quantity is a plane, so every value sampled inside the mesh is the
                plane's value there:
                  z      = 1 + 0.02 (x - 1000) + 0.01 (y - 2000)
                  1D LB  = z + 2,  1D bed = z - 0.5,  1D RB = z + 2.5
                The triangles of the square at (1010..1020, 2000..2010) carry the structure code "C".
plane_h.dat     water level 5 + 0.1 (x - 1000) + 0.05 (y - 2000) + s at the times 1 (s = 0), 2 (s = 0.5) and
                99999 (the maximum, s = 1); every cell wet.
cplp_points.mif/.mid   calibration points (columns Observed Float, Label Char(20), Gauge Decimal(10,2)),
                written the way other programs write them (Symbol clauses, a Line to be passed over, one
                point outside the mesh).
cplp_lines.mif/.mid    long-profile polylines (column Name Char(30)): "Main Channel" twice, "Spur/East", which
                runs out of the mesh, and a point to be passed over.
cplp_points.shp and cplp_lines.shp (.shx, .dbf, .prj): the same layers written by GDAL's ogr2ogr from
                CSV files (needs gdal-bin when rebuilding).
cplp_corner_points and cplp_corner_lines: every point of the 5 m lattice over plane.2dm (its nodes, the
                centres of its cells, the midpoints of its edges), labelled K1, K2, ... row by row from the
                south-west, and a polyline along every row ("Row 0" ..) and column ("Col 0" ..) of that lattice
                with a vertex at each of its points; each as a MapInfo .mif/.mid and as a shapefile set, both
                written by GDAL's ogr2ogr from CSV files.
cplp_river_points and cplp_river_lines (.mif/.mid and .shp sets): layers of the same kinds inside
                river.2dm of the .xmdf fixtures (x 1000..1030, y 2000..2020), whose water levels are a plane:
                points in a triangle, in a quadrilateral, on the edge between the two kinds, outside the
                mesh; polylines "Reach" twice and "Outfall/North", which runs out of the mesh.

Run: python3 tests/data/e2e/make_cplp_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer, write_dat, write_text  # noqa: E402

COORDSYS = 'CoordSys Earth Projection 8, 116, "m", 147, 0, 0.9996, 500000, 10000000'


def z_at(x, y):
    return 1.0 + 0.02 * (x - 1000.0) + 0.01 * (y - 2000.0)


def level_at(x, y, s):
    return 5.0 + 0.1 * (x - 1000.0) + 0.05 * (y - 2000.0) + s


NODES = []
for j in range(4):
    for i in range(5):
        NODES.append((j * 5 + i + 1, 1000.0 + 10.0 * i, 2000.0 + 10.0 * j))


def node_id(i, j):
    return j * 5 + i + 1


def cells():
    out = []
    for j in range(3):
        for i in range(4):
            a, b, c, d = node_id(i, j), node_id(i + 1, j), node_id(i + 1, j + 1), node_id(i, j + 1)
            if i < 2:
                code = "C" if (i, j) == (1, 0) else "N"
                out.append(("E3T", (a, b, c), code))
                out.append(("E3T", (a, c, d), code))
            else:
                out.append(("E4Q", (a, b, c, d), None))
    return out


def plane_2dm():
    lines = ["MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (1000.0, 2000.0, 0.0, 3.0, 4.0, 10.0, 10.0, 0.0)]
    for nid, x, y in NODES:
        z = z_at(x, y)
        lines.append("ND %d %.3f %.3f %.3f 0 %.3f %.3f %.3f" % (nid, x, y, z, z + 2.0, z - 0.5, z + 2.5))
    for k, (kind, ids, code) in enumerate(cells(), start=1):
        if kind == "E3T":
            lines.append("E3T %d %d %d %d 1 1 1 0 %s" % (k, *ids, code))
        else:
            lines.append("E4Q %d %d %d %d %d 1 1 1 0" % (k, *ids))
    return lines


def plane_dat():
    every_cell_wet = [1] * len(cells())
    steps = [(t, [level_at(x, y, s) for _, x, y in NODES], every_cell_wet)
             for t, s in ((1.0, 0.0), (2.0, 0.5), (99999.0, 1.0))]
    write_dat("plane_h.dat", False, len(NODES), len(cells()), steps, "Water Level")


# (x, y, observed, label, gauge)
POINTS = [
    (1005.0, 2005.0, 5.70, "P1 west", 1.25),
    (1032.5, 2012.5, 9.00, "P2 east", 2.5),
    (1020.0, 2015.0, 7.75, "P3 edge", 0.0),
    (1100.0, 2010.0, 4.00, "P4 outside", 3.75),
    (1045.0, 1995.0, 8.50, "P5 bend", 0.5),
    (1012.0, 2021.0, 6.25, "P6 north", 1.0),
]

# (x, y, observed) of P1 west, P2 east, P3 edge and P6 north, which the layer fixtures of the other scripts
# label their own way.
PLANE_SITES = [POINTS[k][:3] for k in (0, 1, 2, 5)]


def plane_points(labels):
    """(x, y, observed, label): the first len(labels) of PLANE_SITES, labelled in order."""
    return [site + (label,) for site, label in zip(PLANE_SITES, labels)]


# Inside river.2dm (tests/data/xmdf/make_fixtures.py).
RIVER_POINTS = [
    (1005.0, 2005.0, 15.00, "R1 triangle", 1.5),
    (1022.5, 2012.5, 26.00, "R2 quad", 2.25),
    (1010.0, 2015.0, 20.50, "R3 edge", 0.0),
    (1040.0, 2010.0, 18.00, "R4 outside", 3.0),
    (1027.0, 2003.0, 24.25, "R5 south", 0.75),
]

# (name, vertices)
LINES = [
    ("Main Channel", [(1002.0, 2002.0), (1038.0, 2002.0), (1038.0, 2028.0)]),
    ("Main Channel", [(1005.0, 2025.0), (1015.0, 2025.0)]),
    ("Spur/East", [(1030.0, 2015.0), (1050.0, 2015.0)]),
]


RIVER_LINES = [
    ("Reach", [(1002.0, 2002.0), (1028.0, 2002.0), (1028.0, 2018.0)]),
    ("Reach", [(1004.0, 2016.0), (1016.0, 2016.0)]),
    ("Outfall/North", [(1020.0, 2010.0), (1020.0, 2030.0)]),
]


def points_mif(stem, points):
    mif = ["Version 300", 'Charset "WindowsLatin1"', 'Delimiter ","', COORDSYS, "Columns 3",
           "  Observed Float", "  Label Char(20)", "  Gauge Decimal(10,2)", "Data", ""]
    mid = []
    for k, (x, y, obs, label, gauge) in enumerate(points):
        mif.append("Point %.1f %.1f" % (x, y))
        mif.append('    Symbol (35,16711680,12)')
        mid.append('%g,"%s",%.2f' % (obs, label, gauge))
        if k == 1:
            mif.append("Line 1000 2000 1010 2010")
            mif.append("    Pen (1,2,0)")
            mid.append('0,"not a point",0.00')
    write_text(stem + ".mif", mif)
    write_text(stem + ".mid", mid)


def lines_mif(stem, polylines):
    mif = ["Version 300", 'Charset "Neutral"', 'Delimiter ","', COORDSYS, "Columns 1", "  Name Char(30)", "Data", ""]
    mid = []
    for k, (name, vertices) in enumerate(polylines):
        if len(vertices) == 2:
            (x1, y1), (x2, y2) = vertices
            mif.append("Line %.1f %.1f %.1f %.1f" % (x1, y1, x2, y2))
        else:
            mif.append("Pline %d" % len(vertices))
            mif.extend("%.1f %.1f" % v for v in vertices)
        mif.append("    Pen (1,2,0)")
        mid.append('"%s"' % name)
        if k == 0:
            mif.append("Point 1010 2010")
            mid.append('"a point"')
    write_text(stem + ".mif", mif)
    write_text(stem + ".mid", mid)


def ogr_write(stem, columns, types, rows, mif=False):
    """Writes the layer stem as a shapefile set, and with mif as a MapInfo pair too."""
    ogr_layer(stem, columns, types, rows)
    if mif:
        ogr_layer(stem, columns, types, rows, "MapInfo File", ("-dsco", "FORMAT=MIF"))


def line_rows(polylines):
    return ['"LINESTRING (%s)","%s"' % (",".join("%.1f %.1f" % v for v in vertices), name)
            for name, vertices in polylines]


def ogr_layers(points_stem, points, lines_stem, polylines):
    ogr_write(points_stem, "Observed,Label,Gauge", "Real,String(20),Real(10.2)",
              ['"POINT (%.1f %.1f)",%g,"%s",%.2f' % p for p in points])
    ogr_write(lines_stem, "Name", "String(30)", line_rows(polylines))


# The 5 m lattice over plane.2dm: 9 columns (x 1000..1040) by 7 rows (y 2000..2030).
CORNER_POINTS = [(1000.0 + 5.0 * i, 2000.0 + 5.0 * j) for j in range(7) for i in range(9)]
CORNER_LINES = ([("Row %d" % j, [(1000.0 + 5.0 * i, 2000.0 + 5.0 * j) for i in range(9)]) for j in range(7)] +
                [("Col %d" % i, [(1000.0 + 5.0 * i, 2000.0 + 5.0 * j) for j in range(7)]) for i in range(9)])


def ogr_corner_layers():
    ogr_write("cplp_corner_points", "Observed,Label", "Real,String(20)",
              ['"POINT (%.1f %.1f)",%g,"K%d"' % (x, y, level_at(x, y, 0.0) - 0.25, k)
               for k, (x, y) in enumerate(CORNER_POINTS, start=1)], mif=True)
    ogr_write("cplp_corner_lines", "Name", "String(30)", line_rows(CORNER_LINES), mif=True)


def main():
    write_text("plane.2dm", plane_2dm())
    plane_dat()
    for points_stem, points, lines_stem, polylines in (("cplp_points", POINTS, "cplp_lines", LINES),
                                                        ("cplp_river_points", RIVER_POINTS, "cplp_river_lines",
                                                         RIVER_LINES)):
        points_mif(points_stem, points)
        lines_mif(lines_stem, polylines)
        ogr_layers(points_stem, points, lines_stem, polylines)
    ogr_corner_layers()


if __name__ == "__main__":
    main()
