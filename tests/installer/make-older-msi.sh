#!/usr/bin/env bash
# Builds the Windows Installer package at a version below the current one,
# for the upgrade cases; writes that version beside it (OUT.version).
# Usage: make-older-msi.sh NEMUSUZU.exe TEXTS_DIR OUT.msi SITE_HOST
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$1 texts=$2 out=$3 host=$4
# Windows Installer compares only the first three numbers (at most 255, 255
# and 65535), so the older version is one step below in those; the fourth is 0.
. "$root/scripts/product-facts.sh"
IFS=. read -r -a parts <<<"$NEMUSUZU_VERSION"
limits=(255 255 65535)
for ((i = 2; i >= 0; i--)); do
  if ((parts[i] > 0)); then parts[i]=$((parts[i] - 1)); break; fi
  parts[i]=${limits[i]}
done
((i >= 0)) || { echo "no package version below $NEMUSUZU_VERSION" >&2; exit 1; }
older="${parts[0]}.${parts[1]}.${parts[2]}.0"
bash "$root/packaging/make-msi.sh" "$program" "$texts" "$out" "$older"
echo "$older" >"$out.version"
