#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# native sanitizer build with its fuzz targets, then everything under Wine.
. "$(dirname "$0")/common.sh"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
NEMUSUZU_DEPS_READY=1 bash "$ROOT/scripts/run-native-tests.sh"
build_all
step "starting a private X display and Wine"
start_private_display
trap stop_wine_and_display EXIT
prepare_prefix
start_wine_services
step "running the tests (DISPLAY=$DISPLAY)"
cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error "$@"
