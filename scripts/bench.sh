#!/usr/bin/env bash
# Quenvar's speed against what a user would use instead, in one table: every ratio with the
# peers' figures from the same run. A command, never a test: it sets no pass mark and its exit
# status says only whether the measurements could be made.
#
#   scripts/bench.sh [--runs N] [--cpu N] [--no-parallel] [--parallel-runs N] [--no-startup]
#                    [--startup-runs N]
#     --runs N            timed runs of each program (7); the table gives medians
#     --cpu N             the core everything native is pinned to with taskset (the last one)
#     --no-parallel       leave out the rows of GNU parallel on 8,000,000 lines
#     --parallel-runs N   timed runs of each of those (5)
#     --no-startup        leave out the start-up rows (they need the Windows build, Wine, Xvfb)
#     --startup-runs N    timed runs of each start-up program (30; scripts/bench-startup.sh)
#
# Builds build/native (Release, QUENVAR_BENCH=ON, QUENVAR_WERROR=ON): quenvar-calc, the Google
# Benchmark program quenvar_bench and the peers in bench/companion/. Writes the inputs into
# build/native/bench-inputs/ (the same bytes on every run): 1,000,000 calculator lines (amounts
# up to 10^7 with 0-2 decimals, days 1-3650, rates 0.01-30 with up to 3 decimals), the first
# 100,000 of them for --exact, the same rows as CSV records under a header (for --csv), the first
# 8,000,000 for GNU parallel, 1,000,000 random finite
# doubles printed with "%.17g", and one line of 64 MiB of digits with a point in the middle.
# Then, pinned to one core, runs the programs alternately (A B C A B C ...), each with its input
# file as standard input and /dev/null as standard output, and takes the median wall time of
# each; runs quenvar_bench's rows (to_number and fast_float on each input set, to_number on a
# 16 MiB text, the extended division) with 5 repetitions and takes their medians; times the
# companion alone and spread by GNU parallel over 2, 4 and 8 jobs, alternately and not pinned
# (the jobs need cores of their own); and runs scripts/bench-startup.sh as it stands (not pinned:
# Xvfb, the wineserver and the program work together). Each run's figures are kept in
# build/native/bench-runs/.
set -euo pipefail

runs=7 cpu='' parallel=1 parallel_runs=5 startup=1 startup_runs=30
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    --no-parallel) parallel=0; shift ;;
    --parallel-runs) parallel_runs=$2; shift 2 ;;
    --no-startup) startup=0; shift ;;
    --startup-runs) startup_runs=$2; shift 2 ;;
    -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$cpu" ] || cpu=$(($(nproc) - 1))
case $runs$cpu$parallel_runs$startup_runs in
  *[!0-9]*) echo "bench.sh: --runs, --cpu, --parallel-runs and --startup-runs take numbers" >&2; exit 2 ;;
esac
if [ "$runs" -lt 1 ] || [ "$parallel_runs" -lt 1 ]; then
  echo "bench.sh: --runs and --parallel-runs must be at least 1" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" native

build=$root/build/native
jobs=${QUENVAR_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENVAR_BENCH=ON \
      -DQUENVAR_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target quenvar-calc quenvar_bench quenvar_peer_naive_return \
      quenvar_peer_fast_float quenvar_bench_inputs quenvar_bench_measure >/dev/null

calc=$build/src/app/quenvar-calc
tools=$build/bench/companion
inputs=$build/bench-inputs
work=$build/bench-runs
mkdir -p "$inputs" "$work"
line_bytes=$((64 << 20))
"$tools/quenvar_bench_inputs" calculator 1000000 "$inputs/calculator.txt"
"$tools/quenvar_bench_inputs" calculator 100000 "$inputs/calculator_100k.txt"
[ "$parallel" = 0 ] || "$tools/quenvar_bench_inputs" calculator 8000000 "$inputs/calculator_8m.txt"
"$tools/quenvar_bench_inputs" doubles 1000000 "$inputs/doubles.txt"
"$tools/quenvar_bench_inputs" digits "$line_bytes" "$inputs/digits.txt"
# The same rows as CSV records under a header, for --csv.
for set in calculator calculator_100k; do
  { echo 'amount,days,rate'; tr '\t' ',' < "$inputs/$set.txt"; } > "$inputs/${set}_csv.txt"
done

pin() { taskset -c "$cpu" "$@"; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# ---- the programs, alternately ----------------------------------------------------------------
# A label, the input file and the command.
labels=(calc calc_naive calc_mawk csv exact exact_python csv_exact number number_fast_float line)
files=(calculator calculator calculator calculator_csv calculator_100k calculator_100k
       calculator_100k_csv doubles doubles digits)
commands=("$calc"
          "$tools/quenvar_peer_naive_return"
          "mawk"  # its program is given in run_one
          "$calc --csv"
          "$calc --exact"
          "python3 $root/bench/companion/exact_return.py"
          "$calc --csv --exact"
          "$calc --to-number"
          "$tools/quenvar_peer_fast_float"
          "$calc --to-number")
run_one() {  # INDEX -> "seconds peak_kib status"
  local k=$1
  if [ "${labels[$k]}" = calc_mawk ]; then
    pin "$tools/quenvar_bench_measure" "$inputs/${files[$k]}.txt" -- \
      mawk -F'\t' '{ printf "%.2f\n", $1 * $3 / 100 / 365 * $2 }'
  else
    # shellcheck disable=SC2086  # the commands are single words
    pin "$tools/quenvar_bench_measure" "$inputs/${files[$k]}.txt" -- ${commands[$k]}
  fi
}
# Runs the programs ROUNDS times in turn (A B C A B C ...) after one untimed round that warms
# the page cache; RUN INDEX prints "seconds peak_kib status" for the INDEXth of LABELS; each
# timed run goes into TSV.
take_turns() {  # ROUNDS TSV RUN LABELS...
  local rounds=$1 tsv=$2 run=$3
  shift 3
  local names=("$@") i k seconds kib status
  printf 'run\tprogram\tseconds\tpeak_kib\n' > "$tsv"
  for i in $(seq 0 "$rounds"); do
    for k in "${!names[@]}"; do
      read -r seconds kib status < <("$run" "$k")
      if [ "$status" != 0 ]; then
        echo "bench.sh: ${names[$k]} exited with status $status" >&2
        exit 1
      fi
      [ "$i" = 0 ] || printf '%s\t%s\t%s\t%s\n' "$i" "${names[$k]}" "$seconds" "$kib" >> "$tsv"
    done
  done
}
echo "bench.sh: pinned to core $cpu, $runs runs of each program, alternating"
take_turns "$runs" "$work/programs.tsv" run_one "${labels[@]}"

median() {  # LABEL COLUMN [FILE] -> the median of that column over the label's runs
  awk -F'\t' -v name="$1" -v col="$2" 'NR > 1 && $2 == name { print $col }' "${3:-$work/programs.tsv}" |
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ---- GNU parallel: the companion alone and spread over 2, 4 and 8 jobs -------------------------
# From a pipe (--pipe, blocks of 4 MiB handed on by parallel itself) and from the file (--pipepart,
# one part a job, which each job reads itself); -k keeps the order. Not pinned.
jobs_list=(2 4 8)
if [ "$parallel" = 1 ]; then
  gnu_parallel=(parallel --will-cite)
  par_labels=(alone) par_commands=("$calc")
  for j in "${jobs_list[@]}"; do
    par_labels+=("pipe_$j") par_commands+=("${gnu_parallel[*]} --pipe -k --block 4M -j $j $calc")
  done
  for j in "${jobs_list[@]}"; do
    par_labels+=("part_$j")
    par_commands+=("${gnu_parallel[*]} --pipepart -a $inputs/calculator_8m.txt -k --block -1 -j $j $calc")
  done
  # shellcheck disable=SC2086  # the commands are words without spaces
  run_parallel_one() { "$tools/quenvar_bench_measure" "$inputs/calculator_8m.txt" -- ${par_commands[$1]}; }
  echo "bench.sh: GNU parallel on 8,000,000 lines, $parallel_runs runs of each, alternating, not pinned"
  take_turns "$parallel_runs" "$work/parallel.tsv" run_parallel_one "${par_labels[@]}"
fi

# ---- the Google Benchmark rows ----------------------------------------------------------------
# to_number against fast_float on each input set (BM_ToNumber_<set> and BM_FastFloat_<set>),
# to_number's cost per byte on a 16 MiB text, and every row of the extended division.
echo "bench.sh: quenvar_bench, 5 repetitions of each row"
pin "$build/bench/quenvar_bench" \
  --benchmark_filter='^BM_(ToNumber|FastFloat)_[A-Za-z0-9]+$|^BM_ToNumber_LongText/16777216$|[Dd]iv' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv \
  > "$work/quenvar_bench.csv" 2>"$work/quenvar_bench.log"
# NAME -> nanoseconds per item (per byte for the long text), from the row's median.
bench_ns() {
  awk -F, -v name="\"$1_median\"" '
    $1 == name { if ($7 != "") print 1e9 / $7; else if ($6 != "") print 1e9 / $6;
                 else { f = $5 == "us" ? 1e3 : $5 == "ms" ? 1e6 : $5 == "s" ? 1e9 : 1; print $4 * f }
                 found = 1 }
    END { if (!found) print "" }' "$work/quenvar_bench.csv"
}
bench_names() {  # the medians' row names, without "_median"
  awk -F, 'NR > 1 && $1 ~ /_median"$/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); print $1 }' \
    "$work/quenvar_bench.csv"
}

# ---- start-up ----------------------------------------------------------------------------------
startup_q='' startup_plain='' startup_y=''
if [ "$startup" = 1 ]; then
  echo "bench.sh: scripts/bench-startup.sh --runs $startup_runs (under Wine, not pinned)"
  if "$root/scripts/bench-startup.sh" --runs "$startup_runs" > "$work/startup.log" 2>&1; then
    tsv=$root/build/win32-bench/startup/runs.tsv
    startup_median() {
      awk -F'\t' -v name="$1" 'NR > 1 && $2 == name { print $3 }' "$tsv" | sort -g |
        awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
    }
    startup_q=$(startup_median "Quenvar.exe")
    startup_plain=$(startup_median "plain calculator")
    startup_y=$(startup_median "yardstick")
  else
    echo "bench.sh: the start-up benchmark failed (see $work/startup.log)" >&2
  fi
fi

# ---- the table ---------------------------------------------------------------------------------
row() {  # WORK QUENVAR PEER RATIO GOAL: one line of the table; GOAL "<= x" is judged on RATIO
  local status=
  case $5 in
    "<= "*) status=$(awk -v r="$4" -v g="${5#<= }" 'BEGIN { if (r == "") print ""; else print r <= g + 1e-9 ? "met" : "missed" }') ;;
  esac
  printf '| %s | %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4" "$5" "$status"
}
fmt() { awk -v v="$1" -v f="$2" 'BEGIN { if (v == "") print "n/a"; else printf f, v }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print ""; else printf "%.2f", a / b }'; }

q_calc=$(median calc 3) n_calc=$(median calc_naive 3) m_calc=$(median calc_mawk 3)
q_exact=$(median exact 3) p_exact=$(median exact_python 3)
q_csv=$(median csv 3) q_csv_exact=$(median csv_exact 3)
q_num=$(median number 3) f_num=$(median number_fast_float 3)
q_line=$(median line 3) q_line_kib=$(median line 4)
line_ns=$(awk -v s="$q_line" -v b="$line_bytes" 'BEGIN { print s * 1e9 / b }')
line_mib=$(awk -v k="$q_line_kib" 'BEGIN { print k / 1024 }')
to_number_per_byte=$(bench_ns "BM_ToNumber_LongText/16777216")

echo
echo "| work | Quenvar | peer | ratio | goal | |"
echo "|---|---|---|---|---|---|"
row "default mode, 1M calculator lines" "$(fmt "$q_calc" '%.3f s')" \
    "naive C (strtod, doubles, printf \"%.2f\"): $(fmt "$n_calc" '%.3f s')" "$(ratio "$q_calc" "$n_calc")" "<= 0.35"
per_line() { awk -v s="$1" 'BEGIN { if (s == "") print "n/a"; else printf "%.0f ns", s * 1e9 / 1000000 }'; }
row "default mode, time a line" "$(per_line "$q_calc")" "naive C: $(per_line "$n_calc")" \
    "$(per_line "$q_calc")" "<= 100 (aim)"
row "default mode, 1M calculator lines" "$(fmt "$q_calc" '%.3f s')" \
    "mawk one-liner: $(fmt "$m_calc" '%.3f s')" "$(ratio "$q_calc" "$m_calc")" "<= 0.50 (aim)"
row "--csv, the same 1M rows as CSV records" "$(fmt "$q_csv" '%.3f s')" \
    "the default mode on them: $(fmt "$q_calc" '%.3f s')" "$(ratio "$q_csv" "$q_calc")" "<= 1.30"
row "--csv --exact, the same 100k rows as CSV records" "$(fmt "$q_csv_exact" '%.3f s')" \
    "--exact on them: $(fmt "$q_exact" '%.3f s')" "$(ratio "$q_csv_exact" "$q_exact")" "<= 1.30"
row "--exact, 100k calculator lines" "$(fmt "$q_exact" '%.3f s')" \
    "Python with fractions (bench/companion/exact_return.py): $(fmt "$p_exact" '%.3f s')" \
    "$(ratio "$q_exact" "$p_exact")" "<= 0.10"
if [ "$parallel" = 1 ]; then
  alone=$(median alone 3 "$work/parallel.tsv")
  for form in pipe part; do
    for j in "${jobs_list[@]}"; do
      t=$(median "${form}_$j" 3 "$work/parallel.tsv")
      case $form in
        pipe) what="GNU parallel --pipe -k, $j jobs, 8M lines" ;;
        *) what="GNU parallel --pipepart -k, $j jobs, 8M lines" ;;
      esac
      row "$what" "$(fmt "$t" '%.3f s') ($(awk -v a="$alone" -v t="$t" 'BEGIN { printf "%.2fx as fast", a / t }'))" \
          "one process: $(fmt "$alone" '%.3f s')" "$(ratio "$t" "$alone")" "by words"
    done
  done
fi
row "--to-number, 1M \"%.17g\" lines" "$(fmt "$q_num" '%.3f s')" \
    "the same loop with fast_float::from_chars: $(fmt "$f_num" '%.3f s')" "$(ratio "$q_num" "$f_num")" "<= 1.30"
row "--to-number, one 64 MiB line of digits" "$(fmt "$line_ns" '%.2f ns/byte')" \
    "to_number itself (16 MiB text): $(fmt "$to_number_per_byte" '%.2f ns/byte')" "$(fmt "$line_ns" '%.2f') ns/byte" "<= 1.00"
row "peak RSS of that run" "$(fmt "$line_mib" '%.1f MiB')" "the line: 64 MiB" \
    "$(ratio "$line_mib" 64)" "<= 1.30"
for name in $(bench_names); do
  case $name in
    BM_ToNumber_LongText*|BM_FastFloat_*) continue ;;
    BM_ToNumber_*)
      set_name=${name#BM_ToNumber_}
      q=$(bench_ns "$name") f=$(bench_ns "BM_FastFloat_$set_name")
      [ -n "$f" ] || continue
      row "to_number, $set_name" "$(fmt "$q" '%.1f ns')" "fast_float::from_chars: $(fmt "$f" '%.1f ns')" \
          "$(ratio "$q" "$f")" "<= 1.20" ;;
  esac
done
for name in $(bench_names); do
  case $name in
    *[Dd]iv*) row "extended division: $name" "$(fmt "$(bench_ns "$name")" '%.1f ns')" "" "" "by words" ;;
  esac
done
if [ "$startup" = 1 ]; then
  row "start-up under Wine, median" "$(fmt "$startup_q" '%.1f ms')" \
      "the plain calculator (same window, resources, OLE): $(fmt "$startup_plain" '%.1f ms')" \
      "$(ratio "$startup_q" "$startup_plain")" "<= 1.05"
  row "start-up under Wine, median" "$(fmt "$startup_q" '%.1f ms')" \
      "the empty window (manifest, one EDIT, one BUTTON): $(fmt "$startup_y" '%.1f ms')" \
      "$(ratio "$startup_q" "$startup_y")" "<= 1.10"
fi
echo
echo "medians of $runs runs (programs; GNU parallel $parallel_runs, not pinned) and 5 repetitions (quenvar_bench rows), core $cpu;"
echo "ratio = Quenvar / peer; load average before and after: $load_before / $(cut -d' ' -f1-3 /proc/loadavg)"
echo "figures of each run: $work/"
