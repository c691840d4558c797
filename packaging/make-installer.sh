#!/usr/bin/env bash
# Builds the setup program from Nemusuzu.nsi with makensis.
# Usage: make-installer.sh [--sign] PROGRAM.exe TEXTS_DIR OUT.exe [VERSION]
# TEXTS_DIR holds README-ja.txt and NOTICES.txt as stage-texts.sh writes them.
# The product's facts come from the build (scripts/product-facts.sh);
# VERSION defaults to theirs;
# a test passes a lower one to build an older setup program from the same
# script. --sign signs the setup program and its uninstaller with
# sign-file.sh (the settings package.sh reads).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
sign=()
if [ "${1:-}" = --sign ]; then sign=("-DSIGN=bash \"$here/sign-file.sh\""); shift; fi
program=$1 texts=$2 out=$3
. "$root/scripts/product-facts.sh"
version=${4:-$NEMUSUZU_VERSION}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The installed files, from the one list of them, and the uninstaller last:
# ForEachFile MACRO inserts MACRO with each file's name and where it comes from.
{
  echo '!macro ForEachFile MACRO'
  for name in "${NEMUSUZU_INSTALLED_FILES[@]}"; do
    from=texts
    [ "$name" != "$NEMUSUZU_PROGRAM_FILE" ] || from=program
    echo "  !insertmacro \${MACRO} \"$name\" $from"
  done
  echo '  !insertmacro ${MACRO} "uninstall.exe" uninstaller'
  echo '!macroend'
} >"$work/InstalledFiles.nsh"
# The wizard's pictures, drawn from the icon.
python3 "$here/make-bitmaps.py" "$work/welcome.bmp" "$work/header.bmp"
abs() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }
mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DINFO="$NEMUSUZU_FACTS_NSH" -DFILES="$work/InstalledFiles.nsh" \
  -DWELCOME_BITMAP="$work/welcome.bmp" -DHEADER_BITMAP="$work/header.bmp" \
  -DPROGRAM="$(abs "$program")" -DTEXTS="$(cd "$texts" && pwd)" -DICON="$root/resources/Nemusuzu.ico" \
  -DSITE_HOST="$NEMUSUZU_SITE_HOST" -DMSI_UPGRADE_CODE="$NEMUSUZU_UPGRADE_CODE" -DOUTFILE="$(abs "$out")" "${sign[@]}" "$here/Nemusuzu.nsi"
