#!/usr/bin/env bash
# Times this tree's kestrum side by side with the kestrum of another commit (built from git into a folder
# of its own) on the large synthetic model: best wall time of several runs and the largest peak memory.
# usage: bench/compare.sh BASE_COMMIT [runs] [nx ny]
#   KESTRUM_BENCH_CPUS=0,1  runs both binaries restricted to those cores (taskset)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
base="${1:?usage: bench/compare.sh BASE_COMMIT [runs] [nx ny]}"
runs="${2:-3}"
nx="${3:-1000}"
ny="${4:-1000}"
cpus="${KESTRUM_BENCH_CPUS:-}"
out="$top/bench/out"
model="$out/model_${nx}x${ny}"
hash="$(git -C "$top" rev-parse --short "$base")"

# The base binary: the commit's sources exported from git and built once, without tests.
basedir="$out/base-$hash"
if [ ! -x "$basedir/build/kestrum" ]; then
  rm -rf "$basedir" && mkdir -p "$basedir/src"
  git -C "$top" archive "$hash" | tar -x -C "$basedir/src"
  cmake -S "$basedir/src" -B "$basedir/build" -DCMAKE_BUILD_TYPE=Release -DKESTRUM_TESTS=OFF >/dev/null
  cmake --build "$basedir/build" -j4 --target kestrum >/dev/null
fi
bash "$top/scripts/build.sh" kestrum >/dev/null
if [ ! -f "$model/big_V.dat" ] || [ ! -f "$model/big.xmdf" ] || [ ! -f "$model/bench_same_20000.mid" ]; then
  /usr/bin/python3 "$top/bench/make_model.py" "$model" "$nx" "$ny"
fi
printf 'PROJCS["synthetic",GEOGCS["GCS_WGS_1984"],UNIT["Meter",1.0]]\n' > "$model/Header.prj"

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
echo "cores: $(nproc)${cpus:+ (runs on cores $cpus)}; base $hash; runs $runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-24s %12s %12s %14s %14s\n' conversion "base s" "this s" "base MB" "this MB"

# Best wall time and largest peak memory of `runs` runs of one binary, in a fresh folder each time. The
# console goes to $console: "null" (/dev/null), "file" (a log in the run's folder) or "pipe" (read by cat).
console=null
timed() { /usr/bin/time -f "%e %M" -o "$out/time-$$" "${pin[@]}" "$bin" "$@" </dev/null; }
timeOf() {
  local bin="$1"; shift
  local best="" peak=0 k
  for ((k = 0; k < runs; ++k)); do
    local work="$out/run-$$"
    rm -rf "$work" && mkdir -p "$work"
    ln -s "$model"/* "$work"/
    case "$console" in
      file) (cd "$work" && timed "$@" >console.log 2>&1) || true ;;
      pipe) (cd "$work" && timed "$@" 2>&1 | cat >/dev/null) || true ;;
      *) (cd "$work" && timed "$@" >/dev/null 2>&1) || true ;;
    esac
    read -r wall kib < <(tail -n 1 "$out/time-$$")
    if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best="$wall"; fi
    [ "$kib" -gt "$peak" ] && peak="$kib"
    rm -rf "$work"
  done
  echo "$best $((peak / 1024))"
}
row() {
  local label="$1"; shift
  read -r bw bm < <(timeOf "$basedir/build/kestrum" "$@")
  read -r tw tm < <(timeOf "$top/build/kestrum" "$@")
  printf '%-24s %12s %12s %14s %14s\n' "$label" "$bw" "$tw" "$bm" "$tm"
}
row "-asc one time"         -b -asc -t5 big_d.dat
row "-asc every time"       -b -asc -tAll big_d.dat
row "-shp points one time"  -b -shp -t5 big_d.dat
row "-shp arrows one time"  -b -shp -vector -t5 big_V.dat
row ".2dm to -shp"          -b -shp big.2dm
# Every console line is written out when printed: the cost of that over runs of every step.
console=file row "-asc every time > log"   -b -asc -tAll big_d.dat
console=pipe row "-shp every time | cat"   -b -shp -tAll big_d.dat
console=file row "-cp -lp every time > log" -b -cp bench_cp.mif -lp bench_lp.mif -tAll big_d.dat
console=file row "-lp 20000 lines > log"   -b -lp bench_same_20000.mif -t5 big_d.dat
rm -f "$out/time-$$"
