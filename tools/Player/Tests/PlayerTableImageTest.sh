#!/bin/sh
# Loads the table level into the player on the headless GL device at 1024x768:
# its probe deals the four hands, fills the pools and shows a pung on a fixed
# clock and reports the faces, clips, sound sources, layers and tag it finds
# in the data; the frame read back is compared with the stored reference. A
# failing run leaves the frame it saw as PlayerTableImage.png in the working
# folder.
# usage: PlayerTableImageTest.sh <player> <data folder> <reference.png> <compare script>
player="$1"; data="$2"; reference="$3"; compare="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$player" --data "$data" --load-level Table --at-frame 1 --frames 30 --unpaced --gfx --size 1024x768 \
    --screenshot "$work/table.png" --screenshot-frame 25 >"$work/log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$work/log"; exit 1
fi
for expected in "Player loaded level 5 (Table): 86 game objects" \
    "TableProbe: dealt 4 hands, 24 discards and a pung" \
    "TableProbe: 84 faces, 9 of 9 clips, 7 sound sources, layers 8 and 9, 13 own tiles tagged" \
    "Player shut down cleanly"; do
    if ! grep -q -F -x "$expected" "$work/log"; then
        echo "missing line: $expected"; cat "$work/log"; exit 1
    fi
done
for unwanted in "Exception" "could not be loaded" "cannot be loaded" "is not a texture" "has errors"; do
    if grep -q "$unwanted" "$work/log"; then
        echo "unexpected: $unwanted"; cat "$work/log"; exit 1
    fi
done
# Edges may move by a pixel between renderer builds; the faces, pools and
# meld may not.
if ! python3 "$compare" "$work/table.png" "$reference" 24 0.002; then
    cp "$work/table.png" PlayerTableImage.png
    echo "the frame differs from $reference; it is in $(pwd)/PlayerTableImage.png"
    exit 1
fi
exit 0
