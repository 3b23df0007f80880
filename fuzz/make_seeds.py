#!/usr/bin/env python3
"""Small seed inputs for the fuzz targets, cut down from the game's own files.

    python3 fuzz/make_seeds.py OUT        # writes OUT/<target>/<name>

A fuzzer's speed falls with the size of what it mutates, and the readers' structure (every
element, attribute, encoding and table kind) fits in a few kilobytes: maps keep 4 x 4 tiles and
two objects per group, tables two rows, sheets three frames, skeletons as they are in the test
fixtures. The committed corpora under fuzz/corpus/ are these seeds merged with what earlier runs
found (`fuzz_NAME -merge=1 -max_len=4096 NEW OUT/NAME fuzz/corpus/NAME`).
"""
import base64
import gzip
import json
import os
import re
import struct
import sys
import zlib
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RES = os.path.join(ROOT, "res")
TESTS = os.path.join(ROOT, "tests", "data")
SIDE = 4
OBJECTS_PER_GROUP = 2


def read(*parts):
    with open(os.path.join(*parts), "rb") as f:
        return f.read()


def small_map(path, encoding):
    """The map cut to SIDE x SIDE tiles, its layers written with `encoding`."""
    tree = ET.ElementTree(ET.fromstring(read(path)))
    root = tree.getroot()
    width = int(root.get("width"))
    root.set("width", str(SIDE))
    root.set("height", str(SIDE))
    for layer in root.iter("layer"):
        layer.set("width", str(SIDE))
        layer.set("height", str(SIDE))
        data = layer.find("data")
        gids = [int(v) for v in re.split(r"[\s,]+", data.text.strip()) if v]
        rows = [gids[r * width:r * width + SIDE] for r in range(SIDE)]
        flat = [g for row in rows for g in row]
        for key in ("encoding", "compression"):
            data.attrib.pop(key, None)
        if encoding == "csv":
            data.set("encoding", "csv")
            data.text = "\n" + ",\n".join(",".join(map(str, row)) for row in rows) + "\n"
            continue
        raw = struct.pack("<%dI" % len(flat), *flat)
        data.set("encoding", "base64")
        if encoding in ("zlib", "gzip"):
            data.set("compression", encoding)
            raw = zlib.compress(raw) if encoding == "zlib" else gzip.compress(raw, mtime=0)
        data.text = "\n   " + base64.b64encode(raw).decode() + "\n  "
    for group in root.iter("objectgroup"):
        for extra in group.findall("object")[OBJECTS_PER_GROUP:]:
            group.remove(extra)
    return b'<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(root)


def tmx_seeds():
    for name in ("prepare", "fight"):
        for encoding in ("csv", "base64", "zlib", "gzip"):
            yield "%s_%s.tmx" % (name, encoding), small_map(os.path.join(RES, "map", name + ".tmx"),
                                                            encoding)
    yield "hello.tmx", read(TESTS, "tilemap", "hello.tmx")
    for name, text in EDITOR_SEEDS.items():
        yield name, text.encode()


# What the editor writes beyond the game's own maps, one feature set a seed. A second file after
# "%%file%%" stands in for res/map/starter/starter.tsx (a tile set or a template).
MAP = ('<map orientation="%s" renderorder="%s" width="2" height="2" tilewidth="16" '
       'tileheight="16"%s>\n%s\n</map>\n')
SOLID = ('<tileset firstgid="1" name="s" tilewidth="16" tileheight="16">'
         '<image source="tiles.png" trans="ff00ff"/></tileset>')
EDITOR_SEEDS = {
    "external_tileset.tmx": MAP % ("orthogonal", "left-up", "", (
        '<tileset firstgid="1" source="starter/starter.tsx"/>\n'
        '<layer name="g"><data encoding="csv">1,2,3,4</data></layer>')) +
        '\n%%file%%\n<tileset name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">'
        '<tileoffset x="2" y="-3"/><image source="../tiles.png"/>'
        '<tile id="1"><animation><frame tileid="0" duration="100"/><frame tileid="3" duration="50"/>'
        '</animation></tile></tileset>\n',
    "collection_objects.tmx": MAP % ("orthogonal", "right-up", "", (
        '<tileset firstgid="1" name="c" tilewidth="60" tileheight="60" objectalignment="center">'
        '<tile id="0"><image source="tiles.png"/></tile>'
        '<tile id="3" x="60" y="0" width="60" height="60"><image source="tiles.png"/></tile>'
        '</tileset>\n'
        '<group name="g" opacity="0.5" tintcolor="#80ff8000" parallaxx="0.5">'
        '<layer name="l" offsetx="3"><data encoding="csv">1,4,2147483652,0</data></layer>'
        '<imagelayer name="i" repeatx="1"><image source="tiles.png" trans="#000000"/></imagelayer>'
        '</group>\n<objectgroup name="o" draworder="index">'
        '<object id="1" gid="1073741828" x="5" y="30" width="40" height="20" rotation="45"/>'
        '<object id="2" template="starter/starter.tsx" x="8" y="8"/></objectgroup>')) +
        '\n%%file%%\n<template><tileset firstgid="1" name="t" tilewidth="60" tileheight="60">'
        '<image source="../tiles.png"/></tileset>'
        '<object name="crate" gid="2" width="16" height="16"><properties>'
        '<property name="hp" type="int" value="3"/></properties></object></template>\n',
    "infinite.tmx": MAP % ("orthogonal", "right-down", ' infinite="1"', SOLID + (
        '\n<layer name="a"><data encoding="csv"><chunk x="-2" y="-1" width="2" height="1">1,2'
        '</chunk><chunk x="0" y="0" width="1" height="2">2,1</chunk></data></layer>\n'
        '<layer name="b"><data encoding="base64" compression="zstd">'
        '<chunk x="0" y="0" width="2" height="2">KLUv/SQQTQAAAkEBgSHnvRMAx8uRgQ==</chunk></data></layer>'
        '\n<objectgroup name="o"><object id="1" x="-20" y="-4" width="3" height="3"/></objectgroup>')),
    "isometric.tmx": MAP % ("isometric", "right-down", "", SOLID + (
        '\n<layer name="g"><data encoding="base64" compression="zstd">'
        'KLUv/SQQTQAAAkEBgSHnvRMAx8uRgQ==</data></layer>\n'
        '<objectgroup name="o"><object id="1" gid="2" x="16" y="16"/></objectgroup>')),
}


def trimmed_json(value, rows=2, members=12):
    if isinstance(value, list):
        return [trimmed_json(v, rows, members) for v in value[:rows]]
    if isinstance(value, dict):
        return {k: trimmed_json(v, rows, members) for k, v in list(value.items())[:members]}
    return value


def content_seeds():
    for language in ("en", "zh"):
        folder = os.path.join(RES, "data_" + language)
        for name in ("skins", "weapon", "shopitem", "PlayerName", "strings", "tipsStrings"):
            doc = json.loads(read(folder, name + ".json"))
            text = json.dumps(trimmed_json(doc), ensure_ascii=False, indent=1)
            yield "%s_%s.json" % (name, language), text.encode()


def plist_seeds():
    for folder, name in (("map", "dynamic"), ("plist", "comm"), ("plist", "ui_bullet")):
        text = read(RES, folder, name + ".plist").decode()
        # Keeps the first three frames: each is a <key> followed by its <dict>...</dict>.
        head, frames_start, rest = text.partition("<key>frames</key>")
        body = rest[rest.index("<dict>") + len("<dict>"):]
        frames = re.findall(r"\s*<key>[^<]*</key>\s*<dict>.*?</dict>", body, re.S)
        tail = body[body.index("<key>metadata</key>"):] if "<key>metadata</key>" in body else ""
        kept = "".join(frames[:3])
        yield name + ".plist", (head + frames_start + "\n<dict>" + kept + "\n</dict>\n" +
                                tail).encode()
    for name in ("sheet", "alias"):
        yield name + ".plist", read(TESTS, "resources", name + ".plist")


def skeleton_seeds():
    json_text = read(TESTS, "skeleton", "tiny.json")
    atlas = read(TESTS, "skeleton", "tiny.atlas")
    yield "tiny.skel", json_text + b"\n%%atlas%%\n" + atlas


def layout_seeds():
    folder = os.path.join(RES, "data_en")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".csb") and os.path.getsize(os.path.join(folder, name)) <= 4096:
            yield name, read(folder, name)
    yield "hello.csb", read(TESTS, "layouts", "hello.csb")


def bmfont_seeds():
    font = read(RES, "fonts", "digits.fnt")
    yield "digits.fnt", font
    yield "kerning.fnt", font + b"kernings count=2\nkerning first=49 second=50 amount=-2\n" \
        b"kerning first=50 second=51 amount=3\n"


def replay_seeds():
    """Replay bodies (the fuzz target packs them): a header and one step of every kind."""
    def text(b):
        return struct.pack("<I", len(b)) + b
    header = (text(b"1.0.0") + text(b"0123456789ab") + struct.pack("<Qd", 7, 1000.0) +
              struct.pack("<IQ", 1000, 42) + text(b"5489 1 2 3") +
              struct.pack("<6i", 1, 1, 1, 0, 1136, 640) + text(b"en") + struct.pack("<I", 13) +
              b"".join(text(k) for k in (b"W", b"S", b"A", b"D", b"K", b"R", b"E", b"Q",
                                          b"Left Shift", b"1", b"2", b"3", b"M")) +
              b"".join(text(p) for p in (b"", b"", b"", b"", b"Pad a", b"Pad x", b"Pad y",
                                          b"Pad leftshoulder", b"Pad rightshoulder",
                                          b"Pad dpleft", b"Pad dpup", b"Pad dpright", b"")) +
              struct.pack("<Bi", 1, 120) + text(b"/maps/arena.tmx") + struct.pack("<Q", 99))
    steps = (b"I" + struct.pack("<Bi2f", 0, 501, 100.0, 200.0) +
             b"I" + struct.pack("<Bi2f", 1, 501, 110.0, 205.0) +
             b"I" + struct.pack("<B", 4) + text(b"Space") + b"\x01" +
             b"I" + struct.pack("<B2f", 5, 0.5, -0.5) +
             b"S" + struct.pack("<I", 1003) +
             b"F" + struct.pack("<f", 1 / 60) + b"W" + struct.pack("<f", 0.016) +
             b"H" + struct.pack("<I6I", 6, 1, 2, 3, 4, 5, 6))
    yield "header-only", header
    yield "every-step", header + steps
    yield "cut-step", header + steps[:-9]


TARGETS = {"replay": replay_seeds, "tmx": tmx_seeds, "content": content_seeds, "plist": plist_seeds,
           "skeleton": skeleton_seeds, "layout": layout_seeds, "bmfont": bmfont_seeds}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fuzz/make_seeds.py OUT")
    for target, seeds in TARGETS.items():
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
