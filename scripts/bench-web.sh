#!/usr/bin/env bash
# Benchmark of the page (a command, not a test): builds quenvar.html (build/web) and prints its
# size, the time from the start of loading it to its first result on either face, and the time
# the calculator face takes to answer a 10 MB paste, in headless chromium
# (scripts/lib/bench-page.mjs): 30 runs after 3 warm-up runs (--runs N, --warmup N).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/web-build.sh
build_page
exec node scripts/lib/bench-page.mjs "$page_folder/quenvar.html" "$@"
