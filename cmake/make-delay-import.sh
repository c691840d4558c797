#!/usr/bin/env bash
# Writes a delay-import library with every function of a MinGW import library:
# make-delay-import.sh NM DLLTOOL OBJCOPY OBJDUMP AR IMPORT_LIBRARY DLL_NAME OUTPUT
# It fails, naming what it found, when dlltool's output is not laid out as
# this expects: a library that linked anyway would jump to address 0 on the
# program's first call into the DLL.
set -euo pipefail
nm=$1 dlltool=$2 objcopy=$3 objdump=$4 ar=$5 library=$6 dll=$7 output=$8
fail() { echo "make-delay-import.sh: $dll: $*" >&2; exit 1; }
work="$output.d"
rm -rf "$work" && mkdir -p "$work"
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  "$nm" "$library" 2>/dev/null | sed -n 's/^.* I __imp__//p' | sort -u
} >"$work/exports.def"
"$dlltool" --kill-at --input-def "$work/exports.def" --output-delaylib "$work/raw.a"

# dlltool puts the delay tables in .idata sections without load flags, where
# ld leaves the address slots empty (a call then jumps to 0). Moved to loaded
# .didat sections they are filled in; ld orders such sections by the text
# after "$", so each DLL's head, entries and tail get keys that keep them
# together and in that order.
key=$(tr -c 'A-Za-z0-9\n' '_' <<<"$dll")
flags=contents,alloc,load,data
members=$(cd "$work" && "$ar" t raw.a)
heads=$(grep -c '_h\.o$' <<<"$members" || true)
tails=$(grep -c '_t\.o$' <<<"$members" || true)
[ "$heads" = 1 ] && [ "$tails" = 1 ] ||
  fail "dlltool's library has $heads head (*_h.o) and $tails tail (*_t.o) members, not one each; its member names have changed"
(cd "$work" && "$ar" x raw.a)
for member in $members; do
  case $member in
    *_h.o) part=a ;;
    *_t.o) part=c ;;
    *) part=b ;;
  esac
  args=()
  for n in 2 4 5 6 7; do args+=(--rename-section ".idata\$$n=.didat\$${n}_${key}_$part,$flags"); done
  "$objcopy" "${args[@]}" "$work/$member"
done
left=$(cd "$work" && "$objdump" -h $members | grep -c ' \.idata\$' || true)
[ "$left" = 0 ] || fail "$left .idata\$ sections left after the renaming; dlltool now uses other sections"
rm -f "$output"
(cd "$work" && "$ar" qc "$output" $members)
rm -rf "$work"
