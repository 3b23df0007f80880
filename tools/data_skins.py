"""Skins, weapons and shop offers: the numbers and both languages' texts.

Imported by gen_data.py, which writes them into res/data_en and res/data_zh. Every number lives
here once, so the two languages can never disagree.

Skin classes (skintype) are rarity steps 0..7. The attribute bonuses of a class add up to a fixed
budget (CLASS_BUDGET) so rarer skins are stronger, but no single bonus reaches MAX_BONUS: a skin
helps, it never decides a fight on its own. Ids 1..5 are owned from the first start, 23..30 are
unlocked with pieces, 31..34 exist only as one-match trials (no price of any kind).
"""

# Attribute keys in file order.
ATT_KEYS = ("att_hpmax", "att_recovery", "att_damage", "att_crit", "att_speed", "att_cd",
            "att_defense")

# Sum of all bonuses (percent points) for each skin class.
CLASS_BUDGET = {0: 3, 1: 6, 2: 10, 3: 14, 4: 18, 5: 22, 6: 26, 7: 30}
MAX_BONUS = 30          # no attribute may reach this
MAX_SINGLE = 20         # what we actually allow for one attribute
MAX_CRIT = 12           # crit doubles damage, so it stays small

FREE_SKINS = range(1, 6)
PIECE_SKINS = range(23, 31)
TRIAL_ONLY_SKINS = range(31, 35)


def _b(hp=0, rec=0, dmg=0, crit=0, spd=0, cd=0, df=0):
    return dict(zip(ATT_KEYS, (hp, rec, dmg, crit, spd, cd, df)))


# (id, skinname, skintype, price kind, price, bonuses, (en name, en des), (zh name, zh des))
# price kind: "free", "coin", "gem", "piece", "trial".
SKINS = [
    (1, "blue", 0, "free", 0, _b(hp=3),
     ("Blue Recruit", "Calm and steady. A little extra health."),
     ("蓝色新兵", "沉着冷静，生命略有提升。")),
    (2, "red", 0, "free", 0, _b(dmg=3),
     ("Red Recruit", "Hot-headed and eager. Hits a bit harder."),
     ("红色新兵", "血气方刚，伤害略有提升。")),
    (3, "green", 0, "free", 0, _b(rec=3),
     ("Green Recruit", "Knows the first-aid kit by heart."),
     ("绿色新兵", "熟悉急救包，治疗略有提升。")),
    (4, "yellow", 0, "free", 0, _b(spd=3),
     ("Yellow Recruit", "Always first off the plane."),
     ("黄色新兵", "总是第一个跳伞，移速略有提升。")),
    (5, "purple", 0, "free", 0, _b(df=3),
     ("Purple Recruit", "Keeps a low profile and a thick vest."),
     ("紫色新兵", "行事低调，防御略有提升。")),
    (6, "orange", 1, "coin", 800, _b(dmg=3, spd=3),
     ("Orange Sprinter", "Bright, fast and hard to miss."),
     ("橙色飞毛腿", "醒目又迅速，攻守兼备。")),
    (7, "cyan", 1, "coin", 1000, _b(spd=3, cd=3),
     ("Cyan Drifter", "Slips through the crowd like water."),
     ("青色游侠", "如流水般穿梭于战场。")),
    (8, "pink", 1, "coin", 1200, _b(hp=2, rec=4),
     ("Pink Medic", "Patches up faster than anyone."),
     ("粉色医护", "包扎速度无人能及。")),
    (9, "white", 1, "coin", 1500, _b(hp=3, df=3),
     ("Snow Guard", "Cool under pressure, hard to knock down."),
     ("白雪卫士", "临危不乱，难以击倒。")),
    (10, "black", 1, "coin", 1800, _b(dmg=3, crit=3),
     ("Night Agent", "Strikes from the shadows."),
     ("暗夜特工", "藏身暗处，一击制敌。")),
    (11, "ninja", 2, "coin", 3000, _b(spd=5, cd=5),
     ("Shadow Ninja", "Blinks in, blinks out. Never where you aim."),
     ("影忍者", "来去无踪，闪现更快。")),
    (12, "pirate", 2, "coin", 3500, _b(hp=2, dmg=5, crit=3),
     ("Storm Pirate", "Plunders every supply box on the island."),
     ("风暴海盗", "岛上的补给箱都归他。")),
    (13, "robot", 2, "gem", 100, _b(hp=4, df=6),
     ("Iron Bot", "Armour plating, bolted on twice."),
     ("钢铁机器人", "装甲加厚，刀枪不入。")),
    (14, "knight", 2, "coin", 4500, _b(hp=5, df=5),
     ("Brave Knight", "Stands firm where others run."),
     ("英勇骑士", "别人逃跑时他坚守阵地。")),
    (15, "doctor", 2, "gem", 150, _b(hp=2, rec=8),
     ("Field Doctor", "Every bandage heals a lot more."),
     ("战地医生", "每次治疗都恢复更多生命。")),
    (16, "chef", 3, "coin", 6500, _b(hp=6, rec=8),
     ("Master Chef", "A hearty meal between every fight."),
     ("大厨", "战斗间隙来一顿大餐。")),
    (17, "cowboy", 3, "coin", 8000, _b(dmg=5, crit=6, spd=3),
     ("Quick-Draw Cowboy", "Fastest hand on the whole island."),
     ("快枪牛仔", "全岛拔枪最快的人。")),
    (18, "astronaut", 3, "gem", 260, _b(spd=4, cd=8, df=2),
     ("Astronaut", "Teleports like gravity is optional."),
     ("宇航员", "闪现如同失重般轻松。")),
    (19, "samurai", 4, "coin", 12000, _b(dmg=8, crit=6, spd=4),
     ("Ronin Samurai", "One clean strike, one fallen foe."),
     ("浪人武士", "一击必杀，绝不拖泥带水。")),
    (20, "wizard", 4, "gem", 380, _b(rec=3, dmg=5, cd=10),
     ("Arc Wizard", "Bends space with every blink."),
     ("奥术法师", "每一次闪现都扭曲空间。")),
    (21, "100045", 5, "coin", 20000, _b(dmg=8, spd=8, cd=6),
     ("Thunder Ranger", "Rides the storm front into battle."),
     ("雷霆游骑", "乘着风暴冲入战场。")),
    (22, "100041", 5, "gem", 600, _b(dmg=6, crit=8, spd=8),
     ("Punk Rocker", "Loud hair, dark shades, sharper aim."),
     ("朋克摇滚客", "发型张扬，墨镜酷炫，枪法更准。")),
    (23, "100052", 4, "piece", 10, _b(hp=10, rec=3, df=5),
     ("Viking Brawler", "Horned helmet, big beard, hard punches."),
     ("维京拳师", "角盔配大胡子，拳头硬邦邦。")),
    (24, "100049", 4, "piece", 12, _b(hp=6, cd=4, df=8),
     ("Kitty Guard", "Soft paws, nine lives, a thick hood."),
     ("猫咪卫士", "软软的爪子，九条命，厚厚的猫帽。")),
    (25, "100064", 5, "piece", 14, _b(hp=6, dmg=10, crit=6),
     ("Mecha Pilot", "Brought a suit of armour to a gunfight."),
     ("机甲驾驶员", "穿着机甲来参加枪战。")),
    (26, "100068", 5, "piece", 16, _b(crit=4, spd=10, cd=8),
     ("Frog Hopper", "Hops out of trouble before it lands."),
     ("青蛙跳跳", "麻烦还没落地，他已经跳开了。")),
    (27, "100069", 5, "piece", 20, _b(hp=8, dmg=4, df=10),
     ("Battle Bunny", "Fluffy ears, a tough hide."),
     ("战斗兔", "耳朵毛茸茸，身板硬邦邦。")),
    (28, "100057", 6, "piece", 24, _b(hp=10, dmg=8, df=8),
     ("Great Shark", "The island's top predator. Bite included."),
     ("大白鲨", "岛上的顶级掠食者。")),
    (29, "100059", 6, "piece", 27, _b(rec=8, crit=8, spd=10),
     ("Lady Shark", "Swift as the tide, fierce as the deep."),
     ("鲨鱼姐姐", "迅如潮水，猛如深海。")),
    (30, "100061", 6, "piece", 30, _b(crit=8, spd=6, cd=12),
     ("Yin Shadow", "Half light, half dark, all danger."),
     ("阴影行者", "半明半暗，处处危机。")),
    (31, "100027", 7, "trial", 0, _b(hp=10, rec=12, dmg=8),
     ("Santa Claus", "Heals like every day is a holiday."),
     ("圣诞老人", "天天过节，回血不停。")),
    (32, "100065", 6, "trial", 0, _b(hp=10, rec=10, df=6),
     ("Green Visitor", "Came in peace. Stayed for the loot."),
     ("外星访客", "为和平而来，为战利品留下。")),
    (33, "100070", 7, "trial", 0, _b(crit=8, spd=8, cd=14),
     ("Young Pharaoh", "King of the sands, quick as a desert wind."),
     ("小法老", "沙漠之王，快如大漠之风。")),
    (34, "100063", 7, "trial", 0, _b(dmg=10, crit=8, spd=6, df=6),
     ("Orange Dino", "Tiny arms, spiky tail, big bite."),
     ("橙色小恐龙", "小短手，尖尾巴，大嘴巴。")),
]

PLAYER_SKINS = ["blue", "red", "green", "yellow", "purple", "orange", "cyan", "pink", "white",
                "black", "ninja", "pirate", "robot", "knight", "doctor", "chef", "cowboy",
                "astronaut", "samurai", "wizard"]
OWN_SKELETONS = ["100045", "100041", "100052", "100049", "100064", "100068", "100069", "100057",
                 "100059", "100061", "100027", "100065", "100070", "100063"]

# Weapons. The map is walked at 200 units/s and the screen shows about 1400 x 800 units.
# Bots open fire at targets closer than 500; auto-aim looks out to range + 100.
# (id, skinname, clipnum, speed, range, shootdelay, reloaddelay, en name, zh name)
WEAPONS = [
    # Shotgun: three pellets of 100..120, 10 degrees apart. Up close all three land (~330 a
    # shot, ~410/s); at the end of its range the pellets are ~85 apart and only one fits on a
    # 50-wide role. Range 480 keeps it inside a bot's 500 firing distance.
    (1002, "gun_1002", 5, 900.0, 480.0, 0.8, 2.0, "Scattergun", "霰弹枪"),
    # Rifle: 48..53 a shot, 7 shots a second (~340/s sustained), 30 rounds last 4.5 s.
    # Range 650 plus the 100 of auto-aim reaches about the screen edge (700).
    (1003, "gun_1003", 30, 1200.0, 650.0, 0.15, 1.8, "Pulse Rifle", "脉冲步枪"),
    # Rocket launcher: 300..360 a hit, three rockets, long reload. 450/s is slow enough to
    # side-step at range (a 700 shot flies 1.55 s, a role walks 300 in that time) and deadly up
    # close; it also slows its carrier most.
    (1005, "gun_1005", 3, 450.0, 700.0, 1.1, 2.8, "Rocket Launcher", "火箭筒"),
]

# Shop offers: (id, icon, rewardtype, reward, en name, zh name). 1 = coins, 2 = gems.
SHOP_ITEMS = [
    (1, "shop_coin_1", 1, 2000, "Pile of Coins", "一堆金币"),
    (2, "shop_coin_2", 1, 6000, "Bag of Coins", "一袋金币"),
    (3, "shop_coin_3", 1, 15000, "Chest of Coins", "一箱金币"),
    (4, "shop_gem_1", 2, 60, "Handful of Gems", "一把钻石"),
    (5, "shop_gem_2", 2, 200, "Pouch of Gems", "一袋钻石"),
    (6, "shop_gem_3", 2, 500, "Crate of Gems", "一箱钻石"),
]


def skin_records(lang):
    """The skins.json records for one language ("en" or "zh"), in id order."""
    out = []
    for sid, skinname, stype, kind, price, bonus, en, zh in SKINS:
        name, des = en if lang == "en" else zh
        rec = {
            "skinid": sid,
            "skintype": stype,
            "name": name,
            "skinname": skinname,
            "des": des,
            "needcoin": price if kind == "coin" else 0,
            "needgem": price if kind == "gem" else 0,
            "needpiece": price if kind == "piece" else 0,
        }
        rec.update(bonus)
        out.append(rec)
    return out


def weapon_records(lang):
    out = []
    for wid, skin, clip, speed, rng, sdelay, rdelay, en, zh in WEAPONS:
        out.append({"weaponid": wid, "name": en if lang == "en" else zh, "skinname": skin,
                    "clipnum": clip, "speed": speed, "range": rng, "shootdelay": sdelay,
                    "reloaddelay": rdelay})
    return out


def shop_records(lang):
    return [{"id": i, "name": en if lang == "en" else zh, "icon": icon, "rewardtype": rt,
             "reward": amount} for i, icon, rt, amount, en, zh in SHOP_ITEMS]


def validate():
    """Raises ValueError naming the first rule a table breaks."""
    ids = [s[0] for s in SKINS]
    if ids != list(range(1, 35)):
        raise ValueError("skin ids must be 1..34 in order")
    names = [s[1] for s in SKINS]
    if names != PLAYER_SKINS + OWN_SKELETONS:
        raise ValueError("skinname order does not match the skeletons")
    for sid, _, stype, kind, price, bonus, en, zh in SKINS:
        where = "skin %d" % sid
        if not 0 <= stype <= 7:
            raise ValueError(where + ": skintype outside 0..7")
        if sum(bonus.values()) != CLASS_BUDGET[stype]:
            raise ValueError(where + ": bonuses add to %d, class %d wants %d"
                             % (sum(bonus.values()), stype, CLASS_BUDGET[stype]))
        for k, v in bonus.items():
            if not 0 <= v <= MAX_SINGLE or v >= MAX_BONUS:
                raise ValueError(where + ": %s = %d out of range" % (k, v))
        if bonus["att_crit"] > MAX_CRIT:
            raise ValueError(where + ": crit above %d" % MAX_CRIT)
        want = ("free" if sid in FREE_SKINS else "piece" if sid in PIECE_SKINS
                else "trial" if sid in TRIAL_ONLY_SKINS else None)
        if want and kind != want:
            raise ValueError(where + ": must be a %s skin" % want)
        if not want and kind not in ("coin", "gem"):
            raise ValueError(where + ": must cost coins or gems")
        if kind in ("free", "trial") and price != 0:
            raise ValueError(where + ": free and trial skins have no price")
        if kind == "piece" and not 10 <= price <= 30:
            raise ValueError(where + ": needpiece outside 10..30")
        if kind in ("coin", "gem") and price < 1:
            raise ValueError(where + ": missing price")
        for text in en + zh:
            if not text or "%" in text:
                raise ValueError(where + ": empty text or a stray '%'")
    # Within one currency, later skins cost at least as much and are at least as rare.
    last = {}
    for sid, _, stype, kind, price, *_ in SKINS:
        if kind not in ("coin", "gem", "piece"):
            continue
        if kind in last and (price < last[kind][1] or stype < last[kind][0]):
            raise ValueError("skin %d: cheaper or plainer than an earlier %s skin" % (sid, kind))
        last[kind] = (stype, price)
    if [w[0] for w in WEAPONS] != [1002, 1003, 1005]:
        raise ValueError("weapon ids must be 1002, 1003, 1005")
    icons = [s[1] for s in SHOP_ITEMS]
    if icons != ["shop_coin_1", "shop_coin_2", "shop_coin_3", "shop_gem_1", "shop_gem_2",
                 "shop_gem_3"]:
        raise ValueError("shop icons out of order")
