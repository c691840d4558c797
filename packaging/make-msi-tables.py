#!/usr/bin/env python3
"""Writes the Windows Installer package's tables as IDT files (code page 932,
CR LF) and stages the files for its cabinet, for make-msi.sh to pack.

Usage: make-msi-tables.py WORK VERSION FACTS.json PROGRAM.exe TEXTS_DIR ICON.ico

FACTS.json is the product's facts as the build writes them (product/facts.json).

WORK receives the .idt files (and Icon/ for the icon's stream), cab/ with
the files named by their File table keys, and tables.txt: the IDT files in
the order msidb imports them. Only the standard library is used.
"""
import hashlib
import json
import os
import re
import shutil
import sys
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
FACTS = json.load(open(sys.argv[3], encoding="utf-8")) if len(sys.argv) > 3 else None

# The same for every version of the product, for ever: Windows Installer
# finds earlier and later versions by it, and the setup program by it tells
# that the package's product is installed.
UPGRADE_CODE = FACTS["upgradeCode"]
# The namespace of the codes derived here (product, package, components).
NAMESPACE = uuid.UUID(FACTS["codeNamespace"])
PRODUCT_NAME = FACTS["productName"]
MANUFACTURER = FACTS["companyName"]
# Where the setup program records its install, in the 32-bit view, which a
# 32-bit package reads by default.
SETUP_ENTRY_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\KIRNAVO Nemusuzu"
# Where the package keeps the values that its folder and desktop components
# are known by.
OWN_KEY = FACTS["registryKey"]

SHORTCUT_NAME = FACTS["shortcutName"]
PROGRAM_FILE = FACTS["programFile"]
ICON_KEY = "Nemusuzu.ico"
CABINET = "Nemusuzu.cab"
REFUSE_ACTION = "RefuseBesideSetupProgram"

MSG_NEWER = ("より新しいバージョンの " + PRODUCT_NAME + " がインストールされています。"
             "このバージョン ([ProductVersion]) はインストールできません。何も変更していません。")
MSG_SETUP_PROGRAM = (PRODUCT_NAME + " はセットアップ プログラム (Nemusuzu-setup.exe) で"
                     "インストールされています。何も変更していません。"
                     "Windows Installer パッケージに切り替えるには、先に「アプリと機能」から"
                     "アンインストールしてください。")


def guid(text):
    return "{%s}" % str(uuid.uuid5(NAMESPACE, text)).upper()


def short_name(name, taken):
    """The 8.3 name Windows Installer wants before a long one, "SHORT|long"."""
    base, dot, ext = name.rpartition(".")
    if not dot:
        base, ext = name, ""
    plain = re.compile(r"^[A-Za-z0-9_]{1,8}$")
    if plain.match(base) and (not ext or re.match(r"^[A-Za-z0-9_]{1,3}$", ext)):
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


def read_file_list():
    """The installed files, each with where the build takes it from."""
    entries = []
    for entry in FACTS["installedFiles"]:
        if entry["source"] not in ("program", "texts"):
            raise SystemExit("unknown source %r in the facts" % entry["source"])
        entries.append((entry["name"], entry["source"]))
    return entries


def idt(columns, types, keys, rows):
    """One table as IDT text: names, types, then the table's name and keys."""
    def cell(value):
        text = "" if value is None else str(value)
        return text.replace("\r", "\x11").replace("\n", "\x19").replace("\t", "\x10")
    lines = ["\t".join(columns), "\t".join(types), "\t".join(keys)]
    lines += ["\t".join(cell(v) for v in row) for row in rows]
    return "\r\n".join(lines) + "\r\n"


def main(argv):
    work, version, _, program, texts, icon = argv[1:7]
    host = FACTS["siteHost"]
    numbers = [int(n) for n in version.split(".")] if re.match(r"^\d{1,5}(\.\d{1,5}){3}$", version) else []
    # Windows Installer's ProductVersion: at most 255.255.65535.65535.
    if not numbers or numbers[0] > 255 or numbers[1] > 255 or max(numbers) > 65535:
        raise SystemExit("not a version Windows Installer takes (255.255.65535.65535 at most): " + version)

    entries = read_file_list()
    cab = os.path.join(work, "cab")
    os.makedirs(cab)
    os.makedirs(os.path.join(work, "Icon"))
    shutil.copyfile(icon, os.path.join(work, "Icon", ICON_KEY))

    tables = {}
    content = hashlib.sha256()  # everything the package holds, for its code

    taken = set()
    files, components, feature_components = [], [], []
    for sequence, (name, source) in enumerate(entries, start=1):
        origin = program if source == "program" else os.path.join(texts, name)
        key = file_key(name)
        shutil.copyfile(origin, os.path.join(cab, key))
        with open(origin, "rb") as f:
            data = f.read()
        content.update(key.encode() + b"\0" + data)
        component = "C_" + key
        # One file a component, the file its key path: the component's code
        # stays with the file's name in the folder, in every version.
        components.append((component, guid("component " + name), "INSTALLDIR", 0, None, key))
        feature_components.append(("Main", component))
        is_program = source == "program"
        # 512: vital; the program carries its version, the texts none.
        files.append((key, component, short_name(name, taken), len(data),
                      version if is_program else None, "1041" if is_program else None, 512, sequence))
    last_sequence = len(files)

    # The maker's folder: a registry key path here makes Windows Installer
    # own the folder, and RemoveFile takes it away when it is empty.
    components.append(("C_MakerFolder", guid("component maker folder"), "KIRNAVO", 4, None, "R_MakerFolder"))
    # The desktop shortcut, on request. The condition is read again at
    # uninstall, so it holds then too, or the shortcut would stay.
    components.append(("C_DesktopShortcut", guid("component desktop shortcut"), "DesktopFolder", 4,
                       'DESKTOP_SHORTCUT=1 OR REMOVE~="ALL"', "R_DesktopShortcut"))
    feature_components += [("Main", "C_MakerFolder"), ("Main", "C_DesktopShortcut")]

    program_key = file_key(PROGRAM_FILE)
    properties = [
        ("ProductCode", guid("product " + version)),
        ("UpgradeCode", UPGRADE_CODE),
        ("ProductName", PRODUCT_NAME),
        ("Manufacturer", MANUFACTURER),
        ("ProductVersion", version),
        ("ProductLanguage", "1041"),
        ("ALLUSERS", "1"),
        ("ARPPRODUCTICON", ICON_KEY),
        ("ARPURLINFOABOUT", "https://%s/" % host),
        ("ARPNOMODIFY", "1"),
        # Properties the client hands to the install's server side.
        ("SecureCustomProperties", "OLDER_FOUND;NEWER_FOUND;SETUP_PROGRAM_FOUND;RECORDED_FOLDER;INSTALLDIR"),
    ]
    tables["Property"] = idt(["Property", "Value"], ["s72", "l0"], ["Property", "Property"], properties)
    tables["Directory"] = idt(
        ["Directory", "Directory_Parent", "DefaultDir"], ["s72", "S72", "l255"], ["Directory", "Directory"], [
            ("TARGETDIR", None, "SourceDir"),
            ("ProgramFilesFolder", "TARGETDIR", "."),
            ("KIRNAVO", "ProgramFilesFolder", FACTS["makerFolder"]),
            ("INSTALLDIR", "KIRNAVO", FACTS["productFolder"]),
            ("ProgramMenuFolder", "TARGETDIR", "."),
            ("DesktopFolder", "TARGETDIR", "."),
        ])
    tables["Component"] = idt(
        ["Component", "ComponentId", "Directory_", "Attributes", "Condition", "KeyPath"],
        ["s72", "S38", "s72", "i2", "S255", "S72"], ["Component", "Component"], components)
    tables["Feature"] = idt(
        ["Feature", "Feature_Parent", "Title", "Description", "Display", "Level", "Directory_", "Attributes"],
        ["s38", "S38", "L64", "L255", "I2", "i2", "S72", "i2"], ["Feature", "Feature"],
        [("Main", None, "ねむ鈴", None, 0, 1, "INSTALLDIR", 0)])
    tables["FeatureComponents"] = idt(["Feature_", "Component_"], ["s38", "s72"],
                                      ["FeatureComponents", "Feature_", "Component_"], feature_components)
    tables["File"] = idt(
        ["File", "Component_", "FileName", "FileSize", "Version", "Language", "Attributes", "Sequence"],
        ["s72", "s72", "l255", "i4", "S72", "S20", "I2", "i2"], ["File", "File"], files)
    tables["Media"] = idt(
        ["DiskId", "LastSequence", "DiskPrompt", "Cabinet", "VolumeLabel", "Source"],
        ["i2", "i2", "L64", "S255", "S32", "S72"], ["Media", "DiskId"],
        [(1, last_sequence, None, "#" + CABINET, None, None)])
    tables["Icon"] = idt(["Name", "Data"], ["s72", "v0"], ["Icon", "Name"], [(ICON_KEY, ICON_KEY)])
    with open(icon, "rb") as f:
        content.update(b"icon\0" + f.read())
    shortcut_columns = ["Shortcut", "Directory_", "Name", "Component_", "Target", "Arguments", "Description",
                        "Hotkey", "Icon_", "IconIndex", "ShowCmd", "WkDir"]
    shortcut_types = ["s72", "s72", "l128", "s72", "s72", "S255", "L255", "I2", "S72", "I2", "I2", "S72"]
    shortcut_name = "NEMUSUZU|" + SHORTCUT_NAME
    tables["Shortcut"] = idt(shortcut_columns, shortcut_types, ["Shortcut", "Shortcut"], [
        ("S_StartMenu", "ProgramMenuFolder", shortcut_name, "C_" + program_key, "[#%s]" % program_key,
         None, None, None, None, None, None, "INSTALLDIR"),
        ("S_Desktop", "DesktopFolder", shortcut_name, "C_DesktopShortcut", "[#%s]" % program_key,
         None, None, None, None, None, None, "INSTALLDIR"),
    ])
    tables["Registry"] = idt(
        ["Registry", "Root", "Key", "Name", "Value", "Component_"], ["s72", "i2", "l255", "L255", "L0", "s72"],
        ["Registry", "Registry"], [
            ("R_MakerFolder", 2, OWN_KEY, "MakerFolder", "#1", "C_MakerFolder"),
            ("R_DesktopShortcut", 2, OWN_KEY, "DesktopShortcut", "#1", "C_DesktopShortcut"),
            ("R_InstallFolder", 2, OWN_KEY, "InstallFolder", "[INSTALLDIR]", "C_MakerFolder"),
        ])
    # 2: on uninstall. The folders go only when empty; a file of the user's
    # own keeps them.
    tables["RemoveFile"] = idt(
        ["FileKey", "Component_", "FileName", "DirProperty", "InstallMode"], ["s72", "s72", "L255", "s72", "i2"],
        ["RemoveFile", "FileKey"], [
            ("RF_InstallFolder", "C_MakerFolder", None, "INSTALLDIR", 2),
            ("RF_MakerFolder", "C_MakerFolder", None, "KIRNAVO", 2),
        ])

    # Older versions are removed (a major upgrade); a newer one only found,
    # and refused by a launch condition. Both bounds exclude this version:
    # Windows Installer compares only the first three numbers.
    tables["Upgrade"] = idt(
        ["UpgradeCode", "VersionMin", "VersionMax", "Language", "Attributes", "Remove", "ActionProperty"],
        ["s38", "S20", "S20", "S255", "i4", "S255", "s72"], ["Upgrade", "UpgradeCode", "VersionMin", "VersionMax",
                                                           "Language", "Attributes"], [
            (UPGRADE_CODE, None, version, None, 1, None, "OLDER_FOUND"),
            (UPGRADE_CODE, version, None, None, 2, None, "NEWER_FOUND"),
        ])
    # The setup program's entry: its uninstaller's command line, if present.
    # The folder this product (this or an earlier version) was installed
    # into, if it is still there.
    tables["AppSearch"] = idt(["Property", "Signature_"], ["s72", "s72"], ["AppSearch", "Property", "Signature_"],
                              [("SETUP_PROGRAM_FOUND", "SetupProgramEntry"), ("RECORDED_FOLDER", "RecordedFolder")])
    tables["RegLocator"] = idt(["Signature_", "Root", "Key", "Name", "Type"], ["s72", "i2", "s255", "S255", "I2"],
                               ["RegLocator", "Signature_"],
                               [("SetupProgramEntry", 2, SETUP_ENTRY_KEY, "UninstallString", 2),
                                ("RecordedFolder", 2, OWN_KEY, "InstallFolder", 0)])
    tables["LaunchCondition"] = idt(["Condition", "Description"], ["s255", "l255"], ["LaunchCondition", "Condition"],
                                    [("Installed OR NOT NEWER_FOUND", MSG_NEWER)])
    # The setup program's install refuses the package through an action of
    # its own (19: show the text and fail), so that its name in the log
    # tells this refusal from the downgrade's.
    tables["CustomAction"] = idt(["Action", "Type", "Source", "Target"], ["s72", "i2", "S72", "S255"],
                                 ["CustomAction", "Action"], [
                                     (REFUSE_ACTION, 19, None, MSG_SETUP_PROGRAM),
                                     # 51: sets a property (here a folder) from formatted text.
                                     ("UseRecordedFolder", 51, "INSTALLDIR", "[RECORDED_FOLDER]"),
                                 ])

    sequence_columns = (["Action", "Condition", "Sequence"], ["s72", "S255", "I2"])
    checks = [("FindRelatedProducts", None, 25), ("AppSearch", None, 50),
              (REFUSE_ACTION, "SETUP_PROGRAM_FOUND AND NOT Installed", 60),
              # A repair, an uninstall or an upgrade acts on the folder the
              # product is in, not on the one INSTALLDIR would name anew.
              ("UseRecordedFolder", "RECORDED_FOLDER AND (Installed OR OLDER_FOUND)", 70),
              ("LaunchConditions", None, 100)]
    costing = [("CostInitialize", None, 800), ("FileCost", None, 900), ("CostFinalize", None, 1000)]
    execute = checks + [("ValidateProductID", None, 700)] + costing + [
        ("MigrateFeatureStates", None, 1200),
        ("InstallValidate", None, 1400),
        ("InstallInitialize", None, 1500),
        # The older version goes first, inside this install's transaction.
        ("RemoveExistingProducts", None, 1510),
        ("ProcessComponents", None, 1600),
        ("UnpublishFeatures", None, 1800),
        ("RemoveRegistryValues", None, 2600),
        ("RemoveShortcuts", None, 3200),
        ("RemoveFiles", None, 3500),
        ("RemoveFolders", None, 3600),
        ("CreateFolders", None, 3700),
        ("InstallFiles", None, 4000),
        ("CreateShortcuts", None, 4500),
        ("WriteRegistryValues", None, 5000),
        ("RegisterUser", None, 6000),
        ("RegisterProduct", None, 6100),
        ("PublishFeatures", None, 6300),
        ("PublishProduct", None, 6400),
        ("InstallFinalize", None, 6600),
    ]
    ui = checks + [("ValidateProductID", None, 700)] + costing + [
        ("MigrateFeatureStates", None, 1200), ("ExecuteAction", None, 1300)]
    # Advertising: what Group Policy's assignment to computers runs.
    advertise = [("CostInitialize", None, 800), ("CostFinalize", None, 1000), ("InstallValidate", None, 1400),
                 ("InstallInitialize", None, 1500), ("CreateShortcuts", None, 4500), ("PublishFeatures", None, 6300),
                 ("PublishProduct", None, 6400), ("InstallFinalize", None, 6600)]
    admin = costing + [("InstallValidate", None, 1400), ("InstallInitialize", None, 1500),
                       ("InstallAdminPackage", None, 3900), ("InstallFiles", None, 4000),
                       ("InstallFinalize", None, 6600)]
    for name, rows in [("InstallExecuteSequence", execute), ("InstallUISequence", ui),
                       ("AdvtExecuteSequence", advertise), ("AdminExecuteSequence", admin),
                       ("AdminUISequence", costing + [("ExecuteAction", None, 1300)])]:
        tables[name] = idt(*sequence_columns, [name, "Action"], rows)

    for name in sorted(tables):
        content.update(name.encode() + b"\0" + tables[name].encode("utf-8"))
    # The package code changes with anything in the package, and only then.
    summary = [
        (1, 932),
        (2, "インストール データベース"),
        (3, PRODUCT_NAME),
        (4, MANUFACTURER),
        (5, "Installer, MSI, ねむ鈴"),
        (6, "%s %s のインストール データベースです。" % (PRODUCT_NAME, version)),
        (7, "Intel;1041"),
        (9, guid("package " + content.hexdigest())),
        (14, 200),
        (15, 2),  # compressed files, long names
        (19, 2),
    ]
    tables["_SummaryInformation"] = idt(["PropertyId", "Value"], ["i2", "l255"],
                                        ["_SummaryInformation", "PropertyId"], summary)

    order = ["_ForceCodepage"] + sorted(tables)
    for name in sorted(tables):
        with open(os.path.join(work, name + ".idt"), "wb") as out:
            out.write(tables[name].encode("cp932"))
    with open(os.path.join(work, "_ForceCodepage.idt"), "wb") as out:
        out.write(b"\r\n\r\n932\t_ForceCodepage\r\n")
    with open(os.path.join(work, "tables.txt"), "w") as out:
        out.write("\n".join(name + ".idt" for name in order) + "\n")
    with open(os.path.join(work, "cab-order.txt"), "w") as out:
        out.write("\n".join(f[0] for f in files) + "\n")


if __name__ == "__main__":
    main(sys.argv)
