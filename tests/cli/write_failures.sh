#!/usr/bin/env bash
# Writes that fail: the first one ends the run with a message and status 1, the lines before it
# written; a broken pipe ends it at once.
#   write_failures.sh PROGRAM [EMULATOR...]
# Natively a broken pipe with SIGPIPE at its default action ends the program by the signal
# (status 141 in the shell, no message); with SIGPIPE ignored, and under an emulator for Windows,
# where there is no such signal, it is a failed write like any other.
set -uo pipefail
program=$1
shift
emulator=("$@")
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
message="quenvar-calc: writing standard output failed"

# --help and --version into a full disk.
for option in --help --version; do
  err=$("${emulator[@]}" "$program" "$option" 2>&1 > /dev/full)
  status=$?
  [ "$status" = 1 ] || fail "$option > /dev/full: status $status"
  [[ "$err" == *"$message"* ]] || fail "$option > /dev/full: no message: $err"
done

# Lines into a full disk, from an input without end: the first failed write must end the run,
# long before the input would (timeout: the run would otherwise never end).
err=$(yes $'10000\t7\t8' | timeout 60 "${emulator[@]}" "$program" 2>&1 > /dev/full)
status=$?
[ "$status" = 1 ] || fail "lines > /dev/full: status $status"
[[ "$err" == *"$message"* ]] || fail "lines > /dev/full: no message: $err"

# The same in the CSV mode, whose records take a way of their own to the output.
err=$({ echo 'note,amount,days,rate'; yes '"a, b",10000,7,8'; } |
      timeout 60 "${emulator[@]}" "$program" --csv 2>&1 > /dev/full)
status=$?
[ "$status" = 1 ] || fail "--csv records > /dev/full: status $status"
[[ "$err" == *"$message"* ]] || fail "--csv records > /dev/full: no message: $err"

# A reader that takes one line and goes: the writer is stopped at once either way.
broken_pipe() {  # prints the program's status, then its standard error
  local err
  err=$(mktemp)
  yes $'10000\t7\t8' 2> /dev/null | timeout 60 "${emulator[@]}" "$program" 2> "$err" |
    head -n 1 > /dev/null
  echo "${PIPESTATUS[1]}"
  cat "$err"
  rm -f "$err"
}
if [ ${#emulator[@]} = 0 ]; then
  out=$(trap - PIPE; broken_pipe)
  [ "$(head -n 1 <<< "$out")" = 141 ] || fail "broken pipe, SIGPIPE default: $out"
  [ "$(wc -l <<< "$out")" = 1 ] || fail "broken pipe, SIGPIPE default: a message: $out"
  out=$(trap '' PIPE; broken_pipe)
else
  out=$(broken_pipe)
fi
[ "$(head -n 1 <<< "$out")" = 1 ] || fail "broken pipe, a failed write: $out"
[[ "$out" == *"$message"* ]] || fail "broken pipe, a failed write: no message: $out"

[ "$failures" = 0 ] && echo "write failures: ok"
[ "$failures" = 0 ]
