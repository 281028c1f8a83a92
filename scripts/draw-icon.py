#!/usr/bin/env python3
"""Draws the program's icon: a page of text lines, one line marked in red (an XSTR
statement), and a green badge with an arrow (writing it out).

The icon is made of rectangles on a 16 x 16 grid, so it is exact at 32 x 32 (2 pixels a unit)
and 48 x 48 (3 pixels a unit). Writes, into the folder given (default ui/icons):
  tarnex-32.xpm  the program's own icon, 32 x 32 in at most 16 colours
  tarnex-32.png, tarnex-48.png, tarnex.svg  for the desktop's icon theme
Standard library only."""

import os
import struct
import sys
import zlib

NAVY, WHITE, GREY, RED, GREEN, DARKGREEN = (
    "#1f3a68", "#ffffff", "#9aa4b2", "#d0362b", "#2e8b57", "#1b5e3a")

# (x, y, width, height, colour) in grid units, painted in order.
SHAPES = [
    (2, 1, 11, 14, NAVY),        # the page's edge
    (3, 2, 9, 12, WHITE),        # the page
    (4, 3, 7, 1, GREY),          # text lines
    (4, 5, 5, 1, GREY),
    (4, 7, 7, 1, RED),           # the XSTR line
    (4, 9, 3, 1, GREY),
    (4, 11, 3, 1, GREY),
    (8, 8, 7, 7, DARKGREEN),     # the badge's edge
    (9, 9, 5, 5, GREEN),         # the badge
    (9, 11, 3, 1, WHITE),        # arrow shaft
    (12, 9, 1, 5, WHITE),        # arrow head
    (13, 10, 1, 3, WHITE),
]
GRID = 16


def raster(size):
    unit = size // GRID
    pixels = [[None] * size for _ in range(size)]
    for x, y, w, h, colour in SHAPES:
        for row in range(y * unit, (y + h) * unit):
            for col in range(x * unit, (x + w) * unit):
                pixels[row][col] = colour
    return pixels


def rgba(colour):
    if colour is None:
        return (0, 0, 0, 0)
    return (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)


def write_png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + b"".join(bytes(rgba(c)) for c in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def write_xpm(path, pixels):
    colours = sorted({c for row in pixels for c in row if c is not None})
    assert len(colours) < 16, "the 32 x 32 icon must stay within 16 colours"
    keys = {None: " "}
    keys.update({c: "abcdefghijklmnop"[i] for i, c in enumerate(colours)})
    lines = ['"%d %d %d 1",' % (len(pixels), len(pixels), len(keys)), '"  c None",']
    lines += ['"%s c %s",' % (keys[c], c) for c in colours]
    lines += ['"%s",' % "".join(keys[c] for c in row) for row in pixels]
    lines[-1] = lines[-1].rstrip(",")
    with open(path, "w") as out:
        out.write("/* XPM */\nstatic const char *tarnex[] = {\n")
        out.write("\n".join(lines) + "\n};\n")


def write_svg(path):
    rects = "\n".join(
        '  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % shape for shape in SHAPES)
    with open(path, "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" '
                  'viewBox="0 0 16 16" shape-rendering="crispEdges">\n'
                  "  <title>TARNEX</title>\n%s\n</svg>\n" % rects)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "ui", "icons")
    os.makedirs(folder, exist_ok=True)
    write_xpm(os.path.join(folder, "tarnex-32.xpm"), raster(32))
    write_png(os.path.join(folder, "tarnex-32.png"), raster(32))
    write_png(os.path.join(folder, "tarnex-48.png"), raster(48))
    write_svg(os.path.join(folder, "tarnex.svg"))


if __name__ == "__main__":
    main()
