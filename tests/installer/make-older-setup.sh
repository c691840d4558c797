#!/usr/bin/env bash
# Builds the setup program one version below the current one, from the same
# script, for the upgrade cases; writes its version beside it (OUT.version).
# Usage: make-older-setup.sh NEMUSUZU.exe TEXTS_DIR OUT.exe SITE_HOST
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$1 texts=$2 out=$3 host=$4
# The version one step below the current one (four numbers of 0 to 65535).
. "$root/scripts/product-facts.sh"
version=$NEMUSUZU_VERSION
IFS=. read -r -a parts <<<"$version"
for ((i = 3; i >= 0; i--)); do
  if ((parts[i] > 0)); then parts[i]=$((parts[i] - 1)); break; fi
  parts[i]=65535
done
((i >= 0)) || { echo "no version below $version" >&2; exit 1; }
older=$(IFS=.; echo "${parts[*]}")
bash "$root/packaging/make-installer.sh" "$program" "$texts" "$out" "$older"
echo "$older" >"$out.version"
