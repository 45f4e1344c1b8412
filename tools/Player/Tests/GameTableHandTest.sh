#!/bin/sh
# A newcomer's first hand: the loopback test servers, the game in a virtual
# display signed in as a guest (as GameSignInTest.sh does), the first room
# entered, the table level loaded on the seat the server gives, the deal,
# and the hand played against the scripted table with the turn timer's
# automatic play (nobody touches a tile) until the result board closes, the
# level after the table takes the table away and the hall, kept beside it
# from the first level, opens on the hall for the signed-in player. Skips (77) without xvfb-run.
# usage: GameTableHandTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
. "$(dirname "$0")/GameServersSupport.sh"
frames=${TAVRO_TABLE_FRAMES:-3600}
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 400 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 380 "$shell" --data "$data" --size 1024x768 --frames "$frames" --input-events "$out/signin-events" \
    >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi
[ -n "${TAVRO_KEEP_LOG:-}" ] && cp "$out/log" "$TAVRO_KEEP_LOG"

in_order "$out/log" \
    "HallController: signed in, Sign In is closed and the hall is shown" \
    "RoomListScreen: the room was entered" \
    "TableLevelSwitch: seated at table 1, loading level Table" \
    "TableLevelSwitch: at table 1, the seat is ready" \
    "TableLevelSwitch: a hand is dealt at table 1" \
    "TableLevelSwitch: the table is left, loading level AfterTable" \
    "TableLevelSwitch: the table is left, the hall is back" \
    "HallController: back from the table, the hall is shown" \
    "Player shut down cleanly"
# The hall is the first level's, kept: none starts again after the table
# (a hall that starts signed in opens on the hall and says so).
if [ "$(grep -c "^TableLevelSwitch: the hall's .* objects are kept for the run" "$out/log")" -ne 1 ] ||
   grep -q "^HallController: the hall is shown (" "$out/log"; then
    echo "the hall was made again after the table"; cat "$out/log"; exit 1
fi
# The scripted table's side: the seat got ready, the deal and the special
# tiles were shown, the player discarded (the turn timer plays for a player
# who does not), and the hand ended with a winner or without one.
line=0
for expected in "ready 20" "deal shown" "special tiles shown" "discard " "(no winner|win )"; do
    found=$(awk -v want="^TestServers: table: $expected" -v after="$line" 'NR > after && $0 ~ want { print NR; exit }' "$out/servers")
    if [ -z "$found" ]; then
        echo "the scripted table did not log (after line $line): $expected"; cat "$out/servers"; cat "$out/log"; exit 1
    fi
    line=$found
done
refuse_in_log "no text asset" "is missing" "maps to no seat" "a second screen named"
exit 0
