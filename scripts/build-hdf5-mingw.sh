#!/usr/bin/env bash
# Builds the HDF5 C library (static, with zlib) for 64-bit and 32-bit Windows from Debian's own hdf5
# source package, with Debian's mingw-w64 compilers. The result is kept outside the repository, so a
# second run only checks it:
#   $KESTRUM_MINGW_CACHE (default /var/cache/kestrum/mingw as root, else ~/.cache/kestrum-mingw)
#     hdf5-x86_64/  hdf5-i686/   install prefixes (lib/libhdf5.a, include/, share/cmake/)
# Prints the cache folder on its last line.
#
# The 64-bit configure checks and generator programs run under Wine. 32-bit programs cannot run on these
# machines, so the i686 build is given the check results (an initial cache), a type table derived from the
# 64-bit one, and the 64-bit settings generator (whose output does not depend on the CPU).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
jobs="${KESTRUM_JOBS:-4}"
# Bump when the recipe below changes, so cached builds of an older recipe are rebuilt.
recipe=1

if [ -n "${KESTRUM_MINGW_CACHE:-}" ]; then
  cache="$KESTRUM_MINGW_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/kestrum/mingw
else
  cache="$HOME/.cache/kestrum-mingw"
fi
mkdir -p "$cache"

# One build of a cache at a time: two checkouts building at once (or the tests beside a build) would
# remove each other's working folder. The second waits, then finds what the first made. flock holds the
# lock itself and closes it in the build, so that a Wine server left running by the build holds nothing.
lock="$cache/kestrum-build.lock"
if [ "${KESTRUM_MINGW_CACHE_LOCKED:-}" != "$cache" ]; then
  export KESTRUM_MINGW_CACHE_LOCKED="$cache"
  flock -n "$lock" true || echo "Waiting for another build of HDF5 for mingw-w64 in $cache" >&2
  exec flock -o "$lock" bash "$here/build-hdf5-mingw.sh" "$@"
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
apt_quiet() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" </dev/null; }

bash "$here/setup-windows.sh"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine64=/usr/lib/wine/wine64

# Debian's hdf5 source package: the version follows the libhdf5-dev the Linux build uses.
stamp_of() { echo "recipe=$recipe source=$1"; }
done_for() { [ -f "$cache/hdf5-$1/kestrum-stamp" ] && [ "$(cat "$cache/hdf5-$1/kestrum-stamp")" = "$(stamp_of "$2")" ]; }

enable_deb_src() {
  if apt-get indextargets 2>/dev/null | grep -q '^ShortDesc: Sources'; then return; fi
  local list=/etc/apt/sources.list.d/kestrum-deb-src.sources
  if [ ! -f "$list" ]; then
    echo "Enabling Debian source lists ($list)"
    # The same URIs, suites and keys as the binary lists, for source packages.
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$list" ] && continue
      grep -q '^URIs: .*debian' "$f" || continue
      sed -n '/^Types:/,/^$/p' "$f" | sed 's/^Types: deb$/Types: deb-src/'
      echo
    done | $SUDO tee "$list" >/dev/null
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list | $SUDO tee -a "${list%.sources}.list" >/dev/null
    fi
  fi
  apt_quiet update -q >/dev/null
}

source_version="$(dpkg-query -W -f='${source:Version}' libhdf5-dev 2>/dev/null || true)"
if [ -z "$source_version" ]; then
  source_version="$(apt-cache policy libhdf5-dev | sed -n 's/^  Candidate: //p')"
fi
if done_for x86_64 "$source_version" && done_for i686 "$source_version"; then
  echo "HDF5 $source_version for mingw-w64: cached"
  echo "$cache"
  exit 0
fi

work="$cache/work"
rm -rf "$work"
mkdir -p "$work/src"
enable_deb_src
(cd "$work/src" && apt-get source -q "hdf5=$source_version" >"$work/source.log" 2>&1) || {
  cat "$work/source.log" >&2; echo "apt-get source hdf5=$source_version failed" >&2; exit 1; }
src="$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name 'hdf5-*' | head -n1)"
[ -n "$src" ] || { echo "no hdf5 source folder in $work/src" >&2; exit 1; }

# mingw has no <sys/wait.h>, which H5private.h includes on every system with unistd.h.
if ! grep -q 'kestrum: no sys/wait.h on Windows' "$src/src/H5private.h"; then
  sed -i 's|^#include <sys/wait.h>$|#ifndef H5_HAVE_WIN32_API /* kestrum: no sys/wait.h on Windows */\n#include <sys/wait.h>\n#endif|' \
    "$src/src/H5private.h"
  grep -q 'kestrum: no sys/wait.h on Windows' "$src/src/H5private.h" || {
    echo "H5private.h: the sys/wait.h include was not found" >&2; exit 1; }
fi

common_options() {
  local triple="$1" prefix="$2"
  echo -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DHDF5_BUILD_TOOLS=OFF -DHDF5_BUILD_UTILS=OFF \
    -DHDF5_BUILD_EXAMPLES=OFF -DHDF5_BUILD_CPP_LIB=OFF -DHDF5_BUILD_FORTRAN=OFF -DHDF5_BUILD_JAVA=OFF \
    -DHDF5_BUILD_HL_LIB=OFF -DHDF5_ENABLE_SZIP_SUPPORT=OFF -DHDF5_ENABLE_Z_LIB_SUPPORT=ON \
    -DZLIB_INCLUDE_DIR=/usr/"$triple"/include -DZLIB_LIBRARY=/usr/"$triple"/lib/libz.a \
    -DZLIB_USE_EXTERNAL=OFF -DHDF5_ENABLE_THREADSAFE=OFF -DHDF5_ENABLE_PARALLEL=OFF
}

build_x86_64() {
  local prefix="$cache/hdf5-x86_64" build="$work/build-x86_64"
  rm -rf "$prefix"
  mkdir -p "$build"
  echo "HDF5 $source_version for x86_64-w64-mingw32: configuring (the checks run under Wine)"
  # One configure check writes its result into the working folder and reads it from the build folder.
  (cd "$build" && cmake -S "$src" -B . -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
      $(common_options x86_64-w64-mingw32 "$prefix") >"$work/configure-x86_64.log" 2>&1) || {
    tail -n 40 "$work/configure-x86_64.log" >&2; exit 1; }
  echo "HDF5 for x86_64-w64-mingw32: building"
  cmake --build "$build" -j"$jobs" >"$work/build-x86_64.log" 2>&1 || { tail -n 40 "$work/build-x86_64.log" >&2; exit 1; }
  cmake --install "$build" >/dev/null
  # What the i686 build takes from this one.
  mkdir -p "$prefix/generated"
  cp "$build/src/H5Tinit.c" "$build/bin/H5make_libsettings.exe" "$prefix/generated/"
  stamp_of "$source_version" >"$prefix/kestrum-stamp"
}

build_i686() {
  local prefix="$cache/hdf5-i686" build="$work/build-i686" gen="$cache/hdf5-x86_64/generated"
  rm -rf "$prefix"
  mkdir -p "$build/src"

  # H5detect's type table: i686 differs from x86_64 only in long double (12 bytes, 4-aligned) and in the
  # alignment of pointers and hvl_t (4).
  python3 - "$gen/H5Tinit.c" "$build/src/H5Tinit.c" <<'PY'
import sys
text = open(sys.argv[1]).read()
def once(old, new, start=0, end=None):
    global text
    end = len(text) if end is None else end
    at = text.find(old, start, end)
    if at < 0 or text.find(old, at + 1, end) >= 0:
        sys.exit("H5Tinit.c: expected one %r" % old)
    text = text[:at] + new + text[at + len(old):]
# The long double block runs from the end of the double block to its own alignment line.
start = text.index("H5T_NATIVE_DOUBLE_COMP_ALIGN_g")
end = text.index("H5T_NATIVE_LDOUBLE_COMP_ALIGN_g")
once("dt->shared->size = 16;", "dt->shared->size = 12;", start, end)
once("H5T_NATIVE_LDOUBLE_COMP_ALIGN_g = 16;", "H5T_NATIVE_LDOUBLE_COMP_ALIGN_g = 4;")
once("H5T_POINTER_COMP_ALIGN_g = 8;", "H5T_POINTER_COMP_ALIGN_g = 4;")
once("H5T_HVL_COMP_ALIGN_g = 8;", "H5T_HVL_COMP_ALIGN_g = 4;")
open(sys.argv[2], "w").write(text)
PY

  # The results of the configure checks that run programs, as the x86_64 run gives them (same x87
  # long double, same C runtime).
  cat >"$build/init-cache.cmake" <<'EOF'
set(H5_LDOUBLE_TO_LONG_SPECIAL "" CACHE INTERNAL "")
set(H5_LONG_TO_LDOUBLE_SPECIAL "" CACHE INTERNAL "")
set(H5_LDOUBLE_TO_LLONG_ACCURATE 1 CACHE INTERNAL "")
set(H5_LLONG_TO_LDOUBLE_CORRECT 1 CACHE INTERNAL "")
set(H5_NO_ALIGNMENT_RESTRICTIONS "" CACHE INTERNAL "")
set(H5_DISABLE_SOME_LDOUBLE_CONV "" CACHE INTERNAL "")
set(H5_HAVE_IOEO 1 CACHE INTERNAL "")
set(HAVE_IOEO_EXITCODE 0 CACHE INTERNAL "")
set(H5_PRINTF_LL_WIDTH "\"I64\"" CACHE INTERNAL "")
set(TEST_LFS_WORKS_RUN 0 CACHE INTERNAL "")
set(TEST_LFS_WORKS 1 CACHE INTERNAL "")
EOF
  # The i686 build runs two programs: the settings generator, for which the x86_64 one stands in, and
  # the decimal-precision check (it writes its result file into the working folder, which cmake reads
  # from the build folder). Anything else is a configure check without a given result: the build stops.
  cat >"$build/run-generator.sh" <<EOF
#!/usr/bin/env bash
if [ "\$(basename "\$1")" = H5make_libsettings.exe ]; then
  shift
  exec "$wine64" "$gen/H5make_libsettings.exe" "\$@"
elif grep -q pac_Cconftest.out "\$1"; then
  printf '21;33;' >pac_Cconftest.out
  exit 0
fi
echo "i686 HDF5: asked to run \$1, which cannot run here" >&2
touch "$build/ran-unknown"
exit 99
EOF
  chmod +x "$build/run-generator.sh"

  echo "HDF5 $source_version for i686-w64-mingw32: configuring (check results given)"
  (cd "$build" && cmake -S "$src" -B . -C "$build/init-cache.cmake" \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-i686.cmake" \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$build/run-generator.sh" \
      -DCMAKE_C_FLAGS="-D_FILE_OFFSET_BITS=64 -D_LARGEFILE64_SOURCE -D_LARGEFILE_SOURCE" \
      $(common_options i686-w64-mingw32 "$prefix") >"$work/configure-i686.log" 2>&1) || {
    tail -n 40 "$work/configure-i686.log" >&2; exit 1; }
  if [ -e "$build/ran-unknown" ] || grep -q 'PLEASE_FILL_OUT' "$build/CMakeCache.txt"; then
    grep -n 'PLEASE_FILL_OUT' "$build/CMakeCache.txt" >&2 || true
    echo "i686 HDF5: a configure check that runs a program has no given result" >&2
    exit 1
  fi
  echo "HDF5 for i686-w64-mingw32: building"
  cmake --build "$build" -j"$jobs" >"$work/build-i686.log" 2>&1 || { tail -n 40 "$work/build-i686.log" >&2; exit 1; }
  cmake --install "$build" >/dev/null
  stamp_of "$source_version" >"$prefix/kestrum-stamp"
}

done_for x86_64 "$source_version" || build_x86_64
done_for i686 "$source_version" || build_i686
rm -rf "$work"
echo "HDF5 $source_version for mingw-w64: built"
echo "$cache"
