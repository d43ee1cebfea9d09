#!/usr/bin/python3
"""Puts the models of the end-to-end case of two outputs of one run under one name into models/, with the
writers of tests/data/xmdf/make_fixtures.py.

sharednames.2dm        a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, 8 cells.
sharednames.xmdf       River/Temporal/Vector Velocity (times 0, 0.5, 1, 1.5) as in engine.xmdf, then
                       River/Vector Velocity, one step outside any folder: converted after the first, it
                       keeps its folder, so its outputs are named without a time (sharednames_vvec).
sharednames_lines.mif  two polylines across the mesh, named "X" and "t1.5000_X" (.mid): the profile of
                       the second on River/Vector Velocity is named as that of the first at time 1.5.

Run: /usr/bin/python3 tests/data/e2e/make_shared_names_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")
sys.path.insert(0, SOURCE)

import make_fixtures as xm  # noqa: E402  (the .xmdf writers kept beside the reader fixtures)


def shared_names():
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(os.path.join(MODELS, "sharednames.xmdf")) as f:
        tmp = xm.folder(f, "River/Temporal")
        xm.dataset(tmp, "Vector Velocity", xm.temporal(xm.velocity), vector=True, active=xm.ACTIVE, units="m/s")
        xm.dataset(xm.folder(f, "River"), "Vector Velocity", [(0.0, xm.velocity(3))], vector=True,
                   active=[[1] * 8], units="m/s")


def lines():
    mif = ["Version 300", 'Charset "WindowsLatin1"', 'Delimiter ","', 'CoordSys NonEarth Units "m"', "Columns 1",
           "  Name Char(20)", "Data", "", "Pline 2", "1001 2001", "1029 2019", "Pline 2", "1001 2019", "1029 2001"]
    with open(os.path.join(MODELS, "sharednames_lines.mif"), "w", newline="\n") as f:
        f.write("\n".join(mif) + "\n")
    with open(os.path.join(MODELS, "sharednames_lines.mid"), "w", newline="\n") as f:
        f.write('"X"\n"t1.5000_X"\n')


if __name__ == "__main__":
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, "sharednames.2dm"))
    shared_names()
    lines()
