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
