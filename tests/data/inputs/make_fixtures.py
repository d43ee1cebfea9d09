#!/usr/bin/env python3
"""Builds the mesh and result fixtures of the input tests (run from any folder; writes beside itself).

Meshes: one per header form (Zelmar, pre-2005, current) with triangles, 4- and 9-node quadrilaterals and
mesh parts. Results for the 15-node, 4-cell current mesh: scalar and vector .dat files with and without
activity values, special times (99999, -99999), a truncated file, a file without its end card.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data, mode="w"):
    with open(os.path.join(HERE, name), mode, newline="" if mode == "w" else None) as f:
        f.write(data)


# ---- meshes -------------------------------------------------------------------------------------------
# The current form: first line of 83 characters or more (eight numbers from column 11).
# Blanks inside the number list keep the line 83 characters or longer.
first = "MESH2D    1000.0" + " " * 40 + "2000.0 0.0 4 10 5.0 5.0 10.0"
assert len(first) >= 83, len(first)
nodes = [
    # id, x, y, z, zRelative, lb, bed, rb
    (1, 0.0, 0.0, 1.0, 0, 0.5, 0.25, 0.75),
    (2, 10.0, 0.0, 2.0, 0, 0.0, 0.0, 0.0),
    (3, 0.0, 10.0, 3.0, 0, 0.0, 0.0, 0.0),
    (4, 20.0, 0.0, 4.0, 0, 0.0, 0.0, 0.0),
    (5, 20.0, 10.0, 2.5, 1, 0.0, 0.0, 0.0),  # relative to the datum 10.0: stored as -7.5
    (6, 30.0, 0.0, 1.0, 0, 0.0, 0.0, 0.0),
    (7, 40.0, 0.0, 1.0, 0, 0.0, 0.0, 0.0),
    (8, 50.0, 0.0, 1.0, 0, 0.0, 0.0, 0.0),
    (9, 50.0, 10.0, 1.0, 0, 0.0, 0.0, 0.0),
    (10, 50.0, 20.0, 1.0, 0, 0.0, 0.0, 0.0),
    (11, 40.0, 20.0, 1.0, 0, 0.0, 0.0, 0.0),
    (12, 30.0, 20.0, 1.0, 0, 0.0, 0.0, 0.0),
    (13, 30.0, 10.0, 1.0, 0, 0.0, 0.0, 0.0),
    (14, 40.0, 10.0, 9.0, 0, 0.0, 0.0, 0.0),
]
lines = [first, "NUM_MATERIALS_PER_ELEM 1"]
for n in nodes:
    lines.append("ND %d %.3f %.3f %.3f %d %.2f %.2f %.2f" % n)
# node 15: its fields begin after column 200 (lines are read whole)
lines.append("ND" + " " * 210 + "15 10.0 20.0 5.0 0 0 0 0")
lines.append("nd 99 1 1 1 0 0 0 0")  # lower-case keyword: ignored by both passes
lines += [
    "E3T 1 1 2 3 1 5 6 0 B",
    "E4Q 2 2 4 5 3 2 7 8 0",
    "MESHPART Roads",
    "E9Q 3 6 7 8 9 10 11 12 13 14 3 9 10 0",
    "MESHPART \"Other Part\"",
    "E3T 4,3,5,15,1,1,1,0,CR"  # comma-separated fields,
]
write("current.2dm", "\r\n".join(lines) + "\r\n")  # Windows line ends

# The pre-2005 form: a first line shorter than 83 characters.
lines = [
    "MESH2D    500.0 600.0 30.0 50 100 2.0 2.0",
    "ND 1 0 0 1",
    "ND 2 10 0 2",
    "ND 3 10 10 3",
    "ND 4 0 10 4",
    "ND 5 20 0 5",
    "E4Q 1 1 2 3 4 7 1 2",
    "MESHPART Roads",
    "E3T 2 2 5 3 8 3 4",
]
write("pre2005.2dm", "\n".join(lines) + "\n")

# The Zelmar form: "MESH2D" alone; a 9-node line cannot be held by this form.
lines = [
    "MESH2D",
    "ND 1 0 0 1",
    "ND 2 10 0 2",
    "ND 3 10 10 3",
    "ND 4 0 10 4",
    "E3T 1 1 2 3 1",
    "E4Q 2 1 3 4 2 5",  # node numbers 1,3,4,2 in a quad
    "E9Q 3 1 2 3 4 1 2 3 4 1 1",
]
write("zelmar.2dm", "\n".join(lines) + "\n")
# The same mesh without the 9-node line.
write("zelmar_plain.2dm", "\n".join(lines[:-1]) + "\n")


# ---- .dat results for current.2dm (15 nodes, 4 cells) ---------------------------------------------------
def card(c, payload=b""):
    return struct.pack("<i", c) + payload


def header(vector, n_values=15, n_cells=4, name=b"Fixture results", extra=b""):
    h = card(3000) + card(100, struct.pack("<i", 3)) + card(110, struct.pack("<i", 4))
    h += card(120, struct.pack("<i", 1)) + extra + card(140 if vector else 130)
    h += card(170, struct.pack("<i", n_values)) + card(180, struct.pack("<i", n_cells))
    h += card(190, name.ljust(40))
    return h


def step(time, values, active=None, vector=False):
    s = card(200) + struct.pack("<b", 1 if active is not None else 0) + struct.pack("<f", time)
    if active is not None:
        s += bytes(a & 0xFF for a in active)
    for v in values:
        s += struct.pack("<ff", *v) if vector else struct.pack("<f", v)
    return s


def scalars(base):
    return [base + i * 0.5 for i in range(15)]


# scalar with activity values: times 0, 1.5 (no activity bytes), 20.00005; end card
data = header(False, name=b"Depth")
data += step(0.0, scalars(0.0), [0, 1, 1, 0])
data += step(1.5, scalars(1.0))
data += step(20.00005, scalars(2.0), [1, 1, 1, 1])
data += card(210)
write("depth_d.dat", data, "wb")

# scalar without any activity values, a payload-free unknown card (999) in its header
data = header(False, name=b"Water Level" + b"x" * 29, extra=card(999))  # 40 non-blank bytes
data += step(0.0, scalars(10.0))
data += step(1.0, scalars(11.0))
data += card(210)
write("level_h.dat", data, "wb")

# vector with activity, the special times, and no end card (the file ends after the last values)
vec = lambda s: [(s + i, -(s + i) / 2.0) for i in range(15)]
data = header(True, name=b"Velocity")
data += step(0.0, vec(0.0), [0, 0, 1, 1], vector=True)
data += step(1.0, vec(1.0), [1, 0, 1, 1], vector=True)
data += step(99999.0, vec(5.0), [1, 1, 1, 1], vector=True)
data += step(-99999.0, vec(-1.0), [0, 0, 0, 0], vector=True)
write("velocity_V.dat", data, "wb")

# truncated inside the values of its second step
good = header(False) + step(0.0, scalars(0.0), [1, 1, 1, 1])
write("truncated_h.dat", good + step(1.0, scalars(1.0))[:30], "wb")

# truncated inside the payload of card 170
write("badheader_h.dat", card(3000) + card(130) + card(170)[:4] + b"\x0f\x00", "wb")

# a header followed by the end card and nothing else
write("empty_h.dat", header(False) + card(210), "wb")

# a file that says it holds more values per step than the mesh has nodes (and than it holds)
write("toolarge_h.dat", header(False, n_values=20) + step(0.0, [1.0] * 20) + card(210), "wb")
