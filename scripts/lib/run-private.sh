#!/usr/bin/env bash
# Runs one scenario of the automation driver (tests/e2e/driver) against Quenvar.exe, or any
# Windows program, in a Wine prefix and on an X display of its own, and ends only what it
# started: the end-to-end tests, the Win32 layer's tests and scripts/run.sh without a display.
#
#   run-private.sh --work DIR --name NAME --locale LOCALE --driver DRIVER.exe --program Quenvar.exe \
#              -- SCENARIO [ARGUMENTS...]
#
# DIR holds a template prefix, made once and shared under a lock (virtual desktop of 1920 x 1080,
# font replacement for the Chinese texts, Marlett for the caption buttons, no crash dialog), which
# each run copies to DIR/prefixes/NAME. Outputs (logs, screenshots) go to DIR/out/NAME; in the
# arguments @OUT@ stands for that folder. The exit code is the driver's: 0 when every check held.
# QUENVAR_E2E_KEEP=1 keeps the run's prefix for a look afterwards.
#
#   run-private.sh --work DIR --name NAME --locale LOCALE --exec -- PROGRAM.exe [ARGUMENTS...]
#
# runs any Windows program (a unit-test program that needs a window system) in the same private
# prefix, virtual desktop and display instead of the driver; the exit code is the program's.
#
#   run-private.sh --work DIR --name NAME --locale LOCALE --host -- COMMAND [ARGUMENTS...]
#
# runs a command of this machine that drives Wine itself (the installer's test) with WINEPREFIX,
# DISPLAY and the locale set to the run's; @OUT@ stands for the output folder as a path of this
# machine. The exit code is the command's.
set -uo pipefail

work='' name='' locale='' driver='' program='' exec_mode=0 host_mode=0
while [ $# -gt 0 ]; do
  case $1 in
    --work) work=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    --driver) driver=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --exec) exec_mode=1; shift ;;
    --host) host_mode=1; shift ;;
    --) shift; break ;;
    *) echo "run-private.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ "$host_mode" = 1 ] && [ -n "$work" ] && [ -n "$name" ] && [ -n "$locale" ] && [ $# -gt 0 ]; then
  program=$(command -v "$1") || { echo "FAIL: no command $1" >&2; exit 1; }
elif [ "$exec_mode" = 1 ] && [ -n "$work" ] && [ -n "$name" ] && [ -n "$locale" ] && [ $# -gt 0 ]; then
  program=$1   # the program to run in place of the driver
elif [ -z "$work" ] || [ -z "$name" ] || [ -z "$locale" ] || [ -z "$driver" ] || [ -z "$program" ] || [ $# -eq 0 ]; then
  echo "usage: run-private.sh --work DIR --name NAME --locale LOCALE --driver EXE --program EXE -- SCENARIO [ARGS]" >&2
  echo "       run-private.sh --work DIR --name NAME --locale LOCALE --exec -- PROGRAM.exe [ARGS]" >&2
  echo "       run-private.sh --work DIR --name NAME --locale LOCALE --host -- COMMAND [ARGS]" >&2
  exit 2
fi

driver_limit=${QUENVAR_E2E_TIMEOUT:-240}   # seconds for one driver run, everything included
# shellcheck source=scripts/lib/wine-env.sh
. "$(dirname "$0")/wine-env.sh"
quenvar_wine_env

locale_dir=$(printf '%s' "$locale" | sed 's/UTF-8$/utf8/')
if ! locale -a 2>/dev/null | grep -qx "$locale_dir"; then
  echo "FAIL: the locale $locale is not generated on this machine (scripts/setup.sh generates it)" >&2
  exit 1
fi
for tool in wine wineboot wineserver Xvfb flock timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (run scripts/setup.sh)" >&2; exit 1; }
done
[ -f "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }

mkdir -p "$work/out" "$work/prefixes"
work=$(realpath "$work")
template=$work/wine-template
out=$work/out/$name
prefix=$work/prefixes/$name
rm -rf "$out"
mkdir -p "$out"

# ---- the template prefix, once per build folder ---------------------------------------------
if ! quenvar_template_prefix "$template" .quenvar-template "$work/wine-template"; then
  echo "FAIL: could not make the Wine prefix template (see $work/wine-template.log)" >&2
  exit 1
fi

# ---- this run's prefix and display ----------------------------------------------------------
xvfb_pid=
cleanup() {
  WINEPREFIX=$prefix timeout 20 wineserver -k 2>/dev/null
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ "${QUENVAR_E2E_KEEP:-0}" = 1 ] || rm -rf "$prefix"
}
trap cleanup EXIT

rm -rf "$prefix"
cp -a "$template" "$prefix"

if ! quenvar_start_xvfb "$out/display" "$out/xvfb.log"; then
  echo "FAIL: Xvfb did not start (see $out/xvfb.log)" >&2
  exit 1
fi
display=$quenvar_display

args=()
for a in "$@"; do
  case $a in
    *@OUT@*)
      a=${a//@OUT@/$out}
      if [ "$host_mode" = 1 ]; then args+=("$a"); else args+=("$(winpath "$a")"); fi ;;
    *) args+=("$a") ;;
  esac
done

echo "e2e $name: locale $locale, display $display, prefix $prefix"
if [ "$host_mode" = 1 ]; then
  command=("${args[@]}")
elif [ "$exec_mode" = 1 ]; then
  command=(wine "${args[@]}")
else
  command=(wine "$driver" "${args[0]}" "$(winpath "$program")" "${args[@]:1}")
fi
WINEPREFIX=$prefix DISPLAY=$display LC_ALL=$locale LANG=$locale \
  timeout -k 5 "$driver_limit" "${command[@]}" \
  2>"$out/wine-stderr.log" | tee "$out/driver.log"
rc=${PIPESTATUS[0]}
if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
  echo "FAIL: the driver did not finish within $driver_limit s"
fi
if [ "$rc" -ne 0 ] && [ -s "$out/wine-stderr.log" ]; then
  echo "-- Wine's messages (last 20 lines of $out/wine-stderr.log):"
  tail -n 20 "$out/wine-stderr.log"
fi
exit "$rc"
