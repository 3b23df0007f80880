"""Player and bot names, made up from syllables (English) and character lists (Chinese).

Both generators use their own seeded random source, so the lists come out the same on every run.
Every candidate passes a filter against accidental rude words before it is kept.
"""

import random

COUNT = 1000
MAX_LEN_EN = 12
MAX_LEN_ZH = 6

# ---------------------------------------------------------------- English

ONSETS = ["b", "br", "c", "d", "dr", "f", "g", "gr", "h", "j", "k", "kr", "l", "m", "n", "p",
          "r", "s", "st", "t", "tr", "v", "w", "z", "ch", "sh", "th", "bl", "fl", "sk", "sn",
          "qu"]
SINGLE_ONSETS = ["b", "d", "f", "g", "k", "l", "m", "n", "p", "r", "s", "t", "v", "z", "x"]
VOWELS = ["a", "e", "i", "o", "u", "a", "e", "o", "a", "i"]
PAIRS = ["ai", "ea", "io", "ou", "ia", "ei"]
INNER_CODAS = ["", "", "", "n", "r", "l", "s", "m"]
END_CODAS = ["", "", "n", "r", "l", "x", "k", "s", "th", "m", "sh", "y", "o", "a"]
PREFIXES = ["Dark", "Iron", "Swift", "Lucky", "Sir", "Captain", "Mister", "Silent", "Turbo",
            "Neon", "Storm", "Frost", "Little", "Big", "Sly", "Wild", "Brave", "Shadow", "Pixel",
            "Hyper", "Sunny", "Cosmo", "Nova", "Rusty"]
SUFFIXES = ["Pro", "Jr", "X", "Zero", "Ace", "Max", "GG", "Fox", "Wolf", "Bear", "Hawk", "Byte",
            "Star", "Bolt", "Cat", "Owl"]
NUMBERS = ["7", "9", "11", "12", "21", "23", "27", "31", "33", "42", "47", "55", "77", "99",
           "101", "202", "2000", "3", "5", "8"]

# Lower-case fragments no name may contain (also across syllable joins).
BAD_EN = ["ass", "arse", "fuk", "fuc", "fuq", "phuk", "shit", "sht", "cum", "dic", "dik", "cock",
          "cok", "tit", "fag", "nig", "neg", "nazi", "hitl", "kkk", "rap", "sex", "sux", "suk",
          "suc", "piss", "pis", "poo", "pee", "porn", "pus", "slut", "whor", "hore", "cunt",
          "kunt", "twat", "wank", "jiz", "jis", "gay", "homo", "lesb", "bitch", "bich", "bast",
          "damn", "hell", "crap", "anal", "anus", "butt", "boob", "penis", "pen1", "vag", "hoe",
          "coon", "spic", "chink", "gook", "kike", "tard", "retard", "molest", "pedo", "incest",
          "semen", "sperm", "turd", "fart", "puke", "vomit", "kill", "die", "dead", "death", "rape",
          "nut", "nads", "bum", "bumm", "tosser", "prick", "wtf", "stfu", "lmao", "xxx",
          "scum", "slag", "skank", "negro", "jew", "isis", "kys", "god", "satan", "devil",
          "lust", "smut", "spunk", "knob", "dildo", "orgy", "thot", "milf", "cuck", "nob",
          "69", "88", "14", "666", "420"]


def _core(rng):
    """Two syllables (sometimes three): a start that may open with a cluster, open inner
    syllables with simple codas, and a last syllable that may close on a richer ending."""
    n = 2 if rng.random() < 0.85 else 3
    word, pair_used = "", False
    for i in range(n):
        if i == 0:
            onset = "" if rng.random() < 0.1 else rng.choice(ONSETS)
        else:
            onset = rng.choice(SINGLE_ONSETS)
        if onset and not pair_used and rng.random() < 0.18:
            vowel, pair_used = rng.choice(PAIRS), True
        else:
            vowel = rng.choice(VOWELS)
        coda = rng.choice(END_CODAS if i == n - 1 else INNER_CODAS)
        if i == n - 1 and coda in ("o", "a", "y") and vowel[-1] in "aeiou":
            coda = ""
        word += onset + vowel + coda
    return word[0].upper() + word[1:]


def pronounceable(word):
    """No runs of three vowels or three consonants (digits and capitals split words)."""
    w = word.lower()
    run_v = run_c = 0
    for ch in w:
        if not ch.isalpha():
            run_v = run_c = 0
            continue
        if ch in "aeiouy":
            run_v, run_c = run_v + 1, 0
        else:
            run_c, run_v = run_c + 1, 0
        if run_v > 2 or run_c > 2:
            return False
    return True


def rude_en(name):
    low = name.lower()
    return any(b in low for b in BAD_EN)


def english_names(count=COUNT, seed=20240611):
    rng = random.Random(seed)
    seen, out = set(), []
    while len(out) < count:
        core = _core(rng)
        style = rng.random()
        if style < 0.45:
            name = core
        elif style < 0.65:
            name = core + rng.choice(NUMBERS)
        elif style < 0.82:
            name = rng.choice(PREFIXES) + core
        else:
            name = core + rng.choice(SUFFIXES)
        if len(name) > MAX_LEN_EN or not 4 <= len(core) <= 8 or name == "Young":
            continue
        if not pronounceable(core) or rude_en(name) or rude_en(core):
            continue
        key = name.lower()
        if key in seen:
            continue
        seen.add(key)
        out.append(name)
    return out


# ---------------------------------------------------------------- Chinese

ZH_ADJ = ["快乐的", "孤独的", "沉默的", "勇敢的", "温柔的", "神秘的", "奔跑的", "飞翔的",
          "流浪的", "微笑的", "安静的", "机智的", "淡定的", "可爱的", "倔强的", "迷路的",
          "认真的", "闪亮的", "无敌的", "会飞的", "爱笑的", "善良的", "冷静的", "热血的"]
ZH_NOUN = ["小猫", "少年", "旅人", "骑士", "土豆", "西瓜", "小鹿", "鲸鱼", "橙子", "星星",
           "月亮", "风筝", "蘑菇", "企鹅", "熊猫", "兔子", "狐狸", "海豚", "猎人", "船长",
           "枪手", "剑客", "云朵", "雪人", "饺子", "包子", "汤圆", "奶茶", "可乐", "松鼠"]
ZH_POETIC_A = ["夜雨", "清风", "孤城", "落叶", "星河", "白衣", "南风", "北辰", "青山", "流云",
               "烟雨", "长歌", "明月", "江湖", "晚风", "初雪", "山海", "听雨", "浮生", "半夏"]
ZH_POETIC_B = ["不归", "未眠", "如故", "无痕", "入梦", "归来", "独行", "微凉", "轻语", "浅笑",
               "知秋", "长安", "少年", "行者", "如歌", "依旧"]
ZH_GIVEN = ["飞", "杰", "强", "龙", "虎", "豪", "宇", "晨", "阳", "凯", "磊", "轩", "浩", "辰",
            "明", "亮", "鹏", "峰", "瑶", "琪", "萌", "乐", "星", "月", "雪", "云", "风", "帆",
            "川", "林", "白", "黑", "七", "九", "米", "豆", "鱼", "虾", "泽", "诺"]
ZH_TITLE = ["哥", "姐", "君", "酱", "大人", "大王", "同学", "大侠", "队长", "老大", "少侠",
            "小将", "宝宝", "仔"]
ZH_FIGHTER = ["枪王", "战神", "神枪手", "狙击手", "大魔王", "突击手", "小霸王", "吃鸡王",
              "跑毒王", "老司机", "萌新", "幸存者", "冒险家", "侦察兵"]
ZH_PLACE = ["东北", "江南", "西北", "岛上", "沙漠", "雪原", "山里", "海边", "草原", "城南"]
ZH_NUM = ["007", "123", "520", "888", "99", "66", "2077", "1号", "二号", "三号"]

# Characters no Chinese name may contain.
BAD_ZH = set("死屎尿操草妈逼傻贱骚狗婊奸淫鸡巴屁杀毒尸鬼丧残废蠢猪娘爹爷滚日干插射奶胸")
# ...except where the whole word is a harmless game term.
ZH_ALLOWED_WORDS = ["吃鸡王", "跑毒王", "奶茶"]


def rude_zh(name):
    rest = name
    for w in ZH_ALLOWED_WORDS:
        rest = rest.replace(w, "")
    return any(ch in BAD_ZH for ch in rest)


def chinese_names(count=COUNT, seed=20240612):
    rng = random.Random(seed)
    makers = [
        lambda: rng.choice(ZH_ADJ) + rng.choice(ZH_NOUN),
        lambda: rng.choice(ZH_POETIC_A) + rng.choice(ZH_POETIC_B),
        lambda: "小" + rng.choice(ZH_GIVEN) + rng.choice(ZH_GIVEN),
        lambda: "阿" + rng.choice(ZH_GIVEN),
        lambda: rng.choice(ZH_GIVEN) + rng.choice(ZH_GIVEN) + rng.choice(ZH_TITLE),
        lambda: rng.choice(ZH_PLACE) + rng.choice(ZH_FIGHTER),
        lambda: rng.choice(ZH_NOUN) + rng.choice(ZH_FIGHTER),
        lambda: rng.choice(ZH_POETIC_A) + "丶" + rng.choice(ZH_GIVEN),
        lambda: rng.choice(ZH_NOUN) + rng.choice(ZH_NUM),
        lambda: "大" + rng.choice(ZH_GIVEN) + rng.choice(ZH_TITLE),
    ]
    weights = [18, 16, 12, 4, 14, 7, 10, 6, 8, 5]
    seen, out = set(), []
    while len(out) < count:
        name = rng.choices(makers, weights)[0]()
        if not 2 <= len(name) <= MAX_LEN_ZH or rude_zh(name) or name in seen:
            continue
        seen.add(name)
        out.append(name)
    return out
