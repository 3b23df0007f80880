"""Battle pictures: bullets and their impact animations, flashes, gas puffs, health bars, level
badges, the weapon arrow, box-opening timer, joystick and minimap markers."""

import math
import random

import numpy as np
from PIL import Image, ImageFilter

import art_draw as D
import art_icons as I
import palette as P
from art_colors import *  # noqa: F401,F403


def _radial(w, h, ss, cx, cy, r, power=1.0):
    yy, xx = np.mgrid[0:h * ss, 0:w * ss]
    d = np.sqrt((xx - cx * ss) ** 2 + (yy - cy * ss) ** 2) / (r * ss)
    return np.clip(1 - d, 0, 1) ** power


# ---- bullets --------------------------------------------------------------------------------
def bullet_2002(ss=D.SS):
    """Energy ball of the plasma shotgun."""
    s = 32
    c = D.Canvas(s, s, ss)
    c.flat(D._img(_radial(s, s, ss, 16, 16, 16, 1.6) * 255), ENERGY, 0.9)
    c.fill(c.m_circle(16, 16, 8.5), ENERGY, outline=2, ocolor=P.shade(P.BLUE, -0.3), top=P.WHITE)
    c.flat(c.m_circle(14, 13.5, 3), P.WHITE, 0.9)
    return c.out()


def bullet_2003(ss=D.SS):
    """Tracer of the charge rifle, flying along +x."""
    w, h = 48, 14
    c = D.Canvas(w, h, ss)
    tail = D._img(np.asarray(c.m_rrect(2, 3, w - 4, h - 3, 4), np.float32)
                  * np.linspace(0, 1, w * ss)[None, :] ** 1.5)
    c.flat(tail.filter(ImageFilter.GaussianBlur(2 * ss)), LASER, 0.9)
    c.fill(c.m_rrect(w - 22, 4, w - 2, h - 4, 3), LASER, outline=1.5, ocolor=P.shade(P.ORANGE, -0.4), top=P.WHITE)
    return c.out()


def bullet_2005(ss=D.SS):
    """A rocket flying along +x."""
    w, h = 56, 24
    c = D.Canvas(w, h, ss)
    flame = c.m_poly([(16, 8), (1, 12), (16, 16)])
    c.flat(flame.filter(ImageFilter.GaussianBlur(1.5 * ss)), FIRE, 1.0)
    c.flat(c.m_poly([(16, 10), (7, 12), (16, 14)]), P.GOLD, 1.0)
    for y0, y1 in ((2, 9), (15, 22)):
        c.fill(c.m_poly([(15, y0 if y0 < 10 else y1), (24, 9 if y0 < 10 else 15), (16, 9 if y0 < 10 else 15)]),
               P.RED, outline=1.5)
    c.fill(c.m_rrect(14, 7, 46, 17, 3), P.WHITE, outline=2)
    c.fill(c.m_poly([(44, 7), (54, 12), (44, 17)]), P.RED, outline=2)
    c.flat(c.m_rrect(30, 7.5, 33, 16.5, 0), P.GREY, 0.8)
    return c.out()


# ---- impact animations (9 frames each) ------------------------------------------------------
def impact_2002(i, ss=2):
    """Energy burst: a ring that widens and fades, with sparks."""
    s = 64
    t = (i - 0.5) / 9.0
    c = D.Canvas(s, s, ss)
    rnd = random.Random(2002)
    r_out = 8 + 22 * t ** 0.7
    width = max(1.5, 7 * (1 - t))
    a = 1.0 - t ** 1.6
    ring = c.m_ring(32, 32, r_out, max(0, r_out - width))
    c.flat(ring.filter(ImageFilter.GaussianBlur(2 * ss)), ENERGY, a)
    c.flat(ring, P.WHITE, a * 0.8)
    core_r = 10 * (1 - t) ** 1.5
    if core_r > 0.5:
        c.flat(c.m_circle(32, 32, core_r).filter(ImageFilter.GaussianBlur(2 * ss)), P.WHITE, 0.9)
    for k in range(8):
        ang = rnd.uniform(0, 2 * math.pi)
        d0 = rnd.uniform(0.6, 1.1) * r_out
        x, y = 32 + math.cos(ang) * d0, 32 + math.sin(ang) * d0
        c.flat(c.m_circle(x, y, 2.2 * (1 - t) + 0.6), ENERGY, a)
    return c.out()


def impact_2003(i, ss=2):
    """Spark burst of the tracer."""
    s = 48
    t = (i - 0.5) / 9.0
    c = D.Canvas(s, s, ss)
    rnd = random.Random(2003)
    a = 1.0 - t ** 1.8
    L = 6 + 16 * t ** 0.6
    m = c.blank()
    for k in range(10):
        ang = rnd.uniform(0, 2 * math.pi)
        ln = L * rnd.uniform(0.6, 1.0)
        d0 = ln * 0.45
        p0 = (24 + math.cos(ang) * d0, 24 + math.sin(ang) * d0)
        p1 = (24 + math.cos(ang) * ln, 24 + math.sin(ang) * ln)
        m = D.add(m, c.m_line([p0, p1], max(1.0, 3.2 * (1 - t))))
    c.flat(m.filter(ImageFilter.GaussianBlur(1.5 * ss)), LASER, a)
    c.flat(m, P.WHITE, a * 0.9)
    if t < 0.5:
        c.flat(c.m_circle(24, 24, 9 * (1 - 2 * t) + 1).filter(ImageFilter.GaussianBlur(2 * ss)), P.GOLD, 0.9)
    return c.out()


def impact_2005(i, ss=2):
    """Rocket explosion: a fireball that swells, then smoke that drifts and fades."""
    s = 128
    t = (i - 0.5) / 9.0
    c = D.Canvas(s, s, ss)
    rnd = random.Random(2005)
    blobs = [(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(0.45, 0.8)) for _ in range(9)]
    grow = min(1.0, 0.35 + t * 1.6)
    R = 40 * grow
    smoke_a = min(1.0, t * 2.2) * (1 - max(0, t - 0.55) / 0.45) if t > 0.1 else 0
    if smoke_a > 0:
        m = c.blank()
        for x, y, rr in blobs:
            m = D.add(m, c.m_circle(64 + x * R * 0.55, 64 + y * R * 0.55 - t * 10, rr * R * (0.8 + t * 0.4)))
        c.fill(m, SMOKE, outline=2, ocolor=P.shade(SMOKE, -0.35), alpha=smoke_a * 0.85, shade=0.2)
    fire_a = 1.0 - max(0, (t - 0.3) / 0.5)
    if fire_a > 0:
        fire_a = min(1, fire_a)
        m = c.blank()
        for x, y, rr in blobs[:7]:
            m = D.add(m, c.m_circle(64 + x * R * 0.45, 64 + y * R * 0.45, rr * R * 0.75 * (1 - t * 0.5)))
        c.glow(m, FIRE, 6, fire_a * 0.8)
        c.fill(m, FIRE, outline=2.5, ocolor=P.shade(P.RED, -0.5), alpha=fire_a, top=P.GOLD, bottom=P.RED)
        core = c.m_circle(64, 62, R * 0.42 * (1 - t * 0.8))
        c.fill(core, P.GOLD, outline=0, alpha=fire_a, top=P.WHITE, bottom=P.GOLD)
    if i <= 2:
        c.flat(c.m_circle(64, 64, 60 * (0.5 + t)).filter(ImageFilter.GaussianBlur(12 * ss)), P.WHITE,
               0.55 * (1 - t * 3))
    return c.out()


def flash(ss=D.SS):
    """A four-pointed sparkle with a glow (teleports, upgrades, strikes)."""
    s = 96
    c = D.Canvas(s, s, ss)
    c.flat(D._img(_radial(s, s, ss, 48, 48, 46, 2.0) * 255), P.GOLD, 0.8)
    c.fill(c.m_star(48, 48, 44, 8, n=4, rot=-90), P.WHITE, outline=0, top=P.WHITE, bottom=(255, 240, 180))
    c.flat(c.m_star(48, 48, 26, 5, n=4, rot=-45), P.WHITE, 0.8)
    c.flat(c.m_circle(48, 48, 10).filter(ImageFilter.GaussianBlur(3 * ss)), P.WHITE, 1.0)
    return c.out()


def gas_puff(ss=2):
    """A soft puff. The game tints it (255, 0, 255), so it is drawn pale: the tint leaves violet."""
    s = 64
    c = D.Canvas(s, s, ss)
    rnd = random.Random(3)
    m = c.blank()
    for _ in range(7):
        m = D.add(m, c.m_circle(32 + rnd.uniform(-10, 10), 32 + rnd.uniform(-8, 8), rnd.uniform(11, 17)))
    m = m.filter(ImageFilter.GaussianBlur(5 * ss))
    c.grad(m, (235, 245, 255), (170, 200, 230), alpha=0.85)
    return c.out()


# ---- role decorations -----------------------------------------------------------------------
def hp_down(ss=D.SS):
    """Health plate: holds the health bar at (3, 10) 80x8 and the clip bar at (10, 2) 66x5."""
    w, h = 86, 20
    c = D.Canvas(w, h, ss)
    c.fill(c.m_rrect(1, 1, w - 1, h - 1, 5), P.OUTLINE, outline=0, rim=False, shade=0.1)
    c.flat(c.m_rrect(3, 2, w - 3, 10, 2), P.shade(P.PANEL_DARK, 0.25), 1.0)      # health trough (y from top)
    c.flat(c.m_rrect(10, 13, w - 10, 18, 2), P.shade(P.PANEL_DARK, 0.25), 1.0)  # clip trough
    return c.out()


def hp_up(ss=D.SS):
    return _bar(80, 8, P.GREEN, ss)


def hp_up_01(ss=D.SS):
    return _bar(66, 5, P.GOLD, ss)


def _bar(w, h, color, ss):
    c = D.Canvas(w, h, ss)
    m = c.m_rrect(0, 0, w, h, 2)
    c.fill(m, color, outline=0, shade=0.3, rim=False)
    c.flat(c.m_rrect(1, 0.5, w - 1, max(1.5, h * 0.35), 1), P.WHITE, 0.45)
    return c.out()


LEVEL_COLORS = {1: BRONZE, 2: SILVER, 3: P.GOLD, 4: DIAMOND}


def level_bg(tier, ss=D.SS):
    """Level badge, tiers 1..4 (bronze, silver, gold, diamond): a hexagon shield."""
    w, h = 40, 44
    col = LEVEL_COLORS[tier]
    c = D.Canvas(w, h, ss)
    pts = [(20 + 17 * math.cos(math.radians(a)), 22 + 19 * math.sin(math.radians(a)))
           for a in (-90, -30, 30, 90, 150, 210)]
    c.fill(c.m_poly(pts), col, outline=2.5, drop=1.5, shade=0.28)
    inner = [(20 + 12 * math.cos(math.radians(a)), 22 + 13.5 * math.sin(math.radians(a)))
             for a in (-90, -30, 30, 90, 150, 210)]
    c.fill(c.m_poly(inner), P.PANEL_DARK, outline=0, shade=0.15, rim=False)
    if tier == 4:
        for x, y in ((6, 8), (34, 36)):
            c.flat(c.m_star(x, y, 4, 1, n=4, rot=0), P.WHITE)
    return c.out()


STAR_LAYOUT = {1: [(0, 0)], 2: [(-0.5, 0), (0.5, 0)], 3: [(-0.55, 0.3), (0.55, 0.3), (0, -0.45)],
               4: [(-0.5, -0.45), (0.5, -0.45), (-0.5, 0.45), (0.5, 0.45)],
               5: [(-0.55, -0.5), (0.55, -0.5), (0, 0), (-0.55, 0.5), (0.55, 0.5)]}


def level_star(tier, n, ss=D.SS):
    """n stars (1..5) in the tier colour, sized to sit inside level_bg's dark centre."""
    s = 26
    c = D.Canvas(s, s, ss)
    col = P.shade(LEVEL_COLORS[tier], 0.15)
    big = {1: 8.5, 2: 6.2, 3: 5.6, 4: 5.0, 5: 4.6}[n]
    for x, y in STAR_LAYOUT[n]:
        c.fill(c.m_star(13 + x * 8, 13.5 + y * 8, big, big * 0.45), col, outline=1.2, rim=False)
    return c.out()


def weapon_sign(ss=D.SS):
    """The arrow that points the player to the nearest weapon (drawn pointing along +x)."""
    w, h = 44, 30
    c = D.Canvas(w, h, ss)
    c.fill(c.m_poly([(4, 6), (40, 15), (4, 24), (12, 15)]), P.GOLD, outline=2.5, drop=1.5, shade=0.3)
    return c.out()


def weapon_gun(ss=D.SS):
    w, h = 52, 32
    c = D.Canvas(w, h, ss)
    c.fill(c.m_rrect(2, 2, w - 2, h - 2, 10), P.PANEL_DARK, outline=2, alpha=0.85, rim=False)
    I.gun_rifle(c, w / 2, h / 2 + 2, 20, outline=2)
    return c.out()


# ---- boxes ----------------------------------------------------------------------------------
def open_bg(ss=D.SS):
    s = 56
    c = D.Canvas(s, s, ss)
    c.fill(c.m_circle(28, 28, 25), P.PANEL_DARK, outline=2.5, alpha=0.85, rim=False)
    c.flat(c.m_ring(28, 28, 22, 15), P.OUTLINE, 0.7)
    return c.out()


def open_timer(ss=D.SS):
    """The radial progress ring shown over open_bg while a box opens."""
    s = 48
    c = D.Canvas(s, s, ss)
    c.fill(c.m_ring(24, 24, 22, 15), P.GOLD, outline=0, shade=0.3, rim=False)
    return c.out()


def supply_box(ss=D.SS):
    s = 80
    c = D.Canvas(s, s, ss)
    c.flat(c.m_ellipse(8, 60, 72, 78), P.OUTLINE, 0.35)
    I.crate(c, 40, 38, 34, color=(196, 140, 70))
    return c.out()


def item_light(ss=2):
    w, h = 100, 60
    c = D.Canvas(w, h, ss)
    c.flat(c.m_ellipse(8, 8, w - 8, h - 8).filter(ImageFilter.GaussianBlur(8 * ss)), P.GOLD, 0.75)
    c.flat(c.m_ellipse(26, 20, w - 26, h - 20).filter(ImageFilter.GaussianBlur(5 * ss)), P.WHITE, 0.6)
    return c.out()


# ---- joystick -------------------------------------------------------------------------------
def joystick_bg(ss=2):
    s = 220
    c = D.Canvas(s, s, ss)
    c.flat(c.m_circle(110, 110, 104), P.OUTLINE, 0.45)
    c.flat(c.m_ring(110, 110, 104, 96), P.WHITE, 0.55)
    c.flat(c.m_ring(110, 110, 60, 57), P.WHITE, 0.18)
    for k in range(4):
        a = math.radians(k * 90)
        tx, ty = 110 + math.cos(a) * 82, 110 + math.sin(a) * 82
        nx, ny = math.cos(a), math.sin(a)
        px, py = -ny, nx
        pts = [(tx + nx * 9, ty + ny * 9), (tx - nx * 5 + px * 10, ty - ny * 5 + py * 10),
               (tx - nx * 5 - px * 10, ty - ny * 5 - py * 10)]
        c.flat(c.m_poly(pts), P.WHITE, 0.7)
    return c.out()


def joystick_btn(ss=D.SS):
    s = 96
    c = D.Canvas(s, s, ss)
    c.flat(c.m_circle(48, 52, 40), P.OUTLINE, 0.35)
    m = c.m_circle(48, 47, 38)
    c.fill(m, P.BLUE_LIGHT, outline=3, shade=0.3)
    c.fill(c.m_circle(48, 47, 24), P.BLUE, outline=0, shade=-0.2, rim=False,
           top=P.shade(P.BLUE, -0.1), bottom=P.shade(P.BLUE, 0.3))
    c.shine(m, alpha=0.35)
    return c.out()


# ---- minimap markers ------------------------------------------------------------------------
def safe_ring(ss=D.SS):
    """img_w: the next safe circle on the minimap (a white ring, faint inside)."""
    s = 128
    c = D.Canvas(s, s, ss)
    c.flat(c.m_circle(64, 64, 61), P.WHITE, 0.12)
    c.flat(c.m_ring(64, 64, 62, 58), P.WHITE, 1.0)
    return c.out()


def safe_pulse(ss=D.SS):
    """safe_2: the pulse that grows out of the safe circle."""
    s = 128
    c = D.Canvas(s, s, ss)
    ring = c.m_ring(64, 64, 60, 50)
    c.flat(ring.filter(ImageFilter.GaussianBlur(3 * ss)), P.CYAN, 0.9)
    c.flat(c.m_ring(64, 64, 58, 54), P.WHITE, 1.0)
    return c.out()


def stencil_disc(ss=D.SS):
    """treat_timer: an opaque disc 94 px across (the clear hole of the minimap's gas tint)."""
    s = 94
    c = D.Canvas(s, s, ss)
    c.flat(c.m_circle(47, 47, 47), P.WHITE, 1.0)
    return c.out()


def box_marker(ss=D.SS):
    s = 16
    c = D.Canvas(s, s, ss)
    c.fill(c.m_rrect(2, 2, 14, 14, 2), P.GOLD, outline=1.5, shade=0.25, rim=False)
    c.flat(c.m_rrect(7, 2, 9, 14, 0), P.WOOD, 0.9)
    return c.out()


def box_ping(ss=D.SS):
    s = 64
    c = D.Canvas(s, s, ss)
    c.flat(c.m_ring(32, 32, 30, 22).filter(ImageFilter.GaussianBlur(2 * ss)), P.GOLD, 0.9)
    c.flat(c.m_ring(32, 32, 28, 24), P.WHITE, 0.9)
    return c.out()


def strike_zone(ss=D.SS):
    """img_hongzha: the announced air-strike area (a red disc with a dashed rim and cross-hair)."""
    s = 128
    c = D.Canvas(s, s, ss)
    c.flat(c.m_circle(64, 64, 62), P.RED, 0.32)
    for k in range(16):
        a0 = k * 22.5
        c.flat(c.m_arc(64, 64, 60, a0, a0 + 13, 4), P.RED, 1.0)
    c.flat(D.add(c.m_rrect(62, 30, 66, 98, 1), c.m_rrect(30, 62, 98, 66, 1)), P.RED, 0.9)
    c.flat(c.m_ring(64, 64, 14, 10), P.RED, 0.9)
    return c.out()
