#!/usr/bin/python3
"""Puts the models of the end-to-end cases of one-ring shapefile regions at map coordinates into models/,
with the writers of make_fixtures.py and of tests/data/xmdf/make_fixtures.py. Every model lies near
x = 300000, y = 6000000, where a product of two coordinates is about 1.8e12 and the rounding of such
products outweighs the area of a small arrow or cell.

maprings.2dm        13 x 13 nodes 10 m apart from (299940, 5999940): in each square either a quadrilateral
                    or two triangles (the diagonal alternating), every cell anticlockwise, as mesh writers
                    store them.
maprings_V.dat      velocity at every node at 1.0, every cell wet: magnitudes 0.0012 to 0.02, directions
                    all round (node n turned n times the golden angle).
maprings.xmdf       group "Creek": Temporal/Depth (scalar) and Temporal/Vector Velocity at 0.5 (half the
                    velocities of maprings_V.dat) and 1.0 (those velocities), every cell wet: the same arrows
                    on the .xmdf road.
mapringsfine.2dm    the same kind of lattice, 9 x 9 nodes 5 mm apart from (300000.1235, 6000000.2345): cells
                    whose area the rounding outweighs as well.
mapringsfine_d.dat  one depth per cell (cell-centred) at 1.0; mapringsfine_V.dat one velocity per cell.
mapringsfine.xmdf   group "Creek": Temporal/Depth at the nodes at 0.5 and 1.0, Maximums/Depth and
                    Times/Duration Above 0.1m (for -txt, whose layer holds the mesh's cells).
mapringshr.2dm      3 x 3 nine-node cells (corner, mid-side, ... anticlockwise, centre last) with nodes 5 mm
                    apart near (300000.4321, 5999999.8765); mapringshr_d.dat a depth and mapringshr_V.dat a
                    velocity at every node at 1.0 (for -region).

Every value is exact in float32 as written. Run: /usr/bin/python3 tests/data/e2e/make_map_rings_fixtures.py
(needs python3-h5py and python3-numpy)
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_fixtures as e2e  # noqa: E402

xm = e2e.xmdf_writers()

MODELS = os.path.join(HERE, "models")
GOLDEN = 137.50776405003785


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def lattice(nx, ny, x0, y0, step):
    """Nodes row by row and cells square by square: a quadrilateral where (i + j) % 3 == 0, else two
    triangles whose diagonal alternates. Returns (nodes, cells), cells as (kind, node ids)."""
    nodes = [(x0 + step * i, y0 + step * j) for j in range(ny) for i in range(nx)]
    cells = []
    for j in range(ny - 1):
        for i in range(nx - 1):
            a = j * nx + i + 1
            b, c, d = a + 1, a + nx + 1, a + nx
            if (i + j) % 3 == 0:
                cells.append(("E4Q", (a, b, c, d)))
            elif (i + j) % 2 == 0:
                cells.extend([("E3T", (a, b, c)), ("E3T", (a, c, d))])
            else:
                cells.extend([("E3T", (a, b, d)), ("E3T", (b, c, d))])
    return nodes, cells


def mesh_lines(nodes, cells, x0, y0, step, decimals):
    lines = [e2e.head_current(x0, y0, step)]
    for n, (x, y) in enumerate(nodes, 1):
        lines.append("ND %d %.*f %.*f %.3f 0 0.0 0.0 0.0" % (n, decimals, x, decimals, y, 1.0 + 0.125 * (n % 8)))
    for e, (kind, ids) in enumerate(cells, 1):
        tail = " 0 N" if kind == "E3T" else " 0"
        lines.append("%s %d %s 1 1 1%s" % (kind, e, " ".join(str(i) for i in ids), tail))
    return lines


def small_vectors(count):
    """Magnitudes 0.0012 to 0.02 in directions all round."""
    out = []
    for n in range(count):
        m = 0.0012 + 0.0188 * math.fmod(n * 0.6180339887, 1.0)
        a = math.radians(math.fmod(n * GOLDEN, 360.0))
        out.append((f32(m * math.cos(a)), f32(m * math.sin(a))))
    return out


def hires_mesh():
    """3 x 3 nine-node cells over a 7 x 7 lattice of nodes 5 mm apart."""
    nx = 7
    x0, y0, step = 300000.4321, 5999999.8765, 0.005
    nodes = [(x0 + step * i, y0 + step * j) for j in range(nx) for i in range(nx)]
    lines = [e2e.head_current(x0, y0, 2 * step)]
    for n, (x, y) in enumerate(nodes, 1):
        lines.append("ND %d %.4f %.4f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0 + 0.125 * (n % 8)))
    e = 0
    for cj in range(3):
        for ci in range(3):
            e += 1
            at = lambda di, dj: (2 * cj + dj) * nx + 2 * ci + di + 1
            ring = [at(0, 0), at(1, 0), at(2, 0), at(2, 1), at(2, 2), at(1, 2), at(0, 2), at(0, 1), at(1, 1)]
            lines.append("E9Q %d %s 1 1 1 0" % (e, " ".join(str(i) for i in ring)))
    return lines, len(nodes), e


def main():
    e2e.HERE = MODELS

    nodes, cells = lattice(13, 13, 299940.0, 5999940.0, 10.0)
    e2e.write_text("maprings.2dm", mesh_lines(nodes, cells, 299940.0, 5999940.0, 10.0, 3))
    wet = [1] * len(cells)
    vel = small_vectors(len(nodes))
    e2e.write_dat("maprings_V.dat", True, len(nodes), len(cells), [(1.0, vel, wet)], "Velocity")
    depth = [f32(0.25 + 0.125 * (n % 5)) for n in range(len(nodes))]
    with xm.new_file(os.path.join(MODELS, "maprings.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Depth", [(0.5, depth), (1.0, depth)], active=[wet] * 2)
        half = [(f32(vx / 2), f32(vy / 2)) for vx, vy in vel]
        xm.dataset(tmp, "Vector Velocity", [(0.5, half), (1.0, vel)], vector=True, active=[wet] * 2, units="m/s")

    fx0, fy0, fstep = 300000.1235, 6000000.2345, 0.005
    fnodes, fcells = lattice(9, 9, fx0, fy0, fstep)
    e2e.write_text("mapringsfine.2dm", mesh_lines(fnodes, fcells, fx0, fy0, fstep, 4))
    fwet = [1] * len(fcells)
    cell_depth = [f32(0.5 + 0.0625 * (k % 7)) for k in range(len(fcells))]
    e2e.write_dat("mapringsfine_d.dat", False, len(fcells), len(fcells), [(1.0, cell_depth, fwet)], "Depth")
    e2e.write_dat("mapringsfine_V.dat", True, len(fcells), len(fcells), [(1.0, small_vectors(len(fcells)), fwet)],
                  "Velocity")
    node_depth = [f32(0.25 + 0.125 * (n % 6)) for n in range(len(fnodes))]
    with xm.new_file(os.path.join(MODELS, "mapringsfine.xmdf")) as f:
        tmp = xm.folder(f, "Creek/Temporal")
        xm.dataset(tmp, "Depth", [(0.5, node_depth), (1.0, [2 * d for d in node_depth])], active=[fwet] * 2)
        mx = xm.folder(f, "Creek/Maximums")
        xm.dataset(mx, "Depth", [(0.0, [2 * d for d in node_depth])], active=[fwet])
        ts = xm.folder(f, "Creek/Times")
        xm.dataset(ts, "Duration Above 0.1m", [(0.0, [0.5 + 0.25 * (n % 3) for n in range(len(fnodes))])],
                   active=[fwet], units="h")

    lines, n_nodes, n_cells = hires_mesh()
    e2e.write_text("mapringshr.2dm", lines)
    hwet = [1] * n_cells
    hdepth = [f32(0.5 + 0.125 * (n % 4)) for n in range(n_nodes)]
    e2e.write_dat("mapringshr_d.dat", False, n_nodes, n_cells, [(1.0, hdepth, hwet)], "Depth")
    e2e.write_dat("mapringshr_V.dat", True, n_nodes, n_cells, [(1.0, small_vectors(n_nodes), hwet)], "Velocity")


if __name__ == "__main__":
    main()
