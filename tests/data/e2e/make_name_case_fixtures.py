#!/usr/bin/python3
"""Puts the models of the end-to-end cases of output names that differ in the case of letters beyond ASCII,
or hold names an .xmdf file marks as UTF-8, into models/ (with the writers of tests/data/xmdf/make_fixtures.py
and GDAL's ogr2ogr, as make_lp_names_fixtures.py does).

utf8names.2dm    a copy of tests/data/xmdf/river.2dm: 12 nodes on a 10 m lattice, 8 cells.
utf8names.xmdf   River/Temporal/Ödepth (the depths of engine.xmdf), River/Temporal/ödepth (+ 10),
                 River/Temporal/Üb (+ 20) and River/Temporal/Ìb (+ 30), 4 steps each at 0, 0.5, 1 and 1.5 h.
                 The names beyond ASCII are marked UTF-8 in the file, as h5py marks a name it is given as
                 text: Ö/ö are one letter ignoring case, Ü/Ì are two, whose UTF-8 bytes read in code page
                 1252 are "Ãœ"/"ÃŒ" (one name ignoring case).
utf8greek.2dm    a copy of river.2dm.
utf8greek.xmdf   River/Temporal/Ödepth (depths) and River/Temporal/Βάθος (+ 10), marked UTF-8: a name that
                 code page 1252 cannot hold beside one that it can.
utf8alike.2dm    a copy of river.2dm.
utf8alike.xmdf   River/Temporal/Ödepth marked UTF-8 (depths) and River/Temporal/Ödepth in the bytes of code
                 page 1252 (D6 "depth"), marked nothing (+ 10): two links of one group whose letters are alike.
utf8long.2dm     a copy of river.2dm.
utf8long.xmdf    River/Temporal/ödepth_long_name_to_pass_forty_bytes_xöx (depths) and
                 River/Temporal/Ωdepth_long_name_to_pass_forty_bytes_xΩx (+ 10), marked UTF-8: names whose
                 40th byte in UTF-8 is the first of a letter of two (the searched text of -path is cut
                 there), one beyond code page 1252.
lpnames_case     polylines "Öste", "öste" and "Река" as a shapefile set with -lco ENCODING=UTF-8, on the mesh
                 and water levels of make_cplp_encoding_fixtures.py (cplp_text.2dm, cplp_text_h.dat).

Run: /usr/bin/python3 tests/data/e2e/make_name_case_fixtures.py   (needs python3-h5py, python3-numpy, gdal-bin)
"""
import os
import shutil
import sys

import h5py

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")

sys.path.insert(0, HERE)
from make_lp_names_fixtures import lines  # noqa: E402
from make_times_fixtures import xm  # noqa: E402  (the .xmdf writers kept beside the reader fixtures)


def make_group(parent, name, utf8=None):
    """A group without modification times whose link is marked UTF-8 where its name goes beyond ASCII (as
    h5py's own create_group marks it), or as utf8 says."""
    if utf8 is None:
        utf8 = isinstance(name, str) and not name.isascii()
    gcpl = h5py.h5p.create(h5py.h5p.GROUP_CREATE)
    gcpl.set_obj_track_times(False)
    lcpl = h5py.h5p.create(h5py.h5p.LINK_CREATE)
    lcpl.set_char_encoding(h5py.h5t.CSET_UTF8 if utf8 else h5py.h5t.CSET_ASCII)
    raw = name if isinstance(name, bytes) else name.encode()
    h5py.h5g.create(parent.id, raw, lcpl=lcpl, gcpl=gcpl)
    return h5py.Group(h5py.h5g.open(parent.id, raw))


xm.make_group = make_group


def deeper(k, by):
    return [d + by for d in xm.depth(k)]


def xmdf(stem, names):
    shutil.copyfile(os.path.join(SOURCE, "river.2dm"), os.path.join(MODELS, stem + ".2dm"))
    # new_file joins its name to the xmdf folder: an absolute name puts the file here instead.
    with xm.new_file(os.path.join(MODELS, stem + ".xmdf")) as f:
        tmp = xm.folder(f, "River/Temporal")
        for k, name in enumerate(names):
            xm.dataset(tmp, name, xm.temporal(lambda t, by=10.0 * k: deeper(t, by)), active=xm.ACTIVE)


def check_marks(stem, expected):
    with h5py.File(os.path.join(MODELS, stem + ".xmdf"), "r") as f:
        group = f["River/Temporal"].id
        marks = {}
        for raw in group.__iter__():
            marks[raw] = group.links.get_info(raw).cset == h5py.h5t.CSET_UTF8
    assert marks == expected, marks


def main():
    xmdf("utf8names", ["Ödepth", "ödepth", "Üb", "Ìb"])
    check_marks("utf8names", {n.encode(): True for n in ["Ödepth", "ödepth", "Üb", "Ìb"]})
    xmdf("utf8greek", ["Ödepth", "Βάθος"])
    check_marks("utf8greek", {"Ödepth".encode(): True, "Βάθος".encode(): True})
    xmdf("utf8alike", ["Ödepth", "Ödepth".encode("cp1252")])
    check_marks("utf8alike", {"Ödepth".encode(): True, "Ödepth".encode("cp1252"): False})
    long = "depth_long_name_to_pass_forty_bytes_x"
    xmdf("utf8long", ["ö" + long + "öx", "Ω" + long + "Ωx"])
    check_marks("utf8long", {("ö" + long + "öx").encode(): True, ("Ω" + long + "Ωx").encode(): True})
    lines("lpnames_case", ["Öste", "öste", "Река"], "ESRI Shapefile", ("-lco", "ENCODING=UTF-8"))


if __name__ == "__main__":
    main()
