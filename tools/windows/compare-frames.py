#!/usr/bin/env python3
"""Compares two folders of PNG screenshots by name, as the reference pictures' test does: a pixel
matches when no channel differs by more than 32, and two pictures match when at most 40 pixels do
not (the shades of anti-aliased glyph edges). Prints one line a picture and fails when any
picture is missing, has another size, or is off by more.

    compare-frames.py FOLDER_A FOLDER_B
"""
import os
import struct
import sys
import zlib

CHANNEL_TOLERANCE = 32
MAX_OFF_PIXELS = 40


def read_png(path):
    """The picture's width, height and rows of RGBA bytes (8 bits a channel, not interlaced)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures, not interlaced")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predicted = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + predicted) & 0xFF
        rows.append(bytes(row) if channels == 4 else
                    b"".join(bytes(row[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        previous = row
    return width, height, rows


def off_pixels(a, b):
    if a[:2] != b[:2]:
        return None
    off = 0
    for row_a, row_b in zip(a[2], b[2]):
        if row_a == row_b:
            continue
        for i in range(0, len(row_a), 4):
            if any(abs(row_a[i + c] - row_b[i + c]) > CHANNEL_TOLERANCE for c in range(3)):
                off += 1
    return off


def main():
    first, second = sys.argv[1], sys.argv[2]
    names = sorted(set(os.listdir(first)) | set(os.listdir(second)))
    failed = not names
    for name in names:
        if not (os.path.exists(os.path.join(first, name)) and
                os.path.exists(os.path.join(second, name))):
            print(f"{name}: in one folder only")
            failed = True
            continue
        off = off_pixels(read_png(os.path.join(first, name)), read_png(os.path.join(second, name)))
        if off is None:
            print(f"{name}: the sizes differ")
            failed = True
        else:
            print(f"{name}: {off} pixels off (at most {MAX_OFF_PIXELS} may be)")
            failed = failed or off > MAX_OFF_PIXELS
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
