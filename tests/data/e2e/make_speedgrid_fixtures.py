#!/usr/bin/env python3
"""Builds the end-to-end model of the grid writer's speed work in tests/data/e2e/models/.

sgwet.2dm     9 x 7 nodes 10 m apart (x 1000-1080, y 2000-2060): columns of quadrilaterals and of pairs of
              triangles in turn, 72 cells, numbered row by row.
sgwet_d.dat   depths at times 0.5 (the east half of the cells dry), 1.0 (every cell wet), 1.5 (every third
              cell dry) and 2.0 (the west half dry): cells first wet in a later step, and the values differ
              at every step.

Run: python3 tests/data/e2e/make_speedgrid_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The .dat writer of the shared models (importing it rebuilds those models, byte for byte as they are).
from make_fixtures import HERE, write_dat  # noqa: E402

NX, NY = 9, 7


def node(i, j):
    return j * NX + i + 1


cells = []
for j in range(NY - 1):
    for i in range(NX - 1):
        a, b, c, d = node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)
        if i % 2 == 0:
            cells.append(("E4Q", (a, b, c, d), i))
        else:
            cells.append(("E3T", (a, b, c), i))
            cells.append(("E3T", (a, c, d), i))

lines = ["MESH2D"]
for j in range(NY):
    for i in range(NX):
        lines.append("ND %d %.3f %.3f %.3f" % (node(i, j), 1000.0 + 10.0 * i, 2000.0 + 10.0 * j, 0.5 * i + 0.25 * j))
for k, (kind, ids, _) in enumerate(cells, start=1):
    lines.append("%s %d %s 1" % (kind, k, " ".join(map(str, ids))))
with open(os.path.join(HERE, "sgwet.2dm"), "w", newline="\n") as f:
    f.write("\n".join(lines) + "\n")

n_nodes, n_cells = NX * NY, len(cells)
east = [0 if column >= NX // 2 else 1 for _, _, column in cells]
west = [0 if column < NX // 2 else 1 for _, _, column in cells]
steps = [
    (0.5, [0.1 * n for n in range(n_nodes)], east),
    (1.0, [2.0 - 0.03 * n for n in range(n_nodes)], [1] * n_cells),
    (1.5, [((n * 7) % 11) * 0.25 - 1.0 for n in range(n_nodes)], [0 if k % 3 == 0 else 1 for k in range(n_cells)]),
    (2.0, [0.5 + 0.01 * n * n for n in range(n_nodes)], west),
]
write_dat("sgwet_d.dat", False, n_nodes, n_cells, steps, "Depth")
