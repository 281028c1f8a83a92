#!/usr/bin/env python3
"""Draws MAINICON, 32 x 32 pixels in the 16 standard colours, and writes it as tarnex.ico.

The picture: a sheet of text with a folded corner, one of its lines marked, and a blue tag
with a yellow X over its lower right corner. Run it again after changing the drawing:
    python3 make_icon.py tarnex.ico
"""
import struct
import sys

# The 16 colours of the standard palette, as (blue, green, red).
PALETTE = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
           (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0),
           (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255)]
BLACK, MAROON, SILVER, GRAY, YELLOW, BLUE, WHITE = 0, 1, 7, 8, 11, 12, 15
SIZE = 32
CLEAR = None


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = colour

    # The sheet, x 3..24, y 1..30, with its top right corner folded over 7 pixels.
    left, right, top, bottom, fold = 3, 24, 1, 30, 7
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:
                continue  # cut off by the fold
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            put(x, y, BLACK if edge else WHITE)
    for i in range(fold):  # the folded flap
        for x in range(right - fold, right - fold + i + 1):
            put(x, top + i, SILVER if x < right - fold + i else BLACK)
    for x in range(right - fold, right + 1):
        put(x, top + fold, BLACK)

    # Lines of text; the third one is marked, as the reports mark the XSTR statements.
    for n, (y, length) in enumerate([(6, 10), (9, 15), (12, 14), (15, 9), (18, 12), (21, 7)]):
        for x in range(6, 6 + length):
            put(x, y, MAROON if n == 2 else GRAY)
    for x in range(5, 22):  # the mark around it
        for y in (11, 13):
            if px[y][x] == WHITE:
                put(x, y, YELLOW)

    # The tag, x 15..30, y 16..30, with an X of two-pixel strokes.
    for y in range(16, 31):
        for x in range(15, 31):
            corner = (x in (15, 30)) and (y in (16, 30))
            if corner:
                continue
            edge = x in (15, 30) or y in (16, 30)
            put(x, y, BLACK if edge else BLUE)
    for i in range(10):
        for dx in (0, 1):
            put(18 + i + dx, 18 + i, YELLOW)
            put(27 - i - dx, 18 + i, YELLOW)
    return px


def ico(px):
    rows = []
    mask = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = bytearray()
        for x in range(0, SIZE, 2):
            a = px[y][x] if px[y][x] is not CLEAR else 0
            b = px[y][x + 1] if px[y][x + 1] is not CLEAR else 0
            row.append(a << 4 | b)
        rows.append(bytes(row))
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if px[y][x] is CLEAR else 0)
        mask.append(struct.pack(">I", bits))
    image = b"".join(rows) + b"".join(mask)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(image), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", *c, 0) for c in PALETTE)
    body = header + palette + image
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4,
                                                             len(body), 22)
    return directory + body


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "tarnex.ico", "wb") as out:
        out.write(ico(draw()))
