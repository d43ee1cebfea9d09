#!/usr/bin/python3
"""Puts the .xmdf model of the -txt end-to-end cases (text table and maximum depth and time-wet layer)
into models/, with the writers of tests/data/xmdf/make_fixtures.py.

flow.2dm    a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, triangles 1, 2, 5, 6 and
            quadrilaterals 3, 4, 7, 8.
flow.xmdf   group "Flow" with
              Temporal/Depth            scalar, times 0.0 and 1.0 Hours: node n (1-based) holds n/8 at
                                        time 0 and n/4 at time 1; cell 8 dry at time 0
              Temporal/Vector Velocity  vector, the same times: node n holds (n/8, -n/16) at time 0 and
                                        (n/4, -n/8) at time 1; cell 8 dry at time 0
              Maximums/Depth            scalar, one step: node n holds n/2
              Maximums/Vector Velocity  vector, one step: node n holds (n/2, -n/4)
              Times/Duration Above 0.1m scalar, one step: node n holds 2 - n/8 hours
            A vector quantity has Maximums and Duration Above datasets but no scalar Maximums dataset;
            every value is exact in float32, and so are the cell means of the table and the layer.

Run: /usr/bin/python3 tests/data/e2e/make_txt_fixtures.py   (needs python3-h5py and python3-numpy)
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
ACTIVE = [[1, 1, 1, 1, 1, 1, 1, 0], [1] * 8]


def flow():
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(os.path.join(MODELS, "flow.xmdf")) as f:
        tmp = xm.folder(f, "Flow/Temporal")
        xm.dataset(tmp, "Depth", [(0.0, [n / 8 for n in NODES]), (1.0, [n / 4 for n in NODES])], active=ACTIVE)
        xm.dataset(tmp, "Vector Velocity",
                   [(0.0, [(n / 8, -n / 16) for n in NODES]), (1.0, [(n / 4, -n / 8) for n in NODES])],
                   vector=True, active=ACTIVE, units="m/s")
        mx = xm.folder(f, "Flow/Maximums")
        xm.dataset(mx, "Depth", [(0.0, [n / 2 for n in NODES])], active=[[1] * 8])
        xm.dataset(mx, "Vector Velocity", [(0.0, [(n / 2, -n / 4) for n in NODES])], vector=True,
                   active=[[1] * 8], units="m/s")
        ts = xm.folder(f, "Flow/Times")
        xm.dataset(ts, "Duration Above 0.1m", [(0.0, [2 - n / 8 for n in NODES])], active=[[1] * 8], units="h")


if __name__ == "__main__":
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "flow.2dm"))
    flow()
