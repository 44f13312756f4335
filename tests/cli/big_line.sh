#!/usr/bin/env bash
# A line far longer than the memory the companion may use: 100 good lines, then one line of
# SIZE bytes made on the fly (never stored), in each mode. The program must give the 100 results
# and the long line's own result, as for a short line with the same Numbers.
#   big_line.sh PROGRAM SIZE [CAP_MIB] [EMULATOR...]
# CAP_MIB, when not 0, caps the program's address space (prlimit --as); under an emulator that
# reserves address space of its own (Wine) give 0.
set -euo pipefail
program=$1
size=$2
cap=${3:-0}
shift 3 || shift $#
emulator=("$@")
half=$((size / 2))

run() {
  if [ "$cap" != 0 ]; then
    prlimit --as=$((cap * 1024 * 1024)) -- "${emulator[@]}" "$program" "$@"
  else
    "${emulator[@]}" "$program" "$@"
  fi
}

zeros() { head -c "$1" /dev/zero | tr '\0' '0'; }

# 100 good lines of the mode, then the long one: half its size in zeros before the amount 10000,
# the rest in zeros after the point of the rate 8 and a last digit 1. Its Numbers are those of
# "10000", "7" and "8": the digits past the 25th significant one only move the point.
input() {
  local good=$1 i
  for ((i = 0; i < 100; ++i)); do printf '%b\n' "$good"; done
  zeros "$half"
  printf '10000\t7\t8.'
  zeros "$((size - half))"
  printf '1\n'
}

failures=0
check() {  # mode, good line, its result, the long line's result, the long line's message
  local mode=$1 good=$2 result=$3 last=$4 message=$5
  local out err status=0
  out=$(mktemp) err=$(mktemp)
  # shellcheck disable=SC2086
  input "$good" | run $mode > "$out" 2> "$err" || status=$?
  local expected
  expected=$(for ((i = 0; i < 100; ++i)); do printf '%b\n' "$result"; done
             [ -z "$last" ] || printf '%b\n' "$last")
  if [ "$(cat "$out")" != "$expected" ]; then
    echo "FAIL ${mode:-calculate}: output differs (status $status); first lines:"; head -c 300 "$out"
    echo; echo "last line:"; tail -n 1 "$out" | head -c 300; echo; head -c 500 "$err"
    failures=$((failures + 1))
  elif [ -n "$message" ] && ! grep -q -- "line 101: $message" "$err"; then
    echo "FAIL ${mode:-calculate}: no message 'line 101: $message':"; head -c 500 "$err"
    failures=$((failures + 1))
  elif [ -z "$message" ] && [ "$status" != 0 ]; then
    echo "FAIL ${mode:-calculate}: status $status"; head -c 500 "$err"
    failures=$((failures + 1))
  else
    echo "ok   ${mode:-calculate}"
  fi
  rm -f "$out" "$err"
}

check "" '10000\t7\t8' '0.08\t15.34' '0.08\t15.34' ""
check "--exact" '10000\t7\t8' '15.34\t15.34\t=' "" \
  "the rate has more than 100 significant digits"
check "--to-number" '0.1' '3FB999999999999A' '40C3880000000000' ""
check "--to-text" '3FB47AE147AE147B' '0.08' "" "expected the 16 hexadecimal digits"
check "--round 2" '3FF0147AE147AE14' '3FF028F5C28F5C29' "" "expected the 16 hexadecimal digits"

# The CSV mode: records of SIZE bytes, every field of them written as it came or with the
# quotes a writer gives it, in a few MiB: a quoted field that needs its quotes (a comma and a
# doubled quote at its end, known only there), one that does not, an amount of SIZE bytes, and
# one that lacks a field, which gives no output. The output is checked by its SHA-256 against
# the expected stream, made on the fly as well. (Under an emulator its own lines may come on
# standard error besides the program's.)
chars() { head -c "$1" /dev/zero | tr '\0' "$2"; }
csv_input() {
  local i
  echo 'note,amount,days,rate'
  for ((i = 0; i < 100; ++i)); do echo 'x,10000,7,8'; done
  printf '"'; chars "$size" a; printf ',""",10000,7,8\n'
  printf '"'; chars "$size" b; printf '",10000,7,8\r\n'
  printf 'y,"'; chars "$size" 0; printf '10000",7,8\n'
  printf '"'; chars "$size" c; printf '",10000,7\n'
  echo 'z,10000,7,8'
}
csv_expected() {  # NAMES RESULTS
  local i
  echo "note,amount,days,rate,$1"
  for ((i = 0; i < 100; ++i)); do echo "x,10000,7,8,$2"; done
  printf '"'; chars "$size" a; printf ',""",10000,7,8,%s\n' "$2"
  chars "$size" b; printf ',10000,7,8,%s\r\n' "$2"
  printf 'y,'; chars "$size" 0; printf '10000,7,8,%s\n' "$2"
  echo "z,10000,7,8,$2"
}
check_csv() {  # OPTIONS NAMES RESULTS
  local err got want
  err=$(mktemp)
  # shellcheck disable=SC2086
  got=$(csv_input | run $1 2> "$err" | sha256sum) || true  # status 1: the record it refuses
  want=$(csv_expected "$2" "$3" | sha256sum)
  if [ "$got" != "$want" ]; then
    echo "FAIL $1: the output differs from the expected stream"; head -c 500 "$err"
    failures=$((failures + 1))
  elif [ "$(grep -a '^quenvar-calc: ' "$err" | tr -d '\r')" != "quenvar-calc: line 105: expected 4 fields, as the header has, found 3" ]; then
    echo "FAIL $1: standard error: $(head -c 500 "$err")"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
  rm -f "$err"
}
check_csv --csv "rate_fraction,return" "0.08,15.34"
check_csv "--csv --exact" "return,exact_return,agree" "15.34,15.34,yes"
[ "$failures" = 0 ]
