#!/usr/bin/env python3
"""Builds long-profile layers whose polyline names hold letters outside ASCII, in tests/data/e2e/models/, on
the mesh and water levels of make_cplp_encoding_fixtures.py (cplp_text.2dm, cplp_text_h.dat). Each polyline's
name becomes part of a .csv name.

Written by GDAL's ogr2ogr from CSV files (needs gdal-bin when rebuilding); the polylines are those of
cplp_text_lines, renamed:
lpnames_utf8      "Brücke", "Мост" and "Pont Ω" as a shapefile set with -lco ENCODING=UTF-8 (UTF-8 texts,
                  language driver 0, a .cpg holding UTF-8: what GIS packages write today).
lpnames_neutral   the same as a MapInfo pair (GDAL's default: Charset "Neutral", UTF-8 texts).
lpnames_1251      "Мост" and "Река" as a shapefile set with -lco ENCODING=LDID/201 (texts of Windows code
                  page 1251, language driver 201, no .cpg: the language driver alone declares the encoding).
lpnames_latin1    "Brücke" and "Île" as a MapInfo pair with -lco ENCODING=CP1252 (Charset "WindowsLatin1",
                  texts of Windows code page 1252).
lpnames_river     "Brücke", "Мост" and "Pont Ω" as lpnames_utf8, on the polylines of cplp_river_lines (river.2dm,
                  river.xmdf): an .xmdf result puts the folder of the result in front of the .csv names.
lpnames_88591     "Süd-Ost" as a shapefile set with -lco ENCODING=ISO-8859-1 (Latin-1 texts), its .cpg then
                  rewritten as "88591", the number other GIS packages write there.
lpnames_long      99 letters "L" and "é", and 98 letters "W" and "🌊", as a shapefile set with -lco ENCODING=UTF-8
                  (Name String(120)): names cut at 100 bytes, the last letter of each beyond the cut.
lpnames_long_neutral  the same as a MapInfo pair (Charset "Neutral").
lpnames_troncon   "Tronçon é 🌊 amont" and "Pont" as a shapefile set with -lco ENCODING=UTF-8, in a field named
                  "Nom_tronç" (10 bytes of UTF-8): on a Western Windows system the field name and the first
                  name's "é" fit code page 1252, the wave does not.
lpnames_932       "表示" and "ソ\\ポ" as a MapInfo pair with -lco ENCODING=CP932 (Charset "WindowsJapanese", texts of
                  Windows code page 932): 表 (95 5C), ソ (83 5C) and ポ (83 7C) end in the bytes of "\\" and "|",
                  and the second name holds a "\\" of its own.

Run: python3 tests/data/e2e/make_lp_names_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cplp_fixtures import RIVER_LINES  # noqa: E402
from make_fixtures import HERE, ogr_layer  # noqa: E402

VERTICES = [
    [(300005.0, 6200005.0), (300055.0, 6200005.0), (300055.0, 6200035.0)],
    [(300005.0, 6200035.0), (300040.0, 6200035.0)],
    [(300005.0, 6200020.0), (300050.0, 6200020.0)],
]


def lines(stem, names, driver, options, polylines=VERTICES, width=30, field="Name"):
    rows = [['"LINESTRING (%s)"' % ",".join("%.1f %.1f" % v for v in vertices), '"%s"' % name]
            for name, vertices in zip(names, polylines)]
    ogr_layer(stem, [field], ["String(%d)" % width], rows, driver, options)


def troncon():
    lines("lpnames_troncon", ["Tronçon é 🌊 amont", "Pont"], "ESRI Shapefile", ("-lco", "ENCODING=UTF-8"),
          field="Nom_tronç")
    with open(os.path.join(HERE, "lpnames_troncon.dbf"), "rb") as f:
        assert f.read(64)[32:42] == "Nom_tronç".encode(), "the field name whole, in UTF-8"


def main():
    lines("lpnames_utf8", ["Brücke", "Мост", "Pont Ω"], "ESRI Shapefile", ("-lco", "ENCODING=UTF-8"))
    lines("lpnames_neutral", ["Brücke", "Мост", "Pont Ω"], "MapInfo File", ())
    lines("lpnames_1251", ["Мост", "Река"], "ESRI Shapefile", ("-lco", "ENCODING=LDID/201"))
    lines("lpnames_latin1", ["Brücke", "Île"], "MapInfo File", ("-lco", "ENCODING=CP1252"))
    lines("lpnames_river", ["Brücke", "Мост", "Pont Ω"], "ESRI Shapefile", ("-lco", "ENCODING=UTF-8"),
          [vertices for _, vertices in RIVER_LINES])
    lines("lpnames_88591", ["Süd-Ost"], "ESRI Shapefile", ("-lco", "ENCODING=ISO-8859-1"))
    with open(os.path.join(HERE, "lpnames_88591.cpg"), "w", newline="") as f:
        f.write("88591")
    long_names = ["L" * 99 + "é", "W" * 98 + "🌊"]
    lines("lpnames_long", long_names, "ESRI Shapefile", ("-lco", "ENCODING=UTF-8"), width=120)
    lines("lpnames_long_neutral", long_names, "MapInfo File", (), width=120)
    lines("lpnames_932", ["表示", "ソ\\ポ"], "MapInfo File", ("-lco", "ENCODING=CP932"))
    troncon()
    with open(os.path.join(HERE, "lpnames_1251.dbf"), "rb") as f:
        assert f.read(30)[29] == 201, "language driver of code page 1251"
    with open(os.path.join(HERE, "lpnames_88591.cpg"), "rb") as f:
        assert f.read().strip() == b"88591", "code page of ISO-8859-1"
    with open(os.path.join(HERE, "lpnames_932.mid"), "rb") as f:
        assert b"\x95\x5c" in f.read(), "texts of code page 932"


if __name__ == "__main__":
    main()
