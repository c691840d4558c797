#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine.
. "$(dirname "$0")/common.sh"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
build_all
step "starting a private X display and Wine"
start_private_display
trap stop_wine_and_display EXIT
prepare_prefix
start_wine_services
step "running the tests (DISPLAY=$DISPLAY)"
cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error "$@"
