#!/usr/bin/env python3
"""Builds the end-to-end model of the -verbose records in tests/data/e2e/models/.

verbose.2dm    the high-resolution mesh of hrcolumn.2dm: 6 x 4 nine-node cells of 10 m (x 200-260,
               y 300-340, nodes every 5 m) and a column of 16 triangles beside them (x 260-265).
verbose_V.dat  one velocity step at 1.0, every cell wet: the plane vx = 0.3 + 0.005 (x - 200),
               vy = -0.2 - 0.004 (y - 300) at every node. It runs east-south-east everywhere, with
               bearings from about 112 to 124 degrees (123.69 at 200, 300), and no component equals
               another or the magnitude; being a plane, a cell's mean of corners or its centre node and a
               point interpolated on a regular grid all hold the plane's value at their own centre.

Run: python3 tests/data/e2e/make_verbose_fixtures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import head_current, write_dat, write_text  # noqa: E402
from make_hires_options_fixtures import X0, Y0, nine_node_mesh  # noqa: E402


def velocity(x, y):
    return (0.3 + 0.005 * (x - X0), -0.2 - 0.004 * (y - Y0))


def main():
    nodes, cells = nine_node_mesh(True)
    lines = [head_current(X0, Y0, 10.0)]
    lines += ["ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0) for n, x, y in nodes]
    lines += cells
    write_text("verbose.2dm", lines)
    write_dat("verbose_V.dat", True, len(nodes), len(cells),
              [(1.0, [velocity(x, y) for _, x, y in nodes], [1] * len(cells))], "Velocity")


if __name__ == "__main__":
    main()
