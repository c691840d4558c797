#!/usr/bin/env bash
# Builds the code that needs no windows for Linux with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs its unit tests, then
# runs each fuzz target for FUZZ_SECONDS (default 30). Fails on any failed
# test, sanitizer report or fuzzer finding.
. "$(dirname "$0")/common.sh"
. "$ROOT/scripts/native-common.sh"
started=$SECONDS
if [ "${NEMUSUZU_DEPS_READY:-}" != 1 ]; then
  step "installing what is missing"
  "$ROOT/scripts/install-deps.sh"
fi
build_native
step "running the native unit tests"
(cd "$NATIVE_DIR" && ctest --output-on-failure --no-tests=error)
fuzz_all "${FUZZ_SECONDS:-30}"
step "native tests passed in $((SECONDS - started))s"
