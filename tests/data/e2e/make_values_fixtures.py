#!/usr/bin/env python3
"""Builds the end-to-end models of the value cases (-va on gridded layers, meshes with as many nodes as
cells) in tests/data/e2e/models/.

vagrid.2dm      a row of three 10 m quadrilaterals (x 300-330, y 400-410), 8 nodes.
vagrid_ang.dat  directions at time 1.0: the first cell all positive, the middle one of mixed signs (its
                grid cells take the nearest corner under -va), the last all negative; every cell wet.
vaedges.2dm     a regular 10 m grid of 8 x 4 squares (x 1000-1080, y 2000-2040), 45 nodes, numbered row by
                row from the south-west: the four western squares of each row quadrilaterals, the four eastern
                ones two triangles each (the diagonal turning from square to square); cells numbered row by
                row from the west.
vaedges_ang.dat directions at time 1.0: 170 and -170 on alternating node rows (170 on y 2000) west of
                x = 1060 and 90 from there on, so every cell but the eastern two columns changes sign; every
                cell wet.
vaedges_V.dat   velocities at time 1.0: (3, 4) and (-3, 4) on alternating node rows west of x = 1060, (3, 4)
                from there on; every cell wet.
square.2dm      a triangulated 3 x 2 grid of 10 m squares (x 600-630, y 700-720): 12 nodes, 12 triangles.
square_d.dat    one depth per node at time 1.0 (node k: 0.5 + 0.25 k), every cell wet: 12 values, as many
                as the mesh has nodes and cells.

Run: python3 tests/data/e2e/make_values_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import head_current, write_dat, write_text  # noqa: E402


def vagrid():
    x0, y0 = 300.0, 400.0
    # Nodes 1-4 along y 400, 5-8 along y 410.
    nodes = [(i + 1, x0 + 10.0 * i, y0) for i in range(4)] + [(i + 5, x0 + 10.0 * i, y0 + 10.0) for i in range(4)]
    lines = [head_current(x0, y0, 10.0)]
    lines += ["ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0) for n, x, y in nodes]
    lines += ["E4Q %d %d %d %d %d 1 %d 1 0" % (k + 1, k + 1, k + 2, k + 6, k + 5, k + 1) for k in range(3)]
    write_text("vagrid.2dm", lines)
    #            1      2      3       4       5      6      7       8
    values = [150.0, 170.0, -170.0, -160.0, 160.0, 175.0, -175.0, -165.0]
    write_dat("vagrid_ang.dat", False, 8, 3, [(1.0, values, [1, 1, 1])], "Direction")


def vaedges():
    x0, y0 = 1000.0, 2000.0
    nid = lambda i, j: j * 9 + i + 1
    nodes = [(nid(i, j), x0 + 10.0 * i, y0 + 10.0 * j) for j in range(5) for i in range(9)]
    lines = [head_current(x0, y0, 10.0)]
    lines += ["ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0) for n, x, y in nodes]
    k = 0
    for j in range(4):
        for i in range(8):
            a, b, c, d = nid(i, j), nid(i + 1, j), nid(i + 1, j + 1), nid(i, j + 1)
            if i < 4:
                k += 1
                lines.append("E4Q %d %d %d %d %d 1 %d %d 0" % (k, a, b, c, d, i + 1, j + 1))
                continue
            tris = ((a, b, c), (a, c, d)) if (i + j) % 2 == 0 else ((a, b, d), (b, c, d))
            for tri in tris:
                k += 1
                lines.append("E3T %d %d %d %d 1 %d %d 0 N" % (k, *tri, i + 1, j + 1))
    write_text("vaedges.2dm", lines)
    sign = lambda x, y: 1.0 if x >= 1060.0 or round((y - y0) / 10.0) % 2 == 0 else -1.0
    angles = [170.0 * sign(x, y) if x < 1060.0 else 90.0 for _, x, y in nodes]
    write_dat("vaedges_ang.dat", False, len(nodes), k, [(1.0, angles, [1] * k)], "Direction")
    vectors = [(3.0 * sign(x, y), 4.0) for _, x, y in nodes]
    write_dat("vaedges_V.dat", True, len(nodes), k, [(1.0, vectors, [1] * k)], "Velocity")


def square():
    x0, y0 = 600.0, 700.0
    nid = lambda i, j: j * 4 + i + 1
    nodes = [(nid(i, j), x0 + 10.0 * i, y0 + 10.0 * j) for j in range(3) for i in range(4)]
    lines = [head_current(x0, y0, 10.0)]
    lines += ["ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0) for n, x, y in nodes]
    k = 0
    for j in range(2):
        for i in range(3):
            a, b, c, d = nid(i, j), nid(i + 1, j), nid(i + 1, j + 1), nid(i, j + 1)
            for tri in ((a, b, c), (a, c, d)):
                k += 1
                lines.append("E3T %d %d %d %d 1 %d %d 0 N" % (k, *tri, i + 1, j + 1))
    write_text("square.2dm", lines)
    depths = [0.5 + 0.25 * n for n, _, _ in nodes]
    write_dat("square_d.dat", False, 12, 12, [(1.0, depths, [1] * 12)], "Depth")


def main():
    vagrid()
    vaedges()
    square()


if __name__ == "__main__":
    main()
