#!/usr/bin/env python3
"""Builds the end-to-end models of options that do nothing for their input, and of mesh cells of kinds
that are not converted, in tests/data/e2e/models/.

unlat.2dm      the lattice of small.2dm (12 nodes 10 m apart, 4 triangles and 4 quadrilaterals): nodes of
               the point types T and H only, none of C (cell centres) or UV.
unlat_d.dat    depths at 1.5 and the maximum (99999), every cell wet: node n holds 0.25 n (maximum 0.5 n).
unlat_V.dat    node velocities at 1.5, every cell wet, none too small to draw.
unlat.xmdf     group "Creek": Temporal/Depth (scalar) and Temporal/Vector Velocity at 1.5 and 3.0, the
               values of unlat_d.dat and unlat_V.dat (twice them at 3.0), every cell wet.
uncc.2dm       the lattice again, with
uncc_V.dat     one velocity per cell (cell-centred) at 1.5, every cell wet.
uncells.2dm    the lattice with cell cards that are not converted (an E6T, an E8Q and an E2L) between its
               cells, and the other cards a mesh file may hold, which are no cells (MESHNAME,
               NUM_MATERIALS_PER_ELEM, NS, MAT, BEGPARAMDEF ... ENDPARAMDEF, BEG2DMBC ... END2DMBC), with
uncells_d.dat  the depths of unlat_d.dat at 1.5.

Every value is exact in float32. Run: python3 tests/data/e2e/make_unused_options_fixtures.py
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
DEPTH = [0.25 * n for n in range(1, 13)]
DEPTH_MAX = [0.5 * n for n in range(1, 13)]
VEL = [(1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0), (0.5, 0.25), (-0.75, 0.5),
       (-2.0, -0.125), (0.25, -1.5), (3.0, 4.0), (-0.5, -0.5), (1.25, 2.5), (0.125, 0.0)]
CELL_VEL = [(1.0, 0.0), (0.0, 2.0), (-3.0, 0.0), (0.0, -0.5), (3.0, 4.0), (-1.0, -1.0), (0.5, 0.5), (-6.0, 8.0)]


def with_skipped_cards(lines):
    """The lattice's lines with cards of cells that are not converted after its third cell, and cards that
    are no cells around them."""
    head, nodes_and_cells = lines[0], lines[1:]
    third = [k for k, line in enumerate(nodes_and_cells) if line.startswith(("E3T", "E4Q"))][2]
    skipped = [
        "E6T 9 1 2 3 6 5 1 1 1 1 0",
        "E8Q 10 2 3 4 8 12 11 10 6 2 1 1 0",
        "E2L 11 5 9 1",
    ]
    return ([head, 'MESHNAME "lattice"', "NUM_MATERIALS_PER_ELEM 1"] + nodes_and_cells[:third + 1] + skipped +
            nodes_and_cells[third + 1:] +
            ["NS 1 2 3 -4", 'MAT 1 "grass"', "BEGPARAMDEF", 'GM "Mesh"', "ENDPARAMDEF", "BEG2DMBC", "END2DMBC"])


def main():
    e2e.HERE = MODELS
    lattice = e2e.small_2dm()
    for mesh in ("unlat.2dm", "uncc.2dm"):
        e2e.write_text(mesh, lattice)
    e2e.write_text("uncells.2dm", with_skipped_cards(lattice))
    e2e.write_dat("unlat_d.dat", False, 12, 8, [(1.5, DEPTH, WET), (99999.0, DEPTH_MAX, WET)], "Depth")
    e2e.write_dat("unlat_V.dat", True, 12, 8, [(1.5, VEL, WET)], "Velocity")
    e2e.write_dat("uncc_V.dat", True, 8, 8, [(1.5, CELL_VEL, WET)], "Velocity")
    e2e.write_dat("uncells_d.dat", False, 12, 8, [(1.5, DEPTH, WET)], "Depth")
    with xm.new_file(os.path.join(MODELS, "unlat.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Depth", [(1.5, DEPTH), (3.0, [2 * d for d in DEPTH])], active=[WET] * 2)
        xm.dataset(tmp, "Vector Velocity", [(1.5, VEL), (3.0, [(2 * x, 2 * y) for x, y in VEL])], vector=True,
                   active=[WET] * 2, units="m/s")


if __name__ == "__main__":
    main()
