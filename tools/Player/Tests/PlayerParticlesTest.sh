#!/bin/sh
# Loads the effects level into the running player: its emitter timer keeps
# the emitter quiet for a second, lets it emit for a second, then fades its
# emission out over one more; the particle count logged every 15 frames
# (30 frames of game time per second) rises, holds and falls back to none.
# With the real graphics device on a headless GL context.
# usage: PlayerParticlesTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$player" --data "$data" --frames 160 --unpaced --gfx --load-level Effects --at-frame 1 >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
# The graphics device's extension list (a line of GL_ names) holds
# "GL_KHR_no_error"; it is not a message.
if grep -v "^GL_" "$log" | grep -q "Error\|error\|Exception"; then
    echo "errors in the log"; cat "$log"; exit 1
fi
# "ParticleCountLogger: frame N particles P emit on|off rate R", in order.
awk '
    /^ParticleCountLogger: frame / {
        frame = $3; count = $5; emit = $7; rate = $9; lines++
        if (frame == 15 && (count != 0 || emit != "off")) { print "quiet before the delay: " $0; bad = 1 }
        if (frame == 45 && (count < 15 || emit != "on" || rate != 60)) { print "emitting at full rate: " $0; bad = 1 }
        if (frame == 45) peak = count
        if (frame == 90 && rate != 0) { print "faded out after the lead: " $0; bad = 1 }
        if (frame == 135 && count != 0) { print "every particle gone: " $0; bad = 1 }
    }
    END {
        if (lines < 9) { print "expected a line every 15 frames, got " lines; bad = 1 }
        exit bad
    }' "$log" || { cat "$log"; exit 1; }
exit 0
