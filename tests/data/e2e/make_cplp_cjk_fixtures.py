#!/usr/bin/env python3
"""Builds calibration-point layers whose field names and labels are in the code pages that users in Japan,
China, Taiwan and Korea save layers in, one in Windows Cyrillic and one in Windows Latin-1, in
tests/data/e2e/models/. They lie on the mesh cplp_text.2dm of make_cplp_encoding_fixtures.py, at the places
of its points.

Written by GDAL's ogr2ogr with -lco ENCODING=CP9xx (needs gdal-bin when rebuilding); GDAL writes the
encoding into a .cpg as "CP932", which is rewritten here to the number alone, or replaced by the .dbf
language-driver byte:
cjk932_points     fields 観測値 (Real; the name's bytes are 8A CF 91 AA 92 6C) and 名前 (String(20),
                  96 BC 91 4F); labels 東京, 表示 (95 5C: a trail byte that is "\\"), 大阪, 名古屋.
                  .cpg "932".
cjk936_points     fields 观测值, 名称; labels 北京, 上海, 广州, 深圳. .cpg "936".
cjk950_points     fields 觀測值, 名稱; labels 臺北, 許厝 (A5 5C), 高雄, 臺南. .cpg "950".
cjk949_points     fields 관측값, 이름; labels 서울, 부산, 대구, 인천. No .cpg; language driver 78 (code
                  page 949).
cyr1251_points    fields Observed, Label; labels Мост, Пойма, Река, Остров. .cpg "1251".
cp1252_points     fields Débit (E9 for é), Lieu; labels Pont, Écluse, Moulin, Gué. .cpg "1252": letters
                  that code page 932 lacks.
cjk932_points.mif/.mid
                  the cp932 points as a MapInfo pair of Charset "WindowsJapanese". GDAL's MapInfo writer
                  replaces the bytes of such column names by "_", so the two column lines are written here
                  with the names' cp932 bytes, as MapInfo writes them.
cjk932_kana_points (.shp set and .mif/.mid)
                  cjk932_points with its fields named ア (83 41) and ヂ (83 61): two names whose second bytes
                  are those of "A" and "a".

Written by hand (MapInfo pairs at the same places; columns Observed Float, Label Char(20)):
cjk932_bar_points, cjk936_bar_points, cjk950_bar_points, cjk949_bar_points
                  Charset "WindowsJapanese", "WindowsSimpChinese", "WindowsTradChinese" and "WindowsKorean",
                  Delimiter "|", labels unquoted (one quoted) whose letters end in the byte of "|" (7C):
                  ポ, 竹橋 (ポ 83 7C, 竹 92 7C), 億, 墊江 (83 7C, 89 7C), 四, 醫院 (A5 7C, B0 7C); the
                  Korean layer's letters never end so (949 has no such second byte).
cjk932_comma_points, ... (one for each of the four)
                  the same records separated by ",": what the "|" layers must read as.

Run: python3 tests/data/e2e/make_cplp_cjk_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import HERE, ogr_layer  # noqa: E402

# The places of the points of make_cplp_encoding_fixtures.py: the first lies beside "Main Reach".
PLACES = [(300010.0, 6200010.0, 10.25), (300045.0, 6200015.0, 10.50), (300030.0, 6200030.0, 11.00),
          (300052.5, 6200032.5, 11.25)]

# stem: (encoding, field names, labels, what declares the encoding: a .cpg text or a language driver)
LAYERS = {
    "cjk932_points": ("CP932", ["観測値", "名前"], ["東京", "表示", "大阪", "名古屋"], "932"),
    "cjk936_points": ("CP936", ["观测值", "名称"], ["北京", "上海", "广州", "深圳"], "936"),
    "cjk950_points": ("CP950", ["觀測值", "名稱"], ["臺北", "許厝", "高雄", "臺南"], "950"),
    "cjk949_points": ("CP949", ["관측값", "이름"], ["서울", "부산", "대구", "인천"], 78),
    "cyr1251_points": ("CP1251", ["Observed", "Label"], ["Мост", "Пойма", "Река", "Остров"], "1251"),
    "cp1252_points": ("CP1252", ["Débit", "Lieu"], ["Pont", "Écluse", "Moulin", "Gué"], "1252"),
}


def path(name):
    return os.path.join(HERE, name)


def rows(labels):
    return [['"POINT (%.1f %.1f)"' % (x, y), "%g" % obs, '"%s"' % label] for (x, y, obs), label in zip(PLACES, labels)]


def shapefile(stem, encoding, fields, labels, declared):
    ogr_layer(stem, fields, ["Real", "String(20)"], rows(labels), "ESRI Shapefile", ("-lco", "ENCODING=" + encoding))
    with open(path(stem + ".dbf"), "rb") as f:
        dbf = bytearray(f.read())
    for k, name in enumerate(fields):
        raw = bytes(dbf[32 * (k + 1):32 * (k + 1) + 11]).rstrip(b"\0")
        assert raw == name.encode(encoding), (stem, raw)
    os.remove(path(stem + ".cpg"))
    if isinstance(declared, int):
        dbf[29] = declared
        with open(path(stem + ".dbf"), "wb") as f:
            f.write(dbf)
    else:
        with open(path(stem + ".cpg"), "w", newline="") as f:
            f.write(declared)


def mapinfo(stem, encoding, fields, labels):
    ogr_layer(stem, fields, ["Real", "String(20)"], rows(labels), "MapInfo File", ("-lco", "ENCODING=" + encoding))
    with open(path(stem + ".mif"), "rb") as f:
        lines = f.read().split(b"\n")
    first = next(k for k, l in enumerate(lines) if l.lower().startswith(b"columns")) + 1
    for k, name in enumerate(fields):
        words = lines[first + k].split(b" ")
        lines[first + k] = b"  " + name.encode(encoding) + b" " + words[-1]
    with open(path(stem + ".mif"), "wb") as f:
        f.write(b"\n".join(lines))
    assert b'Charset "WindowsJapanese"' in lines[1]


def kana_names(source, stem, names):
    """Copies the layers source (shapefile set and MapInfo pair) as stem with their fields named names."""
    for ext in (".shp", ".shx", ".prj", ".cpg", ".mid"):
        with open(path(source + ext), "rb") as f, open(path(stem + ext), "wb") as g:
            g.write(f.read())
    with open(path(source + ".dbf"), "rb") as f:
        dbf = bytearray(f.read())
    for k, name in enumerate(names):
        dbf[32 * (k + 1):32 * (k + 1) + 11] = name.ljust(11, b"\0")
    with open(path(stem + ".dbf"), "wb") as f:
        f.write(dbf)
    with open(path(source + ".mif"), "rb") as f:
        lines = f.read().split(b"\n")
    first = next(k for k, l in enumerate(lines) if l.lower().startswith(b"columns")) + 1
    for k, name in enumerate(names):
        lines[first + k] = b"  " + name + b" " + lines[first + k].split(b" ")[-1]
    with open(path(stem + ".mif"), "wb") as f:
        f.write(b"\n".join(lines))


# stem: (Charset, code page, labels); the third label is quoted.
DELIMITED = {
    "cjk932": ("WindowsJapanese", "cp932", ["ポ", "竹橋", "ポンプ場", "表示"]),
    "cjk936": ("WindowsSimpChinese", "cp936", ["億", "墊江", "北京", "上海"]),
    "cjk950": ("WindowsTradChinese", "cp950", ["四", "醫院", "臺北", "高雄"]),
    "cjk949": ("WindowsKorean", "cp949", ["서울", "부산", "대구", "인천"]),
}


def delimited(stem, charset, encoding, labels, delimiter):
    mif = ["Version 300", 'Charset "%s"' % charset, 'Delimiter "%s"' % delimiter,
           'CoordSys Earth Projection 8, 116, "m", 147, 0, 0.9996, 500000, 10000000', "Columns 2",
           "  Observed Float", "  Label Char(20)", "Data", ""]
    mif += ["Point %.1f %.1f" % (x, y) for x, y, _ in PLACES]
    mid = []
    for k, ((_, _, obs), label) in enumerate(zip(PLACES, labels)):
        mid.append("%g%s%s" % (obs, delimiter, '"%s"' % label if k == 2 else label))
    for ext, lines in ((".mif", mif), (".mid", mid)):
        with open(path(stem + ext), "wb") as f:
            f.write(("\n".join(lines) + "\n").encode(encoding))


def main():
    for stem, (encoding, fields, labels, declared) in LAYERS.items():
        shapefile(stem, encoding, fields, labels, declared)
    encoding, fields, labels, _ = LAYERS["cjk932_points"]
    mapinfo("cjk932_points", encoding, fields, labels)
    kana_names("cjk932_points", "cjk932_kana_points", ["ア".encode("cp932"), "ヂ".encode("cp932")])
    for stem, (charset, encoding, labels) in DELIMITED.items():
        delimited(stem + "_bar_points", charset, encoding, labels, "|")
        delimited(stem + "_comma_points", charset, encoding, labels, ",")


if __name__ == "__main__":
    main()
