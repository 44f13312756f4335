#!/usr/bin/env bash
# Checks that the builds are reproducible: two clean builds of the committed HEAD, from clones in
# two different folders made one after the other, the second in another time zone and with
# another umask, must give byte-identical
#   - Quenvar.exe and quenvar-calc.exe, in the Release and the RelWithDebInfo build types;
#   - every file of the release set (scripts/package.sh): the zip, the MSI, the page, the
#     manifests and SHA256SUMS.
# Prints the SHA-256 of each file and exits 1 when any pair differs.
#
#   scripts/check-reproducible.sh            # work folder build/reproducible
#
# Only committed changes take part: the clones are made from HEAD, and the release sets take
# their times from its commit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${QUENVAR_JOBS:-$(nproc)}
work=$root/build/reproducible

scripts/setup.sh
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: the working tree has uncommitted changes; the check builds HEAD without them" >&2
fi

rm -rf "$work"
# Two clones whose paths differ in length and in name, so that a path left in a file shows.
first=$work/a/quenvar
second=$work/b/other/place/quenvar-copy
for clone in "$first" "$second"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q --no-local --no-hardlinks "$root" "$clone"
done

build() {  # build CLONE: both programs in both build types, then the release set
  local clone=$1 type
  for type in Release RelWithDebInfo; do
    cmake -S "$clone" -B "$clone/build/$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_TOOLCHAIN_FILE="$clone/cmake/toolchain-mingw-i686.cmake" -DQUENVAR_TESTS=OFF \
      >/dev/null
    cmake --build "$clone/build/$type" -j "$jobs" --target Quenvar quenvar-calc >/dev/null
  done
  cmake -S "$clone" -B "$clone/build/web" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$clone/cmake/toolchain-wasm32.cmake" -DQUENVAR_TESTS=OFF >/dev/null
  (cd "$clone" && unset SOURCE_DATE_EPOCH QUENVAR_RELEASE_URL &&
   QUENVAR_BUILD_DIR=build/Release QUENVAR_WEB_BUILD_DIR=build/web \
     scripts/package.sh --no-setup >/dev/null)
}
build "$first"
(umask 077 && export TZ=Pacific/Kiritimati && build "$second")

status=0
compare() {  # compare LABEL A B
  local sum
  sum=$(sha256sum "$2" | cut -d' ' -f1)
  if cmp -s "$2" "$3"; then
    printf '%-50s %s  identical\n' "$1" "$sum"
  else
    printf '%-50s %s  DIFFERS from %s\n' "$1" "$sum" \
      "$( [ -f "$3" ] && sha256sum "$3" | cut -d' ' -f1 || echo "a missing file")"
    status=1
  fi
}
for type in Release RelWithDebInfo; do
  for program in Quenvar.exe quenvar-calc.exe; do
    compare "$type $program" "$first/build/$type/src/app/$program" \
      "$second/build/$type/src/app/$program"
  done
done
files() { (cd "$1/build/release" && find . -type f -printf '%P\n' | sort); }
if [ "$(files "$first")" != "$(files "$second")" ]; then
  echo "the release sets hold different files:"
  diff <(files "$first") <(files "$second") || true
  status=1
fi
while read -r name; do
  compare "release $name" "$first/build/release/$name" "$second/build/release/$name"
done < <(files "$first")
[ "$status" -eq 0 ] &&
  echo "reproducible: both builds of $(git rev-parse --short HEAD) are identical"
exit "$status"
