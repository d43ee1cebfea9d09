#!/usr/bin/env python3
"""Builds calibration-point layers whose records, fields or times meet the edges of the calibration-point
step, in tests/data/e2e/models/, for the plane model of make_cplp_fixtures.py (plane.2dm).

Written by hand (MapInfo pairs; columns Observed Float, Label Char(20), Gauge Float):
cplp_comma_points.mif/.mid    three points on the plane, labels holding a comma, a semicolon and a quote,
                              Delimiter ",": what the other layers below must read as.
cplp_tab_points               the same records separated by TABs under a Delimiter line holding a TAB.
cplp_semi_points              the same records separated by ";" under Delimiter ";".
cplp_nodelim_points           the same records separated by TABs under a header without a Delimiter line
                              (a TAB is what GDAL takes then).
cplp_backslash_points         the TAB-separated records under Delimiter "\\t": GDAL takes the two characters
                              backslash and t, so no record holds three values.
cplp_extra_points             Delimiter ",", its second record with a value more than the three columns.
cplp_fewer_points             Delimiter ",", its third record with a value fewer.

Written by GDAL's ogr2ogr from CSV files (needs gdal-bin when rebuilding), then edited:
cplp_ntype_points.shp         the comma layer's points as a shapefile set: Observed, Gauge N fields.
cplp_ftype_points.shp         the same set with the type letter of its N fields made F (floating), as some
                              GIS packages write reals.
cplp_fields126_points.shp     Observed, Label and 124 more Integer fields F3 .. F126: with the two result
                              columns its copy holds the 128 fields that a .dbf holds.
cplp_fields127_points.shp     the same with F127: its copy would hold 129.

Results, each beside a copy of plane.2dm named after it (plane_dry.2dm, ...):
plane_dry_h.dat               the water levels of plane_h.dat at time 1, the two triangles of the square at
                              (1000..1010, 2000..2010) dry.
plane_times_h.dat             water levels at the times 100.05, 100.1, 100.15, 100.2, 999.99, 1000.4 and
                              1000.6, each step k (from 0) the plane of time 1 raised by k.
plane_close_h.dat             the same at the times 1.00001 and 1.00002 (apart only in the fifth decimal).

Run: python3 tests/data/e2e/make_cplp_records_fixtures.py
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer, write_dat, write_text  # noqa: E402
from make_cplp_fixtures import COORDSYS, NODES, PLANE_SITES, cells, level_at, plane_2dm  # noqa: E402

# (x, y, observed, label, gauge)
POINTS = [site + (label, gauge) for site, label, gauge in
          zip(PLANE_SITES, ["Weir, west", "Bridge; east", 'Ford "3"'], [1.25, 2.5, 0.75])]

COLUMNS = ["Observed Float", "Label Char(20)", "Gauge Float"]


def quoted(text):
    return '"%s"' % text.replace('"', '""')


def records(delimiter):
    return [delimiter.join(["%g" % obs, quoted(label), "%g" % gauge]) for _, _, obs, label, gauge in POINTS]


def mif_layer(stem, delimiter_line, mid, columns=COLUMNS):
    mif = ["Version 300", 'Charset "WindowsLatin1"'] + ([delimiter_line] if delimiter_line else [])
    mif += [COORDSYS, "Columns %d" % len(columns)] + ["  " + c for c in columns] + ["Data", ""]
    mif += ["Point %.1f %.1f" % (x, y) for x, y, _, _, _ in POINTS]
    write_text(stem + ".mif", mif)
    write_text(stem + ".mid", mid)


def set_dbf_types(stem, old, new):
    path = os.path.join(HERE, stem + ".dbf")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    header_length = struct.unpack("<H", data[8:10])[0]
    for at in range(32, header_length - 1, 32):
        if data[at] == 0x0D:
            break
        if data[at + 11] == ord(old):
            data[at + 11] = ord(new)
    with open(path, "wb") as f:
        f.write(data)


def wide_layer(stem, n_fields):
    extra = ["F%d" % k for k in range(3, n_fields + 1)]
    rows = [['"POINT (%.1f %.1f)"' % (x, y), "%g" % obs, quoted(label)] + [str(k) for k in range(3, n_fields + 1)]
            for x, y, obs, label, _ in POINTS]
    ogr_layer(stem, ["Observed", "Label"] + extra, ["Real", "String(20)"] + ["Integer"] * len(extra), rows)


def level_steps(times):
    wet = [1] * len(cells())
    return [(t, [level_at(x, y, float(k)) for _, x, y in NODES], wet) for k, t in enumerate(times)]


def main():
    mif_layer("cplp_comma_points", 'Delimiter ","', records(","))
    mif_layer("cplp_tab_points", 'Delimiter "\t"', records("\t"))
    mif_layer("cplp_semi_points", 'Delimiter ";"', records(";"))
    mif_layer("cplp_nodelim_points", None, records("\t"))
    mif_layer("cplp_backslash_points", 'Delimiter "\\t"', records("\t"))
    extra = records(",")
    extra[1] += ",77"
    mif_layer("cplp_extra_points", 'Delimiter ","', extra)
    fewer = records(",")
    fewer[2] = fewer[2].rsplit(",", 1)[0]
    mif_layer("cplp_fewer_points", 'Delimiter ","', fewer)

    rows = [['"POINT (%.1f %.1f)"' % (x, y), "%g" % obs, quoted(label), "%g" % gauge]
            for x, y, obs, label, gauge in POINTS]
    for stem in ("cplp_ntype_points", "cplp_ftype_points"):
        ogr_layer(stem, ["Observed", "Label", "Gauge"], ["Real", "String(20)", "Real(10.2)"], rows)
    set_dbf_types("cplp_ftype_points", "N", "F")
    wide_layer("cplp_fields126_points", 126)
    wide_layer("cplp_fields127_points", 127)

    for stem in ("plane_dry", "plane_times", "plane_close"):
        write_text(stem + ".2dm", plane_2dm())
    n_cells = len(cells())
    dry = [1] * n_cells
    dry[0] = dry[1] = 0  # the triangles of the square at (1000..1010, 2000..2010)
    write_dat("plane_dry_h.dat", False, len(NODES), n_cells,
              [(1.0, [level_at(x, y, 0.0) for _, x, y in NODES], dry)], "Water Level")
    write_dat("plane_times_h.dat", False, len(NODES), n_cells,
              level_steps([100.05, 100.1, 100.15, 100.2, 999.99, 1000.4, 1000.6]), "Water Level")
    write_dat("plane_close_h.dat", False, len(NODES), n_cells, level_steps([1.00001, 1.00002]), "Water Level")


if __name__ == "__main__":
    main()
