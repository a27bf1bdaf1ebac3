#!/usr/bin/env python3
"""Writes the control-hint icons of the interaction HUD: a mouse seen from above with its
left or right button lit, 64 x 64 RGBA PNG (content/sprites/hud/mouse_left.png and
mouse_right.png). Standard library only; the same bytes on every run.

Usage: tools/gen_hud_icons.py CONTENT_DIR
"""
import os
import struct
import sys
import zlib

SIZE = 64
OUTLINE = (235, 235, 235, 255)
LIT = (220, 60, 50, 255)
BODY = (40, 40, 44, 200)


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def mouse(lit_side):
    """The mouse is an ellipse 36 wide and 52 tall; the buttons are its top 40 %, split in
    the middle."""
    cx, cy, rx, ry = 31.5, 31.5, 18.0, 26.0
    split_y = cy - ry + 0.4 * 2 * ry
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if d > 1.0:
                row.append((0, 0, 0, 0))
                continue
            edge = d > 0.80
            divider = y < split_y and abs(x - cx) < 1.0 or abs(y - split_y) < 1.0
            button = y < split_y and ((x < cx) if lit_side == "left" else (x > cx))
            if edge or divider:
                row.append(OUTLINE)
            elif button:
                row.append(LIT)
            else:
                row.append(BODY)
        rows.append(row)
    return rows


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    out = os.path.join(content, "sprites", "hud")
    os.makedirs(out, exist_ok=True)
    for side in ("left", "right"):
        png(os.path.join(out, "mouse_%s.png" % side), mouse(side))


if __name__ == "__main__":
    main()
