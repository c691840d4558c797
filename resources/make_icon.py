#!/usr/bin/env python3
"""Draws MAINICON: a sleepy bell (closed eyes, a small "z") on a 32x32,
32-bit image with soft alpha edges, and writes it as Nemusuzu.ico."""
import math
import struct
import sys

SIZE = 32
SS = 4  # supersampling per axis for soft edges


def inside(x, y):
    """Colour (r, g, b) of the shape at (x, y), or None when outside."""
    # "z" at the top right
    zx, zy = x - 24.0, y - 2.0
    if 0 <= zx <= 6 and 0 <= zy <= 6:
        if zy <= 1.2 or zy >= 4.8 or abs((6 - zx) - zy) <= 0.9:
            return (70, 110, 200)
    # clapper
    if (x - 15.5) ** 2 + (y - 27.0) ** 2 <= 3.2 ** 2:
        return (150, 95, 20)
    # top knob
    if (x - 15.5) ** 2 + (y - 4.5) ** 2 <= 2.4 ** 2:
        return (200, 140, 30)
    # bell body: a dome over a flaring skirt
    if 5.0 <= y <= 25.0:
        t = (y - 5.0) / 20.0
        half = 5.5 + 6.0 * math.sqrt(t) + 2.5 * t ** 3
        if abs(x - 15.5) <= half:
            # rim band
            if y >= 23.0:
                return (190, 125, 20)
            # closed sleepy eyes: two small downward arcs
            for ex in (11.5, 19.5):
                d = math.hypot(x - ex, y - 13.0)
                if 1.6 <= d <= 2.6 and y >= 13.0:
                    return (90, 60, 10)
            shade = int(40 * (x - 10) / 12)
            return (max(0, min(255, 250 - shade)), max(0, min(255, 205 - shade)), 60)
    return None


def pixels():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                    if c:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            a = round(255 * hits / (SS * SS))
            rgb = [v // hits for v in acc] if hits else [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], a))
        rows.append(row)
    return rows


def ico(rows):
    xor = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for (r, g, b, a) in row)
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + bytes(mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "Nemusuzu.ico"
    with open(out, "wb") as f:
        f.write(ico(pixels()))
