#!/usr/bin/env bash
# Installs what is missing, builds everything and times Nemusuzu.exe against
# the least programs that do the same job, under Wine. Prints one table.
# Usage: run-benchmark.sh [runs]   (default 10)
#        run-benchmark.sh --setup [rounds]   (default 8): the setup program's
#        silent install against the least front and msiexec itself
#        (tests/bench/run-setup-benchmark.sh); the program's figures are
#        left alone.
. "$(dirname "$0")/common.sh"
if [ "${1:-}" = --setup ]; then
  rounds=${2:-8}
  need_whole_number_above_0 rounds "$rounds"
  step "installing what is missing"
  "$ROOT/scripts/install-deps.sh"
  build_all nemusuzu_setup bench_least_front
  if [ -z "${DISPLAY:-}" ]; then start_display_and_wine; else start_wine; fi
  if runs_under_qemu; then how="32-bit Wine under qemu-user"; else how="native 32-bit Wine"; fi
  step "setup benchmark: $rounds rounds (DISPLAY=$DISPLAY)"
  echo "machine: $(wine --version 2>/dev/null), $how, $(nproc) cores, load average$(uptime | sed 's/.*load average//')"
  bash "$ROOT/tests/bench/run-setup-benchmark.sh" "$rounds"
  exit
fi
runs=${1:-10}
need_whole_number_above_0 runs "$runs"
[ "$runs" -ge 10 ] || echo "note: fewer than 10 runs give a quick look only; the medians are meant for 10 or more"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
# The driver depends on the program and the two minimal programs.
build_all bench_driver

if [ -z "${DISPLAY:-}" ]; then start_display_and_wine; else start_wine; fi
bench="$BUILD_DIR/tests/bench"
if runs_under_qemu; then how="32-bit Wine under qemu-user"; else how="native 32-bit Wine"; fi
step "benchmark: $runs runs (DISPLAY=$DISPLAY)"
echo "machine: $(wine --version 2>/dev/null), $how, $(nproc) cores, load average$(uptime | sed 's/.*load average//')"

# Under Wine, ExitWindowsEx starts wineboot, which would end every process of
# the prefix; disabled, the call fails at once in both programs alike.
with_dll_overrides "wineboot.exe=d"
# The report goes through a file: a child left behind must not hold our pipe.
report="$bench/benchmark.txt"
: >"$report"
start=$SECONDS
wine "$bench/bench_driver.exe" "$(winpath "$BUILD_DIR/src/program/Nemusuzu.exe")" \
  "$(winpath "$bench/bench_minimal_logoff.exe")" "$(winpath "$bench/bench_minimal_ask.exe")" \
  "$(winpath "$bench/bench_minimal_ask_styled.exe")" "$runs" >"$report" 2>&1 </dev/null &
driver=$!
tail -n +1 -f --pid="$driver" "$report" | tr -d '\r'
set +e
wait "$driver"
code=$?
set -e
echo "measuring took $((SECONDS - start)) s; report saved in $report"
exit "$code"
