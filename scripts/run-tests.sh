#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end, twice: C and German locale).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" </dev/null
