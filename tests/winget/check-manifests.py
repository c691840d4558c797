#!/usr/bin/python3
"""Checks the winget manifests that packaging/winget/make-manifests.py wrote
against the built setup program and MSI, and against the vendored schemas
of their manifest version (tests/winget/schemas/<version>/).

Usage: check-manifests.py MANIFEST_FOLDER SETUP.exe PACKAGE.msi FACTS.json

FACTS.json is the product's facts as the build wrote them: the exit codes
and the winget response that each one truly means.

Runs with Debian's python3, python3-yaml and python3-jsonschema: the files
are read back by a real YAML parser and validated by a real draft-07
validator. First it makes sure that the checks find planted faults in a
copy of the manifests, then it checks the real ones.
"""
import hashlib
import importlib.util
import json
import re
import struct
import subprocess
import sys
from pathlib import Path

import jsonschema
import yaml

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]


def manifest_files(package_id, language):
    """File name -> ManifestType, as winget-pkgs names them."""
    return {package_id + ".yaml": "version", package_id + ".installer.yaml": "installer",
            "%s.locale.%s.yaml" % (package_id, language): "defaultLocale",
            package_id + ".locale.en-US.yaml": "locale"}
def version_resource(path):
    """The product version (four numbers) and the strings of an exe's version
    block, read by walking its VS_VERSIONINFO tree."""
    data = Path(path).read_bytes()
    start = data.find("VS_VERSION_INFO\0".encode("utf-16-le"))
    if start < 6:
        raise ValueError("%s has no version block" % path)
    start -= 6
    strings = {}

    def node(at):
        length, value_length, kind = struct.unpack_from("<3H", data, at)
        end_key = at + 6
        while data[end_key:end_key + 2] != b"\0\0":
            end_key += 2
        key = data[at + 6:end_key].decode("utf-16-le")
        value_at = (end_key + 2 + 3) & ~3
        return key, length, value_length, kind, value_at

    _, length, value_length, _, value_at = node(start)
    signature, _, _, _, product_ms, product_ls = struct.unpack_from("<6I", data, value_at)
    if signature != 0xFEEF04BD:
        raise ValueError("%s: no VS_FIXEDFILEINFO" % path)
    version = "%d.%d.%d.%d" % (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF)

    def walk(at, end):
        while at < end:
            key, length, value_length, kind, value_at = node(at)
            if length == 0:
                break
            if key == "StringFileInfo" or re.fullmatch(r"[0-9A-Fa-f]{8}", key):
                walk(value_at, at + length)
            elif kind == 1 and value_length:
                text = data[value_at:value_at + 2 * value_length].decode("utf-16-le")
                strings[key] = text.rstrip("\0")
            at = (at + length + 3) & ~3

    walk((value_at + value_length + 3) & ~3, start + length)
    return version, strings


def load_generator():
    """make-manifests.py as a module: its reader of the MSI's Property table
    is the one the manifests were made with, and is not what is checked."""
    found = importlib.util.spec_from_file_location("make_manifests", ROOT / "packaging" / "winget" / "make-manifests.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


msi_properties = load_generator().msi_properties


def responses(product_facts, installer):
    """Exit code -> the winget response it truly means from that installer
    ("nullsoft": the setup program, "msi": the package run directly). Both
    end with Windows Installer's codes, but the package's own may mean
    another thing (its "package" entry); a code that no response means is
    left out."""
    result = {}
    for c in product_facts["exitCodes"]:
        meant = c.get("package", c) if installer == "msi" else c
        if meant["winget"]:
            result[c["code"]] = meant["winget"]
    return result


# Installer fields that an entry takes from the manifest's root when it
# leaves them out.
INHERITED = ("InstallerLocale", "Scope", "ElevationRequirement", "InstallerType", "ExpectedReturnCodes")
# The setup program asks for administrator rights itself (its manifest);
# msiexec asks only with a UI, so winget must start it elevated.
ELEVATION = {"nullsoft": "elevatesSelf", "msi": "elevationRequired"}


def built_facts(setup, msi, product_facts):
    version, strings = version_resource(setup)
    return {
        "setup_sha256": hashlib.sha256(Path(setup).read_bytes()).hexdigest(),
        "msi_sha256": hashlib.sha256(Path(msi).read_bytes()).hexdigest(),
        "setup_version": version,
        "setup_strings": strings,
        "responses": {kind: responses(product_facts, kind) for kind in ("nullsoft", "msi")},
        "copyright": {"default": product_facts["copyright"], "en-US": product_facts["copyrightEn"]},
        "msi": msi_properties(msi, product_facts["codePage"]),
        "id": product_facts["wingetId"],
        "language": product_facts["languageTag"],
        "files": manifest_files(product_facts["wingetId"], product_facts["languageTag"]),
        "setup_file": product_facts["setupFile"],
        "msi_file": product_facts["packageFile"],
    }


def load_schemas():
    """ManifestType -> schema, for every manifest version vendored."""
    schemas = {}
    for path in sorted(HERE.glob("schemas/*/manifest.*.json")):
        kind = path.name.split(".")[1]
        schemas[(path.parent.name, kind.lower())] = json.loads(path.read_text(encoding="utf-8"))
    return schemas


def check(texts, facts, folder_parts, schemas):
    """Every problem found in one manifest set (file name -> its text)."""
    problems = []
    files, language = facts["files"], facts["language"]
    if set(texts) != set(files):
        return ["the files are %s, not %s" % (sorted(texts), sorted(files))]
    docs = {}
    for name, kind in files.items():
        lines = texts[name].split("\n")
        try:
            doc = yaml.safe_load(texts[name])
        except yaml.YAMLError as e:
            problems.append("%s: not YAML: %s" % (name, e))
            continue
        docs[kind] = doc
        if doc.get("ManifestType") != kind:
            problems.append("%s: ManifestType %r, not %r" % (name, doc.get("ManifestType"), kind))
        schema = schemas.get((str(doc.get("ManifestVersion")), kind.lower()))
        if schema is None:
            problems.append("%s: no schema for ManifestVersion %r" % (name, doc.get("ManifestVersion")))
            continue
        # winget compares the first line with "$schema=" and the schema's $id, ignoring case.
        header = "# yaml-language-server: $schema=" + schema["$id"]
        if lines[0].lower() != header.lower():
            problems.append("%s: first line %r, not %r" % (name, lines[0], header))
        validator = jsonschema.Draft7Validator(schema)
        for error in validator.iter_errors(doc):
            where = "/".join(str(p) for p in error.absolute_path) or "(top)"
            problems.append("%s: %s: %s" % (name, where, error.message))
    if len(docs) != len(files):
        return problems

    version = facts["setup_version"]
    for kind, doc in docs.items():
        for key, wanted in (("PackageIdentifier", facts["id"]), ("PackageVersion", version),
                            ("ManifestVersion", docs["version"]["ManifestVersion"])):
            if doc.get(key) != wanted:
                problems.append("%s manifest: %s %r, not %r" % (kind, key, doc.get(key), wanted))
    # winget-pkgs' layout: manifests/<first letter, lower case>/<each part of the identifier>/<version>.
    id_parts = facts["id"].split(".")
    wanted_parts = ["manifests", id_parts[0][0].lower()] + id_parts + [version]
    if list(folder_parts[-len(wanted_parts):]) != wanted_parts:
        problems.append("folder %s is not %s" % ("/".join(folder_parts), "/".join(wanted_parts)))
    if (docs["version"].get("DefaultLocale"), docs["defaultLocale"].get("PackageLocale"),
            docs["locale"].get("PackageLocale")) != (language, language, "en-US"):
        problems.append("the locales are not %s (the default) and en-US" % language)

    msi = facts["msi"]
    strings = facts["setup_strings"]
    if msi.get("ProductVersion") != version:
        problems.append("the MSI is version %r, the setup program %r" % (msi.get("ProductVersion"), version))
    for key, wanted in (("PackageName", msi.get("ProductName")), ("Publisher", msi.get("Manufacturer"))):
        if docs["defaultLocale"].get(key) != wanted:
            problems.append("%s %s %r, not the MSI's %r" % (language, key, docs["defaultLocale"].get(key), wanted))

    installer = docs["installer"]
    by_type = {}
    for entry in installer.get("Installers", []):
        # What the schema cannot say and winget refuses: an installer with no
        # type, two of one kind, a return code listed twice.
        kind = entry.get("InstallerType", installer.get("InstallerType"))
        if kind in by_type:
            problems.append("two %r installers" % kind)
        # What an entry leaves out, the manifest's root says for it.
        by_type[kind] = dict({key: installer[key] for key in INHERITED if key in installer}, **entry)
        codes = [c.get("InstallerReturnCode") for c in entry.get("ExpectedReturnCodes", [])]
        codes += entry.get("InstallerSuccessCodes", [])
        if len(codes) != len(set(codes)):
            problems.append("%s: a return code listed twice: %s" % (kind, codes))
    if set(by_type) != {"nullsoft", "msi"}:
        return problems + ["the installer types are %s, not nullsoft and msi" % sorted(by_type, key=str)]

    setup, package = by_type["nullsoft"], by_type["msi"]
    for kind, entry in (("nullsoft", setup), ("msi", package)):
        # Every installer's codes, each with the response it truly means
        # from that installer, and none that means something else.
        want_codes = facts["responses"][kind]
        got_codes = {c.get("InstallerReturnCode"): c.get("ReturnResponse")
                     for c in entry.get("ExpectedReturnCodes") or []}
        if got_codes != want_codes:
            problems.append("%s: return codes %s, not %s" % (kind, got_codes, want_codes))
        if entry.get("InstallerLocale") != language:
            problems.append("%s: InstallerLocale %r, not %r (the installers speak the product's language)"
                            % (kind, entry.get("InstallerLocale"), language))
        if entry.get("ElevationRequirement") != ELEVATION[kind]:
            problems.append("%s: ElevationRequirement %r, not %r" % (kind, entry.get("ElevationRequirement"),
                                                                    ELEVATION[kind]))
    switches = setup.get("InstallerSwitches", {})
    if (switches.get("Silent"), switches.get("SilentWithProgress")) != ("/S", "/S"):
        problems.append("setup program's silent switches %s, not /S" % switches)
    wanted_arp = {
        # The setup program installs the package: its entry is the MSI's.
        "nullsoft": {"DisplayName": msi.get("ProductName"), "Publisher": msi.get("Manufacturer"),
                     "DisplayVersion": msi.get("ProductVersion"), "ProductCode": msi.get("ProductCode"),
                     "UpgradeCode": msi.get("UpgradeCode"), "InstallerType": "msi"},
        "msi": {"DisplayName": msi.get("ProductName"), "Publisher": msi.get("Manufacturer"),
                "DisplayVersion": msi.get("ProductVersion"), "ProductCode": msi.get("ProductCode"),
                "UpgradeCode": msi.get("UpgradeCode"), "InstallerType": "msi"},
    }
    downloads = {"nullsoft": ("setup_sha256", facts["setup_file"]), "msi": ("msi_sha256", facts["msi_file"])}
    bases = set()
    for kind, entry in (("nullsoft", setup), ("msi", package)):
        hash_key, file_name = downloads[kind]
        if str(entry.get("InstallerSha256", "")).lower() != facts[hash_key]:
            problems.append("%s: InstallerSha256 is not the built file's" % kind)
        url = str(entry.get("InstallerUrl", ""))
        if not url.startswith("https://") or not url.endswith("/" + file_name):
            problems.append("%s: InstallerUrl %r is not https://.../%s" % (kind, url, file_name))
        bases.add(url[:-len(file_name)])
        if (entry.get("Architecture"), entry.get("Scope")) != ("x86", "machine"):
            problems.append("%s: not x86 for the machine" % kind)
        if entry.get("ProductCode") != wanted_arp[kind]["ProductCode"]:
            problems.append("%s: ProductCode %r, not %r" % (kind, entry.get("ProductCode"),
                                                             wanted_arp[kind]["ProductCode"]))
        if entry.get("AppsAndFeaturesEntries") != [wanted_arp[kind]]:
            problems.append("%s: AppsAndFeaturesEntries %s, not [%s]" % (
                kind, entry.get("AppsAndFeaturesEntries"), wanted_arp[kind]))
    if len(bases) != 1:
        problems.append("the installers come from two places: %s" % sorted(bases))

    # Each locale's copyright in its own language: the English one in
    # English (ASCII), both of the same year and holder.
    for kind, tag in (("defaultLocale", "default"), ("locale", "en-US")):
        if docs[kind].get("Copyright") != facts["copyright"][tag]:
            problems.append("%s Copyright %r, not %r" % (tag, docs[kind].get("Copyright"), facts["copyright"][tag]))
    english = str(docs["locale"].get("Copyright", ""))
    if not english.isascii():
        problems.append("en-US Copyright %r is not in English" % english)
    return problems


# Faults planted in a copy of the real manifests (file, pattern, replacement),
# each of which the checks must report: a stale hash of the right form, a
# field the schema requires, a value outside its enum, a wrong header, a
# wrong exit code, a ProductCode that is not the MSI's, a version that is
# not the build's, a wrong silent switch; the MSI's codes left out, its
# 1638 given the setup program's meaning, the setup program's 1603 given a
# response (it has several causes); no InstallerLocale; an installer
# elevating the other way; the setup program's entry without its
# UpgradeCode; an installer for the user; the en-US copyright in Japanese.
PLANTED = [
    ("installer", r'InstallerSha256: "[0-9A-F]{4}', 'InstallerSha256: "ABCD'),
    ("defaultLocale", r"License:", "LicenseText:"),
    ("installer", r'ReturnResponse: "downgrade"', 'ReturnResponse: "downgraded"'),
    ("locale", r"1\.28\.0\.schema\.json", "1.12.0.schema.json"),
    ("installer", r"InstallerReturnCode: 1638\n", "InstallerReturnCode: 1603\n"),
    ("installer", r'ProductCode: "\{', 'ProductCode: "{0'),
    ("version", r'PackageVersion: "', 'PackageVersion: "9'),
    ("installer", r'/S"', '/SILENT"'),
    ("installer", r'(InstallerType: "msi"\n(?:.*\n)*?)  ExpectedReturnCodes:\n(?:  (?:- |  ).*\n)+', r"\1"),
    ("installer", r'(InstallerType: "msi"\n(?:.*\n)*?.*)"alreadyInstalled"', r'\1"downgrade"'),
    ("installer", r'(ExpectedReturnCodes:\n)', r'\1  - InstallerReturnCode: 1603\n    ReturnResponse: "contactSupport"\n'),
    ("installer", r'InstallerLocale: "[^"]*"\n', ""),
    ("installer", r'"elevatesSelf"', '"elevationRequired"'),
    ("installer", r'\n +UpgradeCode: "[^"]*"', ""),
    ("installer", r'Scope: "machine"', 'Scope: "user"'),
    ("locale", r'Copyright: "[^"]*"', 'Copyright: "Copyright (C) 2026 株式会社キルナヴォ"'),
]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    folder, setup, msi = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    product_facts = json.loads(Path(sys.argv[4]).read_text(encoding="utf-8"))
    texts = {p.name: p.read_text(encoding="utf-8") for p in folder.glob("*.yaml")}
    facts = built_facts(setup, msi, product_facts)
    schemas = load_schemas()
    names = {kind: name for name, kind in facts["files"].items()}

    unnoticed = []
    for kind, old, new in PLANTED:
        copy = dict(texts)
        copy[names[kind]] = re.sub(old, new, copy.get(names[kind], ""), count=1)
        if copy == texts:
            unnoticed.append("a planted fault changed nothing: %s %r" % (kind, old))
        elif not check(copy, facts, folder.parts, schemas):
            unnoticed.append("a fault went unnoticed: %s %r -> %r" % (kind, old, new))
    problems = check(texts, facts, folder.parts, schemas)
    for line in unnoticed + problems:
        print("FAIL: " + line)
    if unnoticed or problems:
        sys.exit(1)
    print("the manifests in %s agree with %s and %s (%d planted faults found)" % (
        folder, Path(setup).name, Path(msi).name, len(PLANTED)))


if __name__ == "__main__":
    main()
