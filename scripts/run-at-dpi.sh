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

. "$here/wine-env.sh"
use_prefix_at_dpi "$dpi"

trap 'quiet wineserver -k || true' EXIT
start_wine_services
"$@"
