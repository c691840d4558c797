#!/usr/bin/env python3
"""Changed facts in a copy of the sources reach every output: builds the
product from a copy whose product/facts.json has another third version
number, shortcut name, product name, English name, release name, winget
identifier and package cache and log folder names (scripts/build-variant.sh),
then finds them in the program's version block, the setup program's
version block, the package's tables (the entry's version and name are the
package's ProductVersion and ProductName; the refusal of a newer version
names both; the Start menu shortcut's name; the package cache's folder and
the cached package's name), the setup program's plug-in (the log folder),
the release's file names, the guide and the winget manifests. Last, copies
with a fourth version number other than 0, an install root other than the
32-bit Program Files or a folder name with a backslash must not even
configure.

Usage: check-facts.py WORK_DIR
"""
import importlib.util
import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
VARIANT = ROOT / "scripts" / "build-variant.sh"
NEW_SHORTCUT = "ねむ鈴 検査"
NEW_NAME = "KIRNAVO ねむ鈴 検査版"
# Every other changed fact, by its key in facts.json.
CHANGED = {"productNameEn": "KIRNAVO Nemusuzu Trial", "releaseName": "NemusuzuTrial",
           "wingetId": "KIRNAVO.NemusuzuTrial", "packageCacheFolder": "Package Copies", "logFolder": "SetupLogs"}
# Configures that must be refused: the edit, and the reason that must be given.
REFUSED = [
    ('facts["version"][3] = 1', "the fourth version number must be 0"),
    ('facts["installRoot"] = "ProgramFiles64Folder"', "installRoot must be ProgramFilesFolder"),
    ('facts["logFolder"] = "Logs\\\\Old"', "a file or folder name holds none of"),
]


def winget_checker():
    """The winget check's reader of version blocks, the one it trusts."""
    found = importlib.util.spec_from_file_location("check_manifests", ROOT / "tests" / "winget" / "check-manifests.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def table(msi, name):
    raw = subprocess.run(["msiinfo", "export", str(msi), name], check=True, stdout=subprocess.PIPE).stdout
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp932")
    return [row.split("\t") for row in text.replace("\r\n", "\n").split("\n")[3:] if row]


def main(argv):
    work = Path(argv[1])
    edit = 'facts["version"][2] += 1; facts["shortcutName"] = %s; facts["productName"] = %s; facts.update(%s)' % (
        json.dumps(NEW_SHORTCUT, ensure_ascii=False), json.dumps(NEW_NAME, ensure_ascii=False),
        json.dumps(CHANGED, ensure_ascii=False))
    subprocess.run(["bash", str(VARIANT), str(work / "changed"), edit, "nemusuzu_release"], check=True)
    facts = json.loads((work / "changed" / "build" / "product" / "facts.json").read_text(encoding="utf-8"))
    version = facts["versionString"]
    base = json.loads((ROOT / "product" / "facts.json").read_text(encoding="utf-8"))["version"]
    if (facts["version"][2] != base[2] + 1 or facts["shortcutName"] != NEW_SHORTCUT or facts["productName"] != NEW_NAME
            or any(facts[k] != v for k, v in CHANGED.items())):
        print("FAIL: the copy's facts are not the changed ones: %s" % facts)
        return 1
    build, release = work / "changed" / "build", work / "changed" / "build" / "release"
    # The names as the guide and the download pages give them.
    stem = "%s-%s" % (CHANGED["releaseName"], version)
    read_block = winget_checker().version_resource
    problems = []

    def expect(what, got, wanted):
        print("%s: %s" % (what, got))
        if got != wanted:
            problems.append("%s is %r, not %r" % (what, got, wanted))

    program_version, program_strings = read_block(build / "src" / "program" / "Nemusuzu.exe")
    expect("the program's version block (fixed part)", program_version, version)
    expect("the program's FileVersion", program_strings.get("FileVersion"), version)
    expect("the program's ProductName", program_strings.get("ProductName"), NEW_NAME)
    setup_version, setup_strings = read_block(release / (stem + "-setup.exe"))
    expect("the setup program's version block", setup_version, version)
    expect("the setup program's ProductName", setup_strings.get("ProductName"), NEW_NAME)
    msi = release / (stem + ".msi")
    properties = {row[0]: row[1] for row in table(msi, "Property") if len(row) > 1}
    expect("the package's ProductVersion (the entry's DisplayVersion)", properties.get("ProductVersion"), version)
    expect("the package's ProductName (the entry's name)", properties.get("ProductName"), NEW_NAME)
    refusals = [row[1] for row in table(msi, "LaunchCondition") if len(row) > 1]
    expect("the package's refusal of a newer version (the setup program's text too)", refusals,
           [facts["newerVersionMessage"]])
    expect("that refusal names the version and the product", all("(%s)" % version in r and NEW_NAME in r
                                                                   for r in refusals), True)
    shortcuts = sorted({row[2].split("|")[-1] for row in table(msi, "Shortcut")})
    expect("the package's shortcut names", shortcuts, [NEW_SHORTCUT])
    folders = {row[0]: row[2].split("|")[-1] for row in table(msi, "Directory") if len(row) > 2}
    expect("the package cache's folder", folders.get("PACKAGECACHE"), CHANGED["packageCacheFolder"])
    removed = {row[2].split("|")[-1] for row in table(msi, "RemoveFile") if len(row) > 2}
    expect("the cached package's name among the removed files", stem + ".msi" in removed, True)
    front = (build / "src" / "setupfront" / "NemusuzuSetupFront.dll").read_bytes()
    expect("the setup program's plug-in names the log folder",
           ("\\%s" % CHANGED["logFolder"]).encode("utf-16-le") in front, True)
    release_files = sorted(p.name for p in release.iterdir() if p.is_file() and p.name.startswith(stem))
    expect("the release's files", release_files,
           sorted(stem + suffix for suffix in (".zip", "-setup.exe", ".msi", ".spdx.json")))
    guide = (build / "packaging" / "texts" / "README-ja.txt").read_bytes().decode("cp932")
    for what, text in (("the setup program", stem + "-setup.exe"), ("winget's identifier", CHANGED["wingetId"]),
                       ("the log folder", "\\%s\\" % CHANGED["logFolder"])):
        expect("the guide names %s" % what, text in guide, True)
    manifests = release.joinpath("winget", "manifests", "k", *CHANGED["wingetId"].split("."), version)
    expect("the winget manifests' folder", manifests.is_dir(), True)
    if manifests.is_dir():
        text = (manifests / (CHANGED["wingetId"] + ".yaml")).read_text(encoding="utf-8")
        expect("the winget version manifest names the version", 'PackageVersion: "%s"' % version in text, True)
        installer = (manifests / (CHANGED["wingetId"] + ".installer.yaml")).read_text(encoding="utf-8")
        expect("the installer manifest downloads the release's setup program", "/%s-setup.exe\"" % stem in installer, True)
        english = (manifests / (CHANGED["wingetId"] + ".locale.en-US.yaml")).read_text(encoding="utf-8")
        expect("the en-US manifest names the English name", 'PackageName: "%s"' % CHANGED["productNameEn"] in english,
               True)

    for n, (edit, reason) in enumerate(REFUSED):
        refused = subprocess.run(["bash", str(VARIANT), str(work / ("refused-%d" % n)), edit],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        said = reason in refused.stdout
        print("%s: configure ended with %d%s" % (edit, refused.returncode, ", with the reason" if said else ""))
        if refused.returncode == 0 or not said:
            problems.append("%s was not refused with its reason:\n%s" % (edit, refused.stdout))
    if problems:
        print("\n".join("FAIL: " + p for p in problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
