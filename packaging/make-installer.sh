#!/usr/bin/env bash
# Builds the setup program from Nemusuzu.nsi with makensis.
# Usage: make-installer.sh [--sign] PROGRAM.exe TEXTS_DIR OUT.exe SITE_HOST [VERSION]
# TEXTS_DIR holds README-ja.txt and NOTICES.txt as stage-texts.sh writes them.
# VERSION defaults to the one place that holds it, resources/VersionInfo.h;
# a test passes a lower one to build an older setup program from the same
# script. --sign signs the setup program and its uninstaller with
# sign-file.sh (the settings package.sh reads).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
sign=()
if [ "${1:-}" = --sign ]; then sign=("-DSIGN=bash \"$here/sign-file.sh\""); shift; fi
program=$1 texts=$2 out=$3 host=$4
. "$root/scripts/version-info.sh"
info_h=$NEMUSUZU_VERSION_INFO
version=${5:-$(nemusuzu_version)}

# The version block's strings, as NSIS defines (UTF-8).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n 's/^#define \(NEMUSUZU_[A-Z_]*\) \(".*"\)$/!define \1 \2/p' "$info_h" >"$work/VersionInfo.nsh"
# The installed files, from the one list of them: ForEachFile MACRO inserts
# MACRO with each file's name and where it comes from.
{
  echo '!macro ForEachFile MACRO'
  grep -v '^#' "$here/installed-files.txt" | while read -r name from; do
    if [ -n "$name" ]; then echo "  !insertmacro \${MACRO} \"$name\" $from"; fi
  done
  echo '!macroend'
} >"$work/InstalledFiles.nsh"
# The wizard's pictures, drawn from the icon.
python3 "$here/make-bitmaps.py" "$work/welcome.bmp" "$work/header.bmp"
abs() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }
mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DINFO="$work/VersionInfo.nsh" -DFILES="$work/InstalledFiles.nsh" \
  -DWELCOME_BITMAP="$work/welcome.bmp" -DHEADER_BITMAP="$work/header.bmp" \
  -DPROGRAM="$(abs "$program")" -DTEXTS="$(cd "$texts" && pwd)" -DICON="$root/resources/Nemusuzu.ico" \
  -DSITE_HOST="$host" -DMSI_UPGRADE_CODE="$(python3 "$here/make-msi-tables.py" --upgrade-code)" -DOUTFILE="$(abs "$out")" "${sign[@]}" "$here/Nemusuzu.nsi"
