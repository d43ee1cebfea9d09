#!/usr/bin/python3
"""Writes a large synthetic model for the benchmarks: a regular mesh of nx x ny nodes split into two
triangles per square (about 1 million nodes and 2 million cells by default), a scalar depth .dat and a
vector velocity .dat with 10 output times each, the same results as big.xmdf (big/Temporal/Depth and
big/Temporal/Vector Velocity with the 10 times, big/Maximums/Depth with one step), laid out as engines
write them: one step per chunk, appended step by step; and for -cp/-lp a MapInfo layer of 2000
calibration points and one of 20 polylines of 500 vertices each across the mesh.

usage: make_model.py OUTDIR [nx ny]
"""
import os
import struct
import sys

import h5py
import numpy as np


def write_mesh(path, nx, ny, dx, x0, y0):
    n_nodes = nx * ny
    ii, jj = np.meshgrid(np.arange(nx), np.arange(ny), indexing="xy")
    x = (x0 + ii * dx).ravel()
    y = (y0 + jj * dx).ravel()
    z = (10.0 + 0.002 * ii + 0.001 * jj + 0.5 * np.sin(ii / 37.0) * np.cos(jj / 23.0)).ravel()
    with open(path, "w", newline="\n") as f:
        # The current header form: eight numbers, the line at least 83 characters long.
        f.write("MESH2D    %16.6f %16.6f %10.4f %10.1f %10.1f %10.4f %10.4f %10.4f\n"
                % (x0, y0, 0.0, ny - 1, nx - 1, dx, dx, 0.0))
        ids = np.arange(1, n_nodes + 1)
        lines = ["ND %d %.3f %.3f %.4f 0 0.0 0.0 0.0\n" % t for t in zip(ids, x, y, z)]
        f.writelines(lines)
        del lines
        cell = 0
        out = []
        for j in range(ny - 1):
            for i in range(nx - 1):
                a = j * nx + i + 1
                b = a + 1
                c = a + nx + 1
                d = a + nx
                cell += 1
                out.append("E3T %d %d %d %d 1 %d %d 0 N\n" % (cell, a, b, c, i + 1, j + 1))
                cell += 1
                out.append("E3T %d %d %d %d 1 %d %d 0 N\n" % (cell, a, c, d, i + 1, j + 1))
            if len(out) > 200000:
                f.writelines(out)
                out = []
        f.writelines(out)
    return n_nodes, cell, x, y, z


def write_dat(path, n_nodes, n_cells, vector, times, values_for_time, description):
    with open(path, "wb") as f:
        w = f.write
        w(struct.pack("<i", 3000))
        w(struct.pack("<ii", 100, 3))
        w(struct.pack("<ii", 110, 4))
        w(struct.pack("<ii", 120, 1))
        w(struct.pack("<i", 140 if vector else 130))
        w(struct.pack("<ii", 170, n_nodes))
        w(struct.pack("<ii", 180, n_cells))
        w(struct.pack("<i", 190) + description.encode().ljust(40)[:40])
        for t in times:
            vals, active = values_for_time(t)
            w(struct.pack("<i", 200))
            w(struct.pack("<bf", 1, t))
            w(active.astype(np.int8).tobytes())
            w(vals.astype("<f4").tobytes())
        w(struct.pack("<i", 210))


def xmdf_text(text):
    # A fixed, null-terminated string in a 1-element array, as the result files hold their texts.
    t = h5py.h5t.C_S1.copy()
    t.set_size(len(text) + 1)
    t.set_strpad(h5py.h5t.STR_NULLTERM)
    return t, np.array([text.encode()], dtype="S%d" % (len(text) + 1))


def xmdf_text_attr(obj, name, text):
    tid, value = xmdf_text(text)
    h5py.h5a.create(obj.id, name.encode(), tid, h5py.h5s.create_simple((1,))).write(value, mtype=tid)


def xmdf_dataset(parent, name, vector, n_nodes, n_cells, steps):
    """steps: (time, values, active) in time order; values flat, x and y interleaved for a vector."""
    g = parent.create_group(name)
    xmdf_text_attr(g, "Grouptype", "DATASET VECTOR" if vector else "DATASET SCALAR")
    g.attrs.create("Data Type", np.array([0], dtype="<i4"))
    xmdf_text_attr(g, "TimeUnits", "Hours")
    xmdf_text_attr(g, "DatasetUnits", "m")
    g.attrs.create("DatasetCompression", np.array([-1], dtype="<i4"))
    row = (n_nodes, 2) if vector else (n_nodes,)
    values = g.create_dataset("Values", shape=(0,) + row, maxshape=(None,) + row, chunks=(1,) + row, dtype="<f4")
    active = g.create_dataset("Active", shape=(0, n_cells), maxshape=(None, n_cells), chunks=(1, n_cells),
                              dtype="u1")
    arrays = {k: g.create_dataset(k, shape=(0,), maxshape=(None,), chunks=(10,), dtype=t)
              for k, t in (("Times", "<f8"), ("Mins", "<f4"), ("Maxs", "<f4"))}
    for k, (t, vals, act) in enumerate(steps):
        vals = vals.astype("<f4").reshape(row)
        mags = np.sqrt((vals.astype(np.float64) ** 2).sum(axis=1)) if vector else vals
        for a in (values, active, *arrays.values()):
            a.resize(k + 1, axis=0)
        values[k] = vals
        active[k] = act.astype("u1")
        arrays["Times"][k] = t
        arrays["Mins"][k] = mags.min()
        arrays["Maxs"][k] = mags.max()


def write_xmdf(path, n_nodes, n_cells, times, depth, velocity):
    with h5py.File(path, "w") as f:
        tid, value = xmdf_text("Xmdf")
        h5py.h5d.create(f.id, b"File Type", tid, h5py.h5s.create_simple((1,))).write(
            h5py.h5s.ALL, h5py.h5s.ALL, value, mtype=tid)
        f.create_dataset("File Version", data=np.array([99.99], dtype="<f4"))
        mesh = f.create_group("big")
        xmdf_text_attr(mesh, "Grouptype", "MESH")
        folders = {}
        for name in ("Temporal", "Maximums"):
            folders[name] = mesh.create_group(name)
            xmdf_text_attr(folders[name], "Grouptype", "Generic")
        xmdf_dataset(folders["Temporal"], "Depth", False, n_nodes, n_cells, ((t, *depth(t)) for t in times))
        xmdf_dataset(folders["Temporal"], "Vector Velocity", True, n_nodes, n_cells,
                     ((t, *velocity(t)) for t in times))
        xmdf_dataset(folders["Maximums"], "Depth", False, n_nodes, n_cells, [(0.0, *depth(times[-1]))])


def write_layers(out, x0, y0, width, height):
    header = ['Version 300', 'Charset "WindowsLatin1"', 'Delimiter ","',
              'CoordSys Earth Projection 8, 116, "m", 147, 0, 0.9996, 500000, 10000000']
    rng = np.random.default_rng(7)
    px = x0 + rng.uniform(0.0, width, 2000)
    py = y0 + rng.uniform(0.0, height, 2000)
    with open(os.path.join(out, "bench_cp.mif"), "w", newline="\n") as f:
        f.write("\n".join(header + ["Columns 2", "  Observed Float", "  Label Char(20)", "Data", ""]) + "\n")
        f.writelines("Point %.3f %.3f\n" % p for p in zip(px, py))
    with open(os.path.join(out, "bench_cp.mid"), "w", newline="\n") as f:
        f.writelines('%.3f,"CP%d"\n' % (10.0 + k % 7, k) for k in range(2000))
    with open(os.path.join(out, "bench_lp.mif"), "w", newline="\n") as f:
        f.write("\n".join(header + ["Columns 1", "  Name Char(20)", "Data", ""]) + "\n")
        for line in range(20):
            f.write("Pline 500\n")
            yl = y0 + height * (line + 0.5) / 20.0
            for k in range(500):
                x = x0 + width * k / 499.0
                f.write("%.3f %.3f\n" % (x, yl + 0.05 * height / 20.0 * np.sin(k / 15.0)))
    with open(os.path.join(out, "bench_lp.mid"), "w", newline="\n") as f:
        f.writelines('"Reach %d"\n' % line for line in range(20))
    # Many short polylines of one name: each profile's .csv name is made unique, and every one is a new
    # file in the same folder.
    for count in (5000, 20000):
        lx = x0 + rng.uniform(0.0, width - 50.0, count)
        ly = y0 + rng.uniform(0.0, height, count)
        with open(os.path.join(out, "bench_same_%d.mif" % count), "w", newline="\n") as f:
            f.write("\n".join(header + ["Columns 1", "  Name Char(20)", "Data", ""]) + "\n")
            f.writelines("Line %.3f %.3f %.3f %.3f\n" % (a, b, a + 50.0, b) for a, b in zip(lx, ly))
        with open(os.path.join(out, "bench_same_%d.mid" % count), "w", newline="\n") as f:
            f.writelines('"Reach"\n' for _ in range(count))


def main():
    out = sys.argv[1]
    nx = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    ny = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    os.makedirs(out, exist_ok=True)
    n_nodes, n_cells, x, y, z = write_mesh(os.path.join(out, "big.2dm"), nx, ny, 5.0, 300000.0, 6000000.0)
    times = [float(t) for t in range(1, 11)]
    xr = (x - x.min()) / max(1.0, x.max() - x.min())

    def depth(t):
        wl = 10.0 + 0.25 * t + 2.0 * (1.0 - xr)
        d = np.maximum(0.0, wl - z)
        active = np.ones(n_cells, dtype=np.int8)
        return d, active

    def velocity(t):
        d, active = depth(t)
        v = np.empty(2 * n_nodes, dtype=np.float32)
        v[0::2] = 0.5 * d * np.cos(xr * 3.0 + t)
        v[1::2] = 0.3 * d * np.sin(xr * 2.0 + t)
        return v, active

    write_dat(os.path.join(out, "big_d.dat"), n_nodes, n_cells, False, times, depth, "Depth")
    write_dat(os.path.join(out, "big_V.dat"), n_nodes, n_cells, True, times, velocity, "Velocity")
    write_xmdf(os.path.join(out, "big.xmdf"), n_nodes, n_cells, times, depth, velocity)
    write_layers(out, 300000.0, 6000000.0, 5.0 * (nx - 1), 5.0 * (ny - 1))
    print("wrote %d nodes, %d cells, %d times to %s" % (n_nodes, n_cells, len(times), out))


if __name__ == "__main__":
    main()
