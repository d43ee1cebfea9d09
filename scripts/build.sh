#!/usr/bin/env bash
# Configures and builds into build/ (Release). With an argument, builds only that target (e.g. kestrum).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$1"
else
  cmake --build build -j"$(nproc)"
fi
