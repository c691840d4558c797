#!/usr/bin/env bash
# Installs what is missing, builds Nemusuzu.exe and runs it under Wine.
# With DISPLAY set it opens there; without one it runs on a private Xvfb,
# saves screenshots under the build folder and answers No.
. "$(dirname "$0")/common.sh"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
build_all
EXE="$BUILD_DIR/src/program/Nemusuzu.exe"

if [ -n "${DISPLAY:-}" ]; then
  prepare_prefix
  step "running $EXE on $DISPLAY"
  set +e
  wine "$EXE" "$@"
  code=$?
  set -e
  echo "Nemusuzu.exe ended with exit code $code"
  exit "$code"
fi

SHOTS="$BUILD_DIR/screenshots"
mkdir -p "$SHOTS"
step "no display: starting a private Xvfb"
start_private_display
trap stop_wine_and_display EXIT
prepare_prefix
start_wine_services

# Waits until a window of the program is mapped, then lets it settle.
wait_for_window() {
  for _ in $(seq 1 150); do
    if xdotool search --onlyvisible --classname nemusuzu.exe >/dev/null 2>&1; then sleep 1; return 0; fi
    sleep 0.2
  done
  return 1
}

step "running $EXE on $DISPLAY"
wine "$EXE" "$@" &
pid=$!
if wait_for_window; then
  import -window root "$SHOTS/confirmation.png"
  echo "screenshot: $SHOTS/confirmation.png"
  step "pressing About ..."
  # Tab twice reaches "About ..." from Yes; Enter presses it.
  xdotool key Tab Tab Return
  sleep 2
  import -window root "$SHOTS/about.png"
  echo "screenshot: $SHOTS/about.png"
  step "closing the About box and answering No"
  xdotool key Return
  sleep 1
  xdotool key n
else
  echo "no window appeared (a force switch logs off without asking)"
fi
set +e
wait "$pid"
code=$?
set -e
echo "Nemusuzu.exe ended with exit code $code"
echo "pictures are in $SHOTS"
exit "$code"
