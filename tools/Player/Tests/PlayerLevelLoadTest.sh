#!/bin/sh
# Loads the data set's second level into the running player: by name as a
# single load (the first level's objects are gone, the new level's script
# wakes and runs), by index additively (both levels' objects stay), and a
# name that is not a level (the error, the player runs on). With the real
# graphics device on a headless GL context.
# usage: PlayerLevelLoadTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() {
    "$player" --data "$data" --frames 4 --unpaced --gfx "$@" >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "player exited with $status for $*"; cat "$log"; exit 1
    fi
}

# The lines in their order.
expect_in_order() {
    line=0
    for expected in "$@"; do
        found=$(awk -v want="$expected" -v after="$line" 'NR > after && $0 == want { print NR; exit }' "$log")
        if [ -z "$found" ]; then
            echo "missing line (after line $line): $expected"; cat "$log"; exit 1
        fi
        line=$found
    done
}

run --load-level Lobby --at-frame 2
expect_in_order \
    "FrameLogger: awake" \
    "Player started: level 0 loaded" \
    "FrameLogger: frame 2" \
    "FrameLogger: awake" \
    "Player loaded level 1 (Lobby): 3 game objects" \
    "FrameLogger: start" \
    "FrameLogger: lobby quits after 600 frames" \
    "FrameLogger: frame 1" \
    "FrameLogger: frame 2" \
    "Player quitting after 4 frames" \
    "FrameLogger: application quit" \
    "Player shut down cleanly"
if grep -q "FrameLogger: frame 3" "$log"; then
    echo "the first level's script outlived the load"; cat "$log"; exit 1
fi
if grep -q "Error\|error\|Exception" "$log"; then
    echo "errors in the log"; cat "$log"; exit 1
fi

run --load-level 1 --at-frame 1 --additive
expect_in_order \
    "Player started: level 0 loaded" \
    "FrameLogger: frame 1" \
    "Player loaded level 0 (Boot, additive): 7 game objects" \
    "FrameLogger: frame 2" \
    "FrameLogger: frame 4" \
    "Player shut down cleanly"
if [ "$(grep -c -x "FrameLogger: application quit" "$log")" -ne 2 ]; then
    echo "both levels' scripts should see the quit"; cat "$log"; exit 1
fi

run --load-level Nowhere --at-frame 1
expect_in_order \
    "Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings." \
    "Player could not load level Nowhere" \
    "FrameLogger: frame 4" \
    "Player shut down cleanly"
exit 0
