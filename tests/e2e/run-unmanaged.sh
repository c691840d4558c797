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

quiet() { "$@" >/dev/null 2>&1 </dev/null; }

if [ ! -f "$WINEPREFIX/.unmanaged-ready" ]; then
  [ -f "$base/.nemusuzu-ready" ] || { echo "no prepared Wine prefix at $base" >&2; exit 1; }
  rm -rf "$WINEPREFIX"
  cp -a "$base" "$WINEPREFIX"
  quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
  quiet wineserver -w
  touch "$WINEPREFIX/.unmanaged-ready"
fi

start_private_display bare
trap stop_wine_and_display EXIT
quiet wineserver -p || true
quiet wine cmd /c exit || true
NEMUSUZU_E2E_EXTRA_DEBUG=+event bash "$here/run-e2e.sh" "$@"
