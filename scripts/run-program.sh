#!/usr/bin/env bash
# Installs what is missing, builds Nemusuzu.exe (and nothing else) and runs
# it under Wine.
# With DISPLAY set it opens there; without one it runs on a private Xvfb,
# saves screenshots under the build folder and answers No.
. "$(dirname "$0")/common.sh"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
build_all Nemusuzu
EXE="$BUILD_DIR/src/program/Nemusuzu.exe"

# Under Wine a log-off shows nothing: Wine's relay trace of the one call
# tells what the program asked Windows for.
TRACE="$BUILD_DIR/run-program.trace.log"
trace_log_off_call() {
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'user32.ExitWindowsEx' /f >/dev/null 2>&1
  export WINEDEBUG=-all,+relay
  : >"$TRACE"
}
report() {
  local flags
  flags=$(sed -n 's/.*:Call user32\.ExitWindowsEx(\([0-9a-fA-F]*\),.*/\1/p' "$TRACE" | head -n 1)
  if [ -z "$flags" ]; then
    echo "Nemusuzu.exe did not ask Windows to log off"
  elif (( (16#$flags & 0x14) == 0 )); then
    echo "Nemusuzu.exe asked Windows to log off (not forced; flags 0x$flags)"
  else
    echo "Nemusuzu.exe asked Windows to log off, FORCED (flags 0x$flags)"
  fi
  echo "Nemusuzu.exe ended with exit code $1"
}

if [ -n "${DISPLAY:-}" ]; then
  prepare_prefix
  trace_log_off_call
  step "running $EXE on $DISPLAY"
  set +e
  wine "$EXE" "$@" 2>>"$TRACE"
  code=$?
  set -e
  report "$code"
  exit "$code"
fi

SHOTS="$BUILD_DIR/screenshots"
mkdir -p "$SHOTS"
echo "no display: running on a private one"
start_display_and_wine

# Waits until the active window's title matches the pattern, so that keys
# typed next reach it; gives up at once when the program has ended (a force
# switch logs off without a window).
wait_for_title() {
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 1
    xdotool getactivewindow getwindowname 2>/dev/null | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# Pictures are taken a moment after the window is there, once it is painted.
shoot() { sleep 1; import -window root "$SHOTS/$1.png"; echo "screenshot: $SHOTS/$1.png"; }

# Runs the program with the given arguments, photographs the question and
# the About box (file names end in SUFFIX), answers No and sets `code` to the
# exit code and `asked` to yes when the question appeared.
# Usage: run_and_shoot SUFFIX [arguments...]
run_and_shoot() {
  local suffix=$1
  shift
  asked=no
  wine "$EXE" "$@" 2>>"$TRACE" &
  pid=$!
  if wait_for_title '^ねむ鈴$'; then
    asked=yes
    shoot "confirmation$suffix"
    step "pressing About ..."
    # Tab twice reaches "About ..." from Yes; Enter presses it.
    xdotool key Tab Tab Return
    if wait_for_title 'バージョン情報'; then shoot "about$suffix"; else echo "no About box appeared"; fi
    step "closing the About box and answering No"
    xdotool key Return
    wait_for_title '^ねむ鈴$' && xdotool key n
  else
    echo "no window appeared (a force switch logs off without asking)"
  fi
  set +e
  wait "$pid"
  code=$?
  set -e
}

trace_log_off_call
step "running $EXE on $DISPLAY"
run_and_shoot "" "$@"
report "$code"
first_code=$code

# Once more at 150 % (144 pixels per inch), in a copy of the prefix set to it.
if [ $asked = yes ]; then
  step "running $EXE again at 144 pixels per inch"
  base=$WINEPREFIX
  use_prefix_at_dpi 144
  start_wine_services
  trace_log_off_call
  run_and_shoot "-144dpi" "$@"
  report "$code"
  quiet wineserver -k || true
  export WINEPREFIX=$base
fi
echo "pictures are in $SHOTS"
exit "$first_code"
