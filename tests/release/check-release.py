#!/usr/bin/env python3
"""Checks the release folder as package.sh ships it: SHA256SUMS covers every
file and is right; the installers in it are the very files the tests
installed; the zip holds the tested program; the software bill of materials
is valid SPDX 2.3 (the vendored official schema), names each shipped file
with its true hashes, and lists the linked parts with the versions and
licences that NOTICES.txt states. Then plants faults in copies of the bill
and shows that each is caught.

Usage: check-release.py RELEASE_DIR FACTS.json TESTED_PROGRAM.exe TESTED_SETUP.exe TESTED_PACKAGE.msi ACTIONS.dll FRONT.dll
Debian's python3 with python3-jsonschema.
"""
import copy
import hashlib
import importlib.util
import io
import json
import sys
import zipfile
from pathlib import Path

import jsonschema

HERE = Path(__file__).resolve().parent
SCHEMA = json.loads((HERE.parent / "sbom" / "schemas" / "spdx-2.3" / "spdx-schema.json").read_text(encoding="utf-8"))
# What NOTICES.txt says of each licence, by the SPDX identifiers the bill uses.
LICENCE_WORDS = {
    "GPL-3.0-or-later WITH GCC-exception-3.1": ["GNU General Public License version 3",
                                                 "GCC Runtime Library Exception version 3.1"],
    "ZPL-2.1 AND LicenseRef-MinGW-w64-other-permissive": ["Zope Public License 2.1"],
    "Zlib AND LicenseRef-NSIS-LZMA-CPL-exception": ["zlib/libpng license", "Common Public License version 1.0"],
    "Zlib": ["zlib/libpng license", "NSIS plug-in DLLs"],
}


def generator():
    """The bill's generator, for its reader of the plug-ins that an NSIS
    setup program carries."""
    found = importlib.util.spec_from_file_location(
        "make_sbom", HERE.parents[1] / "packaging" / "release" / "make-sbom.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def sbom_problems(sbom, files, notices, plugins):
    """Every problem of one bill of materials. files: role -> bytes;
    plugins: the plug-in DLLs found in the setup program."""
    problems = ["schema: %s at %s" % (e.message, "/".join(map(str, e.path)))
                for e in jsonschema.Draft7Validator(SCHEMA).iter_errors(sbom)]
    if sbom.get("spdxVersion") != "SPDX-2.3":
        problems.append("spdxVersion is %r" % sbom.get("spdxVersion"))
    packages = {p.get("SPDXID"): p for p in sbom.get("packages", [])}
    for role, data in files.items():
        package = packages.get("SPDXRef-File-" + role)
        if not package:
            problems.append("no entry for the %s" % role)
            continue
        sums = {c["algorithm"]: c["checksumValue"] for c in package.get("checksums", [])}
        if sums.get("SHA256") != sha256(data):
            problems.append("the %s's SHA-256 in the bill is not the file's" % role)
    links = {(r["spdxElementId"], r["relatedSpdxElement"]) for r in sbom.get("relationships", [])
             if r.get("relationshipType") == "STATIC_LINK"}
    parts = [p for p in packages.values() if p.get("SPDXID", "").startswith("SPDXRef-Part-")]
    for role in ("program", "actions", "front"):
        for wanted in ("gcc-runtime", "mingw-w64-runtime"):
            if ("SPDXRef-File-" + role, "SPDXRef-Part-" + wanted) not in links:
                problems.append("the %s is not linked with %s in the bill" % (role, wanted))
    contains = {(r["spdxElementId"], r["relatedSpdxElement"]) for r in sbom.get("relationships", [])
                if r.get("relationshipType") == "CONTAINS"}
    for outer, inner in (("setup", "msi"), ("setup", "front"), ("msi", "program"), ("msi", "actions"),
                         ("zip", "program")):
        if ("SPDXRef-File-" + outer, "SPDXRef-File-" + inner) not in contains:
            problems.append("the bill does not say that the %s carries the %s" % (outer, inner))
    for name in plugins:
        if name == "NemusuzuSetupFront.dll":
            continue
        carried = [p for p in parts if p.get("packageFileName") == name
                   and ("SPDXRef-File-setup", p["SPDXID"]) in contains]
        if not carried:
            problems.append("the setup program carries the NSIS plug-in %s, which the bill does not name" % name)
    if ("SPDXRef-File-setup", "SPDXRef-Part-nsis-stub") not in links:
        problems.append("the setup program does not carry the NSIS stub in the bill")
    for part in parts:
        licence = part.get("licenseDeclared")
        if licence not in LICENCE_WORDS:
            problems.append("%s: licence %r is not one NOTICES.txt states" % (part["SPDXID"], licence))
            continue
        for words in LICENCE_WORDS[licence]:
            if words not in notices:
                problems.append("%s: NOTICES.txt does not say %r" % (part["SPDXID"], words))
        if part.get("versionInfo", "") not in notices:
            problems.append("%s: version %r is not the one NOTICES.txt names" % (part["SPDXID"], part.get("versionInfo")))
    return problems


def main(argv):
    release, facts = Path(argv[1]), json.loads(Path(argv[2]).read_text(encoding="utf-8"))
    tested = {"program": Path(argv[3]).read_bytes(), "setup": Path(argv[4]).read_bytes(), "msi": Path(argv[5]).read_bytes(),
              "actions": Path(argv[6]).read_bytes(), "front": Path(argv[7]).read_bytes()}
    plugins = generator().setup_plugins(argv[4])
    if "NemusuzuSetupFront.dll" not in plugins or len(plugins) < 2:
        print("FAIL: the setup program's plug-ins read as %s" % plugins)
        return 1
    archive, setup_file, msi_file, bill = (facts[k] for k in ("archiveFile", "setupFile", "packageFile", "billFile"))
    problems = []

    listed = {}
    for line in (release / "SHA256SUMS").read_text().splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = digest
    present = {p.relative_to(release).as_posix() for p in release.rglob("*") if p.is_file()} - {"SHA256SUMS"}
    if set(listed) != present:
        problems.append("SHA256SUMS lists %s; the folder holds %s" % (sorted(listed), sorted(present)))
    for name, digest in listed.items():
        if (release / name).is_file() and sha256((release / name).read_bytes()) != digest:
            problems.append("SHA256SUMS is wrong for " + name)
    for name in (archive, setup_file, msi_file, bill,
                 "conformance-report-ja.md", "conformance-report-en.md"):
        if name not in present:
            problems.append("the release has no " + name)
    if not any(n.startswith("winget/manifests/") for n in present):
        problems.append("the release has no winget manifests")
    if problems:
        print("\n".join("FAIL: " + p for p in problems))
        return 1

    shipped = {"setup": (release / setup_file).read_bytes(), "msi": (release / msi_file).read_bytes(),
               "zip": (release / archive).read_bytes()}
    for role in ("setup", "msi"):
        if shipped[role] != tested[role]:
            problems.append("the release's %s is not the one the tests installed" % role)
    with zipfile.ZipFile(io.BytesIO(shipped["zip"])) as archive:
        names = archive.namelist()
        if names != [facts["programFile"], "README-ja.txt", "NOTICES.txt", "SHA256SUMS"]:
            problems.append("the zip holds %s" % names)
        elif archive.read(facts["programFile"]) != tested["program"]:
            problems.append("the zip's program is not the one the tests ran")
        # Words are matched across line breaks.
        notices = " ".join(archive.read("NOTICES.txt").decode("utf-8-sig").split())
    files = dict(shipped, program=tested["program"], actions=tested["actions"], front=tested["front"])
    sbom = json.loads((release / bill).read_text(encoding="utf-8"))
    problems += sbom_problems(sbom, files, notices, plugins)
    if problems:
        print("\n".join("FAIL: " + p for p in problems))
        return 1
    print("the release (%d files) is what the tests used; the bill of materials is valid SPDX 2.3 with %d entries"
          % (len(present), len(sbom["packages"])))
    print("the setup program's plug-ins: " + ", ".join(plugins))

    # Faults planted in copies: each must be caught.
    def without_version(b):
        del b["spdxVersion"]

    def wrong_hash(b):
        b["packages"][0]["checksums"][0]["checksumValue"] = "0" * 64

    def other_licence(b):
        next(p for p in b["packages"] if p["SPDXID"] == "SPDXRef-Part-gcc-runtime")["licenseDeclared"] = "MIT"

    def other_version(b):
        next(p for p in b["packages"] if p["SPDXID"] == "SPDXRef-Part-mingw-w64-runtime")["versionInfo"] = "9.9.9-1"

    def not_carried(b):
        b["relationships"] = [r for r in b["relationships"] if r["relatedSpdxElement"] != "SPDXRef-File-actions"
                              or r["relationshipType"] != "CONTAINS"]

    def unlinked(b):
        b["relationships"] = [r for r in b["relationships"] if r["relationshipType"] != "STATIC_LINK"]

    def bad_type(b):
        b["packages"][1]["filesAnalyzed"] = "no"

    def plugin_left_out(b):
        b["packages"] = [p for p in b["packages"] if p.get("packageFileName") != "System.dll"]

    missed = []
    for plant in (without_version, wrong_hash, other_licence, other_version, not_carried, unlinked, bad_type,
                  plugin_left_out):
        planted = copy.deepcopy(sbom)
        plant(planted)
        found = sbom_problems(planted, files, notices, plugins)
        print("planted %s: %s" % (plant.__name__, found[0] if found else "NOT CAUGHT"))
        if not found:
            missed.append(plant.__name__)
    if missed:
        print("FAIL: the check missed " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
