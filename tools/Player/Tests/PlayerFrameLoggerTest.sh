#!/bin/sh
# The boot data set's script runs until the player's own frame limit, however
# many frames that is, and logs a line every second of real time, not one
# per frame.
# usage: PlayerFrameLoggerTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() {
    "$player" --data "$data" "$@" >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "player exited with $status for $*"; cat "$log"; exit 1
    fi
}

# Past the 600 frames the script once stopped at.
run --frames 700 --unpaced
for expected in "Player quitting after 700 frames" \
    "FrameLogger: boot application quit after 700 frames, a line every 1 s"; do
    if ! grep -q -x -F "$expected" "$log"; then
        echo "missing line: $expected"; cat "$log"; exit 1
    fi
done

# 45 paced frames take at least 1.5 s at the default 30 frames a second:
# the first frame's line, at least one line after a second, and never as
# many lines as frames.
run --frames 45
lines=$(grep -c -E "^FrameLogger: boot frame [0-9]+$" "$log")
if ! grep -q -x -F "FrameLogger: boot frame 1" "$log" || [ "$lines" -lt 2 ]; then
    echo "expected the first frame's line and a line after a second"; cat "$log"; exit 1
fi
if [ "$lines" -gt 10 ]; then
    echo "$lines frame lines for 45 frames: not one a second"; cat "$log"; exit 1
fi
exit 0
