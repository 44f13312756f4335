#!/usr/bin/env bash
# The companion spread over several processes by GNU parallel, which cuts the input at line ends
# and keeps the order (--pipe -k), gives what one process gives for the whole input:
#   - blocks of a fixed number of lines (-N), each numbered from its first line (--first-line):
#     standard output, standard error and the exit status byte for byte, a bad line in one block
#     still giving status 1 and its message;
#   - blocks of a size in bytes (--block, the quicker form): standard output byte for byte and
#     status 1, the messages the same but for their line numbers, which count within a block;
#   - good lines only: status 0 and nothing on standard error;
#   - two blocks with bad lines: parallel's status counts the jobs that failed (2).
#   parallel.sh PROGRAM PARALLEL
set -uo pipefail
program=$1
parallel=$2
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
command -v "$parallel" > /dev/null || { echo "FAIL GNU parallel is missing (scripts/setup.sh installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 30000 lines of amounts, days and rates in the forms people write (decimals, spaces, full-width
# digits, exponents, text after the number); bad lines in the block of lines 20001-25000 only.
awk 'BEGIN {
  for (i = 1; i <= 30000; ++i) {
    if (i == 21234) { print "1\t2"; continue }                  # two texts
    if (i == 21240) { printf "10000\t7\t\377\n"; continue }     # not UTF-8
    if (i == 22000) { print "10000\t7\t8\t9"; continue }        # four texts
    k = i % 5
    if (k == 0) printf "%d.%02d\t%d\t%d.%03d\n", i * 37 % 9999999, i % 100, i % 3650 + 1, i % 30, i % 1000
    else if (k == 1) printf " %de2\t%d \t%d%%\n", i, i % 365, i % 17
    else if (k == 2) printf "１０%d\t７\t８\n", i % 10
    else if (k == 3) printf "%d\t%d\t-%d.5\n", i, i % 90, i % 12
    else printf "%de-3\t1e3\t0.%d\n", i, i
  }
}' > "$work/in.txt"
LC_ALL=C grep -v -e $'^1\t2$' -e $'\377' -e $'^10000\t7\t8\t9$' "$work/in.txt" > "$work/good.txt"

lines=5000
numbered=(--will-cite --pipe -k -N "$lines" -j 4)
first_line="{= \$_ = (\$job->seq() - 1) * $lines + 1 =}"

for mode in "" --exact --to-number; do
  what="${mode:-default mode}"
  "$program" $mode < "$work/in.txt" > "$work/serial.out" 2> "$work/serial.err"
  serial_status=$?
  [ "$serial_status" = 1 ] || fail "$what: the serial run's status is $serial_status, not 1"
  [ -s "$work/serial.err" ] || fail "$what: the serial run reported nothing"

  "$parallel" "${numbered[@]}" "$program" $mode --first-line "$first_line" \
    < "$work/in.txt" > "$work/parallel.out" 2> "$work/parallel.err"
  status=$?
  cmp -s "$work/serial.out" "$work/parallel.out" || fail "$what, -N: standard output differs"
  cmp -s "$work/serial.err" "$work/parallel.err" ||
    fail "$what, -N: standard error differs: $(diff "$work/serial.err" "$work/parallel.err" | head -5)"
  [ "$status" = "$serial_status" ] || fail "$what, -N: status $status, not $serial_status"

  "$parallel" --will-cite --pipe -k --block 100k -j 4 "$program" $mode \
    < "$work/in.txt" > "$work/parallel.out" 2> "$work/parallel.err"
  status=$?
  cmp -s "$work/serial.out" "$work/parallel.out" || fail "$what, --block: standard output differs"
  [ "$status" = 1 ] || fail "$what, --block: status $status, not 1"
  sed 's/^quenvar-calc: line [0-9]*:/quenvar-calc: line N:/' "$work/serial.err" > "$work/serial.messages"
  sed 's/^quenvar-calc: line [0-9]*:/quenvar-calc: line N:/' "$work/parallel.err" > "$work/parallel.messages"
  cmp -s "$work/serial.messages" "$work/parallel.messages" || fail "$what, --block: the messages differ"

  "$program" $mode < "$work/good.txt" > "$work/serial.out"
  "$parallel" --will-cite --pipe -k --block 100k -j 4 "$program" $mode \
    < "$work/good.txt" > "$work/parallel.out" 2> "$work/parallel.err"
  status=$?
  cmp -s "$work/serial.out" "$work/parallel.out" || fail "$what, good lines: standard output differs"
  [ "$status" = 0 ] || fail "$what, good lines: status $status"
  [ ! -s "$work/parallel.err" ] || fail "$what, good lines: $(head -3 "$work/parallel.err")"
done

# A second block with a bad line: two jobs failed.
{ head -n 2000 "$work/good.txt"; printf '1\t2\n'; tail -n +2001 "$work/good.txt"; } > "$work/two.txt"
cat "$work/in.txt" "$work/two.txt" | "$parallel" "${numbered[@]}" "$program" \
  --first-line "$first_line" > /dev/null 2> "$work/parallel.err"
status=$?
[ "$status" = 2 ] || fail "two blocks with bad lines: status $status, not 2"
grep -q '^quenvar-calc: line 32001: expected three texts' "$work/parallel.err" ||
  fail "two blocks with bad lines: no message for line 32001: $(cat "$work/parallel.err")"

# The CSV mode: parallel cuts the records at their ends (--csv, even where a quoted field holds a
# line break), gives each block the header line (--header 1), and each job but the first leaves
# the header out of its output (--part {#}). A byte-order mark, CRLF, quoted commas, quotes and
# line breaks; the output byte for byte the one process's, with a bad record (status 1) and
# without (status 0). From the file, --pipepart cuts at line ends: for files whose fields hold no
# line break.
awk 'BEGIN {
  printf "\357\273\277note,Rate,amount,days\r\n"
  for (i = 1; i <= 20000; ++i) {
    if (i % 7 == 0) printf "\"two\nlines, %d\",%d.%03d,%d,%d\r\n", i, i % 30, i % 1000, i * 37 % 9999999, i % 3650 + 1
    else if (i % 7 == 1) printf "\"say \"\"%d\"\"\",%d,%de2,%d\r\n", i, i % 17, i, i % 365
    else printf "plain %d,%d.5,%d,%d\r\n", i, i % 12, i, i % 90
  }
}' > "$work/in.csv"
tr -d '\n' < "$work/in.csv" | sed 's/\r/\r\n/g' | awk '!/^"two/' > "$work/flat.csv"
{ head -c 300000 "$work/in.csv"; printf 'short,1,2\r\n'; tail -c +300001 "$work/in.csv"; } > "$work/bad.csv"
csv_jobs=(--will-cite --csv --header 1 --pipe -k --block 100k -j 4)
for mode in "" --exact; do
  what="--csv ${mode:-default mode}"
  for input in in bad; do
    "$program" --csv $mode < "$work/$input.csv" > "$work/serial.out" 2> /dev/null
    serial_status=$?
    "$parallel" "${csv_jobs[@]}" "$program" --csv $mode --part '{#}' \
      < "$work/$input.csv" > "$work/parallel.out" 2> "$work/parallel.err"
    status=$?
    [ "$(wc -l < "$work/serial.out")" -gt 20000 ] || fail "$what, $input: the serial run gave $(wc -l < "$work/serial.out") lines"
    cmp -s "$work/serial.out" "$work/parallel.out" || fail "$what, $input, --pipe: standard output differs: $(cmp "$work/serial.out" "$work/parallel.out")"
    [ "$status" = "$serial_status" ] || fail "$what, $input, --pipe: status $status, not $serial_status: $(head -c 300 "$work/parallel.err")"
  done
  "$program" --csv $mode < "$work/flat.csv" > "$work/serial.out"
  "$parallel" --will-cite --pipepart -a "$work/flat.csv" --header 1 -k --block -1 -j 4 \
    "$program" --csv $mode --part '{#}' > "$work/parallel.out" 2> "$work/parallel.err"
  status=$?
  cmp -s "$work/serial.out" "$work/parallel.out" || fail "$what, --pipepart: standard output differs: $(cmp "$work/serial.out" "$work/parallel.out")"
  [ "$status" = 0 ] || fail "$what, --pipepart: status $status: $(head -c 300 "$work/parallel.err")"
done

[ "$failures" = 0 ] && echo "GNU parallel: the same lines, messages and status as one process"
[ "$failures" = 0 ]
