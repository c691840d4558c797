#!/usr/bin/env bash
# Builds Nemusuzu.exe a second time from a copy of the sources in another
# folder and compares it byte for byte with the build under test: nothing of
# the time or of the folders may reach the program.
# Usage: check-reproducible.sh SOURCE_DIR BUILT_NEMUSUZU.exe
set -euo pipefail
source_dir=$1 built=$2
other=$(mktemp -d /tmp/nemusuzu-again.XXXXXX)
trap 'rm -rf "$other"' EXIT
# The files the repository tracks, as they are in the working tree.
(cd "$source_dir" && git ls-files -z | tar --null -T - -cf -) | (mkdir "$other/src" && cd "$other/src" && tar -xf -)
cmake -S "$other/src" -B "$other/build" -DCMAKE_TOOLCHAIN_FILE="$other/src/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$other/build" --target Nemusuzu -j "$(nproc)" >/dev/null
again="$other/build/src/program/Nemusuzu.exe"
echo "first:  $(sha256sum <"$built" | cut -d' ' -f1)  $built"
echo "second: $(sha256sum <"$again" | cut -d' ' -f1)  (built in $other)"
if ! cmp -l "$built" "$again" >"$other/differences"; then
  echo "FAIL: the two builds differ in $(wc -l <"$other/differences") bytes; the first ones (offset, octal bytes):"
  head -n 10 "$other/differences"
  exit 1
fi
echo "the two builds are identical"
