#!/usr/bin/env python3
"""Builds the end-to-end models of a mesh whose element ids also count elements of kinds that are not
read, in tests/data/e2e/models/, each beside the same model without those elements.

idlat.2dm      the lattice of small.2dm (12 nodes 10 m apart, 4 triangles and 4 quadrilaterals, cells 1..8,
               the last two in mesh part "Roads").
idcells.2dm    the same lattice as a mesh writer numbers it when it holds an E6T: the E6T is element 1,
               the lattice's cells are 2..9, and a line element (E2L) after them is 10:
               9 cell ids, 10 element cards, 8 cells read.
idlat_d.dat    depths at 1.5, 12 node values and 8 cell flags; cell 4 dry.
idcells_d.dat  the same depths with 9 cell flags, one per id: the E6T's (id 1) wet, id 5 (the lattice's
               cell 4) dry.
idcells8_d.dat the same depths with 8 cell flags (one per cell read, not per id).
idlat_V.dat    velocities at 1.5 at the nodes, every cell wet (8 flags); idcells_V.dat the same with 9.
idlat_q.dat    one value per cell (cell-centred) at 1.5, cell 4 dry; idcells_q.dat the same per id, with
               77.0 for the E6T (id 1), which no output may hold.
idlat.xmdf     group "Flow": Temporal/Depth at 1.5 (the depths above), Maximums/Depth (twice them) and
               Times/Duration Above 0.1m (1 + n/8 hours at node n), 8 cell flags, cell 4 dry at 1.5;
idcells.xmdf   the same with 9 flags, one per id (the E6T's wet); idcells8.xmdf the same with 8.
idhr.2dm       the high-resolution mesh of hires.2dm (two 9-node cells and a triangle), with
idhrcells.2dm  the same numbered by a mesh writer: an E6T as element 1, the cells 2..4; and
idhr_h.dat     the water levels of hires_h.dat (3 cell flags), idhrcells_h.dat the same with 4.

Every value is exact in float32. Run: python3 tests/data/e2e/make_element_ids_fixtures.py
(needs python3-h5py and python3-numpy)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_fixtures as e2e  # noqa: E402

xm = e2e.xmdf_writers()

MODELS = os.path.join(HERE, "models")
DEPTH = [0.5, 0.25, 0.75, 0.125, 1.0, 1.5, 0.0625, 0.375, 2.0, 1.25, 0.625, 0.875]
VEL = [(1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0), (0.5, 0.25), (-0.75, 0.5),
       (-2.0, -0.125), (0.25, -1.5), (3.0, 4.0), (-0.5, -0.5), (1.25, 2.5), (0.125, 0.5)]
CELL_Q = [0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0]
FLAGS = [1, 1, 1, 0, 1, 1, 1, 1]


def numbered_from_2(lines):
    """The lattice with an E6T as element 1, its cells renumbered from 2, and an E2L numbered on after them."""
    out = []
    last = 0
    for line in lines:
        if line.startswith(("E3T ", "E4Q ", "E9Q ")):
            kind, cid, rest = line.split(" ", 2)
            if cid == "1":
                out.append("E6T 1 1 2 3 7 6 5 1 1 1 0")
            last = int(cid) + 1
            out.append("%s %d %s" % (kind, last, rest))
        else:
            out.append(line)
    return out + ["E2L %d 1 2 1" % (last + 1)]


def write_xmdf(name, flags):
    """Depths, their maximum and the time above 0.1 m, with the wet flags given (the maximum's all wet)."""
    with xm.new_file(os.path.join(MODELS, name)) as f:
        xm.dataset(xm.folder(f, "Flow/Temporal"), "Depth", [(1.5, DEPTH)], active=[flags])
        xm.dataset(xm.folder(f, "Flow/Maximums"), "Depth", [(0.0, [2 * d for d in DEPTH])], active=[[1] * len(flags)])
        xm.dataset(xm.folder(f, "Flow/Times"), "Duration Above 0.1m", [(0.0, [1 + n / 8 for n in range(1, 13)])],
                   active=[[1] * len(flags)], units="h")


def main():
    e2e.HERE = MODELS
    lattice = e2e.small_2dm()
    e2e.write_text("idlat.2dm", lattice)
    e2e.write_text("idcells.2dm", numbered_from_2(lattice))
    e2e.write_dat("idlat_d.dat", False, 12, 8, [(1.5, DEPTH, FLAGS)], "Depth")
    e2e.write_dat("idcells_d.dat", False, 12, 9, [(1.5, DEPTH, [1] + FLAGS)], "Depth")
    e2e.write_dat("idcells8_d.dat", False, 12, 8, [(1.5, DEPTH, FLAGS)], "Depth")
    e2e.write_dat("idlat_V.dat", True, 12, 8, [(1.5, VEL, [1] * 8)], "Velocity")
    e2e.write_dat("idcells_V.dat", True, 12, 9, [(1.5, VEL, [1] * 9)], "Velocity")
    e2e.write_dat("idlat_q.dat", False, 8, 8, [(1.5, CELL_Q, FLAGS)], "Unit flow")
    write_xmdf("idlat.xmdf", FLAGS)
    write_xmdf("idcells.xmdf", [1] + FLAGS)
    write_xmdf("idcells8.xmdf", FLAGS)
    e2e.write_text("idhr.2dm", e2e.hires_2dm())
    e2e.write_text("idhrcells.2dm", numbered_from_2(e2e.hires_2dm()))
    e2e.write_dat("idhr_h.dat", False, 16, 3, [(2.0, e2e.hires_levels(), [1] * 3)], "Water Level")
    e2e.write_dat("idhrcells_h.dat", False, 16, 4, [(2.0, e2e.hires_levels(), [1] * 4)], "Water Level")
    e2e.write_dat("idcells_q.dat", False, 9, 9, [(1.5, [77.0] + CELL_Q, [1] + FLAGS)], "Unit flow")


if __name__ == "__main__":
    main()
