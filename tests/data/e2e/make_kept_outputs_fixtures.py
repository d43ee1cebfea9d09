#!/usr/bin/python3
"""Puts the model of the end-to-end cases of refused runs that keep earlier outputs into models/, with the
writers of tests/data/xmdf/make_fixtures.py.

damagedstep.2dm   a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, 8 cells.
damagedstep.xmdf  group "Flow" with Temporal/Depth, scalar, times 0.0, 1.0 and 2.0 Hours, node n (1-based)
                  holding n/8, n/4 and n/2; its Values are stored one gzip-compressed chunk per step, and
                  the chunk of the second step (time 1.0) is overwritten with bytes that do not inflate:
                  the file opens and its first step reads, the second does not. Maximums/Depth (node n holds
                  n/2) and Times/Duration Above 0.1m (2 - n/8 hours), one step each, as in flow.xmdf.

Run: /usr/bin/python3 tests/data/e2e/make_kept_outputs_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")
sys.path.insert(0, SOURCE)

import h5py  # noqa: E402
import numpy as np  # noqa: E402

import make_fixtures as xm  # noqa: E402  (the .xmdf writers kept beside the reader fixtures)

NODES = range(1, xm.N_VALUES + 1)
NAME = os.path.join(MODELS, "damagedstep.xmdf")


def damaged_step():
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(NAME) as f:
        tmp = xm.folder(f, "Flow/Temporal")
        steps = [(0.0, [n / 8 for n in NODES]), (1.0, [n / 4 for n in NODES]), (2.0, [n / 2 for n in NODES])]
        depth = xm.dataset(tmp, "Depth", steps, active=[[1] * 8] * 3)
        values = np.array([s[1] for s in steps], dtype="<f4")
        del depth["Values"]
        depth.create_dataset("Values", data=values, maxshape=(None, values.shape[1]), chunks=(1, values.shape[1]),
                             compression="gzip", compression_opts=9, track_times=False)
        mx = xm.folder(f, "Flow/Maximums")
        xm.dataset(mx, "Depth", [(0.0, [n / 2 for n in NODES])], active=[[1] * 8])
        ts = xm.folder(f, "Flow/Times")
        xm.dataset(ts, "Duration Above 0.1m", [(0.0, [2 - n / 8 for n in NODES])], active=[[1] * 8], units="h")
    with h5py.File(NAME, "r") as f:
        chunk = f["Flow/Temporal/Depth/Values"].id.get_chunk_info(1)
        offset, size = chunk.byte_offset, chunk.size
    with open(NAME, "r+b") as raw:
        raw.seek(offset)
        raw.write(b"\xff" * size)


if __name__ == "__main__":
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "damagedstep.2dm"))
    damaged_step()
