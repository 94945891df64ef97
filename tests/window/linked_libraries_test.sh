#!/usr/bin/env bash
# What a run loads: the program needs no libstdc++, libpng or zlib (they are
# linked in), and the window module no libstdc++ (it takes the program's).
# A build that takes the system's libpng and zlib checks libstdc++ alone.
#
#   linked_libraries_test.sh QUORVAN QUORVAN_WINDOW_SO [IMAGE_LIBS_LINKED_IN (1)]
set -euo pipefail

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
status=0
libs=(libstdc++)
[[ ${3:-1} == 1 ]] && libs+=(libpng libz)
for lib in "${libs[@]}"; do
  if needed "$1" | grep -q "^$lib"; then
    echo "the program needs $(needed "$1" | grep "^$lib")" >&2
    status=1
  fi
done
if needed "$2" | grep -q '^libstdc++'; then
  echo "the window module needs a libstdc++ of its own" >&2
  status=1
fi
exit $status
