"""Writes every skeleton of the game into res/spine/: NAME.atlas, NAME.json and the page NAME.png,
and the list of their animations, skins and events into tests/data/expected/skeletons.txt.

    /usr/bin/python3 tools/gen_skeletons.py [NAME ...]

Art is drawn at the highest density (pixels per design unit) whose regions still fit one page of at
most 1024 x 1024."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import skel_char  # noqa: E402
import skel_props  # noqa: E402
import skel_roster  # noqa: E402

ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "res", "spine")
EXPECTED = os.path.join(ROOT, "tests", "data", "expected", "skeletons.txt")

NAMES = ["player", "gun", "skeleton", "cloud", "boomEffect", "upgrade", "missile", "30002", "30003",
         "30004", "100045", "100041", "100052", "100049", "100064", "100068", "100069", "100057",
         "100059", "100061", "100027", "100065", "100070", "100063"]


def builder(name):
    if name == "player":
        return (lambda d: skel_char.character_skeleton("player", skel_roster.PLAYER_SHAPE,
                                                       skel_roster.PLAYER_SKINS, d)), (2.0, 1.8, 1.6, 1.4)
    if name in skel_roster.CHARACTERS:
        shape, skins = skel_roster.CHARACTERS[name]
        return (lambda d: skel_char.character_skeleton(name, shape, skins, d)), (3.0, 2.6, 2.2, 1.8)
    return skel_props.BUILDERS[name]


def build(name):
    fn, densities = builder(name)
    for d in densities:
        sk = fn(d)
        size = sk.write(OUT)
        if size:
            return sk, d, size
    raise SystemExit("gen_skeletons: %s does not fit a 1024 x 1024 page" % name)


def expected_line(sk):
    anims = ",".join(sk.animations.keys())
    skins = ",".join(sk.skins.keys())
    events = ",".join(sk.events)
    return "%s %s | %s | %s" % (sk.name, anims, skins, events)


def main(argv):
    names = argv or NAMES
    lines = {}
    if os.path.exists(EXPECTED):
        for ln in open(EXPECTED):
            if ln.strip():
                lines[ln.split(" ", 1)[0]] = ln.rstrip("\n")
    for n in names:
        t0 = time.time()
        sk, d, size = build(n)
        lines[n] = expected_line(sk)
        print("%-11s density %.1f page %dx%d regions %d skins %d anims %d (%.1fs)" % (
            n, d, size[0], size[1], len(sk.regions), len(sk.skins), len(sk.animations), time.time() - t0))
    os.makedirs(os.path.dirname(EXPECTED), exist_ok=True)
    with open(EXPECTED, "w") as f:
        for n in NAMES:
            if n in lines:
                f.write(lines[n].rstrip() + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
