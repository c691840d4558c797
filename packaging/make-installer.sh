#!/usr/bin/env bash
# Builds the setup program from Nemusuzu.nsi with makensis: the front that
# carries the Windows Installer package and runs it.
# Usage: make-installer.sh [--sign] FACTS.nsh PACKAGE.msi OUT.exe
# FACTS.nsh is the build's product facts for NSIS; PACKAGE.msi is carried as
# it is (signed first, when it is to be signed), with its size, SHA-256 and
# ProductCode baked in. --sign signs the setup program with sign-file.sh
# (the settings package.sh reads).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
sign=()
if [ "${1:-}" = --sign ]; then sign=("-DSIGN=bash \"$here/sign-file.sh\""); shift; fi
facts=$1 msi=$2 out=$3
abs() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }

product_code=$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t\([^\r]*\)\r\{0,1\}$/\1/p')
[[ $product_code =~ ^\{[0-9A-F-]{36}\}$ ]] || { echo "no ProductCode in $msi" >&2; exit 1; }
size=$(stat -c %s "$msi")
sha256=$(sha256sum "$msi" | cut -d' ' -f1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The wizard's pictures, drawn from the icon.
python3 "$here/make-bitmaps.py" "$work/welcome.bmp" "$work/header.bmp"
mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 -DFACTS="$(abs "$facts")" -DMSI="$(abs "$msi")" \
  -DMSI_SIZE="$size" -DMSI_SHA256="$sha256" -DPRODUCT_CODE="$product_code" \
  -DWELCOME_BITMAP="$work/welcome.bmp" -DHEADER_BITMAP="$work/header.bmp" -DICON="$root/resources/Nemusuzu.ico" \
  -DOUTFILE="$(abs "$out")" "${sign[@]}" "$here/Nemusuzu.nsi"
