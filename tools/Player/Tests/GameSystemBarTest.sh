#!/bin/sh
# The system bar as a desktop player sees it: the game on a desktop platform
# code in a virtual display against the loopback test servers, the bar shown
# with its desktop buttons from the start, a guest signed in with the quick
# button, and the bar's 奖励 button, usable once the hall is reached,
# showing the play reward panel beside the hall with one click and hiding it
# with the next (the shell reports the pointer as touches and as the mouse:
# each click counts once). Skips (77) without xvfb-run.
# usage: GameSystemBarTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
. "$(dirname "$0")/GameServersSupport.sh"
# The quick sign-in button at (0, -130), then the bar's 奖励 button at
# (140, 350), in window pixels of the 1024x768 window.
cat >"$out/bar-events" <<'EVENTS'
60 down 512 514
62 up 512 514
220 down 652 34
222 up 652 34
260 down 652 34
262 up 652 34
EVENTS
run_game "$out/bar-events" 320 --platform 13
expect_in_order \
    "SystemBar: shown with the full-screen switch and the recharge link" \
    "HallController: signed in, Sign In is closed and the hall is shown" \
    "SystemBar: Play Reward is shown" \
    "SystemBar: Play Reward is hidden" \
    "Player shut down cleanly"
if [ "$(grep -c "SystemBar: Play Reward is" "$out/log")" -ne 2 ]; then
    echo "each click toggles the play reward panel once"; cat "$out/log"; exit 1
fi
refuse_in_log "has no button" "a second screen named"
exit 0
