#!/usr/bin/python3
"""Checks that both languages carry every text key the game uses, with matching placeholders.

    /usr/bin/python3 tools/check_strings.py [--root DIR] [--required FILE] [--res DIR] [--src DIR]

Sources of keys:
  * the required list (default tests/data/expected/strings.txt): lines "strings KEY [SIG]" or
    "tips KEY [SIG]", SIG being the placeholders of a format in order ("%d", "%s%s"); a key
    without SIG is shown as it stands and must not contain "%";
  * the game's code (default game/, if it exists): getStringByName("key"),
    getTipsStringByName("key"), and showTips("key", true) / showInfo("key", true), which look a
    key up in the general dictionary. An argument built from a literal ("tips_%d" through a
    format call, or "text_task_" + n) names a family: at least one key of it must exist.

Checked in res/data_en and res/data_zh: strings.json and tipsStrings.json are valid UTF-8 JSON
objects of strings; every key is in both languages; the placeholders of a key are the same in both
languages and equal its required signature; no text holds a "%" that is not a valid conversion.
Prints every problem and exits 1, or prints a summary and exits 0.
"""

import argparse
import json
import os
import re
import sys

DICTS = {"strings": "strings.json", "tips": "tipsStrings.json"}
LANGS = ("en", "zh")
SOURCE_EXT = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".inl")

# printf conversions we accept in texts; "%%" is a literal percent sign.
CONVERSION = re.compile(r"%%|%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?([diouxXfFeEgGsc])")
ALLOWED_SIG = re.compile(r"^(%[ds])*$")


def signature(text):
    """(placeholders in order, error or None). "%d"/"%i"/"%u" count as "%d"."""
    sig, pos, err = [], 0, None
    while True:
        i = text.find("%", pos)
        if i < 0:
            break
        m = CONVERSION.match(text, i)
        if not m:
            err = "stray '%%' at position %d" % i
            break
        conv = m.group(1)
        if conv is None:
            pass                      # "%%"
        elif conv in "diu":
            sig.append("%d")
        else:
            sig.append("%" + conv)
        pos = m.end()
    return "".join(sig), err


def load_dict(path):
    """(dict or None, error or None)."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        return None, "%s: cannot read (%s)" % (path, e.strerror or e)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        return None, "%s: not valid UTF-8 at byte %d" % (path, e.start)
    try:
        obj = json.loads(text)
    except json.JSONDecodeError as e:
        return None, "%s: not valid JSON (line %d, column %d: %s)" % (path, e.lineno, e.colno,
                                                                       e.msg)
    if not isinstance(obj, dict):
        return None, "%s: the root is not an object" % path
    bad = [k for k, v in obj.items() if not isinstance(v, str)]
    if bad:
        return None, "%s: value of %s is not a string" % (path, ", ".join(sorted(bad)))
    return obj, None


def load_required(path):
    """([(dict, key, sig, where)], [errors])."""
    out, errors = [], []
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except (OSError, UnicodeDecodeError) as e:
        return [], ["%s: cannot read (%s)" % (path, e)]
    seen = set()
    for n, line in enumerate(lines, 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        where = "%s:%d" % (path, n)
        if parts[0] not in DICTS or not 2 <= len(parts) <= 3:
            errors.append("%s: expected 'strings KEY [SIG]' or 'tips KEY [SIG]', got '%s'"
                          % (where, line))
            continue
        sig = parts[2] if len(parts) == 3 else ""
        if not ALLOWED_SIG.match(sig):
            errors.append("%s: signature '%s' is not a run of %%d and %%s" % (where, sig))
            continue
        if (parts[0], parts[1]) in seen:
            errors.append("%s: %s %s listed twice" % (where, parts[0], parts[1]))
            continue
        seen.add((parts[0], parts[1]))
        out.append((parts[0], parts[1], sig, where))
    return out, errors


# ---------------------------------------------------------------- scanning the code

def strip_comments(src):
    """Blanks out // and /* */ comments, keeping string literals and line numbers."""
    out, i, n = [], 0, len(src)
    while i < n:
        c = src[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and src[j] != c:
                j += 2 if src[j] == "\\" else 1
            out.append(src[i:j + 1])
            i = j + 1
        elif src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * src.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_argument(src, open_paren):
    """Text between the parenthesis at open_paren and its match (or None)."""
    depth, i, n = 0, open_paren, len(src)
    while i < n:
        c = src[i]
        if c == '"':
            j = i + 1
            while j < n and src[j] != '"':
                j += 2 if src[j] == "\\" else 1
            i = j + 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return src[open_paren + 1:i]
        i += 1
    return None


LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
LOOKUP = re.compile(r"\b(getStringByName|getTipsStringByName)\s*\(")
KEY_NOTICE = re.compile(r'\b(?:showTips|showInfo)\s*\(\s*"((?:[^"\\]|\\.)*)"\s*,\s*true\s*\)')


def family_regex(literal, whole):
    """A regex for the keys a literal can name, or None when it names exactly one key."""
    if "%" in literal:
        pat, pos = "", 0
        for m in re.finditer(r"%[-+ #0]*\d*(?:[diu]|s)", literal):
            pat += re.escape(literal[pos:m.start()])
            pat += r"\d+" if m.group(0)[-1] in "diu" else r".+"
            pos = m.end()
        return re.compile("^" + pat + re.escape(literal[pos:]) + "$")
    if whole:
        return None
    return re.compile("^" + re.escape(literal) + ".+$")


def scan_code(src_dir):
    """[(dict, key or None, family regex or None, where)] found in the code."""
    uses = []
    if not os.path.isdir(src_dir):
        return uses
    for dirpath, dirnames, filenames in os.walk(src_dir):
        dirnames.sort()
        for fname in sorted(filenames):
            if not fname.endswith(SOURCE_EXT):
                continue
            path = os.path.join(dirpath, fname)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    src = strip_comments(f.read())
            except OSError:
                continue
            for m in LOOKUP.finditer(src):
                arg = call_argument(src, m.end() - 1)
                if arg is None:
                    continue
                lit = LITERAL.search(arg)
                if not lit:
                    continue          # a variable: its keys come from the required list
                which = "strings" if m.group(1) == "getStringByName" else "tips"
                where = "%s:%d" % (path, src.count("\n", 0, m.start()) + 1)
                whole = arg.strip() == lit.group(0)
                fam = family_regex(lit.group(1), whole)
                uses.append((which, None if fam else lit.group(1), fam, where))
            for m in KEY_NOTICE.finditer(src):
                where = "%s:%d" % (path, src.count("\n", 0, m.start()) + 1)
                uses.append(("strings", m.group(1), None, where))
    return uses


# ---------------------------------------------------------------- the check

def check(res_dir, required_path, src_dir):
    problems = []
    data = {}
    for d, fname in DICTS.items():
        for lang in LANGS:
            path = os.path.join(res_dir, "data_" + lang, fname)
            obj, err = load_dict(path)
            if err:
                problems.append(err)
            data[(d, lang)] = obj

    required, errs = load_required(required_path)
    problems += errs
    uses = scan_code(src_dir)
    if any(v is None for v in data.values()):
        return problems, 0, len(uses)

    def fname(d, lang):
        return "data_%s/%s" % (lang, DICTS[d])

    # Every key in both languages, with the same placeholders, and only valid conversions.
    for d in DICTS:
        en, zh = data[(d, "en")], data[(d, "zh")]
        for k in sorted(set(en) | set(zh)):
            for lang, tab in (("en", en), ("zh", zh)):
                if k not in tab:
                    problems.append("%s: missing key '%s' (present in the other language)"
                                    % (fname(d, lang), k))
            sigs = {}
            for lang, tab in (("en", en), ("zh", zh)):
                if k in tab:
                    sig, err = signature(tab[k])
                    if err:
                        problems.append("%s: '%s': %s" % (fname(d, lang), k, err))
                    sigs[lang] = sig
            if len(sigs) == 2 and sigs["en"] != sigs["zh"]:
                problems.append("%s '%s': placeholders differ: en '%s', zh '%s'"
                                % (DICTS[d], k, sigs["en"], sigs["zh"]))

    for d, key, want, where in required:
        for lang in LANGS:
            tab = data[(d, lang)]
            if key not in tab:
                problems.append("%s: missing key '%s' (required by %s)" % (fname(d, lang), key,
                                                                          where))
                continue
            got, _ = signature(tab[key])
            if got != want:
                problems.append("%s: '%s' has placeholders '%s', %s wants '%s'"
                                % (fname(d, lang), key, got, where, want or "none"))
            if not want and "%" in tab[key]:
                problems.append("%s: '%s' is shown unformatted but holds '%%'" % (fname(d, lang),
                                                                                key))

    for d, key, fam, where in uses:
        for lang in LANGS:
            tab = data[(d, lang)]
            if key is not None and key not in tab:
                problems.append("%s: missing key '%s' (used at %s)" % (fname(d, lang), key,
                                                                      where))
            if fam is not None and not any(fam.match(k) for k in tab):
                problems.append("%s: no key of the family '%s' (used at %s)"
                                % (fname(d, lang), fam.pattern, where))
    return problems, len(required), len(uses)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(here), help="checkout root")
    ap.add_argument("--required", help="required key list (default "
                                       "ROOT/tests/data/expected/strings.txt)")
    ap.add_argument("--res", help="resource root (default ROOT/res)")
    ap.add_argument("--src", help="code to scan (default ROOT/game)")
    args = ap.parse_args(argv)
    required = args.required or os.path.join(args.root, "tests", "data", "expected",
                                             "strings.txt")
    res = args.res or os.path.join(args.root, "res")
    src = args.src or os.path.join(args.root, "game")

    problems, n_req, n_uses = check(res, required, src)
    if problems:
        for p in problems:
            print("check_strings: " + p, file=sys.stderr)
        print("check_strings: %d problem(s)" % len(problems), file=sys.stderr)
        return 1
    print("check_strings: OK (%d required keys, %d lookups in the code)" % (n_req, n_uses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
