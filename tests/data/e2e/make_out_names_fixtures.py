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
outsame.2dm   a copy of tests/data/xmdf/river.2dm (node n at the elevation 1 + n/4).
outsame.xmdf  group "Creek", every value exact in float32, for runs with and without -out:
                Temporal/Water Level, Temporal/Depth  times 0.0, 1.5 and 3.0 Hours: node n has the depth
                                      DEPTH[n] + k/4 at step k (0-based), nodes 1, 6 and 9 below 1 m at
                                      1.5; the level is the elevation plus the depth; cell 4 dry at 1.5
                Temporal/Vector Velocity  the same times, ((n mod 4)/8 + k/16, 1/2 - (n div 4)/4)
                Maximums/Water Level, Maximums/Depth, Maximums/Vector Velocity  one step, the values of
                                      step 3 (nodes 6 and 9 below 1 m, node 1 at 1 m), every cell wet
                Times/Duration Above 0.1m  one step, 1.5 - (n mod 5)/8 hours
outhires.2dm  a copy of tests/data/e2e/models/hires.2dm (two 9-node cells and a triangle), with
outhires.xmdf group "Creek", Temporal/Water Level at 1.0 and 2.0 Hours: the elevation plus 0.25 k +
              n/16 at step k (1-based), cell 3 dry at 1.0.
outlevels.2dm a copy of tests/data/e2e/models/small.2dm, with
outlevels_d.dat  depths at 0.5 and at the level codes 100000.3 (time level 0.30 is first exceeded)
              and 200001.5 (duration above level 1.50): n/4 + 1, n/8 and n/16, every cell wet.

Run: /usr/bin/python3 tests/data/e2e/make_out_names_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import importlib.util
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


DEPTH = [0.5, 1.5, 0.75, 2.0, 1.25, 0.25, 3.0, 1.125, 0.125, 2.5, 0.875, 1.75]
ELEVATION = [1.0 + 0.25 * n for n in NODES]


def outsame():
    depth = lambda k: [d + 0.25 * k for d in DEPTH]
    level = lambda k: [z + d for z, d in zip(ELEVATION, depth(k))]
    velocity = lambda k: [((n - 1) % 4 / 8 + k / 16, 0.5 - (n - 1) // 4 / 4) for n in NODES]
    times = [0.0, 1.5, 3.0]
    active = [WET, [1, 1, 1, 0, 1, 1, 1, 1], WET]
    with xm.new_file(os.path.join(MODELS, "outsame.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Water Level", [(t, level(k)) for k, t in enumerate(times)], active=active)
        xm.dataset(tmp, "Depth", [(t, depth(k)) for k, t in enumerate(times)], active=active)
        xm.dataset(tmp, "Vector Velocity", [(t, velocity(k)) for k, t in enumerate(times)], vector=True,
                   active=active, units="m/s")
        mx = xm.folder(f, "Creek/Maximums")
        xm.dataset(mx, "Water Level", [(0.0, level(2))], active=[WET])
        xm.dataset(mx, "Depth", [(0.0, depth(2))], active=[WET])
        xm.dataset(mx, "Vector Velocity", [(0.0, velocity(2))], vector=True, active=[WET], units="m/s")
        ts = xm.folder(f, "Creek/Times")
        xm.dataset(ts, "Duration Above 0.1m", [(0.0, [1.5 - (n % 5) / 8 for n in NODES])], active=[WET],
                   units="h")


def outlevels():
    # The .dat writer of the other end-to-end models (a module of the same name as the .xmdf writers').
    spec = importlib.util.spec_from_file_location("make_e2e_fixtures", os.path.join(HERE, "make_fixtures.py"))
    e2e = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(e2e)
    shutil.copyfile(os.path.join(MODELS, "small.2dm"), os.path.join(MODELS, "outlevels.2dm"))
    steps = [(0.5, [n / 4 + 1 for n in NODES], [1] * 8), (100000.3, [n / 8 for n in NODES], [1] * 8),
             (200001.5, [n / 16 for n in NODES], [1] * 8)]
    e2e.write_dat("outlevels_d.dat", False, 12, 8, steps, "Depth")


def outhires():
    shutil.copyfile(os.path.join(MODELS, "hires.2dm"), os.path.join(MODELS, "outhires.2dm"))
    with open(os.path.join(MODELS, "outhires.2dm")) as f:
        z = [float(line.split()[4]) for line in f if line.startswith("ND ")]
    level = lambda k: [zn + 0.25 * k + n / 16 for n, zn in enumerate(z, 1)]
    with xm.new_file(os.path.join(MODELS, "outhires.xmdf")) as f:
        xm.dataset(xm.folder(f, "Creek/Temporal"), "Water Level", [(1.0, level(1)), (2.0, level(2))],
                   active=[[1, 1, 0], [1, 1, 1]])


if __name__ == "__main__":
    for mesh in ("outdots.2dm", "creek.2dm", "outsame.2dm"):
        shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, mesh))
    outdots()
    outsame()
    outlevels()
    outhires()
