"""The Windows Installer tables this package uses: each table's columns with
their types, the key columns marked with *, stated once. Types are IDT's:
s/l a string (l: localizable), i an integer of 2 or 4 bytes, v a stream;
an upper-case letter means the column may be null.

write_idt() checks each row against its table before writing it: every
column named, no unknown column, nothing null where null is not allowed,
numbers in their range and keys unique.
"""

SCHEMA = {
    "AdminExecuteSequence": "Action* s72, Condition S255, Sequence I2",
    "AdminUISequence": "Action* s72, Condition S255, Sequence I2",
    "AdvtExecuteSequence": "Action* s72, Condition S255, Sequence I2",
    "AppSearch": "Property* s72, Signature_* s72",
    "Binary": "Name* s72, Data v0",
    "Component": "Component* s72, ComponentId S38, Directory_ s72, Attributes i2, Condition S255, KeyPath S72",
    "CreateFolder": "Directory_* s72, Component_* s72",
    "CustomAction": "Action* s72, Type i2, Source S72, Target S255",
    "Directory": "Directory* s72, Directory_Parent S72, DefaultDir l255",
    "Feature": "Feature* s38, Feature_Parent S38, Title L64, Description L255, Display I2, Level i2, "
               "Directory_ S72, Attributes i2",
    "FeatureComponents": "Feature_* s38, Component_* s72",
    "File": "File* s72, Component_ s72, FileName l255, FileSize i4, Version S72, Language S20, Attributes I2, "
            "Sequence i2",
    "Icon": "Name* s72, Data v0",
    "InstallExecuteSequence": "Action* s72, Condition S255, Sequence I2",
    "InstallUISequence": "Action* s72, Condition S255, Sequence I2",
    "LaunchCondition": "Condition* s255, Description l255",
    "Media": "DiskId* i2, LastSequence i2, DiskPrompt L64, Cabinet S255, VolumeLabel S32, Source S72",
    "MsiLockPermissionsEx": "MsiLockPermissionsEx* s72, LockObject s72, Table s32, SDDLText s0, Condition S255",
    "MsiFileHash": "File_* s72, Options i2, HashPart1 i4, HashPart2 i4, HashPart3 i4, HashPart4 i4",
    "Property": "Property* s72, Value l0",
    "RegLocator": "Signature_* s72, Root i2, Key s255, Name S255, Type I2",
    "Registry": "Registry* s72, Root i2, Key l255, Name L255, Value L0, Component_ s72",
    "RemoveFile": "FileKey* s72, Component_ s72, FileName L255, DirProperty s72, InstallMode i2",
    "Shortcut": "Shortcut* s72, Directory_ s72, Name l128, Component_ s72, Target s72, Arguments S255, "
                "Description L255, Hotkey I2, Icon_ S72, IconIndex I2, ShowCmd I2, WkDir S72",
    "Upgrade": "UpgradeCode* s38, VersionMin* S20, VersionMax* S20, Language* S255, Attributes* i4, Remove S255, "
               "ActionProperty s72",
    "_SummaryInformation": "PropertyId* i2, Value l255",
}


def columns(table):
    """[(name, type, is_key)] of a table."""
    result = []
    for column in SCHEMA[table].split(","):
        name, kind = column.split()
        result.append((name.rstrip("*"), kind, name.endswith("*")))
    return result


def _cell(table, name, kind, value):
    if value is None or value == "":
        if kind[0].islower():
            raise SystemExit("%s.%s may not be null" % (table, name))
        return ""
    if kind[0] in "iI":
        limit = 1 << (8 * int(kind[1:]) - 1)
        if not isinstance(value, int) or not -limit <= value < limit:
            raise SystemExit("%s.%s: %r is not a %s-byte number" % (table, name, value, kind[1:]))
        return str(value)
    text = str(value)
    # IDT's escapes for the characters that separate cells and rows.
    return text.replace("\r", "\x11").replace("\n", "\x19").replace("\t", "\x10")


def idt_text(table, rows):
    """The table as IDT text; each row a dict from column name to value."""
    cols = columns(table)
    names = [c[0] for c in cols]
    keys = [c[0] for c in cols if c[2]]
    lines = ["\t".join(names), "\t".join(c[1] for c in cols), "\t".join([table] + keys)]
    seen = set()
    for row in rows:
        unknown = set(row) - set(names)
        if unknown:
            raise SystemExit("%s has no column %s" % (table, ", ".join(sorted(unknown))))
        key = tuple(row.get(k) for k in keys)
        if key in seen:
            raise SystemExit("%s: the key %r twice" % (table, key))
        seen.add(key)
        lines.append("\t".join(_cell(table, n, k, row.get(n)) for n, k, _ in cols))
    return "\r\n".join(lines) + "\r\n"
