#!/usr/bin/env python3
"""Builds calibration-point and long-profile layers whose contents meet the edges of the layer readers, in
tests/data/e2e/models/, for the plane model of make_cplp_fixtures.py (plane.2dm, plane_h.dat).

Written by GDAL's ogr2ogr from CSV files (needs gdal-bin when rebuilding), as a peer writes them:
cplp_quoted_points.shp and .mif/.mid   labels that hold double quotes, commas, a slash, an apostrophe and
                                      the characters that Windows refuses in file names.
cplp_quoted_lines.shp and .mif/.mid    polylines named 'Weg, "quoted"' and 'a<b>|c?*d'.
cplp_deleted_points.shp                four points whose second .dbf record is then marked deleted ("*"),
                                      as a GIS package leaves a deleted feature until the table is packed.
cplp_deleted_lines.shp                 three polylines whose first .dbf record is marked deleted.
cplp_short_points.shp                  three points whose .dbf is then cut to two records.
cplp_few_points.shp                    four points whose .dbf is then cut to three records without its end
                                      mark, its header counting three.
cplp_nan_points.shp                    three points; the x of the second is then made a NaN.

Written by hand, as no peer writes them:
cplp_char0_points.mif/.mid             a Char(0) label column (GDAL reads it as a text of 254 characters).
cplp_untyped_points.mif/.mid           a second column without a type.

Run: python3 tests/data/e2e/make_cplp_layer_fixtures.py
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer, write_text  # noqa: E402
from make_cplp_fixtures import COORDSYS, plane_points  # noqa: E402

# (x, y, observed, label): inside the plane mesh (x 1000..1040, y 2000..2030).
QUOTED_POINTS = plane_points(['say "hi", ok', "a/b 'c'", 'Weg<1>|?*'])

QUOTED_LINES = [
    ('Weg, "quoted"', [(1002.0, 2002.0), (1038.0, 2002.0), (1038.0, 2028.0)]),
    ("a<b>|c?*d", [(1005.0, 2025.0), (1015.0, 2025.0)]),
]

DELETED_POINTS = plane_points(["D1 kept", "D2 deleted", "D3 kept", "D4 kept"])

PLAIN_POINTS = plane_points(["N1", "N2", "N3"])

DELETED_LINES = [
    ("Gone", [(1002.0, 2002.0), (1038.0, 2002.0)]),
    ("Kept", [(1005.0, 2025.0), (1015.0, 2025.0)]),
    ("Also kept", [(1030.0, 2010.0), (1030.0, 2020.0)]),
]


def csv_text(value):
    return '"%s"' % value.replace('"', '""')




def point_rows(points):
    return [['"POINT (%.1f %.1f)"' % (x, y), "%g" % obs, csv_text(label)] for x, y, obs, label in points]


def line_rows(lines):
    return [['"LINESTRING (%s)"' % ",".join("%.1f %.1f" % v for v in vertices), csv_text(name)]
            for name, vertices in lines]


def points_layer(stem, points, driver="ESRI Shapefile"):
    ogr_layer(stem, ["Observed", "Label"], ["Real", "String(20)"], point_rows(points), driver)


def lines_layer(stem, lines, driver="ESRI Shapefile"):
    ogr_layer(stem, ["Name"], ["String(30)"], line_rows(lines), driver)


def patch(name, edit):
    path = os.path.join(HERE, name)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data = edit(data)
    with open(path, "wb") as f:
        f.write(data)


def dbf_layout(data):
    header_length, record_length = struct.unpack("<HH", data[8:12])
    return header_length, record_length


def mark_deleted(record):
    def edit(data):
        header_length, record_length = dbf_layout(data)
        data[header_length + record_length * record] = ord("*")
        return data
    return edit


def keep_records(n, end_mark=True):
    def edit(data):
        header_length, record_length = dbf_layout(data)
        data[4:8] = struct.pack("<I", n)
        return data[:header_length + record_length * n] + (b"\x1a" if end_mark else b"")
    return edit


def nan_x_of_point(record):
    def edit(data):
        # Point records of 28 bytes after the 100-byte header: 8 of record header, 4 of shape type, x, y.
        at = 100 + 28 * record + 12
        data[at:at + 8] = struct.pack("<d", float("nan"))
        return data
    return edit


def hand_mif(stem, columns, rows):
    mif = ["Version 300", 'Charset "WindowsLatin1"', 'Delimiter ","', COORDSYS, "Columns %d" % len(columns)]
    mif += ["  " + c for c in columns]
    mif += ["Data", ""]
    mid = []
    for x, y, values in rows:
        mif.append("Point %.1f %.1f" % (x, y))
        mid.append(values)
    write_text(stem + ".mif", mif)
    write_text(stem + ".mid", mid)


def main():
    for driver in ("ESRI Shapefile", "MapInfo File"):
        points_layer("cplp_quoted_points", QUOTED_POINTS, driver)
        lines_layer("cplp_quoted_lines", QUOTED_LINES, driver)
    points_layer("cplp_deleted_points", DELETED_POINTS)
    patch("cplp_deleted_points.dbf", mark_deleted(1))
    lines_layer("cplp_deleted_lines", DELETED_LINES)
    patch("cplp_deleted_lines.dbf", mark_deleted(0))
    points_layer("cplp_short_points", PLAIN_POINTS)
    patch("cplp_short_points.dbf", keep_records(2))
    points_layer("cplp_few_points", plane_points(["F1", "F2", "F3", "F4"]))
    patch("cplp_few_points.dbf", keep_records(3, end_mark=False))
    points_layer("cplp_nan_points", PLAIN_POINTS)
    patch("cplp_nan_points.shp", nan_x_of_point(1))
    hand_mif("cplp_char0_points", ["Observed Float", "Label Char(0)"],
             [(1005.0, 2005.0, '5.7,"a label longer than twenty characters"'), (1032.5, 2012.5, '9,"short"')])
    hand_mif("cplp_untyped_points", ["Observed Float", "Label", "Gauge Decimal(10,2)"],
             [(1005.0, 2005.0, '5.7,"P1",1.25')])


if __name__ == "__main__":
    main()
