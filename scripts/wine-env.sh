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

# Output of Wine's background services must not reach a test runner.
quiet() { "$@" >/dev/null 2>&1 </dev/null; }

# Makes WINEPREFIX, once, as a copy of the prepared prefix BASE with one
# registry value set, so that no other run sees the setting.
# Usage: copy_prefix_with_value BASE KEY NAME TYPE DATA
copy_prefix_with_value() {
  local base=$1 mark="$WINEPREFIX/.copy-ready"
  [ -f "$mark" ] && return 0
  [ -f "$base/.nemusuzu-ready" ] || { echo "no prepared Wine prefix at $base" >&2; return 1; }
  rm -rf "$WINEPREFIX"
  cp -a "$base" "$WINEPREFIX"
  quiet wine reg add "$2" /v "$3" /t "$4" /d "$5" /f
  quiet wineserver -w
  touch "$mark"
}
