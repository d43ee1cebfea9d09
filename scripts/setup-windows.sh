#!/usr/bin/env bash
# Installs what building the Windows programs on Debian needs, once: the mingw-w64 cross compilers (their
# -posix variants), zlib for mingw, Wine (64-bit loader) to run the 64-bit programs and HDF5's configure
# checks, dpkg-dev to unpack Debian's hdf5 source package, and the GoogleTest sources (libgtest-dev) the
# Windows unit tests are compiled from. Skips apt-get when everything is there already.
set -euo pipefail
packages=(cmake python3 mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
          wine wine64 dpkg-dev libgtest-dev libhdf5-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q </dev/null
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends "${missing[@]}" </dev/null
fi
