#!/usr/bin/env bash
# Runs a test program under Wine at another screen resolution. The setting
# lives in a copy of the build's Wine prefix, made once, so that no other
# test sees it; the copy gets its own Wine server, ended with the run.
# Usage: run-at-dpi.sh DPI PROGRAM.exe [arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
dpi=$1 program=$2
shift 2

base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEPREFIX="$BUILD_DIR/wineprefix-dpi$dpi"
. "$here/../../../scripts/wine-env.sh"

# Wine's background services keep the output of the Wine process that
# started them: start them with none, or CTest would wait for them.
quiet() { "$@" >/dev/null 2>&1 </dev/null; }

if [ ! -f "$WINEPREFIX/.dpi-ready" ]; then
  [ -f "$base/.nemusuzu-ready" ] || { echo "no prepared Wine prefix at $base" >&2; exit 1; }
  rm -rf "$WINEPREFIX"
  cp -a "$base" "$WINEPREFIX"
  quiet wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
  quiet wineserver -w
  touch "$WINEPREFIX/.dpi-ready"
fi

trap 'quiet wineserver -k || true' EXIT
quiet wineserver -p || true
quiet wine cmd /c exit || true
wine "$program" "$@"
