#!/usr/bin/python3
"""Puts the models of the wide-number end-to-end cases into models/: times and values whose fixed-point
text does not fit the field they are written in.

wide.2dm      a 20 m x 10 m rectangle of two triangles (nodes 1-4 anticlockwise from (0, 0)).
wide_d.dat    depth (scalar), no activity bytes: time 1.5 with node n holding n, then time 1e30 (finite,
              too wide for a 20-character field) with nodes 1-4 holding 1, 2, 3e38 and 3e38 (the sum of
              three of them passes the largest 32-bit real).
wide.xmdf     group "Wide", every dataset scalar with both cells wet:
                Temporal/Depth             time 1.0 Hours: nodes 1-4 hold 3e38, 3e38, 3e38 and -1;
                                           time 1e30 Hours: node n holds n
                Maximums/Depth             one step: 3e38, 3e38, 3e38 and 2
                Times/Duration Above 0.1m  one step: 1, 2, 3 and 4 hours
              The cell means of three nodes of 3e38 pass the largest 32-bit real when summed.

Run: /usr/bin/python3 tests/data/e2e/make_wide_fixtures.py   (needs python3-h5py and python3-numpy)
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "models")


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


dat = load("e2e_fixtures", os.path.join(HERE, "make_fixtures.py"))  # the .2dm and .dat writers
xm = load("xmdf_fixtures", os.path.join(HERE, "..", "xmdf", "make_fixtures.py"))  # the .xmdf writers


def main():
    nodes = [(1, 0.0, 0.0), (2, 20.0, 0.0), (3, 20.0, 10.0), (4, 0.0, 10.0)]
    dat.write_text("wide.2dm", ["MESH2D"] + ["ND %d %.3f %.3f 0.000" % n for n in nodes] +
                   ["E3T 1 1 2 3 1", "E3T 2 1 3 4 1"])
    dat.write_dat("wide_d.dat", False, 4, 2,
                  [(1.5, [1.0, 2.0, 3.0, 4.0], None), (1e30, [1.0, 2.0, 3e38, 3e38], None)], "Depth")
    with xm.new_file(os.path.join(MODELS, "wide.xmdf")) as f:
        xm.dataset(xm.folder(f, "Wide/Temporal"), "Depth", [(1.0, [3e38, 3e38, 3e38, -1.0]), (1e30, [1.0, 2.0, 3.0, 4.0])],
                   active=[[1, 1], [1, 1]])
        xm.dataset(xm.folder(f, "Wide/Maximums"), "Depth", [(0.0, [3e38, 3e38, 3e38, 2.0])], active=[[1, 1]])
        xm.dataset(xm.folder(f, "Wide/Times"), "Duration Above 0.1m", [(0.0, [1.0, 2.0, 3.0, 4.0])], active=[[1, 1]],
                   units="h")


if __name__ == "__main__":
    main()
