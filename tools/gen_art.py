#!/usr/bin/python3
"""Generates the game's UI art: the sprite sheets plist/ui_bullet.plist and plist/comm.plist, the
plain and localized images under img/, img_en/, img_zh/, the digit atlases, the digit bitmap font
and fonts/word.ttf. Deterministic; writes into res/ and tests/data/expected/art.txt.

    /usr/bin/python3 tools/gen_art.py                 # write everything
    /usr/bin/python3 tools/gen_art.py --contact FILE  # also render a contact sheet of it all
"""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

import art_draw as D  # noqa: E402
import art_fx as FX  # noqa: E402
import art_icons as I  # noqa: E402
import art_pack as PK  # noqa: E402
import art_ui as UI  # noqa: E402
import palette as P  # noqa: E402
from art_colors import *  # noqa: E402,F401,F403

ROOT = os.path.dirname(HERE)
RES = os.path.join(ROOT, "res")
FONT_SRC = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

EQUIP = {1: ("damage", P.RED, I.bullet), 2: ("defence", P.BLUE, I.shield),
         3: ("speed", P.GREEN, I.boot), 4: ("critical chance", P.GOLD, I.target)}
WEAPONS = {1002: "plasma shotgun", 1003: "charge rifle", 1005: "rocket launcher"}
PIECE_SKINS = range(23, 31)
PIECE_COLORS = [P.PINK, P.CYAN, P.ORANGE, P.PURPLE, P.GREEN, P.RED, P.BLUE, P.GOLD]


class Catalogue:
    """Everything the generator makes, with a line of description for the resource list."""

    def __init__(self):
        self.sheets = {"ui_bullet": {}, "comm": {}}
        self.files = {}          # path under res/ -> image
        self.notes = []          # (kind, name, description)

    def frame(self, sheet, name, img, desc, also_file=False):
        assert name not in self.sheets["ui_bullet"] and name not in self.sheets["comm"], name
        self.sheets[sheet][name] = img
        self.notes.append(("frame", name, desc))
        if also_file:
            self.file("img/" + name, img, desc + " (same picture as the frame)")

    def file(self, path, img, desc):
        assert path not in self.files, path
        self.files[path] = img
        self.notes.append(("file", path, desc))

    def localized(self, name, en, zh, desc):
        self.file("img_en/" + name, en, desc + " (English)")
        self.file("img_zh/" + name, zh, desc + " (Chinese)")


# ---- battle sheet ---------------------------------------------------------------------------
def battle(cat):
    f = lambda *a, **k: cat.frame("ui_bullet", *a, **k)  # noqa: E731
    f("2002.png", FX.bullet_2002(), "energy-ball bullet of the plasma shotgun (weapon 1002)")
    f("2003.png", FX.bullet_2003(), "tracer bullet of the charge rifle (weapon 1003), points along +x")
    f("2005.png", FX.bullet_2005(), "rocket of the rocket launcher (weapon 1005), points along +x")
    for kind, fn, what in (("2002", FX.impact_2002, "energy burst"), ("2003", FX.impact_2003, "spark burst"),
                           ("2005", FX.impact_2005, "explosion")):
        for i in range(1, 10):
            f("%s_%d.png" % (kind, i), fn(i), "impact animation of bullet %s (%s), frame %d of 9" % (kind, what, i))
    f("flash.png", FX.flash(), "sparkle flash (strike impact, upgrade flash on attribute icons)")
    f("gas.png", FX.gas_puff(), "poison-gas puff, pale so the magenta tint leaves violet")
    f("hp_down.png", FX.hp_down(), "role health plate, holds the health and clip bars")
    f("hp_up.png", FX.hp_up(), "role health bar fill (green), 80x8")
    f("hp_up_01.png", FX.hp_up_01(), "role clip bar fill (yellow), 66x5")
    for t in range(1, 5):
        f("level_bg_%d.png" % t, FX.level_bg(t), "role level badge, tier %d (levels %d-%d)" % (t, t * 5 - 4, t * 5))
        for n in range(1, 6):
            f("level_star_%d_%d.png" % (t, n), FX.level_star(t, n), "stars inside level badge tier %d: %d star(s)" % (t, n))
    f("weapon_sign.png", FX.weapon_sign(), "arrow pointing the player to the nearest weapon (points along +x)")
    f("weapon_gun.png", FX.weapon_gun(), "small gun shown beside the weapon arrow")
    f("open_bg.png", FX.open_bg(), "backing disc of a box's opening timer")
    f("open_timer.png", FX.open_timer(), "radial ring of a box's opening timer")
    f("item_box.png", FX.supply_box(), "supply box lying on the battle map")
    f("item_light.png", FX.item_light(), "glow under a pickup item on the map")
    for wid, name in WEAPONS.items():
        f("item_weapon_%d.png" % wid, gun_icon(wid, 96, 56), "weapon pickup on the map: %s" % name,
          also_file=True)
    for t, (what, col, motif) in EQUIP.items():
        img = equip_item(col, motif)
        f("item_equip_%d_valid.png" % t, img, "equipment pickup on the map: %s" % what, also_file=True)
        f("item_equip_%d_invalid.png" % t, D.tint_grey(img, 0.85, 0.1), "equipment pickup, greyed: %s" % what,
          also_file=True)
    f("img_w.png", FX.safe_ring(), "minimap: next safe circle (white ring, 128 px)", also_file=True)
    f("safe_2.png", FX.safe_pulse(), "minimap: pulse growing out of the safe circle", also_file=True)
    f("treat_timer.png", FX.stencil_disc(), "minimap: opaque disc 94 px across, stencil of the gas tint",
      also_file=True)
    f("item_exp.png", FX.box_marker(), "minimap: supply box marker", also_file=True)
    f("map_tips_02.png", FX.box_ping(), "minimap: ping ring where a box appears", also_file=True)
    f("img_hongzha.png", FX.strike_zone(), "minimap: announced air-strike area", also_file=True)


def gun_icon(wid, w, h):
    c = D.Canvas(w, h)
    I.GUNS[wid](c, w / 2, h / 2 + 2, w / 2 - 6)
    return c.out()


def equip_item(col, motif):
    c = D.Canvas(60, 60)
    c.flat(c.m_ellipse(10, 46, 50, 58), P.OUTLINE, 0.3)
    c.fill(c.m_circle(30, 28, 25), col, outline=3, shade=0.25)
    c.shine(c.m_circle(30, 28, 25), alpha=0.2)
    motif(c, 30, 28, 16, outline=2.5)
    return c.out()


# ---- UI sheet -------------------------------------------------------------------------------
def ui(cat):
    f = lambda *a, **k: cat.frame("comm", *a, **k)  # noqa: E731
    # generic buttons
    for cname, col in UI.BUTTON_COLORS.items():
        for sz, (w, h) in UI.BUTTON_SIZES.items():
            f("btn_%s_%s.png" % (cname, sz), UI.button(w, h, col), "button %s, size %s (%dx%d), normal" % (cname, sz, w, h))
            f("btn_%s_%s_p.png" % (cname, sz), UI.button(w, h, col, pressed=True),
              "button %s, size %s (%dx%d), pressed" % (cname, sz, w, h))
    f("shop_bg_select.png", UI.button(156, 54, P.ORANGE), "skin card state button: skin worn", also_file=True)
    f("shop_bg_own.png", UI.button(156, 54, P.GREEN), "skin card state button: skin owned", also_file=True)
    f("shop_btn_state_select.png", UI.button(220, 72, P.ORANGE),
      "skin details action button: worn, or buy", also_file=True)
    f("shop_btn_state_own.png", UI.button(220, 72, P.GREEN), "skin details action button: owned, put on",
      also_file=True)
    f("btn_grey_m.png", D.tint_grey(UI.button(180, 64, P.BLUE), 0.9, 0.05), "button, medium, disabled look")
    f("btn_close.png", UI.round_button(64, P.RED, I.cross, motif_scale=0.5, outline=2.5), "dialog close button")
    f("btn_close_p.png", UI.round_button(64, P.RED, I.cross, pressed=True, motif_scale=0.5, outline=2.5),
      "dialog close button, pressed")
    f("btn_back.png", UI.round_button(64, P.BLUE, I.arrow_left, motif_scale=0.62, outline=2.5), "back button")
    f("btn_back_p.png", UI.round_button(64, P.BLUE, I.arrow_left, pressed=True, motif_scale=0.62, outline=2.5),
      "back button, pressed")
    f("btn_add.png", UI.round_button(44, P.GREEN, I.plus, motif_scale=0.6, outline=2), "small plus button (top bar)")
    # panels and plates
    f("panel_large.png", UI.panel(880, 540), "dialog panel, large 880x540 (inner area inset 22 px)")
    f("panel_medium.png", UI.panel(600, 400), "dialog panel, medium 600x400 (inner area inset 22 px)")
    f("panel_small.png", UI.panel(420, 280), "dialog panel, small 420x280 (inner area inset 22 px)")
    f("plate_dark.png", UI.dark_panel(300, 120), "translucent dark plate for HUD texts and lists, 300x120")
    f("row_bg.png", UI.dark_panel(700, 90, alpha=0.18, radius=14), "list row background (tasks, records), 700x90")
    f("title_ribbon.png", UI.ribbon(420, 84), "title ribbon for dialog headers, 420x84")
    f("tips_bg.png", UI.banner(640, 64, P.PANEL_DARK), "banner behind centre-screen tips, 640x64")
    f("tips_kill_bg.png", UI.banner(480, 90, P.RED, alpha=0.85), "banner behind the multi-kill notice, 480x90")
    f("name_bg.png", UI.dark_panel(280, 48, alpha=0.6, radius=22), "plate behind the player's name in the lobby")
    f("top_bar_bg.png", UI.dark_panel(200, 48, alpha=0.7, radius=22), "plate behind a currency balance (top bar)")
    f("lobby_stage.png", lobby_stage(), "pedestal under the lobby's showcase character")
    f("minimap_bg.png", UI.dark_panel(212, 212, alpha=0.65, radius=14), "plate behind the minimap, 212x212")
    for r in range(8):
        f("card_frame_%d.png" % r, UI.card_frame(180, 240, r), "skin card frame, rarity class %d" % r)
    f("icon_lock.png", I.icon(48, I.lock), "lock icon (locked content)")
    f("icon_tick.png", I.icon(48, I.tick), "tick icon (done, owned)")
    f("red_dot.png", I.icon(24, I.red_dot), "red notification dot")
    f("icon_star.png", I.icon(48, I.star), "star icon (rating)")
    f("icon_video.png", I.icon(56, I.video, h=44), "video icon (reward for watching a video)")
    f("icon_refresh.png", I.icon(56, I.dice), "dice icon (draw another name)")
    f("icon_gear.png", I.icon(64, I.gear), "cog icon (settings)")
    f("bar_bg.png", UI.bar_bg(600, 32), "progress bar background, 600x32")
    f("bar_fill.png", UI.bar_fill(588, 20, P.GREEN), "progress bar fill, 588x20 (sits 6 px inside bar_bg)")
    f("bar_bg_s.png", UI.bar_bg(300, 24), "progress bar background, small 300x24")
    f("bar_fill_s.png", UI.bar_fill(290, 14, P.GOLD), "progress bar fill, small 290x14 (5 px inside bar_bg_s)")
    f("tab_on.png", UI.tab(180, 60, True), "tab button, selected")
    f("tab_off.png", UI.tab(180, 60, False), "tab button, not selected")
    f("light_rays.png", UI.rays(180), "rotating light rays behind offers and rewards")
    f("wait_dot.png", I.icon(18, lambda c, x, y, r: c.fill(c.m_circle(x, y, r + 1), P.WHITE, outline=2)),
      "waiting dot (prepare area)")
    # currency
    f("icon_coin.png", I.icon(48, I.coin, ss=8), "coin icon (balances, prices)")
    f("icon_gem.png", I.icon(48, I.gem, ss=8), "gem icon (balances, prices)")
    f("icon_piece.png", I.icon(48, I.piece, ss=8), "skin-piece icon")
    f("img_gem.png", I.icon(40, I.gem, ss=8, outline=2.5), "gem price icon on skin cards and details", also_file=True)
    f("gold_1.png", reward(I.coin_pile, 5), "coin reward shown when a chest opens")
    f("gem_1.png", reward(I.gem_pile, 5), "gem reward shown when a chest opens")
    for k, n in ((1, 2), (2, 3), (3, 6)):
        f("shop_coin_%d.png" % k, reward(I.coin_pile, n, 110), "shop offer icon: coins, size %d of 3" % k)
        f("shop_gem_%d.png" % k, reward(I.gem_pile, n, 110), "shop offer icon: gems, size %d of 3" % k)
    # lobby menu
    for name, col, motif, what in (("skin", P.ORANGE, I.shirt, "skins"), ("friends", P.PURPLE, I.chest, "chests"),
                                   ("rank", P.BLUE, I.chart, "record"), ("weapons", P.GREEN, I.gun_rifle, "weapons"),
                                   ("shop", P.PINK, I.bag, "shop"), ("task", P.CYAN, I.clipboard, "tasks")):
        kw = {"color": P.GOLD} if motif in (I.shirt, I.bag) else {}
        f("main_btn_%s.png" % name, UI.square_button(124, col, motif, **kw), "lobby menu button: %s" % what)
    f("icon_newgame_1.png", UI.square_button(96, P.RED, I.star, motif_scale=0.6), "promoted game 1")
    f("icon_newgame_2.png", UI.square_button(96, P.BLUE, I.heart, motif_scale=0.55), "promoted game 2")
    # tasks and chests
    for k, (col, motif, kw, what) in enumerate((
            (P.RED, I.crosshair, {}, "kills"), (P.GOLD, I.trophy, {}, "wins"),
            (P.BLUE, I.medal, {"num": 5}, "top-five finishes"), (P.PURPLE, I.skull, {}, "most kills in a match"),
            (P.GREEN, I.chest, {}, "chests opened")), start=1):
        f("task_icon_%d.png" % k, UI.tile(72, col, motif, **kw), "task icon, kind %d (%s)" % (k, what))
    for k in range(1, 4):
        f("chest_%d.png" % k, I.icon(120, I.chest, tier=k, h=110), "treasure chest %d icon" % k)
    for k in range(1, 5):
        f("task_box_%d.png" % k, I.icon(80, I.chest, tier=k), "task chest %d (opens at %d points)" % (k, 30 * k))
    f("task_box_open.png", I.icon(80, I.chest, tier=1, open_=True), "task chest, already opened")
    # countdown
    for d in range(1, 6):
        f("count_down_%d.png" % d, UI.digit_big(str(d), 120, 150), "prepare-area countdown digit %d" % d)
    # joystick
    f("joystick_bg_left.png", FX.joystick_bg(), "joystick ring, 220 px")
    f("joystick_left_btn.png", FX.joystick_btn(), "joystick thumb, 96 px")
    # HUD
    shoot = lambda p: UI.round_button(150, P.RED, I.crosshair, pressed=p, motif_scale=0.55, centre=P.GOLD)  # noqa
    f("btn_shoot.png", shoot(False), "fire button")
    f("btn_shoot_p.png", shoot(True), "fire button, pressed")
    f("btn_reload.png", UI.round_button(90, P.ORANGE, I.reload, motif_scale=0.62), "reload button")
    f("btn_reload_p.png", UI.round_button(90, P.ORANGE, I.reload, pressed=True, motif_scale=0.62),
      "reload button, pressed")
    treat = UI.round_button(100, P.GREEN, I.medkit, motif_scale=0.62)
    move = UI.round_button(100, P.PURPLE, I.portal, motif_scale=0.66)
    f("btn_treat_1.png", treat, "heal button, ready", also_file=True)
    f("btn_treat.png", D.tint_grey(treat, 0.85, 0.25), "heal button, cooling down", also_file=True)
    f("btn_move_1.png", move, "teleport button, ready", also_file=True)
    f("btn_move.png", D.tint_grey(move, 0.85, 0.25), "teleport button, cooling down", also_file=True)
    f("btn_audio_2.png", UI.round_button(72, P.BLUE, I.speaker, motif_scale=0.55, on=True),
      "sound button, sound on", also_file=True)
    f("btn_audio_3.png", UI.round_button(72, P.GREY, I.speaker, motif_scale=0.55, on=False),
      "sound button, sound off", also_file=True)
    f("btn_exit.png", UI.round_button(72, P.RED, I.door, motif_scale=0.55), "leave button (prepare area)",
      also_file=True)
    for t, (what, col, motif) in EQUIP.items():
        f("equip_%d_icon.png" % t, UI.tile(75, col, motif, motif_scale=0.6), "attribute icon 75x75: %s" % what,
          also_file=True)
    f("poison_1.png", I.icon(64, I.hazard), "gas notice icon: gas coming", also_file=True)
    f("poison.png", I.icon(64, I.biohazard), "gas notice icon: gas spreading", also_file=True)
    for wid, name in WEAPONS.items():
        f("ui_weapon_%d.png" % wid, ui_weapon(wid), "weapon swap button picture: %s" % name)
    f("hud_weapon_bg.png", UI.dark_panel(220, 90, alpha=0.6, radius=20), "plate behind the weapon swap button")
    f("hud_survivors.png", survivors(), "survivor counter plate with people icon (text goes right of x=44)")
    f("hud_move_tips.png", move_tips(), "hint: drag to move")
    f("plane.png", I.icon(140, I.plane), "transport plane seen from above, nose up")
    f("end_chicken.png", chicken(), "victory picture on the end panel")


def lobby_stage():
    c = D.Canvas(320, 90, 2)
    c.fill(c.m_ellipse(6, 20, 314, 84), P.shade(P.PANEL, -0.1), outline=3, shade=0.15)
    c.fill(c.m_ellipse(6, 8, 314, 70), P.BLUE, outline=3, shade=0.25)
    c.fill(c.m_ellipse(36, 16, 284, 62), P.BLUE_LIGHT, outline=0, shade=0.2)
    return c.out()


def reward(fn, n, size=120):
    c = D.Canvas(size, size)
    c.paste(UI.glow_disc(size, size, P.GOLD, 0.55), 0, 0)
    fn(c, size / 2, size / 2 + 2, size / 2 - 12, n)
    return c.out()


def ui_weapon(wid):
    c = D.Canvas(130, 76)
    c.fill(c.m_ellipse(8, 8, 122, 68).filter(ImageFilter.GaussianBlur(8 * c.ss)),
           I.GUN_COLOR[wid], outline=0, alpha=0.5, rim=False)
    I.GUNS[wid](c, 65, 40, 56)
    return c.out()


def survivors():
    c = D.Canvas(120, 44)
    m = c.m_rrect(2, 2, 118, 42, 20)
    c.flat(D.grow_img(m, 2 * c.ss), P.OUTLINE, 0.6)
    c.grad(m, P.PANEL, P.PANEL_DARK, alpha=0.8)
    I.people(c, 24, 22, 15, outline=2)
    return c.out()


def move_tips():
    c = D.Canvas(120, 120)
    c.flat(c.m_circle(60, 60, 56), P.OUTLINE, 0.45)
    for k in range(4):
        import math
        a = math.radians(k * 90)
        x, y = 60 + math.cos(a) * 40, 60 + math.sin(a) * 40
        I.arrow_right(c, x, y, 13, color=P.WHITE, outline=2) if k == 0 else None
        if k:
            pts = [(60 + math.cos(a) * 54, 60 + math.sin(a) * 54),
                   (60 + math.cos(a + 0.35) * 36, 60 + math.sin(a + 0.35) * 36),
                   (60 + math.cos(a - 0.35) * 36, 60 + math.sin(a - 0.35) * 36)]
            c.fill(c.m_poly(pts), P.WHITE, outline=2)
    c.fill(c.m_circle(60, 60, 18), P.BLUE_LIGHT, outline=3, shade=0.3)
    return c.out()


def chicken():
    c = D.Canvas(180, 150)
    c.paste(UI.rays(150, P.GOLD), 15, 0)
    c.fill(c.m_ellipse(20, 100, 160, 140), P.WHITE, outline=3, shade=0.1)
    c.fill(c.m_ellipse(34, 104, 146, 130), P.shade(P.PANEL_LIGHT, -0.05), outline=0, shade=-0.1, rim=False)
    I.drumstick(c, 95, 78, 48)
    return c.out()


# ---- plain and localized images -------------------------------------------------------------
def files(cat):
    cat.file("img/bg_main.png", UI.bg_main(), "lobby background, 1136x640 (showcase stage at x=400, y=470 from top)")
    cat.file("img/bg_loading.png", UI.bg_loading(), "loading-screen background, 1136x640")
    # Files of their own, not frames of the big interface sheet: the loading screen then shows
    # on the first frame instead of waiting for that sheet to decode.
    cat.file("img/loading_bar_bg.png", UI.bar_bg(600, 32), "loading-screen bar background, 600x32")
    cat.file("img/loading_bar_fill.png", UI.bar_fill(588, 20, P.GREEN),
             "loading-screen bar fill, 588x20 (sits 6 px inside loading_bar_bg)")
    for k, sid in enumerate(PIECE_SKINS):
        col = PIECE_COLORS[k % len(PIECE_COLORS)]
        cat.file("img/card_p_%d.png" % sid, piece_card(col, sid), "skin piece of skin %d" % sid)
    for style in ("white", "gold", "red"):
        cat.file("img/num_%s.png" % style, PK.digit_atlas(style),
                 "digit atlas, %s: \"%s\" in %dx%d cells" % ((style, PK.ATLAS_CHARS) + PK.ATLAS_CELL))


def piece_card(col, sid):
    c = D.Canvas(96, 96)
    c.fill(c.m_rrect(6, 4, 90, 92, 14), P.shade(col, -0.35), outline=3, shade=0.15)
    c.flat(c.m_ellipse(16, 10, 80, 64).filter(ImageFilter.GaussianBlur(8 * c.ss)),
           P.WHITE, 0.35)
    I.piece(c, 48, 50, 34, color=col)
    # a tiny hero face on the piece
    c.fill(c.m_circle(46, 52, 12), P.PANEL_LIGHT, outline=2)
    c.flat(c.m_circle(42, 51, 2), P.OUTLINE)
    c.flat(c.m_circle(50, 51, 2), P.OUTLINE)
    return c.out()


TEXTS = {
    "end_text_chicken.png": ("WINNER WINNER CHICKEN DINNER!", "大吉大利，今晚吃鸡！", "end-panel title after a win"),
    "end_text_normal.png": ("NICE TRY! GO AGAIN", "再接再厉！", "end-panel title after a loss"),
    "end_rank_1.png": ("RANK #", "第", "end panel: words before the rank number"),
    "end_rank_2.png": ("OF 30", "名", "end panel: words after the rank number"),
    "end_kill_1.png": ("DEFEATED", "击败", "end panel: words before the kill count"),
    "end_kill_2.png": ("PLAYERS", "名玩家", "end panel: words after the kill count"),
    "end_record.png": ("REWARDS", "奖励", "end panel: rewards heading"),
    "end_record_rank.png": ("RANK BONUS", "排名奖励", "end panel: coins for the rank"),
    "end_record_kill.png": ("KILL BONUS", "击败奖励", "end panel: coins for the kills"),
    "waitingScene_1.png": ("WAITING FOR PLAYERS", "等待玩家加入", "prepare area: waiting notice"),
    "count_down_9.png": ("MATCH STARTS IN", "比赛即将开始", "prepare area: countdown notice"),
    "shop_sign_select.png": ("IN USE", "使用中", "label: skin worn"),
    "shop_sign_own.png": ("USE", "使用", "label: put this owned skin on"),
    "shop_btn_buy.png": ("BUY", "购买", "label: buy"),
    "shop_btn_duihuang.png": ("EXCHANGE", "兑换", "label: exchange pieces for the skin"),
}


def localized(cat):
    sizes = {"end_text_chicken.png": 40, "end_text_normal.png": 44, "waitingScene_1.png": 34,
             "count_down_9.png": 34}
    for name, (en, zh, desc) in TEXTS.items():
        size = sizes.get(name, 30)
        if name.startswith("end_text"):
            mk = lambda t: UI.gold_text(t, size, outline=5, drop=4)  # noqa: E731
        elif name.startswith("shop_"):
            mk = lambda t: UI.text_image(t, 28, P.WHITE, outline=3)  # noqa: E731
        elif name.startswith("end_record"):
            mk = lambda t: UI.gold_text(t, 28, outline=3)  # noqa: E731
        else:
            mk = lambda t: UI.text_image(t, size, P.WHITE, outline=3.5)  # noqa: E731
        cat.localized(name, mk(en), mk(zh), desc)
    cat.localized("end_btn_back.png", text_button("BACK", P.BLUE), text_button("返回", P.BLUE),
                  "end panel: back-to-lobby button")
    cat.localized("btn_jump.png", jump_button("JUMP"), jump_button("跳伞"), "plane screen: jump button")
    cat.localized("combo_10.png", combo("KILL STREAK"), combo("连杀"), "multi-kill notice emblem")
    cat.localized("rankinglist.png", ranking("TOP 5"), ranking("击杀排行"),
                  "ranking list plate: header 36 px, then 5 rows of 30 px")
    cat.localized("logo.png", UI.logo("Stormcircuit", 90, 700, 200, spacing=3), UI.logo("风暴回路", 110, 680, 200, spacing=10),
                  "game logo")


def text_button(text, col, w=200, h=72):
    base = UI.button(w, h, col)
    c = D.Canvas(w, h)
    c.paste(base, 0, 0)
    c.fill(c.m_text(text, 30, w / 2, h / 2 - 3), P.WHITE, outline=3, rim=False)
    return c.out()


def jump_button(text, w=210, h=84):
    c = D.Canvas(w, h)
    c.paste(UI.button(w, h, P.ORANGE), 0, 0)
    I.parachute(c, 46, h / 2 - 3, 26, outline=2.5)
    c.fill(c.m_text(text, 32, 132, h / 2 - 3), P.WHITE, outline=3, rim=False)
    return c.out()


def combo(text):
    tw = int(D.text_width(text, 34)) + 30
    w, h = 80 + tw, 84
    c = D.Canvas(w, h)
    I.flame(c, 42, 38, 36)
    I.skull(c, 42, 48, 22, outline=2.5)
    m = c.m_text(text, 34, 80 + tw / 2 - 6, h / 2)
    c.fill(m, P.RED, outline=4, drop=3, top=(255, 220, 120), bottom=(255, 80, 60), rim=False)
    return c.out()


def ranking(title):
    w, h = 240, 190
    c = D.Canvas(w, h, 2)
    body = c.m_rrect(2, 2, w - 2, h - 2, 14)
    c.flat(D.grow_img(body, 2 * c.ss), P.OUTLINE, 0.5)
    c.grad(body, P.PANEL_DARK, P.shade(P.PANEL_DARK, -0.3), alpha=0.65)
    head = D.mul(body, c.m_rrect(0, 0, w, 36, 0))
    c.grad(head, P.shade(P.ORANGE, 0.1), P.shade(P.ORANGE, -0.2), alpha=0.95)
    c.fill(c.m_text(title, 20, w / 2, 18), P.WHITE, outline=2.5, rim=False)
    for i in range(5):
        y = 36 + 4 + i * 30
        if i % 2 == 0:
            c.flat(c.m_rrect(6, y, w - 6, y + 28, 6), P.WHITE, 0.08)
        col = [P.GOLD, SILVER, BRONZE, P.GREY, P.GREY][i]
        c.fill(c.m_circle(20, y + 14, 10), col, outline=2, shade=0.2)
        c.fill(c.m_text(str(i + 1), 13, 20, y + 14), P.WHITE, outline=1.5, rim=False)
    return c.out()


# ---- output ---------------------------------------------------------------------------------
SHEET_WIDTH = {"ui_bullet": 1024, "comm": 2048}


def write_all(cat, contact=None):
    os.makedirs(os.path.join(RES, "plist"), exist_ok=True)
    pages = {}
    for sheet, frames in cat.sheets.items():
        page, rects = PK.pack(frames, SHEET_WIDTH[sheet])
        page.save(os.path.join(RES, "plist", sheet + ".png"), optimize=True)
        with open(os.path.join(RES, "plist", sheet + ".plist"), "w", encoding="utf-8") as fh:
            fh.write(PK.plist_text(rects, sheet + ".png", page.size))
        pages[sheet] = page
        print("sheet %-10s %3d frames, page %dx%d" % (sheet, len(frames), page.width, page.height))
    for path, img in cat.files.items():
        full = os.path.join(RES, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        img.save(full, optimize=True)
    fnt, fpage = PK.bitmap_font("digits.png")
    os.makedirs(os.path.join(RES, "fonts"), exist_ok=True)
    fpage.save(os.path.join(RES, "fonts", "digits.png"), optimize=True)
    with open(os.path.join(RES, "fonts", "digits.fnt"), "w", encoding="utf-8") as fh:
        fh.write(fnt)
    cat.notes.append(("file", "fonts/digits.fnt", "bitmap font of gold digits and : / . + - x %"))
    cat.notes.append(("file", "fonts/digits.png", "page of the digits bitmap font"))
    cat.notes.append(("file", "fonts/word.ttf", "text font for Latin and Chinese (WenQuanYi Micro Hei)"))
    cat.notes.append(("file", "plist/ui_bullet.plist", "sprite sheet: battle frames"))
    cat.notes.append(("file", "plist/ui_bullet.png", "page of the battle sprite sheet"))
    cat.notes.append(("file", "plist/comm.plist", "sprite sheet: interface frames"))
    cat.notes.append(("file", "plist/comm.png", "page of the interface sprite sheet"))
    write_list(cat)
    if contact:
        contact_sheet(cat, pages, fpage, contact)


def write_list(cat):
    out = os.path.join(ROOT, "tests", "data", "expected", "art.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    lines = ["# Resources made by tools/gen_art.py. One per line: 'frame NAME' (a sprite-frame name in",
             "# plist/ui_bullet.plist or plist/comm.plist) or 'file PATH' (relative to res/), then '  # ' and",
             "# what it is for. Written by the generator; do not edit by hand."]
    for kind, name, desc in sorted(cat.notes, key=lambda n: (n[0] != "frame", n[1])):
        lines.append("%s %s  # %s" % (kind, name, desc))
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")


def contact_sheet(cat, pages, fpage, path):
    checker = lambda w, h: _checker(w, h)  # noqa: E731
    tiles = [("ui_bullet.png", pages["ui_bullet"]), ("comm.png", pages["comm"]), ("digits.png", fpage)]
    for p, img in cat.files.items():
        tiles.append((p, img))
    W = 2200
    x = y = 10
    row_h = 0
    placed = []
    for name, img in tiles:
        im = img
        if im.width > W - 20:
            s = (W - 20) / im.width
            im = im.resize((int(im.width * s), int(im.height * s)), Image.LANCZOS)
        if x + im.width > W - 10:
            x = 10
            y += row_h + 26
            row_h = 0
        placed.append((name, im, x, y))
        x += im.width + 14
        row_h = max(row_h, im.height)
    H = y + row_h + 30
    sheet = checker(W, H)
    d = ImageDraw.Draw(sheet)
    for name, im, px, py in placed:
        sheet.alpha_composite(im, (px, py))
        d.text((px, py + im.height + 2), name, fill=(20, 20, 30), font=D.font(13))
    sheet.convert("RGB").save(path)
    print("contact sheet", path, sheet.size)


def _checker(w, h, s=16):
    img = Image.new("RGBA", (w, h), (188, 196, 214, 255))
    d = ImageDraw.Draw(img)
    for yy in range(0, h, s):
        for xx in range((yy // s) % 2 * s, w, 2 * s):
            d.rectangle([xx, yy, xx + s - 1, yy + s - 1], fill=(172, 180, 200, 255))
    return img


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--contact", help="also write a contact sheet PNG to this path")
    args = ap.parse_args()
    os.makedirs(os.path.join(RES, "fonts"), exist_ok=True)
    word = os.path.join(RES, "fonts", "word.ttf")
    if not os.path.exists(word):
        shutil.copyfile(FONT_SRC, word)
    D.FONT_PATH = word
    cat = Catalogue()
    battle(cat)
    ui(cat)
    files(cat)
    localized(cat)
    write_all(cat, args.contact)


if __name__ == "__main__":
    main()
