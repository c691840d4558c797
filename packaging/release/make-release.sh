#!/usr/bin/env bash
# Puts the release together in one folder, from the files the build made and
# the tests test: the zip (the program, its guide, its notices, SHA256SUMS),
# the setup program, the Windows Installer package, the winget manifests, the
# software bill of materials and SHA256SUMS over all of them. Nothing here is
# built again: each file is a copy of the one the tests use.
# Usage: make-release.sh OUT_DIR FACTS.json EPOCH_FILE PROGRAM.exe TEXTS_DIR SETUP.exe PACKAGE.msi WINGET_DIR
#   [ROLE=PATH...] (more files for the bill of materials, e.g. actions=the custom-action DLL)
#   EPOCH_FILE holds the sources' time (seconds), for the zip's entries and the bill's date.
#   Extra shipped documents: NEMUSUZU_RELEASE_DOCS, a ;-list of files copied beside.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1 facts=$2 epoch=$(cat "$3") program=$4 texts=$5 setup=$6 msi=$7 winget=$8
shift 8
names=$(python3 -c 'import json,sys; f=json.load(open(sys.argv[1], encoding="utf-8"))
print("\n".join(f[k] for k in ("archiveFile", "setupFile", "packageFile", "billFile")))' "$facts")
{ read -r archive; read -r setup_file; read -r package_file; read -r bill; } <<<"$names"
rm -rf "$out"
mkdir -p "$out/zip"
cp "$program" "$out/zip/"
cp "$texts/README-ja.txt" "$texts/NOTICES.txt" "$out/zip/"
zip_files=("$(basename "$program")" README-ja.txt NOTICES.txt)
(cd "$out/zip" && sha256sum "${zip_files[@]}" >SHA256SUMS)
python3 "$root/scripts/make-zip.py" "$out/$archive" "$epoch" "${zip_files[@]/#/$out/zip/}" "$out/zip/SHA256SUMS"
rm -rf "$out/zip"
cp "$setup" "$out/$setup_file"
cp "$msi" "$out/$package_file"
mkdir -p "$out/winget"
cp -r "$winget/manifests" "$out/winget/"
IFS=';' read -r -a docs <<<"${NEMUSUZU_RELEASE_DOCS:-}"
for doc in "${docs[@]}"; do [ -z "$doc" ] || cp "$doc" "$out/"; done
python3 "$here/make-sbom.py" "$out/$bill" "$facts" "$epoch" program="$program" zip="$out/$archive" \
  msi="$out/$package_file" setup="$out/$setup_file" "$@"
(cd "$out" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
