#!/usr/bin/env python3
"""Writes the MapInfo raster tables of the world-file tests and the world files expected from them.

Run from this folder: python3 make_fixtures.py
The expected .wld texts are written out by hand below (not computed by the program under test).
"""

HEAD = '!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File "image.jpg"\n'
COORDSYS = '  CoordSys Earth Projection 8, 33, "m", 153, 0, 0.9996, 500000, 10000000\n  Units "m"\n'


def table(type_line, points):
    lines = [type_line]
    for i, (x, y, px, py) in enumerate(points):
        comma = "," if i + 1 < len(points) else ""
        lines.append(f'  ({x},{y}) ({px},{py}) Label "Pt {i + 1}"{comma}')
    return HEAD + "\n".join(lines) + "\n" + COORDSYS


FILES = {
    # Pixel size 0.5 by 1.0, the map y falling down the image.
    "small.tab": table('  Type "RASTER"', [(100, 200, 0, 0), (110, 200, 20, 0), (110, 190, 20, 10)]),
    # Lower-case type line, CRLF line ends, a pixel width that needs every digit of a double.
    "aerial.tab": table('  type "raster"', [("321000.0", "6251000.0", 0, 0), ("321100.0", "6251000.0", 3, 0),
                                          ("321100.0", "6250625.0", 3, 1500)]).replace("\n", "\r\n"),
    # The georeference of small.tab from control points none of which lies at pixel (0,0).
    "offset.tab": table('  Type "RASTER"', [(105, 195, 10, 5), (110, 200, 20, 0), (110, 190, 20, 10)]),
    # Every control point in one pixel column: nothing fixes the pixel width.
    "one_column.tab": table('  Type "RASTER"', [(100, 200, 20, 0), (100, 195, 20, 5), (100, 190, 20, 10)]),
    # A vector table: no raster type line.
    "vector.tab": HEAD + '  Type NATIVE Charset "WindowsLatin1"\n  Fields 1\n    ID Integer ;\n',
    # Only two control points.
    "two_points.tab": table('  Type "RASTER"', [(100, 200, 0, 0), (110, 200, 20, 0)]).replace(COORDSYS, ""),
    # The first two points share a pixel but not a map position: no pixel width can be taken.
    "zero_pixel.tab": table('  Type "RASTER"', [(100, 200, 0, 0), (110, 200, 0, 0), (110, 190, 20, 10)]),
    # Control points so far apart that the pixel width overflows.
    "overflow.tab": table('  Type "RASTER"', [("1e308", 200, 0, 0), ("-1e308", 200, 20, 0), (110, 190, 20, 10)]),
    # A control point that is not a number.
    "bad_number.tab": table('  Type "RASTER"', [(100, 200, 0, 0), ("1l0", 200, 20, 0), (110, 190, 20, 10)]),
}

# Lines 5 and 6 are the centre of the top-left pixel: the table's corner (pixel (0,0)) plus half a pixel.
EXPECTED = {
    "small.wld": " 0.5\n0.0\n0.0\n -1.0\n 100.25\n 199.5\n",
    "offset.wld": " 0.5\n0.0\n0.0\n -1.0\n 100.25\n 199.5\n",
    # 321000 + 33.333333333333336 / 2 rounds to 321016.6666666667; 6251000 - 0.125 is exact.
    "aerial.wld": " 33.333333333333336\n0.0\n0.0\n -0.25\n 321016.6666666667\n 6250999.875\n",
}

for name, text in {**FILES, **EXPECTED}.items():
    with open(name, "w", newline="") as f:
        f.write(text)
