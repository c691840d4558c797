#!/usr/bin/env bash
# Runs the end-to-end groups (the Wine tests that drive real windows, where
# timing could matter) round after round and prints, per test, how often it
# failed. Not part of the test command.
# Usage: soak.sh [rounds] [--busy] [ctest arguments...]   (default 10 rounds)
#   --busy  keeps every core busy with stress-ng while the rounds run.
#   ctest arguments replace the default selection, `-L e2e`; `-LE host` runs
#   every Wine test.
. "$(dirname "$0")/common.sh"
rounds=10
case ${1:-} in '' | -*) ;; *) rounds=$1; shift ;; esac
need_whole_number_above_0 rounds "$rounds"
busy=no
if [ "${1:-}" = --busy ]; then busy=yes; shift; fi
selection=("$@")
[ ${#selection[@]} -gt 0 ] || selection=(-L e2e)

step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
if [ $busy = yes ] && ! command -v stress-ng >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends stress-ng
fi
build_all

start_display_and_wine
LOAD_PID=""
cleanup() {
  [ -n "$LOAD_PID" ] && kill "$LOAD_PID" 2>/dev/null || true
  stop_wine_and_display
}
trap cleanup EXIT
if [ $busy = yes ]; then
  stress-ng --cpu 0 --timeout 0 >/dev/null 2>&1 </dev/null &
  LOAD_PID=$!
fi

logs="$BUILD_DIR/soak"
rm -rf "$logs"
mkdir -p "$logs"
declare -A failures=()
tests=()
start=$SECONDS
cd "$BUILD_DIR"
for round in $(seq 1 "$rounds"); do
  step "round $round of $rounds (DISPLAY=$DISPLAY, cores busy: $busy)"
  log="$logs/round-$round.log"
  ctest --output-on-failure --no-tests=error "${selection[@]}" >"$log" 2>&1 || true
  # The test names of the round, and the failed ones from CTest's summary.
  while read -r name; do
    [ -n "${failures[$name]+x}" ] || { failures[$name]=0; tests+=("$name"); }
  done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*/\1/p' "$log")
  failed=$(sed -n '/The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log")
  for name in $failed; do
    [ -n "${failures[$name]+x}" ] || { failures[$name]=0; tests+=("$name"); }
    failures[$name]=$((failures[$name] + 1))
  done
  echo "failed this round: ${failed:-none}"
  tail -n 1 "$log"
done

step "failures per test over $rounds rounds (cores busy: $busy, $(((SECONDS - start) / 60)) min; logs in $logs)"
total=0
for name in "${tests[@]}"; do
  printf '  %-32s %d\n' "$name" "${failures[$name]}"
  total=$((total + failures[$name]))
done
echo "total failures: $total"
[ "$total" -eq 0 ]
