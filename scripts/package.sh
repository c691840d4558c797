#!/usr/bin/env bash
# Ships the release that the test command built and tested: copies
# build/release/ into dist/ as it is, and checks dist/SHA256SUMS against the
# files the tests used. It builds nothing itself; without a whole passing run
# of the test command on the present build (or when it was not signed as
# asked), it runs the test command first, which builds and tests.
#
# dist/ then holds Nemusuzu-<version>.zip (the program, the user guide, the
# notices of what is linked into it, SHA256SUMS), the setup program
# Nemusuzu-<version>-setup.exe, the Windows Installer package
# Nemusuzu-<version>.msi, the software bill of materials
# Nemusuzu-<version>.spdx.json, the accessibility conformance reports, the
# winget manifests under winget/, and SHA256SUMS over all of them.
#
# Signing (optional): with NEMUSUZU_SIGN_PFX (a PKCS#12 file) and
# NEMUSUZU_SIGN_PASSWORD_FILE (a file holding its password) set, the build
# signs the program, the package and the setup program (Authenticode,
# SHA-256) as it makes them; NEMUSUZU_SIGN_TIMESTAMP_URL adds a time stamp
# from that server. The password is only ever read from its file, by
# osslsigncode itself.
. "$(dirname "$0")/common.sh"
release="$BUILD_DIR/release"

# The release as tested: the record of the last whole passing run, the same
# files now, and signed when signing is asked for.
tested() {
  [ -f "$TESTED_RELEASE" ] && [ -f "$release/SHA256SUMS" ] || return 1
  cmp -s "$TESTED_RELEASE" "$release/SHA256SUMS" || return 1
  (cd "$release" && sha256sum --check --quiet --strict SHA256SUMS) || return 1
  # The build signs with the settings it was configured with.
  local configured
  configured=$(sed -n 's/^NEMUSUZU_SIGN_PFX:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
  [ "$configured" = "${NEMUSUZU_SIGN_PFX:-$configured}" ]
}
if ! tested; then
  step "the release in $release is not the one a whole passing test run saw: running the test command"
  bash "$ROOT/scripts/run-tests.sh"
  tested || { echo "the test command passed, but the release does not match what it tested" >&2; exit 1; }
fi

step "copying the tested release into dist/"
rm -rf "$ROOT/dist"
mkdir -p "$ROOT/dist"
cp -r "$release/." "$ROOT/dist/"
(cd "$ROOT/dist" && sha256sum --check --quiet --strict SHA256SUMS)
cmp -s "$TESTED_RELEASE" "$ROOT/dist/SHA256SUMS"
if [ -n "${NEMUSUZU_SIGN_PFX:-}" ]; then signed=signed; else signed=unsigned; fi
step "wrote dist/ ($signed), the very files the tests used:"
(cd "$ROOT/dist" && find . -type f -printf '%s\t%P\n' | LC_ALL=C sort -k2 | sed 's/^/  /')
