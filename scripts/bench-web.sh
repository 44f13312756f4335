#!/usr/bin/env bash
# Benchmark of the page (a command, not a test): builds quenvar.html (build/web) and prints its
# size and the time from the start of loading it to the end of its first calculation in headless
# chromium (scripts/lib/bench-page.mjs): 30 runs after 3 warm-up runs (--runs N, --warmup N).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QUENVAR_WEB_BUILD_DIR:-build/web}

scripts/setup.sh web
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-wasm32.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build" --target quenvar_page >/dev/null
exec node scripts/lib/bench-page.mjs "$build/src/app/quenvar.html" "$@"
