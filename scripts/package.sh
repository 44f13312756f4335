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
#   scripts/package.sh [--release-url URL] [--out DIR] [--no-setup]
#
# The programs come from the Windows Release build (build/win32, or QUENVAR_BUILD_DIR), the page
# from the WebAssembly build (build/web, or QUENVAR_WEB_BUILD_DIR); both are built first. The
# release address (--release-url, else QUENVAR_RELEASE_URL) is the https address the files will
# be published under, {version} standing for the version; the manifests' download addresses are
# made from it. Every time stored in the files is SOURCE_DATE_EPOCH, or else the time of the
# commit checked out, so that the same commit gives the same bytes (scripts/check-reproducible.sh).
# The checks: sha256sum -c on the set and on the unpacked zip, and tests/release/check_release.py
# on every file. --no-setup: the caller has run scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QUENVAR_BUILD_DIR:-build/win32}
web=${QUENVAR_WEB_BUILD_DIR:-build/web}
out=build/release
default_address='https://www.example.com/quenvar/releases/{version}/'
address=${QUENVAR_RELEASE_URL:-$default_address}
setup=1
while [ $# -gt 0 ]; do
  case $1 in
    --release-url) address=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --no-setup) setup=0; shift ;;
    *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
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

inputs=$build/package/release-inputs.txt
page=$web/src/app/quenvar.html
rm -rf "$out"
python3 packaging/release.py set --inputs "$inputs" --page "$page" --release-url "$address" \
  --epoch "$SOURCE_DATE_EPOCH" --out "$out"

version=$(sed -n 's/^version=//p' "$inputs")
check=$out.check
rm -rf "$check"
mkdir -p "$check"
(cd "$out" && sha256sum -c --quiet SHA256SUMS)
(cd "$check" && unzip -q "$root/$out/Quenvar-$version-win32.zip" &&
 cd "Quenvar-$version-win32" && sha256sum -c --quiet SHA256SUMS)
rm -rf "$check"
python3 tests/release/check_release.py --release "$out" --inputs "$inputs" --page "$page" \
  --release-url "$address" --epoch "$SOURCE_DATE_EPOCH"
echo "release set in $out (version $version, time $SOURCE_DATE_EPOCH), checksums good:"
(cd "$out" && while read -r sum name; do
   printf '  %-42s %8s bytes  %s\n' "$name" "$(stat -c %s "$name")" "$sum"
 done < SHA256SUMS)
