#!/usr/bin/env bash
# Builds the two Windows programs on Debian with one command: build-windows/kestrum_w64.exe (64-bit) and
# build-windows/kestrum_w32.exe (32-bit), each standing alone (C/C++ runtime and HDF5 linked statically,
# importing only Windows' own DLLs, which is checked here). Installs what it needs; HDF5 for Windows is
# built once and kept outside the repository (scripts/build-hdf5-mingw.sh).
#   --tests   also builds the 64-bit unit tests (build-w64/tests/*.exe, run under Wine by ctest there)
set -euo pipefail
cd "$(dirname "$0")/.."
with_tests=OFF
[ "${1:-}" = "--tests" ] && with_tests=ON
jobs="${KESTRUM_JOBS:-4}"

cache="$(bash scripts/build-hdf5-mingw.sh | tail -n 1)"

# Windows' own DLLs: anything else (libstdc++, winpthread, zlib, hdf5 DLLs) would have to travel with the
# program.
windows_dlls='^(kernel32|msvcrt|advapi32|user32|ws2_32|shell32|ole32|bcrypt|ntdll)\.dll$'

build_one() {
  local arch="$1" name="$2" tests="$3" dir="build-$4"
  cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-$arch.cmake" \
    -DKESTRUM_PROGRAM_NAME="$name" -DKESTRUM_TESTS="$tests" \
    -DKESTRUM_GTEST_SOURCE=/usr/src/googletest/googletest \
    -DHDF5_DIR="$cache/hdf5-$arch/share/cmake" -DHDF5_USE_STATIC_LIBRARIES=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
  local exe="$dir/$name.exe" objdump="$arch-w64-mingw32-objdump" bad
  [ "$arch" = i686 ] && objdump=i686-w64-mingw32-objdump
  bad="$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -Ev "$windows_dlls" || true)"
  if [ -n "$bad" ]; then
    echo "$exe imports DLLs that are not Windows' own: $bad" >&2
    exit 1
  fi
  mkdir -p build-windows
  cp "$exe" build-windows/
  echo "build-windows/$name.exe: imports $("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
}

build_one x86_64 kestrum_w64 "$with_tests" w64
build_one i686 kestrum_w32 OFF w32
