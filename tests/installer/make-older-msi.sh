#!/usr/bin/env bash
# Builds the release one version below the current one from a copy of this
# tree (scripts/build-variant.sh): the older program inside the older
# package, as an older release really was. Writes the package to OUT.msi and
# its version beside it (OUT.msi.version).
# Usage: make-older-msi.sh WORK OUT.msi
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1 out=$2
# One step below in the first three numbers, which are all that Windows
# Installer compares; the lower ones then at 9 (1.0.0 gives 0.9.9).
below='v = facts["version"]; i = max(n for n in range(3) if v[n] > 0); v[i] -= 1; v[i + 1:3] = [9] * (2 - i)'
bash "$root/scripts/build-variant.sh" "$work" "$below" nemusuzu_msi
cp "$work/build/packaging/Nemusuzu.msi" "$out"
python3 -c 'import json, sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["versionString"])' \
  "$work/build/product/facts.json" >"$out.version"
