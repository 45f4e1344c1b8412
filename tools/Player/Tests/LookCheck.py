#!/usr/bin/env python3
"""Judges frames of the running game as a player would see them.

  LookCheck.py CHECKS_FILE FRAMES_DIR

Each line of CHECKS_FILE (blank lines and # comments aside) is one check on
one frame, in window pixels from the top-left corner:

  contrast FRAME X0 Y0 X1 Y1 MIN WHAT
      the text in the box against what is behind it: the box's most common
      colour is the background, its pixels farthest from it (the glyphs'
      cores) the text; their contrast ratio (WCAG's relative luminance) is
      at least MIN.
  opaque FRAME X0 Y0 X1 Y1 R G B TOLERANCE WHAT
      no pixel of the box is within TOLERANCE of the colour (what would show
      through a panel that let the table be seen).
  colour FRAME X0 Y0 X1 Y1 R G B TOLERANCE COUNT WHAT
      at least COUNT pixels of the box are within TOLERANCE of the colour.
  height FRAME X0 Y0 X1 Y1 MIN WHAT
      the text in the box (its pixels at least half as far from the box's
      most common colour as the farthest) spans at least MIN pixel rows:
      glyphs tall enough to read.
  distinct FRAME Y0 Y1 X0 X1 [X0 X1 ...] MIN WHAT
      the boxes (one row of tiles) differ pairwise by at least MIN on average
      per pixel: faces that can be told apart.
FRAME may be FIRST..LAST (say frame01760.png..frame02100.png): the check
holds when it holds in one of the frames kept between the two, for what
shows for a moment whose frame depends on when the servers answered.
Prints every failure; exits 1 when one fails.
"""
import os
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 6
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
    bpp = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    rows, prev, k = [], bytearray(width * bpp), 0
    for _ in range(height):
        f = raw[k]
        line = bytearray(raw[k + 1:k + 1 + width * bpp])
        k += 1 + width * bpp
        for x in range(len(line)):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def box(rows, x0, y0, x1, y1):
    return [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]


def near(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def judge(kind, rows, rest, line):
    """One check on one frame: (failure, None) or (None, what it saw)."""
    note = None
    if kind == "contrast":
        x0, y0, x1, y1 = map(int, rest[:4])
        least, what = float(rest[4]), " ".join(rest[5:])
        pixels = box(rows, x0, y0, x1, y1)
        back = Counter(pixels).most_common(1)[0][0]
        far = sorted(pixels, key=lambda p: -sum(abs(a - b) for a, b in zip(p, back)))
        text = far[:max(1, len(far) // 50)]
        mean = tuple(sum(p[i] for p in text) / len(text) for i in range(3))
        seen = ratio(mean, back)
        if seen < least:
            return ("%s: contrast %.2f:1 of text %s on %s, below %.1f:1" %
                    (what, seen, tuple(int(v) for v in mean), back, least)), None
        else:
            note = "%s: contrast %.2f:1" % (what, seen)
    elif kind == "opaque":
        x0, y0, x1, y1, r, g, b, tol = map(int, rest[:8])
        what = " ".join(rest[8:])
        seen = sum(1 for p in box(rows, x0, y0, x1, y1) if near(p, (r, g, b), tol))
        if seen:
            return "%s: %d pixels of the colour behind show through" % (what, seen), None
    elif kind == "colour":
        x0, y0, x1, y1, r, g, b, tol, count = map(int, rest[:9])
        what = " ".join(rest[9:])
        seen = sum(1 for p in box(rows, x0, y0, x1, y1) if near(p, (r, g, b), tol))
        if seen < count:
            return "%s: %d pixels of (%d, %d, %d), fewer than %d" % (what, seen, r, g, b, count), None
    elif kind == "height":
        x0, y0, x1, y1, least = map(int, rest[:5])
        what = " ".join(rest[5:])
        back = Counter(box(rows, x0, y0, x1, y1)).most_common(1)[0][0]

        def distance(p):
            return sum(abs(a - b) for a, b in zip(p, back))
        farthest = max(distance(p) for p in box(rows, x0, y0, x1, y1))
        inked = [y for y in range(y0, y1)
                 if farthest and any(2 * distance(rows[y][x]) >= farthest for x in range(x0, x1))]
        seen = inked[-1] - inked[0] + 1 if inked else 0
        if seen < least:
            return "%s: text %d pixels high, below %d" % (what, seen, least), None
        else:
            note = "%s: text %d pixels high" % (what, seen)
    elif kind == "distinct":
        numbers = [token for token in rest if token.lstrip("-").replace(".", "", 1).isdigit()]
        what = " ".join(rest[len(numbers):])
        y0, y1, least = int(numbers[0]), int(numbers[1]), float(numbers[-1])
        spans = [(int(numbers[i]), int(numbers[i + 1])) for i in range(2, len(numbers) - 1, 2)]
        crops = [box(rows, a, y0, b, y1) for a, b in spans]
        for i in range(len(crops)):
            for j in range(i + 1, len(crops)):
                n = min(len(crops[i]), len(crops[j]))
                diff = sum(sum(abs(p - q) for p, q in zip(crops[i][k], crops[j][k])) for k in range(n)) / max(1, n)
                if diff < least:
                    return ("%s: tiles %d and %d differ by %.1f per pixel, below %.1f" %
                            (what, i, j, diff, least)), None
    else:
        return "%s: no such check" % line, None
    return None, note


def main():
    checks, frames = sys.argv[1], sys.argv[2]
    cache, failures = {}, []

    def frame(name):
        if name not in cache:
            cache[name] = read_png(os.path.join(frames, name))
        return cache[name]

    for line in open(checks, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        kind, name, *rest = line.split()
        # FIRST..LAST: the check holds in one of the frames kept between
        # them, for a sight whose frame depends on when the servers answer.
        if ".." in name:
            first, last = name.split("..", 1)
            names = sorted(f for f in os.listdir(frames) if first <= f <= last and f.endswith(".png"))
        else:
            names = [name]
        failure, note = "%s: no frame %s" % (line, name), None
        for one in names:
            try:
                rows = frame(one)
            except OSError:
                continue
            failure, note = judge(kind, rows, rest, line)
            if failure is None:
                break
        if failure is not None:
            failures.append(failure)
        elif note is not None:
            print(note)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
