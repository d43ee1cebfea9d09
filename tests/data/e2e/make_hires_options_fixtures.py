#!/usr/bin/env python3
"""Builds the end-to-end models of the high-resolution options (-pts, -region) in tests/data/e2e/models/.

hrcells.2dm   6 x 4 nine-node cells of 10 m (x 200-260, y 300-340; nodes every 5 m, 13 x 9 of them).
hrcolumn.2dm  the same cells and, beside them, a column of 16 triangles 5 m wide (x 260-265).
hrplain.2dm   an ordinary mesh over x 200-260, y 300-340: 5 x 4 quadrilaterals of 10 m, then a column of
              pairs of triangles.
<model>_d.dat for each: depths on the plane 0.25 + 0.01 (x - 200) + 0.02 (y - 300) at time 1.0, the
              same plus 0.5 at time 1.5, every cell wet.

Run: python3 tests/data/e2e/make_hires_options_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import head_current, write_dat, write_text  # noqa: E402

X0, Y0 = 200.0, 300.0


def depth(x, y):
    return 0.25 + 0.01 * (x - X0) + 0.02 * (y - Y0)


def nine_node_mesh(triangle_column):
    """Nodes every 5 m over 6 x 4 cells of 10 m; with triangle_column a column of nodes at x 265 and 16
    triangles between x 260 and 265 (two per 5 m row). Returns (nodes, cell lines)."""
    nx, ny = 13, 9
    nid = lambda i, j: j * nx + i + 1
    nodes = [(nid(i, j), X0 + 5.0 * i, Y0 + 5.0 * j) for j in range(ny) for i in range(nx)]
    cells = []
    k = 0
    for cj in range(4):
        for ci in range(6):
            i, j = 2 * ci, 2 * cj
            # Corner, mid-side, corner, ... anticlockwise from the lower left, centre last.
            ring = [nid(i, j), nid(i + 1, j), nid(i + 2, j), nid(i + 2, j + 1), nid(i + 2, j + 2),
                    nid(i + 1, j + 2), nid(i, j + 2), nid(i, j + 1), nid(i + 1, j + 1)]
            k += 1
            cells.append("E9Q %d %s 1 %d %d 0" % (k, " ".join(map(str, ring)), ci + 1, cj + 1))
    if triangle_column:
        side = lambda j: nx * ny + j + 1
        nodes += [(side(j), X0 + 65.0, Y0 + 5.0 * j) for j in range(ny)]
        for j in range(ny - 1):
            a, b, c, d = nid(nx - 1, j), side(j), side(j + 1), nid(nx - 1, j + 1)
            for tri in ((a, b, c), (a, c, d)):
                k += 1
                cells.append("E3T %d %d %d %d 2 7 %d 0 N" % (k, *tri, j + 1))
    return nodes, cells


def plain_mesh():
    nx, ny = 7, 5
    nid = lambda i, j: j * nx + i + 1
    nodes = [(nid(i, j), X0 + 10.0 * i, Y0 + 10.0 * j) for j in range(ny) for i in range(nx)]
    cells = []
    k = 0
    for j in range(ny - 1):
        for i in range(nx - 1):
            a, b, c, d = nid(i, j), nid(i + 1, j), nid(i + 1, j + 1), nid(i, j + 1)
            if i < nx - 2:
                k += 1
                cells.append("E4Q %d %d %d %d %d 1 %d %d 0" % (k, a, b, c, d, i + 1, j + 1))
            else:
                for tri in ((a, b, c), (a, c, d)):
                    k += 1
                    cells.append("E3T %d %d %d %d 2 %d %d 0 N" % (k, *tri, i + 1, j + 1))
    return nodes, cells


def write_model(stem, nodes, cells):
    lines = [head_current(X0, Y0, 10.0)]
    lines += ["ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0 + 0.005 * (x - X0)) for n, x, y in nodes]
    lines += cells
    write_text(stem + ".2dm", lines)
    at1 = [depth(x, y) for _, x, y in nodes]
    wet = [1] * len(cells)
    write_dat(stem + "_d.dat", False, len(nodes), len(cells),
              [(1.0, at1, wet), (1.5, [d + 0.5 for d in at1], wet)], "Depth")


def main():
    write_model("hrcells", *nine_node_mesh(False))
    write_model("hrcolumn", *nine_node_mesh(True))
    write_model("hrplain", *plain_mesh())


if __name__ == "__main__":
    main()
