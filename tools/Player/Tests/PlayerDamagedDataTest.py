#!/usr/bin/env python3
"""Copies of the data folder damaged at chosen places: "mainData" (the first
level and the global managers), its shared assets and the built-in resources
as the player starts, and "level0" loaded with --load-level. Each copy must
end the run with a failure status and a line naming the damaged file and what
is wrong (a damaged copy used to run on, mostly without a word), and no line
naming another file as the damaged one.

usage: PlayerDamagedDataTest.py <player> <built data folder>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HEADER = 20
ENTRY = 20


def object_table(data):
    """(offset of the first entry, entries as (at, localID, start, size, classID)),
    and the offset just past the table, of a version-9 file without type trees."""
    at = data.index(b"\0", HEADER) + 1  # past the engine version
    at += 4  # build target
    types, wide, count = struct.unpack_from("<iii", data, at)
    assert types == 0 and wide == 0, "a file with type trees or wide IDs"
    at += 12
    entries = []
    for k in range(count):
        local, start, size, _, cls = struct.unpack_from("<IIIiH", data, at + k * ENTRY)
        entries.append((at + k * ENTRY, local, start, size, cls))
    return entries, at + count * ENTRY


def put(data, at, fmt, value):
    struct.pack_into(fmt, data, at, value)


def first(entries, cls):
    return next(e for e in entries if e[4] == cls)


GAME_OBJECT = 1
TRANSFORM = 4
SCRIPT_BEHAVIOUR = 114


# Each case: (name, how it damages the bytes, the parts of a line the log must hold).
def overlap(d, entries, end):
    # The second object's start moved back onto the first.
    put(d, entries[1][0] + 4, "<I", entries[0][2] + 8)


def grown(d, entries, end):
    # The first object's size runs into the second.
    put(d, entries[0][0] + 8, "<I", entries[0][3] + 16)


def unknown_class(d, entries, end):
    put(d, first(entries, GAME_OBJECT)[0] + 16, "<H", 0x7FF0)


def destroyed_mark(d, entries, end):
    put(d, first(entries, GAME_OBJECT)[0] + 18, "<H", 0xFF)


def external_name(d, entries, end):
    at = d.index(b"sharedassets0.assets", end)
    d[at] = ord("X")


def component_count(d, entries, end):
    # A game object claiming far more components than its bytes hold.
    data_offset = struct.unpack_from(">I", d, 12)[0]
    put(d, data_offset + first(entries, GAME_OBJECT)[2], "<i", 0x7FFFFFFF)


def header_size(d, entries, end):
    put(d, 4, ">I", len(d) + 100)


def object_data(d, entry):
    return struct.unpack_from(">I", d, 12)[0] + entry[2]


def widgets_name(d, entries, end):
    at = d.index(b"widgets.assets", end)
    d[at] = ord("X")


def script_missing(d, entries, end):
    # The behaviour's script reference emptied: it reads its base fields only,
    # not the script's fields stored after them.
    put(d, object_data(d, first(entries, SCRIPT_BEHAVIOUR)) + 12, "<q", 0)


def child_count(d, entries, end):
    # A transform claiming far more children than its bytes hold; its game
    # object lists it.
    put(d, object_data(d, first(entries, TRANSFORM)) + 48, "<i", 0x7FFFFFFF)


# The file is not there at all.
REMOVED = None

RESOURCES = "tavro default resources"


CASES = [
    ("mainData", "objects laid over each other", overlap, ["mainData'", "places objects"]),
    ("mainData", "an object grown into the next", grown, ["mainData'", "places objects"]),
    ("mainData", "a class ID no class has", unknown_class,
     ["'mainData': object", "has the class ID 32752, which this player does not know"]),
    ("mainData", "a damaged name of a file it refers to", external_name,
     ["'Xharedassets0.assets', which 'mainData' refers to, is missing"]),
    ("mainData", "a game object's impossible component count", component_count, ["mainData'", "is corrupted"]),
    ("mainData", "a file size past its end", header_size, ["mainData'", "its header gives a file of"]),
    ("level0", "objects laid over each other", overlap, ["level0'", "places objects"]),
    ("level0", "a class ID no class has", unknown_class,
     ["'level0': object", "has the class ID 32752, which this player does not know"]),
    ("level0", "a game object's impossible component count", component_count,
     ["'level0': object", "is corrupted"]),
    ("level0", "a damaged name of a file it refers to", external_name,
     ["'Xharedassets0.assets', which 'level0' refers to, is missing"]),
    ("level0", "a file size past its end", header_size, ["level0'", "its header gives a file of"]),
    ("level0", "a script behaviour read at another length", script_missing,
     ["'level0': object", "(MonoBehaviour) is corrupted"]),
    ("mainData", "a script behaviour read at another length", script_missing,
     ["'mainData': object", "(MonoBehaviour) is corrupted"]),
    ("level0", "a component its game object lists is damaged", child_count, ["'level0': object", "is corrupted"]),
    ("sharedassets0.assets", "a class ID no class has", unknown_class,
     ["'sharedassets0.assets': object", "has the class ID 32752, which this player does not know"]),
    ("sharedassets0.assets", "a damaged name of a file it refers to", widgets_name,
     ["'Xidgets.assets', which 'sharedassets0.assets' refers to, is missing"]),
    (RESOURCES, "no built-in resources file", REMOVED, ["the built-in resources file '", RESOURCES + "' is missing"]),
    (RESOURCES, "a file size past its end", header_size,
     ["the built-in resources file '", RESOURCES + "' cannot be read: its header gives a file of"]),
]


def main():
    player, built = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp()
    failed = 0
    try:
        # Not named "Data", beside nothing else: the player reads the data
        # folder's own built-in resources, whatever the folder is called.
        data = os.path.join(work, "copy")
        shutil.copytree(built, data, symlinks=True)
        for target, name, damage, parts in CASES:
            original = open(os.path.join(built, target), "rb").read()
            if damage is REMOVED:
                os.remove(os.path.join(data, target))
            else:
                damaged = bytearray(original)
                entries, end = object_table(original)
                damage(damaged, entries, end)
                with open(os.path.join(data, target), "wb") as f:
                    f.write(damaged)
            args = [player, "--data", data, "--frames", "3", "--unpaced"]
            if target == "level0":
                args += ["--load-level", "1"]
            run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            log = run.stdout.decode("utf-8", "replace")
            with open(os.path.join(data, target), "wb") as f:
                f.write(original)
            lines = [l for l in log.splitlines() if all(p in l for p in parts)]
            # Only the damaged file is named as the file of what is damaged.
            others = [l for l in log.splitlines()
                      if any("of the file '%s'" % f in l for f in ("mainData", "level0") if f != target)]
            what = target + ", " + name
            if run.returncode == 0 or run.returncode < 0:
                print(what + ": the player ended with status %d" % run.returncode)
                failed += 1
            elif not lines:
                print(what + ": no line holds " + " and ".join(repr(p) for p in parts))
                failed += 1
            elif others:
                print(what + ": another file is named: " + others[0].strip())
                failed += 1
            if run.returncode == 0 or not lines or others:
                print(log)
            else:
                print(what + ": status %d, %s" % (run.returncode, lines[0].strip()))
        # Any nonzero destroyed mark only leaves its object out: the player
        # runs on without it.
        for target in ("mainData", "level0"):
            original = open(os.path.join(built, target), "rb").read()
            marked = bytearray(original)
            entries, end = object_table(original)
            destroyed_mark(marked, entries, end)
            with open(os.path.join(data, target), "wb") as f:
                f.write(marked)
            args = [player, "--data", data, "--frames", "3", "--unpaced"]
            if target == "level0":
                args += ["--load-level", "1"]
            run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            with open(os.path.join(data, target), "wb") as f:
                f.write(original)
            if run.returncode != 0:
                print(target + ", a destroyed mark of 255: the player ended with status %d" % run.returncode)
                print(run.stdout.decode("utf-8", "replace"))
                failed += 1
        # The undamaged copy still runs.
        run = subprocess.run([player, "--data", data, "--frames", "3", "--unpaced", "--load-level", "1"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        if run.returncode != 0:
            print("the undamaged copy ended with status %d" % run.returncode)
            print(run.stdout.decode("utf-8", "replace"))
            failed += 1
    finally:
        shutil.rmtree(work)
    print("%d passed, %d failed" % (len(CASES) + 3 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
