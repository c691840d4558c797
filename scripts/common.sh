# Sourced by the README commands: build folder, build step, private display and Wine prefix.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

step() { echo; echo "=== $*"; }

# Ends the script with code 2 unless VALUE is a whole number above 0 (digits
# only, no leading zero), naming WHAT in the message.
# Usage: need_whole_number_above_0 WHAT VALUE
need_whole_number_above_0() {
  [[ ${2:-} =~ ^[1-9][0-9]*$ ]] && return 0
  echo "$1 must be a whole number above 0, not '${2:-}'" >&2
  exit 2
}

# Configures the build folder and builds the given targets, or everything.
# NEMUSUZU_WERROR=ON (the test command sets it) makes warnings in our own
# code errors; the signing settings (NEMUSUZU_SIGN_PFX, ..._PASSWORD_FILE,
# ..._TIMESTAMP_URL; cmake/Signing.cmake) make the build sign what it makes.
# The folder keeps each setting until it is given again.
# Usage: build_all [target...]
build_all() {
  local targets=() t
  for t in "$@"; do targets+=(--target "$t"); done
  step "configuring and building ${*:-everything} in $BUILD_DIR"
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
    ${NEMUSUZU_WERROR:+-DNEMUSUZU_WERROR="$NEMUSUZU_WERROR"} \
    ${NEMUSUZU_SIGN_PFX:+-DNEMUSUZU_SIGN_PFX="$NEMUSUZU_SIGN_PFX"} \
    ${NEMUSUZU_SIGN_PASSWORD_FILE:+-DNEMUSUZU_SIGN_PASSWORD_FILE="$NEMUSUZU_SIGN_PASSWORD_FILE"} \
    ${NEMUSUZU_SIGN_TIMESTAMP_URL:+-DNEMUSUZU_SIGN_TIMESTAMP_URL="$NEMUSUZU_SIGN_TIMESTAMP_URL"} >/dev/null
  cmake --build "$BUILD_DIR" "${targets[@]}" -j "$(nproc)" -- --no-print-directory
}

# What a whole run of the test command tested: the release folder's
# SHA256SUMS as it was when every test passed. package.sh ships only that.
TESTED_RELEASE="$BUILD_DIR/tested-release.sha256"

XVFB_PID=""
WM_PID=""
# A private Xvfb display, by default with a light window manager on it as on
# any desktop: without one, Wine's windows are unmanaged and a hide followed
# by a quick show can leave the keyboard focus on no window (a race no real
# desktop has). `start_private_display bare` leaves the window manager out.
# Xvfb picks the display itself (-displayfd) and writes its number once it
# listens there. A number picked here as free could be taken by another
# run's Xvfb meanwhile: ours then died on the taken number while this run
# went on with the other run's display, and lost it when that run ended
# (Wine's programs end on the X error; wineboot fails).
start_private_display() {
  local number ready
  mkdir -p "$BUILD_DIR"
  number=$(mktemp -p "$BUILD_DIR" display.XXXXXX)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 </dev/null &
  XVFB_PID=$!
  until [ "$(wc -l <"$number")" -ge 1 ]; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      rm -f "$number"
      echo "Xvfb did not start" >&2; return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
  [ "${1:-}" = bare ] && return 0
  # Openbox runs its start-up command once it manages the screen. Its log
  # and settings folders go into the build folder, not the user's home.
  ready=$(mktemp -u)
  mkdir -p "$BUILD_DIR/openbox"
  XDG_CACHE_HOME="$BUILD_DIR/openbox" XDG_CONFIG_HOME="$BUILD_DIR/openbox" XDG_DATA_HOME="$BUILD_DIR/openbox" \
    openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 </dev/null &
  WM_PID=$!
  for _ in $(seq 1 300); do [ -e "$ready" ] && break; sleep 0.1; done
  if [ -e "$ready" ]; then rm -f "$ready"; return 0; fi
  echo "the window manager did not start on $DISPLAY" >&2; return 1
}

stop_wine_and_display() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# The private prefix, made once per Wine version; with it the Wine
# environment and its helpers (start_wine_services among them).
prepare_prefix() {
  . "$ROOT/scripts/wine-env.sh"
  make_prefix_once
}

# The prefix and Wine's services, stopped (with a private display, if one
# was started) when the script exits.
start_wine() {
  trap stop_wine_and_display EXIT
  prepare_prefix
  start_wine_services
}

# What the README commands' Wine runs start with: a private display (see
# start_private_display; `bare` leaves the window manager out), then Wine.
# Usage: start_display_and_wine [bare]
start_display_and_wine() {
  step "starting a private X display and Wine"
  start_private_display "$@"
  start_wine
}
