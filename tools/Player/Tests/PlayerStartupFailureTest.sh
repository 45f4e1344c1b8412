#!/bin/sh
# Start-up failures stop the player with their own log lines and a failure
# status, before any frame runs.
# usage: PlayerStartupFailureTest.sh <player> <data build tool> <built data folder>
player="$1"; databuild="$2"; built="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect <case> <data folder> <line>...
expect() {
    name="$1"; data="$2"; shift 2
    "$player" --data "$data" --frames 1 --unpaced >"$work/log" 2>&1
    status=$?
    if [ "$status" -eq 0 ]; then
        echo "$name: the player started"; cat "$work/log"; failed=1; return
    fi
    for line in "$@"; do
        if ! grep -q -F -x -- "$line" "$work/log"; then
            echo "$name: missing line: $line"; cat "$work/log"; failed=1
        fi
    done
    if grep -q -E "^FrameLogger: .*frame [0-9]+$" "$work/log"; then
        echo "$name: a frame ran"; failed=1
    fi
}

# A data folder with the assemblies but without "mainData".
mkdir -p "$work/empty"
cp -r "$built/Managed" "$work/empty/Managed"
expect "no mainData" "$work/empty" \
    "No mainData file was found, quitting player!" \
    "   engine intialization failed"

# The quality settings of slot 13 must be in the file before graphics start.
mkdir -p "$work/noquality"
cp -r "$built/Managed" "$work/noquality/Managed"
cat >"$work/noquality.json" <<'JSON'
{"managers": ["PlayerSettings", "InputManager", "TagManager", "RenderManager", "BuildSettings"],
 "sharedAssets": [], "level": [{"name": "Alone", "components": []}]}
JSON
"$databuild" --sources "$work/noquality.json" --out "$work/noquality" || { echo "data build failed"; exit 1; }
expect "no quality settings" "$work/noquality" \
    "PlayerInitEngineNoGraphics settings: Could not preload global game manager #13" \
    "   engine intialization failed"

# expect_part <case> <data folder> <line part>...: the player stops before a
# frame with a failure status and a line holding each part.
expect_part() {
    name="$1"; data="$2"; shift 2
    "$player" --data "$data" --frames 1 --unpaced >"$work/log" 2>&1
    status=$?
    if [ "$status" -eq 0 ]; then
        echo "$name: the player started"; cat "$work/log"; failed=1; return
    fi
    for part in "$@"; do
        if ! grep -q -F -- "$part" "$work/log"; then
            echo "$name: missing: $part"; cat "$work/log"; failed=1
        fi
    done
    if grep -q -E "^FrameLogger: .*frame [0-9]+$" "$work/log"; then
        echo "$name: a frame ran"; failed=1
    fi
}

# A truncated copy of the first level's shared assets: the file is named with
# why, before the level's behaviours lose their scripts.
rm -rf "$work/shared"
cp -r "$built" "$work/shared"
size=$(wc -c <"$built/sharedassets0.assets")
head -c $((size / 2)) "$built/sharedassets0.assets" >"$work/shared/sharedassets0.assets"
expect_part "truncated shared assets" "$work/shared" \
    "The first level could not be loaded: 'sharedassets0.assets': its header gives a file of $size bytes, but $((size / 2)) are there" \
    "   first level loading failed"
if grep -q "The referenced script on this Behaviour is missing!" "$work/log"; then
    echo "truncated shared assets: the level was loaded without its scripts"; failed=1
fi

# One of the first level's game objects in "mainData" with an impossible
# component count: the level is not whole, the player says where and stops.
rm -rf "$work/level"
cp -r "$built" "$work/level"
"$databuild" --dump "$built/mainData" >"$work/dump.json" 2>/dev/null || { echo "dump failed"; exit 1; }
python3 - "$work/dump.json" "$work/level/mainData" <<'PY' || { echo "no level game object to damage"; exit 1; }
import json, sys
dump = json.load(open(sys.argv[1]))
target = [o for o in dump["objects"] if o["class"] == "GameObject" and o["localID"] > 18][0]
with open(sys.argv[2], "r+b") as f:
    f.seek(target["byteStart"])  # from the start of the file
    f.write(b"\xff\xff\xff\x7f")
PY
expect_part "damaged level object" "$work/level" \
    "The first level could not be loaded: 'mainData': object " \
    "   first level loading failed"

# Malformed sources are refused by the data build with a message, not a crash.
printf '{"managers": [' >"$work/broken.json"
if "$databuild" --sources "$work/broken.json" --out "$work/broken" 2>"$work/log"; then
    echo "malformed sources were accepted"; failed=1
elif ! grep -q "malformed JSON" "$work/log"; then
    echo "no message for malformed sources"; cat "$work/log"; failed=1
fi

# A truncated data file dumps as an error, not a crash.
head -c 40 "$built/mainData" >"$work/truncated"
"$databuild" --dump "$work/truncated" >"$work/log" 2>&1
status=$?
if [ "$status" -gt 1 ]; then
    echo "dumping a truncated file crashed ($status)"; cat "$work/log"; failed=1
fi
exit $failed
