"""The UI kit: buttons, panels, cards, bars, tabs, ribbons, HUD buttons, text images and the big
background pictures. Every function returns a finished RGBA image."""

import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art_draw as D
import art_icons as I
import palette as P
from art_colors import *  # noqa: F401,F403

BUTTON_COLORS = {"blue": P.BLUE, "green": P.GREEN, "orange": P.ORANGE, "red": P.RED}
BUTTON_SIZES = {"s": (120, 48), "m": (180, 64), "l": (240, 80)}


def button(w, h, color, pressed=False, radius=None, ss=D.SS):
    """A raised button: a face over a darker lip. Pressed: the face 2 px lower and darker."""
    c = D.Canvas(w, h, ss)
    r = radius if radius is not None else min(h * 0.34, 22)
    face_c = P.shade(color, -0.16) if pressed else color
    lip = c.m_rrect(3, 6, w - 3, h - 3, r)
    face = c.m_rrect(3, 3 + (2 if pressed else 0), w - 3, h - 8 + (2 if pressed else 0), r)
    c.fill(D.add(lip, face), P.shade(color, -0.5), outline=3, rim=False, shade=0.05)
    c.fill(face, face_c, outline=0, shade=0.2)
    c.shine(face, alpha=0.22 if not pressed else 0.12, frac=0.5)
    return c.out()


def round_button(d, bg, motif=None, pressed=False, motif_scale=0.55, ss=D.SS, **kw):
    """A round raised button with an icon motif in the middle (HUD, close, back)."""
    c = D.Canvas(d, d, ss)
    off = 2 if pressed else 0
    face_c = P.shade(bg, -0.16) if pressed else bg
    r = d / 2 - 4
    lip = c.m_circle(d / 2, d / 2 + 1, r - 1)
    face = c.m_circle(d / 2, d / 2 - 2 + off, r - 2)
    c.fill(D.add(lip, face), P.shade(bg, -0.5), outline=3, rim=False, shade=0.05)
    c.fill(face, face_c, outline=0, shade=0.22)
    c.shine(face, alpha=0.25, frac=0.5)
    if motif:
        motif(c, d / 2, d / 2 - 2 + off, r * motif_scale, **kw)
    return c.out()


def square_button(w, bg, motif=None, h=None, pressed=False, motif_scale=0.62, ss=D.SS, **kw):
    """A rounded-square raised tile with a motif (menu buttons)."""
    h = h or w
    c = D.Canvas(w, h, ss)
    off = 2 if pressed else 0
    r = min(w, h) * 0.22
    lip = c.m_rrect(3, 7, w - 3, h - 3, r)
    face = c.m_rrect(3, 3 + off, w - 3, h - 8 + off, r)
    c.fill(D.add(lip, face), P.shade(bg, -0.5), outline=3, rim=False, shade=0.05)
    c.fill(face, P.shade(bg, -0.16) if pressed else bg, outline=0, shade=0.22)
    c.shine(face, alpha=0.2, frac=0.45)
    if motif:
        motif(c, w / 2, (h - 5) / 2 + off, min(w, h) / 2 * motif_scale, **kw)
    return c.out()


def tile(w, bg, motif, h=None, motif_scale=0.62, ss=D.SS, **kw):
    """A flat rounded tile with a motif (icons on a coloured ground)."""
    h = h or w
    c = D.Canvas(w, h, ss)
    m = c.m_rrect(3, 3, w - 3, h - 3, min(w, h) * 0.2)
    c.fill(m, bg, outline=3, shade=0.25)
    c.flat(D.erode_img(m, 5 * ss), P.WHITE, 0.0)
    c.shine(m, alpha=0.18)
    motif(c, w / 2, h / 2, min(w, h) / 2 * motif_scale, **kw)
    return c.out()


def panel(w, h, ss=2, inner=True, color=PANEL_FRAME, light=P.PANEL_LIGHT):
    """A dialog panel: a coloured frame around a light inner area."""
    c = D.Canvas(w, h, ss)
    outer = c.m_rrect(4, 4, w - 4, h - 4, 28)
    c.fill(outer, color, outline=4, drop=4, shade=0.18)
    if inner:
        im = c.m_rrect(22, 22, w - 22, h - 22, 18)
        c.fill(im, light, outline=3, ocolor=P.shade(color, -0.45), shade=0.04, rim=False)
        # inner top shadow
        sh = D.sub(im, D.mul(im, c.m_rrect(22, 30, w - 22, h - 18, 18)))
        c.flat(sh, P.shade(color, -0.4), 0.25)
    # bolts in the corners
    for x, y in ((13, 13), (w - 13, 13), (13, h - 13), (w - 13, h - 13)):
        c.fill(c.m_circle(x, y, 4), P.shade(color, 0.35), outline=1.5)
    return c.out()


def dark_panel(w, h, alpha=0.72, radius=16, ss=2):
    """A translucent dark plate for HUD texts and lists."""
    c = D.Canvas(w, h, ss)
    m = c.m_rrect(2, 2, w - 2, h - 2, radius)
    c.flat(D.grow_img(m, 2 * ss), P.OUTLINE, 0.55 * alpha / 0.72)
    c.grad(m, P.shade(P.PANEL_DARK, 0.1), P.shade(P.PANEL_DARK, -0.3), alpha=alpha)
    c.flat(D.sub(m, D.erode_img(m, 2 * ss)), P.WHITE, 0.12)
    return c.out()


def ribbon(w, h, color=P.RED, ss=D.SS):
    c = D.Canvas(w, h, ss)
    e = h * 0.9
    for sgn in (-1, 1):
        x_out = w / 2 + sgn * (w / 2 - 3)
        x_in = w / 2 + sgn * (w / 2 - e)
        tail = [(x_out, h * 0.3), (x_in, h * 0.3), (x_in, h - 4), (x_out, h - 4),
                (x_out - sgn * e * 0.35, h * 0.3 + (h - 4 - h * 0.3) / 2)]
        c.fill(c.m_poly(tail), P.shade(color, -0.3), outline=3)
        fold = [(x_in, h - 4), (x_in + sgn * e * 0.45, h - 12), (x_in + sgn * e * 0.45, h - 4)]
        c.flat(c.m_poly(fold), P.shade(color, -0.6))
    band = c.m_poly([(e * 0.55, 4), (w - e * 0.55, 4), (w - e * 0.55, h - 12), (e * 0.55, h - 12)])
    c.fill(band, color, outline=3, shade=0.22)
    c.shine(band, alpha=0.18)
    return c.out()


def card_frame(w, h, rarity, ss=2):
    """A skin card: a frame in the rarity colour, a spotlit window and a name strip."""
    col = P.RARITY[rarity]
    c = D.Canvas(w, h, ss)
    outer = c.m_rrect(3, 3, w - 3, h - 3, 18)
    c.fill(outer, col, outline=3, drop=3, shade=0.25)
    win = c.m_rrect(12, 12, w - 12, h - 56, 12)
    c.fill(win, P.shade(P.PANEL, -0.1), outline=2.5, rim=False,
           top=P.shade(col, -0.25), bottom=P.shade(P.PANEL_DARK, -0.2))
    # spotlight
    spot = c.m_ellipse(w * 0.12, h * 0.1, w * 0.88, h * 0.62)
    c.flat(D.mul(spot.filter(ImageFilter.GaussianBlur(14 * ss)), win), P.WHITE, 0.35)
    c.flat(D.mul(c.m_ellipse(w * 0.22, h - 86, w * 0.78, h - 66), win), P.OUTLINE, 0.35)
    strip = c.m_rrect(12, h - 50, w - 12, h - 12, 10)
    c.fill(strip, P.PANEL_DARK, outline=2.5, shade=0.15)
    # rarity pips along the top edge of the strip
    n = rarity + 1
    for i in range(n):
        x = w / 2 + (i - (n - 1) / 2) * 13
        c.fill(c.m_star(x, h - 53, 6, 2.8), P.GOLD if rarity >= 4 else P.WHITE, outline=1.5)
    if rarity >= 6:
        rnd = random.Random(rarity)
        for _ in range(6):
            x, y = rnd.uniform(22, w - 22), rnd.uniform(22, h - 100)
            c.flat(c.m_star(x, y, rnd.uniform(3, 6), 1.2, n=4, rot=0), P.WHITE, 0.8)
    return c.out()


def bar_bg(w, h, ss=D.SS):
    c = D.Canvas(w, h, ss)
    m = c.m_rrect(2, 2, w - 2, h - 2, h / 2 - 2)
    c.fill(m, P.PANEL_DARK, outline=2.5, rim=False, top=P.shade(P.PANEL_DARK, -0.35),
           bottom=P.shade(P.PANEL_DARK, 0.1))
    return c.out()


def bar_fill(w, h, color=P.GREEN, ss=D.SS, rounded=True):
    c = D.Canvas(w, h, ss)
    m = c.m_rrect(0, 0, w, h, (h / 2) if rounded else 1)
    c.fill(m, color, outline=0, shade=0.28)
    hl = c.m_rrect(4, 2, w - 4, max(3, h * 0.38), h / 4)
    c.flat(D.mul(hl, m), P.WHITE, 0.35)
    return c.out()


def tab(w, h, on, ss=D.SS):
    c = D.Canvas(w, h, ss)
    col = P.ORANGE if on else P.PANEL
    m = c.m_rrect(3, 3 if on else 9, w - 3, h + 20, 16)
    m = D.mul(m, c.m_rrect(0, 0, w, h - 2, 0))
    c.fill(m, col, outline=3, shade=0.2)
    if on:
        c.shine(m, alpha=0.2)
    return c.out()


def text_image(text, size, color=P.WHITE, outline=3, pad=None, top=None, bottom=None, bold=0.035,
               w=None, h=None, drop=2, ss=D.SS, spacing=0):
    """Text as a picture: outlined, shaded, sized to fit unless w/h are given."""
    pad = pad if pad is not None else outline + 4
    tw = D.text_width(text, size) + spacing * max(0, len(text) - 1) + size * bold * 2
    w = w or int(math.ceil(tw + 2 * pad))
    h = h or int(math.ceil(size * 1.25 + 2 * pad))
    c = D.Canvas(w, h, ss)
    m = c.m_text(text, size, w / 2, h / 2, bold=bold, spacing=spacing)
    c.fill(m, color, outline=outline, drop=drop, top=top, bottom=bottom, rim=False)
    return c.out()


def gold_text(text, size, **kw):
    return text_image(text, size, P.GOLD, top=(255, 246, 190), bottom=(255, 170, 30), **kw)


def digit_big(ch, w, h, ss=D.SS):
    """A big countdown digit."""
    c = D.Canvas(w, h, ss)
    m = c.m_text(ch, h * 0.8, w / 2, h / 2 + 2, bold=0.06)
    c.fill(m, P.GOLD, outline=6, drop=5, top=(255, 248, 200), bottom=(255, 150, 20), rim=False)
    return c.out()


def rays(d, color=P.GOLD, n=12, ss=2):
    """A burst of light rays, for rotating glows behind rewards and offers."""
    c = D.Canvas(d, d, ss)
    m = c.blank()
    cx = cy = d / 2
    for i in range(n):
        a0 = math.radians(i * 360.0 / n)
        a1 = math.radians(i * 360.0 / n + 360.0 / n * 0.45)
        m = D.add(m, c.m_poly([(cx, cy), (cx + math.cos(a0) * d, cy + math.sin(a0) * d),
                               (cx + math.cos(a1) * d, cy + math.sin(a1) * d)]))
    # radial fade
    yy, xx = np.mgrid[0:d * ss, 0:d * ss]
    rr = np.sqrt((xx - cx * ss) ** 2 + (yy - cy * ss) ** 2) / (d * ss / 2)
    fadem = np.clip(1 - rr, 0, 1) ** 1.2
    a = np.asarray(m, np.float32) * fadem
    c.flat(D._img(a), color, 0.75)
    c.flat(c.m_circle(cx, cy, d * 0.18).filter(ImageFilter.GaussianBlur(d * 0.08 * ss)), P.WHITE, 0.8)
    return c.out()


def glow_disc(w, h, color, alpha=0.8, ss=2):
    c = D.Canvas(w, h, ss)
    m = c.m_ellipse(w * 0.12, h * 0.12, w * 0.88, h * 0.88).filter(ImageFilter.GaussianBlur(min(w, h) * 0.1 * ss))
    c.flat(m, color, alpha)
    return c.out()


def banner(w, h, color, alpha=0.8, ss=2):
    """A horizontal band that fades out at both ends (tips banners)."""
    c = D.Canvas(w, h, ss)
    m = c.m_rrect(0, 4, w, h - 4, 0)
    a = np.asarray(m, np.float32)
    xs = np.linspace(0, 1, a.shape[1])
    edge = np.clip(np.minimum(xs, 1 - xs) / 0.18, 0, 1)
    a = a * edge[None, :]
    mm = D._img(a)
    c.grad(mm, P.shade(color, 0.15), P.shade(color, -0.35), alpha=alpha)
    for y in (4, h - 6):
        line = D._img(np.asarray(c.m_rrect(0, y, w, y + 2, 0), np.float32) * edge[None, :])
        c.flat(line, P.GOLD, 0.9)
    return c.out()


# ---- backgrounds ----------------------------------------------------------------------------
def _sky(c, w, h, top, bottom):
    c.grad(c.m_rrect(0, 0, w, h, 0), top, bottom)


def _cloud(c, x, y, s, color=P.WHITE, alpha=0.95):
    m = c.blank()
    for dx, dy, r in ((0, 0, 1.0), (1.1, 0.25, 0.8), (-1.1, 0.3, 0.75), (0.5, -0.5, 0.75), (-0.5, -0.35, 0.6)):
        m = D.add(m, c.m_circle(x + dx * s, y + dy * s, r * s))
    m = D.mul(m, c.m_rrect(x - 3 * s, y - 3 * s, x + 3 * s, y + 0.75 * s, 0))
    c.fill(m, color, outline=0, shade=0.06, alpha=alpha, rim=False, bottom=P.shade(color, -0.12))


def bg_main(w=1136, h=640, ss=2):
    """The lobby: a bright island under a blue sky, a spotlit stage on the left for the hero."""
    rnd = random.Random(7)
    c = D.Canvas(w, h, ss)
    _sky(c, w, h, SKY_TOP, SKY_BOTTOM)
    # sun glow
    c.flat(c.m_circle(880, 130, 150).filter(ImageFilter.GaussianBlur(60 * ss)), (255, 250, 220), 0.7)
    c.fill(c.m_circle(880, 130, 58), (255, 240, 170), outline=0, shade=0.05, rim=False)
    for x, y, s in ((140, 110, 34), (470, 70, 26), (700, 190, 22), (1040, 80, 30), (320, 200, 18)):
        _cloud(c, x, y, s)
    # sea
    c.grad(c.m_rrect(0, 330, w, h, 0), P.shade(P.SEA, 0.2), P.SEA_DEEP)
    for i in range(26):
        x, y = rnd.uniform(0, w), rnd.uniform(345, 430)
        c.flat(c.m_rrect(x, y, x + rnd.uniform(20, 60), y + 3, 1.5), P.WHITE, 0.35)
    # far islands
    for cx, wd, ht, col in ((980, 300, 90, P.shade(P.GRASS_DARK, -0.1)), (150, 260, 70, P.shade(P.GRASS_DARK, -0.05))):
        c.fill(c.m_ellipse(cx - wd / 2, 330 - ht, cx + wd / 2, 330 + ht * 0.6), col, outline=0, shade=0.12)
    # main island
    sand = c.m_ellipse(-160, 400, 1300, 820)
    c.fill(sand, P.SAND, outline=3, shade=0.1)
    grass = c.m_ellipse(-120, 425, 1260, 860)
    c.fill(grass, P.GRASS, outline=0, shade=0.18)
    for i in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(470, h)
        c.flat(c.m_poly([(x, y), (x + 4, y - 12), (x + 8, y)]), P.GRASS_DARK, 0.7)
    # palms
    for px, py, s in ((70, 520, 1.1), (1060, 505, 1.0), (1000, 560, 0.8)):
        trunk = c.m_line([(px, py), (px + 10 * s, py - 90 * s), (px + 4 * s, py - 170 * s)], 16 * s)
        c.fill(trunk, P.WOOD, outline=3, shade=0.2)
        tx, ty = px + 4 * s, py - 170 * s
        for a in (-160, -120, -60, -20, 30, 200):
            ang = math.radians(a)
            ex, ey = tx + math.cos(ang) * 85 * s, ty + math.sin(ang) * 40 * s + 25 * s
            mx, my = tx + math.cos(ang) * 45 * s, ty + math.sin(ang) * 40 * s - 12 * s
            c.fill(c.m_line([(tx, ty), (mx, my), (ex, ey)], 20 * s), P.GRASS_DARK, outline=3, shade=0.25)
    # stage for the hero at (400, 470) (the lobby shows its character there)
    c.flat(c.m_ellipse(200, 380, 600, 560).filter(ImageFilter.GaussianBlur(30 * ss)), (255, 255, 230), 0.55)
    c.fill(c.m_ellipse(255, 452, 545, 515), P.shade(P.PANEL, -0.1), outline=3, shade=0.15)
    c.fill(c.m_ellipse(255, 440, 545, 500), P.BLUE, outline=3, shade=0.25)
    c.fill(c.m_ellipse(285, 448, 515, 492), P.BLUE_LIGHT, outline=0, shade=0.2)
    c.flat(D.sub(c.m_ellipse(262, 436, 538, 504), c.m_ellipse(270, 441, 530, 499)), P.WHITE, 0.6)
    # vignette towards the bottom for legibility of buttons
    c.grad(c.m_rrect(0, h - 120, w, h, 0), (0, 0, 0), P.OUTLINE, alpha=0.0)
    v = np.zeros((h * ss, w * ss), np.float32)
    v[:] = np.clip((np.arange(h * ss) / (h * ss) - 0.78) / 0.22, 0, 1)[:, None] * 255 * 0.35
    c.flat(D._img(v), P.OUTLINE)
    return c.out()


def bg_loading(w=1136, h=640, ss=2):
    """A storm over a circuit board: lightning, a closing ring of gas, glowing traces."""
    rnd = random.Random(11)
    c = D.Canvas(w, h, ss)
    _sky(c, w, h, NIGHT, P.shade(P.PANEL, -0.1))
    # circuit traces
    for i in range(46):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        pts = [(x, y)]
        for _ in range(rnd.randint(2, 4)):
            dx, dy = rnd.choice([(1, 0), (0, 1), (1, 1), (-1, 0), (0, -1), (1, -1)])
            L = rnd.uniform(30, 110)
            x, y = x + dx * L, y + dy * L
            pts.append((x, y))
        col = rnd.choice([P.CYAN, P.BLUE_LIGHT, P.PURPLE])
        c.flat(c.m_line(pts, 3), col, 0.28)
        c.flat(c.m_circle(pts[-1][0], pts[-1][1], 5), col, 0.5)
    # the storm ring
    ring = c.m_ring(w / 2, h / 2 + 20, 420, 392)
    c.flat(ring.filter(ImageFilter.GaussianBlur(16 * ss)), P.PURPLE, 0.8)
    c.flat(ring, P.PINK, 0.45)
    c.flat(c.m_circle(w / 2, h / 2 + 20, 380).filter(ImageFilter.GaussianBlur(40 * ss)), P.BLUE, 0.25)
    # storm clouds on top
    for i in range(14):
        _cloud(c, i * 90 + rnd.uniform(-20, 20), rnd.uniform(10, 60), rnd.uniform(30, 48),
               color=P.shade(P.PANEL, 0.1), alpha=0.95)
    # lightning
    for x0, col in ((180, P.BLUE_LIGHT), (960, P.CYAN)):
        pts, x, y = [], x0, 40
        while y < 470:
            pts.append((x, y))
            x += rnd.uniform(-45, 45)
            y += rnd.uniform(40, 70)
        m = c.m_line(pts, 6)
        c.flat(m.filter(ImageFilter.GaussianBlur(10 * ss)), col, 0.9)
        c.flat(m, P.WHITE, 1.0)
    # ground silhouette
    c.fill(c.m_ellipse(-200, 520, 1336, 900), P.shade(P.PANEL_DARK, -0.35), outline=0, shade=0.1, rim=False)
    return c.out()


def logo(text, size, w, h, ss=D.SS, spacing=0):
    """The game's logo: big gold and cyan lettering with a lightning bolt behind."""
    c = D.Canvas(w, h, ss)
    I.bolt(c, w / 2, h / 2, h * 0.52, color=P.CYAN, outline=4)
    # The halo fades out inside the picture: cut by its top and bottom edges it showed as a box.
    c.flat(c.m_circle(w / 2, h / 2, h * 0.25).filter(ImageFilter.GaussianBlur(h * 0.1 * ss)), P.BLUE_LIGHT, 0.6)
    m = c.m_text(text, size, w / 2, h / 2, bold=0.035, spacing=spacing)
    c.fill(m, P.GOLD, outline=6, drop=6, top=(255, 250, 205), bottom=(255, 140, 20), rim=False)
    c.flat(D.mul(m, c.m_rrect(0, 0, w, h / 2 - size * 0.05, 0)), P.WHITE, 0.25)
    return c.out()
