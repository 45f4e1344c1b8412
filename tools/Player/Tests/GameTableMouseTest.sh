#!/bin/sh
# A newcomer's hand played with the mouse: the loopback test servers dealing
# their arranged hand (--arranged-hand: the player is the dealer with a pair
# of 10s, the next seat throws a 10, and the player's next draw, 24, wins once
# 25 is thrown), the game in a virtual display signed in as a guest (as
# GameSignInTest.sh does) and seated at the first room's table. Game time
# steps 1/60 s a frame (--capture-framerate), so each click falls in the
# middle of its decision window whatever the machine's speed. The clicks:
# the own tile 33 at the hand's left end (the turn timer would throw the
# drawn tile, 16), the pung button of the offer on the next seat's 10, the
# own tile 25, and the win button of the offer on the drawn 24. The hand
# ends on the result board, and the hall comes back. Screenshots of the
# deal, the offer and the board show the table's interface drawn over the
# table (TAVRO_KEEP_SHOTS=DIR keeps them). Skips (77) without xvfb-run.
# usage: GameTableMouseTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
server_args=--arranged-hand
. "$(dirname "$0")/GameServersSupport.sh"
# Window pixels (origin top-left), the 4:3 window framing the table for its
# aspect: the own hand's row at y 698, its left end at x 144 and, after the
# pung, 五条 (25) at x 470; the pass button at the window's right, (965, 576),
# and the next button to its left (pung, then win) at (869, 576).
# The daily reward popup that the sign-in raises is closed by its button at
# (512, 454) before the hall's rooms button is clicked, so the hall itself
# shows at frame 140.
{ sed -n 1,2p "$out/signin-events"; printf '110 down 512 454\n112 up 512 454\n'; sed -n '3,$p' "$out/signin-events"; } >"$out/events"
cat >>"$out/events" <<'EVENTS'
720 down 144 698
722 up 144 698
960 down 869 576
962 up 869 576
1230 down 470 698
1232 up 470 698
1470 down 869 576
1472 up 869 576
EVENTS
shots="$out/shots"
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 400 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 380 "$shell" --data "$data" --size 1024x768 --frames 2600 --capture-framerate 60 \
    --input-events "$out/events" --screenshot-every 20 "$shots" >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi
if [ -n "${TAVRO_KEEP_SHOTS:-}" ]; then mkdir -p "$TAVRO_KEEP_SHOTS"; cp "$shots"/*.png "$out/log" "$out/servers" "$TAVRO_KEEP_SHOTS"; fi

# The scripted table's side: each click's request, in order.
in_order "$out/servers" "TestServers: table: ready 20" "TestServers: table: deal shown" \
    "TestServers: table: special tiles shown" "TestServers: table: discard 33" "TestServers: table: claim 7 10" \
    "TestServers: table: discard 25" "TestServers: table: win 24"
in_order "$out/log" \
    "TableLevelSwitch: a hand is dealt at table 1" \
    "TableLevelSwitch: the hand is over at table 1" \
    "TableLevelSwitch: the table is left, loading level AfterTable" \
    "TableLevelSwitch: the table is left, the hall is back" \
    "Player shut down cleanly"
refuse_in_log "must be on its panel's layer" "choice tiles"

# The frames: the dealt hand's tile faces at the bottom; the offer's pass and
# pung buttons (the widgets' deep blue) over the table; the result board's
# dark panel and its tile rows. Each is tested well inside the time it stays on screen.
check frame00660.png 144 698 "200 255 200 255 180 255" "the dealt hand is not drawn"
check frame00900.png 965 548 "10 70 60 130 120 200" "the offer's pass button is not drawn"
check frame00900.png 869 548 "10 70 60 130 120 200" "the offer's pung button is not drawn"
check frame00660.png 965 576 "0 40 30 70 20 50" "a button is drawn before any offer"
# The board is drawn at 0.8 of its size on this screen, a little less to lie
# between the seats' plates.
check frame02100.png 512 300 "0 60 0 70 0 90" "the result board is not drawn"
# The board's tile rows at its foot: the pung of 10s at the left end of the
# meld row, the hand's tiles in their row; the table shows there before.
check frame01800.png 524 550 "0 60 60 130 30 100" "a tile is drawn where the board's hand row will be"
check frame02100.png 170 552 "200 255 200 255 180 255" "the board's meld row is not drawn"
check frame02100.png 524 550 "200 255 200 255 180 255" "the board's hand row is not drawn"
# The look of the sign-in screen, the dealt table, the offer and the board.
python3 "$(dirname "$0")/LookCheck.py" "$(dirname "$0")/LookChecks.txt" "$shots" || exit 1
exit 0
