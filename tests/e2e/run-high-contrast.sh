#!/usr/bin/env bash
# Runs end-to-end cases with the system's colours set to a high-contrast
# scheme (black faces, button text white, window text yellow: two text
# colours, so that a text drawn in the other one shows), in a copy of the
# build's Wine prefix, so that no other run sees the setting.
# Usage: run-high-contrast.sh DRIVER.exe NEMUSUZU.exe TRACE.log [driver arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEPREFIX="$BUILD_DIR/wineprefix-high-contrast"
. "$here/../../scripts/wine-env.sh"

# The copy is made once, with the first colour; the others are set on every
# run (the same values each time), before any program of the run starts.
copy_prefix_with_value "$base" 'HKCU\Control Panel\Colors' ButtonFace REG_SZ '0 0 0'
colours=(ButtonText '255 255 255' Window '0 0 0' WindowText '255 255 0' ButtonShadow '128 128 128'
  ButtonHilight '255 255 255' ButtonLight '192 192 192' ButtonDkShadow '255 255 255' WindowFrame '255 255 255'
  GrayText '0 255 0' Hilight '0 0 255' HilightText '255 255 255' Menu '0 0 0' MenuText '255 255 255')
for ((i = 0; i < ${#colours[@]}; i += 2)); do
  quiet wine reg add 'HKCU\Control Panel\Colors' /v "${colours[i]}" /t REG_SZ /d "${colours[i + 1]}" /f
done
# Windows draws no visual styles in high contrast; Wine's theme would draw
# its own colours whatever the system's are, so it is switched off too.
quiet wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /t REG_SZ /d 0 /f
quiet wineserver -w

trap 'quiet wineserver -k || true' EXIT
start_wine_services
bash "$here/run-e2e.sh" "$@"
