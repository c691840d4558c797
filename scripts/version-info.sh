# Sourced: the version block's strings, read from the one header that holds
# them (resources/VersionInfo.h).
NEMUSUZU_VERSION_INFO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/VersionInfo.h"
# Usage: version_info NEMUSUZU_COPYRIGHT   (empty when the header lacks it)
version_info() { sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$NEMUSUZU_VERSION_INFO"; }
# The program's version; fails when the header has none.
nemusuzu_version() {
  local version
  version=$(version_info NEMUSUZU_FILE_VERSION)
  [ -n "$version" ] || { echo "no NEMUSUZU_FILE_VERSION in $NEMUSUZU_VERSION_INFO" >&2; return 1; }
  printf '%s\n' "$version"
}
