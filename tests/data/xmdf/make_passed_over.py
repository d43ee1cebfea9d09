#!/usr/bin/python3
"""Builds passed_over.xmdf: two mesh groups holding datasets of the same type in the same folders, so that
a selection by type converts one of each pair and passes the other over. Puts a copy into the end-to-end
models, beside a copy of river.2dm.

passed_over.xmdf  the mesh of river.2dm (12 values, 8 activity flags per step), every step all wet:
                  RunA/Maximums/Depth         depth(3)          (scalar dataset 1)
                  RunA/Temporal/Depth         depth(k), 4 steps (scalar dataset 2)
                  RunB/Maximums/Depth         depth(3) + 5      (scalar dataset 3)
                  RunB/Temporal/Depth         depth(k) + 5      (scalar dataset 4)
                  RunA/Maximums/Vector Velocity  velocity(3)     (vector dataset 1)
                  RunB/Maximums/Vector Velocity  velocity(3) x 2 (vector dataset 2)
                  (depth, velocity and the times as in make_fixtures.py)

Run: /usr/bin/python3 tests/data/xmdf/make_passed_over.py   (after make_fixtures.py, which writes river.2dm)
"""
import os
import shutil

from make_fixtures import HERE, N_CELLS, TIMES, dataset, depth, folder, new_file, velocity

MODELS = os.path.join(HERE, "..", "e2e", "models")
WET = [[1] * N_CELLS]


def passed_over():
    with new_file("passed_over.xmdf") as f:
        for run, add, scale in (("RunA", 0.0, 1.0), ("RunB", 5.0, 2.0)):
            dataset(folder(f, run + "/Maximums"), "Depth", [(0.0, [d + add for d in depth(3)])], active=WET)
            dataset(folder(f, run + "/Temporal"), "Depth",
                    [(t, [d + add for d in depth(k)]) for k, t in enumerate(TIMES)], active=WET * len(TIMES))
            dataset(f[run + "/Maximums"], "Vector Velocity",
                    [(0.0, [(x * scale, y * scale) for x, y in velocity(3)])], vector=True, active=WET,
                    units="m/s")


if __name__ == "__main__":
    passed_over()
    shutil.copyfile(os.path.join(HERE, "passed_over.xmdf"), os.path.join(MODELS, "passedover.xmdf"))
    shutil.copyfile(os.path.join(HERE, "river.2dm"), os.path.join(MODELS, "passedover.2dm"))
