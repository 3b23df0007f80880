"""Icon motifs: small pictures drawn onto a Canvas inside a box given by its centre and radius.

Each motif takes (c, cx, cy, r, ...) and paints in the house style; polygons are written in unit
coordinates (-1..1 across the box, y down) and mapped with U(). icon(size, fn, ...) wraps one motif
into a finished image."""

import math

import art_draw as D
import palette as P
from art_colors import *  # noqa: F401,F403


def U(cx, cy, r, pts):
    return [(cx + x * r, cy + y * r) for x, y in pts]


def icon(w, fn, *args, h=None, ss=D.SS, **kw):
    h = h or w
    c = D.Canvas(w, h, ss)
    r = min(w, h) / 2 - 4
    fn(c, w / 2, h / 2, r, *args, **kw)
    return c.out()


# ---- currency -------------------------------------------------------------------------------
def coin(c, cx, cy, r, outline=3):
    c.fill(c.m_circle(cx, cy, r), P.GOLD, outline=outline, drop=outline * 0.8)
    c.fill(c.m_circle(cx, cy, r * 0.74), COIN_DARK, outline=0, shade=0.15, rim=False)
    c.fill(c.m_circle(cx, cy + r * 0.04, r * 0.66), P.GOLD, outline=0, shade=0.2)
    c.fill(c.m_star(cx, cy + r * 0.02, r * 0.46, r * 0.2), P.shade(P.GOLD, 0.45), outline=max(1, outline * 0.6),
           ocolor=COIN_EDGE)
    c.shine(c.m_circle(cx, cy, r), alpha=0.25)


def coin_pile(c, cx, cy, r, n=3):
    """A small stack of coins (for rewards and shop offers)."""
    rr = r * 0.5
    spots = {1: [(0, 0)], 2: [(-0.35, 0.25), (0.35, -0.1)], 3: [(-0.45, 0.35), (0.45, 0.3), (0, -0.3)]}
    if n >= 4:
        spots[n] = [(-0.5, 0.45), (0.5, 0.45), (0, 0.45), (-0.28, -0.1), (0.28, -0.1), (0, -0.55)]
    pts = spots.get(n, spots[3])
    for x, y in sorted(pts, key=lambda p: p[1]):
        coin(c, cx + x * r, cy + y * r, rr if n < 4 else rr * 0.82, outline=2.5)


def gem(c, cx, cy, r, color=GEM, outline=3):
    pts = U(cx, cy, r, [(-0.62, -0.55), (0.62, -0.55), (1.0, -0.12), (0, 0.95), (-1.0, -0.12)])
    c.fill(c.m_poly(pts), color, outline=outline, drop=outline * 0.8)
    # facets
    top = U(cx, cy, r, [(-0.62, -0.55), (0.62, -0.55), (0.38, -0.12), (-0.38, -0.12)])
    c.flat(c.m_poly(top), P.WHITE, 0.45)
    left = U(cx, cy, r, [(-1.0, -0.12), (-0.38, -0.12), (0, 0.95)])
    c.flat(c.m_poly(left), P.WHITE, 0.18)
    right = U(cx, cy, r, [(1.0, -0.12), (0.38, -0.12), (0, 0.95)])
    c.flat(c.m_poly(right), P.OUTLINE, 0.18)
    c.flat(c.m_line(U(cx, cy, r, [(-0.25, -0.42), (-0.05, -0.42)]), r * 0.09), P.WHITE, 0.9)


def gem_pile(c, cx, cy, r, n=3):
    pts = {1: [(0, 0, 0.8)], 2: [(-0.38, 0.2, 0.55), (0.38, -0.05, 0.6)],
           3: [(-0.5, 0.3, 0.5), (0.5, 0.3, 0.5), (0, -0.2, 0.6)]}
    if n >= 4:
        pts[n] = [(-0.55, 0.42, 0.42), (0.55, 0.42, 0.42), (0, 0.5, 0.45), (-0.3, -0.15, 0.45),
                  (0.3, -0.15, 0.45), (0, -0.6, 0.4)]
    for x, y, s in sorted(pts.get(n, pts[3]), key=lambda p: p[1]):
        gem(c, cx + x * r, cy + y * r, r * s, outline=2.5)


def piece(c, cx, cy, r, color=P.PURPLE, outline=3):
    """A jigsaw piece: the skin-piece currency."""
    m = c.m_rrect(cx - r * 0.7, cy - r * 0.55, cx + r * 0.6, cy + r * 0.8, r * 0.16)
    m = D.add(m, c.m_circle(cx - r * 0.05, cy - r * 0.62, r * 0.3))
    m = D.add(m, c.m_circle(cx + r * 0.72, cy + r * 0.12, r * 0.28))
    m = D.sub(m, c.m_circle(cx - r * 0.7, cy + r * 0.15, r * 0.25))
    c.fill(m, color, outline=outline, drop=outline * 0.8)
    c.shine(m, alpha=0.22)


# ---- generic symbols ------------------------------------------------------------------------
def star(c, cx, cy, r, color=P.GOLD, outline=3):
    c.fill(c.m_star(cx, cy + r * 0.08, r, r * 0.45), color, outline=outline, drop=outline * 0.7)


def tick(c, cx, cy, r, color=P.GREEN, outline=3):
    m = c.m_line(U(cx, cy, r, [(-0.7, 0.0), (-0.2, 0.55), (0.75, -0.55)]), r * 0.36)
    c.fill(m, color, outline=outline, drop=outline * 0.7)


def cross(c, cx, cy, r, color=P.WHITE, outline=3, width=0.34):
    m = D.add(c.m_line(U(cx, cy, r, [(-0.6, -0.6), (0.6, 0.6)]), r * width),
              c.m_line(U(cx, cy, r, [(0.6, -0.6), (-0.6, 0.6)]), r * width))
    c.fill(m, color, outline=outline)


def plus(c, cx, cy, r, color=P.WHITE, outline=3, width=0.38):
    m = D.add(c.m_line(U(cx, cy, r, [(0, -0.7), (0, 0.7)]), r * width, round_caps=False),
              c.m_line(U(cx, cy, r, [(-0.7, 0), (0.7, 0)]), r * width, round_caps=False))
    c.fill(m, color, outline=outline)


def arrow_left(c, cx, cy, r, color=P.WHITE, outline=3):
    pts = U(cx, cy, r, [(-0.8, 0), (-0.05, -0.72), (-0.05, -0.3), (0.75, -0.3), (0.75, 0.3),
                        (-0.05, 0.3), (-0.05, 0.72)])
    c.fill(c.m_poly(pts), color, outline=outline)


def arrow_right(c, cx, cy, r, color=P.WHITE, outline=3):
    pts = U(cx, cy, r, [(0.8, 0), (0.05, -0.72), (0.05, -0.3), (-0.75, -0.3), (-0.75, 0.3),
                        (0.05, 0.3), (0.05, 0.72)])
    c.fill(c.m_poly(pts), color, outline=outline)


def lock(c, cx, cy, r, outline=3):
    c.fill(c.m_ring(cx, cy - r * 0.3, r * 0.5, r * 0.3), P.GREY, outline=outline)
    c.fill(c.m_rrect(cx - r * 0.72, cy - r * 0.25, cx + r * 0.72, cy + r * 0.85, r * 0.14), P.GOLD,
           outline=outline, drop=outline * 0.7)
    m = D.add(c.m_circle(cx, cy + r * 0.18, r * 0.16),
              c.m_poly(U(cx, cy, r, [(-0.08, 0.2), (0.08, 0.2), (0.12, 0.58), (-0.12, 0.58)])))
    c.flat(m, P.OUTLINE)


def red_dot(c, cx, cy, r):
    c.fill(c.m_circle(cx, cy, r), P.RED, outline=2.5)
    c.flat(c.m_circle(cx - r * 0.3, cy - r * 0.35, r * 0.25), P.WHITE, 0.7)


def video(c, cx, cy, r, color=P.WHITE, outline=3):
    """A camera: watch a rewarded video."""
    c.fill(c.m_rrect(cx - r * 0.9, cy - r * 0.5, cx + r * 0.35, cy + r * 0.55, r * 0.18), color,
           outline=outline)
    c.fill(c.m_poly(U(cx, cy, r, [(0.3, -0.05), (0.92, -0.45), (0.92, 0.5), (0.3, 0.1)])), color,
           outline=outline)
    c.fill(c.m_poly(U(cx, cy, r, [(-0.5, -0.25), (-0.5, 0.3), (-0.05, 0.02)])), P.RED, outline=0)


def people(c, cx, cy, r, color=P.WHITE, outline=2.5):
    for dx, s, col in ((-0.45, 0.8, P.shade(color, -0.2)), (0.45, 0.8, P.shade(color, -0.2)),
                       (0, 1.0, color)):
        x = cx + dx * r
        c.fill(c.m_circle(x, cy - r * 0.35 * s, r * 0.28 * s), col, outline=outline)
        c.fill(c.m_ellipse(x - r * 0.45 * s, cy + r * 0.05, x + r * 0.45 * s, cy + r * 0.95 * s + r * 0.2),
               col, outline=outline)


def skull(c, cx, cy, r, color=P.PANEL_LIGHT, outline=3):
    m = D.add(c.m_circle(cx, cy - r * 0.15, r * 0.72),
              c.m_rrect(cx - r * 0.42, cy + r * 0.2, cx + r * 0.42, cy + r * 0.82, r * 0.15))
    c.fill(m, color, outline=outline, drop=outline * 0.7)
    c.flat(c.m_ellipse(cx - r * 0.5, cy - r * 0.3, cx - r * 0.1, cy + r * 0.15), P.OUTLINE)
    c.flat(c.m_ellipse(cx + r * 0.1, cy - r * 0.3, cx + r * 0.5, cy + r * 0.15), P.OUTLINE)
    c.flat(c.m_poly(U(cx, cy, r, [(0, 0.22), (-0.12, 0.42), (0.12, 0.42)])), P.OUTLINE)
    for x in (-0.2, 0, 0.2):
        c.flat(c.m_line(U(cx, cy, r, [(x, 0.58), (x, 0.8)]), r * 0.07, round_caps=False), P.OUTLINE)


def flame(c, cx, cy, r, outline=3):
    def body(s, dy):
        pts = []
        for i in range(41):
            t = i / 40.0 * 2 * math.pi
            x = math.sin(t) * 0.62
            y = -math.cos(t) * 0.75
            if y < 0:
                x *= (1 + y) ** 0.8
                y = y * 1.25
            pts.append((x * s, y * s + dy))
        return c.m_poly(U(cx, cy, r, pts))
    c.fill(body(1.0, 0.1), P.ORANGE, outline=outline, top=P.GOLD, bottom=P.RED)
    c.fill(body(0.55, 0.35), P.GOLD, outline=0, top=P.WHITE, bottom=P.GOLD)


def crosshair(c, cx, cy, r, color=P.WHITE, outline=2.5, centre=P.RED):
    c.fill(c.m_ring(cx, cy, r * 0.78, r * 0.58), color, outline=outline)
    for a in range(4):
        ang = a * math.pi / 2
        p0 = (math.cos(ang) * 0.45, math.sin(ang) * 0.45)
        p1 = (math.cos(ang) * 1.0, math.sin(ang) * 1.0)
        c.fill(c.m_line(U(cx, cy, r, [p0, p1]), r * 0.16, round_caps=False), color, outline=outline)
    c.fill(c.m_circle(cx, cy, r * 0.16), centre, outline=outline)


def target(c, cx, cy, r, outline=3):
    c.fill(c.m_circle(cx, cy, r * 0.92), P.WHITE, outline=outline, drop=outline * 0.7)
    c.fill(c.m_circle(cx, cy, r * 0.7), P.RED, outline=0)
    c.fill(c.m_circle(cx, cy, r * 0.48), P.WHITE, outline=0)
    c.fill(c.m_circle(cx, cy, r * 0.26), P.RED, outline=0)
    # a dart in the bull
    c.fill(c.m_line([(cx, cy), (cx + r * 0.75, cy - r * 0.75)], r * 0.12), P.GOLD, outline=2)
    c.fill(c.m_poly(U(cx, cy, r, [(0.6, -0.95), (0.95, -0.6), (1.0, -1.0)])), P.BLUE, outline=2)


def bolt(c, cx, cy, r, color=P.GOLD, outline=3):
    pts = U(cx, cy, r, [(0.15, -1.0), (-0.6, 0.12), (-0.05, 0.12), (-0.2, 1.0), (0.62, -0.2),
                        (0.08, -0.2), (0.35, -1.0)])
    c.fill(c.m_poly(pts), color, outline=outline, drop=outline * 0.7)


def shield(c, cx, cy, r, color=P.BLUE, outline=3):
    pts = []
    for i in range(31):
        t = i / 30.0
        pts.append((-0.8 + 1.6 * t, -0.78 + 0.12 * math.sin(t * math.pi)))
    for i in range(31):
        t = i / 30.0
        a = math.pi * t
        pts.append((0.8 * math.cos(a), -0.1 + 1.05 * math.sin(a) ** 0.9 if a else -0.1))
    m = c.m_poly(U(cx, cy, r, pts))
    c.fill(m, color, outline=outline, drop=outline * 0.7)
    inner = D.erode_img(m, r * 0.2 * c.ss)
    c.fill(inner, P.shade(color, 0.25), outline=0, shade=0.15)
    c.fill(c.m_star(cx, cy - r * 0.02, r * 0.38, r * 0.16), P.WHITE, outline=2)


def bullet(c, cx, cy, r, outline=3):
    """An upright cartridge: damage."""
    tip = U(cx, cy, r, [(-0.32, -0.2), (-0.3, -0.5), (-0.15, -0.85), (0, -0.95), (0.15, -0.85),
                        (0.3, -0.5), (0.32, -0.2)])
    c.fill(c.m_poly(tip), COPPER, outline=outline)
    c.fill(c.m_rrect(cx - r * 0.36, cy - r * 0.22, cx + r * 0.36, cy + r * 0.9, r * 0.06), P.GOLD,
           outline=outline, drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.42, cy + r * 0.72, cx + r * 0.42, cy + r * 0.92, r * 0.04),
           P.shade(P.GOLD, -0.2), outline=0)


def boot(c, cx, cy, r, color=P.GREEN, outline=3):
    """A running shoe with speed streaks: speed."""
    for i, y in enumerate((-0.35, 0.0, 0.35)):
        c.fill(c.m_line(U(cx, cy, r, [(-1.0 + i * 0.1, y), (-0.55, y)]), r * 0.12), P.WHITE, outline=2)
    pts = U(cx, cy, r, [(-0.42, -0.78), (0.05, -0.78), (0.12, -0.25), (0.6, 0.0), (0.95, 0.25),
                        (0.98, 0.62), (-0.45, 0.62)])
    c.fill(c.m_poly(pts), color, outline=outline, drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.5, cy + r * 0.52, cx + r * 1.02, cy + r * 0.82, r * 0.1), P.WHITE,
           outline=outline)
    for k in range(3):
        x = -0.25 + k * 0.22
        c.flat(c.m_line(U(cx, cy, r, [(x, -0.1 - k * 0.02), (x + 0.16, 0.0)]), r * 0.07), P.WHITE, 0.9)


def medkit(c, cx, cy, r, outline=3, color=P.WHITE):
    c.fill(c.m_rrect(cx - r * 0.3, cy - r * 0.8, cx + r * 0.3, cy - r * 0.35, r * 0.1), P.GREY,
           outline=outline)
    c.fill(c.m_rrect(cx - r * 0.92, cy - r * 0.5, cx + r * 0.92, cy + r * 0.8, r * 0.2), color,
           outline=outline, drop=outline * 0.7)
    plus(c, cx, cy + r * 0.15, r * 0.55, color=P.RED, outline=0, width=0.42)


def portal(c, cx, cy, r, outline=3):
    """Teleport: a swirling purple portal with a bolt."""
    c.fill(c.m_ellipse(cx - r * 0.95, cy - r * 0.2, cx + r * 0.95, cy + r * 0.85), P.PURPLE,
           outline=outline, drop=outline * 0.7)
    c.fill(c.m_ellipse(cx - r * 0.7, cy - r * 0.02, cx + r * 0.7, cy + r * 0.66), P.shade(P.PURPLE, 0.35),
           outline=0)
    c.fill(c.m_ellipse(cx - r * 0.42, cy + r * 0.14, cx + r * 0.42, cy + r * 0.5), P.CYAN, outline=0)
    bolt(c, cx, cy - r * 0.22, r * 0.7, color=P.GOLD, outline=outline)


def reload(c, cx, cy, r, color=P.WHITE, outline=3):
    m = D.add(c.m_arc(cx, cy, r * 0.62, 200, 330, r * 0.26), c.m_arc(cx, cy, r * 0.62, 20, 150, r * 0.26))
    a1 = math.radians(330)
    a2 = math.radians(150)
    for a, sgn in ((a1, 1), (a2, 1)):
        px, py = cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62
        tx, ty = -math.sin(a), math.cos(a)   # clockwise tangent
        nx, ny = math.cos(a), math.sin(a)
        pts = [(px + tx * r * 0.42, py + ty * r * 0.42), (px + nx * r * 0.36, py + ny * r * 0.36),
               (px - nx * r * 0.36, py - ny * r * 0.36)]
        m = D.add(m, c.m_poly(pts))
    c.fill(m, color, outline=outline)


def speaker(c, cx, cy, r, on=True, outline=3):
    pts = U(cx, cy, r, [(-0.85, -0.3), (-0.45, -0.3), (0.05, -0.78), (0.05, 0.78), (-0.45, 0.3),
                        (-0.85, 0.3)])
    c.fill(c.m_poly(pts), P.WHITE, outline=outline)
    if on:
        m = D.add(c.m_arc(cx + r * 0.05, cy, r * 0.42, -45, 45, r * 0.16),
                  c.m_arc(cx + r * 0.05, cy, r * 0.78, -45, 45, r * 0.16))
        c.fill(m, P.WHITE, outline=outline)
    else:
        cross(c, cx + r * 0.58, cy, r * 0.42, color=P.RED, outline=outline * 0.8, width=0.45)


def door(c, cx, cy, r, outline=3):
    c.fill(c.m_rrect(cx - r * 0.75, cy - r * 0.9, cx + r * 0.25, cy + r * 0.9, r * 0.08), P.WOOD,
           outline=outline, drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.58, cy - r * 0.72, cx + r * 0.08, cy + r * 0.9, r * 0.04), P.OUTLINE,
           outline=0)
    c.fill(c.m_poly(U(cx, cy, r, [(-0.58, -0.72), (0.08, -0.55), (0.08, 0.98), (-0.58, 0.9)])), P.shade(P.WOOD, 0.2),
           outline=0)
    c.flat(c.m_circle(cx - r * 0.08, cy + r * 0.12, r * 0.07), P.GOLD)
    arrow_right(c, cx + r * 0.45, cy, r * 0.55, color=P.RED, outline=outline)


def shirt(c, cx, cy, r, color=P.ORANGE, outline=3):
    pts = U(cx, cy, r, [(-0.35, -0.82), (-0.15, -0.72), (0.15, -0.72), (0.35, -0.82), (0.95, -0.45),
                        (0.7, -0.05), (0.5, -0.18), (0.5, 0.85), (-0.5, 0.85), (-0.5, -0.18),
                        (-0.7, -0.05), (-0.95, -0.45)])
    c.fill(c.m_poly(pts), color, outline=outline, drop=outline * 0.7)
    c.fill(c.m_star(cx, cy + r * 0.15, r * 0.32, r * 0.14), P.WHITE, outline=2)


def chest(c, cx, cy, r, tier=1, outline=3, open_=False):
    body_c = {1: P.WOOD, 2: P.BLUE, 3: P.PURPLE, 4: P.RED}.get(tier, P.WOOD)
    band_c = {1: P.GREY, 2: P.GOLD, 3: P.GOLD, 4: P.GOLD}.get(tier, P.GREY)
    x0, x1 = cx - r * 0.95, cx + r * 0.95
    if open_:
        c.fill(c.m_rrect(x0 + r * 0.05, cy - r * 0.95, x1 - r * 0.05, cy - r * 0.25, r * 0.2), body_c,
               outline=outline)
        c.fill(c.m_rrect(x0 + r * 0.1, cy - r * 0.22, x1 - r * 0.1, cy + r * 0.02, r * 0.05), P.OUTLINE,
               outline=0)
        c.glow(c.m_ellipse(cx - r * 0.6, cy - r * 0.4, cx + r * 0.6, cy + r * 0.1), P.GOLD, r * 0.15, 0.9)
    else:
        lid = c.m_rrect(x0, cy - r * 0.72, x1, cy - r * 0.02, r * 0.32)
        c.fill(lid, body_c, outline=outline, drop=0)
    body = c.m_rrect(x0, cy - r * 0.12, x1, cy + r * 0.82, r * 0.12)
    c.fill(body, body_c, outline=outline, drop=outline * 0.7)
    for bx in (-0.62, 0.62):
        c.fill(c.m_rrect(cx + (bx - 0.12) * r, cy - (0.2 if open_ else 0.72) * r, cx + (bx + 0.12) * r,
                         cy + r * 0.82, r * 0.04), band_c, outline=2)
    c.fill(c.m_rrect(cx - r * 0.2, cy - r * 0.25, cx + r * 0.2, cy + r * 0.22, r * 0.06), band_c,
           outline=2)
    c.flat(c.m_circle(cx, cy - r * 0.04, r * 0.06), P.OUTLINE)
    if tier >= 3:
        gem(c, cx, cy - r * 0.47 if not open_ else cy - r * 0.62, r * 0.2, color=P.CYAN, outline=2)


def trophy(c, cx, cy, r, outline=3):
    c.fill(c.m_ring(cx - r * 0.55, cy - r * 0.35, r * 0.32, r * 0.16), P.GOLD, outline=outline)
    c.fill(c.m_ring(cx + r * 0.55, cy - r * 0.35, r * 0.32, r * 0.16), P.GOLD, outline=outline)
    cup = U(cx, cy, r, [(-0.62, -0.85), (0.62, -0.85), (0.55, -0.3), (0.3, 0.1), (0.12, 0.2),
                        (-0.12, 0.2), (-0.3, 0.1), (-0.55, -0.3)])
    c.fill(c.m_poly(cup), P.GOLD, outline=outline, drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.12, cy + r * 0.1, cx + r * 0.12, cy + r * 0.55, 0), P.GOLD, outline=outline)
    c.fill(c.m_rrect(cx - r * 0.5, cy + r * 0.5, cx + r * 0.5, cy + r * 0.88, r * 0.08), P.WOOD,
           outline=outline)
    c.fill(c.m_star(cx, cy - r * 0.42, r * 0.25, r * 0.11), P.WHITE, outline=0)


def medal(c, cx, cy, r, color=P.GOLD, outline=3, num=None):
    c.fill(c.m_poly(U(cx, cy, r, [(-0.55, -0.95), (-0.15, -0.95), (0.15, -0.1), (-0.2, 0.0)])), P.RED,
           outline=outline)
    c.fill(c.m_poly(U(cx, cy, r, [(0.55, -0.95), (0.15, -0.95), (-0.15, -0.1), (0.2, 0.0)])), P.BLUE,
           outline=outline)
    c.fill(c.m_circle(cx, cy + r * 0.32, r * 0.6), color, outline=outline, drop=outline * 0.7)
    c.fill(c.m_circle(cx, cy + r * 0.32, r * 0.42), P.shade(color, 0.25), outline=0)
    if num is not None:
        c.fill(c.m_text(str(num), r * 0.62, cx, cy + r * 0.33), P.WHITE, outline=2)


def chart(c, cx, cy, r, outline=3):
    for i, (h, col) in enumerate(((0.55, P.GREEN), (0.95, P.GOLD), (0.35, P.BLUE))):
        x = cx + (i - 1) * r * 0.6
        c.fill(c.m_rrect(x - r * 0.24, cy + r * (0.85 - h * 1.5), x + r * 0.24, cy + r * 0.85, r * 0.06),
               col, outline=outline, drop=outline * 0.7)
    c.fill(c.m_star(cx, cy - r * 0.78, r * 0.22, r * 0.1), P.WHITE, outline=2)


def bag(c, cx, cy, r, color=P.PINK, outline=3):
    c.fill(c.m_ring(cx, cy - r * 0.4, r * 0.4, r * 0.26), P.shade(color, -0.3), outline=outline)
    pts = U(cx, cy, r, [(-0.72, -0.32), (0.72, -0.32), (0.88, 0.85), (-0.88, 0.85)])
    c.fill(c.m_poly(pts), color, outline=outline, drop=outline * 0.7)
    coin(c, cx, cy + r * 0.28, r * 0.32, outline=2)


def clipboard(c, cx, cy, r, outline=3):
    c.fill(c.m_rrect(cx - r * 0.72, cy - r * 0.8, cx + r * 0.72, cy + r * 0.92, r * 0.12), P.WOOD,
           outline=outline, drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.56, cy - r * 0.6, cx + r * 0.56, cy + r * 0.78, r * 0.06), P.PANEL_LIGHT,
           outline=0)
    c.fill(c.m_rrect(cx - r * 0.32, cy - r * 0.95, cx + r * 0.32, cy - r * 0.62, r * 0.1), P.GREY,
           outline=2.5)
    for i in range(3):
        y = cy - r * 0.3 + i * r * 0.36
        c.fill(c.m_line([(cx - r * 0.4, y), (cx - r * 0.22, y + r * 0.12), (cx - r * 0.02, y - r * 0.14)],
                        r * 0.09), P.GREEN, outline=0)
        c.flat(c.m_line([(cx + r * 0.08, y), (cx + r * 0.42, y)], r * 0.09), P.GREY)


def dice(c, cx, cy, r, outline=3):
    c.fill(c.m_rrect(cx - r * 0.78, cy - r * 0.78, cx + r * 0.78, cy + r * 0.78, r * 0.24), P.WHITE,
           outline=outline, drop=outline * 0.7)
    for x, y in ((-0.38, -0.38), (0.38, -0.38), (0, 0), (-0.38, 0.38), (0.38, 0.38)):
        c.flat(c.m_circle(cx + x * r, cy + y * r, r * 0.13), P.RED if (x, y) == (0, 0) else P.OUTLINE)


def gear(c, cx, cy, r, outline=3):
    """The settings cog: eight square teeth round a wheel with a hole."""
    import math
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = (i / (teeth * 4)) * 2 * math.pi - math.pi / (teeth * 4)
        rr = r * (0.98 if (i % 4) in (1, 2) else 0.72)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    wheel = D.sub(c.m_poly(pts), c.m_circle(cx, cy, r * 0.3))
    c.fill(wheel, P.PANEL_LIGHT, outline=outline, drop=outline * 0.7)


def parachute(c, cx, cy, r, outline=3):
    canopy = c.m_ellipse(cx - r * 0.95, cy - r * 0.95, cx + r * 0.95, cy + r * 0.3)
    canopy = D.sub(canopy, c.m_rrect(cx - r, cy - r * 0.32, cx + r, cy + r, 0))
    c.fill(canopy, P.RED, outline=outline)
    for x in (-0.32, 0.32):
        stripe = D.mul(canopy, c.m_ellipse(cx + (x - 0.16) * r, cy - r * 1.1, cx + (x + 0.16) * r, cy + r * 0.2))
        c.flat(stripe, P.WHITE, 0.9)
    for x in (-0.9, -0.3, 0.3, 0.9):
        c.flat(c.m_line([(cx + x * r, cy - r * 0.32), (cx, cy + r * 0.45)], r * 0.05), P.OUTLINE)
    c.fill(c.m_rrect(cx - r * 0.2, cy + r * 0.4, cx + r * 0.2, cy + r * 0.9, r * 0.08), P.BLUE, outline=2.5)


def drumstick(c, cx, cy, r, outline=3):
    bone = D.add(c.m_line([(cx + r * 0.05, cy + r * 0.05), (cx + r * 0.55, cy + r * 0.55)], r * 0.22),
                 c.m_circle(cx + r * 0.62, cy + r * 0.48, r * 0.16), c.m_circle(cx + r * 0.48, cy + r * 0.66, r * 0.16))
    c.fill(bone, P.PANEL_LIGHT, outline=outline)
    meat = c.m_ellipse(cx - r * 0.95, cy - r * 0.95, cx + r * 0.35, cy + r * 0.3)
    c.fill(meat, P.ORANGE, outline=outline, drop=outline * 0.7, top=P.shade(P.ORANGE, 0.25),
           bottom=P.shade(P.WOOD, -0.2))
    c.flat(c.m_ellipse(cx - r * 0.65, cy - r * 0.7, cx - r * 0.25, cy - r * 0.45), P.WHITE, 0.5)


def crate(c, cx, cy, r, outline=3, color=None):
    color = color or P.WOOD
    c.fill(c.m_rrect(cx - r * 0.9, cy - r * 0.9, cx + r * 0.9, cy + r * 0.9, r * 0.1), color,
           outline=outline, drop=outline * 0.7)
    inner = c.m_rrect(cx - r * 0.66, cy - r * 0.66, cx + r * 0.66, cy + r * 0.66, r * 0.04)
    c.fill(inner, P.shade(color, -0.18), outline=0, rim=False)
    c.fill(c.m_line([(cx - r * 0.6, cy + r * 0.6), (cx + r * 0.6, cy - r * 0.6)], r * 0.2, round_caps=False),
           color, outline=2)
    c.fill(c.m_circle(cx, cy, r * 0.32), P.GOLD, outline=2.5)
    c.fill(c.m_text("?", r * 0.5, cx, cy + r * 0.02), P.WHITE, outline=1.5)


def biohazard(c, cx, cy, r, color=P.GAS, outline=3):
    c.fill(c.m_circle(cx, cy, r * 0.95), P.shade(color, -0.45), outline=outline, drop=outline * 0.7)
    m = c.blank()
    for k in range(3):
        a = math.radians(-90 + k * 120)
        px, py = cx + math.cos(a) * r * 0.36, cy + math.sin(a) * r * 0.36
        m = D.add(m, c.m_circle(px, py, r * 0.36))
        m = D.sub(m, c.m_circle(cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.5, r * 0.22))
    m = D.sub(m, c.m_circle(cx, cy, r * 0.14))
    m = D.add(m, c.m_ring(cx, cy, r * 0.52, r * 0.42))
    c.fill(D.mul(m, c.m_circle(cx, cy, r * 0.8)), color, outline=0, top=P.shade(color, 0.45))


def hazard(c, cx, cy, r, outline=3):
    pts = U(cx, cy, r, [(0, -0.92), (0.95, 0.78), (-0.95, 0.78)])
    c.fill(c.m_poly(pts), P.GOLD, outline=outline, drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.1, cy - r * 0.4, cx + r * 0.1, cy + r * 0.3, r * 0.08), P.OUTLINE, outline=0)
    c.flat(c.m_circle(cx, cy + r * 0.52, r * 0.11), P.OUTLINE)


def refresh(c, cx, cy, r, color=P.WHITE, outline=3):
    reload(c, cx, cy, r, color, outline)


def gift(c, cx, cy, r, outline=3):
    c.fill(c.m_rrect(cx - r * 0.8, cy - r * 0.2, cx + r * 0.8, cy + r * 0.88, r * 0.08), P.RED, outline=outline,
           drop=outline * 0.7)
    c.fill(c.m_rrect(cx - r * 0.92, cy - r * 0.5, cx + r * 0.92, cy - r * 0.1, r * 0.08), P.RED, outline=outline)
    c.fill(c.m_rrect(cx - r * 0.14, cy - r * 0.5, cx + r * 0.14, cy + r * 0.88, 0), P.GOLD, outline=2)
    c.fill(c.m_ellipse(cx - r * 0.6, cy - r * 0.95, cx - r * 0.02, cy - r * 0.45), P.GOLD, outline=2.5)
    c.fill(c.m_ellipse(cx + r * 0.02, cy - r * 0.95, cx + r * 0.6, cy - r * 0.45), P.GOLD, outline=2.5)


def heart(c, cx, cy, r, color=P.RED, outline=3):
    pts = []
    for i in range(60):
        t = i / 60.0 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x / 17.0, y / 17.0 + 0.05))
    c.fill(c.m_poly(U(cx, cy, r, pts)), color, outline=outline, drop=outline * 0.7)


# ---- weapons (side view, muzzle to the right) ----------------------------------------------
def gun_shotgun(c, cx, cy, r, outline=3):
    """1002: a stubby plasma shotgun that sprays three energy balls."""
    s = r
    stock = U(cx, cy, s, [(-1.0, -0.05), (-0.55, -0.22), (-0.5, 0.12), (-0.95, 0.38)])
    c.fill(c.m_poly(stock), P.WOOD, outline=outline)
    c.fill(c.m_rrect(cx - s * 0.6, cy - s * 0.3, cx + s * 0.25, cy + s * 0.12, s * 0.1), P.BLUE, outline=outline)
    c.fill(c.m_rrect(cx + s * 0.1, cy - s * 0.34, cx + s * 0.95, cy - s * 0.08, s * 0.08), P.GREY, outline=outline)
    c.fill(c.m_rrect(cx + s * 0.15, cy - s * 0.06, cx + s * 0.8, cy + s * 0.12, s * 0.06), P.shade(P.GREY, -0.25),
           outline=outline)
    c.fill(c.m_rrect(cx - s * 0.32, cy + s * 0.04, cx - s * 0.12, cy + s * 0.42, s * 0.05), P.shade(P.BLUE, -0.35),
           outline=outline)
    for k in range(3):
        c.fill(c.m_circle(cx - s * 0.42 + k * s * 0.2, cy - s * 0.09, s * 0.07), P.CYAN, outline=0)
    c.fill(c.m_rrect(cx + s * 0.85, cy - s * 0.42, cx + s * 1.0, cy - s * 0.0, s * 0.04), P.CYAN, outline=2)


def gun_rifle(c, cx, cy, r, outline=3):
    """1003: a charge rifle with a long barrel and a glowing coil."""
    s = r
    stock = U(cx, cy, s, [(-1.0, -0.18), (-0.6, -0.2), (-0.6, 0.1), (-1.0, 0.28)])
    c.fill(c.m_poly(stock), P.shade(P.PANEL, 0.1), outline=outline)
    c.fill(c.m_rrect(cx - s * 0.65, cy - s * 0.28, cx + s * 0.2, cy + s * 0.08, s * 0.08), P.ORANGE, outline=outline)
    c.fill(c.m_rrect(cx + s * 0.15, cy - s * 0.2, cx + s * 1.0, cy - s * 0.04, s * 0.05), P.GREY, outline=outline)
    c.fill(c.m_rrect(cx - s * 0.1, cy - s * 0.48, cx + s * 0.35, cy - s * 0.3, s * 0.05), P.PANEL, outline=outline)
    c.fill(c.m_rrect(cx - s * 0.38, cy + s * 0.02, cx - s * 0.2, cy + s * 0.4, s * 0.05), P.shade(P.ORANGE, -0.35),
           outline=outline)
    for k in range(3):
        x = cx + s * (0.3 + k * 0.16)
        c.fill(c.m_rrect(x, cy - s * 0.26, x + s * 0.08, cy + s * 0.02, s * 0.03), P.GOLD, outline=1.5)
    c.fill(c.m_rrect(cx - s * 0.5, cy - s * 0.18, cx - s * 0.05, cy - s * 0.06, s * 0.04), P.GOLD, outline=0)


def gun_rocket(c, cx, cy, r, outline=3):
    """1005: a shoulder rocket launcher."""
    s = r
    c.fill(c.m_rrect(cx - s * 0.95, cy - s * 0.34, cx + s * 0.78, cy + s * 0.1, s * 0.12), P.GREEN, outline=outline)
    c.fill(c.m_rrect(cx + s * 0.7, cy - s * 0.42, cx + s * 1.0, cy + s * 0.18, s * 0.08), P.shade(P.GREEN, -0.3),
           outline=outline)
    c.fill(c.m_rrect(cx - s * 1.0, cy - s * 0.4, cx - s * 0.8, cy + s * 0.16, s * 0.06), P.shade(P.GREEN, -0.3),
           outline=outline)
    c.fill(c.m_rrect(cx - s * 0.1, cy + s * 0.06, cx + s * 0.08, cy + s * 0.42, s * 0.05), P.PANEL, outline=outline)
    c.fill(c.m_rrect(cx - s * 0.45, cy + s * 0.06, cx - s * 0.28, cy + s * 0.36, s * 0.05), P.PANEL, outline=outline)
    c.fill(c.m_rrect(cx - s * 0.35, cy - s * 0.58, cx + s * 0.05, cy - s * 0.32, s * 0.06), P.GREY, outline=outline)
    c.fill(c.m_rrect(cx + s * 0.25, cy - s * 0.34, cx + s * 0.42, cy + s * 0.1, 0), P.GOLD, outline=0)
    c.flat(c.m_rrect(cx + s * 0.25, cy - s * 0.34, cx + s * 0.28, cy + s * 0.1, 0), P.OUTLINE, 0.6)


GUNS = {1002: gun_shotgun, 1003: gun_rifle, 1005: gun_rocket}
GUN_COLOR = {1002: P.BLUE, 1003: P.ORANGE, 1005: P.GREEN}


def plane(c, cx, cy, r, outline=3):
    """A transport plane seen from above, nose up."""
    s = r
    wing = U(cx, cy, s, [(0, -0.35), (1.0, 0.12), (1.0, 0.28), (0.1, 0.12), (-0.1, 0.12), (-1.0, 0.28),
                         (-1.0, 0.12)])
    c.fill(c.m_poly(wing), P.shade(P.GREY, 0.35), outline=outline, drop=outline)
    for x in (-0.55, 0.55):
        c.fill(c.m_rrect(cx + (x - 0.08) * s, cy - s * 0.15, cx + (x + 0.08) * s, cy + s * 0.28, s * 0.06),
               P.shade(P.GREY, -0.1), outline=outline * 0.8)
    tail = U(cx, cy, s, [(0, 0.62), (0.42, 0.92), (0.42, 1.0), (-0.42, 1.0), (-0.42, 0.92)])
    c.fill(c.m_poly(tail), P.shade(P.GREY, 0.25), outline=outline)
    c.fill(c.m_rrect(cx - s * 0.16, cy - s * 0.98, cx + s * 0.16, cy + s * 0.95, s * 0.16), P.WHITE,
           outline=outline)
    c.fill(c.m_ellipse(cx - s * 0.1, cy - s * 0.85, cx + s * 0.1, cy - s * 0.62), P.BLUE_LIGHT, outline=0)
    c.flat(c.m_rrect(cx - s * 0.05, cy - s * 0.45, cx + s * 0.05, cy + s * 0.75, s * 0.04), P.RED, 0.9)
