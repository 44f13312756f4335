#!/usr/bin/env bash
# Makes the release package of the Windows build: build/win32/dist/Quenvar-<version>-win32.zip
# with Quenvar.exe, quenvar-calc.exe, LICENSE.txt, README.txt and SHA256SUMS, then unpacks it
# into a scratch folder and checks the sums with sha256sum -c.
#
# QUENVAR_BUILD_DIR chooses another build folder than build/win32 (a Release build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QUENVAR_BUILD_DIR:-build/win32}

scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$build" -j "${QUENVAR_JOBS:-$(nproc)}" --target Quenvar quenvar-calc >/dev/null
(cd "$build" && cpack -G ZIP >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package=$root/$build/dist/Quenvar-$version-win32.zip
check=$root/$build/dist/check
rm -rf "$check"
mkdir -p "$check"
(cd "$check" && unzip -q "$package" && cd "Quenvar-$version-win32" && sha256sum -c --quiet SHA256SUMS)
echo "package: $build/dist/Quenvar-$version-win32.zip ($(stat -c %s "$package") bytes), checksums good"
(cd "$check/Quenvar-$version-win32" && cat SHA256SUMS)
