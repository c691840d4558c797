#!/usr/bin/env bash
# Runs the end-to-end driver under Wine with the log-off call traced.
# Usage: run-e2e.sh DRIVER.exe NEMUSUZU.exe TRACE.log [driver arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
# NEMUSUZU_E2E_EXTRA_DEBUG adds Wine debug channels (for example +event).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
driver=$1 program=$2 trace=$3
shift 3

# Under Wine, ExitWindowsEx starts wineboot, which would end the driver with
# the rest of the prefix; disabled, the call is still traced and then fails.
# A caller may add its own (run-planted.sh does).
. "$here/../../scripts/wine-env.sh"
with_dll_overrides "wineboot.exe=d${NEMUSUZU_E2E_EXTRA_OVERRIDES:+;$NEMUSUZU_E2E_EXTRA_OVERRIDES}"

# Only these calls go into the relay trace. ShowWindow tells which dialog the
# program showed when: Wine raises no focus event when a re-shown dialog
# takes its kept focus back. A group may add calls of its own in
# NEMUSUZU_E2E_EXTRA_RELAY, separated by commas (the settings cases trace
# SystemParametersInfo); the others keep the trace, and their timing, as
# they were.
extra_relay=${NEMUSUZU_E2E_EXTRA_RELAY:-}
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d "user32.ExitWindowsEx;shell32.ShellExecuteW;user32.ShowWindow${extra_relay:+;${extra_relay//,/;}}" /f >/dev/null 2>&1

export NEMUSUZU_E2E_PROGRAM NEMUSUZU_E2E_TRACE
NEMUSUZU_E2E_PROGRAM=$(winpath "$program")
NEMUSUZU_E2E_TRACE=$(winpath "$trace")

# The children inherit this stderr: their relay lines land in the trace file,
# with Wine's line for each DLL they load (+loaddll).
# They inherit stdout too, so the report goes through a file: a child that a
# crashed driver left behind must not keep CTest waiting on the pipe.
: >"$trace"
report="$trace.out"
echo "relay trace: $trace"
set +e
WINEDEBUG="-all,err+all,+relay,+loaddll${NEMUSUZU_E2E_EXTRA_DEBUG:+,$NEMUSUZU_E2E_EXTRA_DEBUG}" wine "$driver" "$@" >"$report" 2>>"$trace"
code=$?
set -e
cat "$report"
exit "$code"
