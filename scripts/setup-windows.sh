#!/usr/bin/env bash
# Installs what building the Windows programs on Debian needs, once: the mingw-w64 cross compilers (their
# -posix variants), zlib for mingw, Wine (64-bit loader) to run the 64-bit programs and HDF5's configure
# checks, and dpkg-dev to unpack Debian's hdf5 source package; with them what the Linux build needs
# (GoogleTest's sources, compiled for Windows too, and libhdf5-dev, whose version the HDF5 build follows).
set -euo pipefail
exec bash "$(dirname "$0")/setup-debian.sh" mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
  libz-mingw-w64-dev wine wine64 dpkg-dev
