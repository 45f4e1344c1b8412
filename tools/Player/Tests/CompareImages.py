#!/usr/bin/env python3
"""Compares two 8-bit RGB or RGBA PNG images (non-interlaced) pixel by pixel.

usage: CompareImages.py <seen.png> <reference.png> <channel tolerance 0-255> <share of pixels allowed off>

A pixel is off when any of its colour channels differs from the reference by
more than the tolerance. Exits 0 when the images have the same size and no
more than the allowed share of pixels is off, 1 otherwise (with a line saying
why), 2 when a file is not such a PNG.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    at, idat, header = 8, [], None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            raise ValueError(path + ": truncated chunk")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise ValueError(path + ": no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing is read")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise ValueError(path + ": the image data does not match its size")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            elif kind != 0:
                raise ValueError(path + ": unknown row filter %d" % kind)
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip().splitlines()[2])
        return 2
    try:
        seen = read_png(argv[1])
        reference = read_png(argv[2])
    except (OSError, ValueError, zlib.error) as error:
        print(error)
        return 2
    tolerance, allowed = int(argv[3]), float(argv[4])
    if seen[:2] != reference[:2]:
        print("the image is %dx%d, the reference %dx%d" % (seen[0], seen[1], reference[0], reference[1]))
        return 1
    width, height = seen[0], seen[1]
    off, worst = 0, 0
    for y in range(height):
        a, b = seen[3][y], reference[3][y]
        for x in range(width):
            diff = max(abs(a[x * seen[2] + c] - b[x * reference[2] + c]) for c in range(3))
            if diff > tolerance:
                off += 1
            worst = max(worst, diff)
    share = off / float(width * height)
    print("%d of %d pixels off by more than %d (largest difference %d)" % (off, width * height, tolerance, worst))
    return 0 if share <= allowed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
