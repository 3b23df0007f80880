"""Sheet packing and the text formats the art generator writes: sprite-sheet plists, digit
atlases and BMFont text files."""

import math
from xml.sax.saxutils import escape

from PIL import Image

import art_draw as D
import palette as P

PAD = 2


def pack(frames, width):
    """Shelf packing of {name: image} into a page `width` wide. Returns (page, {name: (x, y, w, h)}).

    Frames are placed tallest first, PAD transparent pixels around each; the page height is
    rounded up to a multiple of 16 only: a power of two would leave a fifth of the big page empty,
    decoded at every start and held in memory for nothing."""
    order = sorted(frames, key=lambda n: (-frames[n].height, -frames[n].width, n))
    rects = {}
    x = y = PAD
    shelf_h = 0
    for n in order:
        im = frames[n]
        if im.width + 2 * PAD > width:
            raise ValueError("frame %s (%dx%d) is wider than the page" % (n, im.width, im.height))
        if x + im.width + PAD > width:
            x = PAD
            y += shelf_h + PAD
            shelf_h = 0
        rects[n] = (x, y, im.width, im.height)
        x += im.width + PAD
        shelf_h = max(shelf_h, im.height)
    height = y + shelf_h + PAD
    height = (height + 15) // 16 * 16
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for n, (fx, fy, fw, fh) in rects.items():
        page.paste(frames[n], (fx, fy))
    return page, rects


def plist_text(rects, texture, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for n in sorted(rects):
        x, y, w, h = rects[n]
        out += ['        <key>%s</key>' % escape(n), '        <dict>',
                '            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key><string>{0,0}</string>',
                '            <key>rotated</key><false/>',
                '            <key>sourceSize</key><string>{%d,%d}</string>' % (w, h),
                '        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key><integer>2</integer>',
            '        <key>textureFileName</key><string>%s</string>' % escape(texture),
            '        <key>size</key><string>{%d,%d}</string>' % size,
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)


# ---- digits ---------------------------------------------------------------------------------
# In character-code order from '.' (46) to ':' (58): a digit label finds a glyph at its code minus
# the start character's, so "0/10" reads with the slash.
ATLAS_CHARS = "./0123456789:"
ATLAS_CELL = (26, 36)
ATLAS_STYLES = {
    "white": dict(color=P.WHITE, top=P.WHITE, bottom=(205, 214, 235)),
    "gold": dict(color=P.GOLD, top=(255, 248, 200), bottom=(255, 160, 25)),
    "red": dict(color=P.RED, top=(255, 160, 160), bottom=(215, 40, 50)),
}


def glyph(ch, w, h, size, style, outline=2.5, ss=D.SS):
    c = D.Canvas(w, h, ss)
    m = c.m_text(ch, size, w / 2, h / 2 + 1, bold=0.07)
    c.fill(m, style["color"], outline=outline, drop=1.5, top=style["top"], bottom=style["bottom"], rim=False)
    return c.out()


def digit_atlas(style):
    cw, ch = ATLAS_CELL
    page = Image.new("RGBA", (cw * len(ATLAS_CHARS), ch), (0, 0, 0, 0))
    for i, g in enumerate(ATLAS_CHARS):
        page.paste(glyph(g, cw, ch, 30, ATLAS_STYLES[style]), (i * cw, 0))
    return page


FNT_CHARS = "0123456789:/.+-x%"
FNT_SIZE = 40
FNT_LINE = 48


def bitmap_font(page_name):
    """A BMFont (text format) of gold digits and a few signs. Returns (fnt_text, page_image)."""
    style = ATLAS_STYLES["gold"]
    glyphs = []
    for chh in FNT_CHARS:
        adv = D.text_width(chh, FNT_SIZE * 1.0) + 4
        w = int(math.ceil(adv + 10))
        glyphs.append((chh, glyph(chh, w, FNT_LINE, FNT_SIZE, style, outline=3), int(round(adv + 2))))
    page_w = 256
    x = y = 1
    rows = []
    placed = []
    for chh, im, adv in glyphs:
        if x + im.width + 1 > page_w:
            x = 1
            y += FNT_LINE + 1
        placed.append((chh, im, adv, x, y))
        x += im.width + 1
    page_h = 1 << int(math.ceil(math.log2(y + FNT_LINE + 1)))
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    lines = ['info face="digits" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=1,1' % FNT_SIZE,
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0' % (FNT_LINE, 38, page_w, page_h),
             'page id=0 file="%s"' % page_name,
             'chars count=%d' % (len(placed) + 1)]
    lines.append('char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15'
                 % (FNT_SIZE // 3))
    for chh, im, adv, gx, gy in placed:
        page.paste(im, (gx, gy))
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=0 xadvance=%d page=0 chnl=15'
                     % (ord(chh), gx, gy, im.width, im.height, -(im.width - adv) // 2, adv))
    return "\n".join(lines) + "\n", page
