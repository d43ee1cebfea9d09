#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end, twice: C and German locale).
# Then builds the two Windows programs and runs, under Wine, the 64-bit unit tests and the end-to-end
# tests against kestrum_w64.exe (the 32-bit program is built and checked, not run: these machines cannot
# run 32-bit programs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" </dev/null)

echo "== Windows programs"
start=$(date +%s)
bash scripts/build-windows.sh --tests
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One wineserver serves the whole Windows part: left to itself it exits a few seconds after its last
# program, and a program started while it is going away fails without a word. Wine's own services then
# live as long as it does, so the first program (which also makes the prefix) starts them with no
# output of a test to hold open.
# A server already running for the prefix (left by an earlier run) makes -p fail; that one serves instead.
mkdir -p "${WINEPREFIX:-$HOME/.wine}"
/usr/lib/wine/wineserver64 -p || true
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
/usr/lib/wine/wine64 build-windows/kestrum_w64.exe </dev/null >/dev/null 2>&1 || true
(cd build-w64 && ctest --output-on-failure -j"$(nproc)" </dev/null)
KESTRUM_E2E_WINDOWS=1 \
  KESTRUM_E2E_BINARY="bash $PWD/scripts/wine-run.sh $PWD/build-windows/kestrum_w64.exe" \
  KESTRUM_E2E_HOLDER="bash $PWD/scripts/wine-run.sh $PWD/build-w64/tests/kestrum_hold_file.exe" \
  build/tests/test_e2e </dev/null
echo "== Windows part took $(( $(date +%s) - start )) s"
