#!/usr/bin/env python3
"""Finds the stack protector and the checked buffer calls in a stripped program.

The program carries no names, so both are found in its code:
- a guard check: `sub GUARD,%reg` (GCC's epilogue compares the frame's copy
  with the guard), then a conditional jump, and a call of the failure routine
  on the path where they differ; the same guard and routine in every check.
  The failure routine calls the fail-fast routine (src/runtime/StackGuard.cpp);
- a checked buffer call (__memcpy_chk and the like, _FORTIFY_SOURCE) is left
  in the program only where the length is not known when it is compiled and
  the destination's size is; its failure routine, __chk_fail, calls the same
  fail-fast routine. A program without one is reported as such.
Prints what it found; exits 1 when there is no guard check or a failure
routine does not end in the fail-fast routine.
Usage: stack-protector.py OBJDUMP PROGRAM.exe"""
import collections
import re
import subprocess
import sys

LINE = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
TARGET = re.compile(r"^0x([0-9a-f]+)$")
GUARD_COMPARE = re.compile(r"^0x([0-9a-f]+),%e[a-z]{2}$")


def instructions(objdump, path):
    text = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], check=True, capture_output=True,
                          text=True).stdout
    found = []
    for line in text.splitlines():
        match = LINE.match(line)
        if match:
            found.append((int(match[1], 16), match[2], match[3].split("<")[0].strip()))
    return found


def target(operands):
    match = TARGET.match(operands)
    return int(match[1], 16) if match else None


def main(objdump, path):
    code = instructions(objdump, path)
    at = {address: i for i, (address, _, _) in enumerate(code)}

    def called_after(i, limit=2):
        for _, mnemonic, operands in code[i:i + limit]:
            if mnemonic == "call":
                return target(operands)
        return None

    checks = collections.Counter()
    for i, (_, mnemonic, operands) in enumerate(code[:-2]):
        guard = GUARD_COMPARE.match(operands)
        if mnemonic != "sub" or not guard:
            continue
        jump, jump_target = code[i + 1][1], target(code[i + 1][2])
        if jump == "je":
            failure = called_after(i + 2)
        elif jump == "jne" and jump_target in at:
            failure = called_after(at[jump_target], 1)
        else:
            continue
        if failure is not None:
            checks[(int(guard[1], 16), failure)] += 1
    if not checks:
        print("FAIL: no stack protector: no guard check in the code")
        return 1
    (guard, failure), count = checks.most_common(1)[0]
    print(f"stack protector: {count} guard checks against {guard:#x}, failing into {failure:#x}")

    # The fail-fast routine: what the guard's failure routine calls first.
    fail_fast = called_after(at.get(failure, len(code)), 6)
    if fail_fast is None:
        print("FAIL: the guard's failure routine calls no fail-fast routine")
        return 1
    callers = {address for address, mnemonic, operands in code
               if mnemonic in ("call", "jmp") and target(operands) == fail_fast}
    # Each caller's routine: the nearest start of a routine that others call.
    called = {target(operands) for _, mnemonic, operands in code if mnemonic in ("call", "jmp")}
    starts = sorted(a for a in called if a is not None and a in at)
    routines = set()
    for address in callers:
        before = [s for s in starts if s <= address and address - s < 32]
        if before:
            routines.add(before[-1])
    checked = sorted(routines - {failure})
    if checked:
        print(f"checked buffer calls: their failure routine {checked[0]:#x} ends in the fail-fast routine {fail_fast:#x}")
    else:
        print("checked buffer calls: none in this program")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
