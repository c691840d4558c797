#!/usr/bin/env python3
"""Copies a PE program and damages the resource directory's data entry for its
version block (type 16, name 1), as a broken download or a tampered copy might.

Usage: damage_version_entry.py IN.exe OUT.exe MODE
  huge      the entry claims 0x7FFFFFF0 bytes
  megabyte  the entry claims 1 MB, more than the image holds
  outside   the entry points past the end of the image
"""
import struct
import sys

RT_VERSION = 16
VS_VERSION_INFO = 1


def child(data, root, directory, wanted_id):
    """The target field of the entry with this id (the first entry for None)."""
    named, ids = struct.unpack_from("<HH", data, directory + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
        if wanted_id is None or (not name & 0x80000000 and name == wanted_id):
            return target
    raise SystemExit(f"no resource entry {wanted_id}")


def main():
    source, out, mode = sys.argv[1:4]
    data = bytearray(open(source, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    size_of_image = struct.unpack_from("<I", data, optional + 56)[0]
    resource_rva = struct.unpack_from("<I", data, optional + 96 + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if rva <= resource_rva < rva + max(virtual_size, raw_size):
            root = raw + (resource_rva - rva)
            break
    else:
        raise SystemExit("no section holds the resource directory")

    directory = root
    for wanted in (RT_VERSION, VS_VERSION_INFO):
        target = child(data, root, directory, wanted)
        if not target & 0x80000000:
            raise SystemExit("unexpected resource tree")
        directory = root + (target & 0x7FFFFFFF)
    entry = root + child(data, root, directory, None)  # the first language: a data entry
    rva, size = struct.unpack_from("<II", data, entry)
    if mode == "huge":
        size = 0x7FFFFFF0
    elif mode == "megabyte":
        size = 0x100000
    elif mode == "outside":
        rva = size_of_image + 0x10000
    else:
        raise SystemExit(f"unknown mode {mode}")
    struct.pack_into("<II", data, entry, rva, size)
    open(out, "wb").write(data)


if __name__ == "__main__":
    main()
