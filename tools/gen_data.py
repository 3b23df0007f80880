#!/usr/bin/python3
"""Writes the content data files of both languages.

    /usr/bin/python3 tools/gen_data.py [--out RES_DIR]

Writes, into RES_DIR/data_en and RES_DIR/data_zh (RES_DIR defaults to res/ beside tools/):
skins.json, weapon.json, shopitem.json, PlayerName.json, strings.json, tipsStrings.json.
The numbers come from data_skins.py, the texts from data_texts.py, the names from
data_names.py. Output is pretty-printed UTF-8 JSON and the same on every run.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import data_names  # noqa: E402
import data_skins  # noqa: E402
import data_texts  # noqa: E402

LANGS = ("en", "zh")


def write_json(path, obj):
    text = json.dumps(obj, ensure_ascii=False, indent=2) + "\n"
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def build(lang, names):
    return {
        "skins.json": {"skins": data_skins.skin_records(lang)},
        "weapon.json": {"weapon": data_skins.weapon_records(lang)},
        "shopitem.json": {"shopitem": data_skins.shop_records(lang)},
        "PlayerName.json": {"names": names},
        "strings.json": data_texts.table(data_texts.STRINGS, lang),
        "tipsStrings.json": data_texts.table(data_texts.TIPS, lang),
    }


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(HERE), "res"),
                    help="resource root (default: res/ of this checkout)")
    args = ap.parse_args(argv)

    try:
        data_skins.validate()
    except ValueError as e:
        print("gen_data: data_skins.py: %s" % e, file=sys.stderr)
        return 1

    names = {"en": data_names.english_names(), "zh": data_names.chinese_names()}
    for lang in LANGS:
        folder = os.path.join(args.out, "data_" + lang)
        os.makedirs(folder, exist_ok=True)
        for fname, obj in build(lang, names[lang]).items():
            write_json(os.path.join(folder, fname), obj)
        print("gen_data: wrote %s (%d names)" % (folder, len(names[lang])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
