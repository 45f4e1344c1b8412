#!/usr/bin/env python3
"""Checks that the game's hall lays its top strip out without overlaps.

  check_hall_layout.py SOURCES_DIR

Reads the hall as the game builds it (Game.json's hall: Data.json's "Hall"
level less what it leaves out, with what it adds) and works out, in the
interface's units, the clip area of the announcement marquee on each
platform, the boxes of the desktop system bar's buttons (their colliders)
and the phone's menu handle. The marquee scrolls its texts across its whole
clip area, so no button of the top may lie in it: on the desktop the texts
ran behind the bar's buttons and only fragments showed. And it takes the
top the platform leaves free, from the hall's left edge to the first
button: the desktop's clip on the phone, where no bar stands, left the
top's right half empty.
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


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


# The scripts of the widget panel and of the desktop's placement.
PANEL_SCRIPT = 6305
DESKTOP_PLACEMENT_SCRIPT = 6329
# How far from the hall's left edge and from the first button of the top the
# marquee's clip area may end.
REACH = 40


def script_fields(o, script):
    for c in o.get("components", []):
        if c.get("script") == script:
            return {f["name"]: f["value"] for f in c.get("fields", [])}
    return None


def box(objects, o, size):
    x, y = world_position(objects, o["name"])
    return (x - size[0] / 2, x + size[0] / 2, y - size[1] / 2, y + size[1] / 2)


def clip_area(objects, marquee, desktop):
    """The marquee's clip area on the phone or, with desktop, on a desktop."""
    x, y = world_position(objects, "Marquee")
    clip = script_fields(marquee, PANEL_SCRIPT)["clipRect"]
    placement = script_fields(marquee, DESKTOP_PLACEMENT_SCRIPT) if desktop else None
    if placement is not None:
        own = marquee.get("position", [0, 0, 0])
        x, y = x - own[0] + placement["position"][0], y - own[1] + placement["position"][1]
        clip = placement["clipRect"]
    return (x + clip[0] - clip[2] / 2, x + clip[0] + clip[2] / 2, y + clip[1] - clip[3] / 2, y + clip[1] + clip[3] / 2)


def check_top(platform, area, hall, buttons, faults):
    """The clip area lies clear of the top's buttons and reaches from the
    hall's left edge to the first of them."""
    for name, rect in buttons:
        if overlaps(area, rect):
            faults.append("the %s's marquee clip area %s covers %s %s" % (platform, area, name, rect))
    if area[0] > hall[0] + REACH:
        faults.append("the %s's marquee clip area %s starts right of the hall's left edge %s" % (platform, area, hall[0]))
    first = min(rect[0] for _, rect in buttons)
    if area[1] < first - REACH:
        faults.append("the %s's marquee clip area %s ends well left of the top's first button at %s" % (platform, area, first))


def main():
    objects = hall_objects(sys.argv[1])
    by_name = {o["name"]: o for o in objects}
    faults = []
    marquee = by_name.get("Marquee")
    hall = by_name.get("Hall Background")
    handle = by_name.get("Handle Back")
    bar = [o for o in objects if o.get("parent") == "System Bar"]
    if marquee is None or hall is None or handle is None or not bar:
        faults.append("the hall has no marquee, no background, no menu handle or no system bar buttons")
    else:
        hall_box = box(objects, hall, hall["scale"])
        # The phone's top: the lobby menu bar's handle; the desktop's: the system bar.
        check_top("phone", clip_area(objects, marquee, False), hall_box,
                  [("the menu handle", box(objects, handle, handle["scale"]))], faults)
        buttons = []
        for button in bar:
            collider = next((c for c in button.get("components", []) if c.get("class") == "BoxCollider"), None)
            if collider is not None:
                buttons.append(("the system bar's " + button["name"], box(objects, button, collider["size"])))
        check_top("desktop", clip_area(objects, marquee, True), hall_box, buttons, faults)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
