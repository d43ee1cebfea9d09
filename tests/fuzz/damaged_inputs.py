#!/usr/bin/env python3
"""Damaged-input campaign: runs a sanitized kestrum on mutated models and odd option values.

Not part of ctest or CI (it runs for as long as it is told to). It
  1. builds a copy of the program with -fsanitize=address,undefined into build-fuzz/ (its own folder);
  2. takes the small models of the end-to-end tests (.2dm, .dat), the raster tables of the world-file tests
     (.tab) and projection headers (Header.mif, Header.prj) as seeds;
  3. per case: mutates one or two input files (bytes, 32-bit fields, numbers in text lines, lines cut,
     repeated or dropped) and/or the option values, runs the program in a fresh folder with a timeout and no
     standard input, and classifies the run:
       crash       killed by a signal, or an exit status other than 0 and 1
       sanitizer   an AddressSanitizer or UndefinedBehaviorSanitizer report
       hang        still running at the timeout
       unreadable  exit status 0, but GDAL cannot open a GIS output (ogrinfo / gdalinfo)
       asterisks   exit status 0, but a text output holds a run of asterisks (a value lost to its field)
       leftover    exit status 0 or 1, but a part-written output (".kestrum-tmp") is left in the folder
     A request for more memory than there is, which a sanitized build reports instead of throwing, is run
     again with the plain build of build/ and judged by that run.
  4. keeps every finding under <out>/findings/<class>-<n>/ with its inputs, arguments, console and a
     repro.sh, and prints a summary at the end.

Usage (from the repository root):
  python3 tests/fuzz/damaged_inputs.py --minutes 30 --jobs 2 --out /tmp/kestrum-fuzz [--seed 1]
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODELS = os.path.join(ROOT, "tests", "data", "e2e", "models")
TABLES = os.path.join(ROOT, "tests", "data", "driver", "world_file")
BUILD = os.path.join(ROOT, "build-fuzz")
BINARY = os.path.join(BUILD, "kestrum")

TIMEOUT = 30  # seconds per run
SAN_ENV = {
    "ASAN_OPTIONS": "detect_leaks=0:allocator_may_return_null=1:malloc_limit_mb=3000:abort_on_error=0",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=0",
}
SAN_MARKERS = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: UndefinedBehaviorSanitizer")
# A sanitized operator new reports a request it cannot serve instead of throwing std::bad_alloc, so such a
# run is repeated with the plain build of build/, where the program's own out-of-memory handling runs.
OOM_MARKERS = ("allocator is out of memory", "requested allocation size", "exceeds maximum supported size")
PLAIN_BINARY = os.path.join(ROOT, "build", "kestrum")

# (mesh, results) pairs of the models; a results name of None converts the mesh itself.
PAIRS = [
    ("small.2dm", "small_d.dat"), ("small.2dm", "small_h.dat"), ("small.2dm", "small_V.dat"),
    ("small.2dm", "small_times.dat"), ("hires.2dm", "hires_h.dat"), ("cc.2dm", "cc_d.dat"),
    ("cc.2dm", "cc_V.dat"), ("small.2dm", None), ("hires.2dm", None),
]
FORMATS = ["-mif", "-shp", "-asc", "-txt"]
ODD_NUMBERS = ["0", "-0", "1e308", "-1e308", "1e38", "3.4e38", "1e-30", "nan", "inf", "-inf", "99999999999",
               "2147483647", "-2147483648", "0.0001", "1e6", "-1", "", ",", "/", "1.500", "x"]
TEXT_NUMBERS = ["0", "-0", "1e308", "-1e308", "6e8", "-1.2e7", "1e38", "nan", "inf", "99999999999", "-1",
                "2147483648", "0.0000001", "", "1e", "--5", "123456789012345678901234567890"]
INT_FIELDS = [0, -1, 1, 2, 3, 100, 200, 210, 0x7FFFFFFF, -0x80000000, 1 << 24, 100000, 999999999]
FLOAT_FIELDS = [float("nan"), float("inf"), -float("inf"), 3.4e38, -3.4e38, 1e30, 0.0, -0.0, 99999.0,
                -99999.0, 1e-40, 0.50001, 1e8]


def build():
    os.makedirs(BUILD, exist_ok=True)
    flags = "-fsanitize=address,undefined -fno-omit-frame-pointer -O1 -g"
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DCMAKE_CXX_FLAGS=" + flags, "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j2", "--target", "kestrum"], check=True, stdout=subprocess.DEVNULL)


# ---- mutations -------------------------------------------------------------------------------------------
def mutate_bytes(rng, data):
    data = bytearray(data)
    kind = rng.choice(["flip", "truncate", "insert", "repeat", "field32", "float32", "zero"])
    if not data:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 16)))
    pos = rng.randrange(len(data))
    if kind == "flip":
        for _ in range(rng.randrange(1, 5)):
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    elif kind == "truncate":
        del data[pos:]
    elif kind == "insert":
        data[pos:pos] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 9)))
    elif kind == "repeat":
        end = min(len(data), pos + rng.randrange(1, 64))
        data[pos:pos] = data[pos:end]
    elif kind == "zero":
        end = min(len(data), pos + rng.randrange(1, 32))
        data[pos:end] = bytes(end - pos)
    else:
        pos -= pos % 4
        if pos + 4 <= len(data):
            if kind == "field32":
                data[pos:pos + 4] = struct.pack("<i", rng.choice(INT_FIELDS))
            else:
                data[pos:pos + 4] = struct.pack("<f", rng.choice(FLOAT_FIELDS))
    return bytes(data)


NUMBER = re.compile(rb"-?\d+(\.\d*)?([eE][-+]?\d+)?")


def mutate_text(rng, data):
    lines = data.split(b"\n")
    kind = rng.choice(["number", "number", "number", "drop", "repeat", "cut", "swap", "bytes"])
    if kind == "bytes" or len(lines) < 2:
        return mutate_bytes(rng, data)
    i = rng.randrange(len(lines))
    if kind == "number":
        found = list(NUMBER.finditer(lines[i]))
        if found:
            m = rng.choice(found)
            lines[i] = lines[i][:m.start()] + rng.choice(TEXT_NUMBERS).encode() + lines[i][m.end():]
    elif kind == "drop":
        del lines[i]
    elif kind == "repeat":
        lines.insert(i, lines[i])
    elif kind == "cut":
        lines[i] = lines[i][:rng.randrange(len(lines[i]) + 1)]
    else:
        j = rng.randrange(len(lines))
        lines[i], lines[j] = lines[j], lines[i]
    return b"\n".join(lines)


def mutate_file(rng, path):
    with open(path, "rb") as f:
        data = f.read()
    binary = path.endswith(".dat")
    for _ in range(rng.randrange(1, 3)):
        data = mutate_bytes(rng, data) if binary else mutate_text(rng, data)
    with open(path, "wb") as f:
        f.write(data)


def odd(rng):
    return rng.choice(ODD_NUMBERS) if rng.random() < 0.7 else repr(rng.uniform(-1e6, 1e6))


def option_values(rng, fmt, vector):
    args = [fmt]
    pool = [
        lambda: "-prec" + rng.choice(["6.3", "1.500", "0.0", "99999.99999", "2000000000.0", "20.40", "5.", ".3"]),
        lambda: "-grid" + odd(rng), lambda: "-cd" + odd(rng), lambda: "-t" + odd(rng), lambda: "-tAll",
        lambda: "-max", lambda: "-min", lambda: "-region", lambda: "-vmax" + odd(rng), lambda: "-slant" + odd(rng),
        lambda: "-pts" + rng.choice(["H", "CH", "All", "\"x y\"", ""]), lambda: "-dttol" + odd(rng), lambda: "-cc",
        lambda: "-sgs", lambda: "-sec", lambda: "-type" + rng.choice(["h", "d", "v", "all", "foo"]),
    ]
    if vector:
        pool += [lambda: "-vector", lambda: "-sf" + odd(rng), lambda: "-ttf" + odd(rng), lambda: "-vx",
                 lambda: "-vy", lambda: "-vdir", lambda: "-va", lambda: "-verbose", lambda: "-compass"]
    for _ in range(rng.randrange(0, 4)):
        args.append(rng.choice(pool)())
    if rng.random() < 0.1:
        args += ["-rmp", rng.choice(["Roads", "", "x" * 200])]
    return args


def make_case(rng, work):
    """Fills the folder work with the inputs of one case and gives the arguments."""
    kind = rng.random()
    if kind < 0.1:  # world file from a raster table
        tab = rng.choice([f for f in os.listdir(TABLES) if f.endswith(".tab")])
        shutil.copy(os.path.join(TABLES, tab), os.path.join(work, "in.tab"))
        mutate_file(rng, os.path.join(work, "in.tab"))
        return ["-b", "-wld", "in.tab"], ["in.tab"]
    mesh, results = rng.choice(PAIRS)
    shutil.copy(os.path.join(MODELS, mesh), os.path.join(work, mesh))
    names = [mesh]
    if results:
        shutil.copy(os.path.join(MODELS, results), os.path.join(work, results))
        names.append(results)
    for header in ("Header.mif", "Projection.prj"):
        shutil.copy(os.path.join(MODELS, header), os.path.join(work, "Header.prj" if header.endswith("prj") else header))
    names += ["Header.mif", "Header.prj"]
    if rng.random() < 0.75:
        for victim in rng.sample(names, rng.randrange(1, 3)):
            mutate_file(rng, os.path.join(work, victim))
    fmt = rng.choice(FORMATS)
    vector = bool(results) and "_V" in results
    args = ["-b"] + option_values(rng, fmt, vector)
    if results and not any(a in args for a in ("-tAll", "-max", "-min")) and not any(a.startswith("-t") for a in args):
        args.append(rng.choice(["-t0.5", "-t1", "-tAll", "-max"]))
    args.append(results or mesh)
    return args, names


# ---- one run ---------------------------------------------------------------------------------------------
def gdal_opens(path):
    """GDAL opens the output and sees its features or its grid. A projection text that GDAL does not take is
    not counted: the program copies the user's header as it stands, and the campaign damages headers too."""
    raster = os.path.splitext(path)[1].lower() == ".asc"
    cmd = ["gdalinfo", "-stats", path] if raster else ["ogrinfo", "-ro", "-al", "-so", path]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    text = r.stdout.decode(errors="replace")
    return r.returncode == 0 and ("Size is" if raster else "Feature Count") in text, text


def run_case(seed, out_dir):
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="kfz_")
    try:
        args, inputs = make_case(rng, work)
        before = set(os.listdir(work))
        env = dict(os.environ, **SAN_ENV)
        start = time.time()
        try:
            p = subprocess.Popen([BINARY] + args, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, env=env, start_new_session=True)
            out, _ = p.communicate(timeout=TIMEOUT)
            status = p.returncode
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            out, _ = p.communicate()
            status = None
        console = out.decode(errors="replace")
        if status is not None and any(m in console for m in OOM_MARKERS) and os.path.exists(PLAIN_BINARY):
            for f in set(os.listdir(work)) - before:
                os.remove(os.path.join(work, f))
            try:
                r = subprocess.run([PLAIN_BINARY] + args, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, timeout=TIMEOUT)
                console = "(sanitized run: out of memory; plain run follows)\n" + r.stdout.decode(errors="replace")
                status = r.returncode
            except subprocess.TimeoutExpired:
                status = None
        findings = []
        if status is None:
            findings.append(("hang", "no end after %d s" % TIMEOUT))
        elif any(m in console for m in SAN_MARKERS):
            findings.append(("sanitizer", next(line for line in console.splitlines() if any(m in line for m in SAN_MARKERS))))
        elif status not in (0, 1):
            findings.append(("crash", "exit status %s" % status))
        if status in (0, 1):
            left = sorted(f for f in set(os.listdir(work)) - before if ".kestrum-tmp" in f)
            if left:
                findings.append(("leftover", ", ".join(left)))
        elif status == 0:
            made = sorted(set(os.listdir(work)) - before)
            for f in made:
                path = os.path.join(work, f)
                ext = os.path.splitext(f)[1].lower()
                if ext in (".mif", ".shp", ".asc"):
                    ok, text = gdal_opens(path)
                    if not ok:
                        last = text.strip().splitlines()[-1] if text.strip() else ""
                        findings.append(("unreadable", f + ": " + last))
                if ext in (".mid", ".mif", ".txt", ".asc", ".csv", ".wld", ".prj"):
                    with open(path, "rb") as fh:
                        if b"****" in fh.read():
                            findings.append(("asterisks", f))
        kept = []
        for cls, what in findings:
            dest = os.path.join(out_dir, "findings", "%s-%d" % (cls, seed))
            if os.path.exists(dest):
                continue
            os.makedirs(dest)
            for f in inputs:
                if os.path.exists(os.path.join(work, f)):
                    shutil.copy(os.path.join(work, f), dest)
            with open(os.path.join(dest, "console.txt"), "w") as fh:
                fh.write(console)
            with open(os.path.join(dest, "repro.sh"), "w") as fh:
                fh.write("#!/bin/sh\n# %s: %s\ncd \"$(dirname \"$0\")\" && %s %s </dev/null\n"
                         % (cls, what, BINARY, " ".join("'%s'" % a for a in args)))
            kept.append((cls, what, args))
        return status, time.time() - start, kept
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "kestrum-fuzz"))
    ap.add_argument("--no-build", action="store_true", help="use build-fuzz/kestrum as it is")
    a = ap.parse_args()
    if not a.no_build:
        build()
    os.makedirs(a.out, exist_ok=True)
    deadline = time.time() + a.minutes * 60.0
    counts, statuses, runs = {}, {}, 0
    seed = a.seed * 1000003
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        pending = set()
        while time.time() < deadline or pending:
            while time.time() < deadline and len(pending) < a.jobs * 2:
                pending.add(pool.submit(run_case, seed, a.out))
                seed += 1
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in done:
                status, _, kept = fut.result()
                runs += 1
                statuses[status] = statuses.get(status, 0) + 1
                for cls, what, args in kept:
                    counts[cls] = counts.get(cls, 0) + 1
                    print("%-10s %s  [%s]" % (cls, what, " ".join(args)), flush=True)
    print("\n%d runs; exit statuses: %s" % (runs, ", ".join("%s: %d" % (k, v) for k, v in sorted(statuses.items(), key=str))))
    print("findings: " + (", ".join("%s %d" % kv for kv in sorted(counts.items())) or "none"))
    print("kept under " + os.path.join(a.out, "findings"))
    return 1 if counts else 0


if __name__ == "__main__":
    sys.exit(main())
