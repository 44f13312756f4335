#!/usr/bin/env bash
# Checks the include rules between the modules of src/ (one folder each; ui/core, ui/headless,
# ui/win32 and ui/web count apart from the layer's interface in ui/, and calc/handler, the
# Calculate handler and its fields in src/calc/ (calculate.h, calculate.cpp,
# calculator_fields.h), apart from calc's numbers, the rest of src/calc/; and cli/quick, the
# companion's quick way (cli/quick_line.h, cli/quick_line.cpp, cli/words.h), apart from the rest
# of src/cli/, which takes the window's way over the headless layer). The table below is the
# rule, bottom first: each module may include its own files and those of the modules listed
# after its "|", nothing else, and each of those must stand above it in the table, so no two
# modules include each other ("*": any module below). Besides: a module's detail/ folder
# (numtext/detail/, calc/detail/) is its own, shared by the modules of its folder (calc and
# calc/handler; the tests, benchmarks and fuzz targets may look inside), and only ui/win32, cli
# and app include the Windows headers. Each module is a library of its own (Quenvar::calc,
# Quenvar::calc_handler, ...; CMakeLists.txt), which links only the modules it may include.
#
#   scripts/check-layers.sh             checks src/ and that README.md's picture is the table's
#   scripts/check-layers.sh --picture   prints the picture of the table (README.md, "Layout")
#
# Prints each file that breaks a rule; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

table='
arith        |
numtext      | arith
ui           |
ui/core      | ui numtext
calc         | arith numtext
calc/handler | calc numtext ui
cli/quick    | calc numtext
link         | ui
form         | ui calc/handler link
ui/headless  | ui ui/core numtext
ui/win32     | ui ui/core numtext
ui/web       | ui ui/core numtext
cli          | numtext ui ui/headless calc calc/handler form cli/quick
app          | *
'

order=()
declare -A allowed=()
while IFS='|' read -r module deps; do
  module=${module// /}
  [ -n "$module" ] || continue
  read -r -a words <<< "$deps"
  if [ "${words[*]-}" = "*" ]; then deps="${order[*]}"; else deps="${words[*]-}"; fi
  order+=("$module")
  allowed[$module]=$deps
done <<< "$table"

# The picture: one line a module, top first, with the modules it may include.
picture() {
  local i module
  for ((i = ${#order[@]} - 1; i >= 0; i--)); do
    module=${order[i]}
    if [ "$module" = app ]; then
      printf '    %-12s --> %s\n' "$module" "any module below"
    elif [ -n "${allowed[$module]}" ]; then
      printf '    %-12s --> %s\n' "$module" "${allowed[$module]}"
    else
      printf '    %s\n' "$module"
    fi
  done
}
if [ "${1:-}" = --picture ]; then
  picture
  exit 0
fi

windows_headers='windows|ole2|oleacc|shellapi|commctrl'
windows_allowed="ui/win32 cli app"

# The module of a path below src/ (a file or an include).
module_of() {
  case $1 in
    ui/core/*) echo ui/core ;;
    ui/headless/*) echo ui/headless ;;
    ui/win32/*) echo ui/win32 ;;
    ui/web/*) echo ui/web ;;
    calc/calculate.h | calc/calculate.cpp | calc/calculator_fields.h) echo calc/handler ;;
    cli/quick_line.h | cli/quick_line.cpp | cli/words.h) echo cli/quick ;;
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
    if [[ $include == */detail/* && ${include%%/detail/*} != "${file%%/*}" ]]; then
      fail "$file includes $include, which is $target's own"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "src/$file")
  if grep -Eq "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($windows_headers)\.h>" "src/$file" &&
     ! [[ " $windows_allowed " == *" $module "* ]]; then
    fail "$file includes a Windows header: only $windows_allowed may"
  fi
done < <(cd src && find . \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) | sed 's|^\./||' | sort)

# calc's numbers are a library of their own: the target quenvar_calc builds no file of the
# handler and links arith and numtext alone.
calc_sources=$(sed -n '/^add_library(quenvar_calc STATIC/,/)/p' src/calc/CMakeLists.txt)
calc_links=$(sed -n 's/^target_link_libraries(quenvar_calc PUBLIC \(.*\))$/\1/p' src/calc/CMakeLists.txt)
[ -n "$calc_sources" ] || fail "src/calc/CMakeLists.txt: no library quenvar_calc"
[[ $calc_sources != *calculate.cpp* ]] || fail "quenvar_calc builds the handler's calculate.cpp"
[ "$calc_links" = "Quenvar::arith Quenvar::numtext" ] ||
  fail "quenvar_calc links \"$calc_links\"; calc's numbers link Quenvar::arith Quenvar::numtext only"

# The companion's quick way is a library of its own too: quenvar_cli_quick builds quick_line.cpp
# alone and links calc's numbers and numtext, no window.
quick_sources=$(sed -n '/^add_library(quenvar_cli_quick STATIC/p' src/cli/CMakeLists.txt)
quick_links=$(sed -n 's/^target_link_libraries(quenvar_cli_quick PUBLIC \(.*\))$/\1/p' src/cli/CMakeLists.txt)
[ "$quick_sources" = "add_library(quenvar_cli_quick STATIC quick_line.cpp)" ] ||
  fail "src/cli/CMakeLists.txt: quenvar_cli_quick should build quick_line.cpp alone"
[ "$quick_links" = "Quenvar::calc Quenvar::numtext" ] ||
  fail "quenvar_cli_quick links \"$quick_links\"; the quick way links Quenvar::calc Quenvar::numtext only"

# README.md draws the table: the indented block after the marker line must be its picture.
marker='<!-- scripts/check-layers.sh --picture -->'
drawn=$(awk -v m="$marker" '$0 == m {on = 1; next} on && /^    / {print; seen = 1; next}
                            on && seen {exit} on && /^$/ {next} on {exit}' README.md)
if [ "$drawn" != "$(picture)" ]; then
  fail "README.md's picture of the layers (after \"$marker\") is not the table's; it should read:"
  picture >&2
fi

[ $status -eq 0 ] && echo "check-layers: ${#order[@]} modules, every include points down"
exit $status
