#!/usr/bin/env bash
# Installs what building and testing Quenvar needs on Debian 12, when it is missing.
#   scripts/setup.sh            everything (native, Windows cross build, Wine, Xvfb, the page)
#   scripts/setup.sh native     only the native build and its tests
#   scripts/setup.sh web        the native build and the page (WebAssembly; chromium, WebKitGTK and
#                               firefox-esr with their npm drivers)
set -euo pipefail
cd "$(dirname "$0")/.."

# clang-format and shellcheck hold the tree's format and the scripts; sshd runs the companion's
# test of GNU parallel over ssh, rsync its shipping of the program (--basefile); Text::CSV is
# what GNU parallel's --csv needs to cut CSV input at record ends.
native=(cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev clang
        libclang-rt-14-dev libfast-float-dev libfmt-dev python3 mawk parallel libtext-csv-perl
        clang-format shellcheck openssh-server openssh-client rsync python3-jsonschema)
# The Windows build, Wine and its display; for the release set, wixl builds the MSI and msitools'
# msiinfo and msiextract read it back; osslsigncode and openssl sign it (and the tests' throw-away
# certificate), and python3-jsonschema checks the manifests against their schemas (in the
# native build's release tests too, hence also above).
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth fonts-wqy-microhei fonts-wine imagemagick
         locales unzip wixl msitools osslsigncode openssl python3-jsonschema)
# The page: clang for wasm32 with lld, wasi-libc and libc++; Node runs the module's tests and
# Playwright; Debian's chromium is the browser (Playwright downloads none), with WebKitGTK's
# MiniBrowser (through WebKitWebDriver) and firefox-esr as the other two engines, MiniBrowser under
# Xvfb with xdotool to put the pointer on its window (which so has the keyboard focus).
web=(clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
     python3 nodejs chromium fonts-wqy-microhei webkit2gtk-driver firefox-esr xvfb xauth xdotool)

mode=${1:-all}
want=("${native[@]}")
case "$mode" in
  native) ;;
  web) want+=("${web[@]}") ;;
  *) want+=("${windows[@]}" "${web[@]}") ;;
esac

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Debian's nodejs comes without npm (NodeSource's has it built in).
if [ "$mode" != native ] && ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
# The end-to-end tests run the program under a Chinese and an English locale (ANSI code pages 936
# and 1252); the locales must be generated.
locales_missing=()
if [ "$mode" != native ] && [ "$mode" != web ]; then
  for name in en_US zh_CN; do
    locale -a 2>/dev/null | grep -qx "$name.utf8" || locales_missing+=("$name.UTF-8")
  done
fi
generate_locales() {
  [ ${#locales_missing[@]} -eq 0 ] && return 0
  for name in "${locales_missing[@]}"; do
    if grep -q "^# *$name UTF-8\$" /etc/locale.gen 2>/dev/null; then
      sed -i "s/^# *$name UTF-8\$/$name UTF-8/" /etc/locale.gen
    elif ! grep -q "^$name UTF-8\$" /etc/locale.gen 2>/dev/null; then
      echo "$name UTF-8" >> /etc/locale.gen
    fi
  done
  locale-gen >/dev/null
}

# The page's build joins its script with esbuild; its loaders (scripts/lib/) and its browser
# tests drive chromium with Playwright (playwright-core), WebKitWebDriver with selenium-webdriver
# and firefox-esr with Puppeteer (puppeteer-core), none with a browser or driver of its own, and
# check the page with axe-core (axe-core, @axe-core/playwright), at the versions that
# package-lock.json names; npm ci runs again when the lock file has changed.
install_playwright() {
  [ "$mode" = native ] && return 0
  local ok=1 pkg
  [ node_modules/.package-lock.json -nt package-lock.json ] || ok=0
  for pkg in playwright-core @axe-core/playwright axe-core esbuild puppeteer-core selenium-webdriver; do
    [ -f "node_modules/$pkg/package.json" ] || ok=0
  done
  [ "$ok" = 1 ] && return 0
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
    npm ci --no-audit --no-fund --loglevel=error
}

if [ ${#missing[@]} -eq 0 ] && [ ${#locales_missing[@]} -eq 0 ]; then
  install_playwright
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -eq 0 ]; then
    echo "Quenvar's end-to-end tests need the locales ${locales_missing[*]}. As root:" >&2
    echo "  uncomment them in /etc/locale.gen and run locale-gen" >&2
    exit 1
  fi
  echo "Quenvar needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root, for example:" >&2
  echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
generate_locales
install_playwright
