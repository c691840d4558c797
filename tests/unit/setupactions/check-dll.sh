#!/usr/bin/env bash
# The custom-action DLL as the service loads it: only Windows' own DLLs
# imported (the C and C++ run-times linked in), the entry points that the
# .def file names exported under their plain names, no time stamp.
# Usage: check-dll.sh OBJDUMP DLL DEF
set -euo pipefail
objdump=$1 dll=$2 def=$3
headers=$("$objdump" -p "$dll")
status=0
allowed=" ADVAPI32.dll KERNEL32.dll msi.dll msvcrt.dll ole32.dll SHELL32.dll "
while read -r imported; do
  [[ $allowed == *" $imported "* ]] || { echo "imports $imported, not one of Windows' own DLLs" >&2; status=1; }
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
expected=$(sed -n 's/^\s*\([A-Za-z_][A-Za-z0-9_]*\) = .*/\1/p' "$def" | sort | tr '\n' ' ')
[ "$exports" = "$expected" ] || { echo "exports '$exports', expected '$expected'" >&2; status=1; }
grep -q 'Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' <<<"$headers" || { echo "the DLL carries a time stamp" >&2; status=1; }
exit $status
