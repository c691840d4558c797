#!/usr/bin/env bash
# Builds the Windows Installer package: msi/make-msi-tables.py writes the tables
# (IDT, code page 932) and stages the files, gcab packs them with fixed file
# times, and Wine's own 64-bit msidb imports the tables and adds the cabinet.
# (msitools' writers crash on the product name; see README.md.)
# Usage: make-msi.sh [--sign] PROGRAM.exe TEXTS_DIR ACTIONS.dll OUT.msi
# TEXTS_DIR holds README-ja.txt and NOTICES.txt as stage-texts.sh writes them;
# ACTIONS.dll is the package's custom actions (NemusuzuSetupActions.dll).
# The product's facts come from the build (scripts/product-facts.sh).
# --sign signs the package with sign-file.sh (the settings package.sh reads).
# msidb runs in a Wine prefix of its own, made once: NEMUSUZU_MSIDB_PREFIX,
# by default msidb-prefix in the build folder (BUILD_DIR, else build/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
sign=no
if [ "${1:-}" = --sign ]; then sign=yes; shift; fi
program=$1 texts=$2 actions=$3 out=$4
. "$root/scripts/product-facts.sh"
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/msi/make-msi-tables.py" "$work" "$NEMUSUZU_FACTS_JSON" "$program" "$texts" \
  "$root/resources/Nemusuzu.ico" "$actions"

# The cabinet's entries carry a fixed time, so two builds are identical.
touch -d @315532800 "$work"/cab/*
mapfile -t cab_files <"$work/cab-order.txt"
(cd "$work/cab" && SOURCE_DATE_EPOCH=315532800 gcab -c -n -z "$work/Nemusuzu.cab" "${cab_files[@]}")

# Wine's own msidb, 64-bit, in a prefix of its own, with the Japanese locale
# (wine-env.sh's wine function): it reads the tables in the code page that
# the running locale gives when it is not told otherwise.
export BUILD_DIR=${BUILD_DIR:-$root/build}
export WINEPREFIX="${NEMUSUZU_MSIDB_PREFIX:-$BUILD_DIR/msidb-prefix}"
. "$root/scripts/wine-env.sh"
make_prefix_once >&2
mapfile -t tables <"$work/tables.txt"
rm -f "$work/Nemusuzu.msi"
(cd "$work" && wine msidb -c -d "$(winpath "$work/Nemusuzu.msi")" -f "$(winpath "$work")" -i "${tables[@]}") \
  || { echo "msidb could not import the tables" >&2; exit 1; }
(cd "$work" && wine msidb -d "$(winpath "$work/Nemusuzu.msi")" -a "$(winpath "$work/Nemusuzu.cab")") \
  || { echo "msidb could not add the cabinet" >&2; exit 1; }
[ -s "$work/Nemusuzu.msi" ] || { echo "msidb wrote no package" >&2; exit 1; }
if [ $sign = yes ]; then bash "$here/sign-file.sh" "$work/Nemusuzu.msi"; fi
mv "$work/Nemusuzu.msi" "$out"
