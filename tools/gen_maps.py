#!/usr/bin/python3
"""Makes the two tiled maps and everything drawn from them, into res/map/:

  prepare.tmx      the waiting yard (2700 x 2700 units, 45 x 45 tiles of 60)
  fight.tmx        the battle island (6000 x 6000 units, 100 x 100 tiles of 60)
  tiles.png        the tile set both maps embed (ground, road and decoration tiles)
  dynamic.plist    the scenery sheet (frames named map_*.png), page dynamic.png
  bg_prepare.png   the yard's floor, centred on the prepare map
  little_map.png   204 x 204 picture of the battle island for the minimap
  plane_map.png    496 x 496 picture of the battle island for the plane screen

Usage: /usr/bin/python3 tools/gen_maps.py [--preview DIR]
Writes tests/data/expected/maps.txt too. With --preview, writes downscaled renders of both maps with
the collision (red), grass (green) and gun (yellow) objects drawn over them.

Map conventions (see docs/formats.md): object positions below are kept in game units, y up, at the
lower-left corner; the TMX writer turns them into TMX's y-down top-left form. Every scenery sprite
stands on the tile grid (x and y multiples of 60), so the game's snapping leaves it where it is drawn.
Obstacles keep at least 200 units between each other (150 once the game grows each one by 25 a side),
so there is always a lane to walk and shoot through."""

import math
import os
import random
import sys
from xml.sax.saxutils import escape

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import map_art  # noqa: E402
import map_tiles as MT  # noqa: E402
import palette as P  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "res", "map")
T = MT.T
LANE = 150  # minimum distance between two obstacle rectangles (100 once both are grown by 25)
SEALED = 50  # members of one group closer than this touch once grown: no slot between them


# ---- scenery frames ----------------------------------------------------------------------------

class Frame:
    def __init__(self, name, image, kind, footprint):
        self.name, self.image, self.kind, self.footprint = name, image, kind, footprint
        self.w, self.h = image.size


def make_frames():
    return {name: Frame(name, draw(), kind, fp) for name, (draw, kind, fp) in map_art.SCENERY.items()}


# ---- rectangles ----------------------------------------------------------------------------------

def rect_gap(a, b):
    """Euclidean distance between two rectangles (x, y, w, h); 0 when they touch or overlap."""
    dx = max(0.0, a[0] - (b[0] + b[2]), b[0] - (a[0] + a[2]))
    dy = max(0.0, a[1] - (b[1] + b[3]), b[1] - (a[1] + a[3]))
    return math.hypot(dx, dy)


def gaps(rects, r):
    """Distances from rectangle r to every rectangle in the (n, 4) array rects."""
    if len(rects) == 0:
        return np.zeros(0)
    a = np.asarray(rects, dtype=np.float64)
    dx = np.maximum(0, np.maximum(a[:, 0] - (r[0] + r[2]), r[0] - (a[:, 0] + a[:, 2])))
    dy = np.maximum(0, np.maximum(a[:, 1] - (r[1] + r[3]), r[1] - (a[:, 1] + a[:, 3])))
    return np.hypot(dx, dy)


# ---- the map model -------------------------------------------------------------------------------

class MapModel:
    """Terrain corners, road corners, deco tiles and objects of one map (game units, y up)."""

    def __init__(self, name, tiles):
        self.name = name
        self.n = tiles
        self.size = tiles * T
        # corner grids, indexed [row][col] with row 0 at the map's top edge (as TMX counts)
        self.terrain = np.full((tiles + 1, tiles + 1), MT.GRASS, dtype=np.int32)
        self.road = np.zeros((tiles + 1, tiles + 1), dtype=np.int32)
        self.deco = {}  # (col, row) -> deco kind
        self.placed = []  # dicts: frame, x, y, kind, fp (footprint rect or None), vis (sprite rect)
        self.extra_collision = []  # rectangles that have no sprite of their own (the sea border)
        self.guns = []  # (x, y)
        self.reserved = []  # rectangles kept free of scenery
        self.obst, self.grass, self.vis = [], [], []
        self.groups = 0

    def corner_xy(self, col, row):
        return col * T, self.size - row * T

    def corner_grid(self):
        cols = np.arange(self.n + 1) * T
        ys = self.size - np.arange(self.n + 1) * T
        return np.meshgrid(cols, ys)

    def level_at(self, x, y):
        col, row = int(round(x / T)), int(round((self.size - y) / T))
        col, row = min(max(col, 0), self.n), min(max(row, 0), self.n)
        return self.terrain[row, col]

    def road_near(self, r, pad):
        """True when a road corner lies within pad of rectangle r."""
        x0, y0, x1, y1 = r[0] - pad, r[1] - pad, r[0] + r[2] + pad, r[1] + r[3] + pad
        c0, c1 = int(math.floor(x0 / T)), int(math.ceil(x1 / T))
        r0, r1 = int(math.floor((self.size - y1) / T)), int(math.ceil((self.size - y0) / T))
        c0, r0 = max(c0, 0), max(r0, 0)
        return bool(self.road[r0:r1 + 1, c0:c1 + 1].any())

    def add(self, frame, x, y):
        fp = None
        if frame.footprint:
            fx, fy, fw, fh = frame.footprint
            fp = (x + fx, y + fy, fw, fh)
        rec = {"frame": frame, "x": x, "y": y, "kind": frame.kind, "fp": fp, "group": 0,
               "vis": (x, y, frame.w, frame.h)}
        self.placed.append(rec)
        if frame.kind == "obstacle":
            self.obst.append(fp)
        elif frame.kind == "grass":
            self.grass.append(fp)
        self.vis.append(rec["vis"])
        return rec

    # ---- output lists -----------------------------------------------------------------------
    def collision_rects(self):
        return self.extra_collision + [p["fp"] for p in self.placed if p["kind"] == "obstacle"]

    def grass_rects(self):
        return [p["fp"] for p in self.placed if p["kind"] == "grass"]


def _core(r):
    return (r[0] + r[2] * 0.2, r[1] + r[3] * 0.2, r[2] * 0.6, r[3] * 0.6)


class Placer:
    """Puts scenery down where it keeps the lanes open and does not cover other scenery."""

    def __init__(self, model, obstacle_box, visual_box, levels):
        self.m = model
        self.obstacle_box = obstacle_box  # (x0, y0, x1, y1) every obstacle footprint stays inside
        self.visual_box = visual_box  # every sprite stays inside
        self.levels = levels  # terrain levels scenery may stand on

    def fits(self, frame, x, y, levels=None, road_pad=20, since=None):
        """since: (obstacle count, sprite count) before the current group; its members may touch."""
        m = self.m
        obst = m.obst if since is None else m.obst[:since[0]]
        vis_all = m.vis if since is None else m.vis[:since[1]]
        vis = (x, y, frame.w, frame.h)
        vb = self.visual_box
        if x < vb[0] or y < vb[1] or x + frame.w > vb[2] or y + frame.h > vb[3]:
            return False
        fp = None
        if frame.footprint:
            fx, fy, fw, fh = frame.footprint
            fp = (x + fx, y + fy, fw, fh)
        ground = fp if fp else (x, y, frame.w, min(frame.h, 40))
        if frame.kind == "obstacle":
            ob = self.obstacle_box
            if fp[0] < ob[0] or fp[1] < ob[1] or fp[0] + fp[2] > ob[2] or fp[1] + fp[3] > ob[3]:
                return False
        lv = levels or self.levels
        for px in (ground[0], ground[0] + ground[2]):
            for py in (ground[1], ground[1] + ground[3]):
                if m.level_at(px, py) not in lv:
                    return False
        if road_pad is not None and m.road_near(ground, road_pad):
            return False
        for r in m.reserved:
            if rect_gap(r, vis) <= 0:
                return False
        # sprites may overlap at their edges (the nearer one draws in front) but not at their cores
        if len(vis_all):
            core = _core(vis)
            others = np.asarray(vis_all, dtype=np.float64)
            oc = np.stack([others[:, 0] + others[:, 2] * 0.2, others[:, 1] + others[:, 3] * 0.2,
                           others[:, 2] * 0.6, others[:, 3] * 0.6], axis=1)
            if (gaps(oc, core) <= 0).any():
                return False
        if frame.kind == "obstacle":
            if len(obst) and (gaps(obst, fp) < LANE).any():
                return False
            if len(m.grass) and (gaps(m.grass, fp) < 60).any():
                return False
            if m.extra_collision and (gaps(m.extra_collision, fp) < LANE).any():
                return False
        elif frame.kind == "grass":
            if len(obst) and (gaps(obst, fp) < 60).any():
                return False
        return True

    def place(self, frame, x, y, **kw):
        x, y = int(x // T * T), int(y // T * T)
        if self.fits(frame, x, y, **kw):
            return self.m.add(frame, x, y)
        return None

    def place_group(self, parts, x, y, **kw):
        """parts: [(frame, dx, dy)]; placed together or not at all; they may touch each other."""
        x, y = int(x // T * T), int(y // T * T)
        saved = (len(self.m.placed), len(self.m.obst), len(self.m.grass), len(self.m.vis))
        self.m.groups += 1
        for frame, dx, dy in parts:
            assert dx % T == 0 and dy % T == 0, (frame.name, dx, dy)
            if not self.fits(frame, x + dx, y + dy, since=(saved[1], saved[3]), **kw):
                self._undo(saved)
                return False
            self.m.add(frame, x + dx, y + dy)["group"] = self.m.groups
        # inside a group, pieces either touch (once grown) or leave a full lane
        fps = [p["fp"] for p in self.m.placed[saved[0]:] if p["kind"] == "obstacle"]
        for i, a in enumerate(fps):
            for b in fps[i + 1:]:
                if SEALED <= rect_gap(a, b) < LANE:
                    self._undo(saved)
                    return False
        return True

    def scatter_groups(self, rnd, make, count, cx, cy, radius, tries=None, **kw):
        """make(rnd) -> parts; places up to count groups in the disc."""
        done = 0
        for (x, y) in self.candidates(rnd, cx, cy, radius):
            if done >= count:
                break
            if self.place_group(make(rnd), x - 60, y - 60, **kw):
                done += 1
        return done

    def _undo(self, saved):
        m = self.m
        del m.placed[saved[0]:]
        del m.obst[saved[1]:]
        del m.grass[saved[2]:]
        del m.vis[saved[3]:]

    @staticmethod
    def candidates(rnd, cx, cy, radius):
        """Every grid point in the disc, in a random order."""
        pts = []
        for gx in range(int((cx - radius) // T), int((cx + radius) // T) + 1):
            for gy in range(int((cy - radius) // T), int((cy + radius) // T) + 1):
                if math.hypot(gx * T - cx, gy * T - cy) <= radius:
                    pts.append((gx * T, gy * T))
        rnd.shuffle(pts)
        return pts

    def scatter(self, rnd, frame, count, cx, cy, radius, tries=None, **kw):
        done = 0
        for (x, y) in self.candidates(rnd, cx, cy, radius):
            if done >= count:
                break
            if self.place(frame, x - frame.w // 2, y - frame.h // 3, **kw):
                done += 1
        return done


# ---- the battle island -----------------------------------------------------------------------

FIGHT_TILES = 100  # 6000 units
MARGIN = 1350  # the game's spawn margin on the battle map
COAST = 1290  # the waterline: half-way between the corner rows at 1260 and 1320
BORDER = 1300  # the sea border obstacles end here (1325 once grown): the last step before the sea


def polyline_distance(X, Y, pts):
    d = np.full(X.shape, 1e9)
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        vx, vy = x1 - x0, y1 - y0
        L = vx * vx + vy * vy
        t = np.clip(((X - x0) * vx + (Y - y0) * vy) / L, 0, 1)
        d = np.minimum(d, np.hypot(X - (x0 + t * vx), Y - (y0 + t * vy)))
    return d


def build_fight(frames):
    rnd = random.Random(20240611)
    m = MapModel("fight", FIGHT_TILES)
    S = m.size
    X, Y = m.corner_grid()

    # terrain: a square island with a beach; deep water farther out; two islets at sea
    lo, hi, rho = COAST + 100, S - COAST - 100, 100.0
    qx = np.maximum(0, np.maximum(lo - X, X - hi))
    qy = np.maximum(0, np.maximum(lo - Y, Y - hi))
    inside = np.minimum(np.maximum(np.minimum(X - lo, hi - X), -1e9), np.minimum(Y - lo, hi - Y))
    sdist = np.where((qx > 0) | (qy > 0), rho - np.hypot(qx, qy), rho + np.maximum(inside, 0))
    wob = (np.sin(X / 310.0) * np.cos(Y / 270.0) + np.sin((X + Y) / 530.0)) * 0.5
    beach = 210 + 70 * wob
    terr = np.where(sdist < 0, MT.SEA, np.where(sdist < beach, MT.SAND, MT.GRASS))
    terr = np.where(sdist < -330 - 120 * wob, MT.DEEP, terr)
    for (ix, iy, ir) in ((620, 4900, 260), (5350, 1150, 220)):
        dd = np.hypot(X - ix, Y - iy)
        terr = np.where(dd < ir + 240, np.maximum(terr, MT.SEA), terr)
        terr = np.where(dd < ir, MT.SAND, terr)
    # sandy clearings inland
    for (sx, sy, sr) in ((3000, 2380, 300), (3000, 3640, 220)):
        dd = np.hypot(X - sx, Y - sy) + 40 * np.sin(X / 90.0) * np.cos(Y / 110.0)
        terr = np.where((dd < sr) & (terr == MT.GRASS), MT.SAND, terr)
    m.terrain = terr.astype(np.int32)

    # villages and the roads between them
    towns = {"centre": (3000, 3000), "nw": (2050, 3950), "ne": (3950, 3980), "sw": (2080, 2050),
             "se": (3950, 2080)}
    roads = [
        [towns["centre"], (2500, 3420), towns["nw"]],
        [towns["centre"], (3500, 3480), towns["ne"]],
        [towns["centre"], (2540, 2500), towns["sw"]],
        [towns["centre"], (3480, 2560), towns["se"]],
        [towns["nw"], (3000, 4180), towns["ne"]],
        [towns["sw"], (3000, 1820), towns["se"]],
    ]
    rd = np.full(X.shape, 1e9)
    for pts in roads:
        rd = np.minimum(rd, polyline_distance(X, Y, pts))
    plaza = np.full(X.shape, 1e9)
    for (tx, ty) in towns.values():
        plaza = np.minimum(plaza, np.hypot(X - tx, Y - ty))
    m.road = (((rd < 70) | (plaza < 150)) & (m.terrain >= MT.SAND)).astype(np.int32)
    for (tx, ty) in towns.values():
        m.reserved.append((tx - 150, ty - 150, 300, 300))

    # the sea border: four obstacles covering the water around the island
    m.extra_collision = [(0, 0, BORDER, S), (S - BORDER, 0, BORDER, S),
                         (BORDER, 0, S - 2 * BORDER, BORDER), (BORDER, S - BORDER, S - 2 * BORDER, BORDER)]

    land = (MT.GRASS, MT.SAND)
    pl = Placer(m, (1500, 1500, S - 1500, S - 1500), (MARGIN - 30, MARGIN - 30, S - MARGIN + 30, S - MARGIN + 30),
                (MT.GRASS,))
    F = frames
    houses = [F["map_house_1.png"], F["map_house_2.png"], F["map_house_3.png"], F["map_house_4.png"]]

    def grove(r):
        names = ["map_tree_1.png", "map_tree_2.png", "map_tree_3.png"]
        shapes = [[(0, 60), (60, 0)], [(0, 0), (60, 0), (60, 60)], [(0, 60), (60, 60), (0, 0), (60, 0)],
                  [(60, 60), (0, 0), (60, 0)], [(0, 60), (60, 60), (60, 0)], [(0, 60), (60, 60), (0, 0), (60, 0)]]
        return [(F[r.choice(names)], dx, dy) for dx, dy in r.choice(shapes)]

    def rocks(r):
        r1, r2 = F["map_rock_1.png"], F["map_rock_2.png"]
        return r.choice([[(r1, 0, 0), (r2, 120, 0)], [(r2, 0, 60), (r1, 60, 0)], [(r1, 0, 0), (r2, 120, 0), (r2, 60, 60)],
                         [(r1, 0, 0)], [(r2, 0, 0), (r2, 60, 60)], [(r2, 0, 0), (r1, 60, 60), (r2, 180, 0)]])

    def cargo(r):
        c1, c2, b = F["map_crate_1.png"], F["map_crate_2.png"], F["map_barrel.png"]
        return r.choice([[(c2, 0, 0), (c1, 180, 0)], [(c1, 0, 0), (b, 60, 60)], [(c2, 0, 0), (b, 180, 0), (b, 180, 60)],
                         [(b, 0, 0), (b, 60, 0), (c1, 0, 60)], [(c1, 0, 0), (c1, 60, 60)], [(c2, 0, 0)]])

    def walls(r):
        wh, wv = F["map_wall_h.png"], F["map_wall_v.png"]
        return r.choice([[(wh, 0, 0), (wh, 240, 0)], [(wh, 0, 0), (wv, 0, 60)], [(wh, 0, 0), (wv, 180, 60)],
                         [(wv, 0, 0)], [(wh, 0, 0), (wh, 240, 0), (wh, 480, 0)]])

    # houses in rings around each town square, most with a crate or barrel by the wall
    for ti, (name, (tx, ty)) in enumerate(towns.items()):
        want = 6 if name == "centre" else 4
        got = 0
        for k in range(120):
            if got >= want:
                break
            a = k * 2.39996 + ti
            d = 280 + (k // 10) * 25
            hf = houses[(k + ti) % len(houses)]
            x = tx + math.cos(a) * d - hf.w / 2
            y = ty + math.sin(a) * d - hf.h / 2
            side = k % 3
            parts = [(hf, 0, 0)]
            if side == 1:
                parts.append((F["map_crate_1.png"], hf.w, 0))
            elif side == 2:
                parts.append((F["map_barrel.png"], -60, 0))
            if pl.place_group(parts, x, y, levels=land) or pl.place(hf, x, y, levels=land):
                got += 1
        pl.scatter_groups(rnd, cargo, 4, tx, ty, 560, levels=land)
        pl.scatter_groups(rnd, walls, 2, tx, ty, 650, levels=land)

    # woods, rocky ground, bush fields
    woods = [(1950, 3000, 480), (4050, 3000, 480), (2550, 4450, 260), (3450, 4450, 260), (1750, 4450, 200),
             (4300, 1650, 220)]
    for (cx, cy, r) in woods:
        pl.scatter_groups(rnd, grove, 20, cx, cy, r)
        pl.scatter(rnd, F["map_stump.png"], 2, cx, cy, r)
        pl.scatter(rnd, F["map_bush_1.png"], 3, cx, cy, r + 80)
    rocky = [(3000, 2380, 330), (3000, 3640, 250), (2550, 1600, 250), (3450, 1600, 250), (1700, 1650, 200),
             (4350, 4400, 200)]
    for (cx, cy, r) in rocky:
        pl.scatter_groups(rnd, rocks, 8, cx, cy, r, tries=120, levels=land)
    fields = [(3000, 3950, 300), (3000, 2050, 300), (2300, 3000, 250), (3700, 3000, 250), (1650, 3000, 200),
              (4350, 3000, 200), (3000, 4450, 200), (3000, 1550, 200)]
    for (cx, cy, r) in fields:
        pl.scatter(rnd, F["map_bush_2.png"], 4, cx, cy, r)
        pl.scatter(rnd, F["map_bush_1.png"], 4, cx, cy, r)

    # palms along the beach, just inside the lane by the sea border
    for side in range(4):
        for k in range(7):
            t = 1700 + k * 430 + rnd.uniform(-80, 80)
            for off in range(1500, 1800, 60):
                pos = [(off - 60, t), (S - off - 120, t), (t, off), (t, S - off - 60)][side]
                if pl.place(F["map_palm.png"], pos[0], pos[1], levels=land):
                    break

    # a light scatter everywhere else so no part of the island is empty
    for make, cnt in ((grove, 70), (rocks, 24), (cargo, 16), (walls, 8)):
        pl.scatter_groups(rnd, make, cnt, S / 2, S / 2, 1700 * 1.4, levels=land)
    for fname, cnt in (("map_tree_1.png", 30), ("map_tree_3.png", 30), ("map_tree_2.png", 30), ("map_rock_2.png", 20),
                       ("map_crate_1.png", 12), ("map_barrel.png", 12), ("map_stump.png", 16), ("map_bush_1.png", 16),
                       ("map_bush_2.png", 6)):
        pl.scatter(rnd, F[fname], cnt, S / 2, S / 2, 1700 * 1.4, tries=40, levels=land)

    # decoration tiles: flowers and tufts on grass, shells and pebbles on sand; props at sea
    deco_tiles(m, rnd)
    sea = Placer(m, (0, 0, S, S), (0, 0, S, S), (MT.SEA,))
    prop = {n: Frame(n, F[n].image, "prop", None) for n in ("map_boat.png", "map_buoy.png", "map_rock_2.png",
                                                          "map_palm.png")}
    for fname, cnt in (("map_boat.png", 3), ("map_buoy.png", 10), ("map_rock_2.png", 6)):
        f = prop[fname]
        done = 0
        for _ in range(400):
            if done >= cnt:
                break
            side = rnd.randrange(4)
            t = rnd.uniform(900, S - 900)
            o = rnd.uniform(1000, 1180)
            x, y = [(o - f.w, t), (S - o, t), (t, o - f.h), (t, S - o)][side]
            x, y = int(x // T * T), int(y // T * T)
            if sea.fits(f, x, y, road_pad=None):  # at sea, behind the border: nothing to bump into
                m.add(f, x, y)
                done += 1
    # the islets get a palm each
    for (ix, iy) in ((620, 4900), (5350, 1150)):
        m.add(prop["map_palm.png"], int((ix - 80) // T * T), int((iy - 60) // T * T))
    return m


def deco_tiles(m, rnd, skip=()):
    for row in range(m.n):
        for col in range(m.n):
            corners = m.terrain[row:row + 2, col:col + 2]
            if m.road[row:row + 2, col:col + 2].any():
                continue
            x, y = col * T, m.size - (row + 1) * T
            if any(rect_gap(r, (x, y, T, T)) <= 0 for r in skip):
                continue
            if (corners == MT.GRASS).all() and rnd.random() < 0.07:
                m.deco[(col, row)] = rnd.choice(["flowers_pink", "flowers_gold", "flowers_white", "tuft", "tuft"])
            elif (corners == MT.SAND).all() and rnd.random() < 0.05:
                m.deco[(col, row)] = rnd.choice(["shells", "pebbles"])


# ---- the prepare yard ------------------------------------------------------------------------------

PREP_TILES = 45  # 2700 units
PREP_MARGIN = 950
YARD0, YARD1 = 900, 1800  # the yard's floor; the fence stands on the tile row/column just outside


def build_prepare(frames):
    rnd = random.Random(7001)
    m = MapModel("prepare", PREP_TILES)
    S = m.size
    X, Y = m.corner_grid()
    F = frames
    terr = np.full(X.shape, MT.GRASS)
    terr = np.where((X >= YARD0) & (X <= YARD1) & (Y >= YARD0) & (Y <= YARD1), MT.COURT, terr)
    pond = np.hypot((X - 420) / 1.3, Y - 2280) + 30 * np.sin(X / 70.0)
    terr = np.where(pond < 230, MT.SEA, terr)
    sandp = np.hypot(X - 2250, Y - 500)
    terr = np.where((sandp < 300) & (terr == MT.GRASS), MT.SAND, terr)
    m.terrain = terr.astype(np.int32)
    path = polyline_distance(X, Y, [(1350, 840), (1350, 400), (2250, 500)])
    m.road = ((path < 70) & (Y < 840)).astype(np.int32)

    # the fence: posts along the yard, one sprite per tile, and one obstacle per side
    f0, f1 = YARD0 - T, YARD1  # 840 and 1800: the fence's tile row/column
    for x in range(f0, f1 + T, T):
        m.add(F["map_fence_h.png"], x, f0)
        m.add(F["map_fence_h.png"], x, f1)
    for y in range(YARD0, YARD1, T):
        m.add(F["map_fence_v.png"], f0, y)
        m.add(F["map_fence_v.png"], f1, y)
    span = f1 + T - f0
    # the rails of a row and the posts of a column: where the fence is drawn solid
    m.extra_collision = [(f0, f0 + 22, span, 36), (f0 + 20, f0, 20, span),
                         (f0, f1 + 22, span, 36), (f1 + 20, f0, 20, span)]

    # inside the yard: a few things to hide behind, the rest left open for thirty roles
    inner = Placer(m, (YARD0 + 60, YARD0 + 60, YARD1 - 60, YARD1 - 60), (YARD0, YARD0, YARD1, YARD1),
                   (MT.COURT,))
    for fname, x, y in (("map_crate_2.png", 1080, 1560), ("map_crate_2.png", 1500, 1080),
                        ("map_barrel.png", 1560, 1560), ("map_barrel.png", 1080, 1080)):
        assert inner.place(F[fname], x, y, road_pad=None), fname
    for fname, x, y in (("map_bush_1.png", 1500, 1620), ("map_bush_1.png", 1080, 1020)):
        inner.place(F[fname], x, y, road_pad=None)
    # weapons on the floor around the middle (the player starts at the centre, 1350, 1350)
    m.guns = [(1200, 1200), (1380, 1080), (1560, 1200), (1080, 1380), (1620, 1440), (1320, 1560),
              (1440, 1680), (1260, 1320), (1500, 1440)]

    # outside the fence: a garden of trees, bushes, a couple of houses and a pond
    m.reserved.append((f0 - 60, f0 - 60, span + 120, span + 120))
    out = Placer(m, (60, 60, S - 60, S - 60), (0, 0, S, S), (MT.GRASS,))
    out.place(F["map_house_1.png"], 2040, 1980)
    out.place(F["map_house_3.png"], 120, 960)
    out.place(F["map_house_2.png"], 1980, 240)
    for fname, cnt in (("map_tree_1.png", 26), ("map_tree_2.png", 18), ("map_tree_3.png", 18),
                       ("map_bush_1.png", 10), ("map_bush_2.png", 6), ("map_rock_2.png", 5),
                       ("map_stump.png", 4)):
        out.scatter(rnd, F[fname], cnt, S / 2, S / 2, S * 0.72, tries=60)
    deco_tiles(m, rnd, skip=[(f0, f0, span, span)])
    return m


# ---- tiles ----------------------------------------------------------------------------------------

class TileSet:
    def __init__(self):
        self.images, self.index = [], {}

    def gid(self, key, draw):
        if key not in self.index:
            self.index[key] = len(self.images)
            self.images.append(draw())
        return self.index[key] + 1

    def image(self, columns=16):
        rows = (len(self.images) + columns - 1) // columns
        img = Image.new("RGBA", (columns * T, rows * T), (0, 0, 0, 0))
        for i, t in enumerate(self.images):
            img.paste(t, ((i % columns) * T, (i // columns) * T))
        return img, columns


def tile_layers(m, ts):
    ground = np.zeros((m.n, m.n), dtype=np.int32)
    road = np.zeros((m.n, m.n), dtype=np.int32)
    deco = np.zeros((m.n, m.n), dtype=np.int32)
    for row in range(m.n):
        for col in range(m.n):
            c = m.terrain[row:row + 2, col:col + 2]
            corners = (int(c[0, 0]), int(c[0, 1]), int(c[1, 0]), int(c[1, 1]))
            variant = 0
            if len(set(corners)) == 1:
                variant = ((col * 7 + row * 13) ^ (col * row)) % (4 if corners[0] == MT.GRASS else 3)
            ground[row, col] = ts.gid(("g", corners, variant), lambda: MT.ground_tile(corners, variant))
            rc = m.road[row:row + 2, col:col + 2]
            rcorners = (int(rc[0, 0]), int(rc[0, 1]), int(rc[1, 0]), int(rc[1, 1]))
            if any(rcorners):
                road[row, col] = ts.gid(("r", rcorners), lambda: MT.road_tile(rcorners))
            kind = m.deco.get((col, row))
            if kind:
                deco[row, col] = ts.gid(("d", kind), lambda: MT.deco_tile(kind))
    return [("ground", ground), ("road", road), ("deco", deco)]


# ---- writers --------------------------------------------------------------------------------------

def fmt(v):
    return str(int(v)) if float(v).is_integer() else "%.2f" % v


def write_tmx(path, m, layers, tileset_png, ts_columns, ts_count, ts_size):
    S = m.size
    out = [' <tileset firstgid="1" name="tiles" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">'
           % (T, T, ts_count, ts_columns),
           '  <image source="%s" width="%d" height="%d"/>' % (tileset_png, ts_size[0], ts_size[1]),
           ' </tileset>']
    lid = 1
    for name, grid in layers:
        out.append(' <layer id="%d" name="%s" width="%d" height="%d">' % (lid, name, m.n, m.n))
        out.append('  <data encoding="csv">')
        rows = [",".join(str(v) for v in grid[r]) for r in range(m.n)]
        out.append(",\n".join(rows))
        out.append('  </data>')
        out.append(' </layer>')
        lid += 1
    oid = [1]

    def obj(name, typ, x, y, w, h):
        # game units (lower-left, y up) -> TMX (top-left, y down)
        s = '  <object id="%d"' % oid[0]
        if name:
            s += ' name="%s"' % escape(name)
        if typ:
            s += ' type="%s"' % typ
        s += ' x="%s" y="%s" width="%s" height="%s"/>' % (fmt(x), fmt(S - y - h), fmt(w), fmt(h))
        oid[0] += 1
        return s

    groups = [("collision", [("", "obstacle", r) for r in m.collision_rects()]),
              ("grass", [("", "grass", r) for r in m.grass_rects()]),
              ("dynamic", [(p["frame"].name, "scenery", p["vis"]) for p in m.placed])]
    if m.guns:
        groups.append(("gun", [("", "gun", (x, y, T, T)) for x, y in m.guns]))
    for gname, items in groups:
        out.append(' <objectgroup id="%d" name="%s">' % (lid, gname))
        lid += 1
        for name, typ, r in items:
            out.append(obj(name, typ, *r))
        out.append(' </objectgroup>')
    out.append('</map>')
    head = ['<?xml version="1.0" encoding="UTF-8"?>',
            '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
            'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="%d" nextobjectid="%d">'
            % (m.n, m.n, T, T, lid, oid[0])]
    text = "\n".join(head + out) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def pack_frames(frames, page_w=1024):
    """Shelf packing, tallest first; returns page image and {name: (x, y, w, h)}."""
    order = sorted(frames.values(), key=lambda f: (-f.h, f.name))
    x = y = 2
    shelf = 0
    places = {}
    for f in order:
        if x + f.w + 2 > page_w:
            x, y = 2, y + shelf + 2
            shelf = 0
        places[f.name] = (x, y, f.w, f.h)
        x += f.w + 2
        shelf = max(shelf, f.h)
    page_h = 1
    need = y + shelf + 2
    while page_h < need:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for f in order:
        px, py, _, _ = places[f.name]
        page.paste(f.image, (px, py))
    return page, places


def write_plist(path, texture, page, places):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(places):
        x, y, w, h = places[name]
        out += ['        <key>%s</key>' % name, '        <dict>',
                '            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key><string>{0,0}</string>',
                '            <key>rotated</key><false/>',
                '            <key>sourceSize</key><string>{%d,%d}</string>' % (w, h),
                '        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>textureFileName</key><string>%s</string>' % texture,
            '        <key>size</key><string>{%d,%d}</string>' % page.size,
            '    </dict>', '</dict>', '</plist>']
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


# ---- rendering ------------------------------------------------------------------------------------

def render(m, ts, layers, bg=None):
    """The map as the game draws it, at one pixel per unit (y down)."""
    S = m.size
    img = Image.new("RGBA", (S, S), (0, 0, 0, 255))
    for _, grid in layers:
        for row in range(m.n):
            for col in range(m.n):
                g = grid[row, col]
                if g:
                    img.alpha_composite(ts.images[g - 1], (col * T, row * T))
    if bg is not None:
        img.alpha_composite(bg, ((S - bg.width) // 2, (S - bg.height) // 2))
    # scenery in the game's depth order: higher y first, ties in file order
    order = sorted(range(len(m.placed)), key=lambda i: (-(m.placed[i]["y"] // 20), i))
    for i in order:
        p = m.placed[i]
        f = p["frame"]
        img.alpha_composite(f.image, (int(p["x"]), int(S - p["y"] - f.h)))
    return img


def overlay(img, m, scale, spawn_margin):
    S = m.size
    d = ImageDraw.Draw(img)

    def box(r, col, wdt=2):
        x, y, w, h = r
        d.rectangle([x * scale, (S - y - h) * scale, (x + w) * scale, (S - y) * scale], outline=col, width=wdt)

    for r in m.collision_rects():
        box((r[0] - 25, r[1] - 25, r[2] + 50, r[3] + 50), (255, 40, 40), 1)
        box(r, (200, 0, 0), 2)
    for r in m.grass_rects():
        box(r, (0, 255, 90), 2)
    for (x, y) in m.guns:
        d.ellipse([x * scale - 5, (S - y) * scale - 5, x * scale + 5, (S - y) * scale + 5], fill=(255, 230, 0))
    box((spawn_margin, spawn_margin, S - 2 * spawn_margin, S - 2 * spawn_margin), (255, 255, 255), 1)
    return img


def minimap(full, size, corner=10):
    small = full.convert("RGB").resize((size, size), Image.LANCZOS).convert("RGBA")
    # a slight lift in saturation reads better at this size
    arr = np.asarray(small).astype(np.float32)
    grey = arr[..., :3].mean(axis=2, keepdims=True)
    arr[..., :3] = np.clip(grey + (arr[..., :3] - grey) * 1.2, 0, 255)
    small = Image.fromarray(arr.astype(np.uint8), "RGBA")
    mask = Image.new("L", (size * 4, size * 4), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size * 4 - 1, size * 4 - 1], radius=corner * 4, fill=255)
    mask = mask.resize((size, size), Image.LANCZOS)
    edge = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(edge).rounded_rectangle([1, 1, size - 2, size - 2], radius=corner, outline=P.OUTLINE + (255,),
                                           width=3)
    small.alpha_composite(edge)
    small.putalpha(mask)
    return small


def yard_floor():
    """bg_prepare.png: the yard's court, the same colour as the court tiles, with painted lines."""
    n = YARD1 - YARD0
    s = map_art.Sprite(n, n)
    base = MT.LEVEL_COLOURS[MT.COURT]
    s.flat(s.rect_mask((0, 0, n, n)), base)
    # slabs
    for k in range(1, 6):
        s.line([(k * n / 6, 0), (k * n / 6, n)], P.shade(base, -0.06), 2)
        s.line([(0, k * n / 6), (n, k * n / 6)], P.shade(base, -0.06), 2)
    paint = P.shade(P.WHITE, -0.05)
    m = s.rect_mask((40, 40, n - 40, n - 40))
    inner = s.rect_mask((50, 50, n - 50, n - 50))
    ring = Image.fromarray(np.maximum(np.asarray(m, np.int16) - np.asarray(inner, np.int16), 0).astype(np.uint8))
    s.flat(ring, paint, 220)
    c = n / 2
    for r0, r1 in ((150, 138), (28, 16)):
        o = s.ellipse_mask((c - r0, c - r0, c + r0, c + r0))
        i = s.ellipse_mask((c - r1, c - r1, c + r1, c + r1))
        s.flat(Image.fromarray(np.maximum(np.asarray(o, np.int16) - np.asarray(i, np.int16), 0).astype(np.uint8)),
               paint, 220)
    s.flat(s.rect_mask((40, c - 5, n - 40, c + 5)), paint, 220)
    # a big star in the middle circle
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 110 if k % 2 == 0 else 48
        pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
    s.flat(s.poly_mask(pts), P.shade(P.GOLD, -0.05), 150)
    # corner marks
    for cx, cy in ((40, 40), (n - 40, 40), (40, n - 40), (n - 40, n - 40)):
        o = s.ellipse_mask((cx - 70, cy - 70, cx + 70, cy + 70))
        i = s.ellipse_mask((cx - 60, cy - 60, cx + 60, cy + 60))
        q = np.maximum(np.asarray(o, np.int16) - np.asarray(i, np.int16), 0).astype(np.uint8)
        s.flat(Image.fromarray(q) if True else None, paint, 160)
    return s.done().convert("RGB").convert("RGBA")


# ---- main -------------------------------------------------------------------------------------------

def counts(m):
    return {"collision": len(m.collision_rects()), "grass": len(m.grass_rects()), "dynamic": len(m.placed),
            "gun": len(m.guns)}


def check(m, margin):
    """Asserts the promises the maps make to the game."""
    S = m.size
    for p in m.placed:
        assert p["x"] % T == 0 and p["y"] % T == 0, p
    obst = [p for p in m.placed if p["kind"] == "obstacle"]
    for i, a in enumerate(obst):
        for b in obst[i + 1:]:
            g = rect_gap(a["fp"], b["fp"])
            if a["group"] and a["group"] == b["group"]:
                assert g < SEALED or g >= LANE, (a["frame"].name, a["fp"], b["frame"].name, b["fp"])
            else:
                assert g >= LANE, (a["frame"].name, a["fp"], b["frame"].name, b["fp"])
    for (x, y) in m.guns:
        assert x % T == 0 and y % T == 0
        for r in m.collision_rects() + m.grass_rects():
            assert not (r[0] - 25 <= x <= r[0] + r[2] + 25 and r[1] - 25 <= y <= r[1] + r[3] + 25), (x, y, r)
    # the spawn area keeps plenty of room
    rnd = random.Random(1)
    free = 0
    rects = [(r[0] - 25, r[1] - 25, r[2] + 50, r[3] + 50) for r in m.collision_rects() + m.grass_rects()]
    for _ in range(2000):
        x, y = rnd.uniform(margin, S - margin), rnd.uniform(margin, S - margin)
        if not any(r[0] <= x <= r[0] + r[2] and r[1] <= y <= r[1] + r[3] for r in rects):
            free += 1
    return free / 2000.0


def main():
    preview = None
    if "--preview" in sys.argv:
        preview = sys.argv[sys.argv.index("--preview") + 1]
    os.makedirs(OUT, exist_ok=True)
    frames = make_frames()
    fight = build_fight(frames)
    prep = build_prepare(frames)

    ts = TileSet()
    fight_layers = tile_layers(fight, ts)
    prep_layers = tile_layers(prep, ts)
    tiles_img, cols = ts.image()
    tiles_img.save(os.path.join(OUT, "tiles.png"), optimize=True)
    for m, layers in ((fight, fight_layers), (prep, prep_layers)):
        write_tmx(os.path.join(OUT, m.name + ".tmx"), m, layers, "tiles.png", cols, len(ts.images),
                  tiles_img.size)

    page, places = pack_frames(frames)
    page.save(os.path.join(OUT, "dynamic.png"), optimize=True)
    write_plist(os.path.join(OUT, "dynamic.plist"), "dynamic.png", page, places)

    bg = yard_floor()
    bg.save(os.path.join(OUT, "bg_prepare.png"), optimize=True)

    full = render(fight, ts, fight_layers)
    minimap(full, 204).save(os.path.join(OUT, "little_map.png"), optimize=True)
    minimap(full, 496, 16).save(os.path.join(OUT, "plane_map.png"), optimize=True)

    free_f = check(fight, MARGIN)
    free_p = check(prep, PREP_MARGIN)
    print("fight:", counts(fight), "free spawn share %.2f" % free_f)
    print("prepare:", counts(prep), "free spawn share %.2f" % free_p)

    if preview:
        os.makedirs(preview, exist_ok=True)
        sc = 1500 / fight.size
        im = full.resize((1500, 1500), Image.LANCZOS)
        overlay(im, fight, sc, MARGIN).save(os.path.join(preview, "fight_preview.png"))
        full.crop((2400, 2400, 3600, 3600)).save(os.path.join(preview, "fight_centre.png"))
        pfull = render(prep, ts, prep_layers, bg)
        sc = 1350 / prep.size
        im = pfull.resize((1350, 1350), Image.LANCZOS)
        overlay(im, prep, sc, PREP_MARGIN).save(os.path.join(preview, "prepare_preview.png"))
        pfull.crop((700, 700, 2000, 2000)).save(os.path.join(preview, "prepare_yard.png"))

    write_expected(fight, prep, places)


def write_expected(fight, prep, places):
    path = os.path.join(ROOT, "tests", "data", "expected", "maps.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ["# res/map: written by tools/gen_maps.py", "tile_width 60"]
    for m in (prep, fight):
        c = counts(m)
        lines.append("map map/%s.tmx %dx%d tiles %dx%d units" % (m.name, m.n, m.n, m.size, m.size))
        for g in ("collision", "grass", "dynamic", "gun"):
            if g != "gun" or c[g]:
                lines.append("group map/%s.tmx %s %d" % (m.name, g, c[g]))
    for name in sorted(places):
        lines.append("frame map/dynamic.plist %s" % name)
    for img in ("tiles.png", "dynamic.png", "bg_prepare.png", "little_map.png", "plane_map.png"):
        im = Image.open(os.path.join(OUT, img))
        lines.append("image map/%s %dx%d" % (img, im.width, im.height))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
