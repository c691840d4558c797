#!/usr/bin/env bash
# Builds the code that needs no windows for Linux with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs its unit tests, then
# runs each fuzz target for FUZZ_SECONDS (default 30). Fails on any failed
# test, sanitizer report or fuzzer finding; warnings in our code are errors.
. "$(dirname "$0")/common.sh"
. "$ROOT/scripts/native-common.sh"
fuzz_seconds=${FUZZ_SECONDS:-30}
need_whole_number_above_0 FUZZ_SECONDS "$fuzz_seconds"
started=$SECONDS
if [ "${NEMUSUZU_DEPS_READY:-}" != 1 ]; then
  step "installing what is missing"
  "$ROOT/scripts/install-deps.sh"
fi
NEMUSUZU_WERROR=ON build_native
step "running the native unit tests"
(cd "$NATIVE_DIR" && ctest --output-on-failure --no-tests=error)
fuzz_all "$fuzz_seconds"
step "native tests passed in $((SECONDS - started))s"
