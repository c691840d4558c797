#!/usr/bin/env bash
# Checks the built program's PE header: 32-bit GUI, ASLR, DEP, terminal-server
# aware, and imports only from DLLs on Windows' known-DLL list (a DLL outside
# that list could be planted beside the program), guard checks of the stack
# protector in its code, delay-loads exactly the DLLs of
# cmake/DelayLoadedDlls.cmake, and keeps to the size budget of
# cmake/SizeBudget.cmake, which catches a library part pulled in by accident.
# CTest hands both over in NEMUSUZU_DELAY_LOADED_DLLS (names separated by
# commas) and NEMUSUZU_SIZE_BUDGET (bytes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$1
: "${NEMUSUZU_DELAY_LOADED_DLLS:?the DLL list of cmake/DelayLoadedDlls.cmake}"
: "${NEMUSUZU_SIZE_BUDGET:?the budget of cmake/SizeBudget.cmake}"
dump=$(i686-w64-mingw32-objdump -p "$exe")
fail=0
expect() { grep -qE "$1" <<<"$dump" || { echo "FAIL: $2"; fail=1; }; }
expect 'Magic[[:space:]]+010b' "not PE32"
expect 'Subsystem[[:space:]]+00000002' "not a GUI program"
expect '^[[:space:]]+DYNAMIC_BASE' "no ASLR (DYNAMIC_BASE)"
expect '^[[:space:]]+NX_COMPAT' "no DEP (NX_COMPAT)"
expect '^[[:space:]]+TERMINAL_SERVICE_AWARE' "not terminal-server aware"
# The stack protector's guard checks in the code and the checked buffer
# calls that are left to run (see stack-protector.py).
python3 "$here/stack-protector.py" i686-w64-mingw32-objdump "$exe" || fail=1
known=" advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 msctf msvcrt normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32 wldap32 ws2_32 ntdll "
while read -r dll; do
  base=$(tr 'A-Z' 'a-z' <<<"${dll%.*}")
  if [[ "$known" != *" $base "* ]]; then echo "FAIL: imports $dll, which is not a known DLL"; fail=1; fi
  echo "imports $dll"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
lower_sorted() { tr 'A-Z' 'a-z' | sed 's/\.dll$//' | sort; }
delayed=$(python3 "$here/delay-imports.py" "$exe" | lower_sorted)
wanted=$(tr ',' '\n' <<<"$NEMUSUZU_DELAY_LOADED_DLLS" | lower_sorted)
echo "delay-loads $(tr '\n' ' ' <<<"$delayed")"
[ "$delayed" = "$wanted" ] || { echo "FAIL: delay-loads $(tr '\n' ' ' <<<"$delayed")instead of $(tr '\n' ' ' <<<"$wanted")"; fail=1; }
for base in $delayed; do
  [[ "$known" == *" $base "* ]] || { echo "FAIL: delay-loads $base, which is not a known DLL"; fail=1; }
done
# A signed copy is measured by the unsigned program it was made from.
# The budget is for the program itself: a signature (the certificate table
# at the file's end, which signing appends) is not counted.
size=$(stat -c %s "${NEMUSUZU_PE_SIZE_OF:-$exe}")
signature=$(i686-w64-mingw32-objdump -p "${NEMUSUZU_PE_SIZE_OF:-$exe}" | awk '/Security Directory/ { print $4 }')
size=$((size - 0x${signature:-0}))
budget=$NEMUSUZU_SIZE_BUDGET
echo "size $size bytes (budget $budget)"
[ "$size" -le "$budget" ] || { echo "FAIL: $size bytes is over the budget of $budget"; fail=1; }
[ $fail -eq 0 ] && echo "PE header checks passed"
exit $fail
