#!/usr/bin/python3
"""Writes the skeleton-test fixtures next to this script.

tiny.png (16 x 8) holds four regions:
  quad  (0,0) 8x8: four 4x4 quadrants, red top-left, green top-right, blue bottom-left,
        yellow bottom-right (shows which way a region is drawn)
  red   (8,0) 4x4, green (12,0) 4x4, white (8,4) 4x4
tiny.json / tiny.atlas: a three-bone skeleton (root, arm at (10, 0), hand at (20, 0) on the arm)
with two slots and two skins, and a few small animations with exactly known poses:
  spin:  arm rotates 0 -> 90 degrees over 1 s; events "hit" at 0.5 and "end" at 1.0
  move:  arm translates (0,0) -> (10,0) stepped at 0.5 -> (20,0) at 1.0
  swap:  hand attachment cleared at 0.5; hand colour fades to transparent over 1 s;
         draw order hand-first from 0.5
  blink: a zero-length animation with an event at 0
  lift:  hand bone (track 1 test) translates (0, 30) constantly for 0.25 s
broken/: one small file per fault, each the tiny skeleton with one thing wrong.
reference/: frames of res/spine/player drawn by tools/skel_preview.py (the reference poser),
transparent background, 1 pixel per unit, origin at (60, 110) from the top-left of 120 x 130.
Run again with /usr/bin/python3 tests/data/skeleton/make_fixtures.py; the output is committed.
"""
import copy
import json
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))

R, G, B, Y, W = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255), (255, 255, 255, 255)


def page():
    img = Image.new("RGBA", (16, 8), (0, 0, 0, 0))
    for x in range(8):
        for y in range(8):
            img.putpixel((x, y), [[R, G], [B, Y]][y // 4][x // 4])
    for x in range(4):
        for y in range(4):
            img.putpixel((8 + x, y), R)
            img.putpixel((12 + x, y), G)
            img.putpixel((8 + x, 4 + y), W)
    img.save(os.path.join(HERE, "tiny.png"), optimize=False)


ATLAS = {"image": "tiny.png",
         "regions": {"quad": {"x": 0, "y": 0, "w": 8, "h": 8}, "red": {"x": 8, "y": 0, "w": 4, "h": 4},
                     "green": {"x": 12, "y": 0, "w": 4, "h": 4}, "white": {"x": 8, "y": 4, "w": 4, "h": 4}}}

SKELETON = {
    "bones": [{"name": "root"},
              {"name": "arm", "parent": "root", "x": 10, "y": 0},
              {"name": "hand", "parent": "arm", "x": 20, "y": 0}],
    "slots": [{"name": "body", "bone": "root", "attachment": "box"},
              {"name": "hand", "bone": "hand", "attachment": "box", "color": "FFFFFFFF"}],
    "skins": {"default": {"body": {"box": {"region": "quad", "width": 40, "height": 40}},
                          "hand": {"box": {"region": "red", "width": 10, "height": 10}}},
              "alt": {"body": {"box": {"region": "green", "width": 40, "height": 40}}}},
    "events": ["hit", "end"],
    "animations": {
        "spin": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
                 "events": [{"time": 0.5, "name": "hit"}, {"time": 1, "name": "end"}]},
        "move": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                 {"time": 0.5, "x": 10, "y": 0, "curve": "stepped"},
                                                 {"time": 1, "x": 20, "y": 0}]}}},
        "swap": {"slots": {"hand": {"attachment": [{"time": 0, "name": "box"}, {"time": 0.5, "name": None}],
                                    "color": [{"time": 0, "color": "FFFFFFFF"}, {"time": 1, "color": "FFFFFF00"}]}},
                 "drawOrder": [{"time": 0.5, "order": ["hand", "body"]}]},
        "blink": {"events": [{"time": 0, "name": "hit"}]},
        "lift": {"bones": {"hand": {"translate": [{"time": 0, "x": 0, "y": 30}, {"time": 0.25, "x": 0, "y": 30}]}}},
    },
}


def dump(path, obj):
    with open(path, "w") as f:
        if isinstance(obj, str):
            f.write(obj)
        else:
            json.dump(obj, f, indent=1)
            f.write("\n")


def broken():
    out = os.path.join(HERE, "broken")
    os.makedirs(out, exist_ok=True)
    text = json.dumps(SKELETON, indent=1)
    cases = {}

    def case(name, change):
        s = copy.deepcopy(SKELETON)
        change(s)
        cases[name] = s

    cases["empty.json"] = ""
    cases["truncated.json"] = text[: len(text) // 2]
    cases["top_level_array.json"] = "[1, 2, 3]\n"
    cases["number_too_big.json"] = text.replace('"x": 10', '"x": 1e999', 1)
    cases["deep_nesting.json"] = '{"bones": ' + "[" * 200 + "]" * 200 + "}\n"
    case("bones_not_array.json", lambda s: s.update(bones={"root": {}}))
    case("bone_x_string.json", lambda s: s["bones"][1].update(x="10"))
    case("huge_number.json", lambda s: s["bones"][1].update(x=1e30))
    case("unknown_parent.json", lambda s: s["bones"][2].update(parent="ghost"))
    case("parent_later.json", lambda s: s["bones"][1].update(parent="hand"))
    case("slot_unknown_bone.json", lambda s: s["slots"][1].update(bone="ghost"))
    case("unknown_region.json", lambda s: s["skins"]["alt"]["body"]["box"].update(region="ghost"))
    case("keys_out_of_order.json", lambda s: s["animations"]["spin"]["bones"]["arm"]["rotate"].reverse())
    case("negative_time.json", lambda s: s["animations"]["move"]["bones"]["arm"]["translate"][0].update(time=-0.5))
    case("key_not_object.json", lambda s: s["animations"]["spin"]["bones"]["arm"]["rotate"].__setitem__(1, 90))
    case("key_without_time.json", lambda s: s["animations"]["move"]["bones"]["arm"]["translate"][1].pop("time"))
    case("key_angle_string.json", lambda s: s["animations"]["spin"]["bones"]["arm"]["rotate"][1].update(angle="90"))
    case("bad_color.json", lambda s: s["slots"][1].update(color="FFFFFF"))
    case("bad_blend.json", lambda s: s["slots"][1].update(blend="screen"))
    case("undeclared_event.json", lambda s: s["animations"]["spin"]["events"][0].update(name="boom"))
    case("partial_draw_order.json", lambda s: s["animations"]["swap"]["drawOrder"][0].update(order=["hand"]))
    case("timeline_not_array.json", lambda s: s["animations"]["spin"]["bones"]["arm"].update(rotate={"time": 0}))
    case("skin_unknown_slot.json", lambda s: s["skins"]["alt"].update(ghost={}))
    for name, obj in cases.items():
        dump(os.path.join(out, name), obj)

    atlases = {"missing_page.atlas": dict(ATLAS, image="nowhere.png"),
               "region_outside.atlas": dict(ATLAS, regions=dict(ATLAS["regions"], red={"x": 14, "y": 0, "w": 4, "h": 4})),
               "no_regions.atlas": {"image": "tiny.png"},
               "truncated.atlas": json.dumps(ATLAS)[:30]}
    for name, obj in atlases.items():
        dump(os.path.join(out, name), obj)
    # An atlas in broken/ whose page sits in the folder above, found through the search paths.
    dump(os.path.join(out, "page_elsewhere.atlas"), ATLAS)


def reference():
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    import skel_preview
    out = os.path.join(HERE, "reference")
    os.makedirs(out, exist_ok=True)
    sk = skel_preview.Skel("player")
    for skin in ("red", "knight"):
        for t in (0.0, 0.125, 0.25, 0.375):
            canvas = Image.new("RGBA", (120, 130), (0, 0, 0, 0))
            sk.render(canvas, sk.pose("run", t, skin), 60, 110, 1.0)
            canvas.save(os.path.join(out, "player_run_%s_%03d.png" % (skin, int(t * 1000))), optimize=False)


if __name__ == "__main__":
    page()
    dump(os.path.join(HERE, "tiny.atlas"), ATLAS)
    dump(os.path.join(HERE, "tiny.json"), SKELETON)
    broken()
    reference()
