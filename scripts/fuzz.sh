#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a bounded time: scripts/fuzz.sh [seconds-per-target]
#
# Each target starts from its seeds in the tree (fuzz/corpus/<target>/, copied into
# build/fuzz/corpus/<target>/, where the inputs it finds are kept from run to run, so the tree
# is never written), with the grammar's dictionary (fuzz/numbers.dict; for the companion joined
# with fuzz/companion.dict). The companion's target takes inputs up to 256 KiB, past its
# reader's 64 KiB buffer; the others up to 4 KiB. fuzz/README.md says more.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shopt -s nullglob
targets=(build/fuzz/fuzz/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built" >&2; exit 1; }
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=build/fuzz/corpus/$name
  artifacts=build/fuzz/artifacts/$name/
  mkdir -p "$corpus" "$artifacts"
  for seed in fuzz/corpus/"$name"/*; do
    [ -e "$corpus/${seed##*/}" ] || cp "$seed" "$corpus/"
  done
  dict=fuzz/numbers.dict
  max_len=4096
  if [ "$name" = fuzz_companion ]; then
    dict=build/fuzz/$name.dict
    cat fuzz/numbers.dict fuzz/companion.dict > "$dict"
    max_len=262144
  fi
  echo "-- $name for ${seconds}s"
  # A failing input is kept under build/fuzz/artifacts, never in the working tree.
  "$target" -max_total_time="$seconds" -max_len="$max_len" -dict="$dict" -print_final_stats=0 \
    -artifact_prefix="$artifacts" "$corpus" \
    > "build/fuzz/$name.log" 2>&1 || { tail -40 "build/fuzz/$name.log"; exit 1; }
done
echo "fuzzing: ${#targets[@]} targets, no failure"
