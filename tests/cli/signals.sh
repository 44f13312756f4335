#!/usr/bin/env bash
# Stopped by SIGINT, SIGTERM or SIGHUP in the middle of a stream, the companion ends at a line
# boundary: every output line is whole, the lines before are all there, and the program ends by
# the signal (status 128 + n). Two cases for each signal and each of the tab mode, --csv and
# --csv --exact:
#   - an input without end (the signal comes while lines are being computed): the output is
#     whole lines of the expected results only;
#   - 1000 lines and then an input that waits (the signal comes while the program waits for the
#     next line): exactly the 1000 results.
# The program is started with the signals at their default actions (a background job of a
# script would otherwise ignore SIGINT).
#   signals.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
writer=
cleanup() {
  [ -z "$writer" ] || kill "$writer" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# Waits up to 20 s for the program PID to end; its status in `status` ("hung" if it does not).
ended() {
  local pid=$1 i
  for ((i = 0; i < 200; ++i)); do
    if ! kill -0 "$pid" 2> /dev/null; then
      wait "$pid" 2> /dev/null
      status=$?
      return
    fi
    sleep 0.1
  done
  kill -9 "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  status=hung
}

# The output must be whole lines: the header (for CSV), then lines equal to LINE only; COUNT
# lines of it when given.
check_output() {  # WHAT FILE HEADER LINE [COUNT]
  local what=$1 file=$2 header=$3 line=$4 count=${5:-}
  if [ ! -s "$file" ]; then
    fail "$what: no output"
    return
  fi
  [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || fail "$what: the last line is cut: $(tail -c 40 "$file" | od -An -c | tr -s ' ')"
  local body=$file
  if [ -n "$header" ]; then
    [ "$(head -n 1 "$file")" = "$header" ] || fail "$what: the header is $(head -n 1 "$file")"
    tail -n +2 "$file" > "$work/body"
    body=$work/body
  fi
  local other
  other=$(grep -c -v -x -F -e "$line" "$body")
  [ "$other" = 0 ] || fail "$what: $other lines other than '$line', such as $(grep -v -x -F -e "$line" "$body" | head -n 1 | od -An -c | head -n 2)"
  if [ -n "$count" ]; then
    local lines
    lines=$(wc -l < "$body")
    [ "$lines" = "$count" ] || fail "$what: $lines lines, not $count"
  fi
}

modes=(tab csv csv_exact)
declare -A args=([tab]="" [csv]="--csv" [csv_exact]="--csv --exact")
declare -A header=([tab]="" [csv]="amount,days,rate" [csv_exact]="amount,days,rate")
declare -A record=([tab]=$'10000\t7\t8' [csv]="10000,7,8" [csv_exact]="10000,7,8")
declare -A result=([tab]=$'0.08\t15.34' [csv]="10000,7,8,0.08,15.34" [csv_exact]="10000,7,8,15.34,15.34,yes")
declare -A header_out=([tab]="" [csv]="amount,days,rate,rate_fraction,return" [csv_exact]="amount,days,rate,return,exact_return,agree")

for signal in INT TERM HUP; do
  number=$(kill -l "$signal")
  for mode in "${modes[@]}"; do
    what="SIG$signal, ${mode}, endless input"
    # shellcheck disable=SC2086  # the options are words
    env --default-signal=INT,TERM,HUP "$program" ${args[$mode]} \
      < <([ -z "${header[$mode]}" ] || echo "${header[$mode]}"; yes "${record[$mode]}") \
      > "$work/out" 2> "$work/err" &
    pid=$!
    sleep 0.5
    kill -s "$signal" "$pid"
    ended "$pid"
    [ "$status" = $((128 + number)) ] || fail "$what: status $status, not $((128 + number))"
    [ ! -s "$work/err" ] || fail "$what: $(head -c 300 "$work/err")"
    check_output "$what" "$work/out" "${header_out[$mode]}" "${result[$mode]}"

    what="SIG$signal, ${mode}, waiting for input"
    rm -f "$work/fifo"
    mkfifo "$work/fifo"
    # shellcheck disable=SC2086
    env --default-signal=INT,TERM,HUP "$program" ${args[$mode]} < "$work/fifo" \
      > "$work/out" 2> "$work/err" &
    pid=$!
    { [ -z "${header[$mode]}" ] || echo "${header[$mode]}"
      for ((i = 0; i < 1000; ++i)); do echo "${record[$mode]}"; done
      exec sleep 60; } > "$work/fifo" 2> /dev/null &
    writer=$!
    sleep 0.5
    kill -s "$signal" "$pid"
    ended "$pid"
    kill "$writer" 2> /dev/null
    wait "$writer" 2> /dev/null
    writer=
    [ "$status" = $((128 + number)) ] || fail "$what: status $status, not $((128 + number))"
    [ ! -s "$work/err" ] || fail "$what: $(head -c 300 "$work/err")"
    check_output "$what" "$work/out" "${header_out[$mode]}" "${result[$mode]}" 1000
  done
done

[ "$failures" = 0 ] && echo "signals: every stop at a line boundary, with the signal's status"
[ "$failures" = 0 ]
