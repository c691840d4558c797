#!/usr/bin/env bash
# Runs a command (a test program under `wine`, or a script that runs Wine)
# at another screen resolution. The setting lives in a copy of the build's
# Wine prefix, made once, so that no other test sees it; the copy gets its
# own Wine server, ended with the run.
# Usage: run-at-dpi.sh DPI COMMAND [arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
dpi=$1
shift

base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEPREFIX="$BUILD_DIR/wineprefix-dpi$dpi"
. "$here/wine-env.sh"

copy_prefix_with_value "$base" 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$dpi"

trap 'quiet wineserver -k || true' EXIT
start_wine_services
"$@"
