#!/usr/bin/python3
"""Puts the .xmdf models of the end-to-end cases into models/, from the fixtures of tests/data/xmdf.

river.xmdf    the engine-style tree (Temporal, Maximums, Minimums and Times folders; Depth, Water Level
              as a plane 0.5*x + 0.25*y + c, Vector Velocity), beside its mesh river.2dm.
noactive.xmdf Temporal/Depth and Maximums/Depth without wet/dry flags (no Duration Above dataset),
              beside noactive.2dm (a copy of river.2dm).
notxmdf.xmdf  a text file, beside notxmdf.2dm (a copy of river.2dm).
nonascii.xmdf, collide.xmdf, closetimes.xmdf, nonfinite.xmdf, cycle.xmdf
              the fixtures of the same names (close_times.xmdf) of tests/data/xmdf: dataset names that
              differ past a byte above 127, datasets whose output names would be one, times alike at 4
              decimals or held twice, times and values that are not finite numbers, and a link cycle;
              each beside a copy of river.2dm.
shortactive.xmdf, textvalues.xmdf, notimeunits.xmdf, noversion.xmdf, nofiletype.xmdf
              the damaged fixtures short_active.xmdf, text_values.xmdf, no_time_units.xmdf,
              no_version.xmdf and no_file_type.xmdf of tests/data/xmdf, each beside a copy of river.2dm.

Run: python3 tests/data/e2e/make_xmdf_fixtures.py   (after tests/data/xmdf/make_fixtures.py)
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "xmdf")
MODELS = os.path.join(HERE, "models")

COPIES = [
    ("engine.xmdf", "river.xmdf"), ("river.2dm", "river.2dm"),
    ("vector_only.xmdf", "vonly.xmdf"), ("river.2dm", "vonly.2dm"),
    ("no_active.xmdf", "noactive.xmdf"), ("river.2dm", "noactive.2dm"),
    ("not_hdf5.xmdf", "notxmdf.xmdf"), ("river.2dm", "notxmdf.2dm"),
    ("nonascii.xmdf", "nonascii.xmdf"), ("river.2dm", "nonascii.2dm"),
    ("collide.xmdf", "collide.xmdf"), ("river.2dm", "collide.2dm"),
    ("close_times.xmdf", "closetimes.xmdf"), ("river.2dm", "closetimes.2dm"),
    ("nonfinite.xmdf", "nonfinite.xmdf"), ("river.2dm", "nonfinite.2dm"),
    ("cycle.xmdf", "cycle.xmdf"), ("river.2dm", "cycle.2dm"),
    ("short_active.xmdf", "shortactive.xmdf"), ("river.2dm", "shortactive.2dm"),
    ("text_values.xmdf", "textvalues.xmdf"), ("river.2dm", "textvalues.2dm"),
    ("no_time_units.xmdf", "notimeunits.xmdf"), ("river.2dm", "notimeunits.2dm"),
    ("no_version.xmdf", "noversion.xmdf"), ("river.2dm", "noversion.2dm"),
    ("no_file_type.xmdf", "nofiletype.xmdf"), ("river.2dm", "nofiletype.2dm"),
]

if __name__ == "__main__":
    for source, target in COPIES:
        shutil.copyfile(os.path.join(SOURCE, source), os.path.join(MODELS, target))
