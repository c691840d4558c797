#!/usr/bin/env python3
"""Prints the names of the DLLs a MinGW program delay-loads, one a line.

MinGW's delay-import libraries keep their descriptors in the code section
and leave the PE header's delay-import directory empty, so objdump shows
none. A descriptor (ImgDelayDescr) is found by its shape: RVA attributes
(1), its DLL name, import address table and name table inside .didat, and
no bound or unload table and no time stamp.
Usage: delay-imports.py PROGRAM.exe"""
import struct
import sys


def sections(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    count = struct.unpack_from("<H", image, pe + 6)[0]
    optional = struct.unpack_from("<H", image, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(count):
        name, vsize, rva, rawsize, rawptr = struct.unpack_from("<8sIIII", image, table + 40 * i)
        yield name.rstrip(b"\0").decode(), rva, max(vsize, rawsize), rawptr, rawsize


def main(path):
    image = open(path, "rb").read()
    found = list(sections(image))
    didat = [s for s in found if s[0] == ".didat"]
    if not didat:
        return 0
    _, d_rva, d_size, d_raw, _ = didat[0]

    def in_didat(rva):
        return d_rva <= rva < d_rva + d_size

    for _, rva, _, raw, rawsize in found:
        for at in range(raw, raw + rawsize - 31, 4):
            attrs, name, hmod, iat, int_, bound, unload, stamp = struct.unpack_from("<8I", image, at)
            if attrs != 1 or bound or unload or stamp or not hmod:
                continue
            if not (in_didat(name) and in_didat(iat) and in_didat(int_)):
                continue
            start = d_raw + name - d_rva
            text = image[start:image.index(b"\0", start)]
            if text.lower().endswith(b".dll"):
                print(text.decode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
