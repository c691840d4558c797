#!/usr/bin/env bash
# Writes the texts that go beside Nemusuzu.exe, in the zip and in the setup
# program: README-ja.txt (the user guide) and NOTICES.txt (the licences of
# what is linked into the program).
# Usage: stage-texts.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
. "$here/../scripts/product-facts.sh"
version=$NEMUSUZU_VERSION
copyright=$NEMUSUZU_COPYRIGHT
mkdir -p "$out"

# Texts for Notepad on Japanese Windows 7 to 11, with CR LF: the guide in
# code page 932, the notices in UTF-8 with a byte-order mark, since the
# licences name people whose names code page 932 cannot write.
# The versions are the build machine's packages', as the bill of materials
# (packaging/release/make-sbom.py) gives them.
debian_version() { dpkg-query -W -f='${Version}' "$1"; }
for_notepad() { iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
for_notepad_utf8() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }
fill() { sed -e "s|@VERSION@|$version|g" -e "s|@COPYRIGHT@|$copyright|g" \
  -e "s|@GCC_VERSION@|$(debian_version gcc-mingw-w64-i686-win32)|g" \
  -e "s|@MINGW_VERSION@|mingw-w64 $(debian_version mingw-w64-i686-dev)|g" \
  -e "s|@NSIS_VERSION@|$(debian_version nsis)|g"; }
fill <"$here/README-ja.txt" | for_notepad >"$out/README-ja.txt"
{
  fill <"$here/NOTICES-intro.txt"
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright | tail -n +2
  printf '\n======================================================================\n'
  printf 'MinGW-w64 runtime: copyright and licence notices\n'
  printf '======================================================================\n'
  cat /usr/share/doc/mingw-w64-common/copyright
} | for_notepad_utf8 >"$out/NOTICES.txt"
