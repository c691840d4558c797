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

copy_prefix_with_value "$base" 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$dpi"

trap 'quiet wineserver -k || true' EXIT
quiet wineserver -p || true
quiet wine cmd /c exit || true
wine "$program" "$@"
