# Sourced: the version block's values, read from the one header that holds
# them (resources/VersionInfo.h).
NEMUSUZU_VERSION_INFO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/VersionInfo.h"
# Usage: version_info NEMUSUZU_COPYRIGHT   (a string value; empty when the header lacks it)
version_info() { sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$NEMUSUZU_VERSION_INFO"; }
# The program's version, its four numbers joined by dots; fails when the
# header lacks one.
nemusuzu_version() {
  local field number version=""
  for field in MAJOR MINOR PATCH BUILD; do
    number=$(sed -n "s/^#define NEMUSUZU_VERSION_$field \\([0-9]\\{1,5\\}\\)\$/\\1/p" "$NEMUSUZU_VERSION_INFO")
    [ -n "$number" ] || { echo "no NEMUSUZU_VERSION_$field in $NEMUSUZU_VERSION_INFO" >&2; return 1; }
    version+=${version:+.}$number
  done
  printf '%s\n' "$version"
}
