#!/usr/bin/env python3
"""Draws the interface atlas's nine-sliced frames into this folder.

Button.png (32 x 32, border 8) and Panel.png (24 x 24, border 6) are its
output and are what the data build reads; run it again after changing a
look. Both are opaque in their middle, dark enough that white labels on them
keep a contrast of at least 4.5:1. The atlas's other pictures (stars, rank
and result badges, the spinner) are painted by the data build itself from
their descriptions in Data.json.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


def framed(size, rings, middle, corner=2):
    """Rings of colour from the edge in (each (width, rgb)), then the middle;
    the outermost corner pixels are left transparent so the frame reads round."""
    w, h = size

    def pixel(x, y):
        d = min(x, y, w - 1 - x, h - 1 - y)
        cx = min(x, w - 1 - x)
        cy = min(y, h - 1 - y)
        if cx + cy < corner:
            return (0, 0, 0, 0)
        edge = 0
        for width, rgb in rings:
            if d < edge + width:
                return rgb + (255,)
            edge += width
        return middle + (255,)

    return pixel


# A deep blue button: a dark outline, a lighter bevel band, a darker face.
write_png("Button.png", 32, 32, framed((32, 32), [(2, (16, 36, 70)), (6, (44, 104, 180))], (30, 82, 150)))
# A jade panel with a gold rim.
write_png("Panel.png", 24, 24, framed((24, 24), [(1, (214, 170, 60)), (1, (10, 40, 28)), (4, (16, 64, 42))], (18, 72, 48), 1))
# The result board: near black with a gold rim, its rows a dark slate, so
# that the board's light and saturated label colours all keep 4.5:1.
write_png("BoardPanel.png", 24, 24, framed((24, 24), [(2, (214, 170, 60))], (8, 10, 18), 1))
write_png("BoardRow.png", 24, 24, framed((24, 24), [(1, (58, 70, 96))], (24, 30, 46), 1))
