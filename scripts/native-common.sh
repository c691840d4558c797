# Sourced after common.sh by the native commands: the clang build of the code
# that needs no windows (tests/native) and its fuzz targets (tests/fuzz).
NATIVE_DIR="$BUILD_DIR/native"
FUZZ_TARGETS=(command_line_fuzz text_routines_fuzz setup_command_line_fuzz)

build_native() {
  step "configuring and building the native sanitizer build in $NATIVE_DIR"
  cmake -S "$ROOT/tests/native" -B "$NATIVE_DIR" -DCMAKE_CXX_COMPILER=clang++ \
    ${NEMUSUZU_WERROR:+-DNEMUSUZU_WERROR="$NEMUSUZU_WERROR"} >/dev/null
  cmake --build "$NATIVE_DIR" -j "$(nproc)" -- --no-print-directory
}

# Runs each fuzz target for $1 seconds, starting from the seeds in
# tests/fuzz/corpus and from what earlier runs in this build folder found.
# The callers check $1 with need_whole_number_above_0: libFuzzer reads 0, or
# a text it cannot read, as "no limit".
# A crash, sanitizer report, failed check or hang makes it return 1; the
# input is kept under $NATIVE_DIR/findings.
fuzz_all() {
  local seconds=$1 target corpus findings log failed=0
  for target in "${FUZZ_TARGETS[@]}"; do
    corpus="$NATIVE_DIR/corpus/$target"
    findings="$NATIVE_DIR/findings/$target"
    log="$NATIVE_DIR/$target.log"
    mkdir -p "$corpus" "$findings"
    step "fuzzing $target for ${seconds}s"
    if "$NATIVE_DIR/fuzz/$target" -max_total_time="$seconds" -max_len=1024 -timeout=10 -print_final_stats=1 \
         -artifact_prefix="$findings/" "$corpus" "$ROOT/tests/fuzz/corpus/$target" >"$log" 2>&1; then
      grep -aE '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    else
      tail -n 60 "$log"
      echo "FINDING in $target: see $log and $findings" >&2
      failed=1
    fi
  done
  return "$failed"
}
