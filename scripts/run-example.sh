#!/usr/bin/env bash
# Installs what is missing, builds, and converts the example model of examples/creek. The outputs are
# written beside a copy of the model in out/example/ (the repository's own files stay as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh kestrum
rm -rf out/example && mkdir -p out/example && cp examples/creek/* out/example/
cd out/example
run() { echo "+ kestrum $*"; ../../build/kestrum "$@" </dev/null >>kestrum.log; }
run -b -shp -max creek_d.dat             # maximum depth as points: creek_dMax_P.shp/.shx/.dbf/.prj
run -b -asc -max creek_d.dat             # maximum depth as a grid: creek_dMax_g002.50.asc/.prj
run -b -shp -vector -t2 creek_V.dat      # velocity arrows at 2 hours: creek_V_t2.0000_R.shp ...
run -b -mif creek.2dm                    # the mesh as MapInfo regions and points: creek.2dm.mif/.mid
echo "Outputs in $(pwd) (console output in kestrum.log):"
ls -1 | grep -v -E '^(creek\.2dm|creek_d\.dat|creek_V\.dat|Projection\.(prj|mif)|kestrum\.log)$'
