#!/usr/bin/env bash
# Runs a Windows program under the project's Wine environment (used by CTest).
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
. "$here/wine-env.sh"
exec env LANG="$NEMUSUZU_WINE_LOCALE" LC_ALL="$NEMUSUZU_WINE_LOCALE" wine "$@"
