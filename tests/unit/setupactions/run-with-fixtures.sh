#!/usr/bin/env bash
# Runs the setup actions' unit tests with their fixtures inside the prefix's
# drive C:, where a link made from Linux is one that Wine's final paths
# follow back to C:\windows (Wine 8 makes no link or junction of its own:
# CreateSymbolicLinkW reports success and makes nothing, and
# FSCTL_SET_REPARSE_POINT fails with ERROR_NOT_SUPPORTED).
# Usage: run-with-fixtures.sh TEST_EXE ACTIONS_DLL [test arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
. "$root/scripts/wine-env.sh"
test_exe=$1 dll=$2
shift 2
name=nemusuzu-setupactions-fixtures
fixtures="$WINEPREFIX/drive_c/$name"
rm -rf "$fixtures"
trap 'rm -rf "$fixtures"' EXIT
mkdir -p "$fixtures/a long folder name" "$fixtures/open to everyone"
chmod 0777 "$fixtures/open to everyone"
ln -s ../windows "$fixtures/windows-link"
ln -s "../Program Files" "$fixtures/program-files-link"
export NEMUSUZU_SETUPACTIONS_FIXTURES="C:\\$name"
NEMUSUZU_SETUP_ACTIONS_DLL=$(winpath "$dll")
export NEMUSUZU_SETUP_ACTIONS_DLL
wine "$test_exe" "$@"
