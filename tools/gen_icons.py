#!/usr/bin/python3
"""Generates the application icon: the logo's lightning bolt over a storm ring on a dark rounded
tile, in the sizes desktops ask for (res/icons/stormcircuit-N.png). The window takes one of them at
start, the install puts each into the hicolor icon theme. Deterministic.

    /usr/bin/python3 tools/gen_icons.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art_draw as D  # noqa: E402
import art_icons as I  # noqa: E402
import palette as P  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "res", "icons")
SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon(n):
    # Small sizes are drawn on a larger canvas and scaled: thin outlines would vanish otherwise.
    w = max(n, 64)
    c = D.Canvas(w, w)
    c.fill(c.m_rrect(w * 0.04, w * 0.04, w * 0.96, w * 0.96, w * 0.2), P.PANEL_DARK, outline=max(2, w * 0.02))
    c.fill(c.m_ring(w / 2, w / 2, w * 0.38, w * 0.31), P.GREEN, outline=0, rim=False)
    I.bolt(c, w / 2, w / 2, w * 0.36, color=P.CYAN, outline=max(2, w * 0.03))
    img = c.out()
    return img if w == n else img.resize((n, n), resample=3)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in SIZES:
        icon(n).save(os.path.join(OUT, "stormcircuit-%d.png" % n), optimize=True)


if __name__ == "__main__":
    main()
