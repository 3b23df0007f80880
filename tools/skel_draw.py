"""Drawing, packing and writing helpers for the skeleton generator.

Parts are drawn in their bone's own space (design units, y up) on a supersampled canvas, then
cropped; the crop's centre and size become the region attachment's x, y, width and height, so an
attachment always shows exactly what was drawn where it was drawn.

Shapes get the house look: a dark outline, a flat fill, a darker bottom rim and a lighter top rim
(palette.shade)."""

import json
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import palette as P  # noqa: E402

SS = 4            # supersampling factor
OUTLINE_UNITS = 1.3


def rgba(c, a=255):
    if len(c) == 4:
        return tuple(c)
    return (c[0], c[1], c[2], a)


class Part:
    """One region, drawn in bone space over the box [x0, x1] x [y0, y1] (units) at density d px/unit."""

    def __init__(self, x0, y0, x1, y1, density, outline=OUTLINE_UNITS):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.d = density
        self.k = density * SS
        self.w = int(math.ceil((x1 - x0) * density)) * SS
        self.h = int(math.ceil((y1 - y0) * density)) * SS
        self.img = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
        self.ow = outline * self.k

    # --- coordinates -------------------------------------------------------------------------
    def p(self, x, y):
        return ((x - self.x0) * self.k, (self.y1 - y) * self.k)

    def _blank(self):
        return Image.new("L", (self.w, self.h), 0)

    # --- masks (numpy float arrays 0..1) ---------------------------------------------------------
    def m_poly(self, pts):
        im = self._blank()
        ImageDraw.Draw(im).polygon([self.p(x, y) for x, y in pts], fill=255)
        return np.asarray(im, dtype=np.float32) / 255.0

    def m_ellipse(self, cx, cy, rx, ry, rot=0.0, a0=0.0, a1=360.0):
        n = 72
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        pts = []
        for i in range(n + 1):
            a = math.radians(a0 + (a1 - a0) * i / n)
            ex, ey = rx * math.cos(a), ry * math.sin(a)
            pts.append((cx + ex * c - ey * s, cy + ex * s + ey * c))
        if a1 - a0 < 360:
            pts.append((cx, cy))
        return self.m_poly(pts)

    def m_rrect(self, x0, y0, x1, y1, r):
        im = self._blank()
        ax, ay = self.p(x0, y1)
        bx, by = self.p(x1, y0)
        rr = max(0.0, min(r * self.k, (bx - ax) / 2, (by - ay) / 2))
        ImageDraw.Draw(im).rounded_rectangle([ax, ay, bx, by], radius=rr, fill=255)
        return np.asarray(im, dtype=np.float32) / 255.0

    def m_line(self, pts, width):
        im = self._blank()
        dr = ImageDraw.Draw(im)
        q = [self.p(x, y) for x, y in pts]
        wpx = width * self.k
        dr.line(q, fill=255, width=max(1, int(round(wpx))))
        for (x, y) in q:
            r = wpx / 2
            dr.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return np.asarray(im, dtype=np.float32) / 255.0

    def m_circle(self, cx, cy, r):
        return self.m_ellipse(cx, cy, r, r)

    # --- mask helpers --------------------------------------------------------------------------
    @staticmethod
    def _blur(m, sigma):
        if sigma <= 0.3:
            return m
        im = Image.fromarray(np.clip(m * 255, 0, 255).astype(np.uint8), "L")
        im = im.filter(ImageFilter.GaussianBlur(sigma))
        return np.asarray(im, dtype=np.float32) / 255.0

    def dilate(self, m, px):
        if px <= 0:
            return m
        b = self._blur(m, px / 2.05)
        return np.clip((b - 0.02) / 0.06, 0, 1)

    @staticmethod
    def _shift(m, dy):
        """Move mask content by dy pixels (positive: down)."""
        out = np.zeros_like(m)
        n = int(round(dy))
        if n > 0:
            out[n:] = m[:-n]
        elif n < 0:
            out[:n] = m[-n:]
        else:
            out[:] = m
        return out

    def union(self, *ms):
        r = ms[0]
        for m in ms[1:]:
            r = np.maximum(r, m)
        return r

    def cut(self, m, by):
        return m * (1 - by)

    # --- painting ----------------------------------------------------------------------------
    def _paint(self, color_arr, alpha):
        a = np.clip(alpha, 0, 1)
        layer = np.zeros((self.h, self.w, 4), dtype=np.float32)
        layer[..., :3] = color_arr
        layer[..., 3] = a * 255
        src = Image.fromarray(layer.astype(np.uint8), "RGBA")
        self.img = Image.alpha_composite(self.img, src)

    def fill(self, m, color, outline=True, shade=True, clip=None, alpha=1.0, dark=0.28, light=0.32,
             ow=None):
        """Fill mask m with color; outline and rim shading unless told otherwise."""
        if clip is not None:
            m = m * clip
        if m.max() <= 0:
            return m
        color = tuple(color[:3])
        if outline:
            om = self.dilate(m, self.ow if ow is None else ow * self.k)
            if clip is not None:
                om = om * self.dilate(clip, self.ow * 0.5)
            self._paint(np.array(P.OUTLINE, dtype=np.float32), om * alpha)
        base = np.empty((self.h, self.w, 3), dtype=np.float32)
        base[:] = color
        if shade:
            ys = np.nonzero(m.max(axis=1) > 0.5)[0]
            hh = float(ys[-1] - ys[0] + 1) if len(ys) else 1.0
            wd = m * (1 - self._blur(self._shift(m, -0.30 * hh), 0.10 * hh)) * dark / 0.28
            wl = m * (1 - self._blur(self._shift(m, 0.16 * hh), 0.07 * hh)) * light / 0.32 * 0.85
            wd = np.clip(wd, 0, 1)[..., None]
            wl = np.clip(wl * (1 - wd[..., 0]), 0, 1)[..., None]
            dc = np.array(P.shade(color, -0.28), dtype=np.float32)
            lc = np.array(P.shade(color, 0.32), dtype=np.float32)
            base = base * (1 - wd - wl) + dc * wd + lc * wl
        self._paint(base, m * alpha)
        return m

    # shorthand shapes: return their mask so callers can clip details to them
    def ellipse(self, cx, cy, rx, ry, color, rot=0.0, a0=0.0, a1=360.0, **kw):
        return self.fill(self.m_ellipse(cx, cy, rx, ry, rot, a0, a1), color, **kw)

    def circle(self, cx, cy, r, color, **kw):
        return self.fill(self.m_circle(cx, cy, r), color, **kw)

    def rrect(self, x0, y0, x1, y1, r, color, **kw):
        return self.fill(self.m_rrect(x0, y0, x1, y1, r), color, **kw)

    def poly(self, pts, color, **kw):
        return self.fill(self.m_poly(pts), color, **kw)

    def line(self, pts, width, color, outline=False, shade=False, **kw):
        return self.fill(self.m_line(pts, width), color, outline=outline, shade=shade, **kw)

    def glow(self, m, color, sigma_units, alpha=1.0):
        """Soft light: the mask blurred, no outline."""
        g = self._blur(m, sigma_units * self.k)
        g = g / max(g.max(), 1e-6)
        self._paint(np.array(color[:3], dtype=np.float32), g * alpha)

    # --- result --------------------------------------------------------------------------------
    def finish(self):
        """Return (image, x, y, width, height): the cropped region and its placement in bone space."""
        small = self.img.convert("RGBa").resize((self.w // SS, self.h // SS), Image.LANCZOS)
        small = small.convert("RGBA")
        arr = np.array(small)
        a = arr[..., 3]
        ys, xs = np.nonzero(a > 2)
        if len(xs) == 0:
            raise ValueError("empty part")
        pad = 1
        cx0 = max(0, xs.min() - pad)
        cy0 = max(0, ys.min() - pad)
        cx1 = min(arr.shape[1], xs.max() + 1 + pad)
        cy1 = min(arr.shape[0], ys.max() + 1 + pad)
        arr = arr[cy0:cy1, cx0:cx1].copy()
        zero = arr[..., 3] == 0
        arr[zero, 0], arr[zero, 1], arr[zero, 2] = P.OUTLINE
        img = Image.fromarray(arr, "RGBA")
        d = self.d
        w = (cx1 - cx0) / d
        h = (cy1 - cy0) / d
        x = self.x0 + (cx0 + cx1) / 2 / d
        y = self.y1 - (cy0 + cy1) / 2 / d
        return img, x, y, w, h


# --- atlas packing -------------------------------------------------------------------------------
def _skyline_pack(sizes, page_w, max_h, pad):
    """Bottom-left skyline packing. sizes: list of (key, w, h). Returns ({key: (x, y)}, height) or None."""
    sky = [(0, 0, page_w)]  # (x, y, width) segments, y = filled height
    placed = {}
    order = sorted(sizes, key=lambda s: (-s[2], -s[1], s[0]))
    for key, w, h in order:
        w2, h2 = w + pad, h + pad
        if w2 > page_w:
            return None
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w2 > page_w:
                break
            y = 0
            width_left = w2
            j = i
            while width_left > 0 and j < len(sky):
                y = max(y, sky[j][1])
                width_left -= sky[j][2]
                j += 1
            if width_left > 0:
                continue
            if y + h2 > max_h:
                continue
            if best is None or (y + h2, x) < (best[0] + h2, best[1]):
                best = (y, x, i)
        if best is None:
            return None
        y, x, i = best
        placed[key] = (x, y)
        # rebuild skyline
        new = []
        for sx, sy, sw in sky:
            if sx + sw <= x or sx >= x + w2:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if sx + sw > x + w2:
                new.append((x + w2, sy, sx + sw - (x + w2)))
        new.append((x, y + h2, w2))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        sky = merged
    height = max(y + h + pad for (k, w, h), (x, y) in ((s, placed[s[0]]) for s in sizes))
    return placed, height


def pack(images, max_side=1024, pad=2):
    """images: {name: PIL image}. Returns (page image, {name: (x, y, w, h)}) or None if they do not fit."""
    sizes = [(k, im.size[0], im.size[1]) for k, im in images.items()]
    best = None
    for pw in (128, 256, 384, 512, 768, 1024):
        if pw > max_side:
            break
        r = _skyline_pack(sizes, pw - pad, max_side - pad, pad)
        if r is None:
            continue
        placed, h = r
        ph = min(max_side, int(math.ceil((h + pad) / 4.0)) * 4)
        area = pw * ph
        if best is None or area < best[0]:
            best = (area, pw, ph, placed)
    if best is None:
        return None
    _, pw, ph, placed = best
    page = Image.new("RGBA", (pw, ph), P.OUTLINE + (0,))
    rects = {}
    for k, im in images.items():
        x, y = placed[k]
        x += pad
        y += pad
        page.paste(im, (x, y))
        rects[k] = (x, y, im.size[0], im.size[1])
    return page, rects


# --- skeleton model --------------------------------------------------------------------------------
def hexcolor(c):
    r, g, b, a = [int(round(max(0, min(255, v)))) for v in rgba(c)]
    return "%02X%02X%02X%02X" % (r, g, b, a)


class Skeleton:
    def __init__(self, name):
        self.name = name
        self.bones = []          # dicts in parent-first order
        self.slots = []          # dicts in setup draw order
        self.skins = {}          # skin -> slot -> attachment name -> attachment dict
        self.regions = {}        # region name -> PIL image
        self.animations = {}
        self.events = []

    def bone(self, name, parent=None, x=0.0, y=0.0, rotation=0.0, sx=1.0, sy=1.0):
        b = {"name": name}
        if parent:
            b["parent"] = parent
            b.update({"x": round(x, 3), "y": round(y, 3), "rotation": round(rotation, 3),
                      "scaleX": sx, "scaleY": sy})
        self.bones.append(b)
        return b

    def bone_by_name(self, name):
        for b in self.bones:
            if b["name"] == name:
                return b
        raise KeyError(name)

    def slot(self, name, bone, attachment=None, color=(255, 255, 255, 255)):
        s = {"name": name, "bone": bone}
        if attachment:
            s["attachment"] = attachment
        s["color"] = hexcolor(color)
        s["blend"] = "normal"
        self.slots.append(s)
        return s

    def slot_names(self):
        return [s["name"] for s in self.slots]

    def attach(self, skin, slot, att_name, region, part_result):
        """part_result: (image, x, y, w, h) from Part.finish(); the region is shared by name."""
        img, x, y, w, h = part_result
        if region not in self.regions:
            self.regions[region] = img
        self.skins.setdefault(skin, {}).setdefault(slot, {})[att_name] = {
            "region": region, "x": round(x, 3), "y": round(y, 3), "rotation": 0,
            "scaleX": 1, "scaleY": 1, "width": round(w, 3), "height": round(h, 3)}

    def attach_ref(self, skin, slot, att_name, other_skin, other_att=None):
        """Reuse an attachment already defined in another skin for the same slot."""
        a = self.skins[other_skin][slot][other_att or att_name]
        self.skins.setdefault(skin, {}).setdefault(slot, {})[att_name] = dict(a)

    def validate(self):
        names = set()
        for b in self.bones:
            if "parent" in b and b["parent"] not in names:
                raise ValueError("%s: bone %s before its parent" % (self.name, b["name"]))
            names.add(b["name"])
        slots = set(self.slot_names())
        for s in self.slots:
            assert s["bone"] in names, (self.name, s)
        assert "default" in self.skins, self.name
        for sk, sl in self.skins.items():
            for slot, atts in sl.items():
                assert slot in slots, (self.name, sk, slot)
                for a in atts.values():
                    assert a["region"] in self.regions, (self.name, a["region"])
        for an, a in self.animations.items():
            for bn in a.get("bones", {}):
                assert bn in names, (self.name, an, bn)
            for sn, tl in a.get("slots", {}).items():
                assert sn in slots, (self.name, an, sn)
                for k in tl.get("attachment", []):
                    found = any(k["name"] in self.skins[s].get(sn, {}) for s in self.skins)
                    assert found, (self.name, an, sn, k["name"])
            for k in a.get("drawOrder", []):
                assert sorted(k["order"]) == sorted(slots), (self.name, an)
            for e in a.get("events", []):
                assert e["name"] in self.events, (self.name, an, e)

    def write(self, outdir):
        self.validate()
        r = pack(self.regions)
        if r is None:
            return False
        page, rects = r
        os.makedirs(outdir, exist_ok=True)
        page_name = "%s.png" % self.name
        page.save(os.path.join(outdir, page_name), optimize=True)
        atlas = {"image": page_name,
                 "regions": {k: {"x": x, "y": y, "w": w, "h": h}
                             for k, (x, y, w, h) in sorted(rects.items())}}
        with open(os.path.join(outdir, "%s.atlas" % self.name), "w") as f:
            json.dump(atlas, f, indent=1, sort_keys=False)
            f.write("\n")
        doc = {"bones": self.bones, "slots": self.slots, "skins": self.skins,
               "events": self.events, "animations": self.animations}
        with open(os.path.join(outdir, "%s.json" % self.name), "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
        return page.size


# --- animation sampling ----------------------------------------------------------------------------
def _simplify(times, values, tol):
    """Keep the fewest keys whose linear interpolation stays within tol of every sample."""
    n = len(times)
    if n <= 2:
        return list(range(n))
    keep = [0]
    i = 0
    while i < n - 1:
        j = i + 1
        while j + 1 < n:
            ok = True
            t0, t1 = times[i], times[j + 1]
            for m in range(i + 1, j + 1):
                f = (times[m] - t0) / (t1 - t0)
                for c in range(len(values[0])):
                    v = values[i][c] + (values[j + 1][c] - values[i][c]) * f
                    if abs(v - values[m][c]) > tol[c]:
                        ok = False
                        break
                if not ok:
                    break
            if not ok:
                break
            j += 1
        keep.append(j)
        i = j
    return keep


def sample_animation(duration, pose, bones, slots, slot_order, fps=30, events=(), extra_times=()):
    """Build one animation from pose(t).

    pose(t) returns {"bones": {bone: (rot, x, y, sx, sy)}, "slots": {slot: (attachment, rgba)},
    "order": [slot names] or None}. Bones in `bones` and slots in `slots` are keyed at t = 0 even
    when they do not move, so every animation fully sets the pose it touches."""
    n = max(2, int(round(duration * fps)))
    times = sorted(set([round(duration * i / n, 5) for i in range(n + 1)] +
                       [round(t, 5) for t in extra_times if 0 <= t <= duration]))
    poses = [pose(t) for t in times]
    out = {"bones": {}, "slots": {}}
    for b in bones:
        tl = {}
        vals = [p["bones"].get(b, (0, 0, 0, 1, 1)) for p in poses]
        for key, idx, tol, fmt in (("rotate", (0,), (0.25,), "angle"),
                                   ("translate", (1, 2), (0.08, 0.08), "xy"),
                                   ("scale", (3, 4), (0.004, 0.004), "xy")):
            vv = [[v[i] for i in idx] for v in vals]
            keep = _simplify(times, vv, tol)
            keys = []
            for k in keep:
                if fmt == "angle":
                    keys.append({"time": times[k], "angle": round(vv[k][0], 2)})
                else:
                    keys.append({"time": times[k], "x": round(vv[k][0], 3), "y": round(vv[k][1], 3)})
            tl[key] = keys
        out["bones"][b] = tl
    for s in slots:
        tl = {}
        atts = [p["slots"].get(s, (None, None))[0] for p in poses]
        cols = [rgba(p["slots"].get(s, (None, (255, 255, 255, 255)))[1] or (255, 255, 255, 255))
                for p in poses]
        if any(a is not None for a in atts):
            keys = []
            last = object()
            for t, a in zip(times, atts):
                if a is not None and a != last:
                    keys.append({"time": t, "name": a})
                    last = a
            tl["attachment"] = keys
        keep = _simplify(times, [list(c) for c in cols], (1.5, 1.5, 1.5, 1.5))
        tl["color"] = [{"time": times[k], "color": hexcolor(cols[k])} for k in keep]
        out["slots"][s] = tl
    orders = [p.get("order") for p in poses]
    if any(o is not None for o in orders):
        keys = []
        last = None
        for t, o in zip(times, orders):
            o = o or slot_order
            if o != last:
                keys.append({"time": t, "order": list(o)})
                last = o
        out["drawOrder"] = keys
    if events:
        out["events"] = [{"time": round(t, 4), "name": nm} for t, nm in events]
    return out


# --- small maths helpers for poses -----------------------------------------------------------------
def lerp(a, b, f):
    return a + (b - a) * f


def smooth(f):
    f = max(0.0, min(1.0, f))
    return f * f * (3 - 2 * f)


def seg(t, t0, t1):
    """0 before t0, 1 after t1, smooth in between."""
    if t1 <= t0:
        return 1.0 if t >= t1 else 0.0
    return smooth((t - t0) / (t1 - t0))


def keys(t, pts):
    """Piecewise smooth interpolation through [(time, value), ...]."""
    if t <= pts[0][0]:
        return pts[0][1]
    for (t0, v0), (t1, v1) in zip(pts, pts[1:]):
        if t <= t1:
            return lerp(v0, v1, smooth((t - t0) / (t1 - t0)) if t1 > t0 else 1)
    return pts[-1][1]
