#!/usr/bin/env python3
"""One fact changed in a copy of the sources reaches every output: builds the
product from a copy whose product/facts.json has another third version
number, another shortcut name and another product name
(scripts/build-variant.sh), then finds them in the program's version block,
the setup program's version block, the package's tables (the entry's
version and name are the package's ProductVersion and ProductName; the
refusal of a newer version names both; the Start menu shortcut's name),
the zip's name and the winget manifests. Last, a copy whose fourth version
number is not 0 must not even configure.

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
    edit = 'facts["version"][2] += 1; facts["shortcutName"] = %s; facts["productName"] = %s' % (
        json.dumps(NEW_SHORTCUT, ensure_ascii=False), json.dumps(NEW_NAME, ensure_ascii=False))
    subprocess.run(["bash", str(VARIANT), str(work / "changed"), edit, "nemusuzu_release"], check=True)
    facts = json.loads((work / "changed" / "build" / "product" / "facts.json").read_text(encoding="utf-8"))
    version = facts["versionString"]
    base = json.loads((ROOT / "product" / "facts.json").read_text(encoding="utf-8"))["version"]
    if facts["version"][2] != base[2] + 1 or facts["shortcutName"] != NEW_SHORTCUT or facts["productName"] != NEW_NAME:
        print("FAIL: the copy's facts are not the changed ones: %s" % facts)
        return 1
    build, release = work / "changed" / "build", work / "changed" / "build" / "release"
    stem = "%s-%s" % (facts["releaseName"], version)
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
    expect("the zip", (release / (stem + ".zip")).is_file(), True)
    manifests = release / "winget" / "manifests" / "k" / "KIRNAVO" / "Nemusuzu" / version
    expect("the winget manifests' folder", manifests.is_dir(), True)
    if manifests.is_dir():
        text = (manifests / "KIRNAVO.Nemusuzu.yaml").read_text(encoding="utf-8")
        expect("the winget version manifest names the version", 'PackageVersion: "%s"' % version in text, True)

    refused = subprocess.run(["bash", str(VARIANT), str(work / "hotfix"), 'facts["version"][3] = 1'],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    said = "the fourth version number must be 0" in refused.stdout
    print("a fourth version number of 1: configure ended with %d%s" % (refused.returncode, ", with the reason" if said else ""))
    if refused.returncode == 0 or not said:
        problems.append("a version whose fourth number is not 0 was not refused with its reason:\n" + refused.stdout)
    if problems:
        print("\n".join("FAIL: " + p for p in problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
