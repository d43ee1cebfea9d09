#!/usr/bin/env python3
"""Builds calibration-point layers as GIS packages save gauge layers, whose first column holds no observation
or whose observation is missing in a record, in tests/data/e2e/models/, for the plane model of
make_cplp_fixtures.py (plane.2dm, plane_h.dat). The points are Q1..Q4 of make_cplp_qgis_fixtures.py.

Written by GDAL's ogr2ogr from CSV files (needs gdal-bin when rebuilding):
gauge_label.mif/.mid and .shp   the label first, then the observation (Label String(20), Observed Real), as
                                QGIS's "Points along geometry" writes them; the labels Q1, NULL, 12 (a number
                                as text) and Q4.
gauge_null.shp and .mif/.mid    Observed Real, Label String(20), the observation of Q2 NULL: GDAL writes it as
                                asterisks in the .dbf field and as an empty value in the .mid.

Made from those, as other writers or a hand edit leave them:
gauge_blank.shp                 gauge_null.shp with the asterisks of Q2's field made blanks (NULL to GDAL too).
gauge_text.mif/.mid             gauge_null.mif with Q2's observation written n/a.

Run: python3 tests/data/e2e/make_cplp_first_column_fixtures.py
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cplp_fixtures import plane_points  # noqa: E402
from make_fixtures import HERE, ogr_layer  # noqa: E402

POINTS = plane_points(["Q1", "Q2", "Q3", "Q4"])
MIF = ("MapInfo File", ("-dsco", "FORMAT=MIF"))
SHP = ("ESRI Shapefile", ())


def wkt(x, y):
    return '"POINT (%.1f %.1f)"' % (x, y)


def label_first(driver):
    labels = ['"Q1"', "", '"12"', '"Q4"']  # "" is a NULL in GDAL's CSV reader
    rows = [[wkt(x, y), label, "%g" % obs] for (x, y, obs, _), label in zip(POINTS, labels)]
    ogr_layer("gauge_label", ["Label", "Observed"], ["String(20)", "Real"], rows, driver[0], driver[1])


def null_observed(driver):
    rows = [[wkt(x, y), "" if label == "Q2" else "%g" % obs, '"%s"' % label] for x, y, obs, label in POINTS]
    ogr_layer("gauge_null", ["Observed", "Label"], ["Real", "String(20)"], rows, driver[0], driver[1])


def blank_null(source, stem):
    """Copies the shapefile set source as stem with every field of asterisks in its .dbf made blanks."""
    for ext in (".shp", ".shx", ".prj", ".cpg"):
        if os.path.exists(os.path.join(HERE, source + ext)):
            shutil.copyfile(os.path.join(HERE, source + ext), os.path.join(HERE, stem + ext))
    with open(os.path.join(HERE, source + ".dbf"), "rb") as f:
        data = f.read()
    assert b"*" * 10 in data
    with open(os.path.join(HERE, stem + ".dbf"), "wb") as f:
        f.write(data.replace(b"*", b" "))


def text_observed(source, stem, text):
    """Copies the MIF pair source as stem with the empty first value of its .mid written as text."""
    shutil.copyfile(os.path.join(HERE, source + ".mif"), os.path.join(HERE, stem + ".mif"))
    with open(os.path.join(HERE, source + ".mid"), newline="") as f:
        records = f.read().split("\n")
    edited = [text + r if r.startswith(",") else r for r in records]
    assert edited != records
    with open(os.path.join(HERE, stem + ".mid"), "w", newline="") as f:
        f.write("\n".join(edited))


def main():
    for driver in (SHP, MIF):
        label_first(driver)
        null_observed(driver)
    blank_null("gauge_null", "gauge_blank")
    text_observed("gauge_null", "gauge_text", "n/a")


if __name__ == "__main__":
    main()
