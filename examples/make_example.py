#!/usr/bin/env python3
"""Builds the small example model in examples/creek/: a mesh of triangles and quadrilaterals
(creek.2dm), a depth result (creek_d.dat) and a velocity result (creek_V.dat), each with several
output times and a stored maximum (time 99999), and the projection texts beside them (Projection.prj for
shapefiles and grids, Projection.mif for MapInfo layers).

Run from anywhere: python3 examples/make_example.py
"""
import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "creek")
NX, NY = 21, 16          # nodes along x and y
CELL = 5.0               # mesh cell size in metres
X0, Y0 = 310000.0, 6250000.0
TIMES = [0.0, 1.0, 2.0, 3.0]


def node_id(i, j):
    return j * NX + i + 1


def bed(x, y):
    # A creek running along x: low in the middle of y, rising to the banks.
    yc = (NY - 1) * CELL / 2.0
    return 10.0 - 0.01 * x + 0.02 * (y - yc) ** 2 / CELL


def build_mesh():
    nodes = []
    for j in range(NY):
        for i in range(NX):
            x, y = X0 + i * CELL, Y0 + j * CELL
            nodes.append((node_id(i, j), x, y, bed(i * CELL, j * CELL)))
    cells = []  # (kind, node ids in file order, gridI, gridJ)
    for j in range(NY - 1):
        for i in range(NX - 1):
            a, b = node_id(i, j), node_id(i + 1, j)
            c, d = node_id(i + 1, j + 1), node_id(i, j + 1)
            if i < 7:  # the upstream third is triangulated
                cells.append(("E3T", (a, b, c), i + 1, j + 1))
                cells.append(("E3T", (a, c, d), i + 1, j + 1))
            else:
                cells.append(("E4Q", (a, b, c, d), i + 1, j + 1))
    return nodes, cells


def write_2dm(path, nodes, cells):
    # Current form: the geo-reference line holds eight numbers and is at least 83 characters long.
    head = "MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (
        X0, Y0, 0.0, NY - 1, NX - 1, CELL, CELL, 0.0)
    lines = [head]
    for nid, x, y, z in nodes:
        lines.append("ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (nid, x, y, z))
    for k, (kind, ids, gi, gj) in enumerate(cells, start=1):
        mat = 1 if gj in (7, 8, 9) else 2
        if kind == "E3T":
            lines.append("E3T %d %d %d %d %d %d %d 0 N" % (k, *ids, mat, gi, gj))
        else:
            lines.append("E4Q %d %d %d %d %d %d %d %d 0" % (k, *ids, mat, gi, gj))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def water_level(x, t):
    return 10.6 - 0.008 * x + 0.25 * math.sin(math.pi * t / 3.0)


def results(nodes, cells, t):
    depth, vel = [], []
    for nid, x, y, z in nodes:
        lx = x - X0
        d = max(0.0, water_level(lx, t) - z)
        depth.append(d)
        speed = 0.0 if d <= 0.0 else 0.3 + 0.4 * d
        ang = math.radians(10.0 * math.sin((y - Y0) / 20.0))
        vel.append((speed * math.cos(ang), speed * math.sin(ang)))
    active = []
    for kind, ids, gi, gj in cells:
        active.append(1 if any(depth[i - 1] > 0.0 for i in ids) else 0)
    return depth, vel, active


def write_dat(path, name, vector, nodes, cells, steps):
    n, nc = len(nodes), len(cells)
    out = bytearray()
    put = lambda fmt, *v: out.extend(struct.pack("<" + fmt, *v))
    put("i", 3000)
    put("ii", 100, 3)
    put("ii", 110, 4)
    put("ii", 120, 1)
    put("i", 140 if vector else 130)
    put("ii", 170, n)
    put("ii", 180, nc)
    put("i", 190)
    out.extend(name.encode("ascii").ljust(40, b" "))
    for t, values, active in steps:
        put("i", 200)
        put("b", 1)
        put("f", t)
        out.extend(bytes(active))
        for v in values:
            if vector:
                put("ff", *v)
            else:
                put("f", v)
    put("i", 210)
    with open(path, "wb") as f:
        f.write(out)


def main():
    os.makedirs(HERE, exist_ok=True)
    nodes, cells = build_mesh()
    write_2dm(os.path.join(HERE, "creek.2dm"), nodes, cells)
    dsteps, vsteps = [], []
    dmax = [0.0] * len(nodes)
    vmax = [(0.0, 0.0)] * len(nodes)
    amax = [0] * len(cells)
    for t in TIMES:
        d, v, a = results(nodes, cells, t)
        dsteps.append((t, d, a))
        vsteps.append((t, v, a))
        dmax = [max(p, q) for p, q in zip(dmax, d)]
        vmax = [q if math.hypot(*q) > math.hypot(*p) else p for p, q in zip(vmax, v)]
        amax = [max(p, q) for p, q in zip(amax, a)]
    dsteps.append((99999.0, dmax, amax))
    vsteps.append((99999.0, vmax, amax))
    write_dat(os.path.join(HERE, "creek_d.dat"), "Depth", False, nodes, cells, dsteps)
    write_dat(os.path.join(HERE, "creek_V.dat"), "Velocity", True, nodes, cells, vsteps)
    with open(os.path.join(HERE, "Projection.prj"), "w", newline="\n") as f:
        f.write('PROJCS["GDA94_MGA_zone_56",GEOGCS["GCS_GDA_1994",DATUM["D_GDA_1994",'
                'SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],'
                'UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
                'PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",10000000.0],'
                'PARAMETER["Central_Meridian",153.0],PARAMETER["Scale_Factor",0.9996],'
                'PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]\n')
    # The same projection for MapInfo outputs: MGA zone 56 is Transverse Mercator (8) on GDA94 (datum 116).
    with open(os.path.join(HERE, "Projection.mif"), "w", newline="\n") as f:
        f.write('Version 300\n'
                'CoordSys Earth Projection 8, 116, "m", 153, 0, 0.9996, 500000, 10000000\n')
    print("wrote", HERE, len(nodes), "nodes", len(cells), "cells")


if __name__ == "__main__":
    main()
