#!/usr/bin/env bash
# The setup program's plug-in as NSIS loads it from its temporary folder:
# only Windows' own DLLs imported (the C and C++ run-times linked in), its
# functions exported under their plain names, no time stamp, and its own
# terminate handler.
# Usage: check-dll.sh OBJDUMP DLL
set -euo pipefail
objdump=$1 dll=$2
headers=$("$objdump" -p "$dll")
status=0
# (SHELL32 and ole32 come with the package's folder rules; NSIS's own
# program imports both, so they are loaded already.)
allowed=" ADVAPI32.dll GDI32.dll KERNEL32.dll msi.dll msvcrt.dll ole32.dll SHELL32.dll USER32.dll "
while read -r imported; do
  [[ $allowed == *" $imported "* ]] || { echo "imports $imported, not one of Windows' own DLLs" >&2; status=1; }
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
expected="FitButtons InstalledProduct IsElevated MakeLogFolder ReadCommandLine RecordedDesktopChoice "
[ "$exports" = "$expected" ] || { echo "exports '$exports', expected '$expected'" >&2; status=1; }
# Its own terminate handler (src/setupfront/Terminate.cpp) in place of
# libstdc++'s, which would bring a console message and a demangler.
if grep -q 'terminate called after throwing' "$dll"; then
  echo "libstdc++'s verbose terminate handler is linked in" >&2; status=1
fi
grep -q 'Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' <<<"$headers" || { echo "the DLL carries a time stamp" >&2; status=1; }
exit $status
