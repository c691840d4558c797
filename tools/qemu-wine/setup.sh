#!/usr/bin/env bash
# Makes 32-bit Linux programs (the 32-bit half of Wine) run on a kernel without
# 32-bit support: qemu-user through binfmt_misc, plus a preloaded shim that keeps
# Wine's address-space reservation from crawling under qemu.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=/usr/local/lib/qemu-wine

if ! command -v qemu-i386-static >/dev/null; then
  echo "[setup] kernel runs no 32-bit programs: installing qemu-user-static"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user-static
fi
if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
fi
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
  echo "[setup] registering qemu-i386 for 32-bit programs"
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' > /proc/sys/fs/binfmt_misc/register
fi
if [ ! -f "$out/lib/i386-linux-gnu/libqemuwine.so" ] || [ "$here/reserve_shim.c" -nt "$out/lib/i386-linux-gnu/libqemuwine.so" ]; then
  echo "[setup] building the qemu address-space shim"
  mkdir -p "$out/lib/i386-linux-gnu" "$out/lib/x86_64-linux-gnu"
  gcc -m32 -O2 -fPIC -shared -nostdlib -o "$out/lib/i386-linux-gnu/libqemuwine.so" "$here/reserve_shim.c"
  # 64-bit Wine processes see the same LD_PRELOAD; give them an empty library.
  gcc -O2 -fPIC -shared -nostdlib -o "$out/lib/x86_64-linux-gnu/libqemuwine.so" -x c /dev/null
fi
