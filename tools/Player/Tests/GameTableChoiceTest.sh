#!/bin/sh
# A choice between two kongs, picked with the mouse: the loopback test servers
# dealing their choice hand (--choice-hand: the player is the dealer with four
# 10s and four 11s, and a kong's replacement is the wild tile), the game in a
# virtual display signed in as a guest and seated at the first room's table
# (as GameTableMouseTest.sh does), at game time steps of 1/60 s a frame. The
# first turn offers both concealed kongs: the click on the kong button opens
# one choice tile per kong, and the click on the right one (11, the later
# offer) sends that kong. The next turn offers laying the wild tile out or
# the kong of 10s: the kong button's left choice tile lays the wild tile out,
# and it shows in the player's own laid-out tiles with its marker. A click on
# the next seat's plate then opens that seat's detail panel, and no other.
# Screenshots show the choice tiles, the laid-out tile and the detail panels
# drawn over the table (TAVRO_KEEP_SHOTS=DIR keeps them).
# Skips (77) without xvfb-run.
# usage: GameTableChoiceTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
server_args=--choice-hand
. "$(dirname "$0")/GameServersSupport.sh"
# Window pixels (origin top-left) of the 1024x768 window, where the hand
# panel is drawn at 1.2 times its size at the window's right: the kong
# button left of the pass button at (869, 576); the choice tiles above them,
# the first placed (the later offer) at (773, 468), the other 60 pixels to
# its left; the next seat's plate at (942, 324).
cp "$out/signin-events" "$out/events"
cat >>"$out/events" <<'EVENTS'
720 down 869 576
722 up 869 576
800 down 773 468
802 up 773 468
860 down 869 576
862 up 869 576
900 down 713 468
902 up 713 468
980 down 942 324
982 up 942 324
EVENTS
shots="$out/shots"
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 300 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 280 "$shell" --data "$data" --size 1024x768 --frames 1080 --capture-framerate 60 \
    --input-events "$out/events" --screenshot-every 60 "$shots" >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi
if [ -n "${TAVRO_KEEP_SHOTS:-}" ]; then mkdir -p "$TAVRO_KEEP_SHOTS"; cp "$shots"/*.png "$out/log" "$out/servers" "$TAVRO_KEEP_SHOTS"; fi

in_order "$out/servers" "TestServers: table: ready 20" "TestServers: table: deal shown" \
    "TestServers: table: special tiles shown" "TestServers: table: kong 10 11" "TestServers: table: lay out 12 7"
if [ "$(grep -c '^TestServers: table: kong ' "$out/servers")" -ne 1 ]; then
    echo "not one kong sent"; cat "$out/servers"; exit 1
fi
in_order "$out/log" "TableLevelSwitch: a hand is dealt at table 1" "Player shut down cleanly"
refuse_in_log "choice tiles" "is gone" "must be on its panel's layer"

# The frames before the kong button's click and between the two clicks: the
# two choice tiles' faces above the buttons only after the first.
check frame00660.png 760 450 "0 60 60 130 30 100" "a choice tile is drawn before the kong button is pressed"
check frame00780.png 760 450 "200 255 200 255 180 255" "the first choice tile's face is not drawn"
check frame00780.png 701 450 "200 255 200 255 180 255" "the second choice tile's face is not drawn"
# The player's first laid-out tile, right of its pool: the table before the
# lay-out, then the wild tile's face and the red marker on it.
check frame00840.png 708 434 "0 60 60 130 30 100" "a laid-out tile is drawn before the lay-out"
check frame00960.png 708 434 "200 255 200 255 180 255" "the laid-out wild tile is not drawn in the player's own area"
check frame00960.png 708 423 "190 255 0 90 0 90" "the laid-out wild tile has no marker"
# The avatar's face of the next seat's details, clear of the window's right
# edge; where the opposite seat's avatar would be, the room behind the table.
check frame00960.png 843 404 "0 60 30 130 20 100" "a detail panel shows before the plate's click"
check frame01020.png 843 404 "220 255 180 230 140 200" "the next seat's details are not drawn"
check frame01020.png 726 66 "0 40 30 70 20 50" "the opposite seat's details open with the next seat's plate"
exit 0
