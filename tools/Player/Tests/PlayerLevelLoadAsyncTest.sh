#!/bin/sh
# A script loads the lobby additively in the background, waits for the
# operation in a coroutine and logs when it is done: the coroutine resumes
# only after the lobby's objects have woken (their Start may come later in
# the same frame), with the operation done, and
# then asks the player to quit long before the frame limit.
# The lobby's Start is not ordered against the resume: the operation's
# callback comes in the main-thread step that finished the level when the
# loading thread files it as finished in time, else in the next frame's step,
# after the frame's Start pass.
# usage: PlayerLevelLoadAsyncTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$player" --data "$data" --frames 1200 --gfx --load-level AsyncLoader --at-frame 1 >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi

# Each line after the one before; the level loaded in the background holds
# the only behaviour that wakes after the loader's first line.
find_after() {
    awk -v want="$1" -v after="$2" 'NR > after && $0 == want { print NR; exit }' "$log"
}
line=0
loading=0
for expected in \
    "Player loaded level 2 (AsyncLoader): 1 game objects" \
    "AsyncLevelLoader: loading Lobby done=False" \
    "FrameLogger: lobby awake" \
    "AsyncLevelLoader: Lobby loaded done=True progress=1 level=AsyncLoader" \
    "Player shut down cleanly"; do
    found=$(find_after "$expected" "$line")
    if [ -z "$found" ]; then
        echo "missing line (after line $line): $expected"; cat "$log"; exit 1
    fi
    line=$found
    [ "$expected" = "AsyncLevelLoader: loading Lobby done=False" ] && loading=$found
done
if [ -z "$(find_after "FrameLogger: lobby start" "$loading")" ]; then
    echo "the lobby's behaviour never started"; cat "$log"; exit 1
fi
if grep -q "Player quitting after 1200 frames" "$log"; then
    echo "the coroutine never resumed"; cat "$log"; exit 1
fi
# The graphics device's extension list (a line of GL_ names) holds
# "GL_KHR_no_error"; it is not a message.
if grep -v "^GL_" "$log" | grep -q "Error\|error\|Exception"; then
    echo "errors in the log"; cat "$log"; exit 1
fi
exit 0
