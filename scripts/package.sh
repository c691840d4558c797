#!/usr/bin/env bash
# Installs what is missing, builds Nemusuzu.exe and writes the package a
# Windows user downloads: dist/Nemusuzu-<version>.zip with the program, the
# user guide, the notices of what is linked into it, and SHA256SUMS.
#
# Signing (optional): with NEMUSUZU_SIGN_PFX (a PKCS#12 file) and
# NEMUSUZU_SIGN_PASSWORD_FILE (a file holding its password) set, the program
# is signed with Authenticode (SHA-256) before it is zipped;
# NEMUSUZU_SIGN_TIMESTAMP_URL adds a time stamp from that server. The
# password is only ever read from its file, by osslsigncode itself.
. "$(dirname "$0")/common.sh"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
step "configuring and building Nemusuzu.exe in $BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$BUILD_DIR" --target Nemusuzu -j "$(nproc)" -- --no-print-directory

# One place holds the version: the header the version block is made from.
info="$ROOT/resources/VersionInfo.h"
define() { sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$info"; }
version=$(define NEMUSUZU_FILE_VERSION)
copyright=$(define NEMUSUZU_COPYRIGHT)
[ -n "$version" ] || { echo "no NEMUSUZU_FILE_VERSION in $info" >&2; exit 1; }
# Every entry of the zip carries the last commit's time.
epoch=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 315532800)

stage="$BUILD_DIR/package"
rm -rf "$stage"
mkdir -p "$stage" "$ROOT/dist"
cp "$BUILD_DIR/src/program/Nemusuzu.exe" "$stage/Nemusuzu.exe"

if [ -n "${NEMUSUZU_SIGN_PFX:-}" ]; then
  step "signing Nemusuzu.exe (Authenticode, SHA-256)"
  [ -r "$NEMUSUZU_SIGN_PFX" ] || { echo "cannot read the certificate $NEMUSUZU_SIGN_PFX" >&2; exit 1; }
  [ -r "${NEMUSUZU_SIGN_PASSWORD_FILE:-}" ] || { echo "NEMUSUZU_SIGN_PASSWORD_FILE must name a readable file" >&2; exit 1; }
  stamp=()
  [ -n "${NEMUSUZU_SIGN_TIMESTAMP_URL:-}" ] && stamp=(-ts "$NEMUSUZU_SIGN_TIMESTAMP_URL")
  osslsigncode sign -pkcs12 "$NEMUSUZU_SIGN_PFX" -readpass "$NEMUSUZU_SIGN_PASSWORD_FILE" -h sha256 \
    -n "KIRNAVO Nemusuzu" "${stamp[@]}" -in "$stage/Nemusuzu.exe" -out "$stage/Nemusuzu.signed.exe" >/dev/null
  mv "$stage/Nemusuzu.signed.exe" "$stage/Nemusuzu.exe"
  signed="signed"
else
  echo "no code-signing certificate configured (NEMUSUZU_SIGN_PFX): the package is unsigned"
  signed="unsigned"
fi

# Texts for Notepad on Japanese Windows 7 to 11, with CR LF: the guide in
# code page 932, the notices in UTF-8 with a byte-order mark, since the
# licences name people whose names code page 932 cannot write.
for_notepad() { iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
for_notepad_utf8() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }
fill() { sed -e "s|@VERSION@|$version|g" -e "s|@COPYRIGHT@|$copyright|g" \
  -e "s|@GCC_VERSION@|$(i686-w64-mingw32-g++-win32 -dumpfullversion)|g" \
  -e "s|@MINGW_VERSION@|mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-common)|g"; }
fill <"$ROOT/packaging/README-ja.txt" | for_notepad >"$stage/README-ja.txt"
{
  fill <"$ROOT/packaging/NOTICES-intro.txt"
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright | tail -n +2
  printf '\n======================================================================\n'
  printf 'MinGW-w64 runtime: copyright and licence notices\n'
  printf '======================================================================\n'
  cat /usr/share/doc/mingw-w64-common/copyright
} | for_notepad_utf8 >"$stage/NOTICES.txt"
(cd "$stage" && sha256sum Nemusuzu.exe README-ja.txt NOTICES.txt >SHA256SUMS)

zip="$ROOT/dist/Nemusuzu-$version.zip"
python3 "$ROOT/scripts/make-zip.py" "$zip" "$epoch" \
  "$stage/Nemusuzu.exe" "$stage/README-ja.txt" "$stage/NOTICES.txt" "$stage/SHA256SUMS"
step "wrote $zip ($signed)"
(cd "$stage" && ls -l Nemusuzu.exe README-ja.txt NOTICES.txt SHA256SUMS | awk '{print "  " $5 "\t" $9}')
echo "  sha256 of the zip: $(sha256sum "$zip" | cut -d' ' -f1)"
