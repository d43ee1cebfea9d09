#!/usr/bin/env python3
"""Builds -cp and -lp layers that hold no object, or objects of more than one kind, in tests/data/e2e/models/,
for the plane model of make_cplp_fixtures.py (plane.2dm).

cplp_empty.mif/.mid       written by hand: the columns Observed Float and Label Char(20), and no object (an
                          empty .mid).
cplp_empty.shp            the same columns as a shapefile set of points that holds no record, written by
                          GDAL's ogr2ogr from a CSV file of a header alone (needs gdal-bin when rebuilding).
cplp_mixed_lines.mif/.mid written by hand (column Name Char(30)): the polyline "Main", a point, a region, an
                          empty object (NONE), the line "Side" and a multipoint of two points, in that order;
                          both lines inside plane.2dm.
cplp_mixed_lines.shp      a shapefile set of polylines (written by ogr2ogr): "Main", a record without a shape
                          (a null shape), "Side".

Run: python3 tests/data/e2e/make_cplp_kinds_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer, write_text  # noqa: E402
from make_cplp_fixtures import COORDSYS  # noqa: E402

MAIN = [(1002.0, 2002.0), (1038.0, 2002.0), (1038.0, 2028.0)]
SIDE = [(1005.0, 2025.0), (1015.0, 2025.0)]


def header(columns):
    return (["Version 300", 'Charset "Neutral"', 'Delimiter ","', COORDSYS, "Columns %d" % len(columns)] +
            ["  " + c for c in columns] + ["Data", ""])


def empty_layers():
    write_text("cplp_empty.mif", header(["Observed Float", "Label Char(20)"]))
    open(os.path.join(HERE, "cplp_empty.mid"), "w").close()
    ogr_layer("cplp_empty", "Observed,Label", "Real,String(20)", [], options=("-nlt", "POINT"))


def mixed_lines():
    mif = header(["Name Char(30)"])
    mif += ["Pline %d" % len(MAIN)] + ["%.1f %.1f" % v for v in MAIN] + ["    Pen (1,2,0)"]
    mif += ["Point 1010 2010", "    Symbol (35,0,12)"]
    mif += ["Region 1", "  4", "1000 2000", "1010 2000", "1010 2010", "1000 2000", "    Brush (2,16777215,16777215)"]
    mif += ["NONE"]
    mif += ["Line %.1f %.1f %.1f %.1f" % (SIDE[0] + SIDE[1]), "    Pen (1,2,0)"]
    mif += ["Multipoint 2", "1012 2012", "1014 2014"]
    write_text("cplp_mixed_lines.mif", mif)
    write_text("cplp_mixed_lines.mid", ['"Main"', '"a point"', '"a region"', '"nothing"', '"Side"', '"two points"'])
    wkt = lambda vertices: '"LINESTRING (%s)"' % ",".join("%.1f %.1f" % v for v in vertices)
    ogr_layer("cplp_mixed_lines", "Name", "String(30)", [wkt(MAIN) + ',"Main"', ',"nothing"', wkt(SIDE) + ',"Side"'],
              options=("-nlt", "LINESTRING"))


def main():
    empty_layers()
    mixed_lines()


if __name__ == "__main__":
    main()
