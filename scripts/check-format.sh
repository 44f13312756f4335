#!/usr/bin/env bash
# Checks that every C and C++ file of the repository is formatted as the repository's
# .clang-format says, with Debian's clang-format 14 (scripts/setup.sh installs it): prints each
# file that differs, with the first lines of the difference, and exits 1 when there is one.
#
#   scripts/check-format.sh            every tracked .h, .c and .cpp file (git ls-files)
#   scripts/check-format.sh FILE...    these files only
#
# It changes nothing; `clang-format -i FILE` formats a file in place.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version | grep -q 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
[ -n "$formatter" ] || { echo "check-format: clang-format 14 is not installed (scripts/setup.sh)" >&2; exit 2; }

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  while IFS= read -r file; do
    [ -f "$file" ] && files+=("$file")
  done < <(git ls-files -- '*.h' '*.c' '*.cpp')
fi

status=0
differing=0
for file in "${files[@]}"; do
  if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
    differing=$((differing + 1))
    status=1
    echo "check-format: $file is not formatted (clang-format -i $file):" >&2
    "$formatter" --style=file "$file" | diff -u "$file" - | sed -n '3,14p' >&2 || true
  fi
done
if [ $status -eq 0 ]; then
  echo "check-format: ${#files[@]} files, each formatted by .clang-format"
else
  echo "check-format: $differing of ${#files[@]} files are not formatted" >&2
fi
exit $status
