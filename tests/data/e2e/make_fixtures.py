#!/usr/bin/env python3
"""Builds the end-to-end fixtures in tests/data/e2e/models/.

small.2dm     4 x 3 nodes, 4 triangles and 4 quadrilaterals; the last two cells in mesh part "Roads".
small_d.dat   depth (scalar): times 0.5, 1.0 (no activity bytes: flags kept) and 99999 (maximum).
small_h.dat   water level (scalar), same times.
small_times.dat  the depths again, under the "_times" data type.
small_V.dat   velocity (vector), same times; zero, tiny and compass-point vectors.
hires.2dm     two 9-node cells and a triangle (a high-resolution mesh) and hires_h.dat.
cc.2dm        a copy of small.2dm, with cc_d.dat holding one depth per cell (cell-centred) and
              cc_V.dat one velocity per cell.
Header.mif    the CoordSys line of MapInfo outputs; Projection.prj the text of .prj files.

Run: python3 tests/data/e2e/make_fixtures.py
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "models")


def xmdf_writers():
    """The .xmdf writers of tests/data/xmdf/make_fixtures.py, which shares this module's name: loaded under
    a name of their own."""
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xmdf", "make_fixtures.py")
    spec = importlib.util.spec_from_file_location("xmdf_writers", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def head_current(x0, y0, cell):
    # Eight numbers, more than 82 characters: the current form of the format.
    return "MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (x0, y0, 0.0, 2.0, 3.0, cell, cell, 0.0)


def write_text(name, lines):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def ogr_layer(stem, header, types, rows, driver="ESRI Shapefile", options=()):
    """Writes the layer stem (a shapefile set, or a MapInfo pair with driver "MapInfo File") with GDAL's ogr2ogr
    from a UTF-8 CSV file of a WKT column and the given columns; header, types and each row are a list of fields
    or the fields already joined by commas. The files of an earlier layer of that stem are removed first."""
    joined = lambda v: v if isinstance(v, str) else ",".join(v)
    shapefile = driver == "ESRI Shapefile"
    for ext in (".shp", ".shx", ".dbf", ".prj", ".cpg") if shapefile else (".mif", ".mid"):
        path = os.path.join(HERE, stem + ext)
        if os.path.exists(path):
            os.remove(path)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, stem + ".csv")
        with open(src, "w", encoding="utf-8", newline="\n") as f:
            f.write("WKT," + joined(header) + "\n")
            f.writelines(joined(row) + "\n" for row in rows)
        with open(src + "t", "w", encoding="utf-8", newline="\n") as f:
            f.write("WKT," + joined(types) + "\n")
        subprocess.run(["ogr2ogr", "-f", driver, *options, "-a_srs", "EPSG:28355", "-oo", "KEEP_GEOM_COLUMNS=NO",
                        os.path.join(HERE, stem + (".shp" if shapefile else ".mif")), src], check=True)


def write_dat(name, vector, n_values, n_cells, steps, description):
    out = bytearray()
    put = lambda fmt, *v: out.extend(struct.pack("<" + fmt, *v))
    put("i", 3000)
    put("ii", 100, 3)
    put("ii", 110, 4)
    put("ii", 120, 1)
    put("i", 140 if vector else 130)
    put("ii", 170, n_values)
    put("ii", 180, n_cells)
    put("i", 190)
    out.extend(description.encode("ascii").ljust(40, b" "))
    for t, values, active in steps:
        put("i", 200)
        put("b", 1 if active is not None else 0)
        put("f", t)
        if active is not None:
            out.extend(bytes(active))
        for v in values:
            if vector:
                put("ff", *v)
            else:
                put("f", v)
    put("i", 210)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(out)


# ---- small: 12 nodes, 8 cells ----------------------------------------------------------------------
SMALL_NODES = []
for j in range(3):
    for i in range(4):
        nid = j * 4 + i + 1
        SMALL_NODES.append((nid, 1000.0 + 10.0 * i, 2000.0 + 10.0 * j, 1.0 + 0.25 * nid))
SMALL_CELLS = [
    ("E3T", (1, 2, 6), 1, 1),
    ("E3T", (1, 6, 5), 1, 1),
    ("E4Q", (2, 3, 7, 6), 2, 1),
    ("E4Q", (3, 4, 8, 7), 3, 1),
    ("E3T", (5, 6, 10), 1, 2),
    ("E3T", (5, 10, 9), 1, 2),
    "MESHPART Roads",
    ("E4Q", (6, 7, 11, 10), 2, 2),
    ("E4Q", (7, 8, 12, 11), 3, 2),
]


def small_2dm():
    lines = [head_current(1000.0, 2000.0, 10.0)]
    for nid, x, y, z in SMALL_NODES:
        lines.append("ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (nid, x, y, z))
    k = 0
    for c in SMALL_CELLS:
        if isinstance(c, str):
            lines.append(c)
            continue
        k += 1
        kind, ids, gi, gj = c
        mat = 1 if k <= 4 else 2
        if kind == "E3T":
            lines.append("E3T %d %d %d %d %d %d %d 0 N" % (k, *ids, mat, gi, gj))
        else:
            lines.append("E4Q %d %d %d %d %d %d %d %d 0" % (k, *ids, mat, gi, gj))
    return lines


# Cell 4 is dry at the first time: node 4 (only in cell 4) is dry, node 8 stays wet through cell 8.
ACTIVE_1 = [1, 1, 1, 0, 1, 1, 1, 1]
ACTIVE_MAX = [1] * 8
# Depths per node: node 2 exactly the cut-off 0.01, node 3 just below it (0.0099).
DEPTH_1 = [0.5, 0.01, 0.0099, 0.3, 0.75, 1.25, 0.0, 0.2, 1.5, 2.0, 0.125, 0.0625]
DEPTH_2 = [d + 0.5 for d in DEPTH_1]
DEPTH_MAX = [d + 0.75 for d in DEPTH_1]
VEL_1 = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0), (0.0011, 0.0),
         (0.001, 0.0), (-0.5, 0.5), (0.3, -0.4), (2.0, 1.0), (-0.25, -0.75), (10.0, 0.0)]
VEL_2 = [(vx * 0.5, vy * 0.5) for vx, vy in VEL_1]
VEL_MAX = [(vx * 1.5, vy * 1.5) for vx, vy in VEL_1]


def level(depths):
    return [z + d for (_, _, _, z), d in zip(SMALL_NODES, depths)]


# ---- hires: two 9-node cells and a triangle ---------------------------------------------------------
HIRES_NODES = []
for j in range(3):
    for i in range(5):
        nid = j * 5 + i + 1
        HIRES_NODES.append((nid, 500.0 + 5.0 * i, 800.0 + 5.0 * j, 2.0 + 0.5 * i + 0.25 * j))
HIRES_NODES.append((16, 525.0, 800.0, 5.0))


def hires_2dm():
    lines = [head_current(500.0, 800.0, 10.0)]
    for nid, x, y, z in HIRES_NODES:
        lines.append("ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (nid, x, y, z))
    # Corner, mid-side, corner, ... around the cell, centre last.
    lines.append("E9Q 1 1 2 3 8 13 12 11 6 7 1 1 1 0")
    lines.append("E9Q 2 3 4 5 10 15 14 13 8 9 1 2 1 0")
    lines.append("E3T 3 5 16 15 2 3 1 0 N")
    return lines


# Water level: cell 1 centre (node 7) below its elevation; the triangle's mean level below its mean
# elevation. Both give depth 0 in a region layer.
def hires_levels():
    wl = []
    for nid, x, y, z in HIRES_NODES:
        if nid == 7:
            wl.append(z - 0.5)
        elif nid in (5, 15, 16):
            wl.append(z - 0.25)
        else:
            wl.append(z + 0.4 + 0.05 * nid)
    return wl


def main():
    os.makedirs(HERE, exist_ok=True)
    lines = small_2dm()
    write_text("small.2dm", lines)
    write_text("cc.2dm", lines)
    steps = lambda v1, v2, vm: [(0.5, v1, ACTIVE_1), (1.0, v2, None), (99999.0, vm, ACTIVE_MAX)]
    write_dat("small_d.dat", False, 12, 8, steps(DEPTH_1, DEPTH_2, DEPTH_MAX), "Depth")
    # The "_times" data type: times searched within 0.01 and named with two decimals.
    write_dat("small_times.dat", False, 12, 8, steps(DEPTH_1, DEPTH_2, DEPTH_MAX), "Depth")
    write_dat("small_h.dat", False, 12, 8,
              steps(level(DEPTH_1), level(DEPTH_2), level(DEPTH_MAX)), "Water Level")
    write_dat("small_V.dat", True, 12, 8, steps(VEL_1, VEL_2, VEL_MAX), "Velocity")

    write_text("hires.2dm", hires_2dm())
    wl = hires_levels()
    write_dat("hires_h.dat", False, 16, 3, [(2.0, wl, [1, 1, 1])], "Water Level")

    cell_depth = [0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 1.0e7, 0.25]
    cell_depth_2 = [d * 2 for d in cell_depth[:6]] + [0.125, 0.0]
    write_dat("cc_d.dat", False, 8, 8,
              [(1.0, cell_depth, ACTIVE_1), (2.0, cell_depth_2, None)], "Depth")
    cell_vel = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0), (-1.0, -1.0), (0.5, 0.5), (3.0, 4.0),
                (0.0, -2.0), (-0.1, 0.0)]
    write_dat("cc_V.dat", True, 8, 8, [(1.0, cell_vel, ACTIVE_1)], "Velocity")

    write_text("Header.mif", [
        "Version 300",
        'CoordSys Earth Projection 8, 33, "m", 153, 0, 0.9996, 500000, 10000000',
    ])
    write_text("Projection.prj", [
        'PROJCS["GDA94_MGA_zone_56",GEOGCS["GCS_GDA_1994",DATUM["D_GDA_1994",SPHEROID["GRS_1980",'
        '6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],'
        'PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],'
        'PARAMETER["False_Northing",10000000.0],PARAMETER["Central_Meridian",153.0],'
        'PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]'])


if __name__ == "__main__":
    main()
