# Sourced: how this machine runs 32-bit programs; the one place that asks.
# Some kernels here start no 32-bit programs; there tools/qemu-wine registers
# qemu-user for them, and 32-bit Wine then runs under it, about ten times
# slower.

# The kernel itself starts 32-bit programs (with qemu registered, the answer
# comes through qemu: ask before registering it).
kernel_runs_32bit() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }
# 32-bit programs, 32-bit Wine among them, run under qemu-user here.
runs_under_qemu() { [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; }
