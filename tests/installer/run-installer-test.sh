#!/usr/bin/env bash
# Runs setup-program cases of the installer driver in a fresh copy of the
# build's Wine prefix, through run-e2e.sh (relay trace, no wineboot). Builds
# an older setup program from the same script first, for the upgrade cases,
# and photographs the first page when the driver asks (build/screenshots/).
# Usage: run-installer-test.sh DRIVER.exe NEMUSUZU.exe SETUP.exe TEXTS_DIR SITE_HOST WORK [driver arguments...]
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
driver=$1 program=$2 setup=$3 texts=$4 host=$5 work=$6
shift 6
base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
[ -f "$base/.nemusuzu-ready" ] || { echo "no prepared Wine prefix at $base" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

# The version one step below the current one (four numbers of 0 to 65535).
. "$root/scripts/version-info.sh"
version=$(nemusuzu_version)
IFS=. read -r -a parts <<<"$version"
for ((i = 3; i >= 0; i--)); do
  if ((parts[i] > 0)); then parts[i]=$((parts[i] - 1)); break; fi
  parts[i]=65535
done
((i >= 0)) || { echo "no version below $version" >&2; exit 1; }
older=$(IFS=.; echo "${parts[*]}")
older_setup="$work/Nemusuzu-$older-setup.exe"
bash "$root/packaging/make-installer.sh" "$program" "$texts" "$older_setup" "$host" "$older"

# The fresh prefix. Wine's own DLLs (a gigabyte that nothing here writes)
# are hard links to the prepared prefix's; every other file is a copy.
export WINEPREFIX="$work/prefix"
cp -al "$base" "$WINEPREFIX"
find "$WINEPREFIX" -type f ! -path "$WINEPREFIX/drive_c/windows/system32/*" \
  ! -path "$WINEPREFIX/drive_c/windows/syswow64/*" ! -path "$WINEPREFIX/drive_c/windows/winsxs/*" \
  -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
. "$root/scripts/wine-env.sh"
trap 'quiet wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT
start_wine_services

export NEMUSUZU_SETUP NEMUSUZU_SETUP_OLDER NEMUSUZU_SETUP_VERSION NEMUSUZU_SETUP_OLDER_VERSION NEMUSUZU_SITE_HOST
export NEMUSUZU_SHOT_READY NEMUSUZU_SHOT_TAKEN
NEMUSUZU_SETUP=$(winpath "$setup")
NEMUSUZU_SETUP_OLDER=$(winpath "$older_setup")
NEMUSUZU_SETUP_VERSION=$version
NEMUSUZU_SETUP_OLDER_VERSION=$older
NEMUSUZU_SITE_HOST=$host
NEMUSUZU_SHOT_READY=$(winpath "$work/shot.ready")
NEMUSUZU_SHOT_TAKEN=$(winpath "$work/shot.taken")

bash "$here/../e2e/run-e2e.sh" "$driver" "$program" "$work/trace.log" "$@" &
run=$!
# The driver leaves a mark when a page is up to be photographed.
while kill -0 "$run" 2>/dev/null; do
  if [ -e "$work/shot.ready" ] && [ ! -e "$work/shot.taken" ]; then
    mkdir -p "$BUILD_DIR/screenshots"
    # A moment for the page to be painted, as run-program.sh allows.
    sleep 1
    import -window root "$BUILD_DIR/screenshots/installer-welcome.png"
    echo "screenshot: $BUILD_DIR/screenshots/installer-welcome.png"
    touch "$work/shot.taken"
  fi
  sleep 0.2
done
wait "$run"
