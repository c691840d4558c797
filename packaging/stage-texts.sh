#!/usr/bin/env bash
# Writes the texts that go beside Nemusuzu.exe, in the zip and in the setup
# program: README-ja.txt (the user guide) and NOTICES.txt (the licences of
# what is linked into the program).
# Usage: stage-texts.sh FOLDER
# The guide's @...@ marks are filled from the product's facts: @VERSION@,
# the release's file names, winget's identifier and folder, the folders, the
# registry key and the code page, @COPYRIGHT@, @PRODUCT_NAME@, @COMPANY@, @UPGRADE_CODE@, @PRODUCT_CODE@ (this version's, derived as the
# package's generator derives it) and a line @EXIT_CODES@ (every exit code
# with its Japanese meaning); NOTICES-intro.txt's from the build machine's
# packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
. "$here/../scripts/product-facts.sh"
version=$NEMUSUZU_VERSION
copyright=$NEMUSUZU_COPYRIGHT
mkdir -p "$out"

# Texts for Notepad on Japanese Windows 7 to 11, with CR LF: the guide in
# the product's code page, the notices in UTF-8 with a byte-order mark, since the
# licences name people whose names code page 932 cannot write.
# The versions are the build machine's packages', as the bill of materials
# (packaging/release/make-sbom.py) gives them.
debian_version() { dpkg-query -W -f='${Version}' "$1"; }
for_notepad() { iconv -f UTF-8 -t "CP$NEMUSUZU_CODE_PAGE" | sed 's/$/\r/'; }
for_notepad_utf8() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }
# The ProductCode from the generator's own derivation, so that it is stated
# once; the exit codes as the guide lists them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$here/msi/make-msi-tables.py" "$NEMUSUZU_FACTS_JSON" "$work" <<'PYTHON'
import importlib.util, json, sys, unicodedata
generator = importlib.util.spec_from_file_location("make_msi_tables", sys.argv[1])
tables = importlib.util.module_from_spec(generator)
generator.loader.exec_module(tables)
facts = json.load(open(sys.argv[2], encoding="utf-8"))
open(sys.argv[3] + "/product-code", "w").write(tables.Product(facts).product_code)

def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)

def wrap(text, first, indent, limit=72):
    """Japanese text broken at the width, never inside an ASCII word and
    never before a closing mark."""
    lines, line = [], first
    pieces, word = [], ""
    for c in text:
        if c.isascii() and c != " ":
            word += c
            continue
        if word:
            pieces.append(word)
            word = ""
        pieces.append(c)
    if word:
        pieces.append(word)
    for piece in pieces:
        if width(line + piece) > limit and line.strip() and piece not in "。、)」 ":
            lines.append(line.rstrip())
            line = indent
        line += piece
    return lines + [line.rstrip()]

out = []
for c in facts["exitCodes"]:
    code = str(c["code"]).ljust(6)
    if "package" in c:
        # A code that means another thing when the package gives it itself.
        out += wrap("(セットアップ プログラム) " + c["meaningJa"], "  " + code + " ", " " * 9)
        out += wrap(c["package"]["meaningJa"], " " * 9, " " * 9)
    else:
        out += wrap(c["meaningJa"], "  " + code + " ", " " * 9)
open(sys.argv[3] + "/exit-codes", "w", encoding="utf-8").write("\n".join(out) + "\n")
PYTHON
product_code=$(cat "$work/product-code")
# A fact as sed's replacement takes it.
literal() { printf '%s' "$1" | sed 's/[\\&|]/\\&/g'; }
fill() { sed -e "s|@SETUP_FILE@|$(literal "$NEMUSUZU_SETUP_FILE")|g" -e "s|@PACKAGE_FILE@|$(literal "$NEMUSUZU_PACKAGE_FILE")|g" \
  -e "s|@WINGET_ID@|$(literal "$NEMUSUZU_WINGET_ID")|g" -e "s|@WINGET_FOLDER@|$(literal "${NEMUSUZU_WINGET_FOLDER//\//\\}")|g" \
  -e "s|@DATA_FOLDER@|$(literal "$NEMUSUZU_DATA_FOLDER")|g" -e "s|@LOG_FOLDER@|$(literal "$NEMUSUZU_LOG_FOLDER")|g" \
  -e "s|@PACKAGE_CACHE_FOLDER@|$(literal "$NEMUSUZU_PACKAGE_CACHE_FOLDER")|g" \
  -e "s|@SETUP_LOG_FILE@|$(literal "$NEMUSUZU_SETUP_LOG_FILE")|g" \
  -e "s|@INSTALL_SUBFOLDER@|$(literal "$NEMUSUZU_INSTALL_SUBFOLDER")|g" \
  -e "s|@REGISTRY_KEY@|$(literal "$NEMUSUZU_REGISTRY_KEY")|g" -e "s|@CODE_PAGE@|$NEMUSUZU_CODE_PAGE|g" \
  -e "s|@VERSION@|$version|g" -e "s|@COPYRIGHT@|$copyright|g" \
  -e "s|@PRODUCT_NAME@|$NEMUSUZU_PRODUCT_NAME|g" -e "s|@COMPANY@|$NEMUSUZU_COMPANY_NAME|g" \
  -e "s|@UPGRADE_CODE@|$NEMUSUZU_UPGRADE_CODE|g" -e "s|@PRODUCT_CODE@|$product_code|g" \
  -e "/^@EXIT_CODES@\$/{r $work/exit-codes" -e "d}" \
  -e "s|@GCC_VERSION@|$(debian_version gcc-mingw-w64-i686-win32)|g" \
  -e "s|@MINGW_VERSION@|mingw-w64 $(debian_version mingw-w64-i686-dev)|g" \
  -e "s|@NSIS_VERSION@|$(debian_version nsis)|g"; }
fill <"$here/README-ja.txt" >"$work/README-ja.txt"
if grep -q '@[A-Z_]*@' "$work/README-ja.txt"; then
  echo "stage-texts.sh: a mark in the guide is not filled in: $(grep -o '@[A-Z_]*@' "$work/README-ja.txt" | head -1)" >&2
  exit 1
fi
for_notepad <"$work/README-ja.txt" >"$out/README-ja.txt"
{
  fill <"$here/NOTICES-intro.txt"
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright | tail -n +2
  printf '\n======================================================================\n'
  printf 'MinGW-w64 runtime: copyright and licence notices\n'
  printf '======================================================================\n'
  cat /usr/share/doc/mingw-w64-common/copyright
} | for_notepad_utf8 >"$out/NOTICES.txt"
