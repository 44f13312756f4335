#!/usr/bin/env bash
# Installs what building and testing Quenvar needs on Debian 12, when it is missing.
#   scripts/setup.sh            everything (native, Windows cross build, Wine, Xvfb)
#   scripts/setup.sh native     only the native build and its tests
set -euo pipefail

native=(cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev clang
        libclang-rt-14-dev libfast-float-dev libfmt-dev)
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth fonts-wqy-microhei imagemagick python3)

want=("${native[@]}")
[ "${1:-all}" = native ] || want+=("${windows[@]}")

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Quenvar needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root, for example:" >&2
  echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
