#!/usr/bin/env python3
"""Writes raw version blocks (the binary form of a VERSIONINFO resource) for
the version-reading tests, each built node by node so that lengths, types and
padding can be set wrong on purpose where a test needs it.

Usage: make_version_blocks.py OUTDIR NAME...   writes OUTDIR/NAME.bin for each NAME.
"""
import pathlib
import struct
import sys

BINARY, TEXT = 0, 1


def pad4(buf):
    buf.extend(b"\0" * (-len(buf) % 4))


def node(key, wtype, value=b"", value_length=None, children=()):
    """One node: wLength, wValueLength, wType, key, padding, value, children.

    wLength covers everything up to the end of the last child; each child
    starts on a 32-bit boundary. wValueLength counts characters for text
    values and bytes for binary ones unless a test gives its own.
    """
    buf = bytearray(6)
    buf += key.encode("utf-16-le") + b"\0\0"
    pad4(buf)
    buf += value
    for child in children:
        pad4(buf)
        buf += child
    if value_length is None:
        value_length = len(value) // 2 if wtype == TEXT else len(value)
    if len(buf) > 0xFFFF:
        raise ValueError(f"node {key!r} too long")
    struct.pack_into("<HHH", buf, 0, len(buf), value_length, wtype)
    return bytes(buf)


def string(key, text, length=None, nul=True):
    """A String node; `length` overrides the stored character count."""
    value = text.encode("utf-16-le") + (b"\0\0" if nul else b"")
    return node(key, TEXT, value, length)


def table(name, strings):
    return node(name, TEXT, children=strings)


def string_file_info(*tables):
    return node("StringFileInfo", TEXT, children=tables)


def var_file_info(translations, length=None):
    value = b"".join(struct.pack("<HH", language, code_page) for language, code_page in translations)
    return node("VarFileInfo", TEXT, children=[node("Translation", BINARY, value, length)])


def version_info(*children):
    fixed = struct.pack(
        "<13I",
        0xFEEF04BD,  # signature
        0x00010000,  # structure version 1.0
        0x00010000, 0x00000000,  # file version 1.0.0.0
        0x00010000, 0x00000000,  # product version 1.0.0.0
        0x3F, 0,  # flags mask, flags
        0x00040004,  # VOS_NT_WINDOWS32
        2, 0,  # VFT_DLL, no subtype
        0, 0,  # date
    )
    return node("VS_VERSION_INFO", BINARY, fixed, len(fixed), children)


JAPANESE = (0x0411, 0x03A4)
US_UNICODE = (0x0409, 0x04B0)

JAPANESE_TABLE = table("041103A4", [
    string("ProductName", "日本語の製品名"),
    string("CompanyName", "日本語の会社名"),
])

CASES = {
    # Only the second translation has a string table: nothing is found.
    "later_translation_has_strings": version_info(
        string_file_info(JAPANESE_TABLE),
        var_file_info([US_UNICODE, JAPANESE]),
    ),
    # Both have one: the first translation's wins.
    "first_translation_chosen": version_info(
        string_file_info(JAPANESE_TABLE, table("040904B0", [string("ProductName", "English product name")])),
        var_file_info([US_UNICODE, JAPANESE]),
    ),
    # One value per edge case, in the usual English/Unicode table.
    "value_edges": version_info(
        string_file_info(table("040904B0", [
            string("Comments", " \t\r\n中 身\r\n\t "),
            string("CompanyName", "\u3000全角で囲む\u3000"),
            string("FileDescription", ""),
            # The stored length runs past the first NUL.
            string("FileVersion", "2.5\0tail"),
            # The stored length stops inside the text.
            string("InternalName", "ABCDEF", length=3),
            # The stored length leaves out the NUL.
            string("LegalCopyright", "(C) Maker", length=9),
            string("LegalTrademarks", " \t \r\n "),
            string("OriginalFilename", "not shown.dll", length=0),
            string("ProductName", "  US Product\tName  "),
            string("ProductVersion", "全角テキスト", length=2),
        ])),
        var_file_info([US_UNICODE]),
    ),
    # A string table but no VarFileInfo at all.
    "no_var_file_info": version_info(string_file_info(JAPANESE_TABLE)),
    # A translation table of length 0.
    "empty_translation": version_info(string_file_info(JAPANESE_TABLE), var_file_info([])),
    # The last value of the block claims far more characters than it has
    # and has no NUL of its own.
    "value_past_block_end": version_info(
        var_file_info([JAPANESE]),
        string_file_info(table("041103A4", [string("ProductName", "末尾", length=0x7FFF, nul=False)])),
    ),
    # A well-formed block, stored under another resource type by the .rc.
    "not_a_version_resource": version_info(string_file_info(JAPANESE_TABLE), var_file_info([JAPANESE])),
}


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    out = pathlib.Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    unknown = [name for name in argv[2:] if name not in CASES]
    if unknown:
        sys.exit(f"unknown version block(s): {', '.join(unknown)}")
    for name in argv[2:]:
        (out / f"{name}.bin").write_bytes(CASES[name])


if __name__ == "__main__":
    main(sys.argv)
