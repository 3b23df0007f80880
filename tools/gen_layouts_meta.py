#!/usr/bin/python3
"""Writes the layouts of the meta screens (skin shop and cards, skin details, pre-match choice,
weapons page, chests, tasks, career record, settings) for both languages, in the lobby's style.

Uses the helpers of gen_layouts.py. Dialogs dim the lobby with a full-screen panel and put their
body on one of the shared panel frames. Run: /usr/bin/python3 tools/gen_layouts_meta.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import data_skins  # noqa: E402
import data_texts  # noqa: E402
from gen_layouts import H, ROOT, W, button, file, frame, layout, node, text  # noqa: E402

LANGS = {"en": 0, "zh": 1}
DIM = dict(bgColor="#0A0C18", bgOpacity=190)
GOLD = "#FFD54A"
INK = "#4A5070"  # text on the light panels
AMBER = "#C07A00"
TITLE_X = 330  # titles keep clear of the currency bar at the top right


def s(key, lang):
    return data_texts.STRINGS[key][LANGS[lang]]


def image(name, x, y, img, **props):
    return node("ImageView", name, x, y, image=img, ignoreContentAdapt=True, **props)


def digits(name, x, y, string="", scale=0.7, atlas="img/num_white.png", **props):
    return node("TextAtlas", name, x, y, text=string, charMap=atlas, itemWidth=26,
                itemHeight=36, startChar=".", scaleX=scale, scaleY=scale, **props)


def dim_panel(name, children, swallow=True):
    """The full-screen panel of a dialog; it takes the touches so nothing under it reacts."""
    return node("Panel", name, 0, 0, anchorX=0, anchorY=0, width=W, height=H,
                touchEnabled=swallow, swallow=True, children=children, **DIM)


def title(x, y, string):
    return image("img_title", x, y, frame("title_ribbon.png"),
                 children=[text("text_title", 210, 46, string, size=32, outline=3)])


def back_button(x=64, y=H - 50, **props):
    return button("btn_back", x, y, "btn_back.png", **props)


# ---- Skin shop -------------------------------------------------------------------------------

def shop_layer(lang):
    # Above the touch layer (local z-order 1) the code puts into the panel.
    children = [
        title(TITLE_X, H - 44, s("ui_skins", lang)),
        back_button(zOrder=3),
        node("ScrollView", "scrollView_skin", W / 2, 20, anchorX=0.5, width=1000, height=540,
             direction="vertical", innerWidth=1000, innerHeight=1620, scrollBar=False),
        node("ScrollView", "scrollView_coin", W / 2, 20, anchorX=0.5, width=1000, height=540,
             direction="vertical", visible=False, scrollBar=False),
    ]
    return layout(node("Node", "root", children=[dim_panel("panel_shop", children, False)]))


def skin_node(lang):
    """One card, centred on its node: the card body 180 x 240, the state button at its foot."""
    body = image("img_skin", 0, 10, frame("card_frame_0.png"), touchEnabled=True, swallow=False,
                 children=[
                     # a plate under the name, over the figure: hats pass behind it, not over it
                     image("img_name_plate", 90, 221, frame("name_bg.png"), scaleX=0.62,
                           scaleY=0.6, zOrder=6),
                     text("text_name", 90, 222, "", size=20, hAlign="center"),
                     text("text_des", 90, 80, "", size=13, width=144, height=34, hAlign="center",
                          vAlign="center", color="#DDE3F5"),
                 ])
    state = button("btn_select", 0, -92, "shop_bg_own.png", children=[
        image("img_select", 78, 27, file("shop_sign_own.png")),
    ])
    price = node("Button", "btn_coin", 0, -92, normal=frame("shop_bg_select.png"),
                 touchEnabled=False, visible=False, children=[
                     image("img_coin", 36, 27, frame("icon_coin.png"), scaleX=0.7, scaleY=0.7),
                     digits("atlasLabel_coin", 96, 27, "0", 0.6),
                 ])
    piece = node("Button", "btn_piece", 0, -92, normal=frame("shop_bg_select.png"),
                 touchEnabled=False, visible=False, children=[
                     image("img_piece", 34, 27, file("card_p_23.png"), scaleX=0.42,
                           scaleY=0.42),
                     digits("atlasLabel_piece", 98, 27, "0", 0.6),
                 ])
    trial = button("btn_free", 0, -92, "btn_blue_m.png", visible=False, scaleX=0.86,
                   scaleY=0.86, children=[
                       image("img_video", 36, 32, frame("icon_video.png"), scaleX=0.7,
                             scaleY=0.7),
                       text("text_free", 112, 32, s("ui_try_free", lang), size=22, outline=2),
                   ])
    return layout(node("Node", "root", children=[body, state, price, piece, trial]))


def skin_info_layer(lang):
    picture = image("img_skininfo", W / 2, H / 2 - 10, frame("panel_medium.png"), children=[
        text("text_name", 420, 340, "", size=30, hAlign="center"),
        text("text_des", 420, 262, "", size=20, width=300, hAlign="center", color=INK),
        image("img_coin", 370, 170, frame("icon_coin.png")),
        image("img_piece", 370, 170, file("card_p_23.png"), scaleX=0.5, scaleY=0.5,
              visible=False),
        digits("atlasLabel_coin", 450, 170, "", 0.8),
        digits("atlasLabel_piece", 450, 170, "", 0.8),
        node("Button", "btn_buy", 420, 72, normal=frame("shop_btn_state_select.png"),
             touchEnabled=True, children=[
                 image("img_content", 110, 36, file("shop_btn_buy.png")),
             ]),
        button("btn_close", 572, 372, "btn_close.png"),
    ])
    return layout(node("Node", "root", children=[
        dim_panel("panel_skininfo", [picture], False)]))


# ---- Pre-match choice and weapons ------------------------------------------------------------

# The difficulty row left of the start button: its label, one button per level (the code shows
# the chosen one in orange, the others in blue), and right of it the one-time suggestion to try
# Standard, hidden until then.
LEVELS = ("recruit", "standard", "veteran")


def difficulty_row(lang):
    buttons = [button(f"btn_level_{level}", 100 + k * 126, 62, "btn_blue_s.png", children=[
                   text("text_level", 60, 24, s(f"ui_difficulty_{level}", lang), size=22,
                        outline=2),
               ])
               for k, level in enumerate(LEVELS)]
    # A dark plate keeps the row readable over the lobby's tiles behind the dimming.
    return [node("ImageView", "img_difficulty", 226, 82, image=frame("plate_dark.png"),
                 ignoreContentAdapt=False, width=420, height=110),
            text("text_difficulty", 40, 112, s("ui_difficulty", lang), size=24, outline=2,
                 anchorX=0),
            *buttons,
            node("ImageView", "img_level_suggest", W * 3 / 4 + 70, 76,
                 image=frame("plate_dark.png"), ignoreContentAdapt=False, width=W / 2 - 150,
                 height=96, visible=False, children=[
                     text("text_level_suggest", 12, 48, s("ui_difficulty_suggest", lang),
                          size=20, color=GOLD, outline=2, anchorX=0, width=W / 2 - 174,
                          height=90, vAlign="center"),
                 ])]


def choose_layer(lang):
    children = [
        title(TITLE_X, H - 44, s("ui_solo", lang)),
        back_button(),
        node("ScrollView", "scrollView_choose", W / 2, 170, anchorX=0.5, width=1000, height=400,
             direction="horizontal", scrollBar=False),
        node("Button", "btn_start", W / 2, 76, normal=frame("btn_orange_l.png"),
             pressed=frame("btn_orange_l_p.png"), touchEnabled=True, children=[
                 text("text_start", 120, 40, s("text_start", lang), size=32, outline=2),
             ]),
        *difficulty_row(lang),
    ]
    return layout(node("Node", "root", children=[dim_panel("panel_choose", children)]))


def gun_layer(lang):
    weapons = data_skins.weapon_records(lang)
    rows = []
    for i, w in enumerate(weapons):
        x = 160 + i * 280
        rows.append(image("img_row_" + str(i + 1), x, 300, frame("plate_dark.png"),
                          scaleX=0.86, scaleY=2.6))
        rows.append(image("img_weapon_" + str(i + 1), x, 400,
                          frame("ui_weapon_%d.png" % w["weaponid"]), scaleX=1.4, scaleY=1.4))
        rows.append(text("text_weapon_" + str(i + 1), x, 320, w["name"], size=26, outline=2,
                         color=GOLD))
        stats = [(s("ui_weapon_clip", lang), "%d" % w["clipnum"]),
                 (s("ui_weapon_range", lang), "%d" % w["range"]),
                 (s("ui_weapon_rate", lang), "%.2f s" % w["shootdelay"])]
        for j, (label, value) in enumerate(stats):
            rows.append(text("", x, 272 - j * 30, "%s  %s" % (label, value), size=20,
                             color="#DDE3F5"))
        # the damage comes from the game's bullet table: GunLayer fills it in
        rows.append(text("text_damage_" + str(i + 1), x, 272 - len(stats) * 30, "", size=20,
                         color="#DDE3F5"))
    body = image("img_gun", W / 2, H / 2 - 20, frame("panel_large.png"), children=rows)
    children = [body, title(TITLE_X, H - 44, s("ui_weapons", lang)), back_button()]
    return layout(node("Node", "root", children=[dim_panel("panel_gun", children)]))


# ---- Chests ----------------------------------------------------------------------------------

def box_layer(lang):
    cols = []
    for n in (1, 2, 3):
        x = 160 + (n - 1) * 280
        # the price stands above its button: caption and price together outgrew the 180 of it
        price = [] if n == 1 else [image("img_gem_" + str(n), x - 16, 162, frame("img_gem.png"),
                                         scaleX=0.6, scaleY=0.6),
                                   text("", x + 4, 162, "30" if n == 2 else "50", size=22,
                                        outline=2, anchorX=0, hAlign="left")]
        icon = [image("img_video_" + str(n), 26, 32, frame("icon_video.png"), scaleX=0.6,
                      scaleY=0.6)] if n == 1 else []
        cols += [
            text("text_name_" + str(n), x, 470, "", size=28, outline=2, color=GOLD),
            node("Panel", "img_box_" + str(n), x - 100, 230, width=200, height=200),
            text("text_des_" + str(n), x, 200, "", size=18, width=230, hAlign="center",
                 color=INK),
            node("Button", "btn_open_" + str(n), x, 110,
                 normal=frame("btn_green_m.png" if n == 1 else "btn_orange_m.png"),
                 pressed=frame("btn_green_m_p.png" if n == 1 else "btn_orange_m_p.png"),
                 touchEnabled=True, children=icon + [
                     text("text_open_" + str(n), 90 if n > 1 else 100, 32, "", size=20,
                          outline=2)]),
        ] + price
    body = image("img_box", W / 2, H / 2 - 20, frame("panel_large.png"), children=cols)
    children = [body, title(TITLE_X, H - 44, s("ui_chests", lang)), back_button()]
    return layout(node("Node", "root", children=[dim_panel("panel_box", children)]))


# ---- Tasks -----------------------------------------------------------------------------------

def task_layer(lang):
    rows = []
    for n in (1, 2, 3):
        y = 400 - (n - 1) * 96
        rows += [
            image("img_row_" + str(n), 440, y, frame("row_bg.png"), scaleX=1.14),
            text("text_task_des_" + str(n), 80, y + 14, "", size=21, anchorX=0,
                 hAlign="left"),
            text("text_task_jindu_" + str(n), 80, y - 18, "", size=18, anchorX=0,
                 hAlign="left", color=AMBER),
            image("img_reward_" + str(n), 560, y, frame("img_gem.png"), scaleX=0.8,
                  scaleY=0.8),
            text("text_task_reward_" + str(n), 590, y, "", size=22, anchorX=0, hAlign="left",
                 outline=2),
            node("Button", "btn_task_" + str(n), 730, y, normal=frame("btn_green_s.png"),
                 pressed=frame("btn_green_s_p.png"), touchEnabled=True, children=[
                     text("text_task_" + str(n), 60, 24, "", size=18, outline=2)]),
        ]
    bar = [
        image("img_bar_bg", 440, 96, frame("bar_bg.png"), scaleX=1.1),
        node("LoadingBar", "loadingBar_task", 440, 96, image=frame("bar_fill.png"), percent=0,
             direction="left", scaleX=1.1),
    ]
    for n in (1, 2, 3, 4):
        x = 440 - 330 + n * 165
        bar += [
            image("img_light_" + str(n), x, 110, frame("light_rays.png"), visible=False,
                  scaleX=0.7, scaleY=0.7),
            button("btn_box_" + str(n), x, 110, "task_box_%d.png" % n,
                   disabled=frame("task_box_open.png")),
            text("text_points_" + str(n), x, 56, str(30 * n), size=18, outline=2),
        ]
    body = image("img_task", W / 2, H / 2 - 12, frame("panel_large.png"), children=rows + bar + [
        # at the other screens' title place (TITLE_X, H - 44), in the panel's own coordinates
        image("img_title", TITLE_X - (W / 2 - 440), H - 44 - (H / 2 - 12 - 270),
              frame("title_ribbon.png"), children=[
            text("text_tasktitle", 210, 46, "", size=32, outline=3)]),
        button("btn_close", 850, 508, "btn_close.png"),
    ])
    return layout(node("Node", "root", children=[dim_panel("panel_task", [body])]))


# ---- Career record ---------------------------------------------------------------------------

def rank_layer(lang):
    # Eight statistics in two rows of four, the plots of the last matches below them (the code's
    # CareerPlot, 360 x 190 from each placeholder's lower left corner), or the line that says
    # there is no match yet.
    stats = []
    for i in range(1, 9):
        col, row = (i - 1) % 4, (i - 1) // 4
        x, y = 125 + col * 210, 405 - row * 64
        stats += [
            image("img_stat_" + str(i), x, y, frame("plate_dark.png"), scaleX=0.64, scaleY=0.46),
            text("text_des_" + str(i), x - 86, y, "", size=17, anchorX=0, hAlign="left",
                 color="#DDE3F5"),
            text("text_data_" + str(i), x + 86, y, "", size=22, anchorX=1, hAlign="right",
                 outline=2, color=GOLD),
            text("text_des_" + str(i + 20), x, y, "", visible=False),
            text("text_data_" + str(i + 20), x, y, "", visible=False),
        ]
    plots = [
        node("Node", "node_plot_rank", 50, 98),
        node("Node", "node_plot_kills", 470, 98),
        text("text_plot_empty", 440, 193, s("ui_plot_empty", lang), size=22, color=INK,
             visible=False),
    ]
    body = image("img_rank", W / 2, H / 2 - 12, frame("panel_large.png"), children=stats + plots + [
        # at the other screens' title place (TITLE_X, H - 44), in the panel's own coordinates
        image("img_title", TITLE_X - (W / 2 - 440), H - 44 - (H / 2 - 12 - 270),
              frame("title_ribbon.png"), children=[
            text("text_title_1", 210, 46, "", size=32, outline=3)]),
        text("text_title_2", 440, 470, "", size=24, color=AMBER),
        button("btn_watch", 440, 52, "btn_blue_m.png", title=s("ui_watch_last", lang),
               title_size=18),
    ])
    panel = dim_panel("panel_rank", [body, back_button()])
    return layout(node("Node", "root", children=[panel]))


# ---- Settings --------------------------------------------------------------------------------

SET_TABS = ["ui_set_sound", "ui_set_game", "ui_set_controls", "ui_set_display", "ui_set_access"]
# The actions of the controls page, in the order of the game's MatchAction.
SET_ACTIONS = ["up", "down", "left", "right", "fire", "reload", "take", "treat", "teleport",
               "up1", "up2", "up3", "music"]
SET_PANEL_W, SET_PANEL_H = 880, 540


def set_label(name, x, y, string, size=24, **props):
    return text(name, x, y, string, size=size, anchorX=0, hAlign="left", color=INK, **props)


def set_button(name, x, y, image, string="", size=22, scale=1.0, text_name="text_caption"):
    """A button with a caption the code may change; `image` from the shared button frames."""
    w, h = {"s": (120, 48), "m": (180, 64)}[image[-1]]
    color = image[:-2]
    return node("Button", name, x, y, normal=frame("btn_%s_%s.png" % (color, image[-1])),
                pressed=frame("btn_%s_%s_p.png" % (color, image[-1])), touchEnabled=True,
                scaleX=scale, scaleY=scale,
                children=[text(text_name, w / 2, h / 2 + 2, string, size=size, outline=2)])


def set_stepper(row, y, label, lang):
    """A percentage with - and + either side of it."""
    return node("Node", "row_" + row, 0, y, children=[
        set_label("text_label", 60, 0, s(label, lang)),
        set_button("btn_minus", 470, 0, "blue_s", "-", size=40, scale=0.8),
        text("text_value", 580, 0, "", size=26, color=INK),
        set_button("btn_plus", 690, 0, "blue_s", "+", size=40, scale=0.8),
    ])


def set_choice(row, y, label, lang):
    """A value that changes with each press (on and off, one of a few)."""
    return node("Node", "row_" + row, 0, y, children=[
        set_label("text_label", 60, 0, s(label, lang)),
        set_button("btn_value", 580, 0, "green_m", "", size=22, scale=0.9, text_name="text_value"),
    ])


def set_page(n, rows, visible):
    """One tab's rows, in the panel's coordinates (x from its left edge, y from its bottom)."""
    return node("Node", "panel_page_%d" % n, 0, 0, visible=visible, children=rows)


def settings_layer(lang):
    top = 400
    sound = set_page(1, [
        set_stepper("music", top, "ui_set_music", lang),
        set_stepper("effects", top - 70, "ui_set_effects", lang),
        text("text_hint", SET_PANEL_W / 2, top - 150, s("ui_set_music_hint", lang), size=20,
             color=INK, width=760, hAlign="center"),
    ], True)
    game = set_page(2, [
        set_choice("language", top, "ui_set_language", lang),
        set_choice("difficulty", top - 70, "ui_difficulty", lang),
    ], False)
    # Two columns of a name, its key and its controller button, each 410 wide.
    key_x, pad_x = 240, 340
    controls = []
    for col in (0, 1):
        x0 = 36 + col * 420
        controls += [
            text("text_keyboard_%d" % col, x0 + key_x, top + 12, s("ui_set_keyboard", lang),
                 size=18, color=AMBER),
            text("text_pad_%d" % col, x0 + pad_x, top + 12, s("ui_set_pad", lang), size=18,
                 color=AMBER),
        ]
    for i, act in enumerate(SET_ACTIONS):
        col, row = (i // 7, i % 7)
        x0, y = 36 + col * 420, top - 26 - row * 44
        controls.append(node("Node", "row_act_%d" % i, x0, y, children=[
            set_label("text_label", 0, 0, s("ui_set_act_" + act, lang), size=20),
            set_button("btn_key", key_x, 0, "blue_s", "", size=24, scale=0.78,
                       text_name="text_key"),
            set_button("btn_pad", pad_x, 0, "blue_s", "", size=24, scale=0.78,
                       text_name="text_pad"),
        ]))
    controls += [
        node("Node", "row_fire", 36 + 420, top - 26 - 6 * 44, children=[
            set_label("text_label", 0, 0, s("ui_set_fire_mode", lang), size=20),
            set_button("btn_value", (key_x + pad_x) / 2, 0, "green_m", "", size=22, scale=0.8,
                       text_name="text_value"),
        ]),
        # Six Chinese characters at the English size fill the button to its rim.
        set_button("btn_reset", 170, 62, "orange_m", s("ui_set_reset", lang),
                   size=22 if lang == "en" else 18, scale=0.8, text_name="text_reset"),
        text("text_message", 560, 62, "", size=20, color=AMBER, width=560, hAlign="center"),
    ]
    display = set_page(4, [
        set_choice("fullscreen", top, "ui_set_fullscreen", lang),
        set_stepper("scale", top - 70, "ui_set_ui_scale", lang),
        set_choice("stats", top - 140, "ui_set_stats", lang),
    ], False)
    access = set_page(5, [
        set_stepper("shake", top, "ui_set_shake", lang),
        set_choice("flash", top - 70, "ui_set_flash", lang),
        set_choice("gas", top - 140, "ui_set_gas", lang),
        set_stepper("text", top - 210, "ui_set_text", lang),
    ], False)
    tabs = []
    for i, key in enumerate(SET_TABS):
        tabs.append(node("Button", "btn_tab_%d" % (i + 1), 104 + i * 168, 478,
                         normal=frame("tab_off.png"), touchEnabled=True, scaleX=0.9, scaleY=0.9,
                         children=[text("text_tab", 90, 30, s(key, lang), size=22, outline=2)]))
    # Everything inside the panel, so the whole dialog grows and shrinks as one.
    body = image("img_settings", W / 2, H / 2 - 20, frame("panel_large.png"), children=tabs + [
        sound, game, set_page(3, controls, False), display, access,
        # The title left of the middle, the close button on the far corner, clear of the ribbon
        # and of the last tab (the dialog hides the lobby's currency bar while it shows).
        image("img_title", 270, SET_PANEL_H + 10, frame("title_ribbon.png"),
              children=[text("text_title", 210, 46, s("ui_settings", lang), size=32, outline=3)]),
        button("btn_back", SET_PANEL_W - 4, SET_PANEL_H - 4, "btn_close.png"),
    ])
    return layout(node("Node", "root", children=[dim_panel("panel_settings", [body])]))


LAYOUTS = {
    "ShopLayer.csb": shop_layer,
    "SkinNode.csb": skin_node,
    "SkinInfoLayer.csb": skin_info_layer,
    "ChooseLayer.csb": choose_layer,
    "GunLayer.csb": gun_layer,
    "BoxLayer.csb": box_layer,
    "TaskLayer.csb": task_layer,
    "RankLayer.csb": rank_layer,
    "SettingsLayer.csb": settings_layer,
}


def main():
    for lang in LANGS:
        folder = os.path.join(ROOT, "data_" + lang)
        os.makedirs(folder, exist_ok=True)
        for name, make in LAYOUTS.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                json.dump(make(lang), f, ensure_ascii=False, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
