#!/usr/bin/env bash
# Signs one Windows program in place (Authenticode, SHA-256) with the settings
# package.sh reads: NEMUSUZU_SIGN_PFX, NEMUSUZU_SIGN_PASSWORD_FILE and,
# optionally, NEMUSUZU_SIGN_TIMESTAMP_URL. Without a time stamp the
# signature carries NEMUSUZU_SIGN_TIME (seconds; the build gives the
# sources' time), so that two signed builds are identical. The password is only ever read
# from its file, by osslsigncode itself. makensis calls this on the setup
# program and on the uninstaller it makes. The signature's description is
# the product's English name, from the build's facts (NEMUSUZU_FACTS_DIR or
# BUILD_DIR, as scripts/product-facts.sh finds them).
# Usage: sign-file.sh FILE.exe
set -euo pipefail
file=$1
. "$(dirname "$0")/../scripts/product-facts.sh"
[ -r "${NEMUSUZU_SIGN_PFX:-}" ] || { echo "cannot read the certificate ${NEMUSUZU_SIGN_PFX:-(NEMUSUZU_SIGN_PFX not set)}" >&2; exit 1; }
[ -r "${NEMUSUZU_SIGN_PASSWORD_FILE:-}" ] || { echo "NEMUSUZU_SIGN_PASSWORD_FILE must name a readable file" >&2; exit 1; }
stamp=()
if [ -n "${NEMUSUZU_SIGN_TIMESTAMP_URL:-}" ]; then
  stamp=(-ts "$NEMUSUZU_SIGN_TIMESTAMP_URL")
elif [ -n "${NEMUSUZU_SIGN_TIME:-}" ]; then
  stamp=(-time "$NEMUSUZU_SIGN_TIME")
fi
osslsigncode sign -pkcs12 "$NEMUSUZU_SIGN_PFX" -readpass "$NEMUSUZU_SIGN_PASSWORD_FILE" -h sha256 \
  -n "$NEMUSUZU_PRODUCT_NAME_EN" "${stamp[@]}" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
