#!/usr/bin/env bash
# Runs end-to-end cases on a display of their own with no window manager, in
# a copy of the build's Wine prefix that leaves Wine's windows unmanaged, with
# Wine's X event trace added to the relay trace.
# Usage: run-unmanaged.sh DRIVER.exe NEMUSUZU.exe TRACE.log [driver arguments...]
# BUILD_DIR comes from the caller; run-tests.sh sets it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
. "$here/../../scripts/common.sh"
export WINEPREFIX="$BUILD_DIR/wineprefix-unmanaged"
. "$ROOT/scripts/wine-env.sh"

copy_prefix_with_value "$base" 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N

start_private_display bare
trap stop_wine_and_display EXIT
start_wine_services
NEMUSUZU_E2E_EXTRA_DEBUG=+event bash "$here/run-e2e.sh" "$@"
