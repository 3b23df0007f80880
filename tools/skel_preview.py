"""Preview renderer for the skeleton files in res/spine/.

Poses a skeleton the way docs/formats.md describes it (bone world = parent * translate(x, y) *
rotate(degrees, counter-clockwise) * scale; attachments placed in bone space, y up; timelines offset
or multiply the setup pose; attachment and draw-order keys are stepped, colour keys linear) and
draws contact sheets: every skin, then a few frames of every animation.

    /usr/bin/python3 tools/skel_preview.py [NAME ...] [--out FILE] [--each DIR]
"""

import argparse
import json
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPINE = os.path.join(ROOT, "res", "spine")
NAMES = ["player", "gun", "skeleton", "cloud", "boomEffect", "upgrade", "missile", "30002", "30003",
         "30004", "100045", "100041", "100052", "100049", "100064", "100068", "100069", "100057",
         "100059", "100061", "100027", "100065", "100070", "100063"]

# cell width, cell height, zoom, origin x, origin y (pixels inside the cell; y grows down)
VIEW = {"gun": (110, 70, 1.2, 30, 40), "cloud": (180, 180, 1.2, 90, 90),
        "boomEffect": (200, 200, 0.9, 100, 120), "upgrade": (140, 150, 1.0, 70, 120),
        "missile": (130, 70, 2.5, 110, 35), "skeleton": (140, 200, 1.0, 70, 185),
        "30002": (170, 190, 0.55, 85, 170), "30003": (170, 190, 0.55, 85, 170),
        "30004": (170, 190, 0.55, 85, 170)}
CHAR_VIEW = (116, 128, 1.05, 54, 116)


class SkeletonError(Exception):
    pass


def parse_color(s):
    s = str(s)
    if len(s) != 8:
        raise SkeletonError("bad colour %r" % s)
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4, 6))


def mat(a, b, c, d, e, f):
    return np.array([[a, b, c], [d, e, f], [0, 0, 1]], dtype=np.float64)


def trs(x, y, rot, sx, sy):
    r = math.radians(rot)
    c, s = math.cos(r), math.sin(r)
    return mat(c * sx, -s * sy, x, s * sx, c * sy, y)


class Skel:
    def __init__(self, name, folder=SPINE):
        self.name = name
        apath = os.path.join(folder, name + ".atlas")
        jpath = os.path.join(folder, name + ".json")
        try:
            with open(apath) as f:
                self.atlas = json.load(f)
            with open(jpath) as f:
                self.data = json.load(f)
        except (OSError, ValueError) as e:
            raise SkeletonError("%s: %s" % (name, e))
        page = os.path.join(folder, self.atlas["image"])
        self.page = Image.open(page).convert("RGBA")
        self.regions = {}
        for rn, r in self.atlas["regions"].items():
            box = (r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"])
            if box[2] > self.page.size[0] or box[3] > self.page.size[1]:
                raise SkeletonError("%s.atlas: region %s outside the page" % (name, rn))
            self.regions[rn] = np.asarray(self.page.crop(box), dtype=np.float32) / 255.0
        self.bones = self.data["bones"]
        self.bone_index = {}
        for i, b in enumerate(self.bones):
            if "parent" in b and b["parent"] not in self.bone_index:
                raise SkeletonError("%s.json: bone %s before its parent" % (name, b["name"]))
            self.bone_index[b["name"]] = i
        self.slots = self.data["slots"]
        self.skins = self.data.get("skins", {})
        self.animations = self.data.get("animations", {})

    def duration(self, anim):
        a = self.animations[anim]
        t = 0.0
        for tl in a.get("bones", {}).values():
            for keys in tl.values():
                t = max([t] + [k["time"] for k in keys])
        for tl in a.get("slots", {}).values():
            for keys in tl.values():
                t = max([t] + [k["time"] for k in keys])
        for k in a.get("drawOrder", []) + a.get("events", []):
            t = max(t, k["time"])
        return t

    @staticmethod
    def _value(keys, t, fields):
        if not keys:
            return None
        if t <= keys[0]["time"]:
            return [keys[0][f] for f in fields]
        for k0, k1 in zip(keys, keys[1:]):
            if t < k1["time"]:
                if k0.get("curve") == "stepped" or k1["time"] <= k0["time"]:
                    return [k0[f] for f in fields]
                f = (t - k0["time"]) / (k1["time"] - k0["time"])
                return [k0[n] + (k1[n] - k0[n]) * f for n in fields]
        return [keys[-1][f] for f in fields]

    @staticmethod
    def _step(keys, t, field):
        v = None
        for k in keys:
            if k["time"] <= t + 1e-9:
                v = k[field]
        return v

    def pose(self, anim=None, t=0.0, skin="default"):
        a = self.animations.get(anim, {}) if anim else {}
        world = []
        for b in self.bones:
            x, y = b.get("x", 0.0), b.get("y", 0.0)
            rot = b.get("rotation", 0.0)
            sx, sy = b.get("scaleX", 1.0), b.get("scaleY", 1.0)
            tl = a.get("bones", {}).get(b["name"], {})
            v = self._value(tl.get("rotate"), t, ["angle"])
            if v:
                rot += v[0]
            v = self._value(tl.get("translate"), t, ["x", "y"])
            if v:
                x += v[0]
                y += v[1]
            v = self._value(tl.get("scale"), t, ["x", "y"])
            if v:
                sx *= v[0]
                sy *= v[1]
            m = trs(x, y, rot, sx, sy)
            if "parent" in b:
                m = world[self.bone_index[b["parent"]]] @ m
            world.append(m)
        order = [s["name"] for s in self.slots]
        if a.get("drawOrder"):
            o = self._step(a["drawOrder"], t, "order")
            if o:
                order = o
        slots = {s["name"]: s for s in self.slots}
        draws = []
        for sn in order:
            s = slots[sn]
            att = s.get("attachment")
            color = list(parse_color(s.get("color", "FFFFFFFF")))
            tl = a.get("slots", {}).get(sn, {})
            if tl.get("attachment"):
                v = self._step(tl["attachment"], t, "name")
                if v is not None:
                    att = v
            if tl.get("color"):
                keys = [dict(time=k["time"], **dict(zip("rgba", parse_color(k["color"])))) for k in tl["color"]]
                color = self._value(keys, t, list("rgba"))
            if not att:
                continue
            ad = self.skins.get(skin, {}).get(sn, {}).get(att) or self.skins.get("default", {}).get(sn, {}).get(att)
            if ad is None:
                continue
            bm = world[self.bone_index[s["bone"]]]
            draws.append((ad, bm, color))
        return draws

    def render(self, canvas, draws, ox, oy, zoom, opacity=1.0):
        view = mat(zoom, 0, ox, 0, -zoom, oy)
        for ad, bm, color in draws:
            reg = self.regions.get(ad["region"])
            if reg is None:
                raise SkeletonError("%s: missing region %s" % (self.name, ad["region"]))
            rh, rw = reg.shape[:2]
            w, h = ad.get("width", rw), ad.get("height", rh)
            am = trs(ad.get("x", 0), ad.get("y", 0), ad.get("rotation", 0), ad.get("scaleX", 1), ad.get("scaleY", 1))
            pm = mat(w / rw, 0, -w / 2, 0, -h / rh, h / 2)
            fwd = view @ bm @ am @ pm
            corners = np.array([[0, 0, 1], [rw, 0, 1], [0, rh, 1], [rw, rh, 1]], dtype=np.float64).T
            cc = fwd @ corners
            x0 = max(0, int(math.floor(cc[0].min())) - 1)
            y0 = max(0, int(math.floor(cc[1].min())) - 1)
            x1 = min(canvas.size[0], int(math.ceil(cc[0].max())) + 1)
            y1 = min(canvas.size[1], int(math.ceil(cc[1].max())) + 1)
            if x1 <= x0 or y1 <= y0:
                continue
            try:
                inv = np.linalg.inv(mat(1, 0, -x0, 0, 1, -y0) @ fwd)
            except np.linalg.LinAlgError:
                continue
            col = np.array(color, dtype=np.float32) / 255.0
            col[3] *= opacity
            src = np.clip(reg * col * 255, 0, 255).astype(np.uint8)
            im = Image.fromarray(src, "RGBA").convert("RGBa")
            out = im.transform((x1 - x0, y1 - y0), Image.AFFINE, tuple(inv[:2].reshape(-1)), resample=Image.BILINEAR)
            out = out.convert("RGBA")
            layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
            layer.paste(out, (x0, y0))
            canvas.alpha_composite(layer)


def frames_for(sk, anim):
    d = sk.duration(anim)
    loops = not (anim.startswith(("dead", "gunattack", "attack", "reload", "boom", "appear", "open", "big",
                                  "upgrade")) or anim in ("await_main_2", "await_main_3", "await_main_4",
                                                          "await_main_5"))
    n = 4
    if loops:
        return [d * i / n for i in range(n)]
    return [d * i / (n - 1) for i in range(n)]


def sheet_for(name, folder=SPINE, cols=16):
    sk = Skel(name, folder)
    cw, ch, zoom, ox, oy = VIEW.get(name, CHAR_VIEW)
    font = ImageFont.load_default()
    cells = []
    skins = list(sk.skins.keys())
    first_anim = "await" if "await" in sk.animations else None
    for s in skins:
        cells.append(("skin " + s, s, first_anim, 0.0))
    main_skin = skins[0] if skins else "default"
    for extra in ("shark", "femaleShark", "yin"):
        if extra in skins:
            main_skin = extra
    for an in sk.animations:
        skin = main_skin
        for s in skins:
            if s.startswith("gun_") and an.endswith(s.split("_")[-1]):
                skin = s
        for i, t in enumerate(frames_for(sk, an)):
            cells.append(((an if i == 0 else "") + (" %.2f" % t), skin, an, t))
    rows = (len(cells) + cols - 1) // cols
    img = Image.new("RGBA", (cols * cw, 18 + rows * (ch + 12)), (236, 240, 246, 255))
    dr = ImageDraw.Draw(img)
    dr.text((4, 3), "%s  (page %dx%d)" % (name, sk.page.size[0], sk.page.size[1]), fill=(30, 34, 53), font=font)
    for i, (label, skin, an, t) in enumerate(cells):
        cx, cy = (i % cols) * cw, 18 + (i // cols) * (ch + 12)
        cell = Image.new("RGBA", (cw, ch), (214, 222, 232, 255) if (i // cols) % 2 == 0 else (222, 228, 238, 255))
        cd = ImageDraw.Draw(cell)
        cd.line([(0, oy), (cw, oy)], fill=(190, 198, 210, 255))
        sk.render(cell, sk.pose(an, t, skin), ox, oy, zoom)
        img.paste(cell, (cx, cy + 12))
        dr.text((cx + 2, cy), label[:20], fill=(30, 34, 53), font=font)
    return img


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("names", nargs="*")
    ap.add_argument("--out", default="/tmp/skeleton_contact.png")
    ap.add_argument("--each", default=None, help="also write one sheet per skeleton into this folder")
    ap.add_argument("--dir", default=SPINE)
    args = ap.parse_args(argv)
    names = args.names or NAMES
    sheets = []
    for n in names:
        try:
            sh = sheet_for(n, args.dir)
        except (SkeletonError, KeyError, OSError) as e:
            print("skel_preview: %s: %s" % (n, e), file=sys.stderr)
            continue
        sheets.append(sh)
        if args.each:
            os.makedirs(args.each, exist_ok=True)
            sh.convert("RGB").save(os.path.join(args.each, n + ".png"))
    if not sheets:
        return 1
    w = max(s.size[0] for s in sheets)
    h = sum(s.size[1] + 6 for s in sheets)
    out = Image.new("RGB", (w, h), (255, 255, 255))
    y = 0
    for s in sheets:
        out.paste(s.convert("RGB"), (0, y))
        y += s.size[1] + 6
    out.save(args.out)
    print("wrote %s (%dx%d)" % (args.out, w, h))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
