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

# Folders in the user's profile, as ICE38 and ICE64 know them.
PROFILE_FOLDERS = {"AppDataFolder", "DesktopFolder", "FavoritesFolder", "LocalAppDataFolder", "MyPicturesFolder",
                   "NetHoodFolder", "PersonalFolder", "PrintHoodFolder", "ProgramMenuFolder", "RecentFolder",
                   "SendToFolder", "StartMenuFolder", "StartupFolder", "TemplateFolder"}
# Windows Installer's own public properties, which are not ours to secure.
INSTALLER_PROPERTIES = {"REMOVE", "ADDLOCAL", "REINSTALL", "REINSTALLMODE", "ALLUSERS", "ACTION", "PATCH",
                        "TARGETDIR", "UILevel", "Installed", "NOT", "AND", "OR", "XOR", "EQV", "IMP"}
# The custom action types that may run in the advertise sequence (ICE72).
ADVERTISE_TYPES = {19, 35, 51}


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


def read_package(package):
    names = subprocess.run(["msiinfo", "tables", package], capture_output=True, check=True).stdout.decode().split()
    t = {name: read_table(package, name) for name in names if not name.startswith("_")}
    summary = subprocess.run(["msiinfo", "suminfo", package], capture_output=True, check=True).stdout.decode(
        "cp932", errors="replace")
    t["_summary_pages"] = re.search(r"^Version: (\d+)", summary, re.M).group(1)
    return t


def prop(t, name):
    return next((r["Value"] for r in t["Property"] if r["Property"] == name), "")


def seq(t, table):
    return {r["Action"]: int(r["Sequence"]) for r in t.get(table) or [] if r["Sequence"]}


def under_profile(t, directory):
    parents = {r["Directory"]: r["Directory_Parent"] for r in t["Directory"]}
    while directory:
        if directory in PROFILE_FOLDERS:
            return True
        directory = parents.get(directory)
    return False


def registry_key_path_under_hkcu(t, component):
    """ICE38/43's demand: the key path is a registry value of the component's
    own, under HKCU (root 1, or -1, which is HKCU in a per-user install)."""
    if not int(component["Attributes"]) & 4:
        return "its key path is not a registry value"
    row = next((r for r in t.get("Registry") or [] if r["Registry"] == component["KeyPath"]), None)
    if row is None:
        return "its key path %r is no Registry row" % component["KeyPath"]
    if row["Component_"] != component["Component"]:
        return "its key path %s belongs to %s" % (row["Registry"], row["Component_"])
    if row["Root"] not in ("1", "-1"):
        return "its key path %s is under root %s, not HKCU" % (row["Registry"], row["Root"])
    return None


def ice38(t, _):
    for c in t["Component"]:
        if under_profile(t, c["Directory_"]):
            fault = registry_key_path_under_hkcu(t, c)
            if fault:
                yield "ICE38: %s installs into the profile and %s" % (c["Component"], fault)


def ice43(t, _):
    features = {r["Feature"] for r in t["Feature"]}
    components = {c["Component"]: c for c in t["Component"]}
    for s in t.get("Shortcut") or []:
        if s["Target"] not in features:
            fault = registry_key_path_under_hkcu(t, components[s["Component_"]])
            if fault:
                yield "ICE43: the shortcut %s is not advertised and %s" % (s["Shortcut"], fault)


def ice61(t, _):
    secure = set(prop(t, "SecureCustomProperties").split(";"))
    version = prop(t, "ProductVersion")
    for u in t.get("Upgrade") or []:
        name = u["ActionProperty"]
        if name != name.upper() or name not in secure:
            yield "ICE61: the Upgrade property %s is not a public secure property" % name
        attributes = int(u["Attributes"])
        # 256: VersionMin inclusive, 512: VersionMax inclusive.
        if (u["VersionMin"] == version and attributes & 256) or (u["VersionMax"] == version and attributes & 512):
            yield "ICE61: the Upgrade row of %s includes this version %s" % (name, version)
        if u["UpgradeCode"] != prop(t, "UpgradeCode"):
            yield "ICE61: an Upgrade row names another UpgradeCode"


def ice63(t, _):
    s = seq(t, "InstallExecuteSequence")
    rep, init = s.get("RemoveExistingProducts"), s.get("InstallInitialize")
    if rep is None or init is None or not rep > init:
        yield "ICE63: RemoveExistingProducts is not after InstallInitialize"
        return
    between = [a for a, n in s.items() if init < n < rep]
    if between:
        yield "ICE63: %s between InstallInitialize and RemoveExistingProducts" % ", ".join(between)


def ice64(t, _):
    removed = {r["DirProperty"] for r in t.get("RemoveFile") or [] if not r["FileName"]}
    for d in t["Directory"]:
        if d["Directory"] not in PROFILE_FOLDERS and under_profile(t, d["Directory"]) and d["Directory"] not in removed:
            yield "ICE64: the profile folder %s is not removed (RemoveFile)" % d["Directory"]


def ice72(t, _):
    actions = {a["Action"]: int(a["Type"]) for a in t.get("CustomAction") or []}
    for action in seq(t, "AdvtExecuteSequence"):
        if action in actions and actions[action] & 0x3F not in ADVERTISE_TYPES:
            yield "ICE72: the custom action %s (type %d) in the advertise sequence" % (action, actions[action])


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
    for a in t.get("CustomAction") or []:
        if int(a["Type"]) & 0x3F == 51:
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

    cache = facts["dataFolder"] + "\\Package Cache"
    want = "%s-%s.msi" % (facts["releaseName"], facts["versionString"])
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
    if int(t["_summary_pages"]) < 500:
        yield "permissions: the page count %s is below Windows Installer 5.0's 500" % t["_summary_pages"]


RULES = [ice38, ice43, ice61, ice63, ice64, ice72, advertise, file_hashes, stable_components, secure,
         custom_actions, package_cache, new_folder_locked, one_lock_table]


def faults(t, context):
    return [fault for rule in RULES for fault in rule(t, context)]


def plant(t, table, match, **changes):
    planted = copy.deepcopy(t)
    for row in planted[table]:
        if all(row.get(k) == v for k, v in match.items()):
            row.update(changes)
    return planted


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

    secure_list = prop(t, "SecureCustomProperties")
    planted = [
        (ice38, plant(t, "Registry", {"Registry": "R_DesktopShortcut"}, Root="2")),
        (ice43, plant(t, "Shortcut", {"Shortcut": "S_StartMenu"}, Component_="C_Nemusuzu.exe")),
        (ice61, plant(t, "Upgrade", {"ActionProperty": "OLDER_FOUND"}, Attributes="513")),
        (ice63, plant(t, "InstallExecuteSequence", {"Action": "ProcessComponents"}, Sequence="1505")),
        (ice72, plant(t, "AdvtExecuteSequence", {"Action": "CostFinalize"}, Action="CheckInstallFolder")),
        (advertise, plant(t, "AdvtExecuteSequence", {"Action": "PublishProduct"}, Action="RegisterProduct")),
        (file_hashes, plant(t, "MsiFileHash", {}, HashPart1="0")),
        (stable_components, plant(t, "Component", {"Component": "C_DesktopShortcut"}, ComponentId="{00000000-0000-0000-0000-000000000000}")),
        (secure, plant(t, "Property", {"Property": "SecureCustomProperties"},
                       Value=secure_list.replace("DESKTOP_SHORTCUT;", ""))),
        (custom_actions, plant(t, "InstallExecuteSequence", {"Action": "CheckInstallFolder"}, Condition="")),
        (custom_actions, plant(t, "InstallExecuteSequence", {"Action": "ChooseInstallFolder"}, Sequence="1100")),
        (package_cache, plant(t, "RemoveFile", {"FileKey": "RF_CachedPackage"}, FileName="Nemusuzu-*.msi")),
        (package_cache, plant(t, "RemoveFile", {"FileKey": "RF_PACKAGECACHE"}, InstallMode="1")),
        (new_folder_locked, plant(t, "MsiLockPermissionsEx", {"LockObject": "INSTALLDIR"},
                                  SDDLText=context["facts"]["protectedFolderSddl"].replace("0x1200a9", "FA"))),
        (one_lock_table, dict(t, LockPermissions=[dict(LockObject="INSTALLDIR", Table="CreateFolder",
                                                       User="Users", Permission="-1610612736")])),
        (one_lock_table, dict(t, _summary_pages="200")),
    ]
    caught = 0
    for rule, tables in planted:
        if list(rule(tables, context)):
            caught += 1
        else:
            print("FAIL: a fault planted for %s was not caught" % rule.__name__)
    print("planted faults caught: %d of %d" % (caught, len(planted)))
    sys.exit(1 if found or caught != len(planted) else 0)


if __name__ == "__main__":
    main(sys.argv)
