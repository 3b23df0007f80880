#!/usr/bin/python3
"""Writes the resource-test fixtures next to this script: a tiny sheet page and its plists.

page.png (8 x 4 pixels, RGBA):
  - (0,0) 2x3  the test image U, upright:   R G / B Y / C M   (rows from the top)
  - (3,0) 3x2  U turned 90 degrees clockwise: C B R / M Y G
  - (0,3), (1,3), (2,3)  one pixel each: the frames walk_1..walk_3 (orange, purple, white)
  - everything else transparent
sheet.plist uses the usual keys, alias.plist the alternative ones; not_an_image.png is text.
Run again with /usr/bin/python3 tests/data/resources/make_fixtures.py; the output is committed.
"""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))

R, G, B, Y = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255)
C, M = (0, 255, 255, 255), (255, 0, 255, 255)
ORANGE, PURPLE, WHITE = (255, 128, 0, 255), (128, 0, 255, 255), (255, 255, 255, 255)

UPRIGHT = [[R, G], [B, Y], [C, M]]


def rotated_clockwise(rows):
    h, w = len(rows), len(rows[0])
    return [[rows[h - 1 - c][r] for c in range(h)] for r in range(w)]


def page():
    img = Image.new("RGBA", (8, 4), (0, 0, 0, 0))
    for y, row in enumerate(UPRIGHT):
        for x, px in enumerate(row):
            img.putpixel((x, y), px)
    for y, row in enumerate(rotated_clockwise(UPRIGHT)):
        for x, px in enumerate(row):
            img.putpixel((3 + x, y), px)
    for i, px in enumerate([ORANGE, PURPLE, WHITE]):
        img.putpixel((i, 3), px)
    img.save(os.path.join(HERE, "page.png"), optimize=False)


HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
"""

TAIL = """    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>%d</integer>
        <key>textureFileName</key><string>page.png</string>
        <key>size</key><string>{8,4}</string>
    </dict>
</dict>
</plist>
"""


def frame(name, keys, rect, offset, rotated, source):
    k_frame, k_offset, k_rotated, k_source = keys
    return (
        "        <key>%s</key>\n        <dict>\n"
        "            <key>%s</key><string>%s</string>\n"
        "            <key>%s</key><string>%s</string>\n"
        "            <key>%s</key><%s/>\n"
        "            <key>%s</key><string>%s</string>\n"
        "        </dict>\n"
        % (name, k_frame, rect, k_offset, offset, k_rotated, "true" if rotated else "false",
           k_source, source))


def sheets():
    usual = ("frame", "offset", "rotated", "sourceSize")
    body = "".join([
        frame("upright.png", usual, "{{0,0},{2,3}}", "{0,0}", False, "{2,3}"),
        # Rotated frames give their upright size; the page holds them 3 wide and 2 tall.
        frame("rotated.png", usual, "{{3,0},{2,3}}", "{0,0}", True, "{2,3}"),
        # U trimmed out of a 6x5 image in which it sat at column 1, row 0.
        frame("trimmed.png", usual, "{{0,0},{2,3}}", "{-1,1}", False, "{6,5}"),
        frame("trimmed_rotated.png", usual, "{{3,0},{2,3}}", "{-1,1}", True, "{6,5}"),
        frame("walk_1.png", usual, "{{0,3},{1,1}}", "{0,0}", False, "{1,1}"),
        frame("walk_2.png", usual, "{{1,3},{1,1}}", "{0,0}", False, "{1,1}"),
        frame("walk_3.png", usual, "{{2,3},{1,1}}", "{0,0}", False, "{1,1}"),
    ])
    with open(os.path.join(HERE, "sheet.plist"), "w") as f:
        f.write(HEAD + body + TAIL % 2)
    alias = ("textureRect", "spriteOffset", "textureRotated", "spriteSourceSize")
    body = frame("alias_trimmed_rotated.png", alias, "{{3,0},{2,3}}", "{-1,1}", True, "{6,5}")
    with open(os.path.join(HERE, "alias.plist"), "w") as f:
        f.write(HEAD + body + TAIL % 3)
    with open(os.path.join(HERE, "not_an_image.png"), "w") as f:
        f.write("this is text, not a PNG\n")


if __name__ == "__main__":
    page()
    sheets()
