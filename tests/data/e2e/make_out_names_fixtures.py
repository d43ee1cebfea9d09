#!/usr/bin/python3
"""Puts the models of the end-to-end cases of -out names with a dot and of -txt on a mesh into models/,
with the writers of tests/data/xmdf/make_fixtures.py.

outdots.2dm   a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, 8 cells.
outdots.xmdf  group "Creek" with
                Temporal/Water Level  scalar, times 0.0, 1.5 and 3.0 Hours: node n (1-based) holds
                                      10 + n/8, 10 + n/4 and 10 + n/2; every cell wet
                Maximums/Water Level  scalar, one step: node n holds 20 + n/2
              so that the maximum (20.5 .. 26) and the time 1.5 (10.25 .. 13) never share a value; every
              value is exact in float32.
creek.2dm     a copy of tests/data/xmdf/river.2dm: a mesh on its own.

Run: /usr/bin/python3 tests/data/e2e/make_out_names_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")
sys.path.insert(0, SOURCE)

import make_fixtures as xm  # noqa: E402  (the .xmdf writers kept beside the reader fixtures)

NODES = range(1, xm.N_VALUES + 1)
WET = [1] * 8


def outdots():
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(os.path.join(MODELS, "outdots.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Water Level",
                   [(0.0, [10 + n / 8 for n in NODES]), (1.5, [10 + n / 4 for n in NODES]),
                    (3.0, [10 + n / 2 for n in NODES])], active=[WET] * 3)
        mx = xm.folder(f, "Creek/Maximums")
        xm.dataset(mx, "Water Level", [(0.0, [20 + n / 2 for n in NODES])], active=[WET])


if __name__ == "__main__":
    for mesh in ("outdots.2dm", "creek.2dm"):
        shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, mesh))
    outdots()
