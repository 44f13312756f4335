#!/usr/bin/env bash
# Installs, upgrades and uninstalls the release's MSI under Wine, in a fresh prefix on a private
# display, and checks each step (tests/release/install_test.py says what). Ends only the Xvfb
# and the wineserver it started.
#
#   tests/release/install-test.sh --work DIR --release DIR --inputs release-inputs.txt \
#                                 --driver quenvar_e2e_driver.exe
#
# DIR holds the template prefix (made once, as the end-to-end tests make theirs), the run's
# prefix DIR/prefix (made anew each run; QUENVAR_E2E_KEEP=1 keeps it for a look afterwards) and
# the logs under DIR/out. --release is the folder scripts/package.sh made.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

work= release= inputs= driver=
while [ $# -gt 0 ]; do
  case $1 in
    --work) work=$2; shift 2 ;;
    --release) release=$2; shift 2 ;;
    --inputs) inputs=$2; shift 2 ;;
    --driver) driver=$2; shift 2 ;;
    *) echo "install-test.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$work" ] || [ -z "$release" ] || [ -z "$inputs" ] || [ -z "$driver" ]; then
  echo "usage: install-test.sh --work DIR --release DIR --inputs FILE --driver EXE" >&2
  exit 2
fi

# shellcheck source=scripts/lib/wine-env.sh
. "$root/scripts/lib/wine-env.sh"
quenvar_wine_env
# No menu entries or icons for the Linux desktop: the shortcut stays a file in the prefix.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

mkdir -p "$work"
work=$(realpath "$work")
prefix=$work/prefix
out=$work/out
rm -rf "$out" "$prefix"
mkdir -p "$out"

if ! quenvar_template_prefix "$work/wine-template" .quenvar-template "$work/wine-template"; then
  echo "FAIL: could not make the Wine prefix template (see $work/wine-template.log)" >&2
  exit 1
fi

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

cp -a "$work/wine-template" "$prefix"
if ! quenvar_start_xvfb "$out/display" "$out/xvfb.log"; then
  echo "FAIL: Xvfb did not start (see $out/xvfb.log)" >&2
  exit 1
fi

WINEPREFIX=$prefix DISPLAY=$quenvar_display LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 \
  python3 "$here/install_test.py" --prefix "$prefix" --release "$(realpath "$release")" \
    --inputs "$(realpath "$inputs")" --driver "$(realpath "$driver")" --out "$out"
