#!/usr/bin/env bash
# Checks the include rules between the modules of src/ (one folder each; ui/core, ui/headless
# ui/win32 and ui/web count apart from the layer's interface in ui/), bottom first:
#
#   arith        integers: Uint128, BigUint, powers of ten
#   numtext      the conversions and the text heap               arith
#   ui           the layer's interface: layer.h, form_types.h
#   ui/core      what every layer does the same way              ui numtext
#   calc         the Calculate handler, the rounding rule        arith numtext ui
#   link         the website-link handler                        ui
#   form         the calculator window's description             ui calc link
#   ui/headless  the headless layer                              ui ui/core numtext
#   ui/win32     the Win32 layer                                 ui ui/core numtext
#   ui/web       the web layer                                   ui ui/core numtext
#   cli          the command-line companion's work               numtext ui ui/headless calc form
#   app          the programs' entry points                      any of them
#
# A file may include its own module and those listed beside it, nothing else, so no two
# modules include each other. Besides: a module's detail/ folder (numtext/detail/, calc/detail/)
# is its own (the tests, benchmarks and fuzz targets may look inside), and only ui/win32, cli
# and app include the Windows headers.
# Prints each file that breaks a rule; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

order=(arith numtext ui ui/core calc link form ui/headless ui/win32 ui/web cli app)
declare -A allowed=(
  [arith]=""
  [numtext]="arith"
  [ui]=""
  [ui/core]="ui numtext"
  [calc]="arith numtext ui"
  [link]="ui"
  [form]="ui calc link"
  [ui/headless]="ui ui/core numtext"
  [ui/win32]="ui ui/core numtext"
  [ui/web]="ui ui/core numtext"
  [cli]="numtext ui ui/headless calc form"
  [app]="arith numtext ui ui/core calc link form ui/headless ui/win32 ui/web cli"
)
windows_headers='windows|ole2|oleacc|shellapi|commctrl'
windows_allowed="ui/win32 cli app"

# The module of a path below src/ (a file or an include).
module_of() {
  case $1 in
    ui/core/*) echo ui/core ;;
    ui/headless/*) echo ui/headless ;;
    ui/win32/*) echo ui/win32 ;;
    ui/web/*) echo ui/web ;;
    *) echo "${1%%/*}" ;;
  esac
}

status=0
fail() {
  echo "check-layers: $1" >&2
  status=1
}

# The table itself must point downward only.
for ((i = 0; i < ${#order[@]}; i++)); do
  for dep in ${allowed[${order[i]}]}; do
    below=no
    for ((j = 0; j < i; j++)); do [ "${order[j]}" = "$dep" ] && below=yes; done
    [ $below = yes ] || fail "the table lets ${order[i]} include $dep, which is not below it"
  done
done

while IFS= read -r file; do
  module=$(module_of "$file")
  [ -n "${allowed[$module]+x}" ] || { fail "$file: no module ${module} in the table"; continue; }
  while IFS= read -r include; do
    target=$(module_of "$include")
    if [ "$target" != "$module" ] && ! [[ " ${allowed[$module]} " == *" $target "* ]]; then
      fail "$file includes $include: $module may not include $target"
    fi
    if [[ $include == */detail/* && $target != "$module" ]]; then
      fail "$file includes $include, which is $target's own"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if grep -Eq "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($windows_headers)\.h>" "$file" &&
     ! [[ " $windows_allowed " == *" $module "* ]]; then
    fail "$file includes a Windows header: only $windows_allowed may"
  fi
done < <(find . \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) | sed 's|^\./||' | sort)

[ $status -eq 0 ] && echo "check-layers: ${#order[@]} modules, every include points down"
exit $status
