# Sourced: the environment every Wine run of this project uses.
# Needs BUILD_DIR set; gives a private prefix under it.
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
# Wine's locale, Japanese by default; NEMUSUZU_WINE_LANG picks another (and
# with it Wine's code page) for a prefix of its own. Only Wine gets it: the
# scripts themselves keep the machine's locale, which need not have it.
NEMUSUZU_WINE_LOCALE="${NEMUSUZU_WINE_LANG:-ja_JP.UTF-8}"
wine() { env LANG="$NEMUSUZU_WINE_LOCALE" LC_ALL="$NEMUSUZU_WINE_LOCALE" wine "$@"; }
wineboot() { env LANG="$NEMUSUZU_WINE_LOCALE" LC_ALL="$NEMUSUZU_WINE_LOCALE" wineboot "$@"; }
wineserver() { env LANG="$NEMUSUZU_WINE_LOCALE" LC_ALL="$NEMUSUZU_WINE_LOCALE" wineserver "$@"; }
# No Mono/Gecko install dialogs in a fresh prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=d;mshtml=d}"
if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
  # 32-bit Wine under qemu-user: see tools/qemu-wine.
  export QEMU_RESERVED_VA=0xffff0000
  export LD_PRELOAD="/usr/local/lib/qemu-wine/\$LIB/libqemuwine.so${LD_PRELOAD:+:$LD_PRELOAD}"
fi
