#!/usr/bin/env bash
# Puts a DLL of our own beside a copy of Nemusuzu.exe under the name of each
# DLL that the program loads and that is not on Windows' known-DLL list, tells
# Wine to prefer those copies, and runs the planted-DLL test there.
# Usage: run-planted.sh DRIVER.exe NEMUSUZU.exe PLANTED.dll NAIVE_LOADER.exe FOLDER TRACE.log [driver arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
driver=$1 program=$2 planted=$3 naive=$4 folder=$5 trace=$6
shift 6

# comctl32 comes through the manifest's side-by-side assembly; the others
# with user32 and the About box (kernelbase and Wine's own drivers load with
# the process, before any line of the program runs, as on Windows).
# NEMUSUZU_PLANTED_NAMES plants others instead.
names="${NEMUSUZU_PLANTED_NAMES:-version uxtheme msimg32 comctl32 zlib1 ucrtbase win32u}"
rm -rf "$folder"
mkdir -p "$folder"
cp "$program" "$naive" "$folder/"
overrides=""
for name in $names; do
  cp "$planted" "$folder/$name.dll"
  overrides+="${overrides:+;}$name=n,b"
done
export NEMUSUZU_E2E_EXTRA_OVERRIDES="$overrides"
exec bash "$here/run-e2e.sh" "$driver" "$folder/$(basename "$program")" "$trace" "$@"
