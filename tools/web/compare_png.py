#!/usr/bin/env python3
"""Checks the browser build's picture of a scene against the desktop build's picture of it:
same size, close colours on average, and both a drawn scene (not blank, not one colour, not dark).
compare_png.py WEB.png NATIVE.png"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: only 8-bit RGB or RGBA pictures are read (depth {depth}, colour {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def marks(name, w, h, px):
    """A drawn scene, not a blank or a single colour: many colours, not dark."""
    problems = []
    colours = {tuple(c >> 4 for c in px[y][x]) for y in range(0, h, 4) for x in range(0, w, 4)}
    if len(colours) < 40:
        problems.append(f"{name}: only {len(colours)} colours: not a drawn scene")
    mean = sum(sum(px[y][x]) for y in range(0, h, 4) for x in range(0, w, 4)) / (3 * len(range(0, h, 4)) * len(range(0, w, 4)))
    if mean < 40:
        problems.append(f"{name}: dark all over (mean {mean:.0f} of 255)")
    return problems


web, native = sys.argv[1:3]
ww, wh, wp = read_png(web)
nw, nh, np_ = read_png(native)
problems = marks(web, ww, wh, wp) + marks(native, nw, nh, np_)
if (ww, wh) != (nw, nh):
    problems.append(f"sizes differ: {ww}x{wh} in the browser, {nw}x{nh} on the desktop")
else:
    total = sum(abs(a - b) for y in range(0, wh, 2) for x in range(0, ww, 2) for a, b in zip(wp[y][x], np_[y][x]))
    mean = total / (3 * ((wh + 1) // 2) * ((ww + 1) // 2))
    print(f"mean colour difference {mean:.2f} (of 255)")
    if mean > 6:
        problems.append(f"the pictures differ by {mean:.1f} on average per channel")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
