#!/usr/bin/env bash
# The setup benchmark (run-benchmark.sh --setup): a silent install of the
# package through the setup program, through the least front (an NSIS
# program that only carries the package and runs msiexec; LeastFront.nsi)
# and through msiexec itself, each in a fresh copy of the build's prefix,
# the three interleaved round by round (their order turning each round);
# then each one's uninstall (msiexec /x). Prints each round's times and the
# per-round ratios, then their medians.
# Usage: run-setup-benchmark.sh ROUNDS
# BUILD_DIR, DISPLAY and the prepared prefix come from run-benchmark.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=$1
. "$root/scripts/wine-env.sh"
base="$BUILD_DIR/wineprefix"
setup="$BUILD_DIR/packaging/Nemusuzu-setup.exe"
least="$BUILD_DIR/tests/bench/least-front.exe"
msi="$BUILD_DIR/packaging/Nemusuzu.msi"
product_code=$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t\([^\r]*\)\r\{0,1\}$/\1/p')
work="$BUILD_DIR/tests/bench/setup"
mkdir -p "$work"
times="$work/times.tsv"
: >"$times"
export WINEPREFIX="$work/prefix"
trap 'quiet wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One install and its uninstall in a fresh copy of the prefix, with Wine's
# services already up (as on a running machine). Writes KIND, install ms,
# uninstall ms.
one() {
  local kind=$1 start install uninstall code=0
  quiet wineserver -k || true
  copy_prefix "$base"
  start_wine_services
  local package
  package=$(winpath "$msi")
  start=$(now_ms)
  case $kind in
    setup) wine "$setup" /S </dev/null >/dev/null 2>&1 || code=$? ;;
    least) wine "$least" </dev/null >/dev/null 2>&1 || code=$? ;;
    msiexec) wine msiexec /i "$package" /qn /norestart </dev/null >/dev/null 2>&1 || code=$? ;;
  esac
  install=$(( $(now_ms) - start ))
  [ "$code" -eq 0 ] || { echo "$kind: the install ended with $code (low 8 bits)" >&2; exit 1; }
  start=$(now_ms)
  wine msiexec /x "$product_code" /qn /norestart </dev/null >/dev/null 2>&1 || code=$?
  uninstall=$(( $(now_ms) - start ))
  [ "$code" -eq 0 ] || { echo "$kind: the uninstall ended with $code (low 8 bits)" >&2; exit 1; }
  printf '%s\t%s\t%s\n' "$kind" "$install" "$uninstall" >>"$times"
}

kinds=(setup least msiexec)
for round in $(seq 1 "$rounds"); do
  # Each kind first, second and third in turn.
  shift_by=$(( (round - 1) % 3 ))
  order=("${kinds[@]:$shift_by}" "${kinds[@]:0:$shift_by}")
  for kind in "${order[@]}"; do one "$kind"; done
  printf 'round %d:' "$round"
  tail -n 3 "$times" | sort | awk -F'\t' '{ printf " %s %d ms (uninstall %d)", $1, $2, $3 }'
  echo
done

python3 - "$times" <<'PY'
import statistics, sys
rows = [line.split("\t") for line in open(sys.argv[1]) if line.strip()]
by = {}
for kind, install, uninstall in rows:
    by.setdefault(kind, []).append((int(install), int(uninstall)))
n = len(by["setup"])
print("\nmedians over %d rounds (ms):" % n)
for kind in ("setup", "least", "msiexec"):
    print("  %-8s install %6.0f   uninstall %6.0f" % (kind, statistics.median(i for i, _ in by[kind]),
                                                    statistics.median(u for _, u in by[kind])))
to_least = [s[0] / l[0] for s, l in zip(by["setup"], by["least"])]
to_msiexec = [s[0] / m[0] for s, m in zip(by["setup"], by["msiexec"])]
least_to_msiexec = [l[0] / m[0] for l, m in zip(by["least"], by["msiexec"])]
print("per-round ratios, install:")
print("  setup / least front: " + " ".join("%.3f" % r for r in to_least))
print("  setup / msiexec:     " + " ".join("%.3f" % r for r in to_msiexec))
print("  least / msiexec:     " + " ".join("%.3f" % r for r in least_to_msiexec))
print("median ratio: setup / least front %.3f (target 1.05 or less), setup / msiexec %.3f, least / msiexec %.3f"
      % (statistics.median(to_least), statistics.median(to_msiexec), statistics.median(least_to_msiexec)))
PY
