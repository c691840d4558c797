#!/usr/bin/env bash
# Builds an honest older release for the setup program's cases: the whole
# product from a copy of the tree one version below (Windows Installer's
# three numbers), so that the older setup program carries the older package
# with the older program; writes its version beside it (OUT.version).
# Usage: make-older-setup.sh OUT.exe VARIANT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1 variant=$2
bash "$root/scripts/build-variant.sh" "$variant" '
v = facts["version"]
for i, top in ((2, 65535), (1, 255), (0, 255)):
    if v[i] > 0:
        v[i] -= 1
        break
    v[i] = top
else:
    raise SystemExit("no version below this one")
' nemusuzu_setup
cp "$variant/build/packaging/Nemusuzu-setup.exe" "$out"
python3 -c 'import json, sys; print(".".join(map(str, json.load(open(sys.argv[1], encoding="utf-8"))["version"])))' \
  "$variant/facts.json" >"$out.version"
