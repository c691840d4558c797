#!/usr/bin/env bash
# Builds Nemusuzu.exe, the unsigned setup program and the unsigned Windows
# Installer package a second time from a
# copy of the sources in another folder and compares each byte for byte with
# the build under test: nothing of the time or of the folders may reach them.
# Usage: check-reproducible.sh SOURCE_DIR BUILT_NEMUSUZU.exe BUILT_SETUP.exe BUILT_PACKAGE.msi
set -euo pipefail
source_dir=$1 built=$2 built_setup=$3 built_msi=$4
other=$(mktemp -d /tmp/nemusuzu-again.XXXXXX)
# The second build's msidb runs in a Wine prefix of its own there.
trap 'WINEPREFIX="$other/build/msidb-prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$other"' EXIT
# The files the repository tracks, as they are in the working tree.
(cd "$source_dir" && git ls-files -z | tar --null -T - -cf -) | (mkdir "$other/src" && cd "$other/src" && tar -xf -)
cmake -S "$other/src" -B "$other/build" -DCMAKE_TOOLCHAIN_FILE="$other/src/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$other/build" --target Nemusuzu nemusuzu_setup nemusuzu_msi -j "$(nproc)" >/dev/null
# Usage: compare WHAT FIRST SECOND
compare() {
  echo "$1, first:  $(sha256sum <"$2" | cut -d' ' -f1)  $2"
  echo "$1, second: $(sha256sum <"$3" | cut -d' ' -f1)  (built in $other)"
  if ! cmp -l "$2" "$3" >"$other/differences"; then
    echo "FAIL: the two builds of $1 differ in $(wc -l <"$other/differences") bytes; the first ones (offset, octal bytes):"
    head -n 10 "$other/differences"
    return 1
  fi
  echo "the two builds of $1 are identical ($(stat -c %s "$2") bytes)"
}
fail=0
compare Nemusuzu.exe "$built" "$other/build/src/program/Nemusuzu.exe" || fail=1
compare "the setup program" "$built_setup" "$other/build/packaging/Nemusuzu-setup.exe" || fail=1
compare "the Windows Installer package" "$built_msi" "$other/build/packaging/Nemusuzu.msi" || fail=1
exit $fail
