#!/usr/bin/env bash
# Builds Quenvar and runs it. For now: the command-line companion on the starting inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh native
cmake -S . -B build/native -G Ninja >/dev/null
cmake --build build/native --target quenvar-calc >/dev/null
printf '10000\t7\t8\n' | build/native/src/app/quenvar-calc
