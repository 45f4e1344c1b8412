#!/bin/sh
# The first level's sliding tile plays its clip from the data build by
# itself (play automatically), and its probe logs after 30 frames how far the
# state has played and where the clip moved the tile: a slide along x at 2
# units a second, at the height the clip keeps (0.5). The unpaced player's
# clock is real time, so the time differs from run to run; the position
# must follow it.
# usage: PlayerAnimationTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$player" --data "$data" --frames 40 --unpaced >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
line=$(grep -E "^AnimationProbe: frame 30 playing True time [0-9.]+ position [0-9.-]+ 0\.500 0\.000$" "$log")
if [ -z "$line" ]; then
    echo "no probe line of a playing animation"; cat "$log"; exit 1
fi
echo "$line" | awk '{ t = $7; x = $9; d = x - 2 * t; if (t <= 0 || t >= 2 || d > 0.003 || d < -0.003) exit 1 }' || {
    echo "the position does not follow the clip: $line"; exit 1; }
exit 0
