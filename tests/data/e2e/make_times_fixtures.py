#!/usr/bin/python3
"""Puts the models of the end-to-end cases of the time search (-t with -dttol) and of results without a
time step into models/, with the writers of make_fixtures.py and tests/data/xmdf/make_fixtures.py.

tsteps.2dm    a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, 8 cells.
tsteps_d.dat  depths at the times 0.0, 1.5 and 3.0 hours: at step k (0, 1, 2) node n (1-based) holds
              10 k + n/4, so every step has values of its own (0.25 .. 3, 10.25 .. 13, 20.25 .. 23);
              every cell wet.
tsteps.xmdf   group "Model" with
                Temporal/Depth        the depths of tsteps_d.dat, at the same times
                Temporal/Water Level  times 0.0 and 3.0 only (no 1.5): node n holds 30 + n/4, 40 + n/4
                Maximums/Depth        two steps, at 1.5 and 3.0 (no step of time 99999): 50 + n/4, 60 + n/4
nostep.2dm    30 nodes on a 6 x 5 lattice, 20 quadrilaterals, with nostep_d.dat: the header of a depth
              file for that mesh (30 values, 20 cells per step) and its end card, no time step; the file
              (96 bytes) is smaller than one step would be.
emptyrun.2dm  a copy of tests/data/xmdf/river.2dm, with emptyrun_h.dat: a water-level header (12 values,
              8 cells) and its end card, no time step.
longrun.2dm   a copy of tests/data/xmdf/river.2dm, with longrun_d.dat: depths at seven times, 0, 1, 2, 3, 4,
              1000000 and 10000000 hours (a run long enough that a time takes eight digits); at step k (0 to
              6) node n holds 10 k + n/4, as in tsteps_d.dat; every cell wet.

Run: /usr/bin/python3 tests/data/e2e/make_times_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import importlib.util
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
sys.path.insert(0, HERE)

from make_fixtures import HERE as MODELS, head_current, write_dat, write_text  # noqa: E402


def load_xmdf_writers():
    # The .xmdf writers kept beside the reader fixtures, whose module has the same name as the one above.
    spec = importlib.util.spec_from_file_location("xmdf_fixtures", os.path.join(SOURCE, "make_fixtures.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


xm = load_xmdf_writers()
NODES = range(1, xm.N_VALUES + 1)
WET = [1] * xm.N_CELLS


def values(base):
    return [base + n / 4 for n in NODES]


def tsteps():
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "tsteps.2dm"))
    steps = [(0.0, values(0.0)), (1.5, values(10.0)), (3.0, values(20.0))]
    write_dat("tsteps_d.dat", False, xm.N_VALUES, xm.N_CELLS, [(t, v, WET) for t, v in steps], "Depth")
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(os.path.join(MODELS, "tsteps.xmdf")) as f:
        tmp = xm.folder(f, "Model/Temporal")
        xm.dataset(tmp, "Depth", steps, active=[WET] * 3)
        xm.dataset(tmp, "Water Level", [(0.0, values(30.0)), (3.0, values(40.0))], active=[WET] * 2)
        mx = xm.folder(f, "Model/Maximums")
        xm.dataset(mx, "Depth", [(1.5, values(50.0)), (3.0, values(60.0))], active=[WET] * 2)


def nostep():
    nx, ny = 6, 5
    lines = [head_current(0.0, 0.0, 10.0)]
    for j in range(ny):
        for i in range(nx):
            lines.append("ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (j * nx + i + 1, 10.0 * i, 10.0 * j, 1.0))
    e = 0
    for j in range(ny - 1):
        for i in range(nx - 1):
            e += 1
            n = j * nx + i + 1
            lines.append("E4Q %d %d %d %d %d 1 %d %d 0" % (e, n, n + 1, n + nx + 1, n + nx, i + 1, j + 1))
    write_text("nostep.2dm", lines)
    write_dat("nostep_d.dat", False, nx * ny, e, [], "Depth")


def emptyrun():
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "emptyrun.2dm"))
    write_dat("emptyrun_h.dat", False, xm.N_VALUES, xm.N_CELLS, [], "Water Level")


def longrun():
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "longrun.2dm"))
    times = [0.0, 1.0, 2.0, 3.0, 4.0, 1.0e6, 1.0e7]
    steps = [(t, values(10.0 * k), WET) for k, t in enumerate(times)]
    write_dat("longrun_d.dat", False, xm.N_VALUES, xm.N_CELLS, steps, "Depth")


if __name__ == "__main__":
    tsteps()
    nostep()
    emptyrun()
    longrun()
