#!/usr/bin/env bash
# The window module takes the platform and the C++ runtime from the program:
# every symbol it leaves undefined must be found when the program loads it,
# among the program's exported symbols or in a library that the program or
# the module loads.  A symbol that the program stops exporting fails here by
# name, not as a window that cannot open.
#
#   module_symbols_test.sh QUORVAN QUORVAN_WINDOW_SO
set -euo pipefail

program=$1 module=$2
names() { sed 's/@.*//' | sort -u; }
defined() { nm -D --defined-only "$1" | awk 'NF == 3 { print $3 }'; }
libraries() { ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'; }

undefined=$(nm -D --undefined-only "$module" | awk '$1 == "U" { print $2 }' | names)
found=$({
  defined "$program"
  for lib in $( { libraries "$program"; libraries "$module"; } | sort -u); do defined "$lib"; done
} | names)
missing=$(comm -23 <(echo "$undefined") <(echo "$found"))
if [[ -n $missing ]]; then
  echo "the window module needs symbols that the program does not export:" >&2
  echo "$missing" | head -20 >&2
  exit 1
fi
echo "ok: all $(echo "$undefined" | wc -l) symbols the module takes are there"
