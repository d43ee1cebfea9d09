#!/usr/bin/python3
"""Reads an .xmdf file with h5py, as a peer program would, for the result writer tests.

Usage: read_xmdf.py FILE.xmdf OUT.bin
Prints "File Type|File Version" and then, for every dataset group (a group holding Values) in sorted path
order, one line "path|Grouptype|TimeUnits|DatasetUnits|steps|values per step|components|flags per step".
Writes to OUT.bin, group after group in the same order: Times as float64, Values as float32, Active as
uint8 (when present), Mins and Maxs as float32, all little-endian.
"""
import sys

import h5py
import numpy as np


def text(value):
    value = value[0] if getattr(value, "shape", ()) else value
    return value.decode() if isinstance(value, bytes) else str(value)


def main(path, out_path):
    groups = []
    with h5py.File(path, "r") as f, open(out_path, "wb") as out:
        print("%s|%s" % (text(f["File Type"][()]), repr(float(f["File Version"][0]))))
        f.visititems(lambda name, obj: groups.append(name) if isinstance(obj, h5py.Group) and "Values" in obj else None)
        for name in sorted(groups):
            g = f[name]
            values = g["Values"]
            active = g["Active"] if "Active" in g else None
            print("|".join([name, text(g.attrs["Grouptype"]), text(g.attrs["TimeUnits"]),
                            text(g.attrs["DatasetUnits"]), str(values.shape[0]), str(values.shape[1]),
                            str(values.shape[2] if values.ndim == 3 else 1),
                            str(active.shape[1] if active is not None else 0)]))
            out.write(np.asarray(g["Times"][()], dtype="<f8").tobytes())
            out.write(np.asarray(values[()], dtype="<f4").tobytes())
            if active is not None:
                out.write(np.asarray(active[()], dtype="u1").tobytes())
            out.write(np.asarray(g["Mins"][()], dtype="<f4").tobytes())
            out.write(np.asarray(g["Maxs"][()], dtype="<f4").tobytes())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
