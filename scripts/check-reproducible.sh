#!/usr/bin/env bash
# Checks that the Windows programs are reproducible: two clean builds of the committed HEAD, from
# clones in two different folders made one after the other, must give byte-identical
# Quenvar.exe and quenvar-calc.exe in the Release and the RelWithDebInfo build types. Prints the
# SHA-256 of each program and exits 1 when any pair differs.
#
#   scripts/check-reproducible.sh            # work folder build/reproducible
#
# Only committed changes take part: the clones are made from HEAD.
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
# Two clones whose paths differ in length and in name, so that a path left in a program shows.
first=$work/a/quenvar
second=$work/b/other/place/quenvar-copy
for clone in "$first" "$second"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q --no-local --no-hardlinks "$root" "$clone"
done

build() {  # build CLONE TYPE
  local clone=$1 type=$2
  cmake -S "$clone" -B "$clone/build/$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_TOOLCHAIN_FILE="$clone/cmake/toolchain-mingw-i686.cmake" -DQUENVAR_TESTS=OFF \
    >/dev/null
  cmake --build "$clone/build/$type" -j "$jobs" --target Quenvar quenvar-calc >/dev/null
}

status=0
for type in Release RelWithDebInfo; do
  build "$first" "$type"
  build "$second" "$type"
  for program in Quenvar.exe quenvar-calc.exe; do
    a=$first/build/$type/src/app/$program
    b=$second/build/$type/src/app/$program
    sum=$(sha256sum "$a" | cut -d' ' -f1)
    if cmp -s "$a" "$b"; then
      printf '%-15s %-17s %s  identical\n' "$type" "$program" "$sum"
    else
      printf '%-15s %-17s %s  DIFFERS from %s\n' "$type" "$program" "$sum" \
        "$(sha256sum "$b" | cut -d' ' -f1)"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "reproducible: both builds of $(git rev-parse --short HEAD) are identical"
exit "$status"
