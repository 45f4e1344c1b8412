#!/usr/bin/env python3
"""Draws the built-in GUI skin's images into this folder.

The PNGs beside this file are its output and are what the data build reads;
run it again after changing a look. Each image is small and drawn to be
nine-sliced by the skin's borders.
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


def grey(v, a=255):
    return (v, v, v, a)


def panel(size, fill, edge, top_light=0, radius=2, alpha=255):
    """A rounded panel: an edge line, a fill that lightens towards the top."""
    w, h = size

    def pixel(x, y):
        cx = min(x, w - 1 - x)
        cy = min(y, h - 1 - y)
        if cx + cy < radius - 1:
            return (0, 0, 0, 0)
        if cx == 0 or cy == 0 or cx + cy == radius - 1:
            return edge
        shade = top_light * (h - 1 - y) // max(1, h - 1)
        return tuple(min(255, c + shade) for c in fill[:3]) + (fill[3] if len(fill) > 3 else alpha,)

    return pixel


def check(base, mark):
    """A toggle box with a check mark drawn over it."""
    def pixel(x, y):
        on_mark = (x in range(3, 7) and y == x + 3) or (x in range(6, 11) and y == 15 - x) or \
                  (x in range(3, 7) and y == x + 4) or (x in range(6, 11) and y == 16 - x)
        return mark if on_mark else base(x, y)
    return pixel


def main():
    outline = grey(20)
    write_png("box.png", 12, 12, panel((12, 12), (26, 26, 26, 160), (90, 90, 90, 200)))
    buttons = {
        "button.png": (80, 80, 80),
        "button hover.png": (104, 104, 104),
        "button active.png": (48, 48, 48),
        "button on.png": (58, 84, 130),
        "button on hover.png": (74, 104, 156),
    }
    for name, fill in buttons.items():
        write_png(name, 12, 12, panel((12, 12), fill + (255,), outline, top_light=30))
    toggles = {
        "toggle.png": ((70, 70, 70), None),
        "toggle hover.png": ((96, 96, 96), None),
        "toggle active.png": ((44, 44, 44), None),
        "toggle on.png": ((70, 70, 70), (230, 230, 230, 255)),
        "toggle on hover.png": ((96, 96, 96), (255, 255, 255, 255)),
        "toggle on active.png": ((44, 44, 44), (200, 200, 200, 255)),
    }
    for name, (fill, mark) in toggles.items():
        base = panel((14, 14), fill + (255,), outline, top_light=20)
        write_png(name, 14, 14, check(base, mark) if mark else base)
    write_png("horizontal scrollbar.png", 12, 8, panel((12, 8), (30, 30, 30, 200), (60, 60, 60, 220), radius=3))
    write_png("vertical scrollbar.png", 8, 12, panel((8, 12), (30, 30, 30, 200), (60, 60, 60, 220), radius=3))
    write_png("horizontal scrollbar thumb.png", 12, 8, panel((12, 8), (110, 110, 110, 255), outline, 20, 3))
    write_png("vertical scrollbar thumb.png", 8, 12, panel((8, 12), (110, 110, 110, 255), outline, 20, 3))

    def rail(w, h, horizontal):
        def pixel(x, y):
            on = abs((y if horizontal else x) * 2 + 1 - (h if horizontal else w)) <= 2
            return (20, 20, 20, 220) if on else (0, 0, 0, 0)
        return pixel

    write_png("horizontalslider.png", 12, 12, rail(12, 12, True))
    write_png("verticalslider.png", 12, 12, rail(12, 12, False))
    write_png("slider thumb.png", 10, 12, panel((10, 12), (120, 120, 120, 255), outline, 30, 3))
    # The hover image's file name is the one the built-in table gives it.
    write_png("slidert humb hover.png", 10, 12, panel((10, 12), (150, 150, 150, 255), outline, 30, 3))
    write_png("slider thumb active.png", 10, 12, panel((10, 12), (90, 90, 90, 255), outline, 30, 3))

    def window(title):
        def pixel(x, y):
            base = panel((24, 32), (40, 40, 40, 235), (100, 100, 100, 255), radius=3)(x, y)
            if base[3] and 1 <= y <= 16 and 1 <= x <= 22:
                return title
            return base
        return pixel

    write_png("window.png", 24, 32, window((58, 58, 58, 245)))
    write_png("window on.png", 24, 32, window((70, 86, 118, 245)))
    fields = {
        "textfield.png": ((18, 18, 18, 230), (70, 70, 70, 255)),
        "textfield hover.png": ((24, 24, 24, 235), (100, 100, 100, 255)),
        "textfield on.png": ((14, 14, 14, 240), (90, 120, 180, 255)),
    }
    for name, (fill, edge) in fields.items():
        write_png(name, 12, 12, panel((12, 12), fill, edge, radius=2))


if __name__ == "__main__":
    main()
