#!/usr/bin/env python3
"""Draws the menu window's images: a hand cursor and three toolbar icons.

Writes kove/menu/images/{mano.cur,expandir.ico,contraer.ico,subir1.ico}.
Standard library only; the output is deterministic.
"""
import pathlib
import struct
import sys

OUT = pathlib.Path(__file__).resolve().parent.parent / "kove" / "menu" / "images"


def bitmap_header(width, height, bpp, image_bytes, colours):
    # The height of an icon's bitmap counts the colour image and the AND mask.
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bpp, 0,
                       image_bytes, 0, 0, colours, 0)


def and_mask(width, height, opaque):
    """1 = transparent; rows bottom-up, each padded to 32 bits."""
    stride = (width + 31) // 32 * 4
    rows = []
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if not opaque(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return b"".join(rows)


def directory(kind, width, height, colours, planes_or_hx, bpp_or_hy, image):
    header = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0,
                        planes_or_hx, bpp_or_hy, len(image), 6 + 16)
    return header + entry + image


# The hand: a pointing finger up from a fist, outline black on white.
HAND = [
    "......##........................",
    ".....#..#.......................",
    ".....#..#.......................",
    ".....#..#.......................",
    ".....#..#.......................",
    ".....#..###.....................",
    ".....#..#..###..................",
    ".....#..#..#..##................",
    ".....#..#..#..#.#...............",
    ".##..#..#..#..#..#..............",
    "#..#.#........#..#..............",
    "#...##...........#..............",
    ".#...#...........#..............",
    "..#..............#..............",
    "..#..............#..............",
    "...#.............#..............",
    "...#............#...............",
    "....#...........#...............",
    "....#..........#................",
    ".....#.........#................",
    ".....##########.................",
]


def hand_pixel(x, y):
    """'#' outline, 'w' white inside, None transparent."""
    if y >= len(HAND):
        return None
    row = HAND[y]
    if row[x] == "#":
        return "#"
    # Inside when an outline lies on both sides of the pixel on its row.
    left = row[:x].rfind("#")
    right = row.find("#", x + 1)
    if left >= 0 and right >= 0 and y not in (0,):
        return "w"
    return None


def cursor():
    size = 32
    hotspot = (6, 0)  # the fingertip
    palette = struct.pack("<II", 0x00000000, 0x00FFFFFF)
    stride = 4
    xor_rows = []
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if hand_pixel(x, y) == "w":
                row[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(row))
    xor = b"".join(xor_rows)
    mask = and_mask(size, size, lambda x, y: hand_pixel(x, y) is not None)
    image = bitmap_header(size, size, 1, len(xor) + len(mask), 2) + palette + xor + mask
    return directory(2, size, size, 2, hotspot[0], hotspot[1], image)


def icon(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) or None for transparent."""
    colour = bytearray()
    for y in reversed(range(height)):
        for x in range(width):
            p = pixel(x, y)
            r, g, b, a = p if p else (0, 0, 0, 0)
            colour += bytes((b, g, r, a))
    mask = and_mask(width, height, lambda x, y: pixel(x, y) is not None)
    image = bitmap_header(width, height, 32, len(colour) + len(mask), 0) + bytes(colour) + mask
    return directory(1, width, height, 0, 1, 32, image)


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREEN = (34, 139, 34, 255)
BROWN = (139, 90, 43, 255)
BLUE = (30, 80, 200, 255)


def small_tree(x, y):
    """A root and two leaves on the right half: the tree that the buttons act on."""
    if x == 12 and 4 <= y <= 16:
        return BROWN
    if y in (8, 14) and 12 <= x <= 15:
        return BROWN
    if 15 <= x <= 18 and (6 <= y <= 10 or 12 <= y <= 16):
        return GREEN
    if 10 <= x <= 14 and 1 <= y <= 4:
        return GREEN
    return None


def boxed_sign(plus):
    def pixel(x, y):
        if 1 <= x <= 9 and 5 <= y <= 13:
            if x in (1, 9) or y in (5, 13):
                return BLACK
            if y == 9 and 3 <= x <= 7:
                return BLACK
            if plus and x == 5 and 7 <= y <= 11:
                return BLACK
            return WHITE
        return small_tree(x, y)
    return pixel


def up_arrow(x, y):
    # A head of rows 1-8 widening downwards, a shaft of rows 9-15.
    if 1 <= y <= 8:
        half = y - 1
        if abs(x - 10) <= half:
            return BLACK if abs(x - 10) == half or y == 8 else BLUE
    if 9 <= y <= 15 and 7 <= x <= 13:
        return BLACK if x in (7, 13) or y == 15 else BLUE
    return None


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else OUT
    out.mkdir(parents=True, exist_ok=True)
    files = {
        "mano.cur": cursor(),
        "expandir.ico": icon(20, 20, boxed_sign(True)),
        "contraer.ico": icon(20, 20, boxed_sign(False)),
        "subir1.ico": icon(20, 17, up_arrow),
    }
    for name, data in files.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
