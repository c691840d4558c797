#!/usr/bin/env bash
# Runs a command in a Wine prefix of its own made under a Western locale
# (en_US.UTF-8: Wine then runs under code page 1252, as a Western Windows
# does). The prefix is made once; it gets its own Wine server, ended with the run.
# Usage: run-western.sh COMMAND [arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
export NEMUSUZU_WINE_LANG=en_US.UTF-8
export WINEPREFIX="$BUILD_DIR/wineprefix-western"
. "$here/wine-env.sh"

make_prefix_once
trap 'quiet wineserver -k || true' EXIT
start_wine_services
"$@"
