#!/usr/bin/env bash
# Runs a Windows program under Wine in the build folder's own prefix, so that the tests never
# touch the user's ~/.wine. Exit code is the program's; 125 when the prefix cannot be made.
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
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log="$WINEPREFIX.wineboot.log"
    # The registry reaches the disk when the server ends: wait for it before looking.
    if ! { wineboot -i && wineserver -w; } >"$log" 2>&1 || [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine-run.sh: wineboot could not make the prefix $WINEPREFIX (see $log)" >&2
      exit 125
    fi
  fi
  flock -u 9
fi
exec wine "$@"
