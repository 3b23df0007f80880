"""Scenery art for the maps: trees, bushes, rocks, crates, houses, walls, fences and small props.

Every sprite is drawn supersampled (SS x) as a stack of flat parts, each with a vertical light-to-dark
gradient and an OUTLINE ring, then scaled down. A sprite stands on its bottom edge: the game places it
with anchor (0, 0), so the ground contact of every drawing lies on the image's bottom rows.

SCENERY lists every frame with its size, what it is (obstacle, grass or prop) and its footprint: the
rectangle on the ground, in map units relative to the sprite's bottom-left corner with y upward, that
the map's "collision" or "grass" object must cover."""

import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import palette as P

SS = 3  # supersampling factor
OW = 3  # outline width in final pixels


class Sprite:
    """A drawing surface of w x h final pixels; coordinates are final pixels, y down from the top."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))

    # ---- masks -------------------------------------------------------------------------------
    def mask(self):
        return Image.new("L", self.img.size, 0)

    def _s(self, pts):
        return [(x * SS, y * SS) for x, y in pts]

    def ellipse_mask(self, box):
        m = self.mask()
        ImageDraw.Draw(m).ellipse([c * SS for c in box], fill=255)
        return m

    def poly_mask(self, pts):
        m = self.mask()
        ImageDraw.Draw(m).polygon(self._s(pts), fill=255)
        return m

    def rect_mask(self, box, radius=0):
        m = self.mask()
        d = ImageDraw.Draw(m)
        b = [c * SS for c in box]
        if radius:
            d.rounded_rectangle(b, radius=radius * SS, fill=255)
        else:
            d.rectangle(b, fill=255)
        return m

    # ---- painting ----------------------------------------------------------------------------
    def part(self, m, color, top=0.22, bottom=-0.22, outline=True, ow=OW, alpha=255):
        """Fills mask m with a vertical gradient of color, ringed by the outline colour."""
        if outline:
            ring = m.filter(ImageFilter.MaxFilter(int(round(ow * SS)) * 2 + 1))
            self._fill(ring, P.OUTLINE, 0, 0, alpha)
        self._fill(m, color, top, bottom, alpha)

    def _fill(self, m, color, top, bottom, alpha):
        box = m.getbbox()
        if not box:
            return
        y0, y1 = box[1], box[3]
        hgt = max(1, y1 - y0)
        a = np.asarray(m, dtype=np.float32) / 255.0
        ys = np.arange(self.img.size[1], dtype=np.float32)
        t = np.clip((ys - y0) / hgt, 0, 1)
        amount = top + (bottom - top) * t
        base = np.array(color, dtype=np.float32)
        col = np.where(amount[:, None] >= 0, base + (255 - base) * amount[:, None],
                       base * (1 + amount[:, None]))
        layer = np.zeros(a.shape + (4,), dtype=np.uint8)
        layer[..., :3] = np.clip(col, 0, 255).astype(np.uint8)[:, None, :]
        layer[..., 3] = (a * alpha).astype(np.uint8)
        self.img.alpha_composite(Image.fromarray(layer, "RGBA"))

    def flat(self, m, color, alpha=255):
        self._fill(m, color, 0, 0, alpha)

    def shadow(self, box, alpha=70):
        m = self.ellipse_mask(box).filter(ImageFilter.GaussianBlur(3 * SS))
        self.flat(m, (20, 40, 30), alpha)

    def line(self, pts, color, width):
        ImageDraw.Draw(self.img).line(self._s(pts), fill=color + (255,), width=int(width * SS),
                                      joint="curve")

    def done(self):
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS)
        return small.convert("RGBA")


# ---- the drawings ------------------------------------------------------------------------------

def tree_round(w=150, h=180, leaf=P.GRASS, seed=1):
    s = Sprite(w, h)
    s.shadow((w * 0.2, h - 26, w * 0.8, h - 4))
    s.part(s.rect_mask((w / 2 - 11, h - 60, w / 2 + 11, h - 10), 5), P.WOOD)
    rnd = random.Random(seed)
    blobs = [(w * 0.5, h * 0.40, w * 0.40), (w * 0.30, h * 0.52, w * 0.25), (w * 0.70, h * 0.52, w * 0.25),
             (w * 0.5, h * 0.26, w * 0.28)]
    m = s.mask()
    d = ImageDraw.Draw(m)
    for cx, cy, r in blobs:
        r += rnd.uniform(-3, 3)
        d.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], fill=255)
    s.part(m, leaf, 0.25, -0.3)
    for cx, cy, r in [(w * 0.42, h * 0.28, 16), (w * 0.28, h * 0.45, 9), (w * 0.62, h * 0.22, 8)]:
        s.flat(s.ellipse_mask((cx - r, cy - r * 0.7, cx + r, cy + r * 0.7)), P.shade(leaf, 0.45), 200)
    return s.done()


def tree_pine(w=130, h=200):
    s = Sprite(w, h)
    s.shadow((w * 0.2, h - 24, w * 0.8, h - 4))
    s.part(s.rect_mask((w / 2 - 10, h - 46, w / 2 + 10, h - 10), 4), P.WOOD)
    dark = P.shade(P.GRASS_DARK, -0.15)
    for i, (top, bot, half) in enumerate([(h * 0.42, h - 36, w * 0.47), (h * 0.22, h * 0.66, w * 0.38),
                                          (h * 0.04, h * 0.44, w * 0.28)]):
        s.part(s.poly_mask([(w / 2, top), (w / 2 + half, bot), (w / 2 - half, bot)]), dark, 0.3, -0.25)
        s.flat(s.poly_mask([(w / 2, top + 8), (w / 2 - half * 0.15, bot - 6), (w / 2 - half * 0.6, bot - 6)]),
               P.shade(dark, 0.3), 170)
    return s.done()


def tree_palm(w=160, h=200):
    s = Sprite(w, h)
    s.shadow((w * 0.25, h - 22, w * 0.75, h - 4))
    trunk = [(w * 0.47, h - 10), (w * 0.57, h - 10), (w * 0.60, h * 0.30), (w * 0.52, h * 0.30)]
    s.part(s.poly_mask(trunk), P.shade(P.WOOD, 0.15))
    for t in (0.45, 0.6, 0.75):
        y = h * 0.30 + (h - 10 - h * 0.30) * t
        s.line([(w * 0.49, y), (w * 0.58, y - 3)], P.shade(P.WOOD, -0.35), 2)
    cx, cy = w * 0.56, h * 0.28
    for ang in (200, 250, 300, 340, 20, 160, 110):
        a = math.radians(ang)
        tip = (cx + math.cos(a) * w * 0.45, cy - math.sin(a) * h * 0.22 + 18)
        mid = (cx + math.cos(a) * w * 0.25, cy - math.sin(a) * h * 0.18 - 6)
        nrm = (-math.sin(a) * 12, -math.cos(a) * 8)
        pts = [(cx, cy), (mid[0] + nrm[0], mid[1] + nrm[1]), tip, (mid[0] - nrm[0], mid[1] - nrm[1])]
        s.part(s.poly_mask(pts), P.GREEN, 0.25, -0.2, ow=2)
    s.part(s.ellipse_mask((cx - 9, cy - 8, cx + 9, cy + 8)), P.WOOD, ow=2)
    return s.done()


def bush(w=150, h=100, seed=3):
    s = Sprite(w, h)
    rnd = random.Random(seed)
    s.shadow((w * 0.06, h - 22, w * 0.94, h - 2), 60)
    m = s.mask()
    d = ImageDraw.Draw(m)
    n = max(3, w // 45)
    for i in range(n):
        cx = w * (0.25 + 0.5 * i / (n - 1))
        r = h * rnd.uniform(0.28, 0.34)
        cy = h - 10 - r * 0.9 - rnd.uniform(0, 10)
        d.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], fill=255)
    d.rounded_rectangle([w * 0.1 * SS, h * 0.45 * SS, w * 0.9 * SS, (h - 8) * SS], radius=14 * SS, fill=255)
    s.part(m, P.shade(P.GRASS_DARK, 0.05), 0.3, -0.25)
    for i in range(n + 2):
        cx = rnd.uniform(w * 0.2, w * 0.8)
        cy = rnd.uniform(h * 0.25, h * 0.6)
        s.line([(cx - 6, cy + 4), (cx, cy - 3), (cx + 6, cy + 4)], P.shade(P.GRASS, 0.4), 2.2)
    return s.done()


def rock(w=150, h=110, seed=5):
    s = Sprite(w, h)
    rnd = random.Random(seed)
    s.shadow((w * 0.05, h - 24, w * 0.95, h - 2), 70)
    n = 9
    pts = []
    for i in range(n):
        a = math.pi * 2 * i / n + rnd.uniform(-0.15, 0.15)
        rx, ry = w * 0.45 * rnd.uniform(0.85, 1.0), h * 0.42 * rnd.uniform(0.85, 1.0)
        pts.append((w / 2 + math.cos(a) * rx, h * 0.52 - math.sin(a) * ry))
    pts = [(x, min(y, h - 8)) for x, y in pts]
    s.part(s.poly_mask(pts), P.ROCK, 0.3, -0.3)
    top = [(x * 0.7 + w / 2 * 0.3, y * 0.55 + h * 0.3 * 0.45) for x, y in pts[1:5]]
    top = [(w * 0.28, h * 0.32), (w * 0.5, h * 0.16), (w * 0.72, h * 0.26), (w * 0.6, h * 0.44), (w * 0.36, h * 0.46)]
    s.flat(s.poly_mask(top), P.shade(P.ROCK, 0.35), 230)
    s.line([(w * 0.36, h * 0.46), (w * 0.3, h * 0.7)], P.shade(P.ROCK, -0.35), 2.5)
    s.line([(w * 0.6, h * 0.44), (w * 0.7, h * 0.66)], P.shade(P.ROCK, -0.35), 2.5)
    return s.done()


def crate(w=80, h=90):
    s = Sprite(w, h)
    s.shadow((2, h - 18, w - 2, h - 1), 70)
    front_top = h * 0.36
    s.part(s.rect_mask((5, front_top, w - 5, h - 6), 4), P.WOOD, 0.1, -0.3)
    s.part(s.rect_mask((5, 6, w - 5, front_top + 4), 4), P.shade(P.WOOD, 0.25), 0.15, -0.05)
    dark = P.shade(P.WOOD, -0.4)
    s.line([(12, front_top + 8), (w - 12, h - 12)], dark, 3)
    s.line([(w - 12, front_top + 8), (12, h - 12)], dark, 3)
    for y in (14, 24):
        s.line([(12, y), (w - 12, y)], P.shade(P.WOOD, -0.15), 2)
    return s.done()


def crate_stack(w=160, h=130):
    s = Sprite(w, h)
    s.shadow((2, h - 22, w - 2, h - 1), 70)
    one = crate(76, 86)
    big = Image.new("RGBA", (w, h))
    big.alpha_composite(one, (2, h - 86))
    big.alpha_composite(one, (80, h - 86))
    big.alpha_composite(one, (42, h - 86 - 40))
    sh = s.done()
    sh.alpha_composite(big)
    return sh


def barrel(w=70, h=90):
    s = Sprite(w, h)
    s.shadow((4, h - 18, w - 4, h - 1), 70)
    s.part(s.rect_mask((8, 18, w - 8, h - 6), 14), P.RED, 0.15, -0.3)
    s.part(s.ellipse_mask((8, 6, w - 8, 32)), P.shade(P.RED, 0.2), 0.2, 0)
    s.flat(s.ellipse_mask((18, 12, w - 18, 26)), P.shade(P.RED, -0.35), 255)
    for y in (44, 66):
        s.line([(9, y), (w - 9, y)], P.shade(P.RED, -0.4), 3)
    return s.done()


def house(w=300, h=320, roof=P.ROOF, wall=P.WALL, seed=7):
    """A house seen from above and a little from the front: roof on top, front wall below."""
    s = Sprite(w, h)
    s.shadow((0, h - 30, w, h - 2), 80)
    wall_h = 96
    wall_top = h - 6 - wall_h
    s.part(s.rect_mask((8, wall_top, w - 8, h - 6), 4), wall, 0.1, -0.25)
    # door and windows
    dw = 44
    s.part(s.rect_mask((w / 2 - dw / 2, h - 6 - 70, w / 2 + dw / 2, h - 6), 6), P.shade(P.WOOD, -0.1))
    s.flat(s.ellipse_mask((w / 2 + 10, h - 44, w / 2 + 16, h - 38)), P.GOLD)
    for cx in (w * 0.2, w * 0.8):
        s.part(s.rect_mask((cx - 22, wall_top + 22, cx + 22, wall_top + 58), 4), P.BLUE_LIGHT, 0.35, -0.1)
        s.line([(cx, wall_top + 22), (cx, wall_top + 58)], P.OUTLINE, 2)
    # roof: a hip roof seen from above, the front slope brightest
    top = 8
    eave = wall_top + 12
    ridge_y = top + (eave - top) * 0.42
    m = s.rect_mask((2, top, w - 2, eave), 10)
    s.part(m, P.shade(roof, -0.15), 0.0, -0.1)
    front = s.poly_mask([(2, eave), (w * 0.28, ridge_y), (w * 0.72, ridge_y), (w - 2, eave)])
    s.flat(front, P.shade(roof, 0.12), 255)
    backp = s.poly_mask([(2, top), (w * 0.28, ridge_y), (w * 0.72, ridge_y), (w - 2, top)])
    s.flat(backp, P.shade(roof, 0.3), 255)
    for x0, x1 in ((2, w * 0.28), (w - 2, w * 0.72)):
        s.line([(x0, top + 2), (x1, ridge_y)], P.shade(roof, -0.45), 2.5)
        s.line([(x0, eave - 2), (x1, ridge_y)], P.shade(roof, -0.45), 2.5)
    s.line([(w * 0.28, ridge_y), (w * 0.72, ridge_y)], P.shade(roof, -0.5), 3)
    # roof tiles hint
    for t in (0.35, 0.7):
        y = ridge_y + (eave - ridge_y) * t
        s.line([(w * 0.16 + t * 4, y), (w * 0.84 - t * 4, y)], P.shade(roof, -0.2), 2)
    # chimney
    rnd = random.Random(seed)
    cx = w * rnd.choice((0.22, 0.74))
    s.part(s.rect_mask((cx - 14, top + 14, cx + 14, top + 52), 3), P.shade(P.WALL, -0.2))
    s.flat(s.rect_mask((cx - 10, top + 16, cx + 10, top + 24)), P.INK)
    # outline the whole roof again so its edge reads
    ring = m.filter(ImageFilter.MaxFilter(OW * SS * 2 + 1))
    edge = Image.fromarray(np.maximum(np.asarray(ring, np.int16) - np.asarray(m, np.int16), 0).astype(np.uint8))
    s.flat(edge, P.OUTLINE)
    return s.done()


def wall_h(w=240, h=90):
    s = Sprite(w, h)
    s.shadow((0, h - 24, w, h - 2), 70)
    face_top = h * 0.42
    s.part(s.rect_mask((4, face_top, w - 4, h - 6), 3), P.shade(P.ROCK, 0.1), 0.05, -0.3)
    s.part(s.rect_mask((4, 8, w - 4, face_top + 3), 3), P.shade(P.ROCK, 0.4), 0.1, -0.05)
    dark = P.shade(P.ROCK, -0.35)
    rows = [face_top + 3, (face_top + h - 6) / 2, h - 6]
    for r in range(2):
        y0, y1 = rows[r], rows[r + 1]
        s.line([(6, y1), (w - 6, y1)], dark, 2)
        off = 0 if r == 0 else 20
        for x in range(40 + off, w - 10, 40):
            s.line([(x, y0), (x, y1)], dark, 2)
    return s.done()


def wall_v(w=60, h=270):
    s = Sprite(w, h)
    s.shadow((0, h - 24, w, h - 2), 70)
    s.part(s.rect_mask((6, 6, w - 6, h - 40), 3), P.shade(P.ROCK, 0.4), 0.15, -0.05)
    s.part(s.rect_mask((6, h - 44, w - 6, h - 6), 3), P.shade(P.ROCK, 0.1), 0.05, -0.3)
    dark = P.shade(P.ROCK, -0.25)
    for y in range(46, h - 50, 40):
        s.line([(10, y), (w - 10, y)], dark, 2)
    return s.done()


def fence_h(w=60, h=90):
    s = Sprite(w, h)
    s.shadow((0, h - 20, w, h - 2), 55)
    for y in (h * 0.42, h * 0.66):
        s.part(s.rect_mask((0, y - 6, w, y + 6)), P.shade(P.WOOD, 0.1), 0.2, -0.2, ow=2)
    s.part(s.rect_mask((w / 2 - 9, 10, w / 2 + 9, h - 6), 3), P.WOOD, 0.25, -0.3, ow=2)
    s.flat(s.poly_mask([(w / 2 - 9, 12), (w / 2, 4), (w / 2 + 9, 12)]), P.shade(P.WOOD, 0.3))
    return s.done()


def fence_v(w=60, h=60):
    s = Sprite(w, h)
    s.part(s.rect_mask((w / 2 - 7, 0, w / 2 + 7, h)), P.shade(P.WOOD, 0.15), 0.1, -0.1, ow=2)
    s.part(s.rect_mask((w / 2 - 11, h - 40, w / 2 + 11, h - 6), 3), P.WOOD, 0.25, -0.3, ow=2)
    return s.done()


def flowers(w=70, h=44, color=P.PINK, seed=11):
    s = Sprite(w, h)
    rnd = random.Random(seed)
    for i in range(5):
        x = rnd.uniform(10, w - 10)
        y = rnd.uniform(12, h - 10)
        s.line([(x, y + 8), (x, y)], P.GRASS_DARK, 2)
        s.part(s.ellipse_mask((x - 6, y - 6, x + 6, y + 6)), color, 0.3, -0.1, ow=2)
        s.flat(s.ellipse_mask((x - 2, y - 2, x + 2, y + 2)), P.GOLD)
    return s.done()


def tuft(w=50, h=36):
    s = Sprite(w, h)
    for x0, lean in ((12, -6), (20, -2), (26, 3), (34, 7), (40, 9)):
        s.part(s.poly_mask([(x0 - 3, h - 4), (x0 + lean, 4 + abs(lean)), (x0 + 3, h - 4)]), P.GRASS_DARK, 0.3, -0.1,
               ow=2)
    return s.done()


def stump(w=60, h=50):
    s = Sprite(w, h)
    s.shadow((4, h - 14, w - 4, h - 1), 60)
    s.part(s.rect_mask((10, 16, w - 10, h - 6), 8), P.WOOD, 0.1, -0.3)
    s.part(s.ellipse_mask((10, 8, w - 10, 26)), P.shade(P.WOOD, 0.45), 0, 0)
    s.flat(s.ellipse_mask((22, 13, w - 22, 21)), P.shade(P.WOOD, 0.1))
    return s.done()


def boat(w=180, h=90):
    s = Sprite(w, h)
    s.flat(s.ellipse_mask((0, h - 30, w, h - 2)), P.shade(P.SEA, 0.45), 160)
    s.part(s.poly_mask([(8, 28), (w - 8, 28), (w - 34, h - 14), (34, h - 14)]), P.ORANGE, 0.15, -0.3)
    s.part(s.poly_mask([(20, 30), (w - 20, 30), (w - 40, 50), (40, 50)]), P.shade(P.WOOD, 0.2), 0.1, -0.1, ow=2)
    s.line([(8, 28), (w - 8, 28)], P.WHITE, 3)
    return s.done()


def buoy(w=40, h=56):
    s = Sprite(w, h)
    s.flat(s.ellipse_mask((2, h - 16, w - 2, h - 2)), P.shade(P.SEA, 0.45), 160)
    s.part(s.poly_mask([(w / 2, 6), (w - 8, h - 10), (8, h - 10)]), P.RED, 0.25, -0.2, ow=2)
    s.flat(s.rect_mask((12, h * 0.5, w - 12, h * 0.5 + 6)), P.WHITE)
    return s.done()


# ---- the frame list ------------------------------------------------------------------------------
# name: (drawing, kind, footprint (x, y, w, h) relative to the bottom-left, y up)
# What blocks is what is drawn as solid: a tree blocks at its trunk (outline included), a house with
# its whole body, walls and roof, so no role steps into the roof or is stopped on bare grass.
def _fp_trunk(w, half):
    return (w // 2 - half - 3, 7, 2 * half + 6, 2 * half + 6)


def _fp_house(w, h):
    return (2, 3, w - 4, h - 8)


SCENERY = {
    "map_tree_1.png": (lambda: tree_round(150, 180, P.GRASS, 1), "obstacle", _fp_trunk(150, 11)),
    "map_tree_2.png": (lambda: tree_round(130, 160, P.shade(P.GREEN, -0.1), 2), "obstacle", _fp_trunk(130, 11)),
    "map_tree_3.png": (lambda: tree_pine(130, 200), "obstacle", _fp_trunk(130, 10)),
    "map_palm.png": (lambda: tree_palm(160, 200), "obstacle", (72, 7, 22, 22)),
    "map_bush_1.png": (lambda: bush(150, 100, 3), "grass", (12, 6, 126, 62)),
    "map_bush_2.png": (lambda: bush(220, 110, 4), "grass", (16, 6, 188, 70)),
    "map_rock_1.png": (lambda: rock(150, 110, 5), "obstacle", (22, 16, 106, 74)),
    "map_rock_2.png": (lambda: rock(100, 80, 6), "obstacle", (16, 8, 68, 60)),
    "map_crate_1.png": (lambda: crate(80, 90), "obstacle", (5, 6, 70, 60)),
    "map_crate_2.png": (lambda: crate_stack(160, 130), "obstacle", (4, 6, 152, 74)),
    "map_barrel.png": (lambda: barrel(70, 90), "obstacle", (8, 6, 54, 44)),
    "map_house_1.png": (lambda: house(300, 320, P.ROOF, P.WALL, 7), "obstacle", _fp_house(300, 320)),
    "map_house_2.png": (lambda: house(360, 300, P.BLUE, P.WALL, 8), "obstacle", _fp_house(360, 300)),
    "map_house_3.png": (lambda: house(240, 280, P.ORANGE, P.shade(P.SAND, 0.3), 9), "obstacle", _fp_house(240, 280)),
    "map_house_4.png": (lambda: house(300, 300, P.PURPLE, P.WALL, 10), "obstacle", _fp_house(300, 300)),
    "map_wall_h.png": (lambda: wall_h(240, 90), "obstacle", (4, 6, 232, 44)),
    "map_wall_v.png": (lambda: wall_v(60, 270), "obstacle", (6, 6, 48, 250)),
    "map_fence_h.png": (lambda: fence_h(60, 90), "prop", None),
    "map_fence_v.png": (lambda: fence_v(60, 60), "prop", None),
    "map_flowers_1.png": (lambda: flowers(70, 44, P.PINK, 11), "prop", None),
    "map_flowers_2.png": (lambda: flowers(70, 44, P.GOLD, 12), "prop", None),
    "map_tuft.png": (lambda: tuft(50, 36), "prop", None),
    "map_stump.png": (lambda: stump(60, 50), "obstacle", (10, 6, 40, 30)),
    "map_boat.png": (lambda: boat(180, 90), "prop", None),
    "map_buoy.png": (lambda: buoy(40, 56), "prop", None),
}
