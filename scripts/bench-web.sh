#!/usr/bin/env bash
# Benchmark of the page (a command, not a test): builds quenvar.html (build/web) and prints its
# size, the time from the start of loading it to its first result on either face, and the time
# the calculator face takes to answer a 10 MB paste, in headless chromium
# (scripts/lib/bench-page.mjs); then the time to the first figures on either face in each
# browser engine side by side, Chromium, WebKit and Firefox (scripts/lib/bench-engines.mjs).
# 30 runs after 3 warm-up runs (--runs N, --warmup N); --engines chromium,webkit,firefox names
# the engines of the side-by-side table.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/web-build.sh
. scripts/lib/web-build.sh
page_folder=  # set by build_page
build_page
node scripts/lib/bench-page.mjs "$page_folder/quenvar.html" "$@"
echo
exec node scripts/lib/bench-engines.mjs "$page_folder/quenvar.html" "$@"
