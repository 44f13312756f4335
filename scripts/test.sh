#!/usr/bin/env bash
# Builds Quenvar natively, for 32-bit Windows and for WebAssembly and runs every test, with
# warnings as errors:
#   - the native unit and companion tests in a Release build (with the benchmarks built) and a
#     Debug build;
#   - the WebAssembly build: the unit tests under Node, the page's tests in Node and in three
#     browser engines side by side (chromium, WebKitGTK on private Xvfb displays, firefox-esr);
#   - the Windows Release build: the same tests under Wine, the end-to-end tests of the program
#     under Wine and Xvfb, the checks of the built programs;
#   - the release set (zip, MSI, page, manifests): every file checked (the manifests against the
#     official schemas), package.sh's --out, --release and --sign, then the MSI installed (the
#     companion on the user's PATH, another folder), upgraded, refused as a downgrade and
#     uninstalled under Wine in a fresh prefix;
#   - reproducibility: two clean builds from separate clones give identical programs and
#     release sets;
#   - a short bounded run of each fuzz target from its seeds (fuzz/corpus/);
#   - the habits: every C++ file formatted by .clang-format (scripts/check-format.sh) and every
#     shell script shellcheck-clean at warning level (scripts/check-scripts.sh).
# Build folders go under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
export QUENVAR_JOBS=$jobs

scripts/setup.sh

echo "== the habits: formatting and shell scripts"
# Both run first and both run: a failure is reported after the other check has spoken.
habits=0
scripts/check-format.sh || habits=1
scripts/check-scripts.sh || habits=1
[ $habits -eq 0 ] || { echo "test.sh: the formatting or the shell scripts' check failed" >&2; exit 1; }

for type in Release Debug; do
  dir=build/native
  [ "$type" = Release ] || dir=build/native-$(echo "$type" | tr '[:upper:]' '[:lower:]')
  echo "== native $type build and tests ($dir)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUENVAR_WERROR=ON \
    -DQUENVAR_BENCH="$([ "$type" = Release ] && echo ON || echo OFF)" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

echo "== WebAssembly build and tests: unit tests under Node, the page in Node, chromium, WebKit and Firefox"
# The page's answers are compared with the native quenvar-calc built above.
cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-wasm32.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DQUENVAR_WERROR=ON \
  -DQUENVAR_NATIVE_CALC="$root/build/native/src/app/quenvar-calc" >/dev/null
cmake --build build/web -j "$jobs"
ctest --test-dir build/web --output-on-failure -j "$jobs"

echo "== Windows Release build and tests under Wine"
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENVAR_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build build/win32 -j "$jobs"
ctest --test-dir build/win32 --output-on-failure -j "$jobs" -LE e2e
# The end-to-end tests drive real windows through synthetic input under Wine and Xvfb; on a
# loaded machine an input event can come late. A test that fails is run once more (ctest
# counts it as failed only when both runs fail).
ctest --test-dir build/win32 --output-on-failure -j "$jobs" -L e2e --repeat until-pass:2

echo "== release set"
scripts/package.sh --no-setup
# package.sh's --out, --release and --sign as a packager uses them (sets in build/package-test).
python3 tests/release/package_test.py
echo "== the installer under Wine"
scripts/lib/run-private.sh --work build/install-test --name install --locale zh_CN.UTF-8 --host \
  -- python3 tests/release/install_test.py --release build/release \
     --inputs build/win32/package/release-inputs.txt \
     --driver build/win32/tests/e2e/quenvar_e2e_driver.exe --out @OUT@

echo "== reproducible builds"
scripts/check-reproducible.sh

echo "== fuzzing (bounded)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DQUENVAR_FUZZ=ON -DQUENVAR_TESTS=OFF \
  -DQUENVAR_WERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
scripts/fuzz.sh "${QUENVAR_FUZZ_SECONDS:-20}"
