#!/usr/bin/env bash
# Builds the setup program from Nemusuzu.nsi with makensis: the front that
# carries the Windows Installer package and runs it.
# Usage: make-installer.sh [--sign] FACTS.nsh PACKAGE.msi FRONT.dll OUT.exe
# FACTS.nsh is the build's product facts for NSIS; PACKAGE.msi is carried as
# it is (signed first, when it is to be signed), with its ProductCode and
# its files' size baked in; FRONT.dll is the setup program's
# plug-in, NemusuzuSetupFront.dll (signed first, when it is to be signed). --sign signs the setup program with sign-file.sh
# (the settings package.sh reads).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
sign=()
if [ "${1:-}" = --sign ]; then sign=("-DSIGN=bash \"$here/sign-file.sh\""); shift; fi
facts=$1 msi=$2 front=$3 out=$4
abs() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }

product_code=$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t\([^\r]*\)\r\{0,1\}$/\1/p')
[[ $product_code =~ ^\{[0-9A-F-]{36}\}$ ]] || { echo "no ProductCode in $msi" >&2; exit 1; }
# The File table's sizes (after its three header lines), in KB rounded up.
installed_kb=$(msiinfo export "$msi" File | tr -d '\r' | awk -F'\t' 'NR > 3 { sum += $4 } END { print int((sum + 1023) / 1024) }')
[[ $installed_kb =~ ^[1-9][0-9]*$ ]] || { echo "no file sizes in $msi" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The wizard's pictures, drawn from the icon.
python3 "$here/make-bitmaps.py" "$work/welcome.bmp" "$work/header.bmp"
# NSIS finds a plug-in by its file's name, in a folder of plug-ins.
mkdir "$work/plugins"
cp "$front" "$work/plugins/NemusuzuSetupFront.dll"
mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 -DFACTS="$(abs "$facts")" -DMSI="$(abs "$msi")" \
  -DPRODUCT_CODE="$product_code" -DINSTALLED_KB="$installed_kb" \
  -DPLUGIN_DIR="$work/plugins" \
  -DWELCOME_BITMAP="$work/welcome.bmp" -DHEADER_BITMAP="$work/header.bmp" -DICON="$root/resources/Nemusuzu.ico" \
  -DOUTFILE="$(abs "$out")" "${sign[@]}" "$here/Nemusuzu.nsi"
