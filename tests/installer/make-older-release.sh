#!/usr/bin/env bash
# Builds the release one version below the current one from a copy of this
# tree (scripts/build-variant.sh), as an older release really was: the older
# program inside the older package inside the older setup program. Copies
# both installers out, each with its version beside it (NAME.version).
# Usage: make-older-release.sh WORK OLDER_SETUP.exe OLDER.msi
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 setup=$2 msi=$3
# One step below in the first three numbers, which are all that Windows
# Installer compares; the lower ones then at 9 (1.0.0 gives 0.9.9).
below='v = facts["version"]; i = max(n for n in range(3) if v[n] > 0); v[i] -= 1; v[i + 1:3] = [9] * (2 - i)'
bash "$root/scripts/build-variant.sh" "$work" "$below" nemusuzu_setup
version=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["versionString"])' \
  "$work/build/product/facts.json")
cp "$work/build/packaging/Nemusuzu-setup.exe" "$setup"
cp "$work/build/packaging/Nemusuzu.msi" "$msi"
echo "$version" >"$setup.version"
echo "$version" >"$msi.version"
