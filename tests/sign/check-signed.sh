#!/usr/bin/env bash
# Signs a copy of Nemusuzu.exe as package.sh does, with a throw-away
# self-signed certificate, and checks the copy: osslsigncode accepts the
# signature, the PE checks still pass (the size budget on the unsigned
# program), and under Wine it still shows the question and answers No.
# Then builds the Windows Installer package around the signed copy, signed
# as package.sh signs it, and the setup program around that signed package,
# signed too; verifies both and installs through the setup program silently
# in a fresh prefix.
# Usage: check-signed.sh NEMUSUZU.exe E2E_DRIVER.exe WORK_FOLDER INSTALLER_DRIVER.exe TEXTS_DIR SITE_HOST ACTIONS.dll FRONT.dll
# ACTIONS.dll is the package's custom actions; FRONT.dll the setup program's
# plug-in, signed here as the build signs it before the setup program carries it.
# BUILD_DIR and DISPLAY come from the caller; run-tests.sh sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 driver=$2 work=$3 installer_driver=$4 texts=$5 host=$6 actions=$7 front=$8
rm -rf "$work"
mkdir -p "$work"
umask 077
# The password goes from file to file; it is never an argument or printed.
openssl rand -hex 24 >"$work/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Nemusuzu test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout "file:$work/password" \
  -out "$work/signer.pfx"
rm -f "$work/key.pem"

export NEMUSUZU_SIGN_PFX="$work/signer.pfx" NEMUSUZU_SIGN_PASSWORD_FILE="$work/password"
cp "$program" "$work/Nemusuzu.exe"
bash "$here/../../packaging/sign-file.sh" "$work/Nemusuzu.exe"
echo "signed copy: $(stat -c %s "$work/Nemusuzu.exe") bytes (unsigned $(stat -c %s "$program"))"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/Nemusuzu.exe" | grep -E "Message digest algorithm|Signature verification"
NEMUSUZU_PE_SIZE_OF="$program" bash "$here/../pe/check-pe.sh" "$work/Nemusuzu.exe"
bash "$here/../e2e/run-e2e.sh" "$driver" "$work/Nemusuzu.exe" "$work/e2e.trace.log" \
  --gtest_filter=DialogTest.ShowsTheQuestionWithItsTexts

echo "the Windows Installer package, signed:"
bash "$here/../../packaging/make-msi.sh" --sign "$work/Nemusuzu.exe" "$texts" "$actions" "$work/Nemusuzu.msi"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/Nemusuzu.msi" | grep -E "Message digest algorithm|Signature verification"

echo "the setup program around the signed package, signed:"
. "$here/../../scripts/product-facts.sh"
cp "$front" "$work/NemusuzuSetupFront.dll"
bash "$here/../../packaging/sign-file.sh" "$work/NemusuzuSetupFront.dll"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/NemusuzuSetupFront.dll" | grep -E "Message digest algorithm|Signature verification"
bash "$here/../../packaging/make-installer.sh" --sign "$NEMUSUZU_FACTS_NSH" "$work/Nemusuzu.msi" \
  "$work/NemusuzuSetupFront.dll" "$work/Nemusuzu-setup.exe"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/Nemusuzu-setup.exe" | grep -E "Message digest algorithm|Signature verification"
NEMUSUZU_MSI_PACKAGE="$work/Nemusuzu.msi" \
  bash "$here/../installer/run-installer-test.sh" "$installer_driver" "$work/Nemusuzu.exe" "$work/Nemusuzu-setup.exe" \
  - "$host" "$work/install" --gtest_filter=SetupProgramTest.SilentInstallIsThePackagesInstallWithItsCode
