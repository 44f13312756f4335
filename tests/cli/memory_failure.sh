#!/usr/bin/env bash
# Memory that runs out: the companion built to refuse every allocation from the Nth on
# (failing_memory.cpp) runs 100 good lines for several N. Whatever the line, it must write the
# results of the lines before it, name the line ("line K: out of memory", or no line before the
# first), and end with status 1; with enough memory it does the whole input. Plain ASCII lines go
# straight to the window's arithmetic and allocate nothing; every other line here has a
# full-width amount, which takes the way through the window and its texts.
#   memory_failure.sh PROGRAM [EMULATOR...]
set -uo pipefail
program=$1
shift
emulator=("$@")
input=$(for ((i = 0; i < 100; i += 2)); do printf '10000\t7\t%d\n１００００\t7\t%d\n' "$i" "$((i + 1))"; done)
expected=$(printf '%s\n' "$input" | "${emulator[@]}" "$program") || {
  echo "FAIL without a failing allocation"
  exit 1
}
[ "$(wc -l <<< "$expected")" = 100 ] || { echo "FAIL: $expected"; exit 1; }

failures=0
lines_seen=""
for n in 1 2 3 5 8 13 21 34 55 89 144 233 377 610 987 100000; do
  out=$(mktemp) err=$(mktemp)
  printf '%s\n' "$input" | QUENVAR_FAIL_ALLOCATION=$n "${emulator[@]}" "$program" > "$out" 2> "$err"
  status=$?
  if [ "$status" = 0 ]; then
    cmp -s "$out" <(printf '%s\n' "$expected") || { echo "FAIL n=$n: status 0, output differs"; failures=$((failures + 1)); }
  elif [ "$status" != 1 ]; then
    echo "FAIL n=$n: status $status"; head -c 300 "$err"; failures=$((failures + 1))
  elif line=$(grep -o 'quenvar-calc: line [0-9]*: out of memory' "$err" | grep -o '[0-9][0-9]*' | head -n 1); [ -n "$line" ]; then
    # The lines before it, exactly.
    if ! cmp -s "$out" <(head -n $((line - 1)) <<< "$expected" | sed '/^$/d'); then
      echo "FAIL n=$n: line $line, but the output is not the $((line - 1)) lines before it"
      failures=$((failures + 1))
    fi
    lines_seen="$lines_seen $line"
  elif grep -q '^quenvar-calc: out of memory' "$err" && [ ! -s "$out" ]; then
    lines_seen="$lines_seen 0"
  else
    echo "FAIL n=$n: status 1 without the report:"; head -c 300 "$err"; failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
done
echo "memory ran out at lines:$lines_seen"
# Somewhere in the middle of the input at least once, so that earlier results were at stake.
[[ " $lines_seen " =~ \ ([2-9]|[1-9][0-9])\  ]] || { echo "FAIL: never inside the input"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
