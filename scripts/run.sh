#!/usr/bin/env bash
# Builds Quenvar.exe (the 32-bit Windows build in build/win32) and runs it under Wine.
#
# With a display ($DISPLAY set) the calculator opens on it, in a Wine prefix of its own
# (build/run-prefix, made on first use, Chinese locale, CJK font), and the command returns when the
# window is closed, with the program's exit code.
# Without a display it runs on a private virtual display (Xvfb): the project's automation driver
# prints the window's texts, clicks "计算", prints them again, saves a screenshot
# (build/run/quenvar.png) and closes the window; the command exits 0 when all of that worked.
#
# QUENVAR_BUILD_DIR chooses another build folder than build/win32.
#
# scripts/run.sh --web builds the page instead (build/web/src/app/quenvar.html, the WebAssembly
# build) and opens it in a browser when there is a display. Without one it loads the page in
# headless chromium, prints the calculator face's figures, then on the window face the texts,
# clicks "计算" and prints them again, and saves screenshots of both (build/run/quenvar-web.png,
# build/run/quenvar-web-window.png). QUENVAR_WEB_BUILD_DIR chooses another folder than build/web.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = --web ]; then
  # shellcheck source=scripts/lib/web-build.sh
  . scripts/lib/web-build.sh
  build_page
  page=$root/$page_folder/quenvar.html
  if [ -n "${DISPLAY:-}" ]; then
    echo "Opening $page"
    if command -v xdg-open >/dev/null 2>&1; then
      exec xdg-open "$page"
    fi
    # chromium refuses to run as root inside its sandbox.
    sandbox=()
    [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
    exec chromium "${sandbox[@]}" "$page"
  fi
  echo "No display: loading $page_folder/quenvar.html in headless chromium."
  exec node scripts/lib/show-page.mjs "$page" build/run/quenvar-web.png
fi

build=${QUENVAR_BUILD_DIR:-build/win32}

scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$build" --target Quenvar >/dev/null
program=$root/$build/src/app/Quenvar.exe

# shellcheck source=scripts/lib/wine-env.sh
. scripts/lib/wine-env.sh
quenvar_wine_env

if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX=$root/build/run-prefix
  [ -f "$WINEPREFIX/.quenvar-prefix" ] || echo "Making the Wine prefix $WINEPREFIX (first run only)..."
  mkdir -p build/run
  quenvar_template_prefix "$WINEPREFIX" .quenvar-prefix "$root/build/run/prefix" --own-desktop ||
    { echo "Could not make the Wine prefix (build/run/prefix.log says why)" >&2; exit 1; }
  echo "Quenvar is open on $DISPLAY; close its window (or press Esc) to end."
  LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 wine "$program"
  exit $?
fi

echo "No display: running Quenvar on a private virtual display."
# The automation driver of the end-to-end tests types and clicks as a user would.
cmake --build "$build" --target quenvar_e2e_driver >/dev/null
driver=$root/$build/tests/e2e/quenvar_e2e_driver.exe
mkdir -p build/run
scripts/lib/run-private.sh --work "$root/build/run" --name show --locale zh_CN.UTF-8 \
  --driver "$driver" --program "$program" -- show @OUT@/quenvar.png
cp build/run/out/show/quenvar.png build/run/quenvar.png
echo "Screenshot of the window after the click: build/run/quenvar.png"
