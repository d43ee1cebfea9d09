#!/usr/bin/env python3
"""Puts the model of the end-to-end case of a console on a small non-blocking pipe into models/, with the
writer of make_fixtures.py.

piped.2dm     a copy of small.2dm: 12 nodes, 8 cells.
piped_d.dat   depths at 30 times, 0.5 to 15.0 hours: at step k (1 to 30) node n holds (n - 1 + k) / 8, no
              activity bytes. A run of every time prints about four times what a pipe of one page holds.

Run: python3 tests/data/e2e/make_console_fixtures.py
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_fixtures import HERE as MODELS, write_dat  # noqa: E402

STEPS = 30


def main():
    shutil.copyfile(os.path.join(MODELS, "small.2dm"), os.path.join(MODELS, "piped.2dm"))
    steps = [(0.5 * k, [(n - 1 + k) / 8 for n in range(1, 13)], None) for k in range(1, STEPS + 1)]
    write_dat("piped_d.dat", False, 12, 8, steps, "Depth")


if __name__ == "__main__":
    main()
