#!/usr/bin/python3
"""Writes the tiled-map test fixtures next to this script.

solid.png (32 x 16): tile set "solid", no margin or spacing: id 1 red, id 2 green.
marks.png (36 x 36): tile set "marks", first id 10, margin 1, spacing 2, 2 x 2 tiles of 16:
  id 10 blue, id 11 yellow, id 12 cyan, id 13 black with a white top-left quarter (shows flips).
  The margin and spacing pixels are magenta, so a wrong cut shows up as magenta.
keyed.png (16 x 16): the left half magenta (the colour key of the tests), the right half red.
tall.png (16 x 32): blue; wide.png (32 x 16): yellow. Tiles larger than a 16 x 16 cell, for the
  draw-order and image-collection tests.
hello.tmx: 4 x 3 cells of 16 x 16 (64 x 48 units), tile sets solid and marks;
  layer "ground" (csv):      1 2 1 2 / 2 1 2 1 / 1 1 2 2        (rows from the top)
  layer "marks" (base64):    0 10 0 0 / 0 0 11 0 / 13h 0 0 13vd  (h: flipped horizontally, vd: turned a quarter anticlockwise)
  object groups "collision" (objects 5 then 2: file order, not id order) and "spawn"
  (a tile object and a point with typed properties).
Run again with /usr/bin/python3 tests/data/tilemap/make_fixtures.py; the output is committed.
"""
import base64
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))

RED, GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)
YELLOW, CYAN, MAGENTA = (255, 255, 0, 255), (0, 255, 255, 255), (255, 0, 255, 255)
BLACK, WHITE = (0, 0, 0, 255), (255, 255, 255, 255)
H_FLAG, V_FLAG, D_FLAG = 0x80000000, 0x40000000, 0x20000000


def solid():
    im = Image.new("RGBA", (32, 16))
    im.paste(RED, (0, 0, 16, 16))
    im.paste(GREEN, (16, 0, 32, 16))
    im.save(os.path.join(HERE, "solid.png"))


def marks():
    im = Image.new("RGBA", (36, 36), MAGENTA)
    for k, colour in enumerate([BLUE, YELLOW, CYAN, BLACK]):
        x, y = 1 + (k % 2) * 18, 1 + (k // 2) * 18
        im.paste(colour, (x, y, x + 16, y + 16))
    im.paste(WHITE, (19, 19, 27, 27))  # id 13: the top-left quarter of its tile
    im.save(os.path.join(HERE, "marks.png"))


def larger():
    im = Image.new("RGBA", (16, 16), MAGENTA)
    im.paste(RED, (8, 0, 16, 16))
    im.save(os.path.join(HERE, "keyed.png"))
    Image.new("RGBA", (16, 32), BLUE).save(os.path.join(HERE, "tall.png"))
    Image.new("RGBA", (32, 16), YELLOW).save(os.path.join(HERE, "wide.png"))


def hello():
    ground = [[1, 2, 1, 2], [2, 1, 2, 1], [1, 1, 2, 2]]
    overlay = [[0, 10, 0, 0], [0, 0, 11, 0], [13 | H_FLAG, 0, 0, 13 | V_FLAG | D_FLAG]]
    csv = ",\n".join(",".join(str(g) for g in row) for row in ground)
    raw = b"".join(struct.pack("<I", g) for row in overlay for g in row)
    b64 = base64.b64encode(raw).decode()
    text = f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="16" tileheight="16" infinite="0">
 <properties>
  <property name="title" value="hello"/>
 </properties>
 <tileset firstgid="10" name="marks" tilewidth="16" tileheight="16" spacing="2" margin="1" tilecount="4" columns="2">
  <image source="marks.png" width="36" height="36"/>
 </tileset>
 <tileset firstgid="1" name="solid" tilewidth="16" tileheight="16" tilecount="2" columns="2">
  <image source="solid.png" width="32" height="16"/>
 </tileset>
 <layer id="1" name="ground" width="4" height="3">
  <data encoding="csv">
{csv}
</data>
 </layer>
 <objectgroup id="2" name="collision">
  <object id="5" name="wall" type="obstacle" x="16" y="8" width="32" height="16"/>
  <object id="2" x="0" y="32" width="16" height="16.5"/>
 </objectgroup>
 <layer id="3" name="marks" width="4" height="3">
  <properties>
   <property name="kind" value="overlay"/>
  </properties>
  <data encoding="base64">
   {b64}
  </data>
 </layer>
 <objectgroup id="4" name="spawn">
  <object id="7" name="flag" gid="11" x="32" y="48"/>
  <object id="8" name="start" class="marker" x="8" y="40">
   <properties>
    <property name="count" type="int" value="3"/>
    <property name="speed" type="float" value="2.5"/>
    <property name="open" type="bool" value="true"/>
    <property name="label" value="go"/>
    <property name="x" type="int" value="999"/>
   </properties>
   <point/>
  </object>
 </objectgroup>
</map>
"""
    with open(os.path.join(HERE, "hello.tmx"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    solid()
    marks()
    larger()
    hello()
