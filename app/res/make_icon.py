#!/usr/bin/env python3
"""Writes oscilloscope.ico: icon 128 of the sample program, a 32 x 32 and a 16 x 16 image of
16 colours, showing a green trace on a dark screen with a grey frame. Standard library only."""
import math
import struct
import sys

# The 16-colour palette, as (blue, green, red, 0) entries; only the first few are used.
PALETTE = [(0, 0, 0), (128, 128, 128), (192, 192, 192), (0, 255, 0), (40, 40, 40)] + [(0, 0, 0)] * 11
BLACK, GREY, SILVER, GREEN, DARK = range(5)


def picture(size):
    """Rows from the top, each a list of palette indices."""
    rows = [[DARK] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                rows[y][x] = SILVER
            elif x in (1, size - 2) or y in (1, size - 2):
                rows[y][x] = GREY
            elif (x - 2) % (size // 4) == 0 or (y - 2) % (size // 4) == 0:
                rows[y][x] = BLACK  # the grid
    inner = size - 4
    previous = None
    for x in range(2, size - 2):  # a sine across the screen
        y = int(round(size / 2 - (inner / 2 - 2) * math.sin((x - 2) * 2 * math.pi / inner)))
        for yy in ([y] if previous is None else range(min(previous, y), max(previous, y) + 1)):
            rows[yy][x] = GREEN
        previous = y
    return rows


def image(size):
    rows = picture(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor = b""
    for row in reversed(rows):  # bottom-up, two pixels a byte, rows padded to 4 bytes
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
        xor += packed + b"\0" * (-len(packed) % 4)
    mask_row = b"\0" * (((size + 31) // 32) * 4)  # every pixel opaque
    return header + palette + xor + mask_row * size


def main(path):
    images = [image(32), image(16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "oscilloscope.ico")
