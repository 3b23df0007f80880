#!/usr/bin/python3
"""Writes the layouts of the battle map's actors (the pickup item node) for both languages.

Run: /usr/bin/python3 tools/gen_layouts_actors.py
"""
import json
import os

from gen_layouts import ROOT, frame, layout, node, text


def item_node(_t):
    """A pickup on the map: a glow under the icon and the equipment level beside it. The node's
    origin is where the item lies; the code sets the icon's image."""
    return layout(node("Node", "root", children=[
        node("ImageView", "img_itemlight", 0, 0, image=frame("item_light.png"),
             ignoreContentAdapt=True),
        node("ImageView", "img_itemicon", 0, 6, image=frame("item_weapon_1002.png"),
             ignoreContentAdapt=True),
        text("text_itemlv", 0, -34, "", size=20, color="#FFE066", outline=2),
    ]))


LAYOUTS = {"ItemNode.csb": item_node}


def main():
    for lang in ("en", "zh"):
        folder = os.path.join(ROOT, "data_" + lang)
        os.makedirs(folder, exist_ok=True)
        for name, make in LAYOUTS.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                json.dump(make(lang), f, ensure_ascii=False, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
