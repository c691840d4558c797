#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# native sanitizer build with its fuzz targets, then everything under Wine.
# Warnings in our own code are errors here.
# Usage: run-tests.sh [--wine-only] [ctest arguments...]
#   --wine-only  leaves out the native build and the fuzzing: with -R REGEX,
#                the quick way to run one test on a warm build.
. "$(dirname "$0")/common.sh"
wine_only=no
if [ "${1:-}" = --wine-only ]; then wine_only=yes; shift; fi
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
if [ $wine_only = no ]; then
  NEMUSUZU_DEPS_READY=1 bash "$ROOT/scripts/run-native-tests.sh"
fi
# Only a whole run that passes marks the release as tested.
rm -f "$TESTED_RELEASE"
NEMUSUZU_WERROR=ON build_all
start_display_and_wine
step "running the tests (DISPLAY=$DISPLAY)"
cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error "$@"
if [ $wine_only = no ] && [ $# -eq 0 ]; then
  cp "$BUILD_DIR/release/SHA256SUMS" "$TESTED_RELEASE"
  echo "every test passed on the release in $BUILD_DIR/release; package.sh ships it"
fi
