#!/usr/bin/env bash
# Times whole kestrum processes on the large synthetic model (made once by make_model.py into
# bench/out/model) and reports wall time and peak memory of each run.
# usage: bench/run.sh [nx ny]     (default 1000 x 1000 nodes: about 1 million nodes, 2 million cells)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
nx="${1:-1000}"
ny="${2:-1000}"
model="$top/bench/out/model_${nx}x${ny}"
bash "$top/scripts/build.sh" >/dev/null
bin="$top/build/kestrum"
if [ ! -f "$model/big_V.dat" ] || [ ! -f "$model/big.xmdf" ] || [ ! -f "$model/bench_same_20000.mid" ]; then
  /usr/bin/python3 "$top/bench/make_model.py" "$model" "$nx" "$ny"
fi
printf 'PROJCS["synthetic",GEOGCS["GCS_WGS_1984"],UNIT["Meter",1.0]]\n' > "$model/Header.prj"
work="$top/bench/out/run"
rm -rf "$work" && mkdir -p "$work"
cp "$model"/* "$work"/
cd "$work"

echo "cores: $(nproc); model: $(du -sh . | cut -f1) in $work"
run() {
  local label="$1"; shift
  /usr/bin/time -f "%e s  %M KiB peak  | $label" "$bin" "$@" </dev/null >/dev/null 2>/tmp/kestrum_bench_time || true
  tail -n 1 /tmp/kestrum_bench_time
}
# The same with the console written to a log in the folder, line by line as it is printed.
runLogged() {
  local label="$1"; shift
  /usr/bin/time -f "%e s  %M KiB peak  | $label" "$bin" "$@" </dev/null >console.log 2>/tmp/kestrum_bench_time || true
  tail -n 1 /tmp/kestrum_bench_time
}
run "-asc one time"       -b -asc -t5 big_d.dat
run "-asc every time"     -b -asc -tAll big_d.dat
runLogged "-asc every time > console.log" -b -asc -tAll big_d.dat
run "-asc one time .xmdf"   -b -asc -typed -t5 big.xmdf
run "-asc every time .xmdf" -b -asc -typed -tAll big.xmdf
run "-shp points one time" -b -shp -t5 big_d.dat
run "-shp arrows one time" -b -shp -vector -t5 big_V.dat
run ".2dm to -shp"        -b -shp big.2dm
run "-cp -lp every time"  -b -cp bench_cp.mif -lp bench_lp.mif -tAll big_d.dat
run "-lp 5000 lines of one name"  -b -lp bench_same_5000.mif -t5 big_d.dat
run "-lp 20000 lines of one name" -b -lp bench_same_20000.mif -t5 big_d.dat
runLogged "-lp 20000 lines of one name > console.log" -b -lp bench_same_20000.mif -t5 big_d.dat
echo "outputs: $(du -sh . | cut -f1)"
