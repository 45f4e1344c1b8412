#!/bin/sh
# The mouse-played hand of GameTableMouseTest.sh on a phone's landscape
# screen, 1136x640: the sign-in screen, the hall, the room list, the dealt
# table, the pung offer, the hands laid down at the win and the result
# board, each judged by LookChecksPhone.txt (LookCheck.py: label contrast,
# opaque panels, distinct tile faces, the compass's digits).
# TAVRO_KEEP_SHOTS=DIR keeps the frames. Skips (77) without xvfb-run.
# usage: GameLookPhoneTest.sh <shell> <game data folder> <TavroTestServers.exe> <assembly path>
set -u
shell="$1"; data="$2"; servers="$3"; assemblies="$4"
server_args=--arranged-hand
. "$(dirname "$0")/GameServersSupport.sh"
# The interface is scaled to the window's height (640 of its 768 units), so
# its clicks lie at 640/768 of their 1024x768 distance from the middle
# (568, 320); the own hand's row is drawn by its own camera, 256 pixels to
# its unit: the hand's left end at x 126, 五条 (25) after the pung at x 518,
# the row at y 582. The daily reward popup is closed by its button at
# (568, 378) before the rooms button is clicked, so the hall itself shows at
# frame 140.
cat >"$out/events" <<'EVENTS'
60 down 568 428
62 up 568 428
110 down 568 378
112 up 568 378
150 down 401 320
152 up 401 320
220 down 293 270
222 up 293 270
720 down 126 582
722 up 126 582
960 down 970 480
962 up 970 480
1230 down 518 582
1232 up 518 582
1470 down 970 480
1472 up 970 480
EVENTS
shots="$out/shots"
HOME="$out" TAVRO_LOGIN_SERVER="$login" TAVRO_WEB_SERVICE="$web" \
    timeout -k 5 400 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    timeout -k 5 380 "$shell" --data "$data" --size 1136x640 --frames 2300 --capture-framerate 60 \
    --input-events "$out/events" --screenshot-every 20 "$shots" >"$out/log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "the shell ended with status $status"; cat "$out/log"; exit 1
fi
if [ -n "${TAVRO_KEEP_SHOTS:-}" ]; then mkdir -p "$TAVRO_KEEP_SHOTS"; cp "$shots"/*.png "$out/log" "$out/servers" "$TAVRO_KEEP_SHOTS"; fi
# Each click reached the table: its request, in order.
in_order "$out/servers" "TestServers: table: discard 33" "TestServers: table: claim 7 10" \
    "TestServers: table: discard 25" "TestServers: table: win 24"
refuse_in_log
python3 "$(dirname "$0")/LookCheck.py" "$(dirname "$0")/LookChecksPhone.txt" "$shots" || exit 1
exit 0
