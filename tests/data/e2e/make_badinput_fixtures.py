#!/usr/bin/env python3
"""Builds the end-to-end models of damaged inputs and edge values in tests/data/e2e/models/.

Each mesh is the 4 x 3 node, 8 cell layout of small.2dm (see make_fixtures.py), changed where it shows a fault:
badin.2dm      moved to y = -12,000,000 (coordinates that fill their .mif field), with an elevation of
               1234567.125 at node 5 and material 123456 for cell 1 (values wider than their .mid fields).
badwet.2dm     small.2dm; badwet_d.dat: time 0.5 without activity values, time 1.0 with cells 1-4 dry.
badtimes.2dm   small.2dm; badtimes_d.dat: times 0.5, 0.50001 and 1.0 (two that share four decimals).
badrep.2dm     small.2dm; badrep_d.dat: times 0.5, 1.0 and 0.5 again.
badfar.2dm     small.2dm with node 12 moved to x = 6e12 (a stray node that blows up a grid).
badempty.2dm   a MESH2D line and nothing else.
badbinary.2dm  the bytes of badwet_d.dat: a binary results file given a mesh's name.

Run: python3 tests/data/e2e/make_badinput_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The .dat writer of the shared models (importing it rebuilds those models, byte for byte as they are).
from make_fixtures import HERE, write_dat  # noqa: E402

CELLS = [("E3T", (1, 2, 6)), ("E3T", (1, 6, 5)), ("E4Q", (2, 3, 7, 6)), ("E4Q", (3, 4, 8, 7)),
         ("E3T", (5, 6, 10)), ("E3T", (5, 10, 9)), ("E4Q", (6, 7, 11, 10)), ("E4Q", (7, 8, 12, 11))]


def mesh(name, y0=2000.0, z5=None, mat1=1, x12=None):
    lines = ["MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (1000.0, y0, 0.0, 2.0, 3.0, 10.0, 10.0, 0.0)]
    for j in range(3):
        for i in range(4):
            nid = j * 4 + i + 1
            x, y, z = 1000.0 + 10.0 * i, y0 + 10.0 * j, 1.0 + 0.25 * nid
            if nid == 5 and z5 is not None:
                z = z5
            if nid == 12 and x12 is not None:
                x = x12
            lines.append("ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (nid, x, y, z))
    for k, (kind, ids) in enumerate(CELLS, start=1):
        mat = mat1 if k == 1 else (1 if k <= 4 else 2)
        lines.append("%s %d %s %d 1 1 0%s" % (kind, k, " ".join(map(str, ids)), mat, " N" if kind == "E3T" else ""))
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def depth_dat(name, steps):
    # The same depths at every step; a step of activity None carries no activity values.
    write_dat(name, False, 12, 8, [(t, [0.25 + 0.125 * n for n in range(12)], active) for t, active in steps],
              "Depth")


mesh("badin.2dm", y0=-12000000.0, z5=1234567.125, mat1=123456)
for stem in ("badwet", "badtimes", "badrep"):
    mesh(stem + ".2dm")
mesh("badfar.2dm", x12=6.0e12)
with open(os.path.join(HERE, "badempty.2dm"), "w", newline="\n") as f:
    f.write("MESH2D    1000.000000 2000.000000 0.000000 2.000000 3.000000 10.000000 10.000000 0.000000\n")
depth_dat("badwet_d.dat", [(0.5, None), (1.0, [0, 0, 0, 0, 1, 1, 1, 1])])
depth_dat("badtimes_d.dat", [(0.5, None), (0.50001, None), (1.0, None)])
depth_dat("badrep_d.dat", [(0.5, None), (1.0, None), (0.5, None)])
with open(os.path.join(HERE, "badwet_d.dat"), "rb") as f, open(os.path.join(HERE, "badbinary.2dm"), "wb") as g:
    g.write(f.read())
