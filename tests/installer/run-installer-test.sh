#!/usr/bin/env bash
# Runs setup-program cases of the installer driver in a fresh copy of the
# build's Wine prefix, through run-e2e.sh (relay trace, no wineboot), and
# photographs the first page when the driver asks (build/screenshots/).
# Fails if the run wrote a menu or desktop file into the Linux home.
# Usage: run-installer-test.sh DRIVER.exe NEMUSUZU.exe SETUP.exe OLDER_SETUP.exe SITE_HOST WORK [driver arguments...]
# OLDER_SETUP.exe (make-older-release.sh) may be "-" when no case needs it.
# NEMUSUZU_MSI_PACKAGE and NEMUSUZU_MSI_OLDER_PACKAGE (make-older-release.sh),
# if set, are the Windows Installer packages for the package cases.
# NEMUSUZU_PLANT_SHCORE: see below.
# NEMUSUZU_EACH_CASE, if set: each case that the driver arguments' filter
# selects runs on its own, in a fresh prefix of its own under WORK.
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
: "${BUILD_DIR:?BUILD_DIR not set}"
: "${DISPLAY:?DISPLAY not set}"
driver=$1 program=$2 setup=$3 older_setup=$4 host=$5 work=$6
shift 6
base="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
rm -rf "$work"
mkdir -p "$work"

# NEMUSUZU_PLANT_SHCORE (a DLL): the setup program is run from a folder that
# also holds that DLL as shcore.dll, as a downloads folder might.
if [ -n "${NEMUSUZU_PLANT_SHCORE:-}" ]; then
  mkdir -p "$work/downloads"
  cp "$setup" "$work/downloads/"
  cp "$NEMUSUZU_PLANT_SHCORE" "$work/downloads/shcore.dll"
  setup="$work/downloads/$(basename "$setup")"
fi

. "$root/scripts/wine-env.sh"
# Under qemu-user, Wine's 32-bit custom-action server (the process that runs
# the package's NemusuzuSetupActions.dll for msiexec) crashes or hangs in
# its first actions, so every case that runs the package would fail or wait
# for its timeout. These cases run where the kernel runs 32-bit programs.
if runs_under_qemu; then
  echo "known qemu-user limit: Wine's 32-bit custom-action server does not survive qemu-user; the installer cases run where 32-bit programs run natively"
  exit 0
fi
export WINEPREFIX="$work/prefix"
copy_prefix "$base"
trap 'quiet wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT
if [ -n "${NEMUSUZU_EACH_CASE:-}" ]; then
  # The driver lists the selected cases (in this prefix, which then goes),
  # and each runs through this script again.
  start_wine_services
  listing=$(wine "$driver" --gtest_list_tests "$@" </dev/null 2>/dev/null | tr -d '\r')
  quiet wineserver -k || true
  rm -rf "$WINEPREFIX"
  trap - EXIT
  suite="" n=0 status=0
  while IFS= read -r line; do
    case $line in
      "  "*) n=$((n + 1))
        name=${line#  }; name=${name%%  #*}; name=${name%% *}
        echo "=== $suite$name"
        WINEPREFIX="$base" NEMUSUZU_EACH_CASE="" bash "$0" "$driver" "$program" "$setup" "$older_setup" "$host" "$work/case-$n" \
          --gtest_filter="$suite$name" || status=1 ;;
      *.) suite=$line ;;
    esac
  done <<<"$listing"
  if [ "$n" -eq 0 ]; then echo "no case matches $*" >&2; exit 1; fi
  exit "$status"
fi

# T: is the same disk as C:, for the cases that name a folder through it.
ln -s ../drive_c "$WINEPREFIX/dosdevices/t:"
# A link to the Windows folder inside the prefix's drive, for the cases
# that name a folder through one where Wine makes no link of its own.
ln -s windows "$WINEPREFIX/drive_c/Windows Unix Link"

# The Linux home's menu and desktop folders, where Wine's menu builder would
# put a .desktop file for each shortcut; such a file names its prefix. Only
# files that name this run's prefix count: other runs on the machine may
# write there.
home_folders=("$HOME/.local/share/applications" "$HOME/.local/share/desktop-directories" "$HOME/.config/menus"
  "$HOME/Desktop" "$HOME/.local/share/icons")
touch "$work/started"
start_wine_services

export NEMUSUZU_SETUP NEMUSUZU_SETUP_OLDER NEMUSUZU_SETUP_VERSION NEMUSUZU_SETUP_OLDER_VERSION NEMUSUZU_SITE_HOST
export NEMUSUZU_SHOT_READY NEMUSUZU_SHOT_TAKEN
. "$root/scripts/product-facts.sh"
NEMUSUZU_SETUP=$(winpath "$setup")
NEMUSUZU_SETUP_VERSION=$NEMUSUZU_VERSION
NEMUSUZU_SETUP_OLDER="" NEMUSUZU_SETUP_OLDER_VERSION=""
if [ "$older_setup" != - ]; then
  NEMUSUZU_SETUP_OLDER=$(winpath "$older_setup")
  NEMUSUZU_SETUP_OLDER_VERSION=$(cat "$older_setup.version")
fi
NEMUSUZU_SITE_HOST=$host
# The installed files, from the one list.
export NEMUSUZU_MSI_FILES
NEMUSUZU_MSI_FILES=$(IFS=';'; echo "${NEMUSUZU_INSTALLED_FILES[*]}")
# The packages, and their product codes as msitools reads them.
export NEMUSUZU_MSI NEMUSUZU_MSI_PRODUCT_CODE NEMUSUZU_MSI_OLDER NEMUSUZU_MSI_OLDER_PRODUCT_CODE NEMUSUZU_MSI_OLDER_VERSION
product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t\([^\r]*\)\r\{0,1\}$/\1/p'; }
NEMUSUZU_MSI="" NEMUSUZU_MSI_PRODUCT_CODE="" NEMUSUZU_MSI_OLDER="" NEMUSUZU_MSI_OLDER_PRODUCT_CODE="" NEMUSUZU_MSI_OLDER_VERSION=""
if [ -n "${NEMUSUZU_MSI_PACKAGE:-}" ]; then
  NEMUSUZU_MSI=$(winpath "$NEMUSUZU_MSI_PACKAGE")
  NEMUSUZU_MSI_PRODUCT_CODE=$(product_code "$NEMUSUZU_MSI_PACKAGE")
fi
if [ -n "${NEMUSUZU_MSI_OLDER_PACKAGE:-}" ]; then
  NEMUSUZU_MSI_OLDER=$(winpath "$NEMUSUZU_MSI_OLDER_PACKAGE")
  NEMUSUZU_MSI_OLDER_PRODUCT_CODE=$(product_code "$NEMUSUZU_MSI_OLDER_PACKAGE")
  NEMUSUZU_MSI_OLDER_VERSION=$(cat "$NEMUSUZU_MSI_OLDER_PACKAGE.version")
fi
NEMUSUZU_SHOT_READY=$(winpath "$work/shot.ready")
NEMUSUZU_SHOT_TAKEN=$(winpath "$work/shot.taken")

bash "$here/../e2e/run-e2e.sh" "$driver" "$program" "$work/trace.log" "$@" &
run=$!
# The driver leaves a mark when a page is up to be photographed, holding the
# picture's name (none: installer-welcome), and waits for the mark that it
# was taken; it takes both away before it asks for the next.
while kill -0 "$run" 2>/dev/null; do
  if [ -e "$work/shot.ready" ] && [ ! -e "$work/shot.taken" ]; then
    mkdir -p "$BUILD_DIR/screenshots"
    # A moment for the page to be painted, as run-program.sh allows.
    sleep 1
    name=$(tr -cd 'a-z0-9-' <"$work/shot.ready")
    shot="$BUILD_DIR/screenshots/${name:-installer-welcome}.png"
    import -window root "$shot"
    echo "screenshot: $shot"
    touch "$work/shot.taken"
  fi
  sleep 0.2
done
status=0
wait "$run" || status=$?
written=$(for d in "${home_folders[@]}"; do
  [ -d "$d" ] && find "$d" -newer "$work/started" -type f -exec grep -l -F "$WINEPREFIX" {} + 2>/dev/null
done || true)
if [ -n "$written" ]; then
  echo "the run wrote into the Linux home:" >&2
  echo "$written" >&2
  status=1
fi
exit "$status"
