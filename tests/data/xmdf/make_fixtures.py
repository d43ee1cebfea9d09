#!/usr/bin/python3
"""Builds the .xmdf fixtures of the XMDF layer and reader tests, and the mesh they belong to.

Run: /usr/bin/python3 tests/data/xmdf/make_fixtures.py   (needs python3-h5py and python3-numpy)

river.2dm  12 nodes on a 10 m square lattice (x 1000..1030, y 2000..2020, node n = 4*j + i + 1 at
           x = 1000 + 10 i, y = 2000 + 10 j), 8 cells: triangles 1, 2, 5, 6 and quadrilaterals 3, 4, 7, 8.
           Every .xmdf file below has 12 values and 8 activity flags per step.

engine.xmdf  a tree as hydraulic engines write it. Root: "File Type" "Xmdf" (null-terminated, 5 bytes),
           "File Version" 99.99 (float32), an "Origin" string and an empty "Coordinates" group.
           Group "River" (Grouptype MESH) with the folders (Grouptype Generic):
             Temporal/Depth            scalar, times 0.0 0.5 1.0 1.5 Hours; Active: step 1 cell 4 dry,
                                       step 4 cells 7 and 8 dry, else all wet
             Temporal/Water Level      scalar, the PLANE 0.5*x + 0.25*y + c at the nodes, c = -990 + 0.5*(k-1)
                                       at step k (values 10 .. 31.5, exact in float32); all wet
             Temporal/Vector Velocity  vector, same times and Active as Depth
             Maximums/Depth, Maximums/Water Level (the plane with c = -988.5), Maximums/Vector Velocity,
             Minimums/Water Level (the plane with c = -990): one step at time 0.0
             Times/Time of Peak h, Times/Duration Above 0.1m, Times/Time of First Depth > 0.1m: one step
                                       at time 0.0, values in hours
           Dataset groups: Grouptype "DATASET SCALAR"/"DATASET VECTOR", Data Type 0, TimeUnits "Hours",
           DatasetUnits ("m", "m/s", "h"), DatasetCompression -1; Temporal/Depth also has Reftime.
           Scalar listing order: River/Maximums/Depth, River/Maximums/Water Level,
           River/Minimums/Water Level, River/Temporal/Depth, River/Temporal/Water Level,
           River/Times/Duration Above 0.1m, River/Times/Time of First Depth > 0.1m,
           River/Times/Time of Peak h. Vector: River/Maximums/Vector Velocity,
           River/Temporal/Vector Velocity.
no_active.xmdf     River/Temporal/Depth (4 steps) and River/Maximums/Depth as in engine.xmdf, without Active.
times32.xmdf       River/Temporal/Depth and River/Temporal/Vector Velocity with 32-bit float Times.
no_grouptype.xmdf  the Depth, Water Level and Vector Velocity datasets of engine.xmdf, no Grouptype on the
                   mesh group, the folders or the dataset groups (known by Times, Values, Mins and Maxs);
                   the vector one is known by its Values being (nT, n, 2).
null_padded.xmdf   River/Temporal/Depth and River/Maximums/Depth with every string null-padded: "File Type"
                   8 bytes "Xmdf\\0\\0\\0\\0", Grouptype and TimeUnits padded to 16 bytes.
vlen_strings.xmdf  River/Temporal/Depth with every string variable-length (as h5py writes Python texts):
                   "File Type", Grouptype and TimeUnits.
no_file_type.xmdf  an HDF5 file holding River/Temporal/Depth but no "File Type": not XMDF.
not_hdf5.xmdf      a text file.
truncated.xmdf     the first half of engine.xmdf.
wrong_counts.xmdf  River/Temporal/Depth whose Active has 7 flags per step and whose Times has 3 entries
                   for 4 steps of Values: counts that disagree.
nonascii.xmdf      River/Temporal/Depth as in engine.xmdf and River/Temporal/Depth\u00e9 (UTF-8 name, values
                   depth + 10): two names alike up to their first byte above 127.
collide.xmdf       datasets named Depth whose output names would be one: Alpha/Maximums/Depth (depth(3)) and
                   Beta/Maximums/Depth (depth(3) + 5), two mesh groups; Model/Other/Depth (depth + 20) and
                   Model/Temporal/Depth (depth), 4 steps each; Model/Sub/Maximums/Depth (depth(3) + 30) and
                   Model/Sub/Minimums/Depth (depth(0) + 40), nested folders that share three letters;
                   Model/Maximums/Bed Level (1.0) and Model/Maximums/bed level (2.0), alike but for case.
close_times.xmdf   River/Temporal/Depth at the times 1.00001, 1.00002 and 2.0 (alike at 4 decimals) and
                   River/Temporal/Water Level at 0.5, 0.5, 1.0 (a time held twice), River/Temporal/Velocity
                   (scalar) at 0.0 and 1e17 (too wide for the time field of a name).
nonfinite.xmdf     River/Temporal/Depth whose step 2 has the time NaN; River/Minimums/Depth at time +inf;
                   River/Temporal/Water Level (all finite times) whose value 5 of step 3 is +inf;
                   River/Temporal/Vector Velocity whose value 2 of step 1 has the y component NaN.
cycle.xmdf         River/Temporal/Depth and a hard link River/Temporal/Up to the group River: a link cycle.
deep.xmdf          River/Temporal/Depth and the folders River/F/F/.../F (70 deep) holding a Depth.
bad_values.xmdf    River/Temporal/Depth (Grouptype DATASET SCALAR) whose Values is (4, 12, 3): a shape that is
                   neither scalar nor vector values.
short_active.xmdf  River/Temporal/Depth as in engine.xmdf whose Active holds 3 steps for its 4 times.
text_values.xmdf   River/Temporal/Depth as in engine.xmdf whose Values are stored as text (4, 12) of "S8".
no_time_units.xmdf River/Temporal/Depth as in engine.xmdf without its TimeUnits attribute.
no_version.xmdf    River/Temporal/Depth as in engine.xmdf in a file without "File Version".
vector_only.xmdf   the two vector datasets of engine.xmdf, River/Maximums/Vector Velocity and
                   River/Temporal/Vector Velocity, and no scalar dataset: the counts come from a vector one.
no_datasets.xmdf   an XMDF file whose mesh group River/Temporal holds no dataset.
wl_no_active.xmdf  River/Maximums/Depth without Active (scalar dataset 1: the file counts no flags),
                   River/Maximums/Water Level (the plane, c = -988.5, cell 3 dry) and
                   River/Temporal/Water Level (4 steps, Active as engine.xmdf's Depth), both with Active.
"""
import os

import h5py
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
NX, NY = 4, 3
NODES = [(1000.0 + 10.0 * i, 2000.0 + 10.0 * j) for j in range(NY) for i in range(NX)]
N_VALUES = len(NODES)
# Kind, nodes, grid column and row of the lattice square the cell lies in.
CELLS = [("E3T", (1, 2, 6), 1, 1), ("E3T", (1, 6, 5), 1, 1), ("E4Q", (2, 3, 7, 6), 2, 1),
         ("E4Q", (3, 4, 8, 7), 3, 1), ("E3T", (5, 6, 10), 1, 2), ("E3T", (5, 10, 9), 1, 2),
         ("E4Q", (6, 7, 11, 10), 2, 2), ("E4Q", (7, 8, 12, 11), 3, 2)]
N_CELLS = len(CELLS)
TIMES = [0.0, 0.5, 1.0, 1.5]
ACTIVE = [[1, 1, 1, 0, 1, 1, 1, 1], [1] * 8, [1] * 8, [1, 1, 1, 1, 1, 1, 0, 0]]
BASE_DEPTH = [0.5, 0.25, 0.125, 0.0, 0.75, 1.0, 0.375, 0.0625, 1.5, 2.0, 0.625, 0.25]


def depth(k):
    return [d + 0.25 * k for d in BASE_DEPTH]


def plane(c):
    return [0.5 * x + 0.25 * y + c for x, y in NODES]


def velocity(k):
    return [(0.125 * (n % NX) + 0.0625 * k, -0.25 * (n // NX) + 0.5) for n in range(N_VALUES)]


def write_2dm():
    # The current form: a header line of eight numbers (origin, rotation, rows, columns, cell sizes, datum).
    lines = ["MESH2D    %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (1000.0, 2000.0, 0.0, 2.0, 3.0, 10.0, 10.0, 0.0)]
    for n, (x, y) in enumerate(NODES, 1):
        lines.append("ND %d %.3f %.3f %.3f 0 0.0 0.0 0.0" % (n, x, y, 1.0 + 0.25 * n))
    for e, (kind, ids, gi, gj) in enumerate(CELLS, 1):
        tail = " 0 N" if kind == "E3T" else " 0"
        lines.append("%s %d %s 1 %d %d%s" % (kind, e, " ".join(str(i) for i in ids), gi, gj, tail))
    with open(os.path.join(HERE, "river.2dm"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def string_type(length, padded):
    t = h5py.h5t.C_S1.copy()
    t.set_size(length)
    t.set_strpad(h5py.h5t.STR_NULLPAD if padded else h5py.h5t.STR_NULLTERM)
    return t


def text_value(text, padded, width):
    size = width if padded else len(text) + 1
    return string_type(size, padded), np.array([text.encode()], dtype="S%d" % size)


def set_text_attr(obj, name, text, padded=False, width=16, variable=False):
    if variable:
        obj.attrs.create(name, np.array([text], dtype=h5py.string_dtype("ascii")))
        return
    tid, value = text_value(text, padded, width)
    space = h5py.h5s.create_simple((1,))
    attr = h5py.h5a.create(obj.id, name.encode(), tid, space)
    attr.write(value, mtype=tid)


def make_group(parent, name):
    # Without modification times, so that a rebuilt fixture is the same to the byte.
    gcpl = h5py.h5p.create(h5py.h5p.GROUP_CREATE)
    gcpl.set_obj_track_times(False)
    h5py.h5g.create(parent.id, name.encode(), gcpl=gcpl)
    return parent[name]


def put_text_dataset(parent, name, text, padded=False, width=8):
    tid, value = text_value(text, padded, width)
    space = h5py.h5s.create_simple((1,))
    dcpl = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
    dcpl.set_obj_track_times(False)
    ds = h5py.h5d.create(parent.id, name.encode(), tid, space, dcpl=dcpl)
    ds.write(h5py.h5s.ALL, h5py.h5s.ALL, value, mtype=tid)


def new_file(name, version=99.99, padded=False, file_type=True, variable=False):
    f = h5py.File(os.path.join(HERE, name), "w")
    if variable:
        f.create_dataset("File Type", data=np.array(["Xmdf"], dtype=h5py.string_dtype("ascii")), track_times=False)
    elif file_type:
        put_text_dataset(f, "File Type", "Xmdf", padded)
    f.create_dataset("File Version", data=np.array([version], dtype="<f4"), track_times=False)
    return f


def folder(parent, path, grouptype=True, padded=False, variable=False):
    g = parent
    for part in path.split("/"):
        if part not in g:
            sub = make_group(g, part)
            if grouptype:
                set_text_attr(sub, "Grouptype", "MESH" if g.name == "/" else "Generic", padded, variable=variable)
        g = g[part]
    return g


def dataset(parent, name, steps, vector=False, active=None, units="m", grouptype=True, padded=False,
            times32=False, reftime=None, times=None, variable=False):
    """steps: list of (time, values); values are floats or (x, y) pairs. active: list of flag rows or None."""
    g = make_group(parent, name)
    if grouptype:
        set_text_attr(g, "Grouptype", "DATASET VECTOR" if vector else "DATASET SCALAR", padded, variable=variable)
    g.attrs.create("Data Type", np.array([0], dtype="<i4"))
    set_text_attr(g, "TimeUnits", "Hours", padded, variable=variable)
    set_text_attr(g, "DatasetUnits", units, padded, variable=variable)
    g.attrs.create("DatasetCompression", np.array([-1], dtype="<i4"))
    if reftime is not None:
        g.attrs.create("Reftime", np.array([reftime], dtype="<f8"))
    n_t = len(steps)
    t = [s[0] for s in steps] if times is None else times
    g.create_dataset("Times", data=np.array(t, dtype="<f4" if times32 else "<f8"), maxshape=(None,), chunks=(10,), track_times=False)
    values = np.array([s[1] for s in steps], dtype="<f4")
    g.create_dataset("Values", data=values, maxshape=(None,) + values.shape[1:], chunks=(1,) + values.shape[1:], track_times=False)
    mags = np.sqrt((values.astype(np.float64) ** 2).sum(axis=2)) if vector else values
    g.create_dataset("Mins", data=mags.min(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,), track_times=False)
    g.create_dataset("Maxs", data=mags.max(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,), track_times=False)
    if active is not None:
        a = np.array(active[:n_t], dtype="u1")
        g.create_dataset("Active", data=a, maxshape=(None, a.shape[1]), chunks=(1, a.shape[1]), track_times=False)
    return g


def temporal(fn):
    return [(t, fn(k)) for k, t in enumerate(TIMES)]


def engine():
    with new_file("engine.xmdf") as f:
        put_text_dataset(f, "Origin", "engine 2026", width=12)
        make_group(f, "Coordinates")
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Depth", temporal(depth), active=ACTIVE, reftime=2461000.5)
        dataset(tmp, "Water Level", temporal(lambda k: plane(-990.0 + 0.5 * k)), active=[[1] * 8] * 4)
        dataset(tmp, "Vector Velocity", temporal(velocity), vector=True, active=ACTIVE, units="m/s")
        mx = folder(f, "River/Maximums")
        dataset(mx, "Depth", [(0.0, depth(3))], active=[[1] * 8])
        dataset(mx, "Water Level", [(0.0, plane(-988.5))], active=[[1] * 8])
        dataset(mx, "Vector Velocity", [(0.0, velocity(3))], vector=True, active=[[1] * 8], units="m/s")
        mn = folder(f, "River/Minimums")
        dataset(mn, "Water Level", [(0.0, plane(-990.0))], active=[[1] * 8])
        ts = folder(f, "River/Times")
        peak = [0.25 * (n % 7) for n in range(N_VALUES)]
        dataset(ts, "Time of Peak h", [(0.0, peak)], active=[[1] * 8], units="h")
        dataset(ts, "Duration Above 0.1m", [(0.0, [1.5 - 0.125 * (n % 5) for n in range(N_VALUES)])],
                active=[[1] * 8], units="h")
        dataset(ts, "Time of First Depth > 0.1m", [(0.0, [0.125 * (n % 3) for n in range(N_VALUES)])],
                active=[[1] * 8], units="h")


def vector_only():
    with new_file("vector_only.xmdf") as f:
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Vector Velocity", temporal(velocity), vector=True, active=ACTIVE, units="m/s")
        mx = folder(f, "River/Maximums")
        dataset(mx, "Vector Velocity", [(0.0, velocity(3))], vector=True, active=[[1] * 8], units="m/s")

    with new_file("no_datasets.xmdf") as f:
        folder(f, "River/Temporal")


def no_active():
    with new_file("no_active.xmdf", version=1.8) as f:
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth))
        dataset(folder(f, "River/Maximums"), "Depth", [(0.0, depth(3))])


def times32():
    with new_file("times32.xmdf", version=2.1) as f:
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Depth", temporal(depth), active=ACTIVE, times32=True)
        dataset(tmp, "Vector Velocity", temporal(velocity), vector=True, active=ACTIVE, times32=True)


def no_grouptype():
    with new_file("no_grouptype.xmdf") as f:
        tmp = folder(f, "River/Temporal", grouptype=False)
        dataset(tmp, "Depth", temporal(depth), active=ACTIVE, grouptype=False)
        dataset(tmp, "Water Level", temporal(lambda k: plane(-990.0 + 0.5 * k)), active=[[1] * 8] * 4,
                grouptype=False)
        dataset(tmp, "Vector Velocity", temporal(velocity), vector=True, active=ACTIVE, grouptype=False)


def null_padded():
    with new_file("null_padded.xmdf", padded=True) as f:
        dataset(folder(f, "River/Temporal", padded=True), "Depth", temporal(depth), active=ACTIVE, padded=True)
        dataset(folder(f, "River/Maximums", padded=True), "Depth", [(0.0, depth(3))], active=[[1] * 8],
                padded=True)


def vlen_strings():
    with new_file("vlen_strings.xmdf", variable=True) as f:
        dataset(folder(f, "River/Temporal", variable=True), "Depth", temporal(depth), active=ACTIVE, variable=True)


def no_file_type():
    with new_file("no_file_type.xmdf", file_type=False) as f:
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)


def wrong_counts():
    with new_file("wrong_counts.xmdf") as f:
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=[a[:7] for a in ACTIVE],
                times=TIMES[:3])


def nonascii():
    with new_file("nonascii.xmdf") as f:
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Depth", temporal(depth), active=ACTIVE)
        dataset(tmp, "Depth\u00e9", temporal(lambda k: [d + 10.0 for d in depth(k)]), active=ACTIVE)


def collide():
    with new_file("collide.xmdf") as f:
        dataset(folder(f, "Alpha/Maximums"), "Depth", [(0.0, depth(3))], active=[[1] * 8])
        dataset(folder(f, "Beta/Maximums"), "Depth", [(0.0, [d + 5.0 for d in depth(3)])], active=[[1] * 8])
        dataset(folder(f, "Model/Other"), "Depth", temporal(lambda k: [d + 20.0 for d in depth(k)]), active=ACTIVE)
        dataset(folder(f, "Model/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        dataset(folder(f, "Model/Sub/Maximums"), "Depth", [(0.0, [d + 30.0 for d in depth(3)])], active=[[1] * 8])
        dataset(folder(f, "Model/Sub/Minimums"), "Depth", [(0.0, [d + 40.0 for d in depth(0)])], active=[[1] * 8])
        mx = folder(f, "Model/Maximums")
        dataset(mx, "Bed Level", [(0.0, [1.0] * N_VALUES)], active=[[1] * 8])
        dataset(mx, "bed level", [(0.0, [2.0] * N_VALUES)], active=[[1] * 8])


def close_times():
    with new_file("close_times.xmdf") as f:
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Depth", [(1.00001, depth(0)), (1.00002, depth(1)), (2.0, depth(2))], active=ACTIVE)
        dataset(tmp, "Water Level", [(0.5, plane(-990.0)), (0.5, plane(-989.5)), (1.0, plane(-989.0))],
                active=[[1] * 8] * 3)
        dataset(tmp, "Velocity", [(0.0, depth(0)), (1e17, depth(1))], active=ACTIVE[:2], units="m/s")


def nonfinite():
    nan, inf = float("nan"), float("inf")
    with new_file("nonfinite.xmdf") as f:
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Depth", temporal(depth), active=ACTIVE, times=[0.0, nan, 1.0, 1.5])
        level = [plane(-990.0 + 0.5 * k) for k in range(4)]
        level[2][4] = inf
        dataset(tmp, "Water Level", [(t, level[k]) for k, t in enumerate(TIMES)], active=[[1] * 8] * 4)
        speed = [velocity(k) for k in range(4)]
        speed[0][1] = (speed[0][1][0], nan)
        dataset(tmp, "Vector Velocity", [(t, speed[k]) for k, t in enumerate(TIMES)], vector=True, active=ACTIVE)
        dataset(folder(f, "River/Minimums"), "Depth", [(inf, depth(0))], active=[[1] * 8])


def cycle():
    with new_file("cycle.xmdf") as f:
        tmp = folder(f, "River/Temporal")
        dataset(tmp, "Depth", temporal(depth), active=ACTIVE)
        tmp["Up"] = f["River"]


def deep():
    with new_file("deep.xmdf") as f:
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        dataset(folder(f, "River/" + "/".join(["F"] * 70)), "Depth", temporal(depth), active=ACTIVE)


def bad_values():
    with new_file("bad_values.xmdf") as f:
        g = dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        del g["Values"]
        g.create_dataset("Values", data=np.zeros((4, N_VALUES, 3), dtype="<f4"), track_times=False)


def damaged():
    with new_file("short_active.xmdf") as f:
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE[:3])
    with new_file("text_values.xmdf") as f:
        g = dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        del g["Values"]
        text = np.array([["%.4f" % v for v in depth(k)] for k in range(len(TIMES))], dtype="S8")
        g.create_dataset("Values", data=text, track_times=False)
    with new_file("no_time_units.xmdf") as f:
        g = dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        del g.attrs["TimeUnits"]
    with new_file("no_version.xmdf") as f:
        dataset(folder(f, "River/Temporal"), "Depth", temporal(depth), active=ACTIVE)
        del f["File Version"]


def wl_no_active():
    with new_file("wl_no_active.xmdf") as f:
        mx = folder(f, "River/Maximums")
        dataset(mx, "Depth", [(0.0, depth(3))])
        dataset(mx, "Water Level", [(0.0, plane(-988.5))], active=[[1, 1, 0, 1, 1, 1, 1, 1]])
        dataset(folder(f, "River/Temporal"), "Water Level", temporal(lambda k: plane(-990.0 + 0.5 * k)),
                active=ACTIVE)


def broken():
    with open(os.path.join(HERE, "not_hdf5.xmdf"), "w", newline="\n") as f:
        f.write("This is a text file, not an XMDF result.\n")
    with open(os.path.join(HERE, "engine.xmdf"), "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "truncated.xmdf"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    write_2dm()
    engine()
    vector_only()
    no_active()
    times32()
    no_grouptype()
    null_padded()
    vlen_strings()
    no_file_type()
    wrong_counts()
    nonascii()
    collide()
    close_times()
    nonfinite()
    cycle()
    deep()
    bad_values()
    damaged()
    wl_no_active()
    broken()
