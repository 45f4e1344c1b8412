#!/usr/bin/env python3
"""Checks the game's texts and sprite names against its font and atlases.

  check_interface_art.py SOURCES_DIR SCRIPTS_DIR

- every character of the scenes' label texts, the data tables and the game
  scripts' string literals is among the bitmap font's characters (printable
  ASCII, its "characters" and its characters file) and in one of its font
  files;
- every sprite name a scene gives a widget or a button, and every name the
  scripts build (rank badges, stars, result badges, portraits, record
  pictures), is a sprite of the atlas it is drawn from, and every name the
  scripts keep in a sprite constant (a "...Sprite..." string or string
  array) is a sprite of one of the atlases;
- every clip the table's scripts name (their "...Clip" and "...Sound"
  constants) is a sound under "Sounds/" in the resources or an animation
  clip of the data.
Prints each fault and exits 1 when there is one.
"""
import glob
import json
import os
import re
import subprocess
import sys

INTERFACE_ATLAS, AVATAR_ATLAS = 5124, 5144

# Names the scripts make at run time, by the atlas they draw from.
SCRIPT_SPRITES = {
    INTERFACE_ATLAS: ["rank_%d" % t for t in range(6)]  # the six tiers of Player.TierOfLevel
    + ["star_on", "star_off", "star_full", "star_empty"]
    + ["badge_%d" % b for b in range(1, 5)] + ["badge_special"]
    + ["group_1", "kind_0", "kind_1", "Spinner", "Board Panel", "Board Row"]
    + ["Match Badge Free", "Match Badge Fee", "Match Badge Full", "Match Tier Bronze", "Match Tier Silver",
       "Match Tier Gold"],
    AVATAR_ATLAS: ["portrait_%s%d" % (row, c) for row in "ab" for c in range(4)]
    + ["head_%d" % k for k in range(1, 6)] + ["headB_%d" % k for k in range(1, 6)]
    + ["Avatar %s%d" % (row, k) for row in "AB" for k in range(1, 6)],
}
SPRITE_FIELDS = ("spriteName", "restSpriteName", "overSpriteName", "downSpriteName", "disabledSprite",
                 "highlightSpriteName", "backgroundSpriteName")


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def objects(document):
    """Every scene object: the levels' lists (a base) or their "with" lists."""
    for level in [document.get("level", [])] + document.get("levels", []):
        for o in level.get("with", []) if isinstance(level, dict) else level:
            yield o


def fields(o):
    for c in o.get("components", []):
        values = {f.get("name"): f.get("value") for f in c.get("fields", []) if isinstance(f, dict)}
        yield values


def font_charset(path):
    out = subprocess.run(["fc-query", "--format=%{charset}\n", path], capture_output=True, text=True).stdout
    codes = set()
    for part in out.split():
        lo, _, hi = part.partition("-")
        try:
            a = int(lo, 16)
            b = int(hi, 16) if hi else a
        except ValueError:
            continue
        codes.update(range(a, b + 1))
    return codes


def main():
    sources, scripts = sys.argv[1], sys.argv[2]
    data, game = load(os.path.join(sources, "Data.json")), load(os.path.join(sources, "Game.json"))
    faults = []

    atlases, font = {}, None
    for asset in data.get("sharedAssets", []):
        if asset.get("class") == "WidgetAtlas":
            atlases[asset["id"] + 4] = {s["name"] for s in asset["sprites"]}
        if asset.get("class") == "BitmapFont" and asset.get("name") == "Interface Font":
            font = asset

    # Sprite names of the scenes.
    for document in (data, game):
        for o in objects(document):
            for values in fields(o):
                atlas = values.get("atlas")
                atlas_id = atlas.get("asset") if isinstance(atlas, dict) else INTERFACE_ATLAS
                for name in SPRITE_FIELDS:
                    sprite = values.get(name)
                    if isinstance(sprite, str) and sprite and atlas_id in atlases and sprite not in atlases[atlas_id]:
                        faults.append("%s: sprite \"%s\" is not in atlas %d" % (o.get("name"), sprite, atlas_id))
    for atlas_id, names in SCRIPT_SPRITES.items():
        for name in names:
            if name not in atlases.get(atlas_id, set()):
                faults.append("scripts: sprite \"%s\" is not in atlas %d" % (name, atlas_id))

    every_sprite = set().union(*atlases.values())
    sprite_constant = re.compile(r'(?:const|static readonly) string(?:\[\])?\s+\w*Sprite\w*\s*=\s*([^;]*);')
    clip_constant = re.compile(r'const string\s+\w*(?:Clip|Sound)\s*=\s*"([^"]*)"')
    sounds = {r["path"][len("Sounds/"):] for r in data.get("resources", []) if r.get("path", "").startswith("Sounds/")}
    clips = {a.get("name") for a in data.get("sharedAssets", []) if a.get("class") == "AnimationClip"}
    for path in sorted(glob.glob(os.path.join(scripts, "Game", "**", "*.cs"), recursive=True)):
        if "/Tests/" in path:
            continue
        with open(path, encoding="utf-8") as f:
            source = f.read()
        where = os.path.relpath(path, scripts)
        for value in sprite_constant.findall(source):
            for name in re.findall(r'"([^"]*)"', value):
                if name and name not in every_sprite:
                    faults.append("%s: sprite \"%s\" is in no atlas" % (where, name))
        if "/Table/" in path:
            for name in clip_constant.findall(source):
                if name not in sounds and name not in clips:
                    faults.append("%s: clip \"%s\" is neither a sound nor an animation clip" % (where, name))

    # Characters of every text.
    texts = []
    for document in (data, game):
        for o in objects(document):
            for values in fields(o):
                if isinstance(values.get("text"), str):
                    texts.append((o.get("name"), values["text"]))
    for table in glob.glob(os.path.join(sources, "Tables", "*.xml")):
        with open(table, encoding="utf-8") as f:
            texts.append((os.path.basename(table), re.sub(r"<[^>]*>", "", f.read())))
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for path in glob.glob(os.path.join(scripts, "**", "*.cs"), recursive=True):
        if "/Tests/" in path or "/Examples/" in path:
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                code = line.split("//", 1)[0] if '"' not in line.split("//", 1)[0] else line
                for text in literal.findall(code):
                    texts.append((os.path.relpath(path, scripts), text))
    known = set(range(32, 127))
    known.update(ord(c) for c in font.get("characters", ""))
    with open(os.path.join(sources, font["charactersFile"]), encoding="utf-8") as f:
        known.update(ord(c) for c in f.read() if c not in "\r\n")
    if font.get("characterSet"):
        # Every pair of the set's two-byte (EUC) form, as the data build reads it.
        for lead in range(0xA1, 0xFF):
            for trail in range(0xA1, 0xFF):
                try:
                    known.update(ord(c) for c in bytes((lead, trail)).decode(font["characterSet"]))
                except UnicodeDecodeError:
                    pass
    drawable = font_charset(font["file"]) | font_charset(font["fallbackFile"])
    missing = {}
    for where, text in texts:
        for c in text:
            code = ord(c)
            if code < 32 or code in (0x200B, 0xFEFF):
                continue
            if code not in known or code not in drawable:
                missing.setdefault(c, where)
    for c, where in sorted(missing.items()):
        faults.append("%s: \"%s\" (U+%04X) is not a character of the interface font" % (where, c, ord(c)))

    for fault in faults:
        print(fault)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
