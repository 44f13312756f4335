#!/usr/bin/env bash
# Builds Quenvar natively, for 32-bit Windows and for WebAssembly, and runs every test: the unit
# tests in all three builds (the Windows ones under Wine, the WebAssembly ones under Node), the
# end-to-end tests of the Windows program under Wine and Xvfb, the page's tests in Node and in
# chromium, and a short bounded run of each fuzz target. Build folders go under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

scripts/setup.sh

echo "== native build and tests"
cmake -S . -B build/native -G Ninja -DQUENVAR_BENCH=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs"

echo "== WebAssembly build and tests: unit tests under Node, the page in Node and chromium"
# The page's answers are compared with the native quenvar-calc built above.
cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-wasm32.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DQUENVAR_NATIVE_CALC="$root/build/native/src/app/quenvar-calc" >/dev/null
cmake --build build/web -j "$jobs"
ctest --test-dir build/web --output-on-failure -j "$jobs"

echo "== Windows build and tests under Wine"
cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build build/win32 -j "$jobs"
ctest --test-dir build/win32 --output-on-failure -j "$jobs"

echo "== fuzzing (bounded)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DQUENVAR_FUZZ=ON -DQUENVAR_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"
scripts/fuzz.sh "${QUENVAR_FUZZ_SECONDS:-20}"
