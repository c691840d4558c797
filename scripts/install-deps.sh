#!/usr/bin/env bash
# Installs what building, running under Wine and the native test builds need
# on Debian 12. Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

need=()
have() { command -v "$1" >/dev/null 2>&1; }
pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The compilers of the win32 thread model, which the toolchain file names.
have i686-w64-mingw32-gcc-win32 || need+=(gcc-mingw-w64-i686-win32 mingw-w64-i686-dev)
have i686-w64-mingw32-g++-win32 || need+=(g++-mingw-w64-i686-win32 mingw-w64-i686-dev)
have i686-w64-mingw32-dlltool || need+=(binutils-mingw-w64-i686)
have wine || need+=(wine)
pkg wine64 || need+=(wine64)
pkg wine32:i386 || need+=(wine32:i386)
have Xvfb || need+=(xvfb)
# The window manager on the private display, as on a desktop.
have openbox || need+=(openbox)
have cmake || need+=(cmake)
have make || need+=(make)
have gcc || need+=(gcc)
have xdotool || need+=(xdotool)
{ have convert && convert -version 2>/dev/null | grep -q ImageMagick; } || need+=(imagemagick)
[ -d /usr/src/googletest/googletest ] || need+=(googletest)
[ -f /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf ] || need+=(fonts-ipafont-gothic)
have python3 || need+=(python3)
# Packaging and its tests: code signing, a throw-away certificate, the guide's code page.
have osslsigncode || need+=(osslsigncode)
have openssl || need+=(openssl)
have iconv || need+=(libc-bin)
# The setup program (Unicode NSIS 3 with Modern UI 2 and its Japanese texts).
have makensis || need+=(nsis)
# The Windows Installer package: its cabinet, and msitools' reader for its
# tests and for the winget manifests' codes. The manifests' test reads them
# back with Debian's python3 YAML parser and validates them against the
# vendored JSON schemas with its JSON Schema validator.
have gcab || need+=(gcab)
have msiinfo || need+=(msitools)
pkg python3-yaml || need+=(python3-yaml)
pkg python3-jsonschema || need+=(python3-jsonschema)
# The native sanitizer and fuzz builds: clang with its sanitizer and libFuzzer
# run-times, from the package of the same version as the clang installed
# (Debian 12's clang is 14).
clang_major=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
have clang++ || need+=(clang)
pkg "libclang-rt-${clang_major:-14}-dev" || need+=("libclang-rt-${clang_major:-14}-dev")
pkg locales || need+=(locales)

if [ ${#need[@]} -gt 0 ]; then
  echo "[setup] installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "[setup] adding the i386 architecture"
    dpkg --add-architecture i386
  fi
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
else
  echo "[setup] packages: all present"
fi

# Wine renders Japanese only under a Japanese locale; some tests also run
# Wine under a Western one (code page 1252).
for wanted in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$wanted.utf8\$"; then
    echo "[setup] generating the $wanted.UTF-8 locale"
    sed -i "s/^# *$wanted.UTF-8 UTF-8/$wanted.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen || echo "$wanted.UTF-8 UTF-8" >> /etc/locale.gen
    locale-gen >/dev/null
  fi
done

# Some kernels here cannot start 32-bit Linux programs, and 32-bit Wine is one.
# Then the 32-bit side runs under qemu-user (see tools/qemu-wine).
. "$here/machine.sh"
if runs_under_qemu || ! kernel_runs_32bit; then
  "$here/../tools/qemu-wine/setup.sh"
fi
echo "[setup] done"
