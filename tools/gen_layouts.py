#!/usr/bin/python3
"""Writes the screen layouts (.csb, the JSON layout format of docs/formats.md) for both languages.

Layouts carry button titles and fixed labels, so each language gets its own copy under the same
name in res/data_en/ and res/data_zh/ (the language folders are on the search path). Coordinates
are design units (1136 x 640), y up. Run: /usr/bin/python3 tools/gen_layouts.py
"""
import json
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
W, H = 1136, 640
FONT = "fonts/word.ttf"

TEXTS = {
    "en": {"start": "START", "team": "TEAM", "tasks": "Tasks", "rate": "Rate us",
           "skins": "Skins", "weapons": "Weapons", "chests": "Chests", "record": "Record",
           "shop": "Shop", "more": "More games", "loading": "Loading", "take": "Take"},
    "zh": {"start": "开始游戏", "team": "组队", "tasks": "任务", "rate": "好评",
           "skins": "皮肤", "weapons": "武器", "chests": "宝箱", "record": "战绩",
           "shop": "商店", "more": "更多游戏", "loading": "加载中", "take": "领取"},
}


def known_frames():
    """Frame names the art generator made (its list of what it wrote)."""
    listing = os.path.join(ROOT, "..", "tests", "data", "expected", "art.txt")
    with open(listing, encoding="utf-8") as f:
        return {line.split()[1] for line in f if line.startswith("frame ")}


FRAMES = known_frames()


def node(kind, name="", x=0, y=0, **props):
    n = {"type": kind, "name": name, "x": x, "y": y}
    n.update(props)
    return n


def frame(name):
    return {"frame": name}


def file(name):
    return {"file": name}


def text(name, x, y, string, size=24, color="#FFFFFF", outline=0, **props):
    t = node("Text", name, x, y, text=string, font=FONT, fontSize=size, textColor=color, **props)
    if outline:
        t["outlineColor"] = "#1E2235"
        t["outlineSize"] = outline
    return t


def button(name, x, y, image, title="", title_size=30, **props):
    b = node("Button", name, x, y, normal=frame(image), touchEnabled=True, **props)
    base, ext = os.path.splitext(image)
    if base + "_p" + ext in FRAMES:
        b["pressed"] = frame(base + "_p" + ext)
    if title:
        b.update(title=title, titleFont=FONT, titleSize=title_size, titleColor="#FFFFFF")
    return b


def tile(name, x, y, image, label):
    """A lobby menu tile: the square picture with its caption under it."""
    t = node("Button", name, x, y, normal=frame(image), touchEnabled=True)
    t["children"] = [text("", 62, -14, label, size=22, outline=2)]
    return t


def layout(root):
    return {"version": 1, "root": root}


def load_layer(t):
    panel = node("Panel", "panel_loading", 0, 0, anchorX=0, anchorY=0, width=W, height=H,
                 children=[
                     node("ImageView", "img_allBg", W / 2, H / 2, image=file("bg_loading.png"),
                          ignoreContentAdapt=True),
                     node("ImageView", "img_logo", W / 2, 400, image=file("logo.png"),
                          ignoreContentAdapt=True),
                     node("ImageView", "img_loadingBg", W / 2, 110, image=file("loading_bar_bg.png"),
                          ignoreContentAdapt=True),
                     node("LoadingBar", "loadingBar_loading", W / 2, 110,
                          image=file("loading_bar_fill.png"), percent=0, direction="left",
                          width=588, height=20),
                     text("text_loading", W / 2, 150, t["loading"], size=24, outline=2),
                 ])
    return layout(node("Node", "root", children=[panel]))


def main_layer(t):
    main = node("Panel", "panel_main", 0, 0, anchorX=0, anchorY=0, width=W, height=H, children=[
        node("ImageView", "img_allBg", W / 2, H / 2, image=file("bg_main.png"),
             ignoreContentAdapt=True, zOrder=-1),
        node("ImageView", "img_nameBg", 400, 104, image=frame("name_bg.png"),
             ignoreContentAdapt=True),
        text("text_name", 400, 104, "", size=26),
        button("btn_refush", 578, 104, "icon_refresh.png"),
        button("btn_settings", 568, 600, "icon_gear.png"),
        button("btn_start_solo", 950, 92, "btn_orange_l.png", t["start"], 34),
        button("btn_start_cp", 950, 190, "btn_blue_m.png", t["team"], 28),
        tile("btn_skin", 84, 500, "main_btn_skin.png", t["skins"]),
        tile("btn_gun", 84, 340, "main_btn_weapons.png", t["weapons"]),
        tile("btn_friend", 1052, 500, "main_btn_friends.png", t["chests"]),
        tile("btn_rank", 1052, 340, "main_btn_rank.png", t["record"]),
        tile("btn_shop", 220, 500, "main_btn_shop.png", t["shop"]),
        node("Button", "btn_task", 84, 180, normal=frame("main_btn_task.png"), touchEnabled=True,
             children=[text("text_task", 62, -14, t["tasks"], size=22, outline=2),
                       node("ImageView", "img_taskDot", 112, 112, image=frame("red_dot.png"),
                            ignoreContentAdapt=True)]),
        node("Button", "btn_haopin", 220, 180, normal=frame("btn_green_s.png"),
             pressed=frame("btn_green_s_p.png"), touchEnabled=True, visible=False,
             children=[text("text_haopin", 60, 24, t["rate"], size=20)]),
    ])
    newgame = node("Panel", "panel_newgame", 0, 0, anchorX=0, anchorY=0, width=300, height=140,
                   visible=False, children=[
                       # in the open sky right of the Skins tile, clear of the name and coins
                       button("btn_newgame_1", 290, 572, "icon_newgame_1.png"),
                       button("btn_newgame_2", 390, 572, "icon_newgame_2.png"),
                       text("text_newgame", 340, 512, t["more"], size=18, outline=2),
                   ])
    return layout(node("Node", "root", children=[main, newgame]))


def top_node(t):
    """Placed at the window's top-right corner: everything sits at negative offsets."""
    def plate(prefix, x, icon, atlas_name, add_name):
        return [
            node("ImageView", "img_" + prefix + "Bg", x, -40, image=frame("top_bar_bg.png"),
                 ignoreContentAdapt=True),
            node("ImageView", "img_" + prefix, x - 92, -40, image=frame(icon),
                 ignoreContentAdapt=True),
            node("TextAtlas", atlas_name, x - 4, -40, text="0", charMap="img/num_white.png",
                 itemWidth=26, itemHeight=36, startChar=".", scaleX=0.7, scaleY=0.7),
            button(add_name, x + 92, -40, "btn_add.png"),
        ]
    children = plate("coin", -400, "icon_coin.png", "atlasLabel_coinnum", "btn_addcoin")
    children += plate("gem", -160, "icon_gem.png", "atlasLabel_gemnum", "btn_addgem")
    return layout(node("Node", "root", children=children))


def png_width(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">I", head[16:20])[0]


def tips_node(t):
    # Emblem, killer's name, kill count from left to right; the emblem's width depends on the
    # language ("KILL STREAK" is much wider than its Chinese), so the banner widens to match.
    emblem_w = png_width(os.path.join(ROOT, "img_" + t["lang"], "combo_10.png"))
    name_x = 8 + emblem_w + 10
    width = max(480, name_x + 170 + 60)
    kill = node("Panel", "panel_killtips", 0, 0, anchorX=0.5, anchorY=0.5, width=width, height=90,
                children=[
                    node("ImageView", "img_killBg", width / 2, 45, image=frame("tips_kill_bg.png"),
                         ignoreContentAdapt=True, scaleX=width / 480),
                    node("ImageView", "img_kill", 8, 45, image=file("combo_10.png"),
                         ignoreContentAdapt=True, anchorX=0),
                    text("text_name", name_x, 50, "", size=26, outline=2, anchorX=0),
                    node("TextBMFont", "bfl_killnum", width - 40, 42, text="0",
                         fnt="fonts/digits.fnt"),
                ])
    # the notice's banner: InfoTips widens it to its text
    backing = node("ImageView", "img_contentBg", 0, 0, image=frame("tips_kill_bg.png"),
                   ignoreContentAdapt=True, scaleY=0.66)
    content = text("text_content", 0, 0, "", size=30, outline=3)
    return layout(node("Node", "root", children=[kill, backing, content]))


def open_box_layer(t):
    """The chest-opening dialog; the chest animation itself is added by the code at (568, 220)."""
    panel = node("Panel", "panel_openbox", 0, 0, anchorX=0, anchorY=0, width=W, height=H,
                 bgColor="#0A0C18", bgOpacity=200, touchEnabled=True, swallow=True, children=[
                     node("ImageView", "img_rays", W / 2, 250, image=frame("light_rays.png"),
                          ignoreContentAdapt=True, scaleX=2.4, scaleY=2.4),
                     node("ImageView", "img_icon", W / 2, 430, image=frame("gold_1.png"),
                          ignoreContentAdapt=True),
                     text("text_award", W / 2, 350, "", size=30, outline=3),
                     node("Button", "btn_get", W / 2, 90, normal=frame("btn_green_m.png"),
                          pressed=frame("btn_green_m_p.png"), touchEnabled=True,
                          children=[text("text_get", 90, 34, t["take"], size=28, outline=2)]),
                 ])
    return layout(node("Node", "root", children=[panel]))


LAYOUTS = {
    "OpenBoxLayer.csb": open_box_layer,
    "LoadLayer.csb": load_layer,
    "MainLayer.csb": main_layer,
    "TopNode.csb": top_node,
    "TipsNode.csb": tips_node,
}


def main():
    for lang in ("en", "zh"):
        folder = os.path.join(ROOT, "data_" + lang)
        os.makedirs(folder, exist_ok=True)
        for name, make in LAYOUTS.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                json.dump(make(dict(TEXTS[lang], lang=lang)), f, ensure_ascii=False, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
