#!/usr/bin/env bash
# Installs what is missing, builds Nemusuzu.exe and writes what a Windows
# user or administrator downloads: dist/Nemusuzu-<version>.zip with the
# program, the user guide, the notices of what is linked into it, and
# SHA256SUMS; beside it the setup program dist/Nemusuzu-<version>-setup.exe
# (packaging/Nemusuzu.nsi), the Windows Installer package
# dist/Nemusuzu-<version>.msi (packaging/make-msi.sh), dist/SHA256SUMS over
# the zip, the setup program and the package, and the winget manifests under
# dist/winget/.
#
# Signing (optional): with NEMUSUZU_SIGN_PFX (a PKCS#12 file) and
# NEMUSUZU_SIGN_PASSWORD_FILE (a file holding its password) set, the program,
# the Windows Installer package and then the setup program around it are signed with Authenticode
# (SHA-256); NEMUSUZU_SIGN_TIMESTAMP_URL adds a time stamp from that server.
# The password is only ever read from its file, by osslsigncode itself.
. "$(dirname "$0")/common.sh"
step "installing what is missing"
"$ROOT/scripts/install-deps.sh"
build_all Nemusuzu nemusuzu_setup_actions

# The product's facts, as the build wrote them from product/facts.json.
. "$ROOT/scripts/product-facts.sh"
version=$NEMUSUZU_VERSION
# Every entry of the zip carries the last commit's time.
epoch=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 315532800)

stage="$BUILD_DIR/package"
rm -rf "$stage"
mkdir -p "$stage" "$ROOT/dist"
cp "$BUILD_DIR/src/program/Nemusuzu.exe" "$stage/Nemusuzu.exe"

sign=()
if [ -n "${NEMUSUZU_SIGN_PFX:-}" ]; then
  step "signing Nemusuzu.exe (Authenticode, SHA-256)"
  bash "$ROOT/packaging/sign-file.sh" "$stage/Nemusuzu.exe"
  sign=(--sign)
  signed="signed"
else
  echo "no code-signing certificate configured (NEMUSUZU_SIGN_PFX): the package is unsigned"
  signed="unsigned"
fi

bash "$ROOT/packaging/stage-texts.sh" "$stage"
(cd "$stage" && sha256sum Nemusuzu.exe README-ja.txt NOTICES.txt >SHA256SUMS)

zip="$ROOT/dist/Nemusuzu-$version.zip"
python3 "$ROOT/scripts/make-zip.py" "$zip" "$epoch" \
  "$stage/Nemusuzu.exe" "$stage/README-ja.txt" "$stage/NOTICES.txt" "$stage/SHA256SUMS"

step "building the Windows Installer package"
msi="$ROOT/dist/Nemusuzu-$version.msi"
bash "$ROOT/packaging/make-msi.sh" "${sign[@]}" "$stage/Nemusuzu.exe" "$stage" \
  "$BUILD_DIR/src/setupactions/NemusuzuSetupActions.dll" "$msi"

# The setup program carries the package as published: signed first, when signed.
step "building the setup program"
setup="$ROOT/dist/Nemusuzu-$version-setup.exe"
bash "$ROOT/packaging/make-installer.sh" "${sign[@]}" "$NEMUSUZU_FACTS_NSH" "$msi" "$setup"
(cd "$ROOT/dist" && sha256sum "$(basename "$zip")" "$(basename "$setup")" "$(basename "$msi")" >SHA256SUMS)

# The winget manifests, from the files as published (signed, when signed).
# InstallerUrl is NEMUSUZU_DOWNLOAD_BASE (empty: https://<host>/download)
# followed by each file's name here.
step "writing the winget manifests"
rm -rf "$ROOT/dist/winget"
base=$(sed -n 's/^NEMUSUZU_DOWNLOAD_BASE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
winget=$(python3 "$ROOT/packaging/winget/make-manifests.py" "$ROOT/dist/winget" "$setup" "$msi" "$NEMUSUZU_FACTS_JSON" "$base")

step "wrote $zip, $setup and $msi ($signed)"
(cd "$stage" && ls -l Nemusuzu.exe README-ja.txt NOTICES.txt SHA256SUMS | awk '{print "  " $5 "\t" $9}')
echo "  $(stat -c %s "$setup")	$(basename "$setup")"
echo "  $(stat -c %s "$msi")	$(basename "$msi")"
echo "  sha256 of the zip: $(sha256sum "$zip" | cut -d' ' -f1)"
echo "  sha256 of the setup program: $(sha256sum "$setup" | cut -d' ' -f1)"
echo "  sha256 of the package: $(sha256sum "$msi" | cut -d' ' -f1)"
echo "  winget manifests: ${winget#"$ROOT/"}"
