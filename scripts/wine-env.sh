# Sourced: the environment every Wine run of this project uses, and the
# helpers that make, copy and start its prefixes.
# Needs BUILD_DIR set; gives a private prefix under it.
. "$(dirname "${BASH_SOURCE[0]}")/machine.sh"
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

# The DLL overrides of every run: no Mono or Gecko install dialogs in a fresh
# prefix, and no menu builder, which turns a shortcut made in the prefix into
# a .desktop file in the Linux home. A run that needs more calls
# with_dll_overrides.
NEMUSUZU_DLL_OVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-$NEMUSUZU_DLL_OVERRIDES}"
# Usage: with_dll_overrides "name=d;..."   (added to the ones above)
with_dll_overrides() { export WINEDLLOVERRIDES="$NEMUSUZU_DLL_OVERRIDES${1:+;$1}"; }

if runs_under_qemu; then
  # qemu-user gives the 32-bit guest one block of host address space reserved
  # up front, of this size: the 4 GB a 32-bit program has on a 64-bit kernel,
  # less the top 64 KB. Wine places its reservations at fixed addresses in
  # that range; without the block qemu maps the guest wherever the host has
  # room, and those placements fail. The shim is explained in tools/qemu-wine.
  export QEMU_RESERVED_VA=0xffff0000
  export LD_PRELOAD="/usr/local/lib/qemu-wine/\$LIB/libqemuwine.so${LD_PRELOAD:+:$LD_PRELOAD}"
  # For tests that must tell a limit of qemu-user from a fault of ours.
  export NEMUSUZU_UNDER_QEMU=1
fi

# A Linux path as Wine's programs see it (Wine shows the root as Z:).
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

# Output of Wine's background services must not reach a test runner.
quiet() { "$@" >/dev/null 2>&1 </dev/null; }

# Wine's background services inherit the output of the first Wine process;
# this starts them with no output, so a test runner never waits on them.
start_wine_services() {
  quiet wineserver -p || true
  quiet wine cmd /c exit || true
}

# The ready mark of a prefix holds the Wine version that made it: a prefix
# made by another version is made anew, rather than updated by Wine in the
# middle of a test run.
wine_version() { wine --version 2>/dev/null || echo unknown; }

# The ready mark: the Wine version, and how the prefix is laid out (a prefix
# of an earlier layout is made anew).
prefix_mark() { echo "$(wine_version), user folders inside"; }

# A fresh prefix's user folders (Desktop, Documents ...) are links into the
# Linux home; each becomes an empty folder inside the prefix, so that nothing
# a test does there reaches the home.
keep_user_folders_inside() {
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] || continue
    rm "$link"
    mkdir "$link"
  done
}

# Makes WINEPREFIX once; the mark is written only after wineboot succeeded.
# What wineboot and the services it starts print goes into a file beside the
# prefix (not to the caller, which would wait on them), shown if it failed.
make_prefix_once() {
  local mark="$WINEPREFIX/.nemusuzu-ready" version log="$WINEPREFIX.wineboot.log"
  version=$(prefix_mark)
  [ "$(cat "$mark" 2>/dev/null)" = "$version" ] && return 0
  echo "making the Wine prefix $WINEPREFIX ($version)"
  quiet wineserver -k || true
  rm -rf "$WINEPREFIX"
  if ! wineboot -i >"$log" 2>&1 </dev/null || ! wineserver -w >>"$log" 2>&1 </dev/null ||
    [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wineboot could not make the Wine prefix $WINEPREFIX; what it printed ($log):" >&2
    cat "$log" >&2
    return 1
  fi
  keep_user_folders_inside
  echo "$version" >"$mark"
}

# Makes WINEPREFIX, once, as a copy of the prepared prefix BASE with one
# registry value set, so that no other run sees the setting. The copy's mark
# holds the base's, so a remade base is copied anew.
# Usage: copy_prefix_with_value BASE KEY NAME TYPE DATA
copy_prefix_with_value() {
  local base=$1 mark="$WINEPREFIX/.copy-ready" made
  made=$(cat "$base/.nemusuzu-ready" 2>/dev/null) || { echo "no prepared Wine prefix at $base" >&2; return 1; }
  [ "$(cat "$mark" 2>/dev/null)" = "$made" ] && return 0
  quiet wineserver -k || true
  rm -rf "$WINEPREFIX"
  cp -a "$base" "$WINEPREFIX"
  rm -f "$WINEPREFIX/.nemusuzu-ready"
  if ! quiet wine reg add "$2" /v "$3" /t "$4" /d "$5" /f || ! quiet wineserver -w; then
    echo "could not set $2\\$3 in the Wine prefix $WINEPREFIX" >&2
    return 1
  fi
  echo "$made" >"$mark"
}

# Makes WINEPREFIX, once, a copy of the prepared prefix it named before, set
# to another screen resolution (LogPixels), so that no other run sees it.
# Usage: use_prefix_at_dpi DPI
use_prefix_at_dpi() {
  local base=$WINEPREFIX
  export WINEPREFIX="$BUILD_DIR/wineprefix-dpi$1"
  copy_prefix_with_value "$base" 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$1"
}

# Makes WINEPREFIX a fresh copy of the prepared prefix BASE (the build's, or
# a copy of it with one value set), for one run that changes it. Wine's own
# DLLs (a gigabyte that nothing here writes) are hard links to the base's;
# every other file is a copy.
# Usage: copy_prefix BASE
copy_prefix() {
  local base=$1
  [ -f "$base/.nemusuzu-ready" ] || [ -f "$base/.copy-ready" ] || { echo "no prepared Wine prefix at $base" >&2; return 1; }
  rm -rf "$WINEPREFIX"
  cp -al "$base" "$WINEPREFIX"
  find "$WINEPREFIX" -type f ! -path "$WINEPREFIX/drive_c/windows/system32/*" \
    ! -path "$WINEPREFIX/drive_c/windows/syswow64/*" ! -path "$WINEPREFIX/drive_c/windows/winsxs/*" \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}
