#!/usr/bin/python3
"""Puts the models of the end-to-end cases of -vx, -vy and -vdir on points and regions, and of -vector
on scalar .xmdf datasets, into models/, with the writers of make_fixtures.py and of
tests/data/xmdf/make_fixtures.py.

vparts.2dm     the lattice of small.2dm (12 nodes 10 m apart, 4 triangles and 4 quadrilaterals).
vparts_V.dat   velocity (vector) at times 1.5 and 3.0, every cell wet: node n holds VEL[n] at 1.5 and
               twice it at 3.0. The components differ from each other and from the magnitude at every
               node but the still one (0, 0), whose direction is 0; the compass points and a vector near
               -180 degrees show the angle and the bearing apart.
vparts.xmdf    group "Creek": Temporal/Depth (scalar) and Temporal/Vector Velocity (vector) at the same
               times and values as vparts_V.dat, every cell wet; beside vparts.2dm: the same results on
               the .xmdf road.
vscalar.xmdf   group "Creek": Temporal/Depth alone (scalar, times 1.5 and 3.0), beside vscalar.2dm (the
               lattice again): a file that holds no vector dataset.
vhires.2dm     the high-resolution mesh of hires.2dm (two 9-node cells and a triangle), with
vhires_V.dat   one velocity step at 2.0: the triangle's corners (nodes 5, 16, 15) point west, one a little
               north and one a little south, so that the direction of its mean vector is 180 where a
               mean of the corners' directions would be 60; the centres (nodes 7, 9) point north-east
               and south.
vcc.2dm        the lattice again, with vcc_V.dat holding one velocity per cell (cell-centred) at 1.0.

Every value is exact in float32. Run: /usr/bin/python3 tests/data/e2e/make_vector_parts_fixtures.py
(needs python3-h5py and python3-numpy)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_fixtures as e2e  # noqa: E402

xm = e2e.xmdf_writers()

MODELS = os.path.join(HERE, "models")
WET = [1] * 8
VEL = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0), (0.5, 0.25),
       (-0.75, 0.5), (-2.0, -0.125), (0.25, -1.5), (3.0, 4.0), (-0.5, -0.5), (1.25, 2.5)]
VEL_2 = [(2 * x, 2 * y) for x, y in VEL]
DEPTH = [0.25 * n for n in range(1, 13)]


def lattice(name):
    e2e.write_text(name, e2e.small_2dm())


def hires_velocity():
    v = [(0.5, 0.5)] * 16
    v[5 - 1] = (-1.0, 0.25)
    v[16 - 1] = (-1.0, -0.25)
    v[15 - 1] = (-1.0, 0.0)
    v[7 - 1] = (1.0, 1.0)
    v[9 - 1] = (0.0, -2.0)
    return v


def xmdf_files():
    with xm.new_file(os.path.join(MODELS, "vparts.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Depth", [(1.5, DEPTH), (3.0, [2 * d for d in DEPTH])], active=[WET] * 2)
        xm.dataset(tmp, "Vector Velocity", [(1.5, VEL), (3.0, VEL_2)], vector=True, active=[WET] * 2,
                   units="m/s")
    with xm.new_file(os.path.join(MODELS, "vscalar.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Depth", [(1.5, DEPTH), (3.0, [2 * d for d in DEPTH])], active=[WET] * 2)


def main():
    e2e.HERE = MODELS
    for mesh in ("vparts.2dm", "vscalar.2dm", "vcc.2dm"):
        lattice(mesh)
    e2e.write_dat("vparts_V.dat", True, 12, 8, [(1.5, VEL, WET), (3.0, VEL_2, WET)], "Velocity")
    e2e.write_text("vhires.2dm", e2e.hires_2dm())
    e2e.write_dat("vhires_V.dat", True, 16, 3, [(2.0, hires_velocity(), [1, 1, 1])], "Velocity")
    cell_vel = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0), (-1.0, -1.0), (0.5, -0.25), (3.0, 4.0), (-2.0, 0.0),
                (0.0, -0.5)]
    e2e.write_dat("vcc_V.dat", True, 8, 8, [(1.0, cell_vel, WET)], "Velocity")
    xmdf_files()


if __name__ == "__main__":
    main()
