"""Ground tiles for the maps, made from terrain levels at tile corners.

A map's ground is a grid of terrain levels at tile corners (DEEP < SEA < SAND < GRASS < COURT). A tile
is drawn from its four corner levels: the level field is interpolated bilinearly across the tile
(plus a wobble that vanishes on the tile's border, so neighbours always meet), and each pixel takes
the level its value rounds to. Boundaries get an outline, water gets foam along the shore. Only the
corner combinations a map uses are drawn.

The road layer works the same way with two levels (no road, road) and transparent pixels off the road.
The deco layer holds single small tiles (flowers, tufts, pebbles, shells) on transparent ground."""

import math
import random

import numpy as np
from PIL import Image

import palette as P

T = 60  # tile size in pixels and map units

DEEP, SEA, SAND, GRASS, COURT = 0, 1, 2, 3, 4
LEVEL_COLOURS = {
    DEEP: P.SEA_DEEP,
    SEA: P.SEA,
    SAND: P.SAND,
    GRASS: P.GRASS,
    COURT: P.shade(P.SAND, -0.12),
}
ROAD = P.shade(P.WOOD, 0.35)

SS = 2  # tiles are drawn at twice the size and scaled down


def _wobble(seed, n):
    """A smooth bump field on an n x n grid that is zero on the border."""
    rnd = random.Random(seed)
    u = (np.arange(n) + 0.5) / n
    U, V = np.meshgrid(u, u)
    f = np.zeros((n, n))
    for _ in range(3):
        fx, fy = rnd.uniform(1, 3), rnd.uniform(1, 3)
        px, py = rnd.uniform(0, 6.3), rnd.uniform(0, 6.3)
        f += np.sin(U * fx * math.pi * 2 + px) * np.sin(V * fy * math.pi * 2 + py)
    return f / 3 * np.sin(U * math.pi) * np.sin(V * math.pi)


def _field(corners, seed, n, wobble=0.35):
    tl, tr, bl, br = corners
    u = (np.arange(n) + 0.5) / n
    U, V = np.meshgrid(u, u)  # V grows downward
    val = tl * (1 - U) * (1 - V) + tr * U * (1 - V) + bl * (1 - U) * V + br * U * V
    if len(set(corners)) > 1:
        val = val + _wobble(seed, n) * wobble
    return val


def _edge_distance(val, level_edge):
    """Approximate distance in pixels from each pixel to the contour val == level_edge."""
    gy, gx = np.gradient(val)
    g = np.sqrt(gx * gx + gy * gy) + 1e-6
    return np.abs(val - level_edge) / g


def _marks(rgb, level, seed, n):
    """Small texture marks kept away from the tile's border."""
    rnd = random.Random(seed)
    img = rgb
    margin = 8 * SS

    def dot(cx, cy, r, col):
        y, x = np.ogrid[:n, :n]
        m = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        img[m] = col

    if level == GRASS:
        c = np.array(P.shade(P.GRASS, -0.12))
        for _ in range(rnd.randint(2, 4)):
            cx, cy = rnd.uniform(margin, n - margin), rnd.uniform(margin, n - margin)
            for dx, s in ((-4 * SS, -1.2), (0, 0), (4 * SS, 1.2)):
                for i in range(5 * SS):
                    xx, yy = int(cx + dx * 0.5 + s * i * 0.4), int(cy - i)
                    img[yy, xx - SS // 2:xx + SS // 2 + 1] = c
    elif level == SAND:
        c = np.array(P.shade(P.SAND, -0.1))
        for _ in range(rnd.randint(3, 6)):
            dot(rnd.uniform(margin, n - margin), rnd.uniform(margin, n - margin), 1.2 * SS, c)
    elif level in (SEA, DEEP):
        c = np.array(P.shade(LEVEL_COLOURS[level], 0.18))
        for _ in range(rnd.randint(1, 2)):
            cx, cy = rnd.uniform(margin + 10 * SS, n - margin - 10 * SS), rnd.uniform(margin, n - margin)
            for i in range(-9 * SS, 9 * SS):
                yy = int(cy + 2.5 * SS * math.sin(i / (3.0 * SS)))
                img[yy - SS // 2:yy + SS // 2 + 1, int(cx + i)] = c
    elif level == COURT:
        pass


def ground_tile(corners, variant=0):
    """RGB tile for corner levels (top-left, top-right, bottom-left, bottom-right)."""
    n = T * SS
    seed = sum(c * 7 ** i for i, c in enumerate(corners)) * 31 + variant
    val = _field(corners, seed, n)
    lv = np.clip(np.floor(val + 0.5), min(corners), max(corners)).astype(int)
    rgb = np.zeros((n, n, 3), dtype=np.uint8)
    for level, col in LEVEL_COLOURS.items():
        rgb[lv == level] = col
    if len(set(corners)) == 1:
        _marks(rgb, corners[0], seed, n)
    else:
        lo, hi = min(corners), max(corners)
        for edge in range(lo, hi):
            dist = _edge_distance(val, edge + 0.5)
            below = val < edge + 0.5
            if edge + 1 == SAND:  # water meets sand: foam on the water side, wet sand line
                foam = below & (dist < 5 * SS)
                rgb[foam] = P.shade(P.SEA, 0.75)
                wet = (~below) & (dist < 3 * SS)
                rgb[wet] = P.shade(P.SAND, -0.15)
            elif edge + 1 == SEA:  # deep water meets shallow: soft lighter band
                band = (~below) & (dist < 4 * SS)
                rgb[band] = P.shade(P.SEA, -0.06)
            else:  # land edges: a dark outline on the upper level's side
                line = (~below) & (dist < 1.6 * SS)
                rgb[line] = P.shade(LEVEL_COLOURS[edge + 1], -0.35)
                lip = below & (dist < 3 * SS)
                rgb[lip] = P.shade(LEVEL_COLOURS[edge], -0.08)
    return Image.fromarray(rgb, "RGB").resize((T, T), Image.LANCZOS).convert("RGBA")


def road_tile(corners):
    """RGBA tile of the road layer for corner flags (0 or 1)."""
    n = T * SS
    seed = sum(c * 2 ** i for i, c in enumerate(corners)) * 17 + 5
    val = _field(tuple(float(c) for c in corners), seed, n, 0.25)
    rgba = np.zeros((n, n, 4), dtype=np.uint8)
    on = val >= 0.5
    rgba[on] = ROAD + (255,)
    if len(set(corners)) > 1:
        dist = _edge_distance(val, 0.5)
        rgba[on & (dist < 2 * SS)] = P.shade(ROAD, -0.35) + (255,)
        rgba[(~on) & (dist < 2.5 * SS)] = (30, 40, 20, 50)
    rnd = random.Random(seed)
    for _ in range(3):
        cx, cy = rnd.uniform(10 * SS, n - 10 * SS), rnd.uniform(10 * SS, n - 10 * SS)
        if val[int(cy), int(cx)] > 0.75:
            y, x = np.ogrid[:n, :n]
            m = (x - cx) ** 2 + (y - cy) ** 2 <= (2.2 * SS) ** 2
            rgba[m] = P.shade(ROAD, -0.18) + (255,)
    img = Image.fromarray(rgba, "RGBA").convert("RGBa").resize((T, T), Image.LANCZOS)
    return img.convert("RGBA")


def deco_tile(kind, seed=0):
    """Small transparent decoration tiles."""
    from map_art import Sprite
    s = Sprite(T, T)
    rnd = random.Random(seed * 13 + len(kind))
    if kind.startswith("flowers"):
        col = {"flowers_pink": P.PINK, "flowers_gold": P.GOLD, "flowers_white": P.WHITE}[kind]
        for _ in range(4):
            x, y = rnd.uniform(12, 48), rnd.uniform(14, 48)
            s.line([(x, y + 7), (x, y)], P.GRASS_DARK, 2)
            s.part(s.ellipse_mask((x - 5, y - 5, x + 5, y + 5)), col, 0.3, -0.1, ow=1.5)
            s.flat(s.ellipse_mask((x - 1.8, y - 1.8, x + 1.8, y + 1.8)), P.ORANGE)
    elif kind == "tuft":
        for x0, lean in ((20, -5), (27, -1), (33, 3), (39, 6)):
            s.part(s.poly_mask([(x0 - 3, 46), (x0 + lean, 20 + abs(lean)), (x0 + 3, 46)]),
                   P.GRASS_DARK, 0.25, -0.1, ow=1.5)
    elif kind == "pebbles":
        for _ in range(3):
            x, y = rnd.uniform(14, 46), rnd.uniform(16, 46)
            r = rnd.uniform(4, 7)
            s.part(s.ellipse_mask((x - r, y - r * 0.7, x + r, y + r * 0.7)), P.ROCK, 0.3, -0.2, ow=1.5)
    elif kind == "shells":
        for col in (P.PINK, P.WHITE):
            x, y = rnd.uniform(14, 46), rnd.uniform(16, 44)
            s.part(s.poly_mask([(x, y - 6), (x + 7, y + 4), (x - 7, y + 4)]), col, 0.2, -0.1, ow=1.5)
    elif kind == "lines":  # court markings: a short painted stripe
        s.flat(s.rect_mask((0, 27, T, 33)), P.WHITE, 200)
    return s.done()


DECO_KINDS = ["flowers_pink", "flowers_gold", "flowers_white", "tuft", "pebbles", "shells"]
