#!/usr/bin/env python3
"""Checks that the game's hall lays its top strip out without overlaps.

  check_hall_layout.py SOURCES_DIR

Reads the hall as the game builds it (Game.json's hall: Data.json's "Hall"
level less what it leaves out, with what it adds) and works out, in the
interface's units, the clip area of the announcement marquee and the boxes
of the desktop system bar's buttons (their colliders). The marquee scrolls
its texts across its whole clip area, so no button of the bar may lie in it:
the texts ran behind the bar's buttons and only fragments showed.
Prints each fault and exits 1 when there is one.
"""
import json
import os
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def hall_objects(sources):
    data = load(os.path.join(sources, "Data.json"))
    game = load(os.path.join(sources, "Game.json"))
    entry = next(level for level in game["levels"] if isinstance(level, dict) and level.get("from") == "Hall")
    # The base's levels by their build settings' names: level 0 is its
    # "level", level k its "levels"[k - 1].
    settings = next(m for m in data["managers"] if isinstance(m, dict) and m.get("class") == "BuildSettings")
    levels = [data["level"]] + data["levels"]
    names = [os.path.splitext(os.path.basename(path))[0] for path in settings["levels"]]
    if "Hall" not in names:
        raise SystemExit("check_hall_layout: Data.json's build settings name no \"Hall\" level")
    base = levels[names.index("Hall")]
    left_out = set(entry.get("without", []))
    return [o for o in base if o.get("name") not in left_out] + entry.get("with", [])


def world_position(objects, name):
    """The object's position under the interface root: the sum of its and its
    parents' positions (the hall's strips are neither turned nor scaled)."""
    by_name = {}
    for o in objects:
        by_name.setdefault(o["name"], o)
    x = y = 0.0
    o = by_name[name]
    while o is not None:
        p = o.get("position", [0, 0, 0])
        x, y = x + p[0], y + p[1]
        o = by_name.get(o.get("parent")) if o.get("parent") else None
    return x, y


def field(o, name):
    for c in o.get("components", []):
        for f in c.get("fields", []):
            if f.get("name") == name:
                return f.get("value")
    return None


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


def main():
    objects = hall_objects(sys.argv[1])
    by_name = {o["name"]: o for o in objects}
    faults = []
    marquee = by_name.get("Marquee")
    bar = [o for o in objects if o.get("parent") == "System Bar"]
    if marquee is None or not bar:
        faults.append("the hall has no marquee or no system bar buttons")
    else:
        clip = field(marquee, "clipRect")
        mx, my = world_position(objects, "Marquee")
        area = (mx + clip[0] - clip[2] / 2, mx + clip[0] + clip[2] / 2, my + clip[1] - clip[3] / 2, my + clip[1] + clip[3] / 2)
        for button in bar:
            box = next((c for c in button.get("components", []) if c.get("class") == "BoxCollider"), None)
            if box is None:
                continue
            bx, by = world_position(objects, button["name"])
            w, h = box["size"][0], box["size"][1]
            rect = (bx - w / 2, bx + w / 2, by - h / 2, by + h / 2)
            if overlaps(area, rect):
                faults.append("the marquee's clip area %s covers the system bar's %s %s" % (area, button["name"], rect))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
