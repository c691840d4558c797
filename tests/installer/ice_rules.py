"""The documented logic of each ICE (Windows Installer's internal consistency
evaluators) that applies to this package, read against its tables. No ICE
validator runs on Linux; each function here is one ICE page of Microsoft's
ICE reference (https://learn.microsoft.com/en-us/windows/win32/msi/ice-reference),
cited above it, narrowed to the tables this package has. Each yields one
line per finding; the validator's warnings count as findings too, since the
package is to validate clean.

`t` is the package as check-package-rules.py reads it: each table a list of
rows (dicts of strings), absent tables missing, and "_Summary" the summary
information as {name: text}.
"""
import re

# Folders in the user's profile. Those of the first set vary with ALLUSERS
# (all users' folders in a per-machine install); those of the second are
# the user's own whatever ALLUSERS says (the list of ICE91's page).
PROFILE_FOLDERS_BY_ALLUSERS = {"DesktopFolder", "ProgramMenuFolder", "StartMenuFolder", "StartupFolder",
                               "TemplateFolder"}
PER_USER_ONLY_FOLDERS = {"AppDataFolder", "FavoritesFolder", "NetHoodFolder", "PersonalFolder", "PrintHoodFolder",
                         "RecentFolder", "SendToFolder", "MyPicturesFolder", "LocalAppDataFolder"}
PROFILE_FOLDERS = PROFILE_FOLDERS_BY_ALLUSERS | PER_USER_ONLY_FOLDERS

# The system folder properties: Directory rows of these names are the
# standard way to name the folders, not a clash with a property (ICE99).
SYSTEM_FOLDERS = PROFILE_FOLDERS | {
    "TARGETDIR", "ProgramFilesFolder", "ProgramFiles64Folder", "CommonFilesFolder", "CommonFiles64Folder",
    "CommonAppDataFolder", "SystemFolder", "System64Folder", "System16Folder", "WindowsFolder", "WindowsVolume",
    "TempFolder", "FontsFolder", "AdminToolsFolder", "LocalAppDataFolder"}
# Windows Installer's own properties (its Property Reference) that are no
# folder; a Directory row of one of these names clashes with it (ICE99).
INSTALLER_PROPERTY_NAMES = {
    "ACTION", "ADDDEFAULT", "ADDLOCAL", "ADDSOURCE", "ADVERTISE", "ALLUSERS", "ARPINSTALLLOCATION", "ARPNOMODIFY",
    "ARPPRODUCTICON", "ARPURLINFOABOUT", "COMPADDLOCAL", "COMPANYNAME", "CustomActionData", "DISABLEROLLBACK",
    "EXECUTEACTION", "FILEADDLOCAL", "INSTALLLEVEL", "Installed", "LIMITUI", "MSIFASTINSTALL", "MSIINSTANCEGUID",
    "MsiLogFileLocation", "OriginalDatabase", "PackageCode", "PATCH", "PIDKEY", "PRIMARYFOLDER", "ProductCode",
    "ProductLanguage", "ProductName", "ProductVersion", "REBOOT", "REINSTALL", "REINSTALLMODE", "REMOVE",
    "ROOTDRIVE", "SecureCustomProperties", "SHORTFILENAMES", "SOURCELIST", "SourceDir", "TRANSFORMS", "UILevel",
    "UpgradeCode", "UPGRADINGPRODUCTCODE", "USERNAME", "VersionNT"}

SEQUENCE_TABLES = ["InstallExecuteSequence", "InstallUISequence", "AdminExecuteSequence", "AdminUISequence",
                   "AdvtExecuteSequence"]


def prop(t, name):
    return next((r["Value"] for r in t.get("Property") or [] if r["Property"] == name), "")


def seq(t, table):
    return {r["Action"]: int(r["Sequence"]) for r in t.get(table) or [] if r["Sequence"]}


def rows(t, table):
    return t.get(table) or []


def parents(t):
    return {r["Directory"]: r["Directory_Parent"] for r in rows(t, "Directory")}


def folders_up(t, directory):
    """The directory and its ancestors, itself first."""
    up, chain = parents(t), []
    while directory and directory not in chain:
        chain.append(directory)
        directory = up.get(directory)
    return chain


def under_profile(t, directory):
    return any(d in PROFILE_FOLDERS for d in folders_up(t, directory))


def under_per_user_only(t, directory):
    return any(d in PER_USER_ONLY_FOLDERS for d in folders_up(t, directory))


def is_public(name):
    return bool(name) and name == name.upper() and re.match(r"^[A-Z_][A-Z0-9_.]*$", name) is not None


# ---------------------------------------------------------------- ICE03
# https://learn.microsoft.com/en-us/windows/win32/msi/ice03 checks each cell
# against its column's data type and each foreign key against the table it
# names. Data types read here: Filename
# (https://learn.microsoft.com/en-us/windows/win32/msi/filename): a short
# name always, 8.3, the long one after a bar; WildCardFilename, the same
# with * and ? allowed; DefaultDir, one or two Filenames "target[:source]",
# "." allowed; GUID, upper case in braces; Identifier.
_BAD_IN_BOTH = set('\\/?|><:*"')
_BAD_IN_SHORT = set("+,;=[] ")
_SHORT = re.compile(r"^[^.]{1,8}(\.[^.]{1,3})?$")


def filename_fault(text, wildcards=False, dot_allowed=False):
    """Why `text` is no Filename (or WildCardFilename), or None."""
    if dot_allowed and text == ".":
        return None
    short, bar, long = text.partition("|")
    allowed = set("*?") if wildcards else set()
    if not short or short.endswith(" "):
        return "no short name"
    if (set(short) & (_BAD_IN_BOTH | _BAD_IN_SHORT)) - allowed or not _SHORT.match(short):
        return "%r is no short (8.3) name" % short
    if bar and (not long or (set(long) & _BAD_IN_BOTH) - allowed):
        return "%r is no long name" % long
    return None


def default_dir_fault(text):
    for part in text.split(":"):
        fault = filename_fault(part, dot_allowed=True)
        if fault and part != "SourceDir":
            return fault
    return None


GUID = re.compile(r"^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$")
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_.]*$")

# (table, column, the table whose key it names)
FOREIGN_KEYS = [("Component", "Directory_", "Directory"), ("Directory", "Directory_Parent", "Directory"),
                ("File", "Component_", "Component"), ("FeatureComponents", "Feature_", "Feature"),
                ("FeatureComponents", "Component_", "Component"), ("CreateFolder", "Directory_", "Directory"),
                ("CreateFolder", "Component_", "Component"), ("Registry", "Component_", "Component"),
                ("RemoveFile", "Component_", "Component"), ("Shortcut", "Component_", "Component"),
                ("Shortcut", "Directory_", "Directory"), ("Shortcut", "Icon_", "Icon"),
                ("Feature", "Directory_", "Directory"), ("MsiFileHash", "File_", "File"),
                ("AppSearch", "Signature_", "RegLocator")]
KEYS = {"Directory": "Directory", "Component": "Component", "File": "File", "Feature": "Feature", "Icon": "Name",
        "RegLocator": "Signature_", "Registry": "Registry", "Binary": "Name"}
# (table, column, kind): the typed columns of this package's tables.
TYPED = [("File", "FileName", "Filename"), ("Shortcut", "Name", "Filename"),
         ("RemoveFile", "FileName", "WildCardFilename"), ("Directory", "DefaultDir", "DefaultDir"),
         ("Component", "ComponentId", "GUID")] + [(table, key, "Identifier") for table, key in KEYS.items()]


def ice03(t, _):
    for table, column, target in FOREIGN_KEYS:
        keys = {r[KEYS[target]] for r in rows(t, target)}
        for r in rows(t, table):
            if r.get(column) and r[column] not in keys:
                yield "ICE03: %s.%s %r is not a valid foreign key into %s" % (table, column, r[column], target)
    for table, column, kind in TYPED:
        for r in rows(t, table):
            value = r.get(column)
            if not value:
                continue
            if kind == "Filename":
                fault = filename_fault(value)
            elif kind == "WildCardFilename":
                fault = filename_fault(value, wildcards=True)
            elif kind == "DefaultDir":
                fault = default_dir_fault(value)
            elif kind == "GUID":
                fault = None if GUID.match(value) else "not an upper-case GUID in braces"
            else:
                fault = None if IDENTIFIER.match(value) else "not an identifier"
            if fault:
                yield "ICE03: %s.%s %r: %s" % (table, column, value, fault)


# ---------------------------------------------------------------- ICE08
# https://learn.microsoft.com/en-us/windows/win32/msi/ice08: no two
# components share a ComponentId.
def ice08(t, _):
    seen = {}
    for c in rows(t, "Component"):
        if c["ComponentId"] and c["ComponentId"] in seen:
            yield "ICE08: %s and %s share the code %s" % (seen[c["ComponentId"]], c["Component"], c["ComponentId"])
        seen[c["ComponentId"]] = c["Component"]


# ---------------------------------------------------------------- ICE12
# https://learn.microsoft.com/en-us/windows/win32/msi/ice12: a type 35
# action (sets a directory) comes after CostFinalize; a type 51 action that
# sets a property which is a Directory row comes before it.
def ice12(t, _):
    directories = {d["Directory"] for d in rows(t, "Directory")}
    actions = {a["Action"]: a for a in rows(t, "CustomAction")}
    for table in SEQUENCE_TABLES:
        s = seq(t, table)
        if "CostFinalize" not in s:
            continue
        for name, n in s.items():
            action = actions.get(name)
            if not action:
                continue
            kind = int(action["Type"]) & 0x3F
            if kind == 35 and n < s["CostFinalize"]:
                yield "ICE12: the type 35 action %s comes before CostFinalize in %s" % (name, table)
            if kind == 51 and action["Source"] in directories and n > s["CostFinalize"]:
                yield "ICE12: the type 51 action %s sets the folder %s after CostFinalize in %s" % (
                    name, action["Source"], table)


# ---------------------------------------------------------------- ICE18
# https://learn.microsoft.com/en-us/windows/win32/msi/ice18: a component
# whose key path is its folder (KeyPath null), with no file of its own
# there, lists that folder in CreateFolder.
def ice18(t, _):
    for c in rows(t, "Component"):
        if c["KeyPath"]:
            continue
        if any(f["Component_"] == c["Component"] for f in rows(t, "File")):
            continue
        if any(r["Component_"] == c["Component"] and r["DirProperty"] == c["Directory_"]
               for r in rows(t, "RemoveFile")):
            continue
        if not any(r["Component_"] == c["Component"] and r["Directory_"] == c["Directory_"]
                   for r in rows(t, "CreateFolder")):
            yield "ICE18: %s's key path is the folder %s, which CreateFolder does not list" % (
                c["Component"], c["Directory_"])


# ---------------------------------------------------------------- ICE21
# https://learn.microsoft.com/en-us/windows/win32/msi/ice21: every
# component belongs to a feature.
def ice21(t, _):
    featured = {r["Component_"] for r in rows(t, "FeatureComponents")}
    for c in rows(t, "Component"):
        if c["Component"] not in featured:
            yield "ICE21: %s belongs to no feature" % c["Component"]


# ---------------------------------------------------------------- ICE30
# https://learn.microsoft.com/en-us/windows/win32/msi/ice30: two components
# never install a file of the same name, long or short, into the same
# folder (compared through the Directory table's names, as ICE30 resolves
# them without evaluating properties).
def folder_names(t, directory):
    rows_by = {d["Directory"]: d for d in rows(t, "Directory")}
    names = []
    for d in folders_up(t, directory):
        target = rows_by[d]["DefaultDir"].split(":")[0] if d in rows_by else d
        names.append(d if target == "." or d == "TARGETDIR" else target.split("|")[-1].lower())
    return tuple(reversed(names))


def ice30(t, _):
    directory_of = {c["Component"]: c["Directory_"] for c in rows(t, "Component")}
    seen = {}
    for f in rows(t, "File"):
        folder = folder_names(t, directory_of.get(f["Component_"], ""))
        for name in {part.lower() for part in f["FileName"].split("|")}:
            other = seen.get((folder, name))
            if other and other[1] != f["Component_"]:
                yield "ICE30: %s (%s) and %s (%s) both install %r into %s" % (
                    other[0], other[1], f["File"], f["Component_"], name, "\\".join(folder))
            seen[(folder, name)] = (f["File"], f["Component_"])


# ---------------------------------------------------------------- ICE38, ICE43
def registry_key_path_under_hkcu(t, component):
    """ICE38's and ICE43's demand: the key path is a registry value of the
    component's own under HKCU. ICE43's page names root 1 or -1 as its fix;
    -1 is what ICE57 then reports."""
    if not int(component["Attributes"]) & 4:
        return "its key path is not a registry value"
    row = next((r for r in rows(t, "Registry") if r["Registry"] == component["KeyPath"]), None)
    if row is None:
        return "its key path %r is no Registry row" % component["KeyPath"]
    if row["Component_"] != component["Component"]:
        return "its key path %s belongs to %s" % (row["Registry"], row["Component_"])
    if row["Root"] not in ("1", "-1"):
        return "its key path %s is under root %s, not HKCU" % (row["Registry"], row["Root"])
    return None


# https://learn.microsoft.com/en-us/windows/win32/msi/ice38: a component
# that installs into the user's profile is keyed to an HKCU value.
def ice38(t, _):
    for c in rows(t, "Component"):
        if under_profile(t, c["Directory_"]):
            fault = registry_key_path_under_hkcu(t, c)
            if fault:
                yield "ICE38: %s installs into the profile and %s" % (c["Component"], fault)


def advertised(t, shortcut):
    return shortcut["Target"] in {r["Feature"] for r in rows(t, "Feature")}


# https://learn.microsoft.com/en-us/windows/win32/msi/ice43: a component
# with a non-advertised shortcut is keyed to an HKCU value.
def ice43(t, _):
    components = {c["Component"]: c for c in rows(t, "Component")}
    for s in rows(t, "Shortcut"):
        if not advertised(t, s):
            fault = registry_key_path_under_hkcu(t, components[s["Component_"]])
            if fault:
                yield "ICE43: the shortcut %s is not advertised and %s" % (s["Shortcut"], fault)


# ---------------------------------------------------------------- ICE57
# https://learn.microsoft.com/en-us/windows/win32/msi/ice57: a component does
# not mix per-user and per-machine data (registry values, files, a folder as
# key path, non-advertised shortcuts). Root -1 (HKMU) is "either": the
# page's Component3 (an either value beside a per-machine key path) and
# Component4 (per-user data with an either key path) are errors. Root 0
# (HKCR) follows ALLUSERS as -1 does and is read as either too.
USER, MACHINE, EITHER = "per-user", "per-machine", "either per-user or per-machine"


def registry_kind(root):
    return {"1": USER, "2": MACHINE, "3": MACHINE}.get(root, EITHER)


def folder_kind(t, directory):
    return USER if under_profile(t, directory) else MACHINE


def ice57(t, _):
    registry = {r["Registry"]: r for r in rows(t, "Registry")}
    files = {f["File"]: f for f in rows(t, "File")}
    for c in rows(t, "Component"):
        name = c["Component"]
        data = [registry_kind(r["Root"]) for r in rows(t, "Registry") if r["Component_"] == name]
        data += [folder_kind(t, c["Directory_"]) for f in rows(t, "File") if f["Component_"] == name]
        data += [folder_kind(t, s["Directory_"]) for s in rows(t, "Shortcut")
                 if s["Component_"] == name and not advertised(t, s)]
        if int(c["Attributes"]) & 4 and c["KeyPath"] in registry:
            key = registry_kind(registry[c["KeyPath"]]["Root"])
        elif c["KeyPath"] in files:
            key = folder_kind(t, c["Directory_"])
        else:
            key = folder_kind(t, c["Directory_"])
            data.append(key)
        kinds = set(data)
        if key == MACHINE and USER in kinds:
            yield "ICE57: %s has both per-user and per-machine data with a per-machine key path" % name
        elif key == MACHINE and EITHER in kinds:
            yield "ICE57: %s has a registry entry that can be either per-user or per-machine " \
                  "and a per-machine key path" % name
        elif key == USER and MACHINE in kinds:
            yield "ICE57 (warning): %s has both per-user and per-machine data with an HKCU key path" % name
        elif key == EITHER and USER in kinds:
            yield "ICE57: %s has per-user data and a key path that can be either per-user or per-machine" % name


# ---------------------------------------------------------------- ICE61
# https://learn.microsoft.com/en-us/windows/win32/msi/ice61: each Upgrade
# row's ActionProperty is public, secure, not authored in Property and of
# that row alone; VersionMax is not below VersionMin; and no row removes
# this version or a newer one.
def version_tuple(text):
    return tuple(int(n) for n in text.split(".")) if text else None


def ice61(t, _):
    secure = set(prop(t, "SecureCustomProperties").split(";"))
    authored = {r["Property"] for r in rows(t, "Property")}
    version = version_tuple(prop(t, "ProductVersion"))
    seen = set()
    for u in rows(t, "Upgrade"):
        name = u["ActionProperty"]
        if not is_public(name) or name not in secure:
            yield "ICE61: the Upgrade property %s is not a public secure property" % name
        if name in authored:
            yield "ICE61: the Upgrade property %s is authored in the Property table" % name
        if name in seen:
            yield "ICE61: the Upgrade property %s is used by two rows" % name
        seen.add(name)
        attributes = int(u["Attributes"])
        low, high = version_tuple(u["VersionMin"]), version_tuple(u["VersionMax"])
        if low and high and high < low:
            yield "ICE61: the Upgrade row of %s has VersionMax below VersionMin" % name
        # 2: only detect; 256: VersionMin inclusive; 512: VersionMax inclusive.
        if not attributes & 2:
            if high is None or high > version or (high == version and attributes & 512):
                yield "ICE61: the Upgrade row of %s removes this version %s or a newer one" % (
                    name, prop(t, "ProductVersion"))
        if u["UpgradeCode"] != prop(t, "UpgradeCode"):
            yield "ICE61: an Upgrade row names another UpgradeCode"


# ---------------------------------------------------------------- ICE63
# https://learn.microsoft.com/en-us/windows/win32/msi/ice63:
# RemoveExistingProducts lies between InstallValidate and InstallInitialize,
# right after InstallInitialize (or InstallExecute), or after
# InstallFinalize. "Right after" read strictly: no action between.
def ice63(t, _):
    s = seq(t, "InstallExecuteSequence")
    rep = s.get("RemoveExistingProducts")
    if rep is None:
        return
    def right_after(action):
        return action in s and s[action] < rep and not [a for a, n in s.items() if s[action] < n < rep]
    if s.get("InstallValidate", 1e9) < rep < s.get("InstallInitialize", -1):
        return
    if right_after("InstallInitialize") or right_after("InstallExecute") or right_after("InstallExecuteAgain"):
        return
    if rep > s.get("InstallFinalize", 1e9):
        return
    yield "ICE63: RemoveExistingProducts (%d) is not where ICE63 allows it" % rep


# ---------------------------------------------------------------- ICE64
# https://learn.microsoft.com/en-us/windows/win32/msi/ice64: a folder of ours
# in the user's profile is removed by a RemoveFile row.
def ice64(t, _):
    removed = {r["DirProperty"] for r in rows(t, "RemoveFile") if not r["FileName"]}
    for d in rows(t, "Directory"):
        if d["Directory"] not in PROFILE_FOLDERS and under_profile(t, d["Directory"]) and d["Directory"] not in removed:
            yield "ICE64: the profile folder %s is not removed (RemoveFile)" % d["Directory"]


# ---------------------------------------------------------------- ICE66
# https://learn.microsoft.com/en-us/windows/win32/msi/ice66: the summary's
# schema (page count) is at least what the tables need: the first Windows
# Installer version that has the table, times 100 (each table's page:
# MsiFileHash 2.0, MsiLockPermissionsEx 5.0).
TABLE_SCHEMA = {"MsiFileHash": 200, "MsiLockPermissionsEx": 500}


def ice66(t, _):
    pages = int(t["_Summary"].get("Page count", "0") or 0)
    for table, needed in sorted(TABLE_SCHEMA.items()):
        if table in t and pages < needed:
            yield "ICE66: the %s table needs schema %d; the summary says %d" % (table, needed, pages)


# ---------------------------------------------------------------- ICE67, ICE69
REFERENCE = re.compile(r"\[([#!$])([^\]]+)\]")


def target_component(t, shortcut):
    """The component of the file that a non-advertised shortcut starts:
    [#key] as ICE67 reads it, or [FOLDER]name of a file in that folder."""
    files = {f["File"]: f for f in rows(t, "File")}
    match = REFERENCE.fullmatch(shortcut["Target"])
    if match and match.group(1) in "#!" and match.group(2) in files:
        return files[match.group(2)]["Component_"]
    match = re.fullmatch(r"\[([A-Za-z_][A-Za-z0-9_.]*)\](.+)", shortcut["Target"])
    if match:
        directory_of = {c["Component"]: c["Directory_"] for c in rows(t, "Component")}
        for f in files.values():
            if directory_of[f["Component_"]] == match.group(1) and \
                    f["FileName"].split("|")[-1].lower() == match.group(2).lower():
                return f["Component_"]
    return None


# https://learn.microsoft.com/en-us/windows/win32/msi/ice67: a non-advertised
# shortcut's target is of the shortcut's own component, or of one whose
# attributes keep it where it is (local only: neither 1, source only, nor
# 2, optional).
def ice67(t, _):
    components = {c["Component"]: c for c in rows(t, "Component")}
    for s in rows(t, "Shortcut"):
        if advertised(t, s):
            continue
        target = target_component(t, s)
        if target and target != s["Component_"] and int(components[target]["Attributes"]) & 3:
            yield "ICE67: the shortcut %s starts a file of %s, which may run from the source" % (s["Shortcut"], target)


# https://learn.microsoft.com/en-us/windows/win32/msi/ice69: a formatted
# string's [#file], [!file] or [$component] names the row's own component:
# another component in the same feature is a warning, in another feature an
# error. Read in this package's formatted columns that belong to a component.
FORMATTED = {"Shortcut": ["Target", "Arguments", "Description"], "Registry": ["Key", "Name", "Value"]}


def ice69(t, _):
    files = {f["File"]: f["Component_"] for f in rows(t, "File")}
    features = {}
    for r in rows(t, "FeatureComponents"):
        features.setdefault(r["Component_"], set()).add(r["Feature_"])
    for table, columns in FORMATTED.items():
        for r in rows(t, table):
            for column in columns:
                for kind, key in REFERENCE.findall(r.get(column) or ""):
                    other = files.get(key) if kind in "#!" else key
                    if other and other != r["Component_"]:
                        same = features.get(other, set()) & features.get(r["Component_"], set())
                        yield "ICE69%s: %s %s (of %s) names %s of %s in its %s" % (
                            " (warning)" if same else "", table, r[table], r["Component_"], key, other, column)


# ---------------------------------------------------------------- ICE72
# https://learn.microsoft.com/en-us/windows/win32/msi/ice72: only custom
# actions of types 19, 35 and 51 in the advertise sequence.
ADVERTISE_TYPES = {19, 35, 51}


def ice72(t, _):
    actions = {a["Action"]: int(a["Type"]) for a in rows(t, "CustomAction")}
    for action in seq(t, "AdvtExecuteSequence"):
        if action in actions and actions[action] & 0x3F not in ADVERTISE_TYPES:
            yield "ICE72: the custom action %s (type %d) in the advertise sequence" % (action, actions[action])


# ---------------------------------------------------------------- ICE77
# https://learn.microsoft.com/en-us/windows/win32/msi/ice77: an in-script
# custom action (type bit 1024: deferred, and so roll-back and commit too)
# lies between InstallInitialize and InstallFinalize, in
# InstallExecuteSequence and AdminExecuteSequence, and both are there.
def ice77(t, _):
    in_script = {a["Action"] for a in rows(t, "CustomAction") if int(a["Type"]) & 1024}
    for table in ("InstallExecuteSequence", "AdminExecuteSequence"):
        s = seq(t, table)
        if table not in t:
            continue
        if "InstallInitialize" not in s or "InstallFinalize" not in s:
            yield "ICE77: InstallInitialize or InstallFinalize is missing from %s" % table
            continue
        for action in in_script & set(s):
            if not s["InstallInitialize"] < s[action] < s["InstallFinalize"]:
                yield "ICE77: the in-script action %s is not between InstallInitialize and InstallFinalize in %s" % (
                    action, table)


# ---------------------------------------------------------------- ICE80
# https://learn.microsoft.com/en-us/windows/win32/msi/ice80: the template
# says Intel (32-bit) unless a component is 64-bit (attribute 256) or a
# script custom action is (type bit 4096), and it holds ProductLanguage.
def ice80(t, _):
    platform, _, languages = t["_Summary"].get("Template", "").partition(";")
    wide = [c["Component"] for c in rows(t, "Component") if int(c["Attributes"]) & 256]
    wide += [a["Action"] for a in rows(t, "CustomAction") if int(a["Type"]) & 4096 and int(a["Type"]) & 0x7 in (5, 6)]
    if platform == "Intel" and wide:
        yield "ICE80: the template says Intel, but %s are 64-bit" % ", ".join(wide)
    if platform != "Intel" and not wide:
        yield "ICE80: the template says %s, and nothing is 64-bit" % platform
    if prop(t, "ProductLanguage") not in languages.split(","):
        yield "ICE80: the template's languages %r lack ProductLanguage %s" % (languages, prop(t, "ProductLanguage"))


# ---------------------------------------------------------------- ICE82
# https://learn.microsoft.com/en-us/windows/win32/msi/ice82: RegisterProduct,
# RegisterUser, PublishProduct and PublishFeatures are all in
# InstallExecuteSequence, and no two actions of a sequence table share a
# number.
def ice82(t, _):
    s = seq(t, "InstallExecuteSequence")
    missing = [a for a in ("RegisterProduct", "RegisterUser", "PublishProduct", "PublishFeatures") if a not in s]
    if missing:
        yield "ICE82: InstallExecuteSequence lacks %s" % ", ".join(missing)
    for table in SEQUENCE_TABLES:
        by_number = {}
        for action, n in seq(t, table).items():
            if n in by_number:
                yield "ICE82 (warning): %s and %s share the number %d in %s" % (by_number[n], action, n, table)
            by_number[n] = action


# ---------------------------------------------------------------- ICE90, ICE91
# https://learn.microsoft.com/en-us/windows/win32/msi/ice90: a shortcut's
# folder is no public (all upper-case) property under the user's profile.
def ice90(t, _):
    for s in rows(t, "Shortcut"):
        if is_public(s["Directory_"]) and under_profile(t, s["Directory_"]):
            yield "ICE90 (warning): the shortcut %s is in the public property %s under the profile" % (
                s["Shortcut"], s["Directory_"])


# https://learn.microsoft.com/en-us/windows/win32/msi/ice91: no file or
# shortcut goes into a folder that is the user's own whatever ALLUSERS says.
def ice91(t, _):
    directory_of = {c["Component"]: c["Directory_"] for c in rows(t, "Component")}
    for f in rows(t, "File"):
        if under_per_user_only(t, directory_of[f["Component_"]]):
            yield "ICE91 (warning): the file %s goes into a per-user-only folder" % f["File"]
    for s in rows(t, "Shortcut"):
        if under_per_user_only(t, s["Directory_"]):
            yield "ICE91 (warning): the shortcut %s goes into a per-user-only folder" % s["Shortcut"]


# ---------------------------------------------------------------- ICE99
# https://learn.microsoft.com/en-us/windows/win32/msi/ice99: no Directory row
# takes the name of one of Windows Installer's own properties.
def ice99(t, _):
    for d in rows(t, "Directory"):
        if d["Directory"] in INSTALLER_PROPERTY_NAMES and d["Directory"] not in SYSTEM_FOLDERS:
            yield "ICE99: the folder %s has the name of a Windows Installer property" % d["Directory"]


# ---------------------------------------------------------------- ICE55, ICE104
def lock_object_exists(t, row):
    table = row["Table"]
    if table == "CreateFolder":
        return any(r["Directory_"] == row["LockObject"] for r in rows(t, "CreateFolder"))
    key = {"File": "File", "Registry": "Registry"}.get(table)
    return key is not None and any(r[key] == row["LockObject"] for r in rows(t, table))


# https://learn.microsoft.com/en-us/windows/win32/msi/ice55: each
# LockPermissions row names an object that exists, and a permission.
def ice55(t, _):
    for r in rows(t, "LockPermissions"):
        if not lock_object_exists(t, r):
            yield "ICE55: LockPermissions names %s in %s, which is not there" % (r["LockObject"], r["Table"])
        if not r.get("Permission"):
            yield "ICE55: LockPermissions gives %s on %s no permission" % (r["User"], r["LockObject"])


# https://learn.microsoft.com/en-us/windows/win32/msi/ice-104: only one of
# LockPermissions and MsiLockPermissionsEx; each MsiLockPermissionsEx row
# names an object that exists, with SDDL text of the right form.
SDDL = re.compile(r"^(O:[^:]+?)?(G:[^:]+?)?(D:[A-Z]*(\([^()]*\))+)?(S:[A-Z]*(\([^()]*\))+)?$")


def ice104(t, _):
    if "LockPermissions" in t and "MsiLockPermissionsEx" in t:
        yield "ICE104: both LockPermissions and MsiLockPermissionsEx are in the package"
    for r in rows(t, "MsiLockPermissionsEx"):
        if not lock_object_exists(t, r):
            yield "ICE104: MsiLockPermissionsEx names %s in %s, which is not there" % (r["LockObject"], r["Table"])
        if not r.get("SDDLText") or not SDDL.match(r["SDDLText"]):
            yield "ICE104: MsiLockPermissionsEx %s's SDDLText %r is no FormattedSDDLText" % (
                r["MsiLockPermissionsEx"], r.get("SDDLText"))


RULES = [ice03, ice08, ice12, ice18, ice21, ice30, ice38, ice43, ice55, ice57, ice61, ice63, ice64, ice66, ice67,
         ice69, ice72, ice77, ice80, ice82, ice90, ice91, ice99, ice104]
