#!/usr/bin/env bash
# Longer fuzzing: builds the native fuzz targets and runs each for the given
# number of seconds (default 600). What they find stays in the build folder's
# native/corpus for the next run; findings go to native/findings.
. "$(dirname "$0")/common.sh"
. "$ROOT/scripts/native-common.sh"
seconds=${1:-600}
need_whole_number_above_0 "seconds per target" "$seconds"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
build_native
fuzz_all "$seconds"
