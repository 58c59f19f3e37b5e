#!/usr/bin/env python3
"""Writes splitter.png: the 32 x 32 mouse cursor of the splitter bar.

Two vertical bars with arrows pointing left and right, black with a one-pixel
white outline, on a transparent ground. Drawn pixel by pixel so that the file
is the same on every run. Usage: make_splitter_cursor.py OUTPUT.png
"""
import struct
import sys
import zlib

SIZE = 32


def black_pixels():
    black = set()
    half = []
    # The left half; the right one mirrors it about the centre.
    for y in range(8, 24):  # a bar, two pixels wide
        half += [(13, y), (14, y)]
    for x in range(7, 12):  # the arrow's shaft
        half += [(x, 15), (x, 16)]
    for x in range(2, 8):  # its head, the tip at the left
        spread = x - 2
        for y in range(15 - spread, 17 + spread):
            half.append((x, y))
    for x, y in half:
        black.add((x, y))
        black.add((SIZE - 1 - x, y))
    return black


def outline(black):
    white = set()
    for x, y in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    white.add(p)
    return white


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    black = black_pixels()
    white = outline(black)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if (x, y) in black:
                row += [0, 0, 0, 255]
            elif (x, y) in white:
                row += [255, 255, 255, 255]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    with open(sys.argv[1], "wb") as out:
        out.write(png(rows))


if __name__ == "__main__":
    main()
