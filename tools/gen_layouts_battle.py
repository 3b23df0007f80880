#!/usr/bin/python3
"""Writes the battle screen's layout "GameLayer.csb" for both languages.

The HUD lives in "panel_ui" and the end panel in "panel_end"; the screen fits both with
UIUtils::adjustRootNode, which moves and scales each direct child, so every HUD piece is a direct
child of its panel placed in design units (1136 x 640, y up). Run:
/usr/bin/python3 tools/gen_layouts_battle.py
"""
import json
import os

from gen_layouts import H, ROOT, W, file, frame, layout, node, text

TEXTS = {
    "en": {"kills": "Kills", "choose": "Choose an upgrade", "total": "Total"},
    "zh": {"kills": "击杀", "choose": "选择一项强化", "total": "合计"},
}


# Between the attribute icons under the stick: their labels ("Defense +45%" at the top level,
# about 120 wide) must not run into each other.
ATT_SPACING = 130


def image(name, x, y, picture, **props):
    return node("ImageView", name, x, y, image=picture, ignoreContentAdapt=True, **props)


def rank_panel(t):
    """Top-right list of the five best killers."""
    # the picture carries the list's title in each language: a label over it drew it twice
    rows = [image("img_rankbg", 120, 95, file("rankinglist.png"), opacity=210)]
    for i in range(1, 6):
        y = 148 - (i - 1) * 30
        rows.append(text("text_name_%d" % i, 44, y, "", size=18, outline=2, anchorX=0))
        rows.append(text("text_killnum_%d" % i, 220, y, "0", size=18, outline=2, anchorX=1))
    # Hung from the top-right corner, so that fitting keeps it there on any screen shape.
    return node("Panel", "panel_rank", W - 10, H - 10, anchorX=1, anchorY=1, width=240,
                height=190, children=rows)


def gas_panel():
    """The gas notice under the rank list: icon, what happens, seconds left."""
    return node("Panel", "panel_gas", W / 2, H - 14, anchorX=0.5, anchorY=1, width=300, height=56,
                children=[
        image("img_gasbg", 150, 28, frame("plate_dark.png"), scaleX=1, scaleY=0.47),
        image("img_gas", 34, 28, file("img/poison_1.png"), scaleX=0.7, scaleY=0.7),
        text("text_gistips", 64, 28, "", size=20, outline=2, anchorX=0),
        text("text_gastime", 276, 28, "", size=22, color="#FFD54A", outline=2, anchorX=1),
    ])


def upgrade_panel(t):
    """The level-up choice: three attribute buttons in the middle of the screen."""
    children = [image("img_gradebg", 330, 110, frame("panel_small.png"), scaleX=1.55,
                      scaleY=0.8),
                text("text_gradetitle", 330, 205, t["choose"], size=24, outline=2)]
    for k in range(1, 4):
        children.append(node("Button", "btn_att_%d" % k, 130 + (k - 1) * 200, 110,
                             normal=file("img/equip_1_icon.png"), touchEnabled=True, children=[
                                 image("img_light", 37.5, 37.5, frame("item_light.png"),
                                       zOrder=-1, scaleX=1.4, scaleY=2.2),
                                 text("text_attcontent", 37.5, -18, "", size=18, outline=2),
                                 text("text_attlv", 37.5, 92, "", size=18, color="#FFD54A",
                                      outline=2),
                             ]))
    # low in the middle, under the player (who stands at the screen's centre) and between the
    # stick's side and the fire buttons: the match runs on while it shows
    return node("Panel", "panel_gradeatt", W / 2 - 330, 8, width=660, height=230,
                visible=False, zOrder=10, children=children)


def hud(t):
    # Drawing order is lookup order: the fire button's "img_light" comes before the upgrade
    # buttons' lights of the same name.
    children = [
        rank_panel(t),
        gas_panel(),
        # Placed by the code beside the minimap.
        image("img_cunhuo", 204, H, frame("hud_survivors.png"), anchorX=0, anchorY=1, children=[
            text("text_peoplenum", 50, 22, "0", size=22, outline=2, anchorX=0)]),
        image("img_movetips", 200, 180, frame("hud_move_tips.png")),
        # The fire button's glow turns under it for the whole match (and hides with it).
        node("Button", "btn_shoot", 1010, 140, normal=frame("btn_shoot.png"),
             pressed=frame("btn_shoot_p.png"), touchEnabled=True, children=[
                 image("img_light", 75, 75, frame("item_light.png"), zOrder=-1, scaleX=1.9,
                       scaleY=3.2, opacity=150)]),
        node("Button", "btn_reload", 880, 70, normal=frame("btn_reload.png"),
             pressed=frame("btn_reload_p.png"), touchEnabled=True, children=[
                 text("text_bulletnum", 45, 102, "0", size=24, outline=2)]),
        node("Button", "btn_treat", 1070, 300, normal=frame("btn_treat_1.png"),
             touchEnabled=True, children=[
                 text("text_treattime", 50, 50, "", size=34, color="#FFD54A", outline=3)]),
        node("Button", "btn_teleport", 950, 320, normal=frame("btn_move_1.png"),
             touchEnabled=True, children=[
                 text("text_teleporttime", 50, 50, "", size=34, color="#FFD54A", outline=3)]),
        # The swap offer: the picture of the weapon lying under the player, on a plate that
        # slides out to its left.
        node("Button", "btn_weapon", 760, 200, normal=frame("ui_weapon_1002.png"),
             touchEnabled=True, children=[
                 image("img_weaponbg", -50, 38, frame("hud_weapon_bg.png"), zOrder=-1, children=[
                     text("text_weaponname", 60, 45, "", size=20, outline=2)]),
             ]),
        node("Button", "btn_music", W - 290, H - 40, normal=file("img/btn_audio_2.png"),
             touchEnabled=True),
        upgrade_panel(t),
    ]
    for i in range(1, 5):
        children.append(image("img_att_%d" % i, 250 + (i - 1) * ATT_SPACING, 60,
                              file("img/equip_%d_icon.png" % i), visible=False, scaleX=0.8,
                              scaleY=0.8, children=[
                                  text("text_attcontent", 37.5, -12, "", size=18, outline=2),
                                  text("text_attlv", 37.5, 88, "", size=18, color="#FFD54A",
                                       outline=2)]))
    return node("Panel", "panel_ui", 0, 0, width=W, height=H, children=children)


# The recap of the match (the code's RecapNode, 372 x 362 from its lower left corner) between the
# figures on the left and the free chest on the right, clear of the back button below and the
# cause of death above.
RECAP_X, RECAP_Y = 540, 74
CHEST_X = 1030


def end_panel(t):
    """Rank, kills and the coins of the match, over a dimmed battle; the recap beside them."""
    c = W / 2
    return node("Panel", "panel_end", 0, 0, width=W, height=H, bgColor="#0A0C18",
                bgOpacity=190, touchEnabled=True, swallow=True, visible=False, children=[
                    image("img_end_title", c, 560, file("end_text_normal.png")),
                    image("img_eatchicken", CHEST_X, 250, frame("end_chicken.png")),
                    text("text_playname", c, 495, "", size=30, outline=3),
                    # Why the player died (hidden after a win).
                    text("text_endcause", c, 458, "", size=20, color="#FF9A9A", outline=2,
                         visible=False),
                    image("img_paiming", 250, 420, file("end_rank_1.png")),
                    text("text_end_ranknum", 360, 420, "0", size=40, color="#FFD54A", outline=3),
                    image("img_wei", 460, 420, file("end_rank_2.png")),
                    image("img_jibai", 250, 350, file("end_kill_1.png")),
                    text("text_end_killnum", 360, 350, "0", size=40, color="#FFD54A", outline=3),
                    image("img_wanjia", 460, 350, file("end_kill_2.png")),
                    image("img_jiangli", 250, 270, file("end_record.png")),
                    image("img_paiminghuode", 250, 215, file("end_record_rank.png")),
                    text("text_end_rankcoinnum", 400, 215, "0", size=28, outline=2),
                    image("img_jibaihuode", 250, 165, file("end_record_kill.png")),
                    text("text_end_killcoinnum", 400, 165, "0", size=28, outline=2),
                    image("img_totalcoin", 230, 110, frame("icon_coin.png")),
                    text("text_end_total", 270, 110, t["total"], size=24, outline=2, anchorX=0),
                    text("text_end_totalcoinnum", 400, 110, "0", size=34, color="#FFD54A",
                         outline=3),
                    node("Button", "btn_open", CHEST_X, 90, normal=frame("btn_orange_m.png"),
                         pressed=frame("btn_orange_m_p.png"), touchEnabled=True, children=[
                             image("img_openvideo", 30, 32, frame("icon_video.png"),
                                   scaleX=0.6, scaleY=0.6),
                             text("text_open", 100, 32, "", size=22, outline=2)]),
                    node("Node", "node_recap", RECAP_X, RECAP_Y),
                    node("Button", "btn_end_back", c, 40, normal=frame("btn_blue_m.png"),
                         pressed=frame("btn_blue_m_p.png"), touchEnabled=True, children=[
                             image("img_end_back", 90, 32, file("end_btn_back.png"),
                                   scaleX=0.8, scaleY=0.8)]),
                ])


def game_layer(t):
    return layout(node("Node", "root", children=[
        node("Panel", "panel_play", 0, 0, width=W, height=H),
        node("Panel", "panel_joystick", 0, 0, width=W, height=H),
        hud(t),
        end_panel(t),
    ]))


def main():
    for lang in ("en", "zh"):
        path = os.path.join(ROOT, "data_" + lang, "GameLayer.csb")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(game_layer(TEXTS[lang]), f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
