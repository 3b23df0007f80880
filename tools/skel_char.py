"""Character rig, character art and the shared set of character animations.

Every character (the "player" skins and the six-digit skeletons) uses the same rig: a side view
facing right, origin between the feet, about 90 units tall, chibi proportions. A character is a
`design` (colours, hair, hat, clothes, face) on a `shape` (limb and body sizes)."""

import math

import numpy as np

import palette as P
from skel_draw import Part, Skeleton, sample_animation, keys, seg, lerp, smooth

# Colours the shared palette has no entry for (skin tones, hair, cloth), kept close to its tones.
SKIN = (255, 214, 176)
SKIN_TAN = (226, 166, 118)
SKIN_DARK = (164, 112, 78)
BROWN = (122, 80, 50)
BLACK = (58, 58, 74)
BLOND = (252, 214, 104)
DENIM = (62, 84, 140)
KHAKI = (182, 160, 108)
ARMY = (104, 132, 72)
METAL = (190, 198, 212)
SILVER = (214, 220, 232)
CREAM = (250, 244, 226)
DARK_RED = (170, 48, 56)

SHAPE = dict(leg=20.0, bh=27.0, bw=30.0, hr=24.0, arm=19.0, aw=10.0, lw=11.0, body="rect")

SLOTS = ["shadow", "back", "hair_back", "tail", "arm_b", "leg_b", "leg_f", "body", "head", "face",
         "hat", "item", "arm_f", "heal1", "heal2"]
BACK_TINT = (205, 205, 218, 255)
SETUP_COLOR = {"arm_b": BACK_TINT, "leg_b": BACK_TINT, "heal1": (255, 255, 255, 0),
               "heal2": (255, 255, 255, 0), "item": (255, 255, 255, 0)}
FACES = ["face", "face_blink", "face_happy", "face_hurt", "face_dead"]
ANIMS = ["await", "await_fight_1", "run", "run2", "run3", "run4", "dead", "daggerattack",
         "gunattack", "treatment", "injured", "await_main_1", "await_main_2", "await_main_3",
         "await_main_4", "await_main_5"]
ARM_F_ROT = 20.0
ARM_B_ROT = 12.0


def shape_of(**kw):
    s = dict(SHAPE)
    s.update(kw)
    return s


def head_center(s):
    return 1.5, s["hr"] * 0.92


# --------------------------------------------------------------------------------------------------
# rig
def build_rig(sk, s, parent="root", base=(0.0, 0.0)):
    """Bones of a character; `parent`/`base` let the body hang under another bone (base is the
    feet's position in that bone's space)."""
    if not sk.bones:
        sk.bone("root")
    sk.bone("shadow", "root")
    sk.bone("hip", parent, base[0], base[1] + s["leg"])
    sk.bone("leg_b", "hip", -4, 1)
    sk.bone("leg_f", "hip", 4, 1)
    sk.bone("tail", "hip", -s["bw"] / 2 + 3, 5)
    sk.bone("body", "hip", 0, 0)
    sk.bone("cape", "body", -2, s["bh"] - 4)
    sk.bone("arm_b", "body", -3, s["bh"] - 6, ARM_B_ROT)
    sk.bone("arm_f", "body", 3, s["bh"] - 6, ARM_F_ROT)
    sk.bone("head", "body", 0, s["bh"] - 3)
    sk.bone("fx1", "root", 10, 70)
    sk.bone("fx2", "root", -12, 78)


def build_slots(sk, used):
    for name in SLOTS:
        bone = {"shadow": "shadow", "back": "cape", "hair_back": "head", "tail": "tail",
                "arm_b": "arm_b", "leg_b": "leg_b", "leg_f": "leg_f", "body": "body", "head": "head",
                "face": "head", "hat": "head", "item": "arm_f", "arm_f": "arm_f", "heal1": "fx1",
                "heal2": "fx2"}[name]
        att = {"arm_b": "arm", "arm_f": "arm", "leg_b": "leg", "leg_f": "leg", "heal1": "plus",
               "heal2": "plus", "item": "medkit"}.get(name, name)
        sk.slot(name, bone, att if name in used else None, SETUP_COLOR.get(name, (255, 255, 255, 255)))


# --------------------------------------------------------------------------------------------------
# part art (all in bone space)
def draw_leg(D, d, s):
    L, lw = s["leg"] + 1, s["lw"]
    p = Part(-lw, -L - 4, lw + 8, 5, D)
    pants = d.get("pants", DENIM)
    if d.get("leg_style") == "bare":
        p.rrect(-lw / 2 + 1, -L + 5, lw / 2 - 1, 3, lw / 3, d.get("skin", SKIN))
        p.rrect(-lw / 2, -4, lw / 2, 3, lw / 3, pants)
    elif d.get("leg_style") == "robot":
        p.rrect(-lw / 2, -L + 4, lw / 2, 3, 2.5, pants)
        p.rrect(-lw / 2 - 0.5, -L * 0.55 - 2, lw / 2 + 0.5, -L * 0.55 + 2, 1.5, P.shade(pants, -0.3))
    else:
        p.rrect(-lw / 2, -L + 4, lw / 2, 3, lw / 2.6, pants)
        if d.get("pants_stripe"):
            p.line([(lw / 2 - 2.2, 1), (lw / 2 - 2.2, -L + 5)], 1.6, d["pants_stripe"])
    shoe = d.get("shoes", BLACK)
    if d.get("shoe_style") == "boot":
        p.rrect(-lw / 2 - 0.5, -L + 1, lw / 2 + 0.5, -L + 9, 2, shoe)
        p.ellipse(2.5, -L + 3.2, lw * 0.62 + 1.5, 3.6, shoe)
    elif d.get("shoe_style") == "claw":
        p.ellipse(2.5, -L + 3.5, lw * 0.62 + 1.5, 4.0, shoe)
        for i in range(3):
            x = 3 + i * 3.2
            p.poly([(x, -L + 1.0), (x + 2.6, -L + 1.0), (x + 3.8, -L - 0.8)], P.WHITE)
    else:
        p.ellipse(2.5, -L + 3.2, lw * 0.62 + 1, 3.6, shoe)
        p.line([(-2.5, -L + 1.4), (7, -L + 1.4)], 1.2, P.shade(shoe, 0.45), clip=None, alpha=0.6)
    return p.finish()


def draw_arm(D, d, s):
    A, aw = s["arm"], s["aw"]
    p = Part(-aw, -A - aw, aw, 5, D)
    sleeve = d.get("sleeve", d.get("shirt", P.BLUE))
    hand = d.get("hand", d.get("skin", SKIN))
    style = d.get("sleeve_style", "long")
    if style == "short":
        p.rrect(-aw / 2 + 1, -A + 3, aw / 2 - 1, 1, aw / 2.5, d.get("skin", SKIN))
        p.rrect(-aw / 2, -A * 0.42, aw / 2, 3.5, aw / 2.3, sleeve)
    elif style == "robot":
        p.rrect(-aw / 2, -A + 3, aw / 2, 3, 2.5, sleeve)
        p.circle(0, 0.5, aw / 2 + 0.8, d.get("shirt2", P.shade(sleeve, -0.2)))
    else:
        p.rrect(-aw / 2, -A + 3.5, aw / 2, 3.5, aw / 2.3, sleeve)
        if d.get("cuff"):
            p.rrect(-aw / 2 - 0.3, -A + 3.5, aw / 2 + 0.3, -A + 6.5, 1.5, d["cuff"])
    p.circle(0.5, -A + aw * 0.4, aw * 0.56, hand)
    return p.finish()


def torso_mask(p, d, s):
    bw, bh = s["bw"], s["bh"]
    kind = s.get("body", "rect")
    if kind == "round":
        return p.union(p.m_ellipse(0, bh * 0.45, bw / 2 + 1, bh * 0.58),
                       p.m_rrect(-bw / 2 + 3, -3, bw / 2 - 3, bh * 0.5, 4))
    if kind == "box":
        return p.m_rrect(-bw / 2, -3, bw / 2, bh + 1, 4)
    if kind == "taper":
        return p.union(p.m_poly([(-bw / 2 + 2, -3), (bw / 2 - 2, -3), (bw / 2 + 2, bh - 4),
                                 (-bw / 2 - 2, bh - 4)]), p.m_rrect(-bw / 2 - 2, bh - 10, bw / 2 + 2, bh + 1, 6))
    if kind == "dress":
        return p.union(p.m_rrect(-bw / 2 + 2, 6, bw / 2 - 2, bh + 1, 8),
                       p.m_poly([(-bw / 2 - 3, -5), (bw / 2 + 3, -5), (bw / 2 - 2, 12), (-bw / 2 + 2, 12)]))
    if kind == "coat":
        return p.union(p.m_rrect(-bw / 2, -3, bw / 2, bh + 1, 8),
                       p.m_poly([(-bw / 2 - 1, -9), (bw / 2 + 1, -9), (bw / 2, 4), (-bw / 2, 4)]))
    return p.m_rrect(-bw / 2, -3, bw / 2, bh + 1, 8)


def draw_body(D, d, s):
    bw, bh = s["bw"], s["bh"]
    p = Part(-bw / 2 - 6, -12, bw / 2 + 6, bh + 6, D)
    shirt = d.get("shirt", P.BLUE)
    acc = d.get("shirt2", P.WHITE)
    m = torso_mask(p, d, s)
    p.fill(m, shirt)
    st = d.get("body_style", "plain")
    if st == "stripes":
        for i in range(4):
            y = 3 + i * bh / 4.2
            p.rrect(-bw, y, bw, y + 2.6, 0, acc, outline=False, clip=m)
    elif st == "hoodie":
        p.rrect(-bw / 2 + 5, 3, bw / 2 - 3, 11, 3, P.shade(shirt, -0.12), clip=m)
        p.line([(4, bh - 1), (5, bh - 9)], 1.2, acc)
        p.line([(8, bh - 1), (9, bh - 8)], 1.2, acc)
    elif st == "vest":
        p.poly([(-bw / 2, -3), (1, -3), (4, bh + 1), (-bw / 2, bh + 1)], acc, clip=m)
        p.poly([(bw / 2, -3), (10, -3), (8, bh + 1), (bw / 2, bh + 1)], acc, clip=m)
        if d.get("badge"):
            p.poly(star(bw / 2 - 5, bh * 0.6, 3.2, 1.4), d["badge"])
    elif st == "tie":
        p.poly([(3, bh + 1), (9, bh + 1), (6, bh - 3)], P.WHITE, clip=m)
        p.poly([(5.3, bh - 2), (6.7, bh - 2), (8, 6), (6, 3), (4, 6)], acc)
    elif st == "jacket":
        p.poly([(2, bh + 1), (12, bh + 1), (6, 6)], acc, clip=m)
        p.line([(6, 6), (6, -3)], 1.0, P.OUTLINE)
        for y in (bh * 0.7, bh * 0.45):
            p.circle(-4, y, 1.1, P.GOLD, outline=False, shade=False)
    elif st == "armor":
        p.rrect(-bw / 2 + 3, 4, bw / 2 - 2, bh - 2, 5, acc, clip=m)
        p.poly(star(4, bh * 0.55, 4.5, 2.0), d.get("badge", P.GOLD))
    elif st == "labcoat":
        p.poly([(0, bh + 1), (10, bh + 1), (6, -9)], d.get("inner", P.BLUE_LIGHT), clip=m)
        p.line([(6, bh), (6, -8)], 1.0, P.OUTLINE)
        p.rrect(-bw / 2 + 3, 2, -3, 8, 1.5, P.WHITE)
        p.poly(cross(-bw / 2 + 8, bh * 0.62, 3.2, 1.1), P.RED, outline=False)
    elif st == "chef":
        for y in (bh * 0.75, bh * 0.5, bh * 0.25):
            p.circle(2, y, 1.3, P.GREY, outline=False)
            p.circle(9, y, 1.3, P.GREY, outline=False)
        p.rrect(-bw / 2 - 1, bh - 3, bw / 2 + 1, bh + 1.5, 2, acc, clip=p.dilate(m, 4))
    elif st == "space":
        p.rrect(-4, 4, bw / 2 - 2, 14, 2.5, acc)
        p.circle(1, 9, 2.0, P.RED, outline=False)
        p.circle(7, 9, 2.0, P.GREEN, outline=False)
        p.rrect(-bw / 2, -3, bw / 2, 2.5, 1, P.GREY, clip=m)
    elif st == "robe":
        p.poly([(-1, bh + 1), (11, bh + 1), (6, -12)], acc, clip=m)
        for (x, y) in ((-7, bh * 0.6), (-3, bh * 0.2), (-10, bh * 0.1)):
            p.poly(star(x, y, 2.6, 1.1), P.GOLD, outline=False)
        p.rrect(-bw / 2, 0, bw / 2, 3.5, 0, d.get("belt", P.GOLD), clip=m)
    elif st == "camo":
        for (x, y, r) in ((-8, 18, 4), (5, 10, 5), (-3, 3, 3.5), (9, 21, 3), (-10, 6, 3)):
            p.ellipse(x, y, r, r * 0.7, acc, outline=False, clip=m)
        p.rrect(-bw / 2, 8, bw / 2, 12, 0, P.shade(shirt, -0.35), clip=m, outline=False)
        for x in (-6, 2):
            p.rrect(x, 13, x + 6, 18, 1, P.shade(shirt, -0.2))
    elif st == "leather":
        p.poly([(2, bh + 1), (12, bh + 1), (7, 8)], acc, clip=m)
        for (x, y) in ((-8, bh - 3), (-4, bh - 3), (0, bh - 3)):
            p.circle(x, y, 1.0, SILVER, outline=False)
        p.line([(6, 7), (5, -3)], 1.0, SILVER)
    elif st == "fur":
        p.rrect(-bw / 2 - 1, bh - 6, bw / 2 + 1, bh + 2, 3, acc)
        p.rrect(-bw / 2, -3, bw / 2, 3, 0, BROWN, clip=m)
        p.rrect(-2, -2, 5, 4, 1, P.GOLD)
    elif st == "round_pocket":
        p.ellipse(5, 6, 7, 5, acc, clip=m)
    elif st == "sailor":
        p.poly([(-bw / 2, bh + 1), (bw / 2, bh + 1), (5, bh - 10)], acc, clip=m)
        p.poly([(3, bh - 9), (7, bh - 9), (8, bh - 14), (5, bh - 12), (2, bh - 14)], P.RED)
    elif st == "track":
        p.line([(6, bh), (6, -2)], 1.4, acc)
        p.rrect(-bw / 2, bh - 4, bw / 2, bh + 1, 2, acc, clip=m)
        p.rrect(-bw / 2, 6, bw / 2, 9, 0, acc, clip=m, outline=False)
    elif st == "kungfu":
        p.poly([(-2, bh + 1), (12, bh + 1), (5, 2)], acc, clip=m)
        p.rrect(-bw / 2, 3, bw / 2, 7, 0, d.get("belt", BLACK), clip=m)
        for y in (bh * 0.7, bh * 0.5):
            p.line([(3, y), (9, y)], 1.2, P.GOLD)
    elif st == "yin":
        p.poly([(0, -12), (bw, -12), (bw, bh + 4), (0, bh + 4)], acc, clip=m, outline=False)
        yin_yang(p, 1, bh * 0.55, 6.5)
        p.rrect(-bw / 2, 2, bw / 2, 5.5, 0, P.RED, clip=m)
    elif st == "santa":
        p.rrect(-bw / 2 - 1, -3, bw / 2 + 1, 2, 2, P.WHITE, clip=p.dilate(m, 5))
        p.rrect(-bw / 2, 6, bw / 2, 10, 0, BLACK, clip=m)
        p.rrect(2, 5, 8, 11, 1, P.GOLD)
        p.line([(6, bh - 2), (6, 11)], 2.4, P.WHITE)
    elif st == "pharaoh":
        p.ellipse(0, bh, bw / 2 + 3, 6, P.GOLD, clip=None)
        for i in range(5):
            x = -bw / 2 + 2 + i * (bw - 4) / 4
            p.circle(x, bh - 3.5, 1.4, P.BLUE, outline=False)
        p.rrect(-bw / 2, -3, bw / 2, 8, 0, P.WHITE, clip=m)
        p.rrect(-bw / 2, 6, bw / 2, 9, 0, P.GOLD, clip=m)
    elif st == "mech":
        p.rrect(-bw / 2 + 4, 6, bw / 2 - 3, bh - 4, 3, acc)
        p.circle(5, bh * 0.52, 3.2, P.CYAN)
        for x in (-6, -2):
            p.line([(x, 8), (x, bh - 6)], 1.2, P.shade(acc, -0.3))
    elif st == "silver":
        p.line([(-bw / 2, bh * 0.55), (bw / 2, bh * 0.55)], 2.0, P.PURPLE, clip=m)
        p.circle(5, bh * 0.72, 2.6, P.GREEN)
    if st in ("plain", "stripes", "hoodie", "round_pocket", "tie"):
        p.rrect(-bw / 2, -3, bw / 2, 2.5, 0, d.get("belt", P.shade(d.get("pants", DENIM), -0.15)), clip=m)
    return p.finish()


def star(cx, cy, r_out, r_in, n=5, rot=90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def cross(cx, cy, r, w):
    return [(cx - w, cy + r), (cx + w, cy + r), (cx + w, cy + w), (cx + r, cy + w), (cx + r, cy - w),
            (cx + w, cy - w), (cx + w, cy - r), (cx - w, cy - r), (cx - w, cy - w), (cx - r, cy - w),
            (cx - r, cy + w), (cx - w, cy + w)]


def yin_yang(p, cx, cy, r):
    whole = p.m_circle(cx, cy, r)
    p.fill(whole, P.WHITE)
    right = p.m_poly([(cx, cy - r - 1), (cx + r + 1, cy - r - 1), (cx + r + 1, cy + r + 1), (cx, cy + r + 1)])
    top = p.m_circle(cx, cy + r / 2, r / 2)
    bottom = p.m_circle(cx, cy - r / 2, r / 2)
    dark = np.maximum(whole * right, top) * (1 - bottom)
    p.fill(dark, BLACK, outline=False, shade=False)
    p.circle(cx, cy + r / 2, r * 0.15, P.WHITE, outline=False, shade=False)
    p.circle(cx, cy - r / 2, r * 0.15, BLACK, outline=False, shade=False)


def face_hole(p, s):
    hx, hy = head_center(s)
    R = s["hr"]
    return p.m_ellipse(hx + R * 0.5, hy - R * 0.2, R * 0.66, R * 0.62)


def draw_head(D, d, s):
    R = s["hr"]
    hx, hy = head_center(s)
    p = Part(-R * 1.4, -6, R * 1.5, R * 2.3, D)
    skin = d.get("skin", SKIN)
    hair = d.get("hair", BROWN)
    hs = d.get("head_style", "round")
    if hs == "robot":
        head = p.rrect(hx - R, hy - R * 0.9, hx + R, hy + R * 0.9, R * 0.3, skin)
        p.rrect(hx + R * 0.05, hy - R * 0.45, hx + R * 0.95, hy + R * 0.25, R * 0.18, BLACK)
        p.circle(hx - R * 0.55, hy, R * 0.16, d.get("shirt2", P.GREY))
        return p.finish()
    if hs == "alien":
        p.ellipse(hx, hy + 1, R * 1.08, R * 1.0, skin)
        return p.finish()
    head = p.ellipse(hx, hy, R * 1.04, R * 0.96, skin)
    hst = d.get("hair_style", "short")
    fh = face_hole(p, s)
    grow = p.dilate(head, 1.2 * p.k)
    if hst in ("short", "spiky", "bob", "long", "ponytail", "slick", "buzz"):
        cap = p.m_ellipse(hx - 1.5, hy + 2.5, R * 1.06, R * 0.98)
        if hst in ("bob", "long"):
            cap = p.union(cap, p.m_ellipse(hx - R * 0.3, hy - R * 0.2, R * 0.85, R * 0.9))
        top_half = p.m_poly([(hx - R * 2, hy - (0.55 if hst in ("bob", "long") else 0.2) * R),
                             (hx + R * 2, hy + R * 0.25), (hx + R * 2, hy + R * 2), (hx - R * 2, hy + R * 2)])
        hm = cap * (1 - fh) * grow * top_half
        fringe = p.m_poly([(hx + R * 0.0, hy + R * 0.55), (hx + R * 0.35, hy + R * 0.2),
                           (hx + R * 0.5, hy + R * 0.5), (hx + R * 0.8, hy + R * 0.25),
                           (hx + R * 0.95, hy + R * 0.55), (hx + R * 0.6, hy + R * 0.9)])
        if hst != "buzz":
            hm = p.union(hm, fringe * grow)
        if hst == "spiky":
            sp = p.m_poly([(hx - R * 0.9, hy + R * 0.5), (hx - R * 1.2, hy + R * 1.0), (hx - R * 0.5, hy + R * 0.85),
                           (hx - R * 0.5, hy + R * 1.35), (hx, hy + R * 0.95), (hx + R * 0.3, hy + R * 1.3),
                           (hx + R * 0.55, hy + R * 0.85), (hx + R * 1.05, hy + R * 0.95), (hx + R * 0.6, hy + R * 0.5)])
            hm = p.union(hm, sp)
        if hst == "slick":
            hm = p.union(hm, p.m_ellipse(hx + R * 0.2, hy + R * 0.72, R * 0.8, R * 0.3))
        p.fill(hm, hair, alpha=0.8 if hst == "buzz" else 1.0)
        if hst == "slick":
            p.line([(hx - R * 0.5, hy + R * 0.75), (hx + R * 0.4, hy + R * 0.88)], 1.1, P.shade(hair, 0.4))
    elif hst == "mohawk":
        sp = []
        n = 5
        for i in range(n + 1):
            a = math.radians(160 - i * 120 / n)
            sp.append((hx + R * 0.9 * math.cos(a), hy + R * 0.85 * math.sin(a)))
            if i < n:
                a2 = math.radians(160 - (i + 0.5) * 120 / n)
                sp.append((hx + R * 1.45 * math.cos(a2), hy + R * 1.4 * math.sin(a2)))
        sp += [(hx + R * 0.5, hy + R * 0.5), (hx - R * 0.6, hy + R * 0.3)]
        p.poly(sp, hair)
    elif hst == "topknot":
        p.circle(hx - R * 0.2, hy + R * 1.05, R * 0.3, hair)
        p.rrect(hx - R * 0.4, hy + R * 0.8, hx, hy + R * 0.95, 1, P.RED)
    elif hst == "bald":
        p.ellipse(hx - R * 0.3, hy + R * 0.55, R * 0.28, R * 0.14, P.WHITE, outline=False, shade=False,
                  alpha=0.5)
    if hst not in ("bob", "long"):
        p.ellipse(hx - R * 0.22, hy - R * 0.08, R * 0.15, R * 0.2, P.shade(skin, -0.05))
    if d.get("head_mark") == "dots":
        for i in range(3):
            p.circle(hx - R * 0.3 + i * R * 0.28, hy + R * 0.6 + (1 - abs(i - 1)) * R * 0.06, R * 0.06, P.GOLD,
                     outline=False)
    if d.get("mask") == "ninja":
        m = p.m_ellipse(hx, hy, R * 1.04, R * 0.96) * (1 - p.m_rrect(hx - R * 0.2, hy - R * 0.25,
                                                                      hx + R * 1.2, hy + R * 0.18, 3))
        p.fill(m, d.get("mask_col", BLACK), outline=False)
        p.fill(p.m_ellipse(hx, hy, R * 1.04, R * 0.96) * 0 + p.m_rrect(hx - R * 0.2, hy - R * 0.25, hx + R * 1.2,
                                                                     hy + R * 0.18, 3) * head, skin,
               outline=True, ow=0.8)
    return p.finish()


def draw_face(D, d, s, mood):
    R = s["hr"]
    hx, hy = head_center(s)
    p = Part(hx - R * 0.6, hy - R * 0.95, hx + R * 1.15, hy + R * 0.55, D)
    style = d.get("face", "std")
    ink = d.get("eye", P.INK)
    e1 = (hx + R * 0.16, hy - R * 0.02)
    e2 = (hx + R * 0.62, hy - R * 0.02)
    mouth = (hx + R * 0.42, hy - R * 0.42)
    er = R * 0.105
    if style == "visor":
        glow = d.get("glow", P.CYAN)
        for (x, y) in (e1, e2):
            x += R * 0.05
            if mood == "dead":
                p.line([(x - er, y - er), (x + er, y + er)], 1.6, P.RED)
                p.line([(x - er, y + er), (x + er, y - er)], 1.6, P.RED)
            elif mood in ("blink",):
                p.line([(x - er, y), (x + er, y)], 1.6, glow)
            elif mood == "happy":
                p.line([(x - er, y - er * 0.4), (x, y + er * 0.6), (x + er, y - er * 0.4)], 1.6, glow)
            elif mood == "hurt":
                p.line([(x - er, y + er * 0.6), (x + er, y - er * 0.6)], 1.6, P.ORANGE)
            else:
                p.rrect(x - er, y - er * 1.1, x + er, y + er * 1.1, 1, glow, outline=False)
                p.glow(p.m_rrect(x - er, y - er, x + er, y + er, 1), glow, 1.5, 0.6)
        return p.finish()
    if style == "alien":
        for (x, y) in ((e1[0] - R * 0.05, e1[1]), (e2[0] + R * 0.08, e2[1])):
            if mood == "dead":
                p.line([(x - er * 1.3, y - er * 1.3), (x + er * 1.3, y + er * 1.3)], 1.6, P.INK)
                p.line([(x - er * 1.3, y + er * 1.3), (x + er * 1.3, y - er * 1.3)], 1.6, P.INK)
            elif mood == "blink":
                p.line([(x - er * 1.5, y), (x + er * 1.5, y)], 1.6, P.INK)
            elif mood == "happy":
                p.line([(x - er * 1.5, y - er * 0.5), (x, y + er * 0.8), (x + er * 1.5, y - er * 0.5)], 1.8, P.INK)
            else:
                sq = 0.6 if mood == "hurt" else 1.0
                p.ellipse(x, y, er * 1.7, er * 2.3 * sq, P.INK, rot=-20, outline=False)
                p.circle(x + er * 0.5, y + er * 0.8 * sq, er * 0.5, P.WHITE, outline=False, shade=False)
        mood_mouth(p, mouth, R * 0.8, mood)
        return p.finish()
    # standard eyes
    for i, (x, y) in enumerate((e1, e2)):
        if style == "patch" and i == 1:
            continue
        if style == "shades":
            continue
        if mood == "dead":
            p.line([(x - er, y - er), (x + er, y + er)], 1.4, ink)
            p.line([(x - er, y + er), (x + er, y - er)], 1.4, ink)
        elif mood == "blink":
            p.line([(x - er * 1.1, y - er * 0.2), (x, y - er * 0.6), (x + er * 1.1, y - er * 0.2)], 1.3, ink)
        elif mood == "happy":
            p.line([(x - er * 1.1, y - er * 0.3), (x, y + er * 0.8), (x + er * 1.1, y - er * 0.3)], 1.5, ink)
        elif mood == "hurt":
            sgn = 1 if i == 0 else -1
            p.line([(x - er * sgn, y + er), (x + er * sgn, y), (x - er * sgn, y - er)], 1.4, ink)
        else:
            p.ellipse(x, y, er, er * 1.45, ink, outline=False, shade=False)
            p.circle(x + er * 0.35, y + er * 0.55, er * 0.42, P.WHITE, outline=False, shade=False)
            if style == "lash":
                p.line([(x + er * 0.8, y + er * 1.1), (x + er * 1.6, y + er * 1.6)], 0.9, ink)
    if style == "patch":
        x, y = e2
        p.line([(x - R * 0.9, y + R * 0.35), (x + R * 0.3, y + R * 0.1)], 1.0, BLACK)
        p.ellipse(x, y, er * 1.6, er * 1.6, BLACK)
    if style == "shades":
        p.rrect(e1[0] - er * 2.2, e1[1] - er * 1.2, e2[0] + er * 2, e2[1] + er * 1.3, er, BLACK)
        p.line([(e1[0] - er * 1.2, e1[1] + er * 0.4), (e1[0], e1[1] + er * 0.8)], 1.0, P.WHITE)
        if mood == "dead":
            p.line([(e1[0] - er, e1[1] - er), (e1[0] + er, e1[1] + er)], 1.2, P.RED)
    if style == "glasses":
        for (x, y) in (e1, e2):
            p.fill(p.cut(p.m_circle(x, y, er * 2.1), p.m_circle(x, y, er * 1.6)), BLACK, outline=False,
                   shade=False)
        p.line([(e1[0] + er * 1.9, e1[1] + er * 0.3), (e2[0] - er * 1.9, e2[1] + er * 0.3)], 0.9, BLACK)
    if d.get("blush", True) and style not in ("shades",) and mood != "dead":
        p.ellipse(e1[0] - R * 0.08, e1[1] - R * 0.2, er * 1.2, er * 0.6, P.PINK, outline=False, shade=False,
                  alpha=0.45)
        p.ellipse(e2[0] + R * 0.1, e2[1] - R * 0.2, er * 1.2, er * 0.6, P.PINK, outline=False, shade=False,
                  alpha=0.45)
    if style == "cat":
        for dy in (-0.25, -0.4):
            p.line([(e2[0] + R * 0.25, mouth[1] - R * dy * 0.2 + R * 0.1), (e2[0] + R * 0.6, mouth[1] + R * dy * 0.5 + R * 0.1)],
                   0.8, P.INK)
    if style in ("beard", "mustache"):
        bc = d.get("beard", P.WHITE)
        if style == "beard":
            m = p.m_poly([(hx - R * 0.15, hy - R * 0.2), (hx + R * 0.95, hy - R * 0.25), (hx + R * 0.75, hy - R * 0.85),
                          (hx + R * 0.35, hy - R * 1.05), (hx - R * 0.05, hy - R * 0.75)])
            p.fill(p.dilate(m, 3 * p.k), bc)
        p.ellipse(mouth[0] - R * 0.12, mouth[1] + R * 0.12, R * 0.2, R * 0.09, bc, rot=10)
        p.ellipse(mouth[0] + R * 0.18, mouth[1] + R * 0.12, R * 0.2, R * 0.09, bc, rot=-10)
        if mood in ("happy", "hurt"):
            p.ellipse(mouth[0] + 0.02 * R, mouth[1] - R * 0.08, R * 0.1, R * 0.08, DARK_RED, outline=False)
    else:
        mood_mouth(p, mouth, R, mood)
    return p.finish()


def mood_mouth(p, m, R, mood):
    x, y = m
    w = R * 0.13
    if mood == "happy":
        p.poly([(x - w * 1.3, y + w * 0.3), (x + w * 1.3, y + w * 0.3), (x, y - w * 1.2)], DARK_RED, ow=0.9)
    elif mood == "hurt":
        p.ellipse(x, y - w * 0.2, w * 0.7, w * 0.9, DARK_RED, ow=0.9)
    elif mood == "dead":
        p.line([(x - w, y), (x + w, y - w * 0.2)], 1.2, P.INK)
    else:
        p.line([(x - w, y + w * 0.3), (x, y - w * 0.3), (x + w, y + w * 0.3)], 1.2, P.INK)


def draw_hat(D, d, s):
    """Returns a part result or None. Hats live in head bone space, over the face."""
    kind = d.get("hat")
    if not kind:
        return None
    R = s["hr"]
    hx, hy = head_center(s)
    p = Part(hx - R * 2.0, hy - R * 1.6, hx + R * 2.0, hy + R * 2.6, D)
    c1 = d.get("hat_col", P.RED)
    c2 = d.get("hat_col2", P.WHITE)
    top = hy + R * 0.96
    if kind == "cap":
        p.ellipse(hx + R * 0.85, hy + R * 0.52, R * 0.62, R * 0.16, P.shade(c1, -0.15), rot=-8)
        dome = p.ellipse(hx - R * 0.05, hy + R * 0.5, R * 1.0, R * 0.62, c1, a0=0, a1=180)
        p.circle(hx - R * 0.05, hy + R * 1.12, R * 0.1, c2)
        if d.get("hat_logo"):
            p.poly(star(hx + R * 0.3, hy + R * 0.78, R * 0.16, R * 0.07), c2, outline=False, clip=dome)
    elif kind == "headband":
        p.rrect(hx - R * 1.04, hy + R * 0.28, hx + R * 1.0, hy + R * 0.5, 2, c1, clip=p.dilate(
            p.m_ellipse(hx, hy, R * 1.04, R * 0.96), 1.5 * p.k))
        p.poly([(hx - R * 0.95, hy + R * 0.4), (hx - R * 1.6, hy + R * 0.2), (hx - R * 1.5, hy + R * 0.05)], c1)
        p.poly([(hx - R * 0.95, hy + R * 0.35), (hx - R * 1.45, hy - R * 0.2), (hx - R * 1.25, hy - R * 0.3)], c1)
    elif kind == "headphones":
        p.fill(p.cut(p.m_ellipse(hx - R * 0.1, hy + R * 0.2, R * 1.15, R * 1.0),
                     p.m_ellipse(hx - R * 0.1, hy + R * 0.2, R * 0.95, R * 0.8))
               * p.m_poly([(hx - 3 * R, hy), (hx + 3 * R, hy), (hx + 3 * R, hy + 3 * R), (hx - 3 * R, hy + 3 * R)]),
               BLACK)
        p.rrect(hx - R * 0.55, hy - R * 0.3, hx - R * 0.05, hy + R * 0.35, R * 0.2, c1)
    elif kind == "bow":
        cx, cy = hx - R * 0.35, hy + R * 0.95
        p.poly([(cx, cy), (cx - R * 0.55, cy + R * 0.35), (cx - R * 0.5, cy - R * 0.3)], c1)
        p.poly([(cx, cy), (cx + R * 0.55, cy + R * 0.35), (cx + R * 0.5, cy - R * 0.3)], c1)
        p.circle(cx, cy, R * 0.15, P.shade(c1, -0.15))
    elif kind == "hood":
        m = p.cut(p.m_ellipse(hx - 1.5, hy + 1.5, R * 1.18, R * 1.1), face_hole(p, s))
        p.fill(m, c1)
        p.line([(hx + R * 0.1, hy - R * 0.8), (hx + R * 0.15, hy - R * 1.25)], 1.0, c2)
    elif kind == "ninjaband":
        p.rrect(hx - R * 1.05, hy + R * 0.3, hx + R * 1.0, hy + R * 0.55, 2, c1,
                clip=p.dilate(p.m_ellipse(hx, hy, R * 1.04, R * 0.96), 1.5 * p.k))
        p.rrect(hx + R * 0.45, hy + R * 0.34, hx + R * 0.8, hy + R * 0.51, 1, METAL)
        p.poly([(hx - R * 1.0, hy + R * 0.45), (hx - R * 1.7, hy + R * 0.1), (hx - R * 1.5, hy - R * 0.05)], c1)
        p.poly([(hx - R * 1.0, hy + R * 0.4), (hx - R * 1.5, hy - R * 0.5), (hx - R * 1.3, hy - R * 0.55)], c1)
    elif kind == "tricorn":
        p.poly([(hx - R * 1.35, hy + R * 0.55), (hx + R * 1.45, hy + R * 0.55), (hx + R * 1.05, hy + R * 1.0),
                (hx + R * 0.3, hy + R * 1.55), (hx - R * 0.5, hy + R * 1.45), (hx - R * 1.2, hy + R * 1.05)], c1)
        p.line([(hx - R * 1.25, hy + R * 0.62), (hx + R * 1.35, hy + R * 0.62)], 1.6, P.GOLD)
        p.circle(hx + R * 0.2, hy + R * 1.05, R * 0.18, P.WHITE)
        p.line([(hx + R * 0.1, hy + R * 1.0), (hx + R * 0.3, hy + R * 1.1)], 1.2, BLACK)
    elif kind == "antenna":
        p.line([(hx, top - 1), (hx + R * 0.1, top + R * 0.55)], 1.4, P.GREY, outline=True)
        p.circle(hx + R * 0.1, top + R * 0.6, R * 0.15, c1)
    elif kind == "knight":
        helm = p.m_ellipse(hx, hy + 1, R * 1.12, R * 1.04)
        p.fill(helm, c1)
        p.rrect(hx + R * 0.05, hy - R * 0.15, hx + R * 1.2, hy + R * 0.05, 1, BLACK, clip=helm)
        p.line([(hx + R * 0.25, hy - R * 0.4), (hx + R * 0.25, hy - R * 0.9)], 1.2, P.shade(c1, -0.4), clip=helm)
        p.line([(hx + R * 0.55, hy - R * 0.35), (hx + R * 0.55, hy - R * 0.85)], 1.2, P.shade(c1, -0.4), clip=helm)
        p.poly([(hx - R * 0.2, top), (hx - R * 1.0, top + R * 0.5), (hx - R * 1.3, top + R * 0.1),
                (hx - R * 0.6, top - R * 0.2)], c2)
    elif kind == "doctor":
        p.rrect(hx - R * 1.05, hy + R * 0.35, hx + R * 1.0, hy + R * 0.55, 2, P.WHITE,
                clip=p.dilate(p.m_ellipse(hx, hy, R * 1.04, R * 0.96), 1.5 * p.k))
        p.circle(hx + R * 0.55, hy + R * 0.6, R * 0.3, SILVER)
        p.circle(hx + R * 0.55, hy + R * 0.6, R * 0.12, P.BLUE_LIGHT, outline=False)
    elif kind == "chef":
        p.rrect(hx - R * 0.85, hy + R * 0.55, hx + R * 0.9, hy + R * 1.05, 3, P.WHITE)
        p.union(p.circle(hx - R * 0.5, hy + R * 1.35, R * 0.45, P.WHITE),
                p.circle(hx + R * 0.5, hy + R * 1.35, R * 0.45, P.WHITE))
        p.circle(hx, hy + R * 1.55, R * 0.55, P.WHITE)
    elif kind == "cowboy":
        p.ellipse(hx, hy + R * 0.6, R * 1.6, R * 0.25, c1)
        crown = p.poly([(hx - R * 0.75, hy + R * 0.65), (hx + R * 0.75, hy + R * 0.65), (hx + R * 0.65, hy + R * 1.45),
                        (hx, hy + R * 1.35), (hx - R * 0.7, hy + R * 1.5)], c1)
        p.rrect(hx - R * 0.8, hy + R * 0.68, hx + R * 0.8, hy + R * 0.85, 0, c2, clip=crown)
    elif kind == "space":
        dome = p.m_ellipse(hx + 1, hy + 0.5, R * 1.3, R * 1.22)
        p.fill(dome, P.BLUE_LIGHT, alpha=0.35, shade=False)
        p.fill(p.cut(dome, p.m_ellipse(hx + 1, hy + 0.5, R * 1.18, R * 1.1)), P.WHITE, outline=False)
        p.ellipse(hx + R * 0.55, hy + R * 0.65, R * 0.3, R * 0.14, P.WHITE, rot=-30, outline=False, shade=False,
                  alpha=0.85)
        p.rrect(hx - R * 1.1, hy - R * 1.25, hx + R * 1.1, hy - R * 0.85, 3, P.WHITE)
    elif kind == "samurai":
        helm = p.ellipse(hx - 0.5, hy + R * 0.45, R * 1.15, R * 0.7, c1, a0=0, a1=180)
        p.poly([(hx - R * 1.3, hy + R * 0.5), (hx + R * 0.2, hy + R * 0.5), (hx - R * 0.6, hy - R * 0.1),
                (hx - R * 1.4, hy)], c1)
        p.rrect(hx - R * 1.2, hy + R * 0.4, hx + R * 1.2, hy + R * 0.58, 1, P.shade(c1, -0.3))
        p.poly([(hx + R * 0.1, hy + R * 1.05), (hx + R * 0.8, hy + R * 1.9), (hx + R * 0.45, hy + R * 1.1),
                (hx - R * 0.35, hy + R * 1.05), (hx - R * 1.0, hy + R * 1.9), (hx - R * 0.45, hy + R * 1.0)], P.GOLD)
        p.circle(hx - R * 0.1, hy + R * 1.05, R * 0.15, P.RED)
    elif kind == "wizard":
        p.ellipse(hx, hy + R * 0.62, R * 1.35, R * 0.22, c1)
        cone = p.poly([(hx - R * 0.85, hy + R * 0.65), (hx + R * 0.85, hy + R * 0.65), (hx - R * 0.3, hy + R * 2.3),
                       (hx - R * 0.9, hy + R * 2.1)], c1)
        p.poly(star(hx + R * 0.05, hy + R * 1.2, R * 0.22, R * 0.09), P.GOLD, outline=False, clip=cone)
        p.poly(star(hx - R * 0.45, hy + R * 1.75, R * 0.14, R * 0.06), P.GOLD, outline=False, clip=cone)
    elif kind == "army":
        helm = p.ellipse(hx - 0.5, hy + R * 0.35, R * 1.2, R * 0.85, c1, a0=-8, a1=188)
        p.rrect(hx - R * 1.3, hy + R * 0.2, hx + R * 1.35, hy + R * 0.42, 3, P.shade(c1, -0.2))
        for (x, y, r) in ((-0.4, 0.8, 0.18), (0.3, 0.95, 0.14), (0.55, 0.6, 0.12)):
            p.circle(hx + R * x, hy + R * y, R * r, P.shade(c1, -0.3), outline=False, clip=helm)
        p.rrect(hx + R * 0.2, hy + R * 0.45, hx + R * 1.0, hy + R * 0.7, 3, BLACK)
        p.rrect(hx + R * 0.3, hy + R * 0.5, hx + R * 0.55, hy + R * 0.65, 1, P.CYAN, outline=False)
        p.rrect(hx + R * 0.65, hy + R * 0.5, hx + R * 0.9, hy + R * 0.65, 1, P.CYAN, outline=False)
    elif kind == "horns":
        p.poly([(hx - R * 0.6, hy + R * 0.75), (hx - R * 1.5, hy + R * 1.0), (hx - R * 1.65, hy + R * 1.7),
                (hx - R * 1.2, hy + R * 1.2), (hx - R * 0.5, hy + R * 1.05)], CREAM)
        p.poly([(hx + R * 0.6, hy + R * 0.75), (hx + R * 1.5, hy + R * 1.0), (hx + R * 1.65, hy + R * 1.7),
                (hx + R * 1.2, hy + R * 1.2), (hx + R * 0.5, hy + R * 1.05)], CREAM)
        helm = p.ellipse(hx, hy + R * 0.4, R * 1.1, R * 0.75, c1, a0=0, a1=180)
        p.rrect(hx - R * 1.15, hy + R * 0.3, hx + R * 1.15, hy + R * 0.5, 2, P.GOLD)
    elif kind in ("cathood", "bunny", "frog", "shark", "dino"):
        m = p.cut(p.m_ellipse(hx - 1.5, hy + 1.5, R * 1.2, R * 1.12), face_hole(p, s))
        if kind == "cathood":
            for cx in (hx - R * 0.7, hx + R * 0.35):
                p.poly([(cx - R * 0.35, top - R * 0.1), (cx + R * 0.1, top + R * 0.7), (cx + R * 0.45, top - R * 0.2)], c1)
                p.poly([(cx - R * 0.18, top), (cx + R * 0.1, top + R * 0.45), (cx + R * 0.3, top - R * 0.05)], P.PINK,
                       outline=False)
        if kind == "bunny":
            p.ellipse(hx - R * 0.75, top + R * 0.6, R * 0.24, R * 0.85, c1, rot=15)
            p.ellipse(hx - R * 0.75, top + R * 0.6, R * 0.11, R * 0.6, P.PINK, rot=15, outline=False)
            p.ellipse(hx + R * 0.1, top + R * 0.7, R * 0.24, R * 0.85, c1, rot=-8)
            p.ellipse(hx + R * 0.1, top + R * 0.7, R * 0.11, R * 0.6, P.PINK, rot=-8, outline=False)
        if kind == "shark":
            p.poly([(hx - R * 0.9, top - R * 0.1), (hx - R * 0.5, top + R * 0.9), (hx + R * 0.2, top - R * 0.05)], c1)
        if kind == "dino":
            for i in range(5):
                a = math.radians(150 - i * 28)
                bx, by = hx - 1.5 + R * 1.15 * math.cos(a), hy + 1.5 + R * 1.08 * math.sin(a)
                nx, ny = math.cos(a), math.sin(a)
                tx, ty = -ny, nx
                p.poly([(bx + tx * R * 0.22, by + ty * R * 0.22), (bx + nx * R * 0.42, by + ny * R * 0.42),
                        (bx - tx * R * 0.22, by - ty * R * 0.22)], c2)
        p.fill(m, c1)
        if kind == "frog":
            for cx in (hx - R * 0.35, hx + R * 0.45):
                p.circle(cx, top + R * 0.1, R * 0.34, c1)
                p.circle(cx + R * 0.05, top + R * 0.12, R * 0.2, P.WHITE, outline=False)
                p.circle(cx + R * 0.1, top + R * 0.12, R * 0.1, P.INK, outline=False)
        if kind == "shark":
            # teeth along the top of the face opening
            for i in range(5):
                a = math.radians(150 - i * 25)
                fx, fy = hx + R * 0.5 + R * 0.64 * math.cos(a), hy - R * 0.2 + R * 0.6 * math.sin(a)
                p.poly([(fx - R * 0.09, fy + R * 0.02), (fx + R * 0.09, fy + R * 0.02), (fx, fy - R * 0.16)],
                       P.WHITE, ow=0.7)
            p.circle(hx + R * 0.0, hy + R * 0.72, R * 0.1, P.INK, outline=False)
            p.fill(p.cut(p.m_ellipse(hx, hy, R * 1.2, R * 1.12), p.m_poly(
                [(hx - 3 * R, hy - R * 0.35), (hx + 3 * R, hy - R * 0.35), (hx + 3 * R, hy + 3 * R),
                 (hx - 3 * R, hy + 3 * R)])) * m, c2, outline=False)
        if kind == "dino":
            p.circle(hx + R * 0.0, hy + R * 0.7, R * 0.1, P.INK, outline=False)
    elif kind == "sailor":
        p.rrect(hx - R * 0.9, hy + R * 0.62, hx + R * 0.9, hy + R * 0.95, 3, P.WHITE)
        p.ellipse(hx, hy + R * 0.98, R * 0.95, R * 0.22, P.WHITE)
        p.rrect(hx - R * 0.9, hy + R * 0.62, hx + R * 0.9, hy + R * 0.74, 1, P.BLUE, outline=False)
    elif kind == "santa":
        p.poly([(hx - R * 0.95, hy + R * 0.6), (hx + R * 1.0, hy + R * 0.6), (hx - R * 0.5, hy + R * 1.7),
                (hx - R * 1.4, hy + R * 1.1)], c1)
        p.circle(hx - R * 1.45, hy + R * 1.05, R * 0.22, P.WHITE)
        p.rrect(hx - R * 1.1, hy + R * 0.45, hx + R * 1.1, hy + R * 0.8, R * 0.15, P.WHITE)
    elif kind == "nemes":
        m = p.union(p.m_ellipse(hx - 1, hy + 1.5, R * 1.12, R * 1.05),
                    p.m_poly([(hx - R * 1.1, hy + R * 0.2), (hx - R * 0.15, hy + R * 0.2), (hx - R * 0.1, hy - R * 1.3),
                              (hx - R * 1.35, hy - R * 1.3)]))
        m = p.cut(m, face_hole(p, s))
        p.fill(m, P.GOLD)
        for i in range(6):
            y = hy - R * 1.2 + i * R * 0.42
            p.rrect(hx - 2 * R, y, hx + 2 * R, y + R * 0.18, 0, P.BLUE, outline=False, clip=m)
        p.poly([(hx + R * 0.3, top - R * 0.05), (hx + R * 0.5, top + R * 0.35), (hx + R * 0.7, top - R * 0.05)], P.GOLD)
    return p.finish()


def draw_back(D, d, s):
    kind = d.get("back")
    if not kind:
        return None
    bh = s["bh"]
    p = Part(-30, -28, 16, 12, D)
    c = d.get("back_col", P.RED)
    if kind == "cape":
        p.poly([(-4, 2), (6, 2), (4, -bh - 12), (-14, -bh - 10), (-12, -10)], c)
    elif kind == "backpack":
        p.rrect(-s["bw"] / 2 - 8, -bh + 6, -s["bw"] / 2 + 6, 2, 4, c)
        p.rrect(-s["bw"] / 2 - 9, -bh + 5, -s["bw"] / 2 - 2, -bh + 13, 2, P.shade(c, -0.15))
    elif kind == "tank":
        p.rrect(-s["bw"] / 2 - 7, -bh + 4, -s["bw"] / 2 + 6, 3, 5, c)
        p.rrect(-s["bw"] / 2 - 5, -bh + 12, -s["bw"] / 2 + 2, -bh + 18, 1.5, P.GREY)
        p.circle(-s["bw"] / 2 - 1, -4, 2, P.RED)
    elif kind == "hair_long":
        pass
    return p.finish()


def draw_hair_back(D, d, s):
    st = d.get("hair_style")
    if st not in ("long", "ponytail"):
        return None
    R = s["hr"]
    hx, hy = head_center(s)
    p = Part(hx - R * 2.0, hy - R * 2.0, hx + R * 0.8, hy + R * 1.4, D)
    hair = d.get("hair", BROWN)
    if st == "long":
        p.poly([(hx - R * 0.9, hy + R * 0.6), (hx + R * 0.3, hy + R * 0.6), (hx + R * 0.25, hy - R * 1.45),
                (hx - R * 0.45, hy - R * 1.6), (hx - R * 1.15, hy - R * 1.3)], hair)
    else:
        p.ellipse(hx - R * 1.25, hy - R * 0.05, R * 0.5, R * 0.7, hair, rot=25)
        p.circle(hx - R * 0.9, hy + R * 0.25, R * 0.2, d.get("hat_col", P.PINK))
    return p.finish()


def draw_tail(D, d, s):
    kind = d.get("tail")
    if not kind:
        return None
    p = Part(-30, -12, 6, 26, D)
    c = d.get("tail_col", P.PINK)
    if kind == "cat":
        p.line([(0, 0), (-8, 2), (-13, 8), (-14, 15), (-11, 19)], 4.2, c, outline=True, shade=True)
        p.circle(-11, 19, 2.4, P.WHITE)
    elif kind in ("dino", "shark"):
        m = p.poly([(2, 6), (2, -4), (-14, -6), (-26, -2), (-14, 2)], c)
        if kind == "dino":
            for x in (-4, -10, -16):
                p.poly([(x + 2.5, 3.5 + x * 0.05), (x - 2.5, 3 + x * 0.05), (x - 0.5, 8 + x * 0.1)], d.get("hat_col2", P.GOLD))
        else:
            p.poly([(-22, -2.5), (-28, 7), (-18, -1)], c)
            p.poly([(-22, -3.5), (-28, -10), (-17, -5)], c)
    elif kind == "bunny":
        p.circle(-2, 2, 4.5, c)
    return p.finish()


def draw_shadow(D, s):
    p = Part(-30, -8, 30, 8, D)
    p.fill(p.m_ellipse(0, 0, 22, 5.5), P.OUTLINE, outline=False, shade=False, alpha=0.28)
    return p.finish()


def draw_medkit(D, s):
    A = s["arm"]
    p = Part(-12, -A - 14, 12, -A + 6, D)
    cy = -A - 2
    p.rrect(-6, cy - 1, 6, cy + 3, 1, P.GREY)
    p.rrect(-9, cy - 10, 9, cy + 1, 2.5, P.WHITE)
    p.poly(cross(0, cy - 4.5, 3.6, 1.3), P.RED, ow=0.8)
    return p.finish()


def draw_dagger(D, s):
    A = s["arm"]
    y0 = -A + s["aw"] * 0.4
    p = Part(-8, y0 - 26, 8, y0 + 6, D)
    p.rrect(-1.6, y0 - 4, 1.6, y0 + 3.5, 0.8, BROWN)
    p.rrect(-4.5, y0 - 5.5, 4.5, y0 - 3.5, 1, P.GOLD)
    p.poly([(-2.4, y0 - 5.5), (2.4, y0 - 5.5), (0.2, y0 - 21)], SILVER)
    return p.finish()


def draw_plus(D):
    p = Part(-7, -7, 7, 7, D)
    p.poly(cross(0, 0, 5, 1.8), P.GREEN, ow=1.0)
    return p.finish()


# --------------------------------------------------------------------------------------------------
def add_character_skin(sk, skin, d, s, D, prefix, shared_skin="default"):
    """Draw every part of design d and register it under skin `skin` (regions prefixed)."""
    sk.attach(skin, "head", "head", prefix + "head", draw_head(D, d, s))
    sk.attach(skin, "body", "body", prefix + "body", draw_body(D, d, s))
    arm = draw_arm(D, d, s)
    sk.attach(skin, "arm_f", "arm", prefix + "arm", arm)
    sk.attach(skin, "arm_b", "arm", prefix + "arm", arm)
    leg = draw_leg(D, d, s)
    sk.attach(skin, "leg_f", "leg", prefix + "leg", leg)
    sk.attach(skin, "leg_b", "leg", prefix + "leg", leg)
    face_key = face_style_key(d)
    for mood, an in zip(("normal", "blink", "happy", "hurt", "dead"), FACES):
        rn = "face_%s_%s" % (face_key, mood)
        if rn in sk.regions:
            sk.attach_ref(skin, "face", an, sk._face_owner[rn], an)
        else:
            sk.attach(skin, "face", an, rn, draw_face(D, d, s, mood))
            sk._face_owner[rn] = skin
    used = {"head", "body", "arm_f", "arm_b", "leg_f", "leg_b", "face"}
    for slot, fn in (("hat", draw_hat), ("back", draw_back), ("hair_back", draw_hair_back),
                     ("tail", draw_tail)):
        r = fn(D, d, s)
        if r is not None:
            sk.attach(skin, slot, slot, prefix + slot, r)
            used.add(slot)
    return used


def face_style_key(d):
    style = d.get("face", "std")
    parts = [style]
    if style in ("beard", "mustache"):
        parts.append("%02x%02x%02x" % tuple(d.get("beard", P.WHITE)))
    if style == "visor":
        parts.append("%02x%02x%02x" % tuple(d.get("glow", P.CYAN)))
    if d.get("eye"):
        parts.append("%02x%02x%02x" % tuple(d["eye"]))
    if not d.get("blush", True):
        parts.append("nb")
    return "_".join(parts)


def add_shared(sk, s, D, skin="default"):
    sk.attach(skin, "shadow", "shadow", "shadow", draw_shadow(D, s))
    sk.attach(skin, "item", "medkit", "medkit", draw_medkit(D, s))
    sk.attach(skin, "item", "dagger", "dagger", draw_dagger(D, s))
    plus = draw_plus(D)
    sk.attach(skin, "heal1", "plus", "plus", plus)
    sk.attach(skin, "heal2", "plus", "plus", plus)


def character_skeleton(name, s, skins, D, extra_anims=None):
    """skins: list of (skin name, design). The first one's parts also form the "default" look,
    unless a skin is named "default" itself."""
    sk = Skeleton(name)
    sk._face_owner = {}
    build_rig(sk, s)
    used_all = set()
    per_skin = {}
    add_shared(sk, s, D)
    for skin, d in skins:
        prefix = "" if len(skins) == 1 else (skin + "_")
        used = add_character_skin(sk, skin, d, s, D, prefix)
        per_skin[skin] = used
        used_all |= used
    if "default" not in per_skin:
        first = skins[0][0]
        for slot, atts in sk.skins[first].items():
            for an in atts:
                sk.attach_ref("default", slot, an, first)
        per_skin["default"] = per_skin[first]
    # a named skin falls back to "default" for slots it lacks: default may only hold slots every skin fills
    for skin, used in per_skin.items():
        missing = per_skin["default"] - used
        assert not missing, (name, skin, missing)
    build_slots(sk, used_all | {"shadow", "heal1", "heal2", "item"})
    add_animations(sk, s)
    return sk


# --------------------------------------------------------------------------------------------------
# animations
ANIM_BONES = ["shadow", "hip", "leg_b", "leg_f", "tail", "body", "cape", "arm_b", "arm_f", "head", "fx1", "fx2"]
ANIM_SLOTS = ["face", "item", "heal1", "heal2", "back", "hair_back", "tail", "arm_b", "leg_b", "leg_f",
              "body", "head", "hat", "arm_f"]
TINTED = ["back", "hair_back", "tail", "arm_b", "leg_b", "leg_f", "body", "head", "hat", "arm_f"]


def _mul(c, f):
    return tuple(int(round(a * b / 255.0)) for a, b in zip(c, f))


class Pose:
    def __init__(self):
        self.b = {n: [0.0, 0.0, 0.0, 1.0, 1.0] for n in ANIM_BONES}
        self.face = "face"
        self.item = "medkit"
        self.item_a = 0.0
        self.heal = [0.0, 0.0]
        self.tint = (255, 255, 255, 255)
        self.order = None

    def rot(self, bone, v):
        self.b[bone][0] += v

    def move(self, bone, x, y):
        self.b[bone][1] += x
        self.b[bone][2] += y

    def scale(self, bone, x, y):
        self.b[bone][3] *= x
        self.b[bone][4] *= y

    def result(self):
        slots = {"face": (self.face, self.tint), "item": (self.item, (255, 255, 255, int(255 * self.item_a))),
                 "heal1": ("plus", (255, 255, 255, int(255 * self.heal[0]))),
                 "heal2": ("plus", (255, 255, 255, int(255 * self.heal[1])))}
        for sl in TINTED:
            slots[sl] = (None, _mul(SETUP_COLOR.get(sl, (255, 255, 255, 255)), self.tint))
        return {"bones": {k: tuple(v) for k, v in self.b.items()}, "slots": slots, "order": self.order}


def add_animations(sk, s):
    order = sk.slot_names()
    hr = s["hr"]
    defs = anim_defs(s)
    for name in ANIMS:
        dur, fn, events = defs[name]

        def pose(t, fn=fn):
            p = Pose()
            p.order = order
            fn(p, t)
            return p.result()

        extra = [i * 0.05 for i in range(int(dur / 0.05) + 1)]
        sk.animations[name] = sample_animation(dur, pose, ANIM_BONES, ANIM_SLOTS, order, fps=30,
                                               events=events, extra_times=extra)


def anim_defs(s):
    L = s["leg"]
    tau = 2 * math.pi
    bw = s["bw"]

    def breathe(p, t, T, amp=1.0):
        ph = tau * t / T
        p.scale("body", 1.0 + 0.012 * amp * math.sin(ph), 1.0 + 0.03 * amp * math.sin(ph))
        p.move("head", 0, 0.6 * amp * math.sin(ph - 0.6))
        p.rot("head", 1.5 * amp * math.sin(ph - 0.9))
        p.rot("arm_f", 3 * amp * math.sin(ph - 0.4))
        p.rot("arm_b", -3 * amp * math.sin(ph - 0.4))
        p.rot("cape", 2 * amp * math.sin(ph))
        p.rot("tail", 8 * amp * math.sin(ph))

    def await_(p, t):
        breathe(p, t, 1.6)
        if 1.2 <= t < 1.32:
            p.face = "face_blink"

    def await_fight(p, t):
        T = 1.0
        ph = tau * t / T
        p.move("hip", 0, -1.5 + 0.8 * math.sin(ph))
        p.rot("body", -5 + 1.0 * math.sin(ph))
        p.rot("leg_f", 10)
        p.rot("leg_b", -10)
        p.rot("arm_f", 12 + 3 * math.sin(ph - 0.5))
        p.rot("arm_b", 20 + 3 * math.sin(ph - 0.5))
        p.rot("head", 4 + 2 * math.sin(ph - 1.0))
        p.rot("tail", 10 * math.sin(ph))
        p.scale("shadow", 1.0 - 0.02 * math.sin(ph), 1.0)

    def run_base(p, t, T, stride, arm_sw, lean, bounce, arm_lock=None, hop=0.0):
        ph = tau * t / T
        sw = math.sin(ph)
        p.rot("leg_f", stride * sw)
        p.rot("leg_b", -stride * sw)
        b = abs(math.cos(ph))
        p.move("hip", 0, bounce * b + hop * max(0.0, math.sin(2 * ph)) - bounce * 0.4)
        p.rot("body", lean + 2 * math.sin(2 * ph))
        p.rot("head", -lean * 0.4 - 1.5 * math.sin(2 * ph))
        if arm_lock is None:
            p.rot("arm_f", -arm_sw * sw)
        else:
            p.rot("arm_f", arm_lock + 3 * math.sin(2 * ph))
        p.rot("arm_b", arm_sw * sw)
        p.rot("cape", 14 + 5 * math.sin(2 * ph))
        p.rot("tail", 12 * math.sin(ph))
        p.scale("shadow", 1.0 - 0.06 * b, 1.0)

    def run(p, t):
        run_base(p, t, 0.5, 32, 30, -6, 1.8)

    def run2(p, t):
        run_base(p, t, 0.42, 42, 42, -12, 2.4)

    def run3(p, t):
        run_base(p, t, 0.56, 30, 24, -4, 1.6, arm_lock=15)

    def run4(p, t):
        run_base(p, t, 0.6, 26, 36, -3, 1.0, hop=5.0)
        p.face = "face_happy"

    def dead(p, t):
        f = keys(t, [(0, 0), (0.12, -0.12), (0.45, 1.05), (0.58, 0.94), (0.7, 1.0), (0.9, 1.0)])
        p.rot("hip", 90 * f)
        p.move("hip", 22 * max(0, f), (bw / 2 + 3 - L) * max(0, f))
        p.rot("head", -14 * max(0, f))
        p.rot("arm_f", 70 * max(0, f))
        p.rot("arm_b", 40 * max(0, f))
        p.rot("leg_f", 18 * max(0, f))
        p.rot("leg_b", -8 * max(0, f))
        p.rot("cape", 60 * max(0, f))
        p.scale("shadow", 1.0 + 0.6 * max(0, f), 1.0 + 0.2 * max(0, f))
        p.move("shadow", 4 * max(0, f), 0)
        p.face = "face_hurt" if t < 0.2 else "face_dead"

    def dagger(p, t):
        T = 0.7
        a = keys(t, [(0, 0), (0.1, -40), (0.2, 100), (0.3, 95), (0.5, 0), (0.7, 0)])
        b = keys(t, [(0, 0), (0.3, 0), (0.36, -30), (0.44, 85), (0.55, 70), (0.66, 0), (0.7, 0)])
        p.rot("arm_f", a)
        p.rot("arm_b", b)
        p.rot("body", keys(t, [(0, 0), (0.1, 6), (0.2, -10), (0.32, -4), (0.44, -10), (0.6, 0), (0.7, 0)]))
        p.move("hip", keys(t, [(0, 0), (0.1, -1.5), (0.2, 3), (0.32, 1), (0.44, 3), (0.6, 0), (0.7, 0)]), 0)
        p.rot("leg_f", keys(t, [(0, 0), (0.2, 14), (0.5, 8), (0.7, 0)]))
        p.rot("leg_b", keys(t, [(0, 0), (0.2, -12), (0.5, -8), (0.7, 0)]))
        p.item = "dagger"
        p.item_a = 1.0
        if 0.32 <= t < 0.58:
            p.order = [x for x in p.order if x != "arm_b"] + ["arm_b"]
            p.order = [x for x in p.order if x not in ("heal1", "heal2")] + ["heal1", "heal2"]

    def gunattack(p, t):
        k = keys(t, [(0, 0), (0.04, 1), (0.35, 0)])
        p.rot("body", 7 * k)
        p.move("hip", -2.5 * k, 0)
        p.rot("arm_f", 25 * k)
        p.rot("arm_b", 15 * k)
        p.rot("head", 5 * k)

    def treatment(p, t):
        T = 1.2
        ph = tau * t / T
        p.move("hip", 0, -2.5 + 0.6 * math.sin(2 * ph))
        p.rot("leg_f", 14)
        p.rot("leg_b", -14)
        p.rot("body", -3)
        p.rot("arm_f", 52 + 4 * math.sin(2 * ph))
        p.rot("arm_b", 55 + 4 * math.sin(2 * ph))
        p.rot("head", -10 + 2 * math.sin(ph))
        p.item = "medkit"
        p.item_a = 1.0
        for i, off in enumerate((0.0, 0.5)):
            f = ((t / T) + off) % 1.0
            bone = "fx1" if i == 0 else "fx2"
            p.move(bone, 3 * math.sin(tau * f), 26 * f)
            sc = 0.6 + 0.5 * smooth(min(1, f * 3))
            p.scale(bone, sc, sc)
            p.heal[i] = min(1.0, f * 5) * (1 - smooth((f - 0.6) / 0.4) if f > 0.6 else 1.0)
        if 0.8 <= t < 0.92:
            p.face = "face_blink"

    def injured(p, t):
        k = keys(t, [(0, 0), (0.05, 1), (0.3, 0.25), (0.5, 0)])
        p.rot("body", 12 * k)
        p.rot("head", 14 * k)
        p.move("hip", -3 * k, -1 * k)
        p.rot("arm_f", 30 * k)
        p.rot("arm_b", -20 * k)
        p.rot("leg_f", 10 * k)
        p.face = "face_hurt"
        g = int(255 - 80 * keys(t, [(0, 0), (0.04, 1), (0.3, 0), (0.5, 0)]))
        p.tint = (255, g, g, 255)

    def main1(p, t):
        T = 2.4
        breathe(p, t, T / 2, 1.2)
        ph = tau * t / T
        p.rot("head", 4 * math.sin(ph))
        p.move("hip", 1.0 * math.sin(ph), 0)
        p.rot("arm_f", -6 + 4 * math.sin(ph))
        if 1.7 <= t < 1.82:
            p.face = "face_blink"

    def main2(p, t):  # jump for joy
        up = keys(t, [(0, 0), (0.2, -5), (0.5, 26), (0.78, 0), (0.9, -4), (1.2, 0)])
        p.move("hip", 0, up)
        arms = keys(t, [(0, 0), (0.2, -0.12), (0.45, 1), (0.9, 1), (1.2, 0)])
        p.rot("arm_f", 118 * arms)
        p.move("arm_f", 3 * arms, 0)
        p.rot("arm_b", 150 * arms)
        legs = keys(t, [(0, 0), (0.2, 0), (0.4, 1), (0.75, 0), (1.2, 0)])
        p.rot("leg_f", 28 * legs)
        p.rot("leg_b", -20 * legs)
        sq = keys(t, [(0, 0), (0.2, 1), (0.35, -0.6), (0.6, 0), (0.8, 0), (0.88, 1), (1.05, 0), (1.2, 0)])
        p.scale("body", 1 + 0.06 * sq, 1 - 0.08 * sq)
        sh = max(0, up) / 26.0
        p.scale("shadow", 1 - 0.35 * sh, 1 - 0.35 * sh)
        p.face = "face_happy" if 0.15 < t < 1.1 else "face"

    def main3(p, t):  # wave
        raise_ = keys(t, [(0, 0), (0.25, 1), (1.15, 1), (1.4, 0)])
        wave = math.sin(tau * (t - 0.25) / 0.3) if 0.25 < t < 1.15 else 0
        p.rot("arm_f", 100 * raise_ + 16 * wave * raise_)
        p.move("arm_f", 4 * raise_, 0)
        p.rot("head", 6 * raise_)
        p.rot("body", 3 * raise_)
        breathe(p, t, 0.7, 0.6)
        p.face = "face_happy" if 0.15 < t < 1.3 else "face"

    def main4(p, t):  # spin around with a hop
        turn = keys(t, [(0, 1), (0.2, 1), (0.5, -1), (0.8, 1), (1.4, 1)])
        p.scale("hip", turn, 1)
        hop = keys(t, [(0, 0), (0.2, 0), (0.35, 8), (0.5, 0), (0.65, 8), (0.8, 0), (1.4, 0)])
        p.move("hip", 0, hop)
        arms = keys(t, [(0, 0), (0.2, 1), (0.9, 1), (1.2, 0), (1.4, 0)])
        p.rot("arm_f", 80 * arms)
        p.rot("arm_b", 80 * arms)
        p.rot("leg_f", 12 * arms)
        p.rot("leg_b", -12 * arms)
        end = keys(t, [(0, 0), (0.9, 0), (1.05, 1), (1.3, 0), (1.4, 0)])
        p.rot("body", -6 * end)
        p.scale("shadow", 1 - hop / 40.0, 1 - hop / 40.0)
        p.face = "face_happy" if 0.1 < t < 1.3 else "face"

    def main5(p, t):  # victory fist pump
        up = keys(t, [(0, 0), (0.2, 1), (0.4, 0.6), (0.6, 1), (0.8, 0.6), (1.0, 1), (1.3, 0)])
        p.rot("arm_f", 118 * up)
        p.move("arm_f", 3 * up, 0)
        p.rot("arm_b", -15 * up)
        p.rot("body", 6 * up)
        p.rot("head", 10 * up)
        hop = keys(t, [(0, 0), (0.4, 0), (0.55, 5), (0.7, 0), (0.85, 5), (1.0, 0), (1.3, 0)])
        p.move("hip", 0, hop)
        p.rot("leg_f", 10 * up)
        p.face = "face_happy" if 0.1 < t < 1.2 else "face"

    return {
        "await": (1.6, await_, []),
        "await_fight_1": (1.0, await_fight, []),
        "run": (0.5, run, []),
        "run2": (0.42, run2, []),
        "run3": (0.56, run3, []),
        "run4": (0.6, run4, []),
        "dead": (0.9, dead, []),
        "daggerattack": (0.7, dagger, []),
        "gunattack": (0.35, gunattack, []),
        "treatment": (1.2, treatment, []),
        "injured": (0.5, injured, []),
        "await_main_1": (2.4, main1, []),
        "await_main_2": (1.2, main2, []),
        "await_main_3": (1.4, main3, []),
        "await_main_4": (1.4, main4, []),
        "await_main_5": (1.3, main5, []),
    }
