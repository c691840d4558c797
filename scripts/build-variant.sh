#!/usr/bin/env bash
# Builds the product from a copy of this tree whose product/facts.json was
# changed: an honest older release for the upgrade tests (the older program
# inside the older installers), or one changed fact to follow into every
# output. The copy holds the files git tracks, as they are in the working tree.
# Usage: build-variant.sh OUT_DIR EDIT [TARGET...]   (no target: configure only)
#   EDIT is a Python statement run with `facts` bound to the parsed facts,
#   e.g. 'facts["version"][2] -= 1' or 'facts["shortcutName"] = "x"'.
#   The copy is OUT_DIR/src, its build OUT_DIR/build (its own msidb prefix
#   inside), and OUT_DIR/facts.json the facts it was built with.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1 edit=$2
shift 2
rm -rf "$out/src"
mkdir -p "$out/src"
out=$(cd "$out" && pwd)
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | (cd "$out/src" && tar -xf -)
python3 - "$out/src/product/facts.json" "$edit" <<'PY'
import json, sys
path, edit = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8") as f:
    facts = json.load(f)
exec(edit, {"facts": facts})
with open(path, "w", encoding="utf-8") as f:
    json.dump(facts, f, ensure_ascii=False, indent=2)
    f.write("\n")
PY
cp "$out/src/product/facts.json" "$out/facts.json"
# Errors (a refused fact among them) go to stderr.
cmake -S "$out/src" -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$out/src/cmake/mingw-i686.cmake" >/dev/null
[ $# -gt 0 ] || exit 0
targets=()
for t in "$@"; do targets+=(--target "$t"); done
BUILD_DIR="$out/build" cmake --build "$out/build" "${targets[@]}" -j "$(nproc)" >/dev/null
