#!/usr/bin/env python3
"""Writes square.2dm: a 2 x 2 cell geo-referenced mesh of 4-node cells, 10 m cells, for the run-end tests.

Run from this folder: python3 make_fixtures.py
"""

lines = ["MESH2D    1000.000000 2000.000000 0.000000 2.000000 2.000000 10.000000 10.000000 0.000000"]
n = 0
for j in range(3):
    for i in range(3):
        n += 1
        lines.append(f"ND {n} {1000 + 10 * i:.3f} {2000 + 10 * j:.3f} {5.0 + i + j:.3f} 0 0.0 0.0 0.0")
e = 0
for j in range(2):
    for i in range(2):
        e += 1
        a = j * 3 + i + 1
        lines.append(f"E4Q {e} {a} {a + 1} {a + 4} {a + 3} 1 {i + 1} {j + 1} 0")
with open("square.2dm", "w", newline="") as f:
    f.write("\n".join(lines) + "\n")
