#!/usr/bin/env python3
"""Writes the winget manifests of the product (its wingetId) for a built
setup program and MSI: the version, installer, default-locale (the product's
language) and en-US locale manifests, in winget-pkgs' folder layout under
OUT_DIR (wingetFolder):

    OUT_DIR/manifests/k/KIRNAVO/Nemusuzu/<version>/KIRNAVO.Nemusuzu*.yaml

Usage: make-manifests.py OUT_DIR SETUP.exe PACKAGE.msi FACTS.json [DOWNLOAD_BASE]

The installers are described from the files themselves (SHA-256) and the
sources they are built from: the version and names from the product's
facts (FACTS.json, as the build writes them: the English names, the exit
codes with the winget response each one truly means from each installer),
the MSI's codes from its Property table (read with
msitools' msiinfo). InstallerUrl is DOWNLOAD_BASE (empty or missing:
https://<site host>/download) followed by the name package.sh gives the file
in dist/. Standard library only.
"""
import hashlib
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
MANIFEST_VERSION = "1.28.0"
SCHEMA_URL = "https://aka.ms/winget-manifest.{}.%s.schema.json" % MANIFEST_VERSION

def fail(message):
    sys.exit("make-manifests.py: " + message)


def msi_properties(msi, code_page):
    """The MSI's Property table. msiinfo prints it as an IDT file: three
    header lines, then one PROPERTY<TAB>VALUE line each."""
    raw = subprocess.run(["msiinfo", "export", str(msi), "Property"], check=True, stdout=subprocess.PIPE).stdout
    # msitools turns the database's code page into UTF-8; take the code page
    # that the tables are written in as well.
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp%d" % code_page)
    rows = text.replace("\r\n", "\n").split("\n")[3:]
    return dict(row.split("\t", 1) for row in rows if "\t" in row)


def return_codes(facts):
    """ExpectedReturnCodes of the setup program and of the package. Both end
    with Windows Installer's codes (the setup program runs the package), but
    a code may mean another thing when the package gives it itself (its
    "package" entry in the facts); one that no winget response means is
    left out."""
    def listed(pick):
        return [{"InstallerReturnCode": c["code"], "ReturnResponse": pick(c)["winget"]}
                for c in facts["exitCodes"] if pick(c)["winget"]]
    return listed(lambda c: c), listed(lambda c: c.get("package", c))


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest().upper()


def scalar(value):
    # Every string double-quoted (JSON's escapes are YAML's): a ProductCode
    # "{...}" or a version is never read as a mapping or a number.
    return str(value) if isinstance(value, int) else json.dumps(value, ensure_ascii=False)


def yaml_lines(value, indent=""):
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                lines.append("%s%s:" % (indent, key))
                lines += yaml_lines(item, indent + ("" if isinstance(item, list) else "  "))
            else:
                lines.append("%s%s: %s" % (indent, key, scalar(item)))
    else:
        for item in value:
            if isinstance(item, dict):
                inner = yaml_lines(item, indent + "  ")
                lines.append(indent + "- " + inner[0][len(indent) + 2:])
                lines += inner[1:]
            else:
                lines.append("%s- %s" % (indent, scalar(item)))
    return lines


def write_manifest(folder, name, manifest_type, body):
    text = "# yaml-language-server: $schema=%s\n\n" % SCHEMA_URL.format(manifest_type)
    body = dict(body, ManifestType=manifest_type, ManifestVersion=MANIFEST_VERSION)
    (folder / name).write_text(text + "\n".join(yaml_lines(body)) + "\n", encoding="utf-8")


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    out, setup, msi = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    facts = json.loads(Path(sys.argv[4]).read_text(encoding="utf-8"))
    host = facts["siteHost"]
    base = (sys.argv[5] if len(sys.argv) == 6 else "") or "https://%s/download" % host
    if not re.match(r"^https://[^/\s]+", base):
        fail("the download base must be an https address, not '%s'" % base)
    base = base.rstrip("/")

    version = facts["versionString"]
    product_name = facts["productName"]
    company = facts["companyName"]
    setup_codes, package_codes = return_codes(facts)
    props = msi_properties(msi, facts["codePage"])
    package_id, language = facts["wingetId"], facts["languageTag"]
    # The manifest must describe the MSI as it is, built from these sources.
    for key, wanted in (("ProductVersion", version), ("ProductName", product_name), ("Manufacturer", company)):
        if props.get(key) != wanted:
            fail("the MSI's %s is '%s', not '%s'" % (key, props.get(key), wanted))
    for key in ("ProductCode", "UpgradeCode"):
        if not re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", props.get(key, "")):
            fail("the MSI's %s is not a GUID in braces: '%s'" % (key, props.get(key)))

    folder = out.joinpath(*facts["wingetFolder"].split("/"), version)
    if (out / "manifests").exists():
        shutil.rmtree(out / "manifests")
    folder.mkdir(parents=True)
    head = {"PackageIdentifier": package_id, "PackageVersion": version}

    write_manifest(folder, package_id + ".yaml", "version", dict(head, DefaultLocale=language))
    # Either installer ends in the one MSI product, so both name its entry.
    entry = [{"DisplayName": props["ProductName"], "Publisher": props["Manufacturer"],
              "DisplayVersion": props["ProductVersion"], "ProductCode": props["ProductCode"],
              "UpgradeCode": props["UpgradeCode"], "InstallerType": "msi"}]
    write_manifest(folder, package_id + ".installer.yaml", "installer", dict(
        head, InstallerLocale=language, Scope="machine", Installers=[
            {
                "Architecture": "x86",
                "InstallerType": "nullsoft",
                "InstallerUrl": "%s/%s" % (base, facts["setupFile"]),
                "InstallerSha256": sha256(setup),
                "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S"},
                "ExpectedReturnCodes": setup_codes,
                # It asks for administrator rights itself (its manifest).
                "ElevationRequirement": "elevatesSelf",
                "ProductCode": props["ProductCode"],
                "AppsAndFeaturesEntries": entry,
            },
            {
                "Architecture": "x86",
                "InstallerType": "msi",
                "InstallerUrl": "%s/%s" % (base, facts["packageFile"]),
                "InstallerSha256": sha256(msi),
                "ExpectedReturnCodes": package_codes,
                # msiexec asks for elevation only with a UI: silent (/quiet)
                # and unelevated, a per-machine install fails half-way.
                "ElevationRequirement": "elevationRequired",
                "ProductCode": props["ProductCode"],
                "AppsAndFeaturesEntries": entry,
            },
        ]))
    def locale(tag, publisher, name, licence, copyright, description):
        return dict(head, PackageLocale=tag, Publisher=publisher, PublisherUrl="https://%s/" % host,
                    PackageName=name, License=licence, Copyright=copyright,
                    ShortDescription=description)

    write_manifest(folder, package_id + ".locale.%s.yaml" % language, "defaultLocale", dict(
        locale(language, company, product_name, "プロプライエタリ", facts["copyright"],
               "いま使っているユーザーを Windows からログオフさせる小さなプログラムです。"),
        Moniker="nemusuzu"))
    write_manifest(folder, package_id + ".locale.en-US.yaml", "locale", locale(
        "en-US", facts["companyNameEn"], facts["productNameEn"], "Proprietary", facts["copyrightEn"],
        "A small program that logs the current user off Windows."))
    print(folder)


if __name__ == "__main__":
    main()
