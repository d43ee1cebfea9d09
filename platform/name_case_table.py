#!/usr/bin/env python3
"""Writes platform/name_case_table.inc: the upper case of every letter beyond ASCII by which Windows file
systems match names ignoring case, as runs of letters that map alike.

The rule: each code point of the Basic Multilingual Plane whose upper case (Python's str.upper) is one
other code point maps to it (ö/Ö, é/É, Greek, Cyrillic, ⅰ/Ⅰ, ⓐ/Ⓐ); a letter whose upper case is several
(ß, ŉ) stays as it is, as do letters past U+FFFF (Windows keeps the upper case of 16-bit units only), and
no letter beyond ASCII maps to an ASCII one (ı and ſ stay apart from I and S, as on Windows).

Run it from the top of the tree: python3 platform/name_case_table.py
"""
import os
import unicodedata


def mappings():
    pairs = []
    for c in range(0x80, 0x10000):
        if 0xD800 <= c < 0xE000:
            continue
        u = chr(c).upper()
        if len(u) == 1 and ord(u) != c and ord(u) >= 0x80:
            pairs.append((c, ord(u)))
    return pairs


def runs(pairs):
    """Runs (first, count, stride, delta): first + stride * k maps to itself + delta for k < count."""
    out = []
    for c, u in pairs:
        d = u - c
        if out:
            first, count, stride, delta = out[-1]
            last = first + stride * (count - 1)
            if delta == d and count == 1 and c - first in (1, 2):
                out[-1] = (first, 2, c - first, d)
                continue
            if delta == d and c - last == stride:
                out[-1] = (first, count + 1, stride, d)
                continue
        out.append((c, 1, 1, d))
    return out


def main():
    table = runs(mappings())
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "name_case_table.inc")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("// Made by platform/name_case_table.py from the letters of Unicode %s; do not edit.\n"
                % unicodedata.unidata_version)
        f.write("// {first, count, stride, delta}: first + stride * k (k < count) has the upper case itself + delta.\n")
        for first, count, stride, delta in table:
            f.write("{0x%04X, %d, %d, %d},\n" % (first, count, stride, delta))
    print("%d runs written to %s" % (len(table), path))


if __name__ == "__main__":
    main()
