#!/usr/bin/python3
"""Writes the prepare area's, the plane's and the leave question's layouts for both languages.

"PrepareLayer.csb": the map and the joystick panels at the root (the code places the map and fits
the stick itself), the HUD in "panel_prepare", which the screen fits with UIUtils::adjustRootNode,
so every HUD piece is a direct child of it, in design units (1136 x 640, y up). The fire, reload,
treat, teleport and weapon buttons sit where the battle screen has them.
"PlaneLayer.csb": "panel_plane" holds the 496-unit map picture "img_map" in the middle, the plane
and the jump button. "LeaveMatchLayer.csb": the question Escape asks during a match.
Run: /usr/bin/python3 tools/gen_layouts_prepare.py
"""
import json
import os

from gen_layouts import H, ROOT, W, button, file, frame, layout, node, text

TEXTS = {
    "en": {"people": "Players",
           "pick_hint": "Pick your landing spot", "jump_hint": "Tap JUMP",
           "leave_title": "Leave the match?",
           "leave_body": "You will get no reward for this match.",
           "leave": "Leave", "stay": "Stay"},
    "zh": {"people": "玩家",
           "pick_hint": "选择你的落点", "jump_hint": "点击跳伞",
           "leave_title": "离开本局比赛？",
           "leave_body": "本局比赛将没有任何奖励。",
           "leave": "离开", "stay": "继续"},
}


def image(name, x, y, picture, **props):
    return node("ImageView", name, x, y, image=picture, ignoreContentAdapt=True, **props)


def prepare_hud(t):
    children = [
        # Top middle: the waiting notice with its three dots, then the countdown notice.
        image("img_timetips", W / 2, H - 60, file("waitingScene_1.png")),
        image("img_wait_1", W / 2 + 215, H - 62, frame("wait_dot.png")),
        image("img_wait_2", W / 2 + 240, H - 62, frame("wait_dot.png")),
        image("img_wait_3", W / 2 + 265, H - 62, frame("wait_dot.png")),
        # The countdown's digit beside its notice, clear of the player in the middle (the screen
        # draws it small).
        image("img_timedown", W / 2 + 185, H - 60, frame("count_down_5.png"), visible=False),
        # Top left: leave, then the players in the room.
        button("btn_exit", 60, H - 50, "btn_exit.png"),
        image("img_peoplebg", 220, H - 50, frame("hud_survivors.png"), children=[
            text("text_peoplenum", 50, 22, "1", size=22, outline=2, anchorX=0)]),
        node("Button", "btn_music", W - 60, H - 50, normal=file("img/btn_audio_2.png"),
             touchEnabled=True),
        image("img_movetips", 200, 180, frame("hud_move_tips.png")),
        image("img_light", 1010, 140, frame("item_light.png"), scaleX=1.9, scaleY=3.2,
              opacity=150),
        button("btn_shoot", 1010, 140, "btn_shoot.png"),
        button("btn_reload", 880, 70, "btn_reload.png"),
        text("text_bulletnum", 880, 128, "", size=24, outline=2),
        node("Button", "btn_treat", 1070, 300, normal=frame("btn_treat_1.png"),
             touchEnabled=True),
        node("Button", "btn_teleport", 950, 320, normal=frame("btn_move_1.png"),
             touchEnabled=True),
        node("Button", "btn_weapon", 760, 200, normal=frame("ui_weapon_1002.png"),
             touchEnabled=True, visible=False, children=[
                 image("img_weaponbg", -50, 38, frame("hud_weapon_bg.png"), zOrder=-1, children=[
                     text("text_weaponname", 60, 45, "", size=20, outline=2)]),
             ]),
    ]
    return node("Panel", "panel_prepare", 0, 0, width=W, height=H, children=children)


def prepare_layer(t):
    return layout(node("Node", "root", children=[
        node("Panel", "panel_play", 0, 0, width=W, height=H),
        node("Panel", "panel_joystick", 0, 0, width=W, height=H),
        prepare_hud(t),
    ]))


def plane_layer(t):
    """The sea behind the island picture; the plane crosses the picture's square."""
    return layout(node("Node", "root", children=[
        node("Panel", "panel_plane", 0, 0, width=W, height=H, bgColor="#2C6E9E", bgOpacity=255,
             children=[
                 image("img_map", W / 2, H / 2, file("map/plane_map.png")),
                 image("img_plane", W / 2, 72, frame("plane.png")),
                 node("Button", "btn_parachute", W - 150, 120, normal=file("btn_jump.png"),
                      touchEnabled=True, visible=False),
                 # While the plane flies, then (with the button) how to jump.
                 text("text_pickhint", W / 2, H - 40, t["pick_hint"], size=26, outline=3),
                 text("text_jumphint", W - 150, 40, t["jump_hint"], size=22, outline=2,
                      visible=False),
             ]),
    ]))


def leave_match_layer(t):
    c = W / 2
    panel = node("Panel", "panel_leave", 0, 0, width=W, height=H, bgColor="#0A0C18",
                 bgOpacity=200, touchEnabled=True, swallow=True, children=[
                     image("img_leavebg", c, H / 2, frame("panel_small.png")),
                     text("text_leavetitle", c, H / 2 + 80, t["leave_title"], size=30,
                          outline=3),
                     text("text_leavebody", c, H / 2 + 25, t["leave_body"], size=20, outline=2),
                     node("Button", "btn_leave", c - 100, H / 2 - 60,
                          normal=frame("btn_red_m.png"), pressed=frame("btn_red_m_p.png"),
                          touchEnabled=True,
                          children=[text("text_leave", 90, 34, t["leave"], size=28, outline=2)]),
                     button("btn_settings", c, H / 2 - 190, "icon_gear.png",
                            scaleX=0.8, scaleY=0.8),
                     node("Button", "btn_stay", c + 100, H / 2 - 60,
                          normal=frame("btn_green_m.png"), pressed=frame("btn_green_m_p.png"),
                          touchEnabled=True,
                          children=[text("text_stay", 90, 34, t["stay"], size=28, outline=2)]),
                 ])
    return layout(node("Node", "root", children=[panel]))


LAYOUTS = {
    "PrepareLayer.csb": prepare_layer,
    "PlaneLayer.csb": plane_layer,
    "LeaveMatchLayer.csb": leave_match_layer,
}


def main():
    for lang in ("en", "zh"):
        for name, make in LAYOUTS.items():
            path = os.path.join(ROOT, "data_" + lang, name)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(make(TEXTS[lang]), f, ensure_ascii=False, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
