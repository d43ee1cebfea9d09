#!/usr/bin/env python3
"""Writes the MapInfo fixtures of the older MapInfo routine tests with GDAL's ogr2ogr, so the readers are
tested on files a peer tool wrote. Run from anywhere; the files land beside this script."""
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The grid-assignment layer is laid out in the local frame of a grid turned by 30 degrees about (100, 200)
# and turned into world coordinates here, so the test can work out the covered cells in that frame.
ORIGIN = (100.0, 200.0)
ANGLE = math.radians(30.0)


def world(u, v):
    c, s = math.cos(ANGLE), math.sin(ANGLE)
    return "%.9f %.9f" % (ORIGIN[0] + u * c - v * s, ORIGIN[1] + u * s + v * c)


def ring(points):
    return "(" + ",".join(world(u, v) for u, v in points + [points[0]]) + ")"


def path(points):
    return "(" + ",".join(world(u, v) for u, v in points) + ")"


GRID_LAYER = [
    ("POINT (%s)" % world(2.3, 4.1), "3.25", "point"),
    # GDAL writes a multipoint as one Point object per point, each with the record.
    ("MULTIPOINT ((%s),(%s))" % (world(7.2, 0.4), world(8.6, 1.0)), "4", "multipoint"),
    ("LINESTRING %s" % path([(0.4, 0.3), (6.6, 2.2), (3.3, 5.9)]), "1.5", "polyline"),
    ("POLYGON (%s,%s)" % (ring([(1.3, 6.4), (9.7, 6.53), (8.2, 8.6), (0.6, 8.4)]),
                          ring([(3.1, 6.9), (6.4, 7.2), (5.2, 8.05)])), "7", "region with hole"),
    ("MULTIPOLYGON ((%s),(%s))" % (ring([(10.2, 2.1), (12.7, 2.3), (11.4, 4.6)]),
                                   ring([(10.3, 5.2), (13.6, 5.1), (13.1, 6.6), (10.6, 6.2)])), "-2.5", "two parts"),
    ("MULTILINESTRING (%s,%s)" % (path([(0.5, 4.9), (1.6, 5.7)]), path([(9.1, 0.2), (9.6, 3.9)])), "2", "sections"),
]

LAYERS = {
    "gdal_grid": GRID_LAYER,
    # Objects of every kind the grid assignment and the older readers take, with a Float first column.
    "gdal_objects": [
        ("POINT (1.5 2.5)", "3.25", "first"),
        ("LINESTRING (0 0,3 4,6 0)", "1.5", "second"),
        ("POLYGON ((0 0,4 0,4 4,0 4,0 0),(1 1,2 1,2 2,1 2,1 1))", "7", "third"),
        ("MULTILINESTRING ((0 0,1 1),(2 2,3 3))", "2", "fourth"),
    ],
}


def write(stem, rows):
    with tempfile.TemporaryDirectory() as tmp:
        csv = os.path.join(tmp, stem + ".csv")
        with open(csv, "w") as f:
            f.write("WKT,Value,Name\n")
            for wkt, value, name in rows:
                f.write('"%s",%s,"%s"\n' % (wkt, value, name))
        out = os.path.join(HERE, stem + ".mif")
        for ext in (".mif", ".mid"):
            if os.path.exists(os.path.join(HERE, stem + ext)):
                os.remove(os.path.join(HERE, stem + ext))
        subprocess.run(["ogr2ogr", "-f", "MapInfo File", "-dsco", "FORMAT=MIF", out, csv,
                        "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO",
                        "-oo", "AUTODETECT_TYPE=YES"], check=True)


for stem, rows in LAYERS.items():
    write(stem, rows)
