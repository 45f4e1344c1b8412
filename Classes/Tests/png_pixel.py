#!/usr/bin/env python3
"""Prints the RGB of pixel (x, y), counted from the top-left, of an 8-bit RGB or RGBA PNG."""
import os
import sys

# The PNG reader of the player's image comparison.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "Player", "Tests"))
from CompareImages import read_png  # noqa: E402

width, height, channels, rows = read_png(sys.argv[1])
x, y = int(sys.argv[2]), int(sys.argv[3])
print(*rows[y][x * channels:x * channels + 3])
