#!/usr/bin/python3
"""Puts the .xmdf model of the end-to-end cases of inputs settled before the first output into models/,
with the writers of tests/data/xmdf/make_fixtures.py.

shortvel.2dm   a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, 8 cells.
shortvel.xmdf  River/Temporal/Depth and River/Temporal/Water Level as in engine.xmdf (12 values a step),
               then River/Temporal/Vector Velocity whose steps hold 10 values: a dataset that does not fit
               the mesh, read after two that do.

Run: /usr/bin/python3 tests/data/e2e/make_settled_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")
sys.path.insert(0, SOURCE)

import make_fixtures as xm  # noqa: E402  (the .xmdf writers kept beside the reader fixtures)


def short_velocity():
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(os.path.join(MODELS, "shortvel.xmdf")) as f:
        tmp = xm.folder(f, "River/Temporal")
        xm.dataset(tmp, "Depth", xm.temporal(xm.depth), active=xm.ACTIVE)
        xm.dataset(tmp, "Water Level", xm.temporal(lambda k: xm.plane(-990.0 + 0.5 * k)), active=[[1] * 8] * 4)
        xm.dataset(tmp, "Vector Velocity", xm.temporal(lambda k: xm.velocity(k)[:10]), vector=True,
                   active=xm.ACTIVE, units="m/s")


if __name__ == "__main__":
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "shortvel.2dm"))
    short_velocity()
