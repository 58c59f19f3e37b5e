#!/usr/bin/env python3
"""Writes the Windows build's icon and cursor from the committed PNG images.

Usage: make_windows_images.py ICON.png OUT.ico CURSOR.png OUT.cur

Each image is stored as one 32-bit bitmap with its alpha channel and a
one-bit mask, the form every version of Windows and Wine reads. The cursor's
hot spot is its centre, as in the Qt build. Reads 8-bit RGBA PNG files only
(the form resources/render_images.sh writes).
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(f"{path}: want 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prior[i]
            c = prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prior = line
    return width, height, rows


def dib(width, height, rows):
    """The bitmap as an icon resource stores it: bottom-up BGRA, then the mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(
        bytes(v for x in range(width) for v in (row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]))
        for row in reversed(rows))
    mask_stride = ((width + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def write(path, kind, image, field1, field2):
    width, height, rows = image
    body = dib(width, height, rows)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, field1, field2, len(body), 6 + 16)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, kind, 1) + entry + body)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    write(sys.argv[2], 1, read_png(sys.argv[1]), 1, 32)  # icon: planes, bits
    cursor = read_png(sys.argv[3])
    write(sys.argv[4], 2, cursor, cursor[0] // 2, cursor[1] // 2)  # cursor: hot spot


if __name__ == "__main__":
    main()
