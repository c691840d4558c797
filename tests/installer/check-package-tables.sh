#!/usr/bin/env bash
# Reads the built Windows Installer package with a second reader, msitools'
# msiinfo (Wine's msidb wrote it): the tables it holds, the summary
# information, and the product's strings byte for byte. With the package at
# a lower version beside it: the same UpgradeCode, another ProductCode and
# another PackageCode.
# Usage: check-package-tables.sh PACKAGE.msi OLDER.msi SITE_HOST
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
msi=$1 older=$2 host=$3
. "$root/scripts/product-facts.sh"
version=$NEMUSUZU_VERSION
fail=0
bad() { echo "FAIL: $*"; fail=1; }

tables=$(msiinfo tables "$msi" | sort | paste -sd ' ')
expected=$(printf '%s\n' _SummaryInformation _ForceCodepage AdminExecuteSequence AdminUISequence \
  AdvtExecuteSequence AppSearch Binary Component CreateFolder CustomAction Directory Feature FeatureComponents \
  File Icon InstallExecuteSequence InstallUISequence LaunchCondition Media MsiFileHash MsiLockPermissionsEx Property \
  RegLocator Registry RemoveFile Shortcut Upgrade | sort | paste -sd ' ')
echo "tables: $tables"
[ "$tables" = "$expected" ] || bad "the tables are not: $expected"

# Summary strings are stored in the package's code page, 932.
summary=$(msiinfo suminfo "$msi" | iconv -f CP932 -t UTF-8)
echo "$summary"
field() { sed -n "s/^$1: //p" <<<"$summary"; }
while IFS='|' read -r name want; do
  [ "$(field "$name")" = "$want" ] || bad "summary $name is '$(field "$name")', not '$want'"
done <<EOT
Subject|KIRNAVO ねむ鈴
Author|株式会社キルナヴォ
Template|Intel;1041
Source|2 (2)
EOT
[ -n "$(field Title)" ] || bad "no title"
pages=$(field Version | cut -d' ' -f1)
# 500: Windows Installer 5.0, which the access list's table needs.
[ "${pages:-0}" -ge 500 ] || bad "page count $pages is below 500"

property() { msiinfo export "$1" Property | sed -n "s/^$2\t\([^\r]*\)\r\{0,1\}\$/\1/p"; }
guid='^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$'
while IFS='|' read -r name want; do
  got=$(property "$msi" "$name")
  echo "$name: $got"
  [ "$got" = "$want" ] || bad "$name is '$got', not '$want'"
done <<EOT
ProductName|KIRNAVO ねむ鈴
Manufacturer|株式会社キルナヴォ
ProductVersion|$version
ProductLanguage|1041
ALLUSERS|1
ARPURLINFOABOUT|https://$host/
ARPNOMODIFY|1
ARPPRODUCTICON|Nemusuzu.ico
UpgradeCode|$NEMUSUZU_UPGRADE_CODE
EOT
product=$(property "$msi" ProductCode)
echo "ProductCode: $product"
[[ $product =~ $guid ]] || bad "ProductCode '$product' is not a GUID"

package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
[[ $(package_code "$msi") =~ $guid ]] || bad "PackageCode '$(package_code "$msi")' is not a GUID"
echo "the lower version $(property "$older" ProductVersion): ProductCode $(property "$older" ProductCode)"
[ "$(property "$older" UpgradeCode)" = "$(property "$msi" UpgradeCode)" ] || bad "the lower version has another UpgradeCode"
[ "$(property "$older" ProductCode)" != "$product" ] || bad "the lower version has the same ProductCode"
[ "$(package_code "$older")" != "$(package_code "$msi")" ] || bad "the lower version has the same PackageCode"
exit $fail
