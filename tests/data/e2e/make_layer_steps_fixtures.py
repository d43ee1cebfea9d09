#!/usr/bin/env python3
"""Puts the model of the end-to-end cases of -cp and -lp layers read at every step into models/, with the
writers of make_fixtures.py and the plane of make_cplp_fixtures.py.

m.2dm     a copy of plane.2dm: 5 x 4 nodes 10 apart from (1000, 2000).
m_h.dat   the water level of plane_h.dat, 5 + 0.1 (x - 1000) + 0.05 (y - 2000) + s, at the times 0 (s = 0),
          1.5 (s = 0.25), 3 (s = 0.5) and 99999 (the maximum, s = 1); every cell wet. Its -cp and -lp outputs
          are tagged "0.", "1.5", "3." and "Max", one after the other.

Run: python3 tests/data/e2e/make_layer_steps_fixtures.py
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_cplp_fixtures import NODES, cells, level_at  # noqa: E402
from make_fixtures import HERE as MODELS, write_dat  # noqa: E402


def main():
    shutil.copyfile(os.path.join(MODELS, "plane.2dm"), os.path.join(MODELS, "m.2dm"))
    every_cell_wet = [1] * len(cells())
    steps = [(t, [level_at(x, y, s) for _, x, y in NODES], every_cell_wet)
             for t, s in ((0.0, 0.0), (1.5, 0.25), (3.0, 0.5), (99999.0, 1.0))]
    write_dat("m_h.dat", False, len(NODES), len(cells()), steps, "Water Level")


if __name__ == "__main__":
    main()
