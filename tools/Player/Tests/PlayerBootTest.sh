#!/bin/sh
# Starts the real player on the built data folder for a number of frames and
# checks the log lines of start-up, of the first game script and of a clean
# shut-down, in their order.
# usage: PlayerBootTest.sh <player> <data folder> <frames>
player="$1"; data="$2"; frames="$3"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$player" --data "$data" --frames "$frames" --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
line=0
for expected in \
    "Initialize engine version: 2.1.3k5" \
    "FrameLogger: boot awake" \
    "Player started: level 0 loaded" \
    "FrameLogger: boot start" \
    "FrameLogger: boot frame 1" \
    "Player quitting after $frames frames" \
    "FrameLogger: boot application quit after $frames frames, a line every 1 s" \
    "Player shut down cleanly"
do
    found=$(grep -n -F -x -m1 "$expected" "$log" | cut -d: -f1)
    if [ -z "$found" ]; then
        echo "missing line: $expected"; cat "$log"; exit 1
    fi
    if [ "$found" -le "$line" ]; then
        echo "out of order: $expected"; cat "$log"; exit 1
    fi
    line=$found
done
if grep -q "Error\|error\|Exception" "$log"; then
    echo "errors in the log"; cat "$log"; exit 1
fi
exit 0
