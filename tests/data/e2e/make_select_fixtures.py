#!/usr/bin/python3
"""Puts the .xmdf model of the dataset selection cases into models/.

select.xmdf  beside select.2dm (a copy of river.2dm of tests/data/xmdf); the depths and times of
             engine.xmdf, with a second Maximums dataset whose name holds "Depth":
               River/Maximums/Depth                    depths of step 4 (one step at time 0.0)
               River/Maximums/Depth Difference         100 + 0.5 n at node n (one step at time 0.0)
               River/Temporal/Depth                    times 0.0 0.5 1.0 1.5 Hours, as engine.xmdf
               River/Times/Duration Above 0.1m         as engine.xmdf
               River/Times/Time of First Depth > 0.1m  50 + 0.25 n at node n (one step at time 0.0)
             Scalar listing order: the five above, in that order; no vector dataset.

Run: /usr/bin/python3 tests/data/e2e/make_select_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")

sys.path.insert(0, SOURCE)
from make_fixtures import ACTIVE, N_VALUES, dataset, depth, folder, new_file, temporal  # noqa: E402


def select():
    # An absolute name: new_file puts it here, not beside the fixtures it borrows from.
    with new_file(os.path.join(MODELS, "select.xmdf")) as f:
        mx = folder(f, "River/Maximums")
        dataset(mx, "Depth", [(0.0, depth(3))], active=[[1] * 8])
        dataset(mx, "Depth Difference", [(0.0, [100.0 + 0.5 * n for n in range(N_VALUES)])], active=[[1] * 8])
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        ts = folder(f, "River/Times")
        dataset(ts, "Duration Above 0.1m", [(0.0, [1.5 - 0.125 * (n % 5) for n in range(N_VALUES)])],
                active=[[1] * 8], units="h")
        dataset(ts, "Time of First Depth > 0.1m", [(0.0, [50.0 + 0.25 * n for n in range(N_VALUES)])],
                active=[[1] * 8], units="h")
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "select.2dm"))


if __name__ == "__main__":
    select()
