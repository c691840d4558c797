#!/usr/bin/env python3
"""Writes the release's software bill of materials, SPDX 2.3 JSON: each
shipped file with its hashes, what each one carries (the files inside the
installers and the zip), and the parts of others linked into the programs,
each with its version as this machine's packages give it and its licence,
as NOTICES.txt states them.

Usage: make-sbom.py OUT.spdx.json FACTS.json EPOCH ROLE=PATH...
ROLE is program, actions (the package's custom-action DLL), front (the
setup program's NSIS plug-in), zip, msi or setup, each once. The NSIS
plug-in DLLs are read from the setup program itself (whichever header
pulled them in). EPOCH (seconds) is the sources' time: the
document's creation time, so that two builds of one commit are identical.
Standard library only.
"""
import hashlib
import json
import lzma
import re
import subprocess
import sys
import time
from pathlib import Path

# The parts of others, by the Debian package whose files they are.
# libgcc and libstdc++ come with the cross compiler; the program is built
# with the win32 thread model, so winpthreads is not linked (the tests'
# posix compiler is not used for anything shipped).
GCC_RUNTIME = {
    "id": "gcc-runtime", "name": "GCC runtime libraries libgcc and libstdc++", "debian": "gcc-mingw-w64-i686-win32",
    "license": "GPL-3.0-or-later WITH GCC-exception-3.1", "supplier": "Organization: Free Software Foundation",
    "home": "https://gcc.gnu.org/",
}
MINGW_RUNTIME = {
    "id": "mingw-w64-runtime", "name": "MinGW-w64 runtime (start-up code and C run-time helpers)",
    "debian": "mingw-w64-i686-dev", "license": "ZPL-2.1 AND LicenseRef-MinGW-w64-other-permissive",
    "supplier": "Organization: MinGW-w64 project", "home": "https://www.mingw-w64.org/",
}
NSIS_STUB = {
    "id": "nsis-stub", "name": "NSIS installer stub with its LZMA decompressor", "debian": "nsis",
    "license": "Zlib AND LicenseRef-NSIS-LZMA-CPL-exception", "supplier": "Organization: NSIS Contributors",
    "home": "https://nsis.sourceforge.io/",
}
# NSIS's own plug-ins, by their file names, as NSIS's licence covers them
# (zlib/libpng, "with the exception of the compression modules"). A plug-in
# found in the setup program that is neither here nor ours stops the build.
NSIS_PLUGINS_DIR = Path("/usr/share/nsis/Plugins/x86-unicode")
NSIS_PLUGIN_LICENSES = {"System.dll": "Zlib", "nsDialogs.dll": "Zlib"}
FRONT_PLUGIN = "NemusuzuSetupFront.dll"
EXTRACTED_LICENSES = [
    {"licenseId": "LicenseRef-MinGW-w64-other-permissive", "name": "MinGW-w64 runtime: other permissive licences",
     "extractedText": "Parts of the MinGW-w64 runtime are in the public domain or under other permissive "
                      "licences, each named with its notice in NOTICES.txt (from Debian's mingw-w64-common "
                      "copyright file)."},
    {"licenseId": "LicenseRef-NSIS-LZMA-CPL-exception", "name": "NSIS LZMA module: CPL 1.0 with NSIS's exception",
     "extractedText": "The LZMA compression module of NSIS is licensed under the Common Public License "
                      "version 1.0, with the special exception that it may be used in installers made with "
                      "NSIS without the installer being subject to the CPL."},
    {"licenseId": "LicenseRef-KIRNAVO-Proprietary", "name": "KIRNAVO proprietary licence",
     "extractedText": "Proprietary software of the maker; all rights reserved."},
]
# What each shipped file carries: the parts of others linked in, and the
# shipped files inside it.
LINKED = {"program": [GCC_RUNTIME, MINGW_RUNTIME], "actions": [GCC_RUNTIME, MINGW_RUNTIME],
          "front": [GCC_RUNTIME, MINGW_RUNTIME], "setup": [NSIS_STUB]}
INSIDE = {"zip": ["program"], "msi": ["program", "actions"], "setup": ["msi", "front"]}
PURPOSE = {"program": "APPLICATION", "actions": "LIBRARY", "front": "LIBRARY", "zip": "ARCHIVE", "msi": "INSTALL",
           "setup": "INSTALL"}
DESCRIPTION = {
    "program": "the program",
    "actions": "the Windows Installer package's custom actions",
    "front": "the setup program's NSIS plug-in",
    "zip": "the program with its guide and notices, as a zip",
    "msi": "the Windows Installer package",
    "setup": "the setup program (the package's Japanese front)",
}
REQUIRED_ROLES = ("program", "actions", "front", "zip", "msi", "setup")


def setup_plugins(path):
    """The plug-in DLLs that an NSIS setup program carries, by file name:
    NSIS's own (in its plug-in folder) and ours. Read from its data, which
    makensis compresses whole with LZMA (SetCompressor /SOLID lzma): after
    the first header (flags, 0xDEADBEEF, "NullsoftInst", two lengths) come
    LZMA's five property bytes and the raw stream; each plug-in is named
    there in UTF-16 as "$PLUGINSDIR\\name.dll"."""
    data = Path(path).read_bytes()
    at = data.find(b"\xef\xbe\xad\xdeNullsoftInst")
    if at < 4:
        sys.exit("make-sbom.py: %s is no NSIS setup program" % path)
    following = int.from_bytes(data[at + 20:at + 24], "little")
    props = data[at + 24:at + 29]
    rest, dict_size = props[0], int.from_bytes(props[1:5], "little")
    lc, rest = rest % 9, rest // 9
    lp, pb = rest % 5, rest // 5
    raw = lzma.LZMADecompressor(format=lzma.FORMAT_RAW, filters=[
        {"id": lzma.FILTER_LZMA1, "dict_size": dict_size, "lc": lc, "lp": lp, "pb": pb}])
    # The stream ends 4 bytes before the data's end: the CRC follows it.
    text = raw.decompress(data[at + 29:at - 4 + following - 4])
    named = {m.decode("utf-16-le") for m in re.findall(rb"\\\x00((?:[A-Za-z0-9_]\x00){1,60})\.\x00d\x00l\x00l\x00", text)}
    names = {n + ".dll" for n in named}
    return sorted(n for n in names if n == FRONT_PLUGIN or (NSIS_PLUGINS_DIR / n).is_file())


def debian_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip()


def digests(path):
    data = Path(path).read_bytes()
    return [{"algorithm": "SHA256", "checksumValue": hashlib.sha256(data).hexdigest()},
            {"algorithm": "SHA1", "checksumValue": hashlib.sha1(data).hexdigest()}]


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    out, facts = Path(argv[1]), json.loads(Path(argv[2]).read_text(encoding="utf-8"))
    epoch = int(argv[3])
    files = dict(arg.split("=", 1) for arg in argv[4:])
    missing = [role for role in REQUIRED_ROLES if role not in files]
    unknown = [role for role in files if role not in PURPOSE]
    if missing or unknown:
        sys.exit("make-sbom.py: missing %s, unknown %s" % (missing, unknown))
    version = facts["versionString"]
    supplier = "Organization: " + facts["companyName"]
    packages, relationships = [], []

    def ref(role):
        return "SPDXRef-File-" + role

    for role, path in files.items():
        packages.append({
            "SPDXID": ref(role), "name": Path(path).name if role != "program" else facts["programFile"],
            "packageFileName": Path(path).name, "versionInfo": version, "supplier": supplier,
            "downloadLocation": "NOASSERTION", "filesAnalyzed": False, "checksums": digests(path),
            "licenseConcluded": "LicenseRef-KIRNAVO-Proprietary", "licenseDeclared": "LicenseRef-KIRNAVO-Proprietary",
            "copyrightText": facts["copyright"], "primaryPackagePurpose": PURPOSE[role],
            "description": "%s, %s" % (facts["productName"], DESCRIPTION[role]),
        })
        relationships.append({"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                              "relatedSpdxElement": ref(role)})
        for inner in INSIDE.get(role, []):
            if inner in files:
                relationships.append({"spdxElementId": ref(role), "relationshipType": "CONTAINS",
                                      "relatedSpdxElement": ref(inner)})
    plugins = setup_plugins(files["setup"])
    if FRONT_PLUGIN not in plugins:
        sys.exit("make-sbom.py: the setup program carries no %s" % FRONT_PLUGIN)
    for name in plugins:
        if name == FRONT_PLUGIN:
            continue
        if name not in NSIS_PLUGIN_LICENSES:
            sys.exit("make-sbom.py: no licence known for NSIS's plug-in %s in the setup program" % name)
        part_id = "nsis-plugin-" + name[:-4].lower()
        packages.append({
            "SPDXID": "SPDXRef-Part-" + part_id, "name": "NSIS plug-in %s" % name, "packageFileName": name,
            "versionInfo": debian_version("nsis"), "supplier": NSIS_STUB["supplier"],
            "downloadLocation": "NOASSERTION", "homepage": NSIS_STUB["home"], "filesAnalyzed": False,
            "licenseConcluded": NSIS_PLUGIN_LICENSES[name], "licenseDeclared": NSIS_PLUGIN_LICENSES[name],
            "copyrightText": "NOASSERTION", "primaryPackagePurpose": "LIBRARY",
            "sourceInfo": "Debian package nsis %s on the build machine (%s)" % (debian_version("nsis"),
                                                                              NSIS_PLUGINS_DIR / name),
        })
        relationships.append({"spdxElementId": ref("setup"), "relationshipType": "CONTAINS",
                              "relatedSpdxElement": "SPDXRef-Part-" + part_id})
    parts = {}
    for role in files:
        for part in LINKED.get(role, []):
            parts[part["id"]] = part
            relationships.append({"spdxElementId": ref(role), "relationshipType": "STATIC_LINK",
                                  "relatedSpdxElement": "SPDXRef-Part-" + part["id"]})
    for part in sorted(parts.values(), key=lambda p: p["id"]):
        packages.append({
            "SPDXID": "SPDXRef-Part-" + part["id"], "name": part["name"],
            "versionInfo": debian_version(part["debian"]), "supplier": part["supplier"],
            "downloadLocation": "NOASSERTION", "homepage": part["home"], "filesAnalyzed": False,
            "licenseConcluded": part["license"], "licenseDeclared": part["license"],
            "copyrightText": "NOASSERTION", "primaryPackagePurpose": "LIBRARY",
            "sourceInfo": "Debian package %s %s on the build machine" % (part["debian"], debian_version(part["debian"])),
        })
    body = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": "%s %s" % (facts["productName"], version),
        "creationInfo": {
            "created": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(epoch)),
            "creators": [supplier, "Tool: make-sbom.py"],
        },
        "packages": packages,
        "relationships": relationships,
        "hasExtractedLicensingInfos": EXTRACTED_LICENSES,
    }
    # The namespace is unique to this content and to nothing else.
    content = json.dumps(body, sort_keys=True, ensure_ascii=False).encode("utf-8")
    body["documentNamespace"] = "https://%s/spdx/%s-%s-%s" % (
        facts["siteHost"], facts["releaseName"], version, hashlib.sha256(content).hexdigest()[:32])
    out.write_text(json.dumps(body, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
