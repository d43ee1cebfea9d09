#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, once: the compiler and CMake,
# GoogleTest, HDF5 (for .xmdf), and, for the tests only, GDAL's command-line tools, h5py, VTK (EnSight read-back) and a German
# locale (the tests run again under it). Skips apt-get when everything is there already.
set -euo pipefail
packages=(build-essential cmake libgtest-dev libhdf5-dev gdal-bin python3 python3-h5py python3-numpy python3-vtk9 locales)
packages+=("$@")  # more, for a caller that needs them (scripts/setup-windows.sh)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
