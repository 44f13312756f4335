#!/usr/bin/env bash
# The start-up benchmark: how long Quenvar.exe takes under Wine from its process start to its
# window being visible, against two yardsticks:
#   - the plain calculator (bench/startup/plain_calculator.cpp): the same window, manifest,
#     controls, texts, font, icon and OLE initialisation, built by a plain Win32 program written
#     straight against the API, nothing else: the limit for the work Quenvar.exe must do;
#   - the empty window (bench/startup/empty_window.cpp): a window of the same kind (the same
#     frame, size, message loop and manifest with common controls 6, one EDIT and one BUTTON in
#     it, nothing else): what every program with that manifest pays.
# Not a test: ctest never runs it, and it sets no pass mark of its own beyond printing whether
# Quenvar's median is within 1.05 times the plain calculator's and 1.1 times the empty window's.
#
#   scripts/bench-startup.sh [--runs N] [--warmup N] [--probe]
#     --runs N     timed runs of each program (30); --warmup N  untimed rounds first (3)
#     --probe      also times the probe: the yardstick's window plus one of Quenvar.exe's further
#                  start-up steps at a time (OLE, shell32, the nine other controls, the icon),
#                  all of them, and all but shell32; and the window without the manifest
#
# Builds build/win32-bench (Windows cross build, Release, QUENVAR_BENCH=ON), makes a Wine prefix
# of its own under build/win32-bench/startup (1920 x 1080 virtual desktop, Chinese locale),
# starts a private Xvfb and one persistent wineserver for the whole run, then times the programs
# alternately (A B C A B C ...) with the launcher, which runs inside the same prefix. Each run's
# figures are kept in build/win32-bench/startup/runs.tsv (run, program, ms), the table's in
# summary.tsv (program, median_ms, min_ms, p90_ms, ratio, the ratio being the median's to the
# empty window yardstick's). Ends only the Xvfb and the wineserver it started.
set -euo pipefail

runs=30 warmup=3 probe=0
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --probe) probe=1; shift ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench-startup.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case $runs$warmup in *[!0-9]*) echo "bench-startup.sh: --runs and --warmup take numbers" >&2; exit 2 ;; esac
[ "$runs" -ge 1 ] || { echo "bench-startup.sh: --runs must be at least 1" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=$root/build/win32-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DQUENVAR_BENCH=ON -DQUENVAR_TESTS=OFF >/dev/null
targets=(Quenvar quenvar_plain_calculator quenvar_empty_window quenvar_startup_launcher)
[ "$probe" = 0 ] || targets+=(quenvar_startup_probe quenvar_startup_probe_res)
cmake --build "$build" --target "${targets[@]}" >/dev/null

quenvar=$build/src/app/Quenvar.exe
plain=$build/bench/startup/quenvar_plain_calculator.exe
empty=$build/bench/startup/quenvar_empty_window.exe
launcher=$build/bench/startup/quenvar_startup_launcher.exe
probe_plain=$build/bench/startup/quenvar_startup_probe.exe
probe_res=$build/bench/startup/quenvar_startup_probe_res.exe

# What is timed: a label, then the program and its arguments. Quenvar.exe and the yardsticks
# always; with --probe, the probe's steps one at a time and all together.
labels=("Quenvar.exe" "plain calculator" "yardstick")
commands=("$quenvar" "$plain" "$empty")
if [ "$probe" = 1 ]; then
  labels+=("probe: no manifest" "probe: manifest" "probe: + ole" "probe: + shell32"
           "probe: + controls" "probe: + icon" "probe: all" "probe: all but shell32")
  commands+=("$probe_plain" "$probe_res" "$probe_res ole" "$probe_res shell32"
             "$probe_res controls" "$probe_res icon" "$probe_res ole shell32 controls icon"
             "$probe_res ole controls icon")
fi

locale=zh_CN.UTF-8
# shellcheck source=scripts/lib/wine-env.sh
. "$root/scripts/lib/wine-env.sh"
quenvar_wine_env
export LC_ALL=$locale LANG=$locale

work=$build/startup
prefix=$work/prefix
mkdir -p "$work"
export WINEPREFIX=$prefix

# ---- the prefix, made once: the same desktop and fonts as the end-to-end tests' prefixes -----
[ -f "$prefix/.quenvar-startup-prefix" ] || echo "making the Wine prefix $prefix"
if ! quenvar_template_prefix "$prefix" .quenvar-startup-prefix "$work/prefix"; then
  echo "FAIL: could not make the Wine prefix (see $work/prefix.log)" >&2
  exit 1
fi

# ---- a display and one wineserver for the whole run ------------------------------------------
xvfb_pid='' server_started=0
cleanup() {
  if [ "$server_started" = 1 ]; then timeout 20 wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

quenvar_start_xvfb "$work/display" "$work/xvfb.log" ||
  { echo "FAIL: Xvfb did not start (see $work/xvfb.log)" >&2; exit 1; }
export DISPLAY=$quenvar_display

# A server left over from an earlier, interrupted run of this prefix goes first.
timeout 20 wineserver -k 2>/dev/null || true
wineserver -p
server_started=1

# One measurement of "PROGRAM [ARGUMENTS]": the launcher's milliseconds on stdout, its messages
# in the log.
measure() {
  local exe rest
  read -r exe rest <<<"$1"
  # shellcheck disable=SC2086  # the arguments are single words
  timeout -k 5 120 wine "$launcher" "$(winpath "$exe")" $rest 2>>"$work/wine-stderr.log" | tr -d '\r'
}

: > "$work/wine-stderr.log"
echo "start-up under Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), display $DISPLAY, locale $locale:" \
     "$warmup warm-up and $runs timed runs of each, alternating"
for _ in $(seq "$warmup"); do
  for k in "${!labels[@]}"; do
    measure "${commands[$k]}" >/dev/null ||
      { echo "FAIL: warm-up run of ${labels[$k]} (see $work/wine-stderr.log)" >&2; exit 1; }
  done
done

printf 'run\tprogram\tms\n' > "$work/runs.tsv"
for i in $(seq "$runs"); do
  for k in "${!labels[@]}"; do
    name=${labels[$k]}
    ms=$(measure "${commands[$k]}") || { echo "FAIL: run $i of $name (see $work/wine-stderr.log)" >&2; exit 1; }
    case $ms in ''|*[!0-9.]*) echo "FAIL: run $i of $name printed '$ms'" >&2; exit 1 ;; esac
    printf '%s\t%s\t%s\n' "$i" "$name" "$ms" >> "$work/runs.tsv"
  done
done

# ---- the table: median, minimum and 90th percentile (nearest rank) of each, and the ratio of each
# to the yardstick ---------------------------------------------------------------------------------
stats() {  # LABEL -> "median min p90"
  awk -F'\t' -v name="$1" 'NR > 1 && $2 == name { print $3 }' "$work/runs.tsv" | sort -g |
    awk '{ v[NR] = $1 }
         END { n = NR
               median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
               r = int(0.9 * n); if (r < 0.9 * n) r++
               printf "%.1f %.1f %.1f\n", median, v[1], v[r] }'
}
read -r e_median e_min e_p90 < <(stats "yardstick")
printf 'program\tmedian_ms\tmin_ms\tp90_ms\tratio\n' > "$work/summary.tsv"
printf '\n%-34s %9s %9s %9s   %s\n' "ms to visible window" median min p90 "ratio to yardstick (median, min, p90)"
for k in "${!labels[@]}"; do
  read -r m n p < <(stats "${labels[$k]}")
  awk -v l="${labels[$k]}" -v m="$m" -v n="$n" -v p="$p" -v em="$e_median" -v en="$e_min" -v ep="$e_p90" \
    'BEGIN { printf "%-34s %9.1f %9.1f %9.1f   %.2f %.2f %.2f\n", l, m, n, p, m / em, n / en, p / ep }'
  awk -v l="${labels[$k]}" -v m="$m" -v n="$n" -v p="$p" -v em="$e_median" \
    'BEGIN { printf "%s\t%.1f\t%.1f\t%.1f\t%.3f\n", l, m, n, p, m / em }' >> "$work/summary.tsv"
done
read -r q_median _ _ < <(stats "Quenvar.exe")
read -r p_median _ _ < <(stats "plain calculator")
awk -v qm="$q_median" -v pm="$p_median" -v em="$e_median" -v runs="$runs" 'BEGIN {
  printf "\ngoal: Quenvar.exe median within 1.05x of the plain calculator: %s (%.2fx, %d runs each)\n",
         qm <= 1.05 * pm ? "met" : "missed", qm / pm, runs
  printf "goal: Quenvar.exe median within 1.1x of the yardstick: %s (%.2fx)\n",
         qm <= 1.1 * em ? "met" : "missed", qm / em
}'
echo "each run: $work/runs.tsv; the table: $work/summary.tsv"
