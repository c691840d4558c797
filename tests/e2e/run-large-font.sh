#!/usr/bin/env bash
# Runs end-to-end cases where the system's message font (the one Windows'
# own message box uses) is twice its usual height, in a copy of the build's
# Wine prefix, so that no other run sees the setting.
# Usage: run-large-font.sh DRIVER.exe NEMUSUZU.exe TRACE.log [driver arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEPREFIX="$BUILD_DIR/wineprefix-large-font"
. "$here/../../scripts/wine-env.sh"

# A LOGFONTW as the prefix keeps it: the prefix's own message font ("MS
# Shell Dlg", weight 400, SHIFTJIS_CHARSET, lfHeight -12) with lfHeight -24.
face=$(printf 'MS Shell Dlg' | iconv -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')
face=$(printf '%-128s' "$face" | tr ' ' 0)
font="e8ffffff000000000000000000000000900100000000008000000022$face"
copy_prefix_with_value "$base" 'HKCU\Control Panel\Desktop\WindowMetrics' MessageFont REG_BINARY "$font"

trap 'quiet wineserver -k || true' EXIT
start_wine_services
bash "$here/run-e2e.sh" "$@"
