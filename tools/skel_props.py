"""Skeletons that are not characters: the gun, the parachutist, clouds, the blast, the missile, the
level-up effect and the three treasure chests."""

import math

import palette as P
import skel_char as C
import skel_roster as R
from skel_char import star
from skel_draw import Part, Skeleton, sample_animation, keys, seg, smooth

TAU = 2 * math.pi
HIDDEN = (255, 255, 255, 0)
SHOWN = (255, 255, 255, 255)


def alpha(a):
    return (255, 255, 255, int(round(255 * max(0.0, min(1.0, a)))))


def animate(sk, name, dur, fn, events=(), step=0.05):
    """fn(t) -> dict bone -> (rot, x, y, sx, sy) and dict slot -> (attachment or None, rgba)."""
    bones = [b["name"] for b in sk.bones if "parent" in b]
    slots = sk.slot_names()

    def pose(t):
        b, s = fn(t)
        return {"bones": b, "slots": s, "order": None}

    extra = [i * step for i in range(int(dur / step) + 1)]
    sk.animations[name] = sample_animation(dur, pose, bones, slots, slots, events=events, extra_times=extra)


def B(rot=0.0, x=0.0, y=0.0, sx=1.0, sy=None):
    return (rot, x, y, sx, sx if sy is None else sy)


# --------------------------------------------------------------------------------------------------
# gun: one skin per weapon; +x is the aim, the origin is where the hands hold it
GUNS = {
    "gun_1002": dict(muzzle=44, kind="shotgun"),
    "gun_1003": dict(muzzle=50, kind="rifle"),
    "gun_1005": dict(muzzle=47, kind="rocket"),
}


def draw_gun_parts(D, kind):
    parts = {}
    if kind == "shotgun":
        p = Part(-20, -12, 48, 10, D)
        p.poly([(-17, -5), (-3, -1), (-3, 4), (-17, 2)], P.WOOD)
        p.rrect(-5, -3, 2, 2, 1, P.WOOD)
        p.poly([(-1, -1), (4, -1), (2, -8), (-3, -8)], P.shade(P.WOOD, -0.15))
        p.rrect(-4, -1.5, 12, 5, 1.5, P.INK)
        p.rrect(10, 1.2, 44, 4.6, 1.2, P.GREY)
        p.rrect(10, -1.8, 42, 1.4, 1.0, P.shade(P.GREY, -0.2))
        parts["gun"] = p.finish()
        q = Part(10, -5, 32, 6, D)
        q.rrect(15, -3.2, 28, 2.2, 1.5, P.shade(P.WOOD, 0.1))
        for x in (18, 21, 24):
            q.line([(x, -2.5), (x, 1.5)], 0.7, P.shade(P.WOOD, -0.35))
        parts["pump"] = q.finish()
        m = Part(-2, -8, 10, 2, D)
        m.rrect(1, -5, 6, 0, 1, P.RED)
        m.rrect(1, -5, 6, -3.5, 0.5, P.GOLD, outline=False)
        parts["mag"] = m.finish()
    elif kind == "rifle":
        p = Part(-22, -12, 54, 12, D)
        p.poly([(-19, -5), (-5, -1), (-5, 4), (-19, 3)], P.INK)
        p.poly([(-1, -1), (4, -1), (1, -8), (-4, -8)], P.INK)
        p.rrect(-6, -2, 24, 5.5, 2, (70, 96, 120))
        p.rrect(22, 0.5, 46, 3.5, 1, P.GREY)
        p.rrect(44, -0.5, 50, 4.5, 1, P.INK)
        p.rrect(14, -2.5, 24, 0.5, 1, P.INK)
        parts["gun"] = p.finish()
        q = Part(-4, 3, 18, 12, D)
        q.rrect(0, 6, 14, 9.5, 1.6, P.INK)
        q.circle(14, 7.8, 2.2, P.INK)
        q.circle(14, 7.8, 1.2, P.CYAN, outline=False)
        q.rrect(4, 4.5, 6, 6.5, 0, P.INK)
        parts["pump"] = q.finish()
        m = Part(4, -16, 16, 1, D)
        m.poly([(6, -1), (12, -1), (14, -12), (8, -13)], P.shade(P.INK, 0.2))
        parts["mag"] = m.finish()
    else:
        p = Part(-28, -12, 40, 12, D)
        p.rrect(-24, -4.5, 34, 4.5, 2.5, C.ARMY)
        p.rrect(-26, -5.5, -20, 5.5, 1.5, P.shade(C.ARMY, -0.3))
        p.rrect(30, -5.5, 35, 5.5, 1.5, P.shade(C.ARMY, -0.3))
        p.poly([(-1, -3), (4, -3), (2, -10), (-3, -10)], P.INK)
        p.rrect(-12, -2, 8, 1.5, 1, P.GOLD, outline=False)
        parts["gun"] = p.finish()
        q = Part(-4, 3, 14, 13, D)
        q.rrect(2, 4, 6, 9, 1, P.INK)
        q.rrect(0, 8, 12, 11, 1, P.INK)
        q.circle(11, 9.5, 1.0, P.RED, outline=False)
        parts["pump"] = q.finish()
        m = Part(30, -6, 48, 6, D)
        m.poly([(34, -3.8), (40, -3.8), (46, 0), (40, 3.8), (34, 3.8)], P.RED)
        m.rrect(33, -3.8, 36, 3.8, 0.5, P.WHITE)
        parts["mag"] = m.finish()
    return parts


def draw_flash(D, big=False):
    r = 10 if big else 7
    p = Part(-3, -r - 3, r * 2.4 + 3, r + 3, D)
    p.poly(star(r, 0, r, r * 0.45, n=6, rot=0), P.ORANGE, outline=False, shade=False)
    p.poly(star(r * 0.8, 0, r * 0.7, r * 0.3, n=6, rot=30), P.GOLD, outline=False, shade=False)
    p.ellipse(r * 0.6, 0, r * 0.5, r * 0.35, P.WHITE, outline=False, shade=False)
    return p.finish()


def draw_smoke(D, r=7):
    p = Part(-r * 2, -r * 2, r * 2, r * 2, D)
    m = p.union(p.m_circle(0, 0, r), p.m_circle(-r * 0.7, -r * 0.3, r * 0.7), p.m_circle(r * 0.6, r * 0.3, r * 0.75))
    p.fill(m, (214, 214, 222), ow=0.9)
    return p.finish()


def gun(D):
    sk = Skeleton("gun")
    sk.bone("root")
    sk.bone("gun", "root")
    sk.bone("mag", "gun")
    sk.bone("pump", "gun")
    sk.bone("flash", "gun")
    sk.bone("blast", "gun")
    first = True
    for skin, g in GUNS.items():
        parts = draw_gun_parts(D, g["kind"])
        for slot in ("mag", "gun", "pump"):
            sk.attach(skin, slot, slot, "%s_%s" % (skin, slot), parts[slot])
        fl = draw_flash(D, g["kind"] == "rocket")
        img, x, y, w, h = fl
        sk.attach(skin, "flash", "flash", "flash_big" if g["kind"] == "rocket" else "flash",
                  (img, x + g["muzzle"], y, w, h))
        sm = draw_smoke(D, 6)
        img, x, y, w, h = sm
        sk.attach(skin, "blast", "smoke", "smoke", (img, x - (26 if g["kind"] == "rocket" else -g["muzzle"]), y, w, h))
        if first:
            for slot in ("mag", "gun", "pump", "flash", "blast"):
                for an in list(sk.skins[skin].get(slot, {})):
                    sk.attach_ref("default", slot, an, skin)
            first = False
    sk.slot("mag", "mag", "mag")
    sk.slot("gun", "gun", "gun")
    sk.slot("pump", "pump", "pump")
    sk.slot("blast", "blast", "smoke", HIDDEN)
    sk.slot("flash", "flash", "flash", HIDDEN)

    def still():
        return {n: B() for n in ("gun", "mag", "pump", "flash", "blast")}

    def slots(flash=0.0, blast=0.0, mag=1.0, fs=1.0):
        return {"mag": (None, alpha(mag)), "gun": (None, SHOWN), "pump": (None, SHOWN),
                "flash": (None, alpha(flash)), "blast": (None, alpha(blast))}

    def attack(kick, climb, dur, pump_at=None, rocket=False, smoke_back=False):
        def fn(t):
            b = still()
            k = keys(t, [(0, 0), (0.03, 1), (dur * 0.7, 0.1), (dur, 0)])
            b["gun"] = B(climb * k, -kick * k, 0)
            fl = keys(t, [(0, 1), (0.06, 0.8), (0.1, 0)])
            fs = 0.7 + 0.6 * seg(t, 0, 0.05)
            b["flash"] = B(0, 0, 0, fs, fs)
            sm = 0.0
            if smoke_back:
                sm = keys(t, [(0, 0), (0.05, 0.9), (dur, 0)])
                b["blast"] = B(0, -12 * seg(t, 0, dur), 4 * seg(t, 0, dur), 0.8 + 1.2 * seg(t, 0, dur))
            else:
                sm = keys(t, [(0, 0), (0.06, 0.6), (dur, 0)])
                b["blast"] = B(0, 6 * seg(t, 0, dur), 6 * seg(t, 0, dur), 0.6 + 0.8 * seg(t, 0, dur))
            if pump_at:
                pk = keys(t, [(0, 0), (pump_at[0], 0), ((pump_at[0] + pump_at[1]) / 2, 1), (pump_at[1], 0), (dur, 0)])
                b["pump"] = B(0, -7 * pk, 0)
            mag = 1.0
            if rocket:
                mag = 0.0 if t < dur - 0.001 else 1.0
            return b, slots(flash=fl, blast=sm, mag=mag)
        return fn

    def reload(dur, style):
        def fn(t):
            b = still()
            tilt = keys(t, [(0, 0), (0.15, 1), (dur - 0.15, 1), (dur, 0)])
            mag_a = 1.0
            if style == "pump":
                b["gun"] = B(22 * tilt, -2 * tilt, 0)
                pk = 0.0
                for c in (0.3, 0.55):
                    pk = max(pk, keys(t, [(0, 0), (c - 0.1, 0), (c, 1), (c + 0.1, 0), (dur, 0)]))
                b["pump"] = B(0, -7 * pk, 0)
                shell = keys(t, [(0, 0), (0.15, 0), (0.25, 1), (0.45, 0), (dur, 0)])
                b["mag"] = B(0, 0, -10 * (1 - shell))
                mag_a = 1.0
            elif style == "mag":
                b["gun"] = B(-18 * tilt, 0, 0)
                out = keys(t, [(0, 0), (0.15, 0), (0.3, 1), (0.42, 1), (0.6, 0), (dur, 0)])
                b["mag"] = B(-20 * out, 0, -16 * out)
                mag_a = 1.0 - 0.9 * out
            else:
                b["gun"] = B(14 * tilt, -3 * tilt, 0)
                inn = keys(t, [(0, 1), (0.15, 1), (0.2, 0), (0.3, 0), (0.7, 1), (dur, 1)])
                b["mag"] = B(0, 26 * (1 - inn), 0)
                mag_a = 0.0 if t < 0.3 else min(1.0, (t - 0.3) / 0.1)
            return b, slots(mag=mag_a)
        return fn

    animate(sk, "attack_1002", 0.32, attack(6, 9, 0.32, pump_at=(0.14, 0.3)))
    animate(sk, "attack_1003", 0.16, attack(3, 3, 0.16))
    animate(sk, "attack_1005", 0.5, attack(9, 12, 0.5, rocket=True, smoke_back=True))
    animate(sk, "reload_1002", 0.8, reload(0.8, "pump"))
    animate(sk, "reload_1003", 0.8, reload(0.8, "mag"))
    animate(sk, "reload_1005", 1.0, reload(1.0, "rocket"))
    return sk


# --------------------------------------------------------------------------------------------------
def parachutist(D):
    s, d = R.PARACHUTIST
    sk = Skeleton("skeleton")
    sk._face_owner = {}
    sk.bone("root")
    sk.bone("canopy", "root", 0, 128)
    C.build_rig(sk, s, parent="canopy", base=(0, -128))
    # canopy and lines
    p = Part(-62, -8, 62, 46, D)
    dome = p.m_ellipse(0, 0, 58, 40, a0=0, a1=180)
    scallop = p.union(*[p.m_circle(-48 + i * 19.2, 0, 9.6) for i in range(6)])
    m = p.union(dome, scallop * p.m_poly([(-60, -12), (60, -12), (60, 1), (-60, 1)]))
    p.fill(m, P.RED)
    for i in range(-2, 3, 2):
        x = i * 19.2
        p.poly([(x - 9.6, -12), (x + 9.6, -12), (x * 0.3 + 4, 42), (x * 0.3 - 4, 42)], P.WHITE, outline=False, clip=m)
    p.ellipse(-18, 26, 16, 6, P.WHITE, rot=20, outline=False, shade=False, alpha=0.35)
    sk.attach("default", "canopy", "canopy", "canopy", p.finish())
    q = Part(-60, -84, 60, 2, D)
    shoulder_y = -128 + s["leg"] + s["bh"] - 4
    for x in (-50, -20, 20, 50):
        q.line([(x, -2), (x * 0.08, shoulder_y + 2)], 0.8, P.INK)
    sk.attach("default", "lines", "lines", "lines", q.finish())
    used = C.add_character_skin(sk, "default", d, s, D, "")
    sk.attach("default", "shadow", "shadow", "shadow", C.draw_shadow(D, s))
    sk.attach("default", "item", "medkit", "medkit", C.draw_medkit(D, s))
    plus = C.draw_plus(D)
    sk.attach("default", "heal1", "plus", "plus", plus)
    sk.attach("default", "heal2", "plus", "plus", plus)
    sk.slot("canopy", "canopy", "canopy")
    sk.slot("lines", "canopy", "lines")
    C.build_slots(sk, used | {"shadow", "heal1", "heal2", "item"})
    for sl in sk.slots:
        if sl["name"] == "shadow":
            sl["color"] = "FFFFFF00"

    def fn(t):
        T = 1.6
        ph = TAU * t / T
        b = {n["name"]: B() for n in sk.bones if "parent" in n}
        b["canopy"] = B(5 * math.sin(ph), 0, 1.5 * math.sin(2 * ph))
        b["arm_f"] = B(150 - C.ARM_F_ROT + 4 * math.sin(ph))
        b["arm_b"] = B(160 - C.ARM_B_ROT + 4 * math.sin(ph))
        b["leg_f"] = B(14 * math.sin(ph + 1.0))
        b["leg_b"] = B(-10 + 12 * math.sin(ph + 2.2))
        b["body"] = B(-3 * math.sin(ph - 0.8))
        b["head"] = B(6 * math.sin(ph * 0.5) - 4)
        slots = {n: (None, SHOWN) for n in sk.slot_names()}
        for n in ("shadow", "heal1", "heal2", "item"):
            slots[n] = (None, HIDDEN)
        slots["face"] = ("face_happy" if (t % T) < 0.8 else "face", SHOWN)
        return b, slots

    animate(sk, "jumping", 1.6, fn)
    return sk


# --------------------------------------------------------------------------------------------------
def cloud(D):
    sk = Skeleton("cloud")
    sk.bone("root")
    sk.bone("cloud", "root")
    shapes = [
        [(0, 0, 14), (-14, -3, 10), (14, -2, 11), (-6, 8, 10), (7, 7, 9)],
        [(0, 0, 12), (-12, -2, 9), (12, 0, 10), (2, 9, 9)],
        [(0, 0, 13), (-16, -1, 9), (15, -3, 8), (-5, 9, 10), (8, 6, 8), (24, -4, 6)],
        [(0, 0, 11), (-10, 2, 9), (10, -1, 9), (-2, 9, 8)],
    ]
    for i, sh in enumerate(shapes, 1):
        p = Part(-40, -22, 40, 26, D, outline=1.0)
        m = p.union(*[p.m_circle(x, y, r) for x, y, r in sh])
        m = p.union(m, p.m_rrect(-22, -12, 22, -4, 4))
        p.fill(p.dilate(m, p.k * 1.0), (168, 196, 226), outline=False, shade=False)
        p.fill(m, P.WHITE, outline=False, dark=0.12, light=0.0)
        sk.attach("default", "cloud", "cloud%d" % i, "cloud%d" % i, p.finish())
    sk.slot("cloud", "cloud", "cloud1", HIDDEN)
    dirs = [(-1.0, 0.7), (1.0, 0.8), (-0.9, -0.8), (0.9, -0.7)]
    for i, (dx, dy) in enumerate(dirs, 1):
        def fn(t, i=i, dx=dx, dy=dy):
            f = t / 1.2
            e = 1 - (1 - f) ** 2
            b = {"cloud": B(0, dx * (8 + 46 * e), dy * (8 + 40 * e), 0.55 + 0.75 * e)}
            a = min(1.0, f / 0.25) * (1.0 - smooth((f - 0.55) / 0.45) if f > 0.55 else 1.0)
            return b, {"cloud": ("cloud%d" % i, alpha(0.92 * a))}
        animate(sk, "animation%d" % i, 1.2, fn)
    return sk


# --------------------------------------------------------------------------------------------------
def boom(D):
    sk = Skeleton("boomEffect")
    sk.bone("root")
    sk.events = ["runFinished"]
    p = Part(-70, -30, 70, 30, D)
    p.fill(p.cut(p.m_ellipse(0, 0, 64, 24), p.m_ellipse(0, 0, 54, 18)), P.GOLD, outline=False, shade=False, alpha=0.9)
    sk.attach("default", "ring", "ring", "ring", p.finish())
    p = Part(-60, -60, 60, 60, D)
    m = p.m_poly(star(0, 0, 56, 30, n=9, rot=10))
    p.fill(m, P.RED, ow=1.6)
    p.fill(p.m_poly(star(0, 0, 44, 24, n=9, rot=30)), P.ORANGE, outline=False)
    p.fill(p.m_circle(0, 0, 24), P.GOLD, outline=False)
    p.fill(p.m_circle(0, 0, 12), P.WHITE, outline=False, shade=False)
    sk.attach("default", "fire", "fire", "fire", p.finish())
    p = Part(-40, -40, 40, 40, D)
    p.glow(p.m_circle(0, 0, 20), P.WHITE, 8, 1.0)
    p.fill(p.m_circle(0, 0, 16), P.WHITE, outline=False, shade=False)
    sk.attach("default", "flash", "flash", "flash", p.finish())
    sm = draw_smoke(D, 14)
    p = Part(-6, -6, 6, 6, D)
    p.poly([(-4, -3), (3, -4), (5, 2), (-1, 5)], P.INK, ow=0.8)
    debris = p.finish()
    sk.slot("ring", "root", "ring", HIDDEN)
    smokes = [(math.cos(a), math.sin(a) * 0.7) for a in [i * TAU / 6 + 0.3 for i in range(6)]]
    for i in range(6):
        sk.bone("smoke%d" % i, "root")
        sk.attach("default", "smoke%d" % i, "smoke", "smoke", sm)
        sk.slot("smoke%d" % i, "smoke%d" % i, "smoke", HIDDEN)
    sk.bone("fire", "root", 0, 20)
    sk.bone("flash", "root", 0, 20)
    sk.slot("fire", "fire", "fire", HIDDEN)
    debs = [(math.cos(a), math.sin(a)) for a in [0.4 + i * TAU / 7 for i in range(7)]]
    for i in range(7):
        sk.bone("debris%d" % i, "root", 0, 20)
        sk.attach("default", "debris%d" % i, "debris", "debris", debris)
        sk.slot("debris%d" % i, "debris%d" % i, "debris", HIDDEN)
    sk.slot("flash", "flash", "flash", HIDDEN)
    dur = 0.9

    def fn(t):
        b = {n["name"]: B() for n in sk.bones if "parent" in n}
        s = {}
        e = 1 - (1 - min(1.0, t / 0.5)) ** 3
        b["flash"] = B(0, 0, 0, 0.4 + 2.6 * seg(t, 0, 0.15))
        s["flash"] = (None, alpha(keys(t, [(0, 1), (0.06, 1), (0.2, 0), (dur, 0)])))
        b["fire"] = B(20 * t, 0, 10 * t, 0.3 + 1.1 * seg(t, 0, 0.25) + 0.1 * t)
        s["fire"] = (None, alpha(keys(t, [(0, 0.6), (0.04, 1), (0.35, 1), (0.6, 0), (dur, 0)])))
        b["ring"] = B(0, 0, 0, 0.3 + 1.6 * e)
        s["ring"] = (None, alpha(keys(t, [(0, 0), (0.05, 1), (0.4, 0), (dur, 0)])))
        for i, (dx, dy) in enumerate(smokes):
            f = seg(t, 0.05, 0.8)
            b["smoke%d" % i] = B(40 * t, dx * (20 + 70 * f), 20 + dy * (16 + 60 * f) + 25 * f, 0.5 + 1.3 * f)
            s["smoke%d" % i] = (None, alpha(keys(t, [(0, 0), (0.12, 0.9), (0.5, 0.75), (0.82, 0), (dur, 0)])))
        for i, (dx, dy) in enumerate(debs):
            f = min(1.0, t / 0.6)
            b["debris%d" % i] = B(400 * f * (1 if i % 2 else -1), dx * 110 * f,
                                  dy * 80 * f + 60 * f - 150 * f * f, 1.0 + 0.3 * (i % 3))
            s["debris%d" % i] = (None, alpha(keys(t, [(0, 1), (0.45, 1), (0.6, 0), (dur, 0)])))
        return b, s

    animate(sk, "boom1", dur, fn, events=[(0.86, "runFinished")], step=0.03)
    return sk


# --------------------------------------------------------------------------------------------------
def missile(D):
    sk = Skeleton("missile")
    sk.bone("root")
    sk.bone("body", "root")
    sk.bone("flame", "body", -30, 0)
    sk.bone("puff", "body", -36, 0)
    p = Part(-34, -9, 2, 9, D)
    p.rrect(-28, -4, -6, 4, 2, P.WHITE)
    p.poly([(-8, -4), (-8, 4), (0, 0)], P.RED)
    p.poly([(-27, 4), (-31, 8.5), (-22, 4)], P.RED)
    p.poly([(-27, -4), (-31, -8.5), (-22, -4)], P.RED)
    p.rrect(-20, -4, -17, 4, 0, P.RED, outline=False)
    p.rrect(-31, -2.6, -27, 2.6, 0.8, P.GREY)
    sk.attach("default", "body", "body", "missile", p.finish())
    for i, ln in enumerate((12, 16), 1):
        p = Part(-ln - 2, -5, 2, 5, D)
        p.poly([(0, -3), (0, 3), (-ln, 0)], P.ORANGE, outline=False, shade=False)
        p.poly([(0, -1.6), (0, 1.6), (-ln * 0.55, 0)], P.GOLD, outline=False, shade=False)
        sk.attach("default", "flame", "flame%d" % i, "flame%d" % i, p.finish())
    sk.attach("default", "puff", "puff", "puff", draw_smoke(D, 3.5))
    sk.slot("puff", "puff", "puff", (255, 255, 255, 160))
    sk.slot("flame", "flame", "flame1")
    sk.slot("body", "body", "body")

    def fn(t):
        f = t / 0.2
        b = {"body": B(1.5 * math.sin(TAU * f), 0, 0), "flame": B(0, 0, 0, 0.85 + 0.3 * math.sin(TAU * f * 2), 1),
             "puff": B(90 * f, -10 * f, 0, 0.6 + 0.8 * f)}
        s = {"flame": ("flame1" if f < 0.5 else "flame2", SHOWN), "body": (None, SHOWN),
             "puff": (None, alpha(0.7 * (1 - f)))}
        return b, s

    animate(sk, "animation", 0.2, fn, step=0.02)
    return sk


# --------------------------------------------------------------------------------------------------
def upgrade(D):
    sk = Skeleton("upgrade")
    sk.bone("root")
    sk.bone("ring", "root")
    sk.bone("column", "root")
    p = Part(-40, -14, 40, 14, D)
    p.fill(p.cut(p.m_ellipse(0, 0, 36, 11), p.m_ellipse(0, 0, 29, 7.5)), P.GOLD, ow=0.9)
    sk.attach("default", "ring", "ring", "up_ring", p.finish())
    p = Part(-30, -2, 30, 104, D)
    p.glow(p.m_rrect(-18, 0, 18, 100, 16), P.GOLD, 5, 0.55)
    sk.attach("default", "column", "column", "up_column", p.finish())
    p = Part(-10, -12, 10, 12, D)
    p.poly([(0, 10), (9, 1), (4, 1), (4, -10), (-4, -10), (-4, 1), (-9, 1)], P.GREEN, ow=1.1)
    arrow = p.finish()
    p = Part(-7, -7, 7, 7, D)
    p.poly(star(0, 0, 6, 1.6, n=4), P.WHITE, outline=False, shade=False)
    p.glow(p.m_circle(0, 0, 2), P.GOLD, 2, 0.8)
    spark = p.finish()
    sk.slot("column", "column", "column", HIDDEN)
    sk.slot("ring", "ring", "ring", HIDDEN)
    arrows = [(-20, 0.0), (18, 0.25), (0, 0.45)]
    for i, (x, _) in enumerate(arrows):
        sk.bone("arrow%d" % i, "root", x, 20)
        sk.attach("default", "arrow%d" % i, "arrow", "up_arrow", arrow)
        sk.slot("arrow%d" % i, "arrow%d" % i, "arrow", HIDDEN)
    sparks = [(-26, 40, 0.1), (24, 62, 0.3), (-10, 84, 0.5), (14, 30, 0.6)]
    for i, (x, y, _) in enumerate(sparks):
        sk.bone("spark%d" % i, "root", x, y)
        sk.attach("default", "spark%d" % i, "spark", "up_spark", spark)
        sk.slot("spark%d" % i, "spark%d" % i, "spark", HIDDEN)
    dur = 1.2

    def fn(t):
        b = {n["name"]: B() for n in sk.bones if "parent" in n}
        s = {}
        e = seg(t, 0, 0.5)
        b["ring"] = B(0, 0, 0, 0.4 + 1.2 * e)
        s["ring"] = (None, alpha(keys(t, [(0, 0), (0.08, 1), (0.7, 0.6), (1.0, 0), (dur, 0)])))
        b["column"] = B(0, 0, 0, 1.0, 0.2 + 0.8 * seg(t, 0, 0.3))
        s["column"] = (None, alpha(keys(t, [(0, 0), (0.15, 1), (0.8, 0.8), (1.1, 0), (dur, 0)])))
        for i, (x, t0) in enumerate(arrows):
            f = (t - t0) / 0.6
            if f < 0 or f > 1:
                s["arrow%d" % i] = (None, HIDDEN)
                b["arrow%d" % i] = B(0, 0, 0, 0.5)
                continue
            b["arrow%d" % i] = B(0, 0, 70 * smooth(f), 0.6 + 0.5 * min(1, f * 4))
            s["arrow%d" % i] = (None, alpha(min(1, f * 6) * (1 - smooth((f - 0.6) / 0.4) if f > 0.6 else 1)))
        for i, (x, y, t0) in enumerate(sparks):
            f = (t - t0) / 0.45
            if f < 0 or f > 1:
                s["spark%d" % i] = (None, HIDDEN)
                b["spark%d" % i] = B(0, 0, 0, 0.2)
                continue
            sc = math.sin(math.pi * f)
            b["spark%d" % i] = B(90 * f, 0, 6 * f, 0.3 + 1.0 * sc)
            s["spark%d" % i] = (None, alpha(sc))
        return b, s

    animate(sk, "upgrade", dur, fn, step=0.04)
    return sk


# --------------------------------------------------------------------------------------------------
CHESTS = {
    "30002": dict(body=P.WOOD, trim=(150, 150, 166), gem=P.GREEN, rays=P.GOLD),
    "30003": dict(body=P.BLUE, trim=(214, 220, 232), gem=P.CYAN, rays=P.BLUE_LIGHT),
    "30004": dict(body=P.PURPLE, trim=P.GOLD, gem=P.RED, rays=P.GOLD),
}


def chest(name, D):
    c = CHESTS[name]
    sk = Skeleton(name)
    sk.bone("root")
    sk.bone("rays", "root", 0, 110)
    sk.bone("shadow", "root")
    sk.bone("box", "root")
    sk.bone("light", "box", 0, 96)
    sk.bone("lid", "box", 0, 92)
    spark_pos = [(-80, 150), (85, 120), (50, 190), (-40, 200)]
    for i, (x, y) in enumerate(spark_pos):
        sk.bone("spark%d" % i, "box", x, y)
    body, trim, gem = c["body"], c["trim"], c["gem"]
    # rays behind
    p = Part(-190, -190, 190, 190, D, outline=0)
    rays = p.union(*[p.m_poly([(0, 0), (185 * math.cos(a - 0.13), 185 * math.sin(a - 0.13)),
                               (185 * math.cos(a + 0.13), 185 * math.sin(a + 0.13))])
                     for a in [i * TAU / 12 for i in range(12)]])
    # the rays fade out towards their tips instead of ending in flat cuts
    fade = sum(p.m_circle(0, 0, r) for r in range(100, 186, 5)) / len(range(100, 186, 5))
    p.fill(rays * fade * (1 - p.m_circle(0, 0, 20)), c["rays"], outline=False, shade=False,
           alpha=0.55)
    p.glow(p.m_circle(0, 0, 60), P.WHITE, 30, 0.7)
    sk.attach("default", "rays", "rays", "rays", p.finish())
    p = Part(-110, -20, 110, 20, D)
    p.fill(p.m_ellipse(0, 0, 100, 14), P.OUTLINE, outline=False, shade=False, alpha=0.3)
    sk.attach("default", "shadow", "shadow", "shadow", p.finish())
    # base (box space, bottom at 0)
    p = Part(-100, -4, 100, 104, D, outline=2.2)
    m = p.rrect(-88, 0, 88, 96, 10, body)
    if name == "30002":
        for y in (30, 62):
            p.line([(-86, y), (86, y)], 1.2, P.shade(body, -0.35), clip=m)
    for x in (-56, 56):
        p.rrect(x - 9, 0, x + 9, 96, 2, trim)
    p.rrect(-90, -1, 90, 10, 3, trim)
    p.rrect(-14, 62, 14, 96, 4, trim)
    p.circle(0, 80, 5.5, P.OUTLINE, outline=False)
    p.rrect(-2, 70, 2, 80, 1, P.OUTLINE, outline=False)
    sk.attach("default", "base", "base", "base", p.finish())
    # closed lid (lid space, hinge line at 0)
    p = Part(-104, -10, 104, 70, D, outline=2.2)
    m = p.union(p.m_rrect(-94, -4, 94, 30, 8), p.m_ellipse(0, 28, 94, 34, a0=0, a1=180))
    p.fill(m, body)
    for x in (-56, 56):
        p.rrect(x - 9, -6, x + 9, 80, 2, trim, clip=p.dilate(m, 2 * p.k))
    p.rrect(-96, -6, 96, 4, 3, trim)
    p.poly([(0, 4), (13, 16), (0, 30), (-13, 16)], gem)
    p.ellipse(-3, 19, 3.5, 5, P.WHITE, outline=False, shade=False, alpha=0.7)
    sk.attach("default", "lid", "lid", "lid", p.finish())
    # open lid: the inside of the lid tipped back, above the dark opening
    p = Part(-104, -14, 104, 78, D, outline=2.2)
    p.rrect(-86, -10, 86, 8, 4, P.shade(body, -0.55))
    m = p.poly([(-94, 6), (94, 6), (84, 70), (-84, 70)], P.shade(body, -0.2))
    p.poly([(-80, 12), (80, 12), (72, 62), (-72, 62)], P.shade(body, -0.45), outline=False, clip=m)
    p.rrect(-96, 2, 96, 10, 3, trim)
    sk.attach("default", "lid", "lid_open", "lid_open", p.finish())
    # light from the opening; the part reaches past the blur on every side, or its box cuts
    # the glow off in straight edges
    p = Part(-160, -40, 160, 240, D, outline=0)
    beam = p.m_poly([(-70, 0), (70, 0), (105, 180), (-105, 180)])
    # and the beam thins out as it rises
    beam = beam * sum(p.m_rrect(-200, -40, 200, y, 0) for y in range(40, 181, 10)) / len(range(40, 181, 10))
    p.glow(beam, P.shade(c["rays"], 0.5), 14, 0.7)
    p.glow(p.m_ellipse(0, 4, 70, 10), P.WHITE, 6, 1.0)
    sk.attach("default", "light", "light", "light", p.finish())
    p = Part(-14, -14, 14, 14, D)
    p.poly(star(0, 0, 12, 2.6, n=4), P.WHITE, outline=False, shade=False)
    p.glow(p.m_circle(0, 0, 4), P.GOLD, 4, 0.8)
    sk.attach("default", "spark0", "spark", "spark", p.finish())
    for i in range(1, 4):
        sk.skins["default"]["spark%d" % i] = {"spark": dict(sk.skins["default"]["spark0"]["spark"])}
    sk.slot("rays", "rays", "rays", HIDDEN)
    sk.slot("shadow", "shadow", "shadow")
    sk.slot("base", "box", "base")
    sk.slot("light", "light", "light", HIDDEN)
    sk.slot("lid", "lid", "lid")
    for i in range(4):
        sk.slot("spark%d" % i, "spark%d" % i, "spark", HIDDEN)

    def base_pose():
        b = {n["name"]: B() for n in sk.bones if "parent" in n}
        s = {n: (None, SHOWN) for n in sk.slot_names()}
        s["rays"] = (None, HIDDEN)
        s["light"] = (None, HIDDEN)
        s["lid"] = ("lid", SHOWN)
        for i in range(4):
            s["spark%d" % i] = (None, HIDDEN)
        return b, s

    def twinkle(b, s, t, T, strength=1.0):
        for i in range(4):
            f = ((t / T) + i * 0.27) % 1.0
            v = max(0.0, math.sin(math.pi * min(1.0, f / 0.5))) if f < 0.5 else 0.0
            b["spark%d" % i] = B(120 * f, 0, 0, 0.3 + 0.9 * v)
            s["spark%d" % i] = (None, alpha(v * strength))

    def await_(t):
        b, s = base_pose()
        T = 1.6
        ph = TAU * t / T
        b["box"] = B(0, 0, 3 * (0.5 + 0.5 * math.sin(ph)), 1 + 0.01 * math.sin(ph), 1 - 0.01 * math.sin(ph))
        b["shadow"] = B(0, 0, 0, 1 - 0.03 * (0.5 + 0.5 * math.sin(ph)))
        rattle = keys(t, [(0, 0), (1.0, 0), (1.08, 1), (1.16, -1), (1.24, 0.6), (1.32, 0), (T, 0)])
        b["lid"] = B(3 * rattle, 0, 2.5 * abs(rattle))
        twinkle(b, s, t, T, 0.9)
        return b, s

    def appear(t):
        b, s = base_pose()
        fall = keys(t, [(0, 1), (0.32, 0)])
        y = 320 * fall * fall if t < 0.32 else keys(t, [(0.32, 0), (0.46, 26), (0.58, 0), (0.66, 6), (0.72, 0), (0.8, 0)])
        sq = keys(t, [(0, 0), (0.3, -0.5), (0.34, 1), (0.46, -0.3), (0.58, 0.5), (0.68, 0), (0.8, 0)])
        b["box"] = B(0, 0, y, 1 + 0.12 * sq, 1 - 0.14 * sq)
        b["shadow"] = B(0, 0, 0, 1 - min(0.8, y / 300.0))
        s["base"] = (None, alpha(min(1.0, t / 0.08)))
        s["lid"] = ("lid", alpha(min(1.0, t / 0.08)))
        s["shadow"] = (None, alpha(min(1.0, t / 0.2)))
        return b, s

    def big_small(t):
        b, s = base_pose()
        k = keys(t, [(0, 1), (0.15, 1.18), (0.3, 0.9), (0.42, 1.08), (0.52, 0.97), (0.6, 1)])
        sh = math.sin(TAU * t / 0.1) * (1 - t / 0.6)
        b["box"] = B(4 * sh, 0, 0, k, k)
        b["lid"] = B(0, 0, 4 * max(0, k - 1) * 10)
        twinkle(b, s, t, 0.6)
        return b, s

    def opened(b, s, t):
        s["lid"] = ("lid_open", SHOWN)
        s["rays"] = (None, alpha(0.9))
        s["light"] = (None, alpha(1.0))

    def open_(t):
        b, s = base_pose()
        if t >= 0.08:
            opened(b, s, t)
        pop = keys(t, [(0, 0), (0.08, -1), (0.12, 1), (0.3, 0), (0.5, 0)])
        b["box"] = B(0, 0, 0, 1 + 0.1 * pop, 1 - 0.1 * pop)
        b["lid"] = B(0, 0, 10 * max(0, pop))
        g = seg(t, 0.08, 0.4)
        b["rays"] = B(-20 * t, 0, 0, 0.2 + 0.8 * g)
        s["rays"] = (None, alpha(0.9 * g))
        b["light"] = B(0, 0, 0, 0.5 + 0.5 * g, 0.2 + 0.8 * g)
        s["light"] = (None, alpha(g if t >= 0.08 else 0))
        for i, (x, y) in enumerate(spark_pos):
            f = seg(t, 0.1, 0.5)
            b["spark%d" % i] = B(180 * f, -x * 0.6 * (1 - f), -(y - 96) * 0.8 * (1 - f), 0.3 + 0.9 * f)
            s["spark%d" % i] = (None, alpha(f if t >= 0.1 else 0))
        return b, s

    def open_await(t):
        b, s = base_pose()
        opened(b, s, t)
        T = 2.0
        ph = TAU * t / T
        b["rays"] = B(-30 * t / T, 0, 0, 1 + 0.04 * math.sin(ph))
        b["light"] = B(0, 0, 0, 1, 1 + 0.05 * math.sin(2 * ph))
        s["light"] = (None, alpha(0.85 + 0.15 * math.sin(2 * ph)))
        b["box"] = B(0, 0, 0, 1, 1)
        twinkle(b, s, t, T / 2)
        return b, s

    animate(sk, "await", 1.6, await_)
    animate(sk, "appear", 0.8, appear, step=0.02)
    animate(sk, "big--small", 0.6, big_small, step=0.025)
    animate(sk, "open", 0.5, open_, step=0.02)
    animate(sk, "open_await", 2.0, open_await)
    return sk


BUILDERS = {
    "gun": (gun, (4.0, 3.5, 3.0)),
    "skeleton": (parachutist, (2.5, 2.0, 1.6)),
    "cloud": (cloud, (4.0, 3.0, 2.5)),
    "boomEffect": (boom, (2.5, 2.0, 1.6)),
    "upgrade": (upgrade, (2.5, 2.0)),
    "missile": (missile, (4.0, 3.0)),
    "30002": (lambda d: chest("30002", d), (1.6, 1.4, 1.2, 1.0)),
    "30003": (lambda d: chest("30003", d), (1.6, 1.4, 1.2, 1.0)),
    "30004": (lambda d: chest("30004", d), (1.6, 1.4, 1.2, 1.0)),
}
