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
    "FrameLogger: boot awake" \
    "Player started: level 0 loaded" \
    "FrameLogger: boot frame 1" \
    "FrameLogger: lobby awake" \
    "Player loaded level 1 (Lobby): 3 game objects" \
    "FrameLogger: lobby start" \
    "FrameLogger: lobby frame 1" \
    "Player quitting after 4 frames" \
    "FrameLogger: lobby application quit after 2 frames, a line every 1 s" \
    "Player shut down cleanly"
if grep -q "FrameLogger: boot application quit" "$log"; then
    echo "the first level's script outlived the load"; cat "$log"; exit 1
fi
# The graphics device's extension list (a line of GL_ names) holds
# "GL_KHR_no_error"; it is not a message.
if grep -v "^GL_" "$log" | grep -q "Error\|error\|Exception"; then
    echo "errors in the log"; cat "$log"; exit 1
fi

run --load-level 1 --at-frame 1 --additive
expect_in_order \
    "Player started: level 0 loaded" \
    "FrameLogger: boot frame 1" \
    "Player loaded level 0 (Boot, additive): 9 game objects" \
    "FrameLogger: lobby frame 1" \
    "Player quitting after 4 frames" \
    "Player shut down cleanly"
for expected in "FrameLogger: boot application quit after 4 frames, a line every 1 s" \
    "FrameLogger: lobby application quit after 3 frames, a line every 1 s"; do
    if ! grep -q -x -F "$expected" "$log"; then
        echo "both levels' scripts should see the quit: $expected"; cat "$log"; exit 1
    fi
done

run --load-level Nowhere --at-frame 1
expect_in_order \
    "Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings." \
    "Player could not load level Nowhere" \
    "Player quitting after 4 frames" \
    "FrameLogger: boot application quit after 4 frames, a line every 1 s" \
    "Player shut down cleanly"
exit 0
