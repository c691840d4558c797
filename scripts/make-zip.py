#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files' contents and names:
entries in the order given, every entry stamped with one fixed time (the
last commit's), fixed permissions, fixed compression.

Usage: make-zip.py OUT.zip EPOCH FILE...   (entries are named by basename)
"""
import os
import sys
import time
import zipfile


def main():
    out, epoch, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    # DOS time has a two-second step and starts in 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(out + ".tmp", "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0
            entry.external_attr = 0x20  # the archive attribute, as Windows sets it
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
