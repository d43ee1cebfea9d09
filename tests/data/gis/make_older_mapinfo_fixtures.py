#!/usr/bin/env python3
"""Writes the MapInfo fixtures of the older MapInfo routine tests with GDAL's ogr2ogr, so the readers are
tested on files a peer tool wrote. Run from anywhere; the files land beside this script."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

LAYERS = {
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
