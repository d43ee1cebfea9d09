#!/usr/bin/env python3
"""Puts the model of the memory-limit end-to-end cases into models/.

field.2dm     a 240 m x 160 m rectangle of two triangles (nodes 1-4 anticlockwise from (0, 0)): gridded at
              0.008 m with -asc it plans 20000 rows x 30000 columns (3.6 GB), at 1 m 160 rows x 240 columns.
field_d.dat   depth (scalar) at time 1.0: node n holds n; no activity bytes.

Run: python3 tests/data/e2e/make_memory_fixtures.py
"""
from make_fixtures import write_dat, write_text


def main():
    nodes = [(1, 0.0, 0.0), (2, 240.0, 0.0), (3, 240.0, 160.0), (4, 0.0, 160.0)]
    write_text("field.2dm", ["MESH2D"] + ["ND %d %.3f %.3f 0.000" % n for n in nodes] +
               ["E3T 1 1 2 3 1", "E3T 2 1 3 4 1"])
    write_dat("field_d.dat", False, 4, 2, [(1.0, [1.0, 2.0, 3.0, 4.0], None)], "Depth")


if __name__ == "__main__":
    main()
