#!/usr/bin/env python3
"""Builds calibration-point and long-profile layers at map-grid coordinates whose texts are not plain ASCII
or whose files carry the damage that a layer meets on its way between programs, in tests/data/e2e/models/.

cplp_text.2dm      4 x 3 nodes 20 apart from (300000, 6200000): triangles in the western third,
                   quadrilaterals in the rest.
cplp_text_h.dat    water level 10 + 0.01 (x - 300000) + 0.02 (y - 6200000) + s at the times 1 (s = 0) and
                   99999 (the maximum, s = 1); every cell wet.

Written by GDAL's ogr2ogr from CSV files with its default settings (needs gdal-bin when rebuilding):
cplp_text_points   points labelled "Brücke", "Straße Süd", "Île Verte", "Café Øst" (columns Observed Real,
                   Label String(20)) as a shapefile set (GDAL's default: Latin-1 texts, language driver 87,
                   no .cpg) and as a MapInfo pair (Charset "Neutral", UTF-8 texts).
cplp_text_lines    polylines "Main Reach" and "Side Arm" (column Name String(30)), in both formats.
cplp_text_utf8_points, cplp_text_utf8_lines
                   the same layers as shapefile sets written with -lco ENCODING=UTF-8 (UTF-8 texts, a .cpg
                   holding UTF-8).

Patched bytes, as GDAL writes none of these forms:
cplp_cr_points, cplp_cr_lines (.mif/.mid)
                   the MapInfo pairs above with every line ended by a carriage return alone (CR), a form that
                   GDAL reads.
cplp_straycr_points (.mif/.mid)
                   the MapInfo points with a carriage return at the start of each column line, after the line
                   feed of the line before: GDAL takes that LF CR pair for one line end.
cplp_cut_lines, cplp_cut_points (.shp sets)
                   shapefile sets whose .shp is cut short after its first record (its header still giving the
                   whole length), as a copy that broke off leaves it.

Run: python3 tests/data/e2e/make_cplp_encoding_fixtures.py
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer, write_dat, write_text  # noqa: E402

X0, Y0, STEP = 300000.0, 6200000.0, 20.0


def z_at(x, y):
    return 2.0 + 0.005 * (x - X0) + 0.01 * (y - Y0)


def level_at(x, y, s):
    return 10.0 + 0.01 * (x - X0) + 0.02 * (y - Y0) + s


NODES = [(j * 4 + i + 1, X0 + STEP * i, Y0 + STEP * j) for j in range(3) for i in range(4)]


def cells():
    out = []
    for j in range(2):
        for i in range(3):
            a, b = j * 4 + i + 1, j * 4 + i + 2
            c, d = b + 4, a + 4
            if i == 0:
                out += [("E3T", (a, b, c)), ("E3T", (a, c, d))]
            else:
                out.append(("E4Q", (a, b, c, d)))
    return out


def mesh():
    lines = ["MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (X0, Y0, 0.0, 2.0, 3.0, STEP, STEP, 0.0)]
    for nid, x, y in NODES:
        z = z_at(x, y)
        lines.append("ND %d %.3f %.3f %.3f 0 %.3f %.3f %.3f" % (nid, x, y, z, z + 2.0, z - 0.5, z + 2.5))
    for k, (kind, ids) in enumerate(cells(), start=1):
        lines.append("%s %d %s 1 1 1 0%s" % (kind, k, " ".join("%d" % n for n in ids), " N" if kind == "E3T" else ""))
    write_text("cplp_text.2dm", lines)
    wet = [1] * len(cells())
    steps = [(t, [level_at(x, y, s) for _, x, y in NODES], wet) for t, s in ((1.0, 0.0), (99999.0, 1.0))]
    write_dat("cplp_text_h.dat", False, len(NODES), len(cells()), steps, "Water Level")


# (x, y, observed, label): every label holds a letter outside ASCII that Latin-1 also holds.
POINTS = [
    (300010.0, 6200010.0, 10.25, "Brücke"),
    (300045.0, 6200015.0, 10.50, "Straße Süd"),
    (300030.0, 6200030.0, 11.00, "Île Verte"),
    (300052.5, 6200032.5, 11.25, "Café Øst"),
]

# (name, vertices): plain names, since a polyline's name becomes part of a file name.
LINES = [
    ("Main Reach", [(300005.0, 6200005.0), (300055.0, 6200005.0), (300055.0, 6200035.0)]),
    ("Side Arm", [(300005.0, 6200035.0), (300040.0, 6200035.0)]),
]

SHP_EXTS = (".shp", ".shx", ".dbf", ".prj", ".cpg")


def remove(stem, exts):
    for ext in exts:
        path = os.path.join(HERE, stem + ext)
        if os.path.exists(path):
            os.remove(path)




def point_rows():
    return [['"POINT (%.1f %.1f)"' % (x, y), "%g" % obs, '"%s"' % label] for x, y, obs, label in POINTS]


def line_rows():
    return [['"LINESTRING (%s)"' % ",".join("%.1f %.1f" % v for v in vertices), '"%s"' % name]
            for name, vertices in LINES]


def layers(stem, driver, options=()):
    ogr_layer(stem + "_points", ["Observed", "Label"], ["Real", "String(20)"], point_rows(), driver, options)
    ogr_layer(stem + "_lines", ["Name"], ["String(30)"], line_rows(), driver, options)


def read(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def cr_only(stem, new_stem):
    for ext in (".mif", ".mid"):
        data = read(stem + ext)
        assert b"\r" not in data
        write(new_stem + ext, data.replace(b"\n", b"\r"))


def stray_cr_before_columns(stem, new_stem):
    """A CR after the line feed that ends each line before a column line, as "\\n\\r"."""
    lines = read(stem + ".mif").split(b"\n")
    first = next(k for k, l in enumerate(lines) if l.lower().startswith(b"columns")) + 1
    last = next(k for k, l in enumerate(lines) if l.lower().startswith(b"data"))
    for k in range(first, last):
        lines[k] = b"\r" + lines[k]
    write(new_stem + ".mif", b"\n".join(lines))
    write(new_stem + ".mid", read(stem + ".mid"))


def cut_after_first_record(stem, new_stem):
    """A copy of a shapefile set whose .shp stops after its first record; its header keeps the length of
    the whole file."""
    for ext in (".shx", ".dbf", ".prj"):
        write(new_stem + ext, read(stem + ext))
    data = read(stem + ".shp")
    words = struct.unpack(">i", data[104:108])[0]
    end = 100 + 8 + 2 * words
    assert end < len(data)
    write(new_stem + ".shp", data[:end])


def main():
    mesh()
    layers("cplp_text", "ESRI Shapefile")
    layers("cplp_text", "MapInfo File")
    layers("cplp_text_utf8", "ESRI Shapefile", ("-lco", "ENCODING=UTF-8"))
    cr_only("cplp_text_points", "cplp_cr_points")
    cr_only("cplp_text_lines", "cplp_cr_lines")
    stray_cr_before_columns("cplp_text_points", "cplp_straycr_points")
    remove("cplp_cut_lines", SHP_EXTS)
    remove("cplp_cut_points", SHP_EXTS)
    cut_after_first_record("cplp_text_lines", "cplp_cut_lines")
    cut_after_first_record("cplp_text_points", "cplp_cut_points")


if __name__ == "__main__":
    main()
