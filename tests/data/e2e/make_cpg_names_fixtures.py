#!/usr/bin/env python3
"""Builds long-profile and calibration-point layers in the double-byte code pages of Japan, China, Taiwan and
Korea whose .cpg names the encoding in words, as QGIS and GDAL write it on saving, in tests/data/e2e/models/,
on the mesh and water levels of make_cplp_encoding_fixtures.py (cplp_text.2dm, cplp_text_h.dat).

Written by GDAL's ogr2ogr from CSV files (needs gdal-bin when rebuilding) with -lco ENCODING=CP932 (CP936,
CP950, CP949): texts in that code page, language driver 0, a .cpg holding "CP932"; the .cpg is then
rewritten to the encoding's name. The polylines are those of make_lp_names_fixtures.py.
cpgnames_sjis     "表示" (95 5C 8E A6: the trail byte of 表 is "\\"), "水位", and "a" followed by 50 times
                  "表" (101 bytes, Name String(160): a name cut at 100 bytes inside a letter); .cpg "Shift_JIS".
cpgnames_gbk      "中文", "河道"; .cpg "GBK".
cpgnames_big5     "許可" (B3 5C A5 69: the trail byte of 許 is "\\"), "河道"; .cpg " Big5" and a line end.
cpgnames_euckr    "한국", "하천"; .cpg "euc-kr".
cpgnames_sjis_points
                  the points of cplp_text_points labelled "a" followed by 25 times "表" (51 bytes, Label
                  String(80): a label cut at 40 bytes inside a letter) and "水位"; .cpg "shift_jis".

Run: python3 tests/data/e2e/make_cpg_names_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cplp_encoding_fixtures import POINTS  # noqa: E402
from make_fixtures import HERE, ogr_layer  # noqa: E402
from make_lp_names_fixtures import VERTICES  # noqa: E402


def declare(stem, cpg):
    """The .cpg GDAL wrote for the code page, rewritten to the encoding's name."""
    path = os.path.join(HERE, stem + ".cpg")
    with open(path, "rb") as f:
        assert f.read().startswith(b"CP"), "GDAL declares the code page by its number"
    with open(path, "wb") as f:
        f.write(cpg)


def lines(stem, names, code_page, cpg):
    rows = [['"LINESTRING (%s)"' % ",".join("%.1f %.1f" % v for v in vertices), '"%s"' % name]
            for name, vertices in zip(names, VERTICES)]
    ogr_layer(stem, ["Name"], ["String(160)"], rows, "ESRI Shapefile", ("-lco", "ENCODING=CP%d" % code_page))
    declare(stem, cpg)


def main():
    long_name = "a" + "表" * 50
    lines("cpgnames_sjis", ["表示", "水位", long_name], 932, b"Shift_JIS")
    lines("cpgnames_gbk", ["中文", "河道"], 936, b"GBK")
    lines("cpgnames_big5", ["許可", "河道"], 950, b" Big5\r\n")
    lines("cpgnames_euckr", ["한국", "하천"], 949, b"euc-kr")
    labels = ["a" + "表" * 25, "水位"]
    rows = [['"POINT (%.1f %.1f)"' % (x, y), "%g" % obs, '"%s"' % label]
            for (x, y, obs, _), label in zip(POINTS, labels)]
    ogr_layer("cpgnames_sjis_points", ["Observed", "Label"], ["Real", "String(80)"], rows, "ESRI Shapefile",
              ("-lco", "ENCODING=CP932"))
    declare("cpgnames_sjis_points", b"shift_jis")
    with open(os.path.join(HERE, "cpgnames_sjis.dbf"), "rb") as f:
        assert "表示".encode("cp932") in f.read(), "names in code page 932"
    with open(os.path.join(HERE, "cpgnames_big5.dbf"), "rb") as f:
        assert b"\xb3\x5c" in f.read(), "a trail byte 0x5C in code page 950"


if __name__ == "__main__":
    main()
