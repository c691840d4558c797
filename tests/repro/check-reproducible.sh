#!/usr/bin/env bash
# Builds Nemusuzu.exe, the unsigned setup program, the unsigned Windows
# Installer package and the release (the zip, the bill of materials, the
# winget manifests, SHA256SUMS) a second time from a copy of the sources in
# another folder and compares each byte for byte with the build under test:
# nothing of the time or of the folders may reach them. The copy has no git
# history, so it is given the first build's source time, as a release
# build of the same commit would have it.
# Usage: check-reproducible.sh SOURCE_DIR BUILT_NEMUSUZU.exe BUILT_SETUP.exe BUILT_PACKAGE.msi RELEASE_DIR EPOCH_FILE
set -euo pipefail
source_dir=$1 built=$2 built_setup=$3 built_msi=$4 built_release=$5 epoch_file=$6
other=$(mktemp -d /tmp/nemusuzu-again.XXXXXX)
# The second build's msidb runs in a Wine prefix of its own there.
trap 'WINEPREFIX="$other/build/msidb-prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$other"' EXIT
# The files the repository tracks, as they are in the working tree.
(cd "$source_dir" && git ls-files -z | tar --null -T - -cf -) | (mkdir "$other/src" && cd "$other/src" && tar -xf -)
SOURCE_DATE_EPOCH=$(cat "$epoch_file") cmake -S "$other/src" -B "$other/build" \
  -DCMAKE_TOOLCHAIN_FILE="$other/src/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$other/build" --target Nemusuzu nemusuzu_setup nemusuzu_msi nemusuzu_release -j "$(nproc)" >/dev/null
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
# The release: every file SHA256SUMS lists, and SHA256SUMS itself.
while read -r _ name; do
  compare "the release's $name" "$built_release/$name" "$other/build/release/$name" || fail=1
done <"$built_release/SHA256SUMS"
compare "the release's SHA256SUMS" "$built_release/SHA256SUMS" "$other/build/release/SHA256SUMS" || fail=1
exit $fail
