# shellcheck shell=bash
# Shell functions shared by the scripts that run Windows programs under Wine (scripts/run.sh,
# scripts/bench-startup.sh, and scripts/lib/run-private.sh for the tests). Sourced, never run:
#
#   . "$root/scripts/lib/wine-env.sh"
#   quenvar_wine_env                                   # quiet Wine, no Mono/Gecko prompts
#   winpath build/x/out.png                            # -> Z:\...\build\x\out.png
#   quenvar_template_prefix "$work/wine-template" .quenvar-template "$work/wine-template" ||
#     { echo "FAIL: ..." >&2; exit 1; }
#   quenvar_start_xvfb "$out/display" "$out/xvfb.log" || { echo "FAIL: ..." >&2; exit 1; }
#   export DISPLAY=$quenvar_display                    # and kill "$xvfb_pid" when done
#
# Nothing here ends a process it did not start.

# Wine's own messages off, and no prompts to install Mono or Gecko.
quenvar_wine_env() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset WINEARCH
}

# Windows sees the Linux file system as drive Z:.
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

# Wine draws the caption buttons with Marlett, which it finds only in the prefix's Fonts folder;
# without it they show as the letters "0", "1" and "r". Copies it into PREFIX when missing.
quenvar_marlett() {
  local marlett=$1/drive_c/windows/Fonts/marlett.ttf
  if [ ! -f "$marlett" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$marlett"
  fi
}

# quenvar_template_prefix PREFIX MARKER BASE [--own-desktop]
# Makes the Wine prefix PREFIX once (PREFIX/MARKER says it is complete) under the lock BASE.lock,
# so that runs in parallel make it only once: the Chinese texts' font replaced by WenQuanYi Micro
# Hei, no crash dialog, Marlett, and a virtual desktop of 1920 x 1080 (for a private display;
# --own-desktop leaves the windows on the user's desktop). BASE.reg holds the registry keys,
# BASE.log wineboot's messages. Returns 1 when the prefix could not be made.
quenvar_template_prefix() {
  local prefix=$1 marker=$2 base=$3 desktop=virtual
  [ "${4:-}" = --own-desktop ] && desktop=own
  exec 8>"$base.lock"
  flock 8
  if [ ! -f "$prefix/$marker" ]; then
    rm -rf "$prefix"
    {
      printf '%s\n' REGEDIT4 ''
      [ "$desktop" = virtual ] && cat <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1920x1080"

REG
      cat <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
    } > "$base.reg"
    if ! (export WINEPREFIX=$prefix; unset DISPLAY
          timeout 180 wineboot -i >"$base.log" 2>&1 &&
          timeout 60 wine regedit /S "$(winpath "$base.reg")" >>"$base.log" 2>&1 &&
          timeout 60 wineserver -w); then
      WINEPREFIX=$prefix timeout 20 wineserver -k 2>/dev/null || true
      flock -u 8
      exec 8>&-
      return 1
    fi
    touch "$prefix/$marker"
  fi
  quenvar_marlett "$prefix"
  flock -u 8
  exec 8>&-
}

# quenvar_start_xvfb DISPLAY_FILE LOG
# Starts a private Xvfb of 1920 x 1080; Xvfb picks a free display itself and writes its number to
# DISPLAY_FILE when it is ready. Sets xvfb_pid (the caller ends it) and quenvar_display (":N").
# Returns 1 when no display came up within about ten seconds.
quenvar_start_xvfb() {
  local file=$1 log=$2
  : > "$file"
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$file" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$file" ] || return 1
  # shellcheck disable=SC2034  # read by the scripts that source this file
  quenvar_display=:$(head -n1 "$file")
}
