#!/usr/bin/env bash
# Checks every shell script of the repository with shellcheck at warning level: the tracked
# files named *.sh and those whose first line runs a shell (.ci/run). The sourced ones
# (scripts/lib/*.sh) name their shell in a directive. Exits 1 on any warning.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v shellcheck >/dev/null 2>&1 ||
  { echo "check-scripts: shellcheck is not installed (scripts/setup.sh)" >&2; exit 2; }

scripts=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if [[ $file == *.sh ]] || head -n1 "$file" | grep -Eq '^#!.*(ba|da)?sh\b'; then
    scripts+=("$file")
  fi
done < <(git ls-files)

shellcheck -S warning -x "${scripts[@]}"
echo "check-scripts: ${#scripts[@]} scripts, shellcheck clean at warning level"
