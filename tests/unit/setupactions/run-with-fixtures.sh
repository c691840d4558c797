#!/usr/bin/env bash
# Runs the setup actions' unit tests with their fixtures, most inside the
# prefix's drive C:, where a link made from Linux is one that Wine's final
# paths follow back to C:\windows (Wine 8 makes no link or junction of its own:
# CreateSymbolicLinkW reports success and makes nothing, and
# FSCTL_SET_REPARSE_POINT fails with ERROR_NOT_SUPPORTED).
# Usage: run-with-fixtures.sh TEST_EXE ACTIONS_DLL [test arguments...]
# NEMUSUZU_TEST_PACKAGE, if set, is the built package (a Linux path).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
. "$root/scripts/wine-env.sh"
test_exe=$1 dll=$2
shift 2
name=nemusuzu-setupactions-fixtures
fixtures="$WINEPREFIX/drive_c/$name"
# Outside drive C: (under Z:), links into the prefix's own folders; and C:
# by other names: a second drive letter (as subst would make) and the share
# \\localhost\C$ (Wine finds \\server\share at dosdevices/unc/server/share).
outside="$BUILD_DIR/$name"
drive="$WINEPREFIX/dosdevices/s:"
share="$WINEPREFIX/dosdevices/unc/localhost/c\$"
# The prefix is shared: a name of its own there is left alone (one of ours
# is left over from a run that was killed).
for link in "$drive:../drive_c" "$share:../../../drive_c"; do
  path=${link%:*} target=${link##*:}
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ "$(readlink "$path")" = "$target" ] || { echo "$path is in the prefix already" >&2; exit 1; }
  fi
done
cleanup() {
  rm -rf "$fixtures" "$outside"
  rm -f "$drive" "$share"
  rmdir "$WINEPREFIX/dosdevices/unc/localhost" "$WINEPREFIX/dosdevices/unc" 2>/dev/null || true
}
cleanup
trap cleanup EXIT
mkdir -p "$fixtures/a long folder name" "$fixtures/open to everyone" "$outside" "$(dirname "$share")"
chmod 0777 "$fixtures/open to everyone"
ln -s ../windows "$fixtures/windows-link"
ln -s "../Program Files" "$fixtures/program-files-link"
ln -s "$WINEPREFIX/drive_c/windows" "$outside/windows-link"
ln -s "$WINEPREFIX/drive_c/windows/system32" "$outside/system32-link"
ln -s "$WINEPREFIX/drive_c/Program Files" "$outside/program-files-link"
ln -s ../drive_c "$drive"
ln -s ../../../drive_c "$share"
export NEMUSUZU_SETUPACTIONS_FIXTURES="C:\\$name"
NEMUSUZU_SETUPACTIONS_OUTSIDE=$(winpath "$outside")
export NEMUSUZU_SETUPACTIONS_OUTSIDE NEMUSUZU_SETUPACTIONS_DRIVE='S:' NEMUSUZU_SETUPACTIONS_SHARE='\\localhost\C$'
NEMUSUZU_SETUP_ACTIONS_DLL=$(winpath "$dll")
export NEMUSUZU_SETUP_ACTIONS_DLL
# NEMUSUZU_TEST_PACKAGE (the built package), in Windows' form.
if [ -n "${NEMUSUZU_TEST_PACKAGE:-}" ]; then
  NEMUSUZU_TEST_PACKAGE=$(winpath "$NEMUSUZU_TEST_PACKAGE")
  export NEMUSUZU_TEST_PACKAGE
fi
wine "$test_exe" "$@"
