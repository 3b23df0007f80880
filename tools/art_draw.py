"""Drawing primitives shared by the art generators.

Everything is drawn supersampled on a Canvas (ss x the final size) and scaled down at the end, so
edges come out smooth. A shape is a mask (a greyscale image at canvas resolution); fill() paints a
mask in the house style: a dark outline around it, a vertical gradient from a lighter top to a
darker bottom of the base colour, a light rim along the upper edge and a soft dark rim along the
lower edge. Coordinates given to the m_* helpers are final pixels (floats allowed).

    c = Canvas(64, 64)
    c.fill(c.m_ellipse(6, 6, 58, 58), palette.GOLD)
    c.fill(c.m_text("5", 30, 32, 33), palette.WHITE, outline=2)
    img = c.out()
"""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import palette as P

SS = 4
_FONT_CACHE = {}
FONT_PATH = None  # set by gen_art once word.ttf is in place


def font(size):
    key = (FONT_PATH, int(size))
    if key not in _FONT_CACHE:
        path = FONT_PATH or "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
        _FONT_CACHE[key] = ImageFont.truetype(path, int(size))
    return _FONT_CACHE[key]


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def _shift(a, dx, dy):
    """a shifted by (dx, dy) pixels, zero fill."""
    out = np.zeros_like(a)
    h, w = a.shape
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    if xs0 >= xs1 or ys0 >= ys1:
        return out
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = a[ys0:ys1, xs0:xs1]
    return out


def dilate(a, r):
    """Grey-level dilation by a near-disc of radius r (alternating cross and square steps)."""
    r = int(round(r))
    if r <= 0:
        return a.copy()
    out = a.copy()
    for i in range(r):
        p = np.pad(out, 1)
        m = np.maximum.reduce([p[1:-1, 1:-1], p[:-2, 1:-1], p[2:, 1:-1], p[1:-1, :-2], p[1:-1, 2:]])
        if i % 2 == 1:
            m = np.maximum.reduce([m, p[:-2, :-2], p[:-2, 2:], p[2:, :-2], p[2:, 2:]])
        out = m
    return out


def erode(a, r):
    return 1.0 - dilate(1.0 - a, r)


class Canvas:
    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.img = Image.new("RGBA", (self.w * ss, self.h * ss), (0, 0, 0, 0))

    # ---- masks -------------------------------------------------------------------------------
    def blank(self):
        return Image.new("L", self.img.size, 0)

    def _xy(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def m_rrect(self, x0, y0, x1, y1, r, m=None):
        m = m or self.blank()
        s = self.ss
        ImageDraw.Draw(m).rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1],
                                            radius=max(0, r * s), fill=255)
        return m

    def m_ellipse(self, x0, y0, x1, y1, m=None):
        m = m or self.blank()
        s = self.ss
        ImageDraw.Draw(m).ellipse([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=255)
        return m

    def m_circle(self, cx, cy, r, m=None):
        return self.m_ellipse(cx - r, cy - r, cx + r, cy + r, m)

    def m_ring(self, cx, cy, r_out, r_in):
        m = self.m_circle(cx, cy, r_out)
        return sub(m, self.m_circle(cx, cy, r_in))

    def m_poly(self, pts, m=None):
        m = m or self.blank()
        ImageDraw.Draw(m).polygon(self._xy(pts), fill=255)
        return m

    def m_line(self, pts, width, m=None, round_caps=True):
        m = m or self.blank()
        d = ImageDraw.Draw(m)
        s = self.ss
        xy = self._xy(pts)
        d.line(xy, fill=255, width=int(width * s), joint="curve")
        if round_caps:
            for x, y in (xy[0], xy[-1]):
                rr = width * s / 2
                d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return m

    def m_arc(self, cx, cy, r, a0, a1, width, m=None):
        """Arc of a circle, angles in degrees clockwise from +x (PIL convention)."""
        m = m or self.blank()
        s = self.ss
        ImageDraw.Draw(m).arc([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], a0, a1,
                              fill=255, width=int(width * s))
        return m

    def m_star(self, cx, cy, r_out, r_in, n=5, rot=-90, m=None):
        pts = []
        for i in range(n * 2):
            rr = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180.0 / n)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return self.m_poly(pts, m)

    def m_text(self, text, size, cx, cy, bold=0.05, anchor="mm", m=None, spacing=0):
        """Text centred at (cx, cy) (anchor as PIL's); bold thickens strokes by a fraction of size."""
        m = m or self.blank()
        s = self.ss
        f = font(size * s)
        d = ImageDraw.Draw(m)
        sw = int(round(size * s * bold))
        if spacing:
            # letter-spaced: lay glyphs out one by one
            widths = [d.textlength(ch, font=f) for ch in text]
            total = sum(widths) + spacing * s * (len(text) - 1)
            x = cx * s - total / 2
            for ch, wd in zip(text, widths):
                d.text((x + wd / 2, cy * s), ch, font=f, fill=255, anchor="mm", stroke_width=sw,
                       stroke_fill=255)
                x += wd + spacing * s
        else:
            d.text((cx * s, cy * s), text, font=f, fill=255, anchor=anchor, stroke_width=sw,
                   stroke_fill=255)
        return m

    # ---- painting ----------------------------------------------------------------------------
    def _comp(self, rgb, alpha):
        """Composite an (h, w, 3) colour array with (h, w) alpha in [0, 1] over the canvas."""
        h, w = alpha.shape
        arr = np.empty((h, w, 4), np.uint8)
        arr[..., :3] = np.clip(rgb, 0, 255).astype(np.uint8)
        arr[..., 3] = np.clip(alpha * 255 + 0.5, 0, 255).astype(np.uint8)
        self.img = Image.alpha_composite(self.img, Image.fromarray(arr, "RGBA"))

    def flat(self, m, color, alpha=1.0):
        a = np.asarray(m, np.float32) / 255.0 * alpha
        rgb = np.empty(a.shape + (3,), np.float32)
        rgb[...] = color[:3]
        self._comp(rgb, a)

    def grad(self, m, top, bottom, alpha=1.0, y0=None, y1=None, horizontal=False):
        """Mask filled with a linear gradient (top to bottom, or left to right)."""
        a = np.asarray(m, np.float32) / 255.0 * alpha
        h, w = a.shape
        bb = m.getbbox()
        if bb is None:
            return
        if horizontal:
            lo = bb[0] if y0 is None else y0 * self.ss
            hi = bb[2] if y1 is None else y1 * self.ss
            t = np.clip((np.arange(w, dtype=np.float32) - lo) / max(1, hi - lo), 0, 1)[None, :, None]
        else:
            lo = bb[1] if y0 is None else y0 * self.ss
            hi = bb[3] if y1 is None else y1 * self.ss
            t = np.clip((np.arange(h, dtype=np.float32) - lo) / max(1, hi - lo), 0, 1)[:, None, None]
        rgb = np.array(top, np.float32) * (1 - t) + np.array(bottom, np.float32) * t
        rgb = np.broadcast_to(rgb, (h, w, 3))
        self._comp(rgb, a)

    def outline_of(self, m, width):
        a = np.asarray(m, np.float32) / 255.0
        return dilate(a, width * self.ss)

    def fill(self, m, base, outline=3, shade=0.22, rim=True, ocolor=P.OUTLINE, alpha=1.0,
             drop=0, top=None, bottom=None, rim_px=2.0):
        """Paint mask m in the house style (see module docstring).

        outline: width in final pixels (0: none); drop: a soft shadow that many pixels below.
        top/bottom: explicit gradient ends instead of shade(base, +-shade)."""
        a = np.asarray(m, np.float32) / 255.0
        if a.max() <= 0:
            return
        s = self.ss
        if outline or drop:
            o = dilate(a, outline * s) if outline else a
            if drop:
                sh = _shift(o, 0, int(drop * s))
                self._comp(np.broadcast_to(np.array(ocolor, np.float32), sh.shape + (3,)),
                           sh * 0.35 * alpha)
            if outline:
                self._comp(np.broadcast_to(np.array(ocolor, np.float32), o.shape + (3,)), o * alpha)
        ys = np.nonzero(a.max(axis=1) > 0.5)[0]
        y0, y1 = (ys[0], ys[-1]) if len(ys) else (0, a.shape[0])
        t = np.clip((np.arange(a.shape[0], dtype=np.float32) - y0) / max(1, y1 - y0), 0, 1)
        t = t[:, None, None]
        c_top = np.array(top if top is not None else P.shade(base, shade), np.float32)
        c_bot = np.array(bottom if bottom is not None else P.shade(base, -shade), np.float32)
        rgb = c_top * (1 - t) + c_bot * t
        rgb = np.broadcast_to(rgb, a.shape + (3,)).copy()
        if rim:
            k = max(1, int(rim_px * s))
            up = np.clip(a - _shift(a, 0, k), 0, 1)[..., None]      # upper edge band
            dn = np.clip(a - _shift(a, 0, -k), 0, 1)[..., None]     # lower edge band
            rgb = rgb + (255.0 - rgb) * up * 0.45
            rgb = rgb * (1 - dn * 0.22)
        self._comp(rgb, a * alpha)

    def glow(self, m, color, radius, alpha=1.0):
        """A soft halo around mask m (Gaussian blur)."""
        g = m.filter(ImageFilter.GaussianBlur(radius * self.ss))
        self.flat(g, color, alpha)

    def shine(self, m, alpha=0.35, frac=0.45):
        """A glossy white band over the upper part of mask m."""
        bb = m.getbbox()
        if not bb:
            return
        x0, y0, x1, y1 = bb
        g = Image.new("L", m.size, 0)
        hh = (y1 - y0) * frac
        ImageDraw.Draw(g).ellipse([x0 + (x1 - x0) * 0.08, y0 - hh * 0.6,
                                   x1 - (x1 - x0) * 0.08, y0 + hh], fill=255)
        self.flat(mul(g, erode_img(m, 2 * self.ss)), P.WHITE, alpha)

    def paste(self, img, x, y):
        """Paste a finished (final-resolution) RGBA image at (x, y), upscaled to the canvas."""
        big = img.resize((img.width * self.ss, img.height * self.ss), Image.LANCZOS)
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(big, (int(x * self.ss), int(y * self.ss)))
        self.img = Image.alpha_composite(self.img, layer)

    def out(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---- mask algebra ---------------------------------------------------------------------------
def _np(m):
    return np.asarray(m, np.float32)


def _img(a):
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L")


def add(*ms):
    return _img(np.maximum.reduce([_np(m) for m in ms]))


def sub(a, b):
    return _img(_np(a) - _np(b))


def mul(a, b):
    return _img(_np(a) * _np(b) / 255.0)


def grow_img(m, r):
    return _img(dilate(_np(m) / 255.0, r) * 255)


def erode_img(m, r):
    return _img(erode(_np(m) / 255.0, r) * 255)


def rotate_mask(m, deg, cx, cy, ss):
    """Rotate a mask counter-clockwise by deg about the final-pixel point (cx, cy)."""
    return m.rotate(deg, resample=Image.BICUBIC, center=(cx * ss, cy * ss))


# ---- image helpers --------------------------------------------------------------------------
def tint_grey(img, amount=1.0, dark=0.15):
    """Greyed-out copy (for disabled or invalid states)."""
    a = np.asarray(img.convert("RGBA"), np.float32)
    g = (a[..., 0] * 0.3 + a[..., 1] * 0.59 + a[..., 2] * 0.11)[..., None]
    rgb = a[..., :3] * (1 - amount) + g * amount
    rgb = rgb * (1 - dark)
    out = np.concatenate([rgb, a[..., 3:]], axis=2)
    return Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "RGBA")


def darken(img, amount=0.18):
    a = np.asarray(img.convert("RGBA"), np.float32)
    a[..., :3] *= (1 - amount)
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGBA")


def shifted(img, dx, dy):
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.paste(img, (dx, dy))
    return out


def fade(img, alpha):
    a = np.asarray(img.convert("RGBA"), np.float32)
    a[..., 3] *= alpha
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGBA")


def over(base, top, x=0, y=0):
    """top composited over base at (x, y); returns a new image."""
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(top, (int(x), int(y)))
    return Image.alpha_composite(base.convert("RGBA"), layer)


def centred(img, w, h, dx=0, dy=0):
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    return over(out, img, (w - img.width) // 2 + dx, (h - img.height) // 2 + dy)


def text_width(text, size):
    return font(size).getlength(text)
