#!/usr/bin/env python3
"""Draws the setup wizard's pictures from the program's bell icon: the
welcome/finish page's (164x314) and the page header's (150x57), as 24-bit
BMP files. Usage: make-bitmaps.py WELCOME.bmp HEADER.bmp"""
import os
import struct
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
from make_icon import SIZE, inside  # noqa: E402  the icon's own drawing

BACKGROUND = (255, 250, 235)
SS = 3  # supersampling per axis for soft edges


def draw(width, height, side, left, top):
    """The bell, `side` pixels square at (left, top), on the background."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if not (left <= x < left + side and top <= y < top + side):
                row.append(BACKGROUND)
                continue
            acc = [0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    u = (x - left + (sx + 0.5) / SS) * SIZE / side
                    v = (y - top + (sy + 0.5) / SS) * SIZE / side
                    c = inside(u, v) or BACKGROUND
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(a // (SS * SS) for a in acc))
        rows.append(row)
    return rows


def bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = b"".join(
        b"".join(bytes((b, g, r)) for r, g, b in row) + b"\0" * (stride - width * 3) for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def main():
    welcome, header = sys.argv[1:3]
    with open(welcome, "wb") as out:
        out.write(bmp(draw(164, 314, 128, 18, 60)))
    with open(header, "wb") as out:
        out.write(bmp(draw(150, 57, 48, 96, 4)))


if __name__ == "__main__":
    main()
