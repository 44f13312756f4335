#!/usr/bin/env bash
# Makes the release set in build/release/ and checks it:
#
#   Quenvar-<version>-win32.zip   the portable folder (Quenvar.exe, quenvar-calc.exe, README.txt,
#                                 LICENSE.txt, SHA256SUMS)
#   Quenvar-<version>.msi         the per-user installer
#   quenvar-<version>.html        the page
#   winget/, scoop/               the package managers' manifests, with the files' checksums
#   SHA256SUMS                    all of the above, for sha256sum -c
#
#   scripts/package.sh [--release] [--release-url URL] [--source-url URL] [--out DIR]
#                      [--sign FILE.pfx [--timestamp URL]] [--no-setup]
#
# The programs come from the Windows Release build (build/win32, or QUENVAR_BUILD_DIR), the page
# from the WebAssembly build (build/web, or QUENVAR_WEB_BUILD_DIR); both are built first. The
# release address (--release-url, else QUENVAR_RELEASE_URL) is the https address the files will
# be published under, {version} standing for the version; the manifests' download addresses are
# made from it. The source address (--source-url, else QUENVAR_SOURCE_URL) is where the
# version's LICENSE and CHANGELOG.md are shown; the manifests link to them.
#
# --release: a set to publish. It stops, before building anything, when the website
# (QUENVAR_WEBSITE of the build), the release address or the source address is unset, a
# placeholder (example.com and the like, this machine) or not https, or when the release
# address lacks {version}; and when CHANGELOG.md has no dated section of the version. Without
# it the set is a draft (placeholder addresses are taken), and its read-me says so.
#
# --sign FILE.pfx: signs Quenvar.exe, quenvar-calc.exe and the MSI (Authenticode, SHA-256, with
# osslsigncode) before they are packed and summed; the key's password is read from
# QUENVAR_SIGN_PASSWORD and never shown. --timestamp URL: an RFC 3161 time-stamp server.
#
# --out DIR: the set's folder (default build/release), absolute or relative to the folder the
# command is run from; it is emptied first and checked where it is written.
#
# Every time stored in the files is SOURCE_DATE_EPOCH, or else the time of the commit checked
# out, so that the same commit gives the same bytes (scripts/check-reproducible.sh); a signed
# set is the same on every build too, unless it is time-stamped. The checks: sha256sum -c on the
# set and on the unpacked zip, and tests/release/check_release.py on every file.
# --no-setup: the caller has run scripts/setup.sh.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
build=${QUENVAR_BUILD_DIR:-build/win32}
web=${QUENVAR_WEB_BUILD_DIR:-build/web}
out=$root/build/release
address=${QUENVAR_RELEASE_URL:-}
source_url=${QUENVAR_SOURCE_URL:-}
release=0
sign=
timestamp=
setup=1
# A path given on the command line is the caller's: relative to the folder it was run from.
from_caller() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$caller/$1" ;; esac; }
need() { [ "$2" -ge 2 ] || { echo "package.sh: $1 needs a value" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case $1 in
    --release) release=1; shift ;;
    --release-url) need "$1" $#; address=$2; shift 2 ;;
    --source-url) need "$1" $#; source_url=$2; shift 2 ;;
    --out) need "$1" $#; out=$(from_caller "$2"); shift 2 ;;
    --sign) need "$1" $#; sign=$(from_caller "$2"); shift 2 ;;
    --timestamp) need "$1" $#; timestamp=$2; shift 2 ;;
    --no-setup) setup=0; shift ;;
    *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
# One spelling of the folder (no "..", "." or trailing slash), for the messages and the check.
out=$(realpath -m -- "$out")
if [ "$release" = 0 ]; then
  # A draft takes placeholders where nothing is given.
  address=${address:-https://www.example.com/quenvar/releases/\{version\}/}
  source_url=${source_url:-https://www.example.com/quenvar/source/v\{version\}/}
fi
if [ -n "$timestamp" ] && [ -z "$sign" ]; then
  echo "package.sh: --timestamp needs --sign" >&2
  exit 2
fi
if [ -n "$sign" ] && [ -z "${QUENVAR_SIGN_PASSWORD+set}" ]; then
  echo "package.sh: --sign needs the key's password in QUENVAR_SIGN_PASSWORD" >&2
  exit 2
fi
# The set's folder is emptied: never the repository, a folder above it or the root.
if [ "$out" = / ] || [[ "$root/" == "$out/"* ]]; then
  echo "package.sh: --out $out would empty the repository" >&2
  exit 2
fi
jobs=${QUENVAR_JOBS:-$(nproc)}

[ "$setup" = 0 ] || scripts/setup.sh
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 1
  fi
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
inputs=$build/package/release-inputs.txt
settings=(--release-url "$address" --source-url "$source_url")
# A release's addresses are checked before anything is built.
if [ "$release" = 1 ]; then
  python3 packaging/release.py check-settings --inputs "$inputs" "${settings[@]}"
fi
cmake --build "$build" -j "$jobs" --target Quenvar quenvar-calc >/dev/null
cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-wasm32.cmake" >/dev/null
cmake --build "$web" -j "$jobs" --target quenvar_page >/dev/null

# The page's link and the installer's website entry must name the same address.
website() { sed -n 's/^QUENVAR_WEBSITE:STRING=//p' "$1/CMakeCache.txt"; }
if [ "$(website "$build")" != "$(website "$web")" ]; then
  echo "package.sh: $build and $web are configured with different QUENVAR_WEBSITE" \
       "('$(website "$build")', '$(website "$web")')" >&2
  exit 1
fi

page=$web/src/app/quenvar.html
mode=()
[ "$release" = 0 ] || mode+=(--release)
[ -z "$sign" ] || mode+=(--sign "$sign")
[ -z "$timestamp" ] || mode+=(--timestamp "$timestamp")
rm -rf "$out"
python3 packaging/release.py set --inputs "$inputs" --page "$page" "${settings[@]}" \
  "${mode[@]}" --epoch "$SOURCE_DATE_EPOCH" --out "$out"

version=$(sed -n 's/^version=//p' "$inputs")
check=$out.check
rm -rf "$check"
mkdir -p "$check"
(cd "$out" && sha256sum -c --quiet SHA256SUMS)
(cd "$check" && unzip -q "$out/Quenvar-$version-win32.zip" &&
 cd "Quenvar-$version-win32" && sha256sum -c --quiet SHA256SUMS)
rm -rf "$check"
checks=()
[ "$release" = 0 ] || checks+=(--release-set)
[ -z "$sign" ] || checks+=(--signed)
python3 tests/release/check_release.py --release "$out" --inputs "$inputs" --page "$page" \
  "${settings[@]}" "${checks[@]}" --epoch "$SOURCE_DATE_EPOCH"
kind=draft
[ "$release" = 0 ] || kind=release
[ -z "$sign" ] || kind="signed $kind"
echo "$kind set in $out (version $version, time $SOURCE_DATE_EPOCH), checksums good:"
(cd "$out" && while read -r sum name; do
   printf '  %-42s %8s bytes  %s\n' "$name" "$(stat -c %s "$name")" "$sum"
 done < SHA256SUMS)
