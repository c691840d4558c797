#!/usr/bin/env python3
"""Writes the Windows Installer package's tables as IDT files (code page 932,
CR LF) and stages the files for its cabinet, for make-msi.sh to pack.

Usage: make-msi-tables.py WORK FACTS.json PROGRAM.exe TEXTS_DIR ICON.ico ACTIONS.dll

FACTS.json is the product's facts as the build writes them. WORK receives
the .idt files, the streams (Icon/, Binary/), cab/ with the files named by
their File table keys, tables.txt (the IDT files in the order msidb imports
them) and cab-order.txt. The tables' columns are in schema.py; here are
their rows. Only the standard library is used.
"""
import hashlib
import json
import os
import re
import shutil
import struct
import sys
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schema  # noqa: E402

ICON = "Nemusuzu.ico"
CABINET = "Nemusuzu.cab"
ACTIONS = "NemusuzuSetupActions"
# Windows Installer's own: a removal of the whole product, which also holds
# for an older product that a major upgrade removes.
REMOVING = 'REMOVE~="ALL"'


class Product:
    """The facts, and the codes derived from them."""

    def __init__(self, facts):
        self.facts = facts
        self.version = facts["versionString"]
        self.namespace = uuid.UUID(facts["codeNamespace"])

    def code(self, text):
        return "{%s}" % str(uuid.uuid5(self.namespace, text)).upper()

    @property
    def product_code(self):
        # A new ProductCode for each version: every release is a major upgrade.
        return self.code("product " + self.version)

    def component_code(self, name):
        # Of the name alone, so a component keeps its code in every version.
        return self.code("component " + name)

    @property
    def cached_package(self):
        # The name under which an earlier setup program kept its copy in the
        # package cache.
        return self.facts["packageFile"]


def short_name(name, taken):
    """The 8.3 name Windows Installer wants before a long one, "SHORT|long"."""
    base, dot, ext = name.rpartition(".")
    if not dot:
        base, ext = name, ""
    if re.match(r"^[A-Za-z0-9_]{1,8}$", base) and (not ext or re.match(r"^[A-Za-z0-9_]{1,3}$", ext)):
        return name
    stem = re.sub(r"[^A-Za-z0-9_]", "", base).upper()[:6] or "FILE"
    for n in range(1, 10):
        candidate = "%s~%d%s" % (stem, n, "." + ext.upper()[:3] if ext else "")
        if candidate not in taken:
            taken.add(candidate)
            return "%s|%s" % (candidate, name)
    raise SystemExit("no short name for " + name)


def file_key(name):
    return re.sub(r"[^A-Za-z0-9_.]", "_", name)


def file_hash(data):
    """MsiFileHash's four parts: the MD5 as four signed little-endian numbers."""
    return struct.unpack("<4i", hashlib.md5(data).digest())


def sequence(*rows):
    return [dict(Action=a, Condition=c, Sequence=n) for a, c, n in rows]


def folder_tables(product, taken):
    """The folders: where the product goes, the data folder of the setup
    program's package cache, the lock on a folder the install makes, and
    what goes at removal."""
    f = product.facts
    t = {}
    # The data folder (dataFolder, under the all-users application data)
    # holds the package cache: the setup program's copy, and the package's
    # own in a folder of its package code (copy_tables).
    data_dirs, parent = [], "CommonAppDataFolder"
    for n, part in enumerate(f["dataFolder"].split("\\"), start=1):
        data_dirs.append(dict(Directory="DATAFOLDER%d" % n, Directory_Parent=parent,
                              DefaultDir=short_name(part, taken)))
        parent = "DATAFOLDER%d" % n
    data_dirs.append(dict(Directory="PACKAGECACHE", Directory_Parent=parent,
                          DefaultDir=short_name(f["packageCacheFolder"], taken)))
    t["Directory"] = [
        dict(Directory="TARGETDIR", DefaultDir="SourceDir"),
        dict(Directory=f["installRoot"], Directory_Parent="TARGETDIR", DefaultDir="."),
        dict(Directory="KIRNAVO", Directory_Parent=f["installRoot"], DefaultDir=f["makerFolder"]),
        dict(Directory="INSTALLDIR", Directory_Parent="KIRNAVO", DefaultDir=f["productFolder"]),
        dict(Directory="ProgramMenuFolder", Directory_Parent="TARGETDIR", DefaultDir="."),
        dict(Directory="DesktopFolder", Directory_Parent="TARGETDIR", DefaultDir="."),
        dict(Directory="CommonAppDataFolder", Directory_Parent="TARGETDIR", DefaultDir="."),
    ] + data_dirs

    t["Component"] = [
        # A folder the install makes gets Program Files' permissions
        # (MsiLockPermissionsEx, by SID: LockPermissions takes localized
        # account names): outside Program Files it would otherwise inherit
        # a parent's that any user may write.
        dict(Component="C_NewFolder", ComponentId=product.component_code("new folder"), Directory_="INSTALLDIR",
             Attributes=0, Condition="NEMUSUZU_NEW_FOLDER=1 OR " + REMOVING),
    ]
    # The maker's folder too, after INSTALLDIR: Wine removes the folders of
    # CreateFolder after RemoveFile's rows have run, and would leave it.
    t["CreateFolder"] = [dict(Directory_="INSTALLDIR", Component_="C_NewFolder"),
                         dict(Directory_="KIRNAVO", Component_="C_NewFolder")]
    # Formatted text: the descriptor has no brackets to be formatted.
    t["MsiLockPermissionsEx"] = [
        dict(MsiLockPermissionsEx="L_InstallFolder", LockObject="INSTALLDIR", Table="CreateFolder",
             SDDLText=f["protectedFolderSddl"]),
    ]

    # 2: on removal, by C_MakerFolder (choice_tables). The folders go only
    # when empty: a file of the user's own keeps them. Of the package cache,
    # the copy that an earlier setup program of this version kept there
    # itself, this version's only: inside a major upgrade the older product
    # removes its own, and the newer one's copy stays.
    t["RemoveFile"] = [
        dict(FileKey="RF_InstallFolder", Component_="C_MakerFolder", DirProperty="INSTALLDIR", InstallMode=2),
        dict(FileKey="RF_MakerFolder", Component_="C_MakerFolder", DirProperty="KIRNAVO", InstallMode=2),
        dict(FileKey="RF_CachedPackage", Component_="C_MakerFolder", FileName=short_name(product.cached_package, taken),
             DirProperty="PACKAGECACHE", InstallMode=2),
    ] + [dict(FileKey="RF_" + d["Directory"], Component_="C_MakerFolder", DirProperty=d["Directory"], InstallMode=2)
         # The deepest first: Wine takes the rows in the order written, and
         # a folder goes only once it is empty.
         for d in reversed(data_dirs)]
    return t


def file_tables(product, files, taken):
    """The installed files, one a component, the file its key path, in one
    cabinet; the product's icon. `files` is [(name, bytes, is_program)]."""
    f = product.facts
    t = {"File": [], "Component": [], "MsiFileHash": []}
    # 512: vital.
    for n, (name, data, is_program) in enumerate(files, start=1):
        key = file_key(name)
        t["Component"].append(dict(Component="C_" + key, ComponentId=product.component_code(name),
                                   Directory_="INSTALLDIR", Attributes=0, KeyPath=key))
        t["File"].append(dict(File=key, Component_="C_" + key, FileName=short_name(name, taken), FileSize=len(data),
                              Version=product.version if is_program else None,
                              Language=str(f["languageId"]) if is_program else None, Attributes=512, Sequence=n))
        if not is_program:
            # Without a hash, a repair could not tell a changed text from ours.
            parts = file_hash(data)
            t["MsiFileHash"].append(dict(File_=key, Options=0, HashPart1=parts[0], HashPart2=parts[1],
                                         HashPart3=parts[2], HashPart4=parts[3]))
    t["Media"] = [dict(DiskId=1, LastSequence=len(files), Cabinet="#" + CABINET)]
    t["Icon"] = [dict(Name=ICON, Data=ICON)]
    return t


def choice_tables(product):
    """The shortcuts, the desktop one on request, and what is remembered of
    the choices (the folder, the desktop shortcut) for the next version."""
    f = product.facts
    own_key = f["registryKey"]
    t = {}
    # Components without files: each has a registry value of its own as key
    # path. A shortcut's component is keyed to a value under HKCU (root 1),
    # as ICE38 and ICE43 ask and ICE57 allows beside per-user data (root -1
    # would be "either"); everything else is the machine's (root 2).
    t["Component"] = [
        # The maker's folder, the remembered choices and the package cache:
        # in every install, so the choices are written whatever they are.
        dict(Component="C_MakerFolder", ComponentId=product.component_code("maker folder"), Directory_="KIRNAVO",
             Attributes=4, KeyPath="R_MakerFolder"),
        dict(Component="C_StartMenuShortcut", ComponentId=product.component_code("start menu shortcut"),
             Directory_="ProgramMenuFolder", Attributes=4, KeyPath="R_StartMenuShortcut"),
        # On request. Wine reads a component's condition again at removal,
        # so it holds then too, or the shortcut would stay. Transitive (64):
        # Windows reads the condition again at a reinstall as well, so the
        # setup program's switch can add or remove the shortcut on the same
        # version (Wine 8 does not; see the setup program's cases).
        dict(Component="C_DesktopShortcut", ComponentId=product.component_code("desktop shortcut"),
             Directory_="DesktopFolder", Attributes=4 | 64, Condition="DESKTOP_SHORTCUT=1 OR " + REMOVING,
             KeyPath="R_DesktopShortcut"),
    ]
    shortcut = "NEMUSUZU|" + f["shortcutName"]
    # The program by its folder and name, not [#file]: that would name
    # another component's file (ICE69). The program's component is local
    # only, so the path does not change under the shortcut (ICE67).
    program = "[INSTALLDIR]" + f["programFile"]
    t["Shortcut"] = [
        dict(Shortcut="S_StartMenu", Directory_="ProgramMenuFolder", Name=shortcut, Component_="C_StartMenuShortcut",
             Target=program, WkDir="INSTALLDIR"),
        dict(Shortcut="S_Desktop", Directory_="DesktopFolder", Name=shortcut, Component_="C_DesktopShortcut",
             Target=program, WkDir="INSTALLDIR"),
    ]

    # Strings, read back by AppSearch as they were written (a DWORD would
    # come back as "#1").
    t["Registry"] = [
        dict(Registry="R_MakerFolder", Root=2, Key=own_key, Name="MakerFolder", Value="1",
             Component_="C_MakerFolder"),
        dict(Registry="R_InstallFolder", Root=2, Key=own_key, Name="InstallFolder", Value="[INSTALLDIR]",
             Component_="C_MakerFolder"),
        # The choice as made, "1" or "0" (NoDesktopShortcut).
        dict(Registry="R_DesktopChoice", Root=2, Key=own_key, Name="DesktopShortcut", Value="[DESKTOP_SHORTCUT]",
             Component_="C_MakerFolder"),
        # The shortcuts' key paths, in the installing user's HKCU.
        dict(Registry="R_StartMenuShortcut", Root=1, Key=own_key, Name="StartMenuShortcut", Value="1",
             Component_="C_StartMenuShortcut"),
        dict(Registry="R_DesktopShortcut", Root=1, Key=own_key, Name="DesktopShortcut", Value="1",
             Component_="C_DesktopShortcut"),
    ]
    t["AppSearch"] = [dict(Property="REMEMBERED_FOLDER", Signature_="RememberedFolder"),
                      dict(Property="REMEMBERED_DESKTOP", Signature_="RememberedDesktop")]
    # 2: the raw value. The folder's rules are the custom action's, not a
    # search's: it is read whatever it names.
    t["RegLocator"] = [dict(Signature_="RememberedFolder", Root=2, Key=own_key, Name="InstallFolder", Type=2),
                       dict(Signature_="RememberedDesktop", Root=2, Key=own_key, Name="DesktopShortcut", Type=2)]
    return t


def version_tables(product):
    """Older versions are removed (a major upgrade), a newer one only found,
    and refused by the launch condition."""
    version = product.version
    upgrade_code = product.facts["upgradeCode"]
    # Neither range holds this version (both bounds exclusive): Windows
    # Installer compares only three numbers, and the build refuses a fourth
    # other than 0, so the same version again is this product's maintenance.
    return {
        "Upgrade": [
            dict(UpgradeCode=upgrade_code, VersionMax=version, Attributes=1, ActionProperty="OLDER_FOUND"),
            dict(UpgradeCode=upgrade_code, VersionMin=version, Attributes=2, ActionProperty="NEWER_FOUND"),
        ],
        "LaunchCondition": [dict(
            Condition="Installed OR NOT NEWER_FOUND",
            # The setup program shows the same text for the same finding.
            Description=product.facts["newerVersionMessage"])],
    }


def action_tables():
    """The custom actions, and the DLL that holds them."""
    # 1: a function of a DLL in the Binary table, immediate; 3073 = 1 + 1024
    # (deferred) + 2048 (not impersonated: as the service, which writes the
    # files). 51: sets a property from formatted text: here the literal 1,
    # never the remembered value, which is data and is not formatted
    # ([%COMSPEC] there must not become a path).
    return {
        "Binary": [dict(Name=ACTIONS, Data=ACTIONS)],
        "CustomAction": [
            dict(Action="RememberDesktopShortcut", Type=51, Source="DESKTOP_SHORTCUT", Target="1"),
            dict(Action="NoDesktopShortcut", Type=51, Source="DESKTOP_SHORTCUT", Target="0"),
            dict(Action="ChooseInstallFolder", Type=1, Source=ACTIONS, Target="ChooseInstallFolder"),
            dict(Action="CheckInstallFolder", Type=1, Source=ACTIONS, Target="CheckInstallFolder"),
            dict(Action="CheckInstallFolderFinal", Type=3073, Source=ACTIONS, Target="CheckInstallFolderFinal"),
            dict(Action="QueueFilesInUse", Type=3073, Source=ACTIONS, Target="QueueFilesInUse"),
            dict(Action="ClearQueuedDeletes", Type=3073, Source=ACTIONS, Target="ClearQueuedDeletes"),
        ],
    }


def copy_tables(facts):
    """The package's own whole copy, a source that lasts whichever channel
    installed it: in this package code's folder of the package cache, under
    the name the package was started as, handed to Windows Installer as a
    source (SOURCELIST, which it reads while the product is not yet
    installed), and gone with the product."""
    # 3329 = 1 + 256 (roll-back) + 1024 (deferred) + 2048 (as the service).
    actions = [
        dict(Action="SetPackageCopyFolder", Type=51, Source="PackageCopyFolder",
             Target="[PACKAGECACHE][PackageCode]\\"),
        dict(Action="PreparePackageCopy", Type=1, Source=ACTIONS, Target="PreparePackageCopy"),
        dict(Action="SetSourceList", Type=51, Source="SOURCELIST", Target="[PackageCopyFolder]"),
        dict(Action="SetRemovePackageCopyData", Type=51, Source="RemovePackageCopy",
             Target="[PackageCopyFolder]|[PackageCode]"),
        dict(Action="RemovePackageCopy", Type=3073, Source=ACTIONS, Target="RemovePackageCopy"),
        dict(Action="RollbackPackageCopy", Type=3329, Source=ACTIONS, Target="RollbackPackageCopy"),
        dict(Action="CopyPackage", Type=3073, Source=ACTIONS, Target="CopyPackage"),
    ]
    # A first install or a major upgrade only, from the checked package
    # (PreparePackageCopy sets PackageCopyChecked): a repair or removal by
    # product code runs Windows' cached package, which has no cabinet.
    made = "NOT Installed AND PackageCopyChecked"
    steps = sequence(
        ("SetPackageCopyFolder", None, 1020),
        ("PreparePackageCopy", "NOT Installed", 1030),
        ("SetSourceList", made, 1040),
        ("SetRemovePackageCopyData", REMOVING, 1050),
        # Before RemoveFiles, which then takes the emptied parents.
        ("RemovePackageCopy", REMOVING, 3300),
        ("RollbackPackageCopy", made, 4010),
        ("CopyPackage", made, 4020))
    return {"CustomAction": actions, "InstallExecuteSequence": steps,
            # Each level of the copy's folder is made with it, as the
            # folders of the package's lock are.
            "Property": [dict(Property="ProtectedFolderSddl", Value=facts["protectedFolderSddl"])]}


def sequence_tables():
    """When each action runs, in each of the five sequences."""
    t = {}
    # The command line wins: a remembered choice fills only what it left empty.
    choices = (("FindRelatedProducts", None, 25), ("AppSearch", None, 50),
               ("RememberDesktopShortcut", 'NOT DESKTOP_SHORTCUT AND REMEMBERED_DESKTOP="1"', 60),
               ("NoDesktopShortcut", "NOT DESKTOP_SHORTCUT", 61),
               ("ChooseInstallFolder", None, 70), ("LaunchConditions", None, 100))
    costing = (("CostInitialize", None, 800), ("FileCost", None, 900), ("CostFinalize", None, 1000),
               # Removal is never refused.
               ("CheckInstallFolder", "NOT (%s)" % REMOVING, 1010))
    t["InstallExecuteSequence"] = sequence(
        *choices, ("ValidateProductID", None, 700), *costing,
        ("MigrateFeatureStates", None, 1200),
        ("InstallValidate", None, 1400),
        ("InstallInitialize", None, 1500),
        # The older version goes first, inside this install's transaction.
        ("RemoveExistingProducts", None, 1510),
        ("ProcessComponents", None, 1600),
        ("UnpublishFeatures", None, 1800),
        ("RemoveRegistryValues", None, 2600),
        ("RemoveShortcuts", None, 3200),
        # Once more, as the service, on the final path, right before files
        # are written.
        ("CheckInstallFolderFinal", "NOT (%s)" % REMOVING, 3400),
        ("RemoveFiles", None, 3500),
        # A file of ours still there (in use) goes at the restart, and the
        # install says so (3010).
        ("QueueFilesInUse", REMOVING, 3510),
        ("RemoveFolders", None, 3600),
        ("CreateFolders", None, 3700),
        # A delete at the next restart that names a file about to be
        # installed here (an earlier in-use removal's, or another
        # program's) would take the new file: it goes, and nothing else.
        ("ClearQueuedDeletes", "NOT (%s)" % REMOVING, 3900),
        ("InstallFiles", None, 4000),
        ("CreateShortcuts", None, 4500),
        ("WriteRegistryValues", None, 5000),
        ("RegisterUser", None, 6000),
        ("RegisterProduct", None, 6100),
        ("PublishFeatures", None, 6300),
        ("PublishProduct", None, 6400),
        ("InstallFinalize", None, 6600))
    t["InstallUISequence"] = sequence(
        *choices, ("ValidateProductID", None, 700), *costing,
        ("MigrateFeatureStates", None, 1200), ("ExecuteAction", None, 1300))
    # Advertising, as Group Policy's assignment to computers runs it: no
    # custom action of a DLL there (ICE72); the install itself runs later
    # through InstallExecuteSequence.
    t["AdvtExecuteSequence"] = sequence(
        ("CostInitialize", None, 800), ("CostFinalize", None, 1000), ("InstallValidate", None, 1400),
        ("InstallInitialize", None, 1500), ("CreateShortcuts", None, 4500), ("RegisterClassInfo", None, 4600),
        ("RegisterExtensionInfo", None, 4700), ("RegisterProgIdInfo", None, 4800), ("PublishComponents", None, 6200),
        ("PublishFeatures", None, 6300), ("PublishProduct", None, 6400), ("InstallFinalize", None, 6600))
    t["AdminExecuteSequence"] = sequence(
        ("CostInitialize", None, 800), ("FileCost", None, 900), ("CostFinalize", None, 1000),
        ("InstallValidate", None, 1400), ("InstallInitialize", None, 1500), ("InstallAdminPackage", None, 3900),
        ("InstallFiles", None, 4000), ("InstallFinalize", None, 6600))
    t["AdminUISequence"] = sequence(
        ("CostInitialize", None, 800), ("FileCost", None, 900), ("CostFinalize", None, 1000),
        ("ExecuteAction", None, 1300))
    return t


def merged(*parts):
    """The tables of each part, a table's rows in the order of the parts."""
    t = {}
    for part in parts:
        for name, rows in part.items():
            t.setdefault(name, []).extend(rows)
    return t


def tables_for(product, files):
    """Every table's rows. `files` is [(name, bytes, is_program)]."""
    f = product.facts
    program_hash = next(file_hash(data) for _, data, is_program in files if is_program)
    # The 8.3 names given so far: the folders' first, then the files'.
    taken = set()
    folders = folder_tables(product, taken)
    installed = file_tables(product, files, taken)
    # The components in this order: the files', the choices', the folders'.
    t = merged(installed, choice_tables(product), folders, version_tables(product), action_tables(),
               sequence_tables(), copy_tables(f))
    t["Feature"] = [dict(Feature="Main", Title=f["shortcutName"], Display=0, Level=1, Directory_="INSTALLDIR",
                         Attributes=0)]
    t["FeatureComponents"] = [dict(Feature_="Main", Component_=c["Component"]) for c in t["Component"]]

    # Secure: the properties that the client may hand to the service. Ours
    # that change the install, the Upgrade table's, and the remembered ones.
    secure = (["INSTALLDIR", "DESKTOP_SHORTCUT", "NEMUSUZU_NEW_FOLDER"]
              + [u["ActionProperty"] for u in t["Upgrade"]] + [a["Property"] for a in t["AppSearch"]])
    t["Property"] = t.get("Property", []) + [dict(Property=name, Value=value) for name, value in [
        ("ProductCode", product.product_code),
        ("UpgradeCode", f["upgradeCode"]),
        ("ProductName", f["productName"]),
        ("Manufacturer", f["companyName"]),
        ("ProductVersion", product.version),
        ("ProductLanguage", str(f["languageId"])),
        ("ALLUSERS", "1"),
        ("ARPPRODUCTICON", ICON),
        ("ARPURLINFOABOUT", "https://%s/" % f["siteHost"]),
        ("ARPNOMODIFY", "1"),
        ("SecureCustomProperties", ";".join(secure)),
        # The program's MD5 as MsiFileHash's four numbers: MsiFileHash takes
        # only unversioned files, and the custom actions tell a leftover
        # program of this package's (an interrupted removal's) from
        # another's by it.
        ("NemusuzuProgramHash", ";".join(str(n) for n in program_hash)),
    ]]
    return t


def summary_rows(product, content):
    f = product.facts
    return [dict(PropertyId=n, Value=v) for n, v in [
        (1, f["codePage"]),
        (2, "インストール データベース"),
        (3, f["productName"]),
        (4, f["companyName"]),
        (5, "Installer, MSI, " + f["shortcutName"]),
        (6, "%s %s のインストール データベースです。" % (f["productName"], product.version)),
        (7, "Intel;%d" % f["languageId"]),
        # The package code changes with anything in the package, and only then.
        (9, product.code("package " + content)),
        # 500: Windows Installer 5.0 (Windows 7 and later), the first to
        # know MsiLockPermissionsEx; an older one refuses the package
        # instead of installing it without the lock.
        (14, 500),
        (15, 2),  # compressed files, long names
        (19, 2),
    ]]


def main(argv):
    work, facts_path, program, texts, icon, actions = argv[1:7]
    with open(facts_path, encoding="utf-8") as facts_file:
        product = Product(json.load(facts_file))
    files = []
    for entry in product.facts["installedFiles"]:
        origin = {"program": program, "texts": os.path.join(texts, entry["name"])}[entry["source"]]
        with open(origin, "rb") as f:
            files.append((entry["name"], f.read(), entry["source"] == "program"))

    tables = tables_for(product, files)
    content = hashlib.sha256()
    for folder, name, source in [("cab", file_key(n), d) for n, d, _ in files] + [
            ("Icon", ICON, open(icon, "rb").read()), ("Binary", ACTIONS, open(actions, "rb").read())]:
        os.makedirs(os.path.join(work, folder), exist_ok=True)
        with open(os.path.join(work, folder, name), "wb") as out:
            out.write(source)
        content.update(folder.encode() + b"/" + name.encode() + b"\0" + source)
    texts_of = {name: schema.idt_text(name, rows) for name, rows in tables.items()}
    for name in sorted(texts_of):
        content.update(name.encode() + b"\0" + texts_of[name].encode("utf-8"))
    texts_of["_SummaryInformation"] = schema.idt_text("_SummaryInformation", summary_rows(product, content.hexdigest()))

    for name, text in texts_of.items():
        with open(os.path.join(work, name + ".idt"), "wb") as out:
            out.write(text.encode("cp%d" % product.facts["codePage"]))
    with open(os.path.join(work, "_ForceCodepage.idt"), "wb") as out:
        out.write(b"\r\n\r\n%d\t_ForceCodepage\r\n" % product.facts["codePage"])
    with open(os.path.join(work, "tables.txt"), "w") as out:
        out.write("\n".join(n + ".idt" for n in ["_ForceCodepage"] + sorted(texts_of)) + "\n")
    with open(os.path.join(work, "cab-order.txt"), "w") as out:
        out.write("\n".join(row["File"] for row in tables["File"]) + "\n")


if __name__ == "__main__":
    main(sys.argv)
