#!/usr/bin/python3
"""Makes the starting map for players who make their own battle maps, into res/map/starter/:

  starter.tmx        a small battle island (64 x 64 cells of 60 = 3840 units square) that the Tiled
                     editor opens and `stormcircuit --map res/map/starter/starter.tmx` plays
  starter.tsx        its tile set, kept in its own file so other maps can share it
  starter_tiles.png  the tiles: water, sand, grass, dark grass, road (ids 1 to 5)

Usage: /usr/bin/python3 tools/gen_starter_map.py [--out DIR] [--cells N] [--seed S]
(--out, --cells and --seed make other maps of the same kind, e.g. for trying a battle on a bigger
island; the committed one uses the defaults.)

The map follows docs/maps.md: tile layers "ground" and "deco" (drawn, any names), object groups
"collision" (obstacles), "grass" (cover) and "dynamic" (scenery named after the game's sprite
frames). Each scenery piece gets the footprint the game's own maps give it (tools/map_art.py), as
an obstacle or a grass rectangle. The water around the island is obstacles, so roles stay ashore.
TMX positions are written as the editor keeps them: pixels from the top-left, y down."""

import argparse
import os
import random
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import map_art  # noqa: E402
import palette as P  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
T = 60  # cell size in pixels and map units
WATER, SAND, GRASS, DARK_GRASS, ROAD = 1, 2, 3, 4, 5
SHORE = 10  # cells of water along each edge
BEACH = 2  # cells of sand inside the water


def tiles_png(path):
    colours = [P.SEA, P.SAND, P.GRASS, P.GRASS_DARK, P.shade(P.WOOD, 0.35)]
    rnd = random.Random(7)
    img = Image.new("RGBA", (T * len(colours), T))
    px = img.load()
    for k, (r, g, b) in enumerate(colours):
        for y in range(T):
            for x in range(T):
                d = rnd.randint(-6, 6)  # a little grain, so the grid does not show
                px[k * T + x, y] = (max(0, min(255, r + d)), max(0, min(255, g + d)),
                                    max(0, min(255, b + d)), 255)
    img.save(path)


def tsx(path):
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<tileset version="1.10" tiledversion="1.10.2" name="starter" tilewidth="60" '
                'tileheight="60" tilecount="5" columns="5">\n'
                ' <image source="starter_tiles.png" width="300" height="60"/>\n'
                '</tileset>\n')


def ground(n):
    rows = []
    mid = n // 2
    for r in range(n):
        row = []
        for c in range(n):
            edge = min(r, c, n - 1 - r, n - 1 - c)
            if edge < SHORE:
                t = WATER
            elif edge < SHORE + BEACH:
                t = SAND
            elif r in (mid - 1, mid) or c in (mid - 1, mid):
                t = ROAD
            else:
                t = DARK_GRASS if (r // 4 + c // 4) % 5 == 0 else GRASS
            row.append(t)
        rows.append(row)
    return rows


class Objects:
    def __init__(self, n):
        self.n, self.next_id = n, 1
        self.collision, self.grass, self.dynamic = [], [], []

    def rect(self, group, x, y, w, h, kind):
        """A rectangle in TMX form (top-left, y down) from game units (lower-left, y up)."""
        top = self.n * T - (y + h)
        group.append(f'  <object id="{self.next_id}" type="{kind}" x="{x:g}" y="{top:g}" '
                     f'width="{w:g}" height="{h:g}"/>')
        self.next_id += 1

    def scenery(self, name, col, row):
        """The frame `name` standing on cell (col, row) (row from the bottom), with its footprint."""
        x, y = col * T, row * T
        _, kind, fp = map_art.SCENERY[name]
        top = self.n * T - y
        self.dynamic.append(f'  <object id="{self.next_id}" name="{name}" x="{x}" y="{top}"/>')
        self.next_id += 1
        if fp:
            fx, fy, fw, fh = fp
            self.rect(self.grass if kind == "grass" else self.collision, x + fx, y + fy, fw, fh,
                      kind)


def place(objs, n, seed):
    rnd = random.Random(seed)
    size = n * T
    band = SHORE * T
    for x, y, w, h in [(0, 0, band, size), (size - band, 0, band, size),
                       (band, 0, size - 2 * band, band), (band, size - band, size - 2 * band, band)]:
        objs.rect(objs.collision, x, y, w, h, "obstacle")
    lo, hi, mid = SHORE + BEACH + 1, n - SHORE - BEACH - 5, n // 2
    taken = set()
    pieces = ["map_tree_1.png", "map_tree_2.png", "map_tree_3.png", "map_rock_1.png",
              "map_rock_2.png", "map_crate_1.png", "map_crate_2.png", "map_barrel.png",
              "map_bush_1.png", "map_bush_2.png", "map_stump.png", "map_flowers_1.png"]
    count = max(8, (hi - lo) ** 2 // 40)
    tries = 0
    while count > 0 and tries < 10000:
        tries += 1
        col, row = rnd.randint(lo, hi), rnd.randint(lo, hi)
        if abs(col - mid) < 4 or abs(row - mid) < 4:
            continue  # the crossroads stay open
        block = {(col + i, row + k) for i in range(-2, 6) for k in range(-2, 5)}
        if block & taken:
            continue
        taken |= block
        objs.scenery(rnd.choice(pieces), col, row)
        count -= 1


def tmx(path, n, rows, objs):
    csv = ",\n".join(",".join(str(t) for t in row) for row in rows)
    empty = ",\n".join(",".join("0" for _ in range(n)) for _ in range(n))

    def group(gid, name, items):
        return f' <objectgroup id="{gid}" name="{name}">\n' + "\n".join(items) + "\n </objectgroup>\n"

    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
                f'renderorder="right-down" width="{n}" height="{n}" tilewidth="{T}" '
                f'tileheight="{T}" infinite="0" nextlayerid="6" nextobjectid="{objs.next_id}">\n'
                ' <tileset firstgid="1" source="starter.tsx"/>\n'
                f' <layer id="1" name="ground" width="{n}" height="{n}">\n'
                f'  <data encoding="csv">\n{csv}\n</data>\n </layer>\n'
                f' <layer id="2" name="deco" width="{n}" height="{n}">\n'
                f'  <data encoding="csv">\n{empty}\n</data>\n </layer>\n'
                + group(3, "collision", objs.collision) + group(4, "grass", objs.grass)
                + group(5, "dynamic", objs.dynamic) + '</map>\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "res", "map", "starter"))
    ap.add_argument("--cells", type=int, default=64)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    tiles_png(os.path.join(a.out, "starter_tiles.png"))
    tsx(os.path.join(a.out, "starter.tsx"))
    objs = Objects(a.cells)
    place(objs, a.cells, a.seed)
    tmx(os.path.join(a.out, "starter.tmx"), a.cells, ground(a.cells), objs)


if __name__ == "__main__":
    main()
