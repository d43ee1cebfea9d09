#!/usr/bin/env python3
"""Builds calibration-point and long-profile layers as GIS packages save them (multipoints, multilines, Decimal
columns), in tests/data/e2e/models/, for the plane model of make_cplp_fixtures.py (plane.2dm, plane_h.dat).

Written by GDAL's ogr2ogr from CSV files (needs gdal-bin when rebuilding):
qgis_points.shp and .mif/.mid        four points Q1..Q4 (Observed Real, Label String(20)).
qgis_points_multi.shp                the same points as a MultiPoint shapefile (type 8), one point per object.
qgis_points_multi2.shp               the same, but object 2 holds two points.
qgis_points_mixed.mif/.mid           the same points with a line (record 2) and an empty object (record 4)
                                     between them.
qgis_points_dec.mif/.mid             the same points with the observed column a Decimal(20,5), as a real field
                                     is saved to MIF.
qgis_points_id.mif/.mid              the same points with a third column Id Real(20.0), which GDAL writes to MIF
                                     as Decimal(20,0), the form of a 64-bit integer field saved to MIF.
qgis_points_wide.shp                 the same points with four more columns: Big Integer64 (-9007199254740992,
                                     4611686018427387904, ...: a field of 20 places), Stamp Integer64
                                     (1700000000000, ...: 18 places), Lon Real (151.20930512, ...: 24.15) and
                                     Fine Real (0.1234567890123456, ...: 24.15, saved as 0.123456789012346).
qgis_points_long.mif/.mid            the same points, the label of Q1 39 letters "P" followed by "üü-tail" (Label
                                     String(60); Charset "Neutral", UTF-8 texts).
qgis_lines.shp and .mif/.mid         polylines "Main" and "Spur" (Name String(30)).
qgis_lines_multi1.mif/.mid           the same polylines as MultiLineStrings: "PLINE MULTIPLE 1" objects.
qgis_lines_multi2.mif/.mid           "Main" of one section, then "Split" of two sections.

Made from a GDAL layer, as GDAL writes a multipoint to MIF as separate points:
qgis_points_multi.mif/.mid           qgis_points.mif with every Point object written as "MultiPoint 1".
Made from GDAL layers, as a hand edit of a .mid leaves them:
qgis_points_open.mif/.mid            qgis_points.mif with the record of Q3 written 7.75,"Q3 (its quote left open).
qgis_lines_open.mif/.mid             qgis_lines.mif with the record of Spur written "Spur (its quote left open).
qgis_points_names.mif/.mid           qgis_points.mif with two more Float columns whose names agree in their first
                                     32 bytes (Observed_level_at_gauge_station_A and _B), and its Label column
                                     named ab-c!: names GIS packages do not write, which a header edited by
                                     hand may hold.

Run: python3 tests/data/e2e/make_cplp_qgis_fixtures.py
"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cplp_fixtures import plane_points  # noqa: E402
from make_fixtures import HERE, ogr_layer  # noqa: E402

# (x, y, observed, label): inside the plane mesh (x 1000..1040, y 2000..2030).
POINTS = plane_points(["Q1", "Q2", "Q3", "Q4"])

LINES = [
    ("Main", [[(1002.0, 2002.0), (1038.0, 2002.0), (1038.0, 2028.0)]]),
    ("Spur", [[(1005.0, 2025.0), (1015.0, 2025.0), (1025.0, 2027.0)]]),
]

SPLIT = ("Split", [[(1002.0, 2010.0), (1010.0, 2010.0)], [(1020.0, 2010.0), (1030.0, 2010.0)]])

MIF = ("MapInfo File", ("-dsco", "FORMAT=MIF"))


def coords(vertices):
    return ",".join("%.1f %.1f" % v for v in vertices)


def point_row(wkt, obs, label):
    return ['"%s"' % wkt, "%g" % obs, '"%s"' % label]


def points_layer(stem, rows, observed_type="Real", driver=("ESRI Shapefile", ()), multi=False):
    options = tuple(driver[1]) + (("-nlt", "MULTIPOINT") if multi else ())
    ogr_layer(stem, ["Observed", "Label"], [observed_type, "String(20)"], rows, driver[0], options)


def lines_layer(stem, lines, driver=("ESRI Shapefile", ()), multi=False):
    rows = []
    for name, parts in lines:
        if multi:
            wkt = "MULTILINESTRING (%s)" % ",".join("(%s)" % coords(p) for p in parts)
        else:
            wkt = "LINESTRING (%s)" % coords(parts[0])
        rows.append(['"%s"' % wkt, '"%s"' % name])
    options = tuple(driver[1]) + (("-nlt", "MULTILINESTRING") if multi else ())
    ogr_layer(stem, ["Name"], ["String(30)"], rows, driver[0], options)


def plain_rows():
    return [point_row("POINT (%.1f %.1f)" % (x, y), obs, label) for x, y, obs, label in POINTS]


def multi_rows(two_in=None):
    rows = []
    for k, (x, y, obs, label) in enumerate(POINTS):
        pts = "(%.1f %.1f)" % (x, y)
        if k == two_in:
            pts += ",(%.1f %.1f)" % (x + 1.0, y + 1.0)
        rows.append(point_row("MULTIPOINT (%s)" % pts, obs, label))
    return rows


def mixed_rows():
    rows = plain_rows()
    rows.insert(1, point_row("LINESTRING (1002.0 2002.0,1012.0 2012.0)", 1.0, "line"))
    rows.insert(3, ['""', "2", '"empty"'])
    return rows


def multipoint_mif(source, stem):
    """Copies the MIF pair source as stem with each "Point x y" object line written as "MultiPoint 1" and its
    point on the next line."""
    with open(os.path.join(HERE, source + ".mif"), newline="") as f:
        text = f.read()
    text = re.sub(r"^Point (\S+) (\S+)$", r"MultiPoint 1\n\1 \2", text, flags=re.MULTILINE)
    with open(os.path.join(HERE, stem + ".mif"), "w", newline="") as f:
        f.write(text)
    shutil.copyfile(os.path.join(HERE, source + ".mid"), os.path.join(HERE, stem + ".mid"))


def open_quote(source, stem, record, text):
    """Copies the MIF pair source as stem with record (1-based) of its .mid replaced by text."""
    shutil.copyfile(os.path.join(HERE, source + ".mif"), os.path.join(HERE, stem + ".mif"))
    with open(os.path.join(HERE, source + ".mid"), newline="") as f:
        lines = f.read().split("\n")
    lines[record - 1] = text
    with open(os.path.join(HERE, stem + ".mid"), "w", newline="") as f:
        f.write("\n".join(lines))


def edited_names(source, stem):
    """Copies the MIF pair source as stem with its Label column named ab-c! and two Float columns added, named
    alike in their first 32 bytes, holding 1.5 and 2.5 in every record."""
    with open(os.path.join(HERE, source + ".mif"), newline="") as f:
        text = f.read()
    gauge = "Observed_level_at_gauge_station_"
    text = text.replace("Columns 2\n", "Columns 4\n").replace(
        "  Label Char(20)\n", "  ab-c! Char(20)\n  %sA Float\n  %sB Float\n" % (gauge, gauge))
    with open(os.path.join(HERE, stem + ".mif"), "w", newline="") as f:
        f.write(text)
    with open(os.path.join(HERE, source + ".mid"), newline="") as f:
        records = f.read().split("\n")
    with open(os.path.join(HERE, stem + ".mid"), "w", newline="") as f:
        f.write("\n".join(r + ",1.5,2.5" if r else r for r in records))


WIDE = [("-9007199254740992", "1700000000000", "151.20930512", "0.1234567890123456"),
        ("4611686018427387904", "1700000000001", "151.2", "1.5"),
        ("12", "-1700000000000", "-33.86882", "-2"),
        ("-4611686018427387904", "0", "0.5", "0")]


def main():
    for driver in (("ESRI Shapefile", ()), MIF):
        points_layer("qgis_points", plain_rows(), driver=driver)
        lines_layer("qgis_lines", LINES, driver=driver)
    points_layer("qgis_points_multi", multi_rows(), multi=True)
    points_layer("qgis_points_multi2", multi_rows(two_in=1), multi=True)
    points_layer("qgis_points_mixed", mixed_rows(), driver=MIF)
    points_layer("qgis_points_dec", plain_rows(), "Real(20.5)", driver=MIF)
    multipoint_mif("qgis_points", "qgis_points_multi")
    rows = [point_row("POINT (%.1f %.1f)" % (x, y), obs, label) + ["%d" % (1700000000000 + k)]
            for k, (x, y, obs, label) in enumerate(POINTS)]
    ogr_layer("qgis_points_id", ["Observed", "Label", "Id"], ["Real", "String(20)", "Real(20.0)"], rows, MIF[0],
              MIF[1])
    rows = [point_row("POINT (%.1f %.1f)" % (x, y), obs, label) + list(wide)
            for (x, y, obs, label), wide in zip(POINTS, WIDE)]
    ogr_layer("qgis_points_wide", ["Observed", "Label", "Big", "Stamp", "Lon", "Fine"],
              ["Real", "String(20)", "Integer64", "Integer64", "Real", "Real"], rows)
    rows = [point_row("POINT (%.1f %.1f)" % (x, y), obs, "P" * 39 + "üü-tail" if label == "Q1" else label)
            for x, y, obs, label in POINTS]
    ogr_layer("qgis_points_long", ["Observed", "Label"], ["Real", "String(60)"], rows, MIF[0], MIF[1])
    open_quote("qgis_points", "qgis_points_open", 3, '7.75,"Q3')
    open_quote("qgis_lines", "qgis_lines_open", 2, '"Spur')
    edited_names("qgis_points", "qgis_points_names")
    lines_layer("qgis_lines_multi1", LINES, driver=MIF, multi=True)
    lines_layer("qgis_lines_multi2", [LINES[0], SPLIT], driver=MIF, multi=True)


if __name__ == "__main__":
    main()
