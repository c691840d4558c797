#!/usr/bin/env python3
"""Reads the built package's tables back with msiinfo (msitools, a reader
apart from the msidb that wrote it) and checks the rules that Windows
Installer's validation (ICE) would, for the tables this package has, plus
this package's own: what is secure, where the custom actions run, what the
removal takes. No ICE validation runs on Linux, so this is where a table
fault shows.

Then each rule is shown to catch its fault: a copy of the tables with one
fault planted must fail that rule.

Usage: check-package-rules.py PACKAGE.msi OLDER.msi FACTS.json TEXTS_DIR
"""
import copy
import hashlib
import json
import os
import re
import struct
import subprocess
import tempfile
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ice_rules  # noqa: E402
from ice_rules import prop, seq  # noqa: E402

# Windows Installer's own public properties, which are not ours to secure.
INSTALLER_PROPERTIES = {"REMOVE", "ADDLOCAL", "REINSTALL", "REINSTALLMODE", "ALLUSERS", "ACTION", "PATCH",
                        "TARGETDIR", "UILevel", "Installed", "SOURCELIST", "NOT", "AND", "OR", "XOR", "EQV", "IMP"}


def read_table(package, name):
    """[dict] of a table, or None when the package has none."""
    # msiinfo writes a stream table's streams into a folder beside it: in a
    # folder of its own, not wherever the check was started.
    with tempfile.TemporaryDirectory() as scratch:
        result = subprocess.run(["msiinfo", "export", os.path.abspath(package), name], capture_output=True, cwd=scratch)
    if result.returncode != 0:
        return None
    lines = result.stdout.decode("cp932", errors="replace").split("\r\n")
    names = lines[0].split("\t")
    rows = []
    for line in lines[3:]:
        if line:
            rows.append(dict(zip(names, line.split("\t"))))
    return rows


# msiinfo suminfo's labels, by the names the rules use.
SUMMARY_LABELS = {"Template": "Template", "Revision number (UUID)": "Revision number", "Version": "Page count",
                  "Source": "Word count"}


def read_summary(package):
    text = subprocess.run(["msiinfo", "suminfo", package], capture_output=True, check=True).stdout.decode(
        "cp932", errors="replace")
    summary = {}
    for line in text.splitlines():
        label, _, value = line.partition(": ")
        if label in SUMMARY_LABELS:
            # "200 (c8)": the number, then msiinfo's hexadecimal.
            summary[SUMMARY_LABELS[label]] = value.split(" (")[0] if label in ("Version", "Source") else value
    return summary


def read_package(package):
    names = subprocess.run(["msiinfo", "tables", package], capture_output=True, check=True).stdout.decode().split()
    t = {name: read_table(package, name) for name in names if not name.startswith("_")}
    t["_Summary"] = read_summary(package)
    return t


def advertise(t, _):
    needed = ["CostInitialize", "CostFinalize", "InstallValidate", "InstallInitialize", "PublishFeatures",
              "PublishProduct", "InstallFinalize"]
    s = seq(t, "AdvtExecuteSequence")
    missing = [a for a in needed if a not in s]
    if missing:
        yield "advertise: AdvtExecuteSequence lacks %s" % ", ".join(missing)
    elif [a for a in needed] != sorted(needed, key=lambda a: s[a]):
        yield "advertise: AdvtExecuteSequence runs its actions out of order"


def file_hashes(t, context):
    hashes = {r["File_"]: r for r in t.get("MsiFileHash") or []}
    for f in t["File"]:
        if f["Version"]:
            if f["File"] in hashes:
                yield "MsiFileHash: the versioned file %s has a hash" % f["File"]
            continue
        row = hashes.get(f["File"])
        if row is None:
            yield "MsiFileHash: the unversioned file %s has no hash" % f["File"]
            continue
        long_name = f["FileName"].split("|")[-1]
        with open(os.path.join(context["texts"], long_name), "rb") as data:
            want = struct.unpack("<4i", hashlib.md5(data.read()).digest())
        got = tuple(int(row["HashPart%d" % n]) for n in range(1, 5))
        if got != want:
            yield "MsiFileHash: %s's hash is not the file's MD5" % f["File"]


def stable_components(t, context):
    older = {c["Component"]: c["ComponentId"] for c in context["older"]["Component"]}
    for c in t["Component"]:
        if not c["ComponentId"]:
            yield "components: %s has no code" % c["Component"]
        elif c["Component"] in older and older[c["Component"]] != c["ComponentId"]:
            yield "components: %s's code differs from the older version's" % c["Component"]
    gone = set(older) - {c["Component"] for c in t["Component"]}
    if gone:
        yield "components: the older version's %s are gone" % ", ".join(sorted(gone))


def condition_properties(text):
    """The public (upper-case) property names that a condition or formatted
    text reads."""
    text = re.sub(r'"[^"]*"', "", text or "")
    return {w for w in re.findall(r"\b[A-Z][A-Z0-9_]*\b", text) if w not in INSTALLER_PROPERTIES}


def secure(t, _):
    declared = set(prop(t, "SecureCustomProperties").split(";"))
    used = {"INSTALLDIR"}
    for table in ("InstallExecuteSequence", "InstallUISequence"):
        for r in t[table]:
            used |= condition_properties(r["Condition"])
    for c in t["Component"]:
        used |= condition_properties(c["Condition"])
    # A property set in the user interface's sequence crosses to the
    # service; one set in the execute sequence is set there.
    client = set(seq(t, "InstallUISequence"))
    for a in t.get("CustomAction") or []:
        if int(a["Type"]) & 0x3F == 51 and a["Action"] in client:
            used |= {a["Source"]} | condition_properties(a["Target"])
    used |= {u["ActionProperty"] for u in t.get("Upgrade") or []}
    used |= {a["Property"] for a in t.get("AppSearch") or []}
    for name in sorted(used - declared):
        yield "secure: the public property %s is not in SecureCustomProperties" % name


def custom_actions(t, _):
    actions = {a["Action"]: a for a in t.get("CustomAction") or []}
    for sequence_table in ("InstallUISequence", "InstallExecuteSequence"):
        s = seq(t, sequence_table)
        cond = {r["Action"]: r["Condition"] for r in t[sequence_table]}
        for name in ("ChooseInstallFolder", "CheckInstallFolder"):
            if name not in s or int(actions[name]["Type"]) != 1:
                yield "actions: %s is not an immediate DLL action in %s" % (name, sequence_table)
                return
        if not max(s["AppSearch"], s["FindRelatedProducts"]) < s["ChooseInstallFolder"] < s["CostFinalize"]:
            yield "actions: ChooseInstallFolder is not between the searches and CostFinalize in " + sequence_table
        after = sorted((n, a) for a, n in s.items() if n > s["CostFinalize"])
        if not after or after[0][1] != "CheckInstallFolder" or s["CheckInstallFolder"] > s.get("InstallValidate", 1e9):
            yield "actions: CheckInstallFolder does not follow CostFinalize in " + sequence_table
        if cond["CheckInstallFolder"] != 'NOT (REMOVE~="ALL")':
            yield "actions: CheckInstallFolder may refuse a removal in " + sequence_table
    s = seq(t, "InstallExecuteSequence")
    cond = {r["Action"]: r["Condition"] for r in t["InstallExecuteSequence"]}
    for name in ("CheckInstallFolderFinal", "QueueFilesInUse"):
        if name not in s or int(actions[name]["Type"]) != 3073:
            yield "actions: %s is not deferred and not impersonated (3073)" % name
            return
    before = [a for a, n in s.items() if s["CheckInstallFolderFinal"] < n < s["RemoveFiles"]]
    if before or s["CheckInstallFolderFinal"] > s["RemoveFiles"]:
        yield "actions: CheckInstallFolderFinal is not right before RemoveFiles"
    if not s["RemoveFiles"] < s["QueueFilesInUse"] < s["InstallFiles"] or cond["QueueFilesInUse"] != 'REMOVE~="ALL"':
        yield "actions: QueueFilesInUse does not follow RemoveFiles on removal"


def package_cache(t, context):
    facts = context["facts"]
    parents = {r["Directory"]: (r["Directory_Parent"], r["DefaultDir"].split("|")[-1]) for r in t["Directory"]}

    # Directory names as they hang below the all-users application data.
    def under_data(directory):
        chain, d = [], directory
        while d and d != "CommonAppDataFolder":
            if d not in parents:
                return None
            chain.insert(0, parents[d][1])
            d = parents[d][0]
        return "\\".join(chain) if d == "CommonAppDataFolder" else None

    cache = facts["dataFolder"] + "\\" + facts["packageCacheFolder"]
    want = facts["packageFile"]
    rows = [r for r in t.get("RemoveFile") or [] if r["InstallMode"] in ("2", "3")]
    if not any(r["FileName"].split("|")[-1] == want and under_data(r["DirProperty"]) == cache for r in rows):
        yield "cache: the removal does not take %s from %s" % (want, cache)
    if any(set(r["FileName"]) & set("*?") for r in rows if under_data(r["DirProperty"]) == cache):
        yield "cache: the removal takes other versions' copies too"
    emptied = {under_data(r["DirProperty"]) for r in rows if not r["FileName"]}
    parts = cache.split("\\")
    for n in range(1, len(parts) + 1):
        if "\\".join(parts[:n]) not in emptied:
            yield "cache: the folder %s is not removed when empty" % "\\".join(parts[:n])


def package_copy(t, _):
    """The package's own copy: made only on a first install or an upgrade,
    from the checked package, as the service with its roll-back first;
    SOURCELIST set to its folder by a type 51 action on the service's side;
    this package code's folder removed at removal, before the empty parents
    go; the protected descriptor handed to it."""
    actions = {a["Action"]: a for a in t.get("CustomAction") or []}
    s = seq(t, "InstallExecuteSequence")
    cond = {r["Action"]: r["Condition"] for r in t["InstallExecuteSequence"]}
    want = {"SetPackageCopyFolder": 51, "PreparePackageCopy": 1, "SetSourceList": 51, "SetRemovePackageCopyData": 51,
            "RemovePackageCopy": 3073, "RollbackPackageCopy": 3329, "CopyPackage": 3073}
    for name, kind in want.items():
        if name not in s or name not in actions or int(actions[name]["Type"]) != kind:
            yield "copy: %s is not a type %d action in InstallExecuteSequence" % (name, kind)
            return
    if actions["SetPackageCopyFolder"]["Target"] != "[PACKAGECACHE][PackageCode]\\":
        yield "copy: the copy's folder is not the package cache's folder of this package code"
    source_list = actions["SetSourceList"]
    if source_list["Source"] != "SOURCELIST" or source_list["Target"] != "[PackageCopyFolder]":
        yield "copy: SetSourceList does not set SOURCELIST to the copy's folder"
    if "SetSourceList" in seq(t, "InstallUISequence"):
        yield "copy: SOURCELIST is set on the client's side"
    for name in ("PreparePackageCopy", "SetSourceList", "RollbackPackageCopy", "CopyPackage"):
        if "NOT Installed" not in (cond[name] or ""):
            yield "copy: %s may run when the product is installed (a repair or a removal)" % name
    for name in ("RollbackPackageCopy", "CopyPackage", "SetSourceList"):
        if "PackageCopyChecked" not in (cond[name] or ""):
            yield "copy: %s runs without the checked package" % name
    if not s["CostFinalize"] < s["SetPackageCopyFolder"] < s["PreparePackageCopy"] < s["SetSourceList"] < \
            s["InstallValidate"]:
        yield "copy: the folder, the check and SOURCELIST are not set in order after CostFinalize"
    after_rollback = sorted((n, a) for a, n in s.items() if n > s["RollbackPackageCopy"])
    if not after_rollback or after_rollback[0][1] != "CopyPackage" or s["CopyPackage"] < s["InstallFiles"]:
        yield "copy: the roll-back is not right before CopyPackage, after InstallFiles"
    for name in ("SetRemovePackageCopyData", "RemovePackageCopy"):
        if cond[name] != 'REMOVE~="ALL"':
            yield "copy: %s does not run at removal alone" % name
    if actions["SetRemovePackageCopyData"]["Target"] != "[PackageCopyFolder]|[PackageCode]":
        yield "copy: the removal is not handed this package code's folder"
    if not s["InstallInitialize"] < s["RemovePackageCopy"] < s["RemoveFiles"]:
        yield "copy: RemovePackageCopy does not run before RemoveFiles"
    if not prop(t, "ProtectedFolderSddl").startswith(("O:", "D:P")):
        yield "copy: no protected descriptor for the copy's folder"


def remembered_desktop(t, _):
    """The desktop choice that an upgrade keeps: read back from a machine
    value, and written as the choice (never only when the shortcut is made)
    by a component that every install has."""
    components = {c["Component"]: c for c in t["Component"]}
    search = next((r for r in t.get("RegLocator") or [] if r["Signature_"] == "RememberedDesktop"), None)
    if search is None or search["Root"] != "2":
        yield "desktop: the remembered choice is not read from the machine's registry"
        return
    rows = [r for r in t.get("Registry") or []
            if (r["Root"], r["Key"], r["Name"]) == ("2", search["Key"], search["Name"])]
    if len(rows) != 1 or rows[0]["Value"] != "[DESKTOP_SHORTCUT]":
        yield "desktop: the choice is not written as DESKTOP_SHORTCUT to the value it is read from"
        return
    component = components[rows[0]["Component_"]]
    if component["Condition"] or int(component["Attributes"]) & 64:
        yield "desktop: the choice is written by %s, which not every install has" % component["Component"]


def new_folder_locked(t, context):
    components = {c["Component"]: c for c in t["Component"]}
    locked = [r for r in t.get("MsiLockPermissionsEx") or []
              if r["LockObject"] == "INSTALLDIR" and r["Table"] == "CreateFolder"]
    if [r["SDDLText"] for r in locked] != [context["facts"]["protectedFolderSddl"]] or locked[0].get("Condition"):
        yield "permissions: INSTALLDIR is not locked by the one access list of the facts, always"
    folders = [r for r in t.get("CreateFolder") or [] if r["Directory_"] == "INSTALLDIR"]
    if not folders or "NEMUSUZU_NEW_FOLDER=1" not in components[folders[0]["Component_"]]["Condition"]:
        yield "permissions: the lock is not only for a folder that the install makes"


def one_lock_table(t, _):
    # Windows Installer 5.0 fails a package with both (1941); the summary's
    # page count 500 keeps an older one, which knows only LockPermissions,
    # from installing the package without its lock.
    if t.get("LockPermissions") is not None:
        yield "permissions: the package has LockPermissions beside MsiLockPermissionsEx"
    if int(t["_Summary"].get("Page count") or 0) < 500:
        yield "permissions: the page count %s is below Windows Installer 5.0's 500" % t["_Summary"].get("Page count")


def queued_deletes_cleared(t, _):
    actions = {a["Action"]: a for a in t.get("CustomAction") or []}
    s = seq(t, "InstallExecuteSequence")
    cond = {r["Action"]: r["Condition"] for r in t["InstallExecuteSequence"]}
    if "ClearQueuedDeletes" not in s or int(actions["ClearQueuedDeletes"]["Type"]) != 3073:
        yield "actions: ClearQueuedDeletes is not deferred and not impersonated (3073)"
        return
    if not s["RemoveFiles"] < s["ClearQueuedDeletes"] < s["InstallFiles"] or \
            cond["ClearQueuedDeletes"] != 'NOT (REMOVE~="ALL")':
        yield "actions: ClearQueuedDeletes does not run before InstallFiles on every install"


OWN_RULES = [advertise, file_hashes, stable_components, secure, custom_actions, package_cache, package_copy,
             remembered_desktop, new_folder_locked, one_lock_table, queued_deletes_cleared]
RULES = ice_rules.RULES + OWN_RULES


def faults(t, context):
    return [fault for rule in RULES for fault in rule(t, context)]


def plant(t, table, match, **changes):
    """A copy of the tables with the rows of `table` that match changed."""
    planted = copy.deepcopy(t)
    for row in planted[table]:
        if all(row.get(k) == v for k, v in match.items()):
            row.update(changes)
    return planted


def plant_rows(t, table, *added, drop=None):
    """A copy with rows added to `table` (made if missing), and those that
    match `drop` taken out."""
    planted = copy.deepcopy(t)
    kept = [r for r in planted.get(table) or [] if not (drop and all(r.get(k) == v for k, v in drop.items()))]
    planted[table] = kept + [dict(r) for r in added]
    return planted


def planted_faults(t, context):
    """(rule, tables): each a copy of the package's tables with one fault
    that the rule must catch."""
    secure_list = prop(t, "SecureCustomProperties")
    program = next(f for f in t["File"] if f["Version"])
    texts = [f for f in t["File"] if not f["Version"]]
    shortcut = next(s for s in t["Shortcut"] if s["Directory_"] == "ProgramMenuFolder")
    key_of = {c["Component"]: c["KeyPath"] for c in t["Component"]}
    cached = next(r["FileName"] for r in t["RemoveFile"] if r["FileKey"] == "RF_CachedPackage")
    summary_100 = copy.deepcopy(t)
    summary_100["_Summary"]["Page count"] = "100"
    summary_200 = copy.deepcopy(t)
    summary_200["_Summary"]["Page count"] = "200"
    x64 = copy.deepcopy(t)
    x64["_Summary"]["Template"] = "x64;1041"
    return [
        # The long name alone, as the cached package's row once was.
        (ice_rules.ice03, plant(t, "RemoveFile", {"FileKey": "RF_CachedPackage"}, FileName=cached.split("|")[-1])),
        (ice_rules.ice03, plant(t, "Shortcut", {"Shortcut": shortcut["Shortcut"]}, Component_="C_Nowhere")),
        (ice_rules.ice08, plant(t, "Component", {"Component": "C_DesktopShortcut"},
                                ComponentId=next(c["ComponentId"] for c in t["Component"]
                                                 if c["Component"] == "C_StartMenuShortcut"))),
        (ice_rules.ice12, plant(plant_rows(t, "CustomAction", dict(Action="SetFolderLate", Type="51",
                                                                     Source="INSTALLDIR", Target="[TempFolder]")),
                                "InstallExecuteSequence", {"Action": "RememberDesktopShortcut"},
                                Action="SetFolderLate", Sequence="1100")),
        (ice_rules.ice18, plant_rows(t, "CreateFolder", drop={"Directory_": "INSTALLDIR"})),
        (ice_rules.ice21, plant_rows(t, "FeatureComponents", drop={"Component_": "C_DesktopShortcut"})),
        (ice_rules.ice30, plant(t, "File", {"File": texts[1]["File"]}, FileName=texts[0]["FileName"])),
        (ice_rules.ice38, plant(t, "Registry", {"Registry": key_of["C_DesktopShortcut"]}, Root="2")),
        (ice_rules.ice43, plant(t, "Shortcut", {"Shortcut": shortcut["Shortcut"]}, Component_=program["Component_"])),
        # Root -1 as key path beside a shortcut: what the package once had.
        (ice_rules.ice57, plant(t, "Registry", {"Registry": key_of["C_StartMenuShortcut"]}, Root="-1")),
        # A machine value beside the shortcut's own HKCU key path.
        (ice_rules.ice57, plant_rows(t, "Registry", dict(Registry="R_Machine", Root="2", Key="Software\\X",
                                                          Name="x", Value="1", Component_="C_StartMenuShortcut"))),
        (ice_rules.ice61, plant(t, "Upgrade", {"ActionProperty": "OLDER_FOUND"}, Attributes="513")),
        (ice_rules.ice61, plant_rows(t, "Property", dict(Property="NEWER_FOUND", Value="1"))),
        (ice_rules.ice63, plant(t, "InstallExecuteSequence", {"Action": "ProcessComponents"}, Sequence="1505")),
        (ice_rules.ice64, plant_rows(t, "Directory", dict(Directory="MENUFOLDER", Directory_Parent="ProgramMenuFolder",
                                                           DefaultDir="Nemusuzu"))),
        (ice_rules.ice66, summary_100),
        (ice_rules.ice67, plant(plant(t, "Component", {"Component": program["Component_"]}, Attributes="2"),
                                "Shortcut", {"Shortcut": shortcut["Shortcut"]}, Target="[#%s]" % program["File"])),
        # The program's file named from the shortcut's component.
        (ice_rules.ice69, plant(t, "Shortcut", {"Shortcut": shortcut["Shortcut"]}, Target="[#%s]" % program["File"])),
        (ice_rules.ice72, plant(t, "AdvtExecuteSequence", {"Action": "CostFinalize"}, Action="CheckInstallFolder")),
        (ice_rules.ice77, plant(t, "InstallExecuteSequence", {"Action": "CheckInstallFolderFinal"}, Sequence="6700")),
        (ice_rules.ice80, x64),
        (ice_rules.ice82, plant(t, "InstallExecuteSequence", {"Action": "QueueFilesInUse"}, Sequence="3500")),
        (ice_rules.ice82, plant_rows(t, "InstallExecuteSequence", drop={"Action": "RegisterUser"})),
        (ice_rules.ice90, plant(plant_rows(t, "Directory", dict(Directory="MENUFOLDER",
                                                                 Directory_Parent="ProgramMenuFolder",
                                                                 DefaultDir="Nemusuzu")),
                                "Shortcut", {"Shortcut": shortcut["Shortcut"]}, Directory_="MENUFOLDER")),
        (ice_rules.ice91, plant(plant_rows(t, "Directory", dict(Directory="AppDataFolder", Directory_Parent="TARGETDIR",
                                                                 DefaultDir=".")),
                                "Shortcut", {"Shortcut": shortcut["Shortcut"]}, Directory_="AppDataFolder")),
        (ice_rules.ice99, plant(t, "Directory", {"Directory": "PACKAGECACHE"}, Directory="SOURCELIST")),
        (ice_rules.ice55 if "LockPermissions" in t else ice_rules.ice104,
         plant(t, "MsiLockPermissionsEx" if "MsiLockPermissionsEx" in t else "LockPermissions",
               {}, LockObject="NOWHERE")),
        (ice_rules.ice104, plant_rows(t, "MsiLockPermissionsEx" if "LockPermissions" in t else "LockPermissions",
                                      dict(MsiLockPermissionsEx="L", LockObject="INSTALLDIR", Table="CreateFolder",
                                           SDDLText="D:(A;;FA;;;SY)", User="SYSTEM", Permission="1"))),
        (advertise, plant(t, "AdvtExecuteSequence", {"Action": "PublishProduct"}, Action="RegisterProduct")),
        (file_hashes, plant(t, "MsiFileHash", {}, HashPart1="0")),
        (stable_components, plant(t, "Component", {"Component": "C_DesktopShortcut"},
                                  ComponentId="{00000000-0000-0000-0000-000000000000}")),
        (secure, plant(t, "Property", {"Property": "SecureCustomProperties"},
                       Value=secure_list.replace("DESKTOP_SHORTCUT;", ""))),
        (custom_actions, plant(t, "InstallExecuteSequence", {"Action": "CheckInstallFolder"}, Condition="")),
        (custom_actions, plant(t, "InstallExecuteSequence", {"Action": "ChooseInstallFolder"}, Sequence="1100")),
        (package_cache, plant(t, "RemoveFile", {"FileKey": "RF_CachedPackage"},
                              FileName="NEMUSU~1.MSI|Nemusuzu-*.msi")),
        (package_cache, plant(t, "RemoveFile", {"FileKey": "RF_PACKAGECACHE"}, InstallMode="1")),
        (package_copy, plant(t, "InstallExecuteSequence", {"Action": "CopyPackage"}, Condition="PackageCopyChecked")),
        (package_copy, plant(t, "InstallExecuteSequence", {"Action": "RollbackPackageCopy"}, Sequence="4030")),
        (package_copy, plant(t, "CustomAction", {"Action": "SetSourceList"}, Target="[SourceDir]")),
        (package_copy, plant(t, "InstallExecuteSequence", {"Action": "RemovePackageCopy"}, Sequence="3550")),
        (remembered_desktop, plant(t, "Registry", {"Value": "[DESKTOP_SHORTCUT]"}, Component_="C_DesktopShortcut")),
        (remembered_desktop, plant(t, "Registry", {"Value": "[DESKTOP_SHORTCUT]"}, Value="1")),
        (new_folder_locked, plant(t, "MsiLockPermissionsEx", {"LockObject": "INSTALLDIR"},
                                  SDDLText=context["facts"]["protectedFolderSddl"].replace("0x1200a9", "FA"))),
        (one_lock_table, dict(t, LockPermissions=[dict(LockObject="INSTALLDIR", Table="CreateFolder",
                                                       User="Users", Permission="-1610612736")])),
        (one_lock_table, summary_200),
        (queued_deletes_cleared, plant(t, "InstallExecuteSequence", {"Action": "ClearQueuedDeletes"}, Sequence="4100")),
    ]


def main(argv):
    package, older, facts_path, texts = argv[1:5]
    with open(facts_path, encoding="utf-8") as f:
        facts = json.load(f)
    t = read_package(package)
    context = {"older": read_package(older), "facts": facts, "texts": texts}
    found = faults(t, context)
    for fault in found:
        print("FAIL:", fault)
    print("rules checked: %s" % ", ".join(rule.__name__ for rule in RULES))

    planted = planted_faults(t, context)
    caught = 0
    for rule, tables in planted:
        found_here = list(rule(tables, context))
        if found_here:
            caught += 1
            print("planted for %s: %s" % (rule.__name__, found_here[0]))
        else:
            print("FAIL: a fault planted for %s was not caught" % rule.__name__)
    print("planted faults caught: %d of %d" % (caught, len(planted)))
    sys.exit(1 if found or caught != len(planted) else 0)


if __name__ == "__main__":
    main(sys.argv)
