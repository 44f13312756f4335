# shellcheck shell=bash
# Builds the page (the WebAssembly build's target quenvar_page) for the commands that use it:
# scripts/serve-web.sh, scripts/bench-web.sh, scripts/lighthouse-web.sh. Sourced from the
# repository's top folder; sets page_folder to the folder of quenvar.html and its web-app files.
# QUENVAR_WEB_BUILD_DIR chooses another build folder than build/web.
build_page() {
  local build=${QUENVAR_WEB_BUILD_DIR:-build/web}
  scripts/setup.sh web
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-wasm32.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$build" --target quenvar_page >/dev/null
  # shellcheck disable=SC2034  # read by the scripts that source this file
  page_folder=$build/src/app
}
