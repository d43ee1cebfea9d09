#!/usr/bin/env bash
# Installs what is missing, builds, and converts the example model in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh
./build/kestrum -b </dev/null || true
