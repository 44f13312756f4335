#!/usr/bin/env bash
# Runs a Windows program under Wine in the build folder's own prefix, so that the tests never
# touch the user's ~/.wine. Exit code is the program's.
set -eu
: "${QUENVAR_WINEPREFIX:=$PWD/wineprefix}"
export WINEPREFIX="$QUENVAR_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Serialise the first start: concurrent tests must not create the prefix twice.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1 || true
  flock -u 9
fi
exec wine "$@"
